// The trend report in A4 and Letter, written as PDF and read back with the poppler tools, its
// continuation pages, printing, and the window opened by the main window's launcher.
#include <filesystem>

#include <QAction>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/core/Timedom.h"
#include "analysis/timedomain/TimeDomainWindows.h"
#include "analysis/timedomain/Trend.h"
#include "analysis/timedomain/TrendQR.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Preview.h"
#include "platform/report/PrintEngine.h"
#include "platform/report/Render.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace rep = platform::report;

namespace {

// Puts the program's globals back to their initial state before loading, so nothing set by an
// earlier case or test carries over. The segment length is in seconds. Call it before setting
// ReportFormat or a zoom, because the reset would undo them.
void loadTrendFixture(int segmentLength) {
    ResetProgramData();
    testing_support::loadStatFixture(segmentLength);
    CommonOptions[48] = CommonOptions[49] = CommonOptions[50] = 1;
}

// The text with every run of blanks as one blank: the layout of pdftotext spaces columns freely.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const bool blank = ch == ' ' || ch == '\t';
        // A tab counts as a blank and is written as a space, so mixed runs collapse too: "20 \t
        // 19.0" becomes "20 19.0". Line breaks stay, and a leading run keeps one blank, which the
        // searches for " 20 19.0 20.0 " can match.
        if (!(blank && !out.empty() && out.back() == ' ')) out += blank ? ' ' : ch;
    }
    return out;
}

// Stamps the report with a fixed print time, so that "13:05:07" can be looked for in the text, and
// changes the caller's report in doing so. A failed write is recorded with its reason, but the
// path is still returned.
std::string pdfOf(rep::Report& r, const std::string& path) {
    r.printedAt = QDateTime(QDate(2023, 12, 24), QTime(13, 5, 7));
    std::string why;
    EXPECT_TRUE(rep::writePdf(r, path, 1, &why)) << why;
    return path;
}

} // namespace

TEST(TrendReport, FirstPageInA4AndLetter) {
    struct Case {
        int reportFormat;
        double width, height; // points
        bool zoomed;
    };
    // A4 is 210 x 297 mm, which at 72 points per inch gives 595.3 x 841.9; Letter is 8.5 x 11
    // inches, so 612 x 792.
    const Case cases[] = {{0, 595.3, 841.9, false}, {1, 612.0, 792.0, true}};
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        loadTrendFixture(10);
        ReportFormat = c.reportFormat;
        // The zoom has to be in the globals before the form is constructed, since the form takes
        // its range from them. With 10 s segments counted from 0, only 10 to 20 s lies wholly
        // inside 5 to 25 s, hence the single segment row expected below.
        if (c.zoomed) {
            Zoomed = true;
            SelStart = ViewStart = 5;
            SelEnd = ViewEnd = 25;
            AnalysedLast = SelLastSample = 49;
        }
        TTrendForm form(nullptr);
        // No tachogram has found the automatic limits yet: the source line gives them.
        EXPECT_DOUBLE_EQ(form.ChartTrend->leftAxis().minimum(), form.Series4->minY());
        rep::Report r = form.PrintForm1Click();
        EXPECT_EQ(r.paper, c.reportFormat == 0 ? rep::PaperSize::A4 : rep::PaperSize::Letter);
        EXPECT_EQ(r.pageCount(), 1);
        // Without zoom one upper row, with zoom two; three segment rows (one when zoomed).
        EXPECT_EQ(r.find<rep::Memo>("QRMemo2")->lines.size(), c.zoomed ? 2u : 1u);
        EXPECT_EQ(r.find<rep::Memo>("QRMemo1")->lines.size(), c.zoomed ? 1u : 3u);
        // trend_reference.py, values in 16 characters.
        EXPECT_EQ(r.find<rep::Memo>("QRMemo2")->lines[0],
                  "       0.0      33.0         814.260           1.818           0.084          60.097");
        // A report of one page carries a blank instead of a page number; "Page 1/2" appears only
        // once there are continuation pages.
        EXPECT_EQ(r.find<rep::Label>("QRLabelPage")->text, " ");
        // The chart is a copy of the window's trend chart, series as the window shows them.
        platform::chart::Chart* chart = ReportChartCopy(*r.find<rep::Chart>("QRChart1"));
        // Stops the test here, as the checks that follow dereference the chart.
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->seriesCount(), form.ChartTrend->seriesCount());
        EXPECT_EQ(chart->findSeries("Series3copy")->count(), 2u);
        EXPECT_TRUE(chart->findSeries("Series3copy")->isVisible());

        const std::string pdf = pdfOf(r, dir.file("trend" + std::to_string(c.reportFormat) + ".pdf"));
        const auto info = testing_support::pdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pages, 1);
        // Half a point allows for rounding in the file, yet A4 and Letter differ by 16.7 points in
        // width, so a wrong paper size cannot pass.
        EXPECT_NEAR(info->width, c.width, 0.5);
        EXPECT_NEAR(info->height, c.height, 0.5);
        const std::string text = testing_support::pdfText(pdf, 1);
        for (const char* t : {"LT-Vexa - Long-Term Vexa Analysis / Ver. 1.0.0", "velantrix", "TREND ANALYSIS",
                              "fixture.rri", "from", "to", "Coef. A", "Coef. B", "SEE", "814.260", "905.396",
                              "Equation: Linear", "RR Interval (ms)", "13:05:07"})
            EXPECT_NE(text.find(t), std::string::npos) << c.reportFormat << ": " << t;
        if (c.zoomed) {
            EXPECT_NE(text.find("778.606"), std::string::npos);
        }
    }
}

