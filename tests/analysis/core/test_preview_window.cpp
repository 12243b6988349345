#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>

#include "analysis/core/NetScapePreview.h"
#include "analysis/core/SelectPrinter.h"
#include "support/ScriptedUi.h"
#include "test_preview_engine.h"

using tavrin::TfrmNetScapePreview;
using tavrin::TfrmSelectPrinter;
using testing_support::FakePrintEngine;
using testing_support::ScriptedUi;

namespace {

// Plays the printer choice: picks a printer and a number of copies, then OK (or Cancel).
std::function<int(QDialog&)> choosePrinter(int printer, int copies, bool ok = true) {
    return [=](QDialog& d) {
        auto& dlg = dynamic_cast<TfrmSelectPrinter&>(d);
        dlg.FormShow();
        dlg.cbPrinters->setCurrentIndex(printer);
        dlg.CopiesSe->setValue(copies);
        (ok ? dlg.BitBtn1 : dlg.BitBtn2)->click();
        return dlg.result();
    };
}

// Whether a whole page is in view, and whether one more percent would not be.
bool pageFits(TfrmNetScapePreview& w, int zoomDelta = 0) {
    auto* p = w.QRPreview1;
    const QSizeF mm(210, 297);
    const double z = (p->zoom() + zoomDelta) / 100.0;
    const QSize vp = p->viewport()->size();
    return mm.width() / 25.4 * 96 * z + 2 * p->kGap <= vp.width() &&
           mm.height() / 25.4 * 96 * z + 2 * p->kGap <= vp.height();
}

} // namespace

TEST(PreviewWindow, CaptionIsTheReportTitleOrPrintPreview) {
    struct Case {
        const char* title;
        const char* caption;
    } cases[] = {{"", "Print Preview"}, {"Summary Statistics", "Summary Statistics"}};
    for (const auto& c : cases) {
        FakePrintEngine e;
        e.titleText = c.title;
        TfrmNetScapePreview w(e);
        EXPECT_EQ(w.windowTitle().toStdString(), c.caption);
    }
}

TEST(PreviewWindow, ButtonsAndTexts) {
    FakePrintEngine e;
    TfrmNetScapePreview w(e);
    EXPECT_EQ(w.btnPrint->text(), "&Print");
    EXPECT_EQ(w.btnZoomIn->text(), "Zoom &In");
    EXPECT_EQ(w.btnZoomOut->text(), "&Zoom Out");
    EXPECT_EQ(w.btnClose->text(), "&Close");
    EXPECT_EQ(w.ProgressBar->parentWidget(), static_cast<QWidget*>(w.StatusBar));
    EXPECT_EQ(w.ProgressBar->minimum(), 0);
    EXPECT_EQ(w.ProgressBar->maximum(), 100);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

// Print stays hidden until the first page is ready; every new page fits the page again.
TEST(PreviewWindow, PrintAppearsWithTheFirstPageWhichIsFitted) {
    FakePrintEngine e;
    TfrmNetScapePreview w(e);
    w.setWindowState(Qt::WindowNoState);
    w.resize(900, 700);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.btnPrint->isHidden());

    e.pageReady();
    EXPECT_FALSE(w.btnPrint->isHidden());
    EXPECT_TRUE(w.btnPrint->isEnabled());
    EXPECT_EQ(w.Status, "Busy");
    EXPECT_TRUE(pageFits(w));
    EXPECT_FALSE(pageFits(w, 1));

    w.btnZoomInClick();
    EXPECT_FALSE(pageFits(w));
    e.pageReady(true);
    EXPECT_TRUE(pageFits(w));
    EXPECT_FALSE(pageFits(w, 1));
    EXPECT_EQ(w.Status, "Finished");
    EXPECT_EQ(w.PagePanel->text().toStdString(), "Page 1 of 2");

    // Scrolling to the end shows the second page's number.
    w.QRPreview1->verticalScrollBar()->setValue(w.QRPreview1->verticalScrollBar()->maximum());
    EXPECT_EQ(w.PagePanel->text().toStdString(), "Page 2 of 2");
}

