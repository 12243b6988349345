/*
 * Checks the printer dialog alone against a fake print engine, then together with the preview
 * window and a real PDF file. The dialog learns whether a printer makes copies by trying it on the
 * engine, so the tests watch both the text shown and the state the engine is left in. Dialogs are
 * driven by calling FormShow and clicking buttons directly. In the last test the scripted
 * interface hands each opened dialog to the next queued handler.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "analysis/core/NetScapePreview.h"
#include "analysis/core/SelectPrinter.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Preview.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"
#include "test_preview_engine.h"

using tavrin::TfrmNetScapePreview;
using tavrin::TfrmSelectPrinter;
using testing_support::FakePrintEngine;
using testing_support::ScriptedUi;

TEST(PrinterChoice, TextsAndRanges) {
    TfrmSelectPrinter dlg;
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Select the printer");
    EXPECT_EQ(dlg.Label1->text().toStdString(), "&Printer");
    EXPECT_EQ(dlg.Label2->text().toStdString(), "Number of &copies:");
    EXPECT_EQ(dlg.CopiesSe->minimum(), 1);
    EXPECT_EQ(dlg.CopiesSe->maximum(), 99);
    EXPECT_EQ(dlg.CopiesSe->value(), 1);
    EXPECT_TRUE(dlg.BitBtn1->isDefault());
    EXPECT_EQ(dlg.BitBtn1->text().toStdString(), "OK");
    EXPECT_EQ(dlg.BitBtn2->text().toStdString(), "Cancel");
}

// On show: "Please wait..." while the printers are listed, then the probe's answer for the
// initial printer; Copies below 1 becomes 1.
TEST(PrinterChoice, ShowListsPrintersAndProbesTheInitialOne) {
    struct Case {
        int initial, copies;
        int spin;
        const char* status;
    } cases[] = {
        {0, 0, 1, "Printer supports multiple copies"},
        {1, 5, 5, "Printer does not supports multiple copies"},
        {2, 1, 1, "Printer supports multiple copies"},
    };
    for (const auto& c : cases) {
        FakePrintEngine e;
        TfrmSelectPrinter dlg;
        dlg.Engine = &e;
        dlg.InitialPrinter = c.initial;
        dlg.Copies = c.copies;
        std::string statusDuringProbe;
        // The fake calls this before each printer change. Only the first text is kept, which shows
        // that the waiting message was set before the probing began.
        e.onSetPrinter = [&] {
            if (statusDuringProbe.empty()) statusDuringProbe = dlg.StatusLbl->text().toStdString();
        };
        dlg.FormShow();
        EXPECT_EQ(statusDuringProbe, "Please wait...");
        ASSERT_EQ(dlg.cbPrinters->count(), 3);
        EXPECT_EQ(dlg.cbPrinters->itemText(0), "Laser");
        EXPECT_EQ(dlg.cbPrinters->itemText(2), "PDF file");
        EXPECT_EQ(dlg.cbPrinters->currentIndex(), c.initial);
        // The count is raised to at least 1 but not lowered for a printer that makes no copies
        // itself: entry 1 keeps its 5.
        EXPECT_EQ(dlg.CopiesSe->value(), c.spin);
        EXPECT_EQ(dlg.StatusLbl->text().toStdString(), c.status);
        // The dialog is never shown here, so isVisible would be false for any label; isHidden
        // tells whether the label itself was hidden.
        EXPECT_TRUE(dlg.NoPrinterLbl->isHidden());
    }
}

// Another printer updates the text at once; the engine keeps its printer and copies until OK.
TEST(PrinterChoice, ChangingPrinterProbesWithoutChangingTheEngine) {
    FakePrintEngine e;
    e.printer = 0;
    e.copyCount = 3;
    TfrmSelectPrinter dlg;
    dlg.Engine = &e;
    dlg.FormShow();
    EXPECT_EQ(dlg.StatusLbl->text().toStdString(), "Printer supports multiple copies");
    dlg.cbPrinters->setCurrentIndex(1);
    EXPECT_EQ(dlg.StatusLbl->text().toStdString(), "Printer does not supports multiple copies");
    // Probing entry 1 leaves the fake at one copy, so both values have to be put back, the printer
    // first: setCopies(3) with entry 1 still selected would give 1 again.
    EXPECT_EQ(e.printer, 0);
    EXPECT_EQ(e.copyCount, 3);
    dlg.cbPrinters->setCurrentIndex(0);
    EXPECT_EQ(dlg.StatusLbl->text().toStdString(), "Printer supports multiple copies");
    EXPECT_EQ(e.copyCount, 3);
}

TEST(PrinterChoice, OkTakesTheCopies) {
    FakePrintEngine e;
    TfrmSelectPrinter dlg;
    dlg.Engine = &e;
    dlg.FormShow();
    dlg.CopiesSe->setValue(7);
    dlg.BitBtn1->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Copies, 7);
}

// Without printers the PDF file is the only entry, and the dialog says why.
TEST(PrinterChoice, NoPrinterInstalledOffersThePdfFile) {
    FakePrintEngine e;
    e.names = {"PDF file"};
    // The only entry now has index 0, so the set of file targets must name 0 in place of the
    // default 2.
    e.files = {0};
    e.withoutCopies.clear();
    TfrmSelectPrinter dlg;
    dlg.Engine = &e;
    dlg.FormShow();
    EXPECT_EQ(dlg.cbPrinters->count(), 1);
    EXPECT_FALSE(dlg.NoPrinterLbl->isHidden());
    EXPECT_EQ(dlg.StatusLbl->text().toStdString(), "Printer supports multiple copies");
}

// The whole road: a two-page report previewed in the program's window, printed from it as two
// copies to a PDF file; the preview returns after it closed, with the choice kept in the report.
TEST(PrinterChoice, PreviewAndPrintAReportToPdf) {
    ScriptedUi ui;
    tavrin::TQRMDIPreviewInterface iface;
    // The registered pointer refers to a local object, so it is cleared again after the preview,
    // before iface goes out of scope.
    platform::report::setPreviewInterface(&iface);
    testing_support::TempDir dir;
    const std::string path = dir.file("preview.pdf");

    platform::report::Report r(0);
    r.title = "Summary Statistics";
    for (const char* text : {"FIRST", "SECOND"})
        r.addPage().add(platform::report::Label{.rect = {20, 40, 0, 0}, .text = text});

    std::string caption, pages;
    bool printShown = false;
    int pdfIndex = -1;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& w = dynamic_cast<TfrmNetScapePreview&>(d);
        caption = w.windowTitle().toStdString();
        // Pages are prepared while events are processed. The limit of 1000 rounds lets a
        // preparation that never finishes fail the checks below and not hang the test.
        for (int i = 0; i < 1000 && w.Status != "Finished"; ++i)
            QApplication::processEvents();
        pages = w.PagePanel->text().toStdString();
        printShown = !w.btnPrint->isHidden();
        // The PDF file is the last entry of the list, the same one the printer dialog's handler
        // selects with count() - 1.
        pdfIndex = static_cast<int>(w.Engine->printerNames().size()) - 1;
        // This click opens the printer dialog, so the second handler runs to its end inside the
        // first, before the preview is closed.
        w.btnPrint->click();
        w.btnCloseClick();
        return int(QDialog::Accepted);
    });
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TfrmSelectPrinter&>(d);
        // The handler stands in for showing the dialog, so it calls FormShow itself; this fills
        // the printer list used in the next line.
        dlg.FormShow();
        dlg.cbPrinters->setCurrentIndex(dlg.cbPrinters->count() - 1);
        dlg.CopiesSe->setValue(2);
        dlg.BitBtn1->click();
        return dlg.result();
    });
    ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});

    platform::report::preview(r);
    platform::report::setPreviewInterface(nullptr);

    EXPECT_EQ(caption, "Summary Statistics");
    EXPECT_EQ(pages, "Page 1 of 2");
    EXPECT_TRUE(printShown);
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    EXPECT_TRUE(ui.messages.empty());
    const auto info = testing_support::pdfInfo(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 4); // two pages, two copies
    // The choice made in the dialog must reach the report's own settings and outlast both windows.
    EXPECT_EQ(r.printerSettings.copies, 2);
    EXPECT_EQ(r.printerSettings.printerIndex, pdfIndex);
}