// Checks the split at row 20 through three routes that must agree: the form's page count, the
// report handed to the preview, and the text of the written PDF.
TEST(TrendReport, MoreThanTwentySegmentRowsGoOnContinuationPages) {
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    for (int format : {0, 1}) {
        // 1-s segments: 33 rows, 20 on the first page, 13 on the second.
        loadTrendFixture(1);
        ReportFormat = format;
        TTrendForm form(nullptr);
        ASSERT_EQ(TrendSegmentCount, 33);
        EXPECT_EQ(form.ReportPageCount(), 2);
        rep::Report r = form.BuildPrintReport();
        ASSERT_EQ(r.pageCount(), 2);
        // Print Preview shows the pages Print prints, so its count agrees with "Page 1/2".
        struct PagesShown : rep::PreviewInterface {
            int pages = 0;
            QWidget* show(rep::PrintEngine&) override { return nullptr; }
            // The cast is unchecked and relies on the form handing over a ReportPrintEngine. pages
            // starts at 0, so the later expectation of 2 also shows that the preview was opened
            // through showModal.
            void showModal(rep::PrintEngine& engine) override {
                pages = static_cast<rep::ReportPrintEngine&>(engine).report().pageCount();
            }
        } preview;
        rep::setPreviewInterface(&preview);
        form.sbPreviewClick();
        // The registered pointer refers to a local of this loop pass, so it is withdrawn before
        // that object goes out of scope.
        rep::setPreviewInterface(nullptr);
        EXPECT_EQ(preview.pages, 2);
        const std::string pdf = pdfOf(r, dir.file("pages" + std::to_string(format) + ".pdf"));
        EXPECT_EQ(testing_support::pdfInfo(pdf)->pages, 2);
        const std::string first = squeezed(testing_support::pdfText(pdf, 1));
        const std::string second = squeezed(testing_support::pdfText(pdf, 2));
        EXPECT_NE(first.find("Page 1/2"), std::string::npos);
        // A row reads number, start, end; with 1 s segments row n runs from n-1 to n. The blanks
        // at both ends make whole fields match, and the opposite searches show that no row is
        // printed on both pages.
        EXPECT_NE(first.find(" 20 19.0 20.0 "), std::string::npos);
        EXPECT_EQ(first.find(" 21 20.0 21.0 "), std::string::npos);
        EXPECT_NE(second.find("Page 2/2"), std::string::npos);
        EXPECT_NE(second.find("TREND ANALYSIS"), std::string::npos);
        EXPECT_NE(second.find("Coef. A"), std::string::npos);
        EXPECT_NE(second.find(" 21 20.0 21.0 "), std::string::npos);
        EXPECT_NE(second.find(" 33 32.0 33.0 "), std::string::npos);
        EXPECT_EQ(second.find(" 20 19.0 20.0 "), std::string::npos);
    }
    // Rows beyond one continuation page get further pages rather than being cut off.
    const int perPage = TrendContinuationRows(rep::PaperSize::A4);
    EXPECT_GE(perPage, 50);
    loadTrendFixture(1);
    TTrendForm form(nullptr);
    // Set after construction, because the constructor works out the count itself. The total is one
    // row more than two pages hold: if a continuation page took 50 rows, 20 + 50 + 1 = 71 would
    // leave a single row for page 3.
    TrendSegmentCount = kTrendFirstPageRows + perPage + 1;
    EXPECT_EQ(form.ReportPageCount(), 3);
    EXPECT_EQ(form.PrintForm2Click(3).find<rep::Memo>("QRMemo1")->lines.size(), 1u);
    EXPECT_EQ(form.PrintForm2Click(3).find<rep::Label>("QRLabelPage")->text, "Page 3/3");
}

