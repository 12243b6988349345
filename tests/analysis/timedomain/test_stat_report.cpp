// The statistics report in A4 and Letter, written as PDF and read back with the poppler tools.
#include <QDateTime>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/timedomain/Stat.h"
#include "platform/chart/Chart.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/PrintEngine.h"
#include "platform/report/Render.h"
#include "platform/sys/PathText.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace rep = platform::report;

// These tests check the statistics window's printed report and its small tachogram against a fixed
// record. Each one resets the global program data, loads the fixture, sets its options and only
// then builds the form, because form and drawing work from those shared globals. The report tests
// follow the output from the form to a PDF and search the text read back from it; the strip test
// reads the chart object directly.
TEST(StatReport, PdfInA4AndLetterWithHeaderFooterAndGridTexts) {
    struct Case {
        int reportFormat;
        double width, height; // points
    };
    // Format 0 selects A4, while 1 and 2 both expect Letter. A4 is 210 x 297 mm, which is 595.28 x
    // 841.89 points.
    const Case cases[] = {{0, 595.3, 841.9}, {1, 612.0, 792.0}, {2, 612.0, 792.0}};
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        ResetProgramData();
        StatRowNames = DefaultStatRowNames();
        testing_support::loadStatFixture(10);
        // Set after the reset and before the report is built, so that the paper follows this case.
        ReportFormat = c.reportFormat;
        TStatForm form(nullptr);
        rep::Report r = form.PrintForm1Click();
        EXPECT_EQ(r.title, "Summary Statistics");
        EXPECT_EQ(r.paper, c.reportFormat == 0 ? rep::PaperSize::A4 : rep::PaperSize::Letter);
        // The memos take the grids' texts, column by column.
        EXPECT_EQ(r.find<rep::Memo>("QRMemo1")->lines.front(), "     Maximum:");
        EXPECT_EQ(r.find<rep::Memo>("QRMemo2")->lines.front(), "   968.00  ms");
        EXPECT_EQ(r.find<rep::Memo>("QRMemo6")->lines.back(), "   7.317  %");
        EXPECT_EQ(r.find<rep::Memo>("QRMemo9")->lines[2], "   1.566  bpm");
        // The file name is marked as a path, which the page decodes apart from the text before it.
        EXPECT_EQ(r.find<rep::Memo>("QRMemo11")->lines[0], "   " + platform::sys::pathInText("fixture.rri"));
        // The strip is a copy of the window's small tachogram, owned by the report.
        platform::chart::Chart* strip = ReportChartCopy(*r.find<rep::Chart>("QRChart1"));
        // The assertion leaves the whole test on null, before the pointer is used, so the
        // remaining formats are not run either.
        ASSERT_NE(strip, nullptr);
        ASSERT_EQ(strip->seriesCount(), 3u);
        // The suffix tells the report's copy from the window's own series.
        EXPECT_EQ(strip->series(0).name(), "Series1copy");
        EXPECT_EQ(strip->series(2).name(), "Series3copy");
        EXPECT_EQ(strip->series(0).count(), static_cast<std::size_t>(Resampled().ResampledCount));

        // A fixed print time, set before the PDF is written, makes the text 13:05:07 predictable
        // in the search below.
        r.printedAt = QDateTime(QDate(2023, 12, 24), QTime(13, 5, 7));
        const std::string pdf = dir.file("stat" + std::to_string(c.reportFormat) + ".pdf");
        std::string why;
        ASSERT_TRUE(rep::writePdf(r, pdf, 1, &why)) << why;
        const auto info = testing_support::pdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pages, 1);
        // Half a point of tolerance absorbs the rounding of the page size, such as 595.28 against
        // 595.3.
        EXPECT_NEAR(info->width, c.width, 0.5);
        EXPECT_NEAR(info->height, c.height, 0.5);
        const std::string text = testing_support::pdfText(pdf, 1);
        for (const char* t :
             {"LT-Vexa - Long-Term Vexa Analysis / Ver. 1.0.0", "velantrix", "STATISTICS", "fixture.rri",
              "All Data", "Segmented Data", "File Info", "RRI", "HR", "Maximum:", "968.00",
              "NN100 Count:", "SDNN Index:", "12.03.2009", "RR Interval (ms)", "Time (s)", "13:05:07"})
            EXPECT_NE(text.find(t), std::string::npos) << c.reportFormat << ": " << t;
    }
}

