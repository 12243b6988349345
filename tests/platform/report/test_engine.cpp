#include <filesystem>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>

#include "platform/report/PdfProbe.h"
#include "platform/report/Preview.h"
#include "platform/report/PrintEngine.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace platform::report;
using testing_support::pdfInfo;
using testing_support::ScriptedUi;
using testing_support::TempDir;

namespace {

Report pages(int n) {
    Report r(0);
    r.title = "Engine";
    for (int i = 0; i < n; ++i)
        r.addPage().add(Label{.rect = {20, 30, 0, 0}, .text = "PAGE " + std::to_string(i + 1)});
    return r;
}

template <class F> bool pumpUntil(F done) {
    for (int i = 0; i < 1000 && !done(); ++i)
        QCoreApplication::processEvents();
    return done();
}

int pdfIndex(const PrintEngine& e) {
    return static_cast<int>(e.printerNames().size()) - 1;
}

} // namespace

// Three pages come ready one by one; progress in whole percent: 100/3 = 33, 200/3 = 66, 100.
TEST(ReportEngine, PreparesPagesStepByStep) {
    ReportPrintEngine e(pages(3));
    std::vector<int> available, progress;
    std::vector<int> statusAtPage;
    QObject::connect(&e, &PrintEngine::pageAvailable, [&](int n) {
        available.push_back(n);
        statusAtPage.push_back(e.status());
    });
    QObject::connect(&e, &PrintEngine::progress, [&](int p) { progress.push_back(p); });
    EXPECT_EQ(e.status(), PrintEngine::Ready);
    e.prepare();
    EXPECT_EQ(e.status(), PrintEngine::Busy);
    EXPECT_EQ(e.pageCount(), 0);
    ASSERT_TRUE(pumpUntil([&] { return e.status() == PrintEngine::Finished; }));
    EXPECT_EQ(available, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(statusAtPage, (std::vector<int>{PrintEngine::Busy, PrintEngine::Busy, PrintEngine::Finished}));
    EXPECT_EQ(e.pageCount(), 3);
}

TEST(ReportEngine, ClosingThePreviewStopsPreparation) {
    ReportPrintEngine e(pages(3));
    int available = 0;
    QObject::connect(&e, &PrintEngine::pageAvailable, [&](int) { ++available; });
    e.prepare();
    pumpUntil([&] { return available == 1; });
    e.previewClosed();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(available, 1);
    EXPECT_NE(e.status(), PrintEngine::Busy);
}

// Without a print server the PDF file is the only choice; it is always the last entry.
TEST(ReportEngine, PdfFileIsAlwaysOffered) {
    ReportPrintEngine e(pages(1));
    const auto names = e.printerNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "PDF file");
    EXPECT_TRUE(e.isFileTarget(pdfIndex(e)));
    EXPECT_FALSE(e.isFileTarget(-1));
    EXPECT_FALSE(e.isFileTarget(pdfIndex(e) + 1));
    if (names.size() == 1) {
        EXPECT_EQ(e.printerIndex(), 0); // no printer: the file is the default
    }

    Report chosen = pages(1);
    chosen.printerSettings.printerIndex = pdfIndex(e);
    EXPECT_EQ(ReportPrintEngine(chosen).printerIndex(), pdfIndex(e));
}

TEST(ReportEngine, PdfFileTakesCopiesItself) {
    ReportPrintEngine e(pages(1));
    e.setPrinterIndex(pdfIndex(e));
    e.setCopies(2);
    EXPECT_EQ(e.copies(), 2);
    e.setCopies(0);
    EXPECT_EQ(e.copies(), 1);
}

// Printing to the PDF entry asks for the file; the report's copies repeat the pages in it.
TEST(ReportEngine, PrintsToPdfFileWithCopies) {
    ScriptedUi ui;
    TempDir dir;
    const std::string path = dir.file("printed.pdf");
    Report r = pages(2);
    r.printerSettings.copies = 2;
    ReportPrintEngine e(r);
    e.setPrinterIndex(pdfIndex(e));
    ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
    EXPECT_TRUE(e.print());
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].defaultExt, "pdf");
    EXPECT_TRUE(ui.fileRequests[0].confirmOverwrite); // no check of the program's: the dialog asks
    const auto info = pdfInfo(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 4);
    EXPECT_TRUE(ui.messages.empty());
}

// A program's own check of the file chosen: the dialog then asks nothing of its own, and the check
// is told the path chosen; No leaves the file as it was, Yes writes the report there.
TEST(ReportEngine, TheProgramsCheckDecidesOnThePdfFile) {
    ScriptedUi ui;
    TempDir dir;
    const std::string path = dir.file("old report.pdf");
    testing_support::writeFile(path, "old");
    std::vector<std::string> asked;
    bool answer = false;
    setPdfSaveCheck([&](const std::string& p) {
        asked.push_back(p);
        return answer;
    });
    ReportPrintEngine e(pages(1));
    e.setPrinterIndex(pdfIndex(e));
    ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
    EXPECT_FALSE(e.print());
    EXPECT_EQ(testing_support::readFile(path), "old");
    answer = true;
    ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
    EXPECT_TRUE(e.print());
    setPdfSaveCheck(nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{path, path}));
    ASSERT_EQ(ui.fileRequests.size(), 2u);
    EXPECT_FALSE(ui.fileRequests[0].confirmOverwrite);
    const auto info = pdfInfo(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(ReportEngine, CancelledFileChoicePrintsNothing) {
    ScriptedUi ui;
    TempDir dir;
    ReportPrintEngine e(pages(1));
    e.setPrinterIndex(pdfIndex(e));
    ui.saveChoices.push_back(std::nullopt);
    EXPECT_FALSE(e.print());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ReportEngine, UnwritableFileIsReported) {
    ScriptedUi ui;
    TempDir dir;
    ReportPrintEngine e(pages(1));
    e.setPrinterIndex(pdfIndex(e));
    ui.saveChoices.push_back(platform::ui::FileChoice{dir.file("no/such/folder.pdf"), 1});
    EXPECT_FALSE(e.print());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
}

// Printing without a preview uses the report's own printer settings.
TEST(ReportEngine, DirectPrintUsesTheReportsSettings) {
    ScriptedUi ui;
    TempDir dir;
    const std::string path = dir.file("direct.pdf");
    Report r = pages(1);
    r.printerSettings = {static_cast<int>(availablePrinters().size()) - 1, 3};
    ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
    EXPECT_TRUE(print(r));
    const auto info = pdfInfo(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 3);
}

// Without a registered preview window the library's plain one is shown, modally through the seam.
TEST(ReportEngine, PlainPreviewRunsThroughTheSeam) {
    ScriptedUi ui;
    setPreviewInterface(nullptr);
    Report r = pages(2);
    r.title = "Plain";
    std::string caption;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        caption = d.windowTitle().toStdString();
        return int(QDialog::Accepted);
    });
    preview(r);
    EXPECT_EQ(caption, "Plain");
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
}