TEST(TrendReport, PrintSendsBothPagesToThePdfFileWhereNoPrinterIsInstalled) {
    // With no printer installed the list still has one entry, the PDF file. On other computers the
    // click could reach a real printer, so the test is skipped.
    if (rep::availablePrinters().size() != 1) GTEST_SKIP() << "this computer has printers";
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    loadTrendFixture(1);
    TTrendForm form(nullptr);
    const std::string pdf = dir.file("printed.pdf");
    // The answer to the file dialog is queued before the click, since printing asks for the file
    // name while the click is being handled.
    ui.saveChoices.push_back(platform::ui::FileChoice{pdf, 1});
    form.button("sbPrint")->click();
    EXPECT_EQ(testing_support::pdfInfo(pdf)->pages, 2);
    EXPECT_NE(testing_support::pdfText(pdf, 2).find("Page 2/2"), std::string::npos);
    EXPECT_EQ(ui.fileRequests.size(), 1u); // one print job
    // Every busy state entered while printing must have been left again.
    EXPECT_EQ(platform::ui::busyDepth(), 0);
}

TEST(TrendReport, MainWindowOpensTheTrendWindow) {
    testing_support::ScriptedUi ui;
    testing_support::TempDir reg, prog;
    ResetProgramData();
    // The registry root is redirected before ProgramDir is written, so the entry lands in the
    // temporary folder and not in the user's settings.
    platform::registry::setRoot(reg.path());
    EditionLetter = 'b';
    std::filesystem::copy(VX_DATA_DIR, prog.path(), std::filesystem::copy_options::recursive);
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
    // Makes the window known to the main window's launcher, so it comes before Trend1Click.
    RegisterTimeDomainWindows();
    {
        // The inner block destroys the main window while its registry root and program folder
        // still exist.
        TMainForm main;
        testing_support::loadStatFixture(10);
        main.NerediVidneUkaze();
        ASSERT_TRUE(main.Trend1Click()) << ui.lastText();
        const auto subs = main.mdiArea()->subWindowList();
        // Guards the front() call below, and shows that one click opens exactly one window.
        ASSERT_EQ(subs.size(), 1);
        auto* form = qobject_cast<TTrendForm*>(subs.front()->widget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Trend");
        // Its own analysis item is checked and its navigation button does nothing.
        EXPECT_TRUE(form->action("Trend1")->isChecked());
        // The 33 s record holds three whole 10 s segments; the remaining 3 s form none.
        EXPECT_EQ(TrendSegmentCount, 3);
    }
    platform::registry::setRoot({});
}

// Under a German locale the report writes decimal commas, as the histogram report does.
TEST(TrendReport, NumbersInTheUsersNotation) {
    // The locale is set before the form and report are built, so their numbers are formatted under
    // it.
    testing_support::ScopedEnv lc("LC_ALL", "de_DE.UTF-8");
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    loadTrendFixture(10);
    ReportFormat = 0;
    TTrendForm form(nullptr);
    rep::Report r = form.PrintForm1Click();
    // trend_reference.py, values in 16 characters.
    EXPECT_EQ(r.find<rep::Memo>("QRMemo2")->lines[0],
              "       0,0      33,0         814,260           1,818           0,084          60,097");
    const std::string text = testing_support::pdfText(pdfOf(r, dir.file("de.pdf")), 1);
    for (const char* t : {"814,260", "905,396", "Coef. A", "Ver. 1.0.0"})
        EXPECT_NE(text.find(t), std::string::npos) << t;
    // One number left with a decimal point would mean that part of the report ignores the locale,
    // while the version text keeps its points.
    EXPECT_EQ(text.find("814.260"), std::string::npos);
}