TEST(StatReport, PrintGoesToThePdfFileWhereNoPrinterIsInstalled) {
    // The test runs only when the list has exactly one entry, the case in which printing ends in a
    // file.
    if (rep::availablePrinters().size() != 1) GTEST_SKIP() << "this computer has printers";
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    ResetProgramData();
    StatRowNames = DefaultStatRowNames();
    testing_support::loadStatFixture(10);
    TStatForm form(nullptr);
    const std::string pdf = dir.file("printed.pdf");
    // The answer to the save dialog must be queued before the click that asks for it.
    ui.saveChoices.push_back(platform::ui::FileChoice{pdf, 1});
    form.sbPrintClick();
    const std::string text = testing_support::pdfText(pdf, 1);
    EXPECT_NE(text.find("STATISTICS"), std::string::npos);
    EXPECT_NE(text.find("fixture.rri"), std::string::npos);
    // Zero means that each busy state entered while printing was also left.
    EXPECT_EQ(platform::ui::busyDepth(), 0);
}

TEST(StatReport, SmallTachogramStrip) {
    struct Case {
        uint8_t mode;
        bool hms;
        double start; // RecordingStartTime
        const char *left, *bottom;
        double lo, hi;
    };
    // Manual scales: RR 400..1200 ms, HR 40..150 bpm. A day fraction of 0.5 is 12:00:00.
    const Case cases[] = {
        {1, false, 0, "RR Interval (ms)", "Time (s)", 400, 1200},
        {2, false, 0.5, "Heart Rate (bpm)", "Time (s)", 40, 150},
        {1, true, 0.5, "RR Interval (ms)", "Time (h:m:s)", 400, 1200},
    };
    for (const auto& c : cases) {
        // Starts every case from the same state, since the drawing itself changes globals such as
        // ShowSegments.
        ResetProgramData();
        testing_support::loadStatFixture(10); // record end 33 s
        RriHrMode = c.mode;
        TimeAxisHMS = c.hms;
        RecordingStartTime = c.start;
        // With automatic scaling off, the axis limits come from the manual values set next.
        AutoScale = 0;
        RRScaleMin = 400, RRScaleMax = 1200;
        HRScaleMin = 40, HRScaleMax = 150;
        ShowSegments = true;
        CommonOptions[1] = 0;  // segment marks off for the next drawing
        CommonOptions[85] = 1; // grid
        OptionTable[ActiveOptionSet][47] = 1;
        OptionTable[ActiveOptionSet][18] = 0x0000FF; // red as 0x00BBGGRR
        TStatForm form(nullptr);
        form.NarisiTimeDiagram();
        platform::chart::Chart& strip = *form.Chart1();
        // Expected axis position of a record time t: a day fraction for clock times, otherwise
        // seconds counted from midnight. With start 0.5 and t = 33 that gives 0.5 + 33/86400, or
        // 43200 + 33 = 43233.
        auto x = [&](double t) { return c.hms ? c.start + t / 86400 : c.start * 86400 + t; };
        EXPECT_EQ(strip.leftAxis().title(), c.left);
        EXPECT_EQ(strip.bottomAxis().title(), c.bottom);
        EXPECT_EQ(strip.bottomAxis().isDateTime(), c.hms);
        EXPECT_DOUBLE_EQ(strip.leftAxis().minimum(), c.lo);
        EXPECT_DOUBLE_EQ(strip.leftAxis().maximum(), c.hi);
        EXPECT_DOUBLE_EQ(strip.bottomAxis().minimum(), x(0));
        EXPECT_DOUBLE_EQ(strip.bottomAxis().maximum(), x(33));
        // Both series exist in either mode; the mode only decides which one is visible.
        EXPECT_EQ(strip.findSeries("Series1")->isVisible(), c.mode == 1);
        EXPECT_EQ(strip.findSeries("Series2")->isVisible(), c.mode == 2);
        EXPECT_EQ(strip.findSeries("Series1")->penWidth(), 2);
        EXPECT_TRUE(strip.leftAxis().isGridVisible());
        // Marks at 0, 10, 20 and 30 s, as tall as the manual scale's top, in option 18's colour.
        const platform::chart::Series& marks = *strip.findSeries("Series3");
        // The record ends at 33 s, so a mark at 40 s would lie outside it. The count is asserted
        // first because the loop reads four points.
        ASSERT_EQ(marks.count(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_DOUBLE_EQ(marks.x(k), x(10.0 * k));
            EXPECT_DOUBLE_EQ(marks.y(k), c.hi);
        }
        EXPECT_TRUE(marks.isVisible());
        // The lowest byte of the option holds red, so 0x0000FF becomes 255, 0, 0 and not blue.
        EXPECT_EQ(marks.color(), QColor(255, 0, 0));
        // The marks were visible in this drawing although option 1 is 0; the flag takes over the
        // option's value for the next one.
        EXPECT_FALSE(ShowSegments);
        EXPECT_EQ(TimeDiagramPenWidth, 2);
        // Sample i at (i + 1) * 0.5 s.
        EXPECT_DOUBLE_EQ(strip.findSeries("Series1")->x(0), x(0.5));
    }
}