// Zoom In adds 10 without limit; Zoom Out takes 10 away unless the zoom is below 11.
TEST(PreviewWindow, ZoomSteps) {
    FakePrintEngine e;
    TfrmNetScapePreview w(e);
    e.pageReady(true);
    const int fitted = w.QRPreview1->zoom();
    for (int i = 0; i < 3; ++i)
        w.btnZoomInClick();
    EXPECT_EQ(w.QRPreview1->zoom(), fitted + 30);

    struct Case {
        int from, to;
    } cases[] = {{15, 5}, {5, 5}, {11, 1}, {10, 10}, {1, 1}, {100, 90}, {500, 490}};
    for (const auto& c : cases) {
        w.QRPreview1->setZoom(c.from);
        w.btnZoomOutClick();
        EXPECT_EQ(w.QRPreview1->zoom(), c.to) << "from " << c.from;
    }
    w.QRPreview1->setZoom(15);
    w.btnZoomOutClick();
    w.btnZoomOutClick();
    EXPECT_EQ(w.QRPreview1->zoom(), 5);
    EXPECT_EQ(w.ZoomPanel->text().toStdString(), "5%");
}

// The bar shows the preparation in percent and is empty at 0 and at 100.
TEST(PreviewWindow, ProgressBar) {
    struct Case {
        int percent, shown;
    } cases[] = {{0, 0}, {1, 1}, {37, 37}, {99, 99}, {100, 0}};
    FakePrintEngine e;
    TfrmNetScapePreview w(e);
    for (const auto& c : cases) {
        e.report(c.percent);
        EXPECT_EQ(w.ProgressBar->value(), c.shown) << c.percent;
    }
}

TEST(PreviewWindow, CloseTellsTheEngineOnce) {
    FakePrintEngine e;
    {
        TfrmNetScapePreview w(e);
        w.show();
        w.btnCloseClick();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(e.closed, 1);
    }
    EXPECT_EQ(e.closed, 1);
}

// Printer 0 makes copies itself, printer 1 does not.
TEST(PreviewWindow, PrintRunsAndCopies) {
    struct Case {
        int printer, copies;
        int runs, reportCopies;
    } cases[] = {
        {0, 1, 1, 1}, // one run, the report asks for one copy
        {0, 3, 1, 3}, // the driver makes the 3 copies
        {1, 3, 3, 1}, // the driver cannot: the pages are printed three times
        {1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "printer " << c.printer << " copies " << c.copies);
        ScriptedUi ui;
        FakePrintEngine e;
        TfrmNetScapePreview w(e);
        e.pageReady(true);
        ui.dialogHandlers.push_back(choosePrinter(c.printer, c.copies));
        w.btnPrintClick();
        ASSERT_EQ(static_cast<int>(e.runs.size()), c.runs);
        for (const auto& r : e.runs) {
            EXPECT_EQ(r.printer, c.printer);
            EXPECT_EQ(r.reportCopies, c.reportCopies);
        }
        EXPECT_EQ(e.printer, c.printer);
        EXPECT_EQ(e.settings.printerIndex, c.printer);
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
    }
}

TEST(PreviewWindow, CancelPrintsNothing) {
    ScriptedUi ui;
    FakePrintEngine e;
    e.printer = 0;
    TfrmNetScapePreview w(e);
    ui.dialogHandlers.push_back(choosePrinter(1, 5, false));
    w.btnPrintClick();
    EXPECT_TRUE(e.runs.empty());
    EXPECT_EQ(e.printer, 0);
    EXPECT_EQ(e.settings.printerIndex, -1);
    EXPECT_EQ(e.settings.copies, 1);
}

// A failed run (a cancelled file choice, say) ends the repeated runs.
TEST(PreviewWindow, RepeatedRunsStopAtAFailure) {
    ScriptedUi ui;
    FakePrintEngine e;
    e.printSucceeds = false;
    TfrmNetScapePreview w(e);
    ui.dialogHandlers.push_back(choosePrinter(1, 4));
    w.btnPrintClick();
    EXPECT_EQ(e.runs.size(), 1u);
}

// The preview opens inside its screen, and restored from maximised it still shows a whole page at
// nearly the screen's height rather than a small fixed size.
TEST(PreviewWindow, OpensInsideTheScreenShowingAWholePage) {
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    FakePrintEngine e;
    TfrmNetScapePreview w(e);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(avail.contains(w.frameGeometry()));
    w.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    e.pageReady(true);
    EXPECT_TRUE(avail.contains(w.frameGeometry()));
    EXPECT_TRUE(pageFits(w));
    EXPECT_GT(w.QRPreview1->pageSizePx().height(), avail.height() * 3 / 4);
}
