// The segmented statistics report in A4 and Letter: page 1 with the chart, the summary and 20 rows,
// continuation pages with the table only, written as PDF and read back with the poppler tools.
#include <QDateTime>
#include <QDialog>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/timedomain/statgrph.h"
#include "platform/chart/Chart.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/PreviewProbe.h"
#include "platform/report/PrintEngine.h"
#include "platform/report/Render.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace rep = platform::report;

namespace {

// 267 beats of 600 ms (+-20 ms in turn): 159.6 s, resampled to 319 samples; with 2-s segments that
// is 79 segments.
void loadLongFixture() {
    testing_support::loadStatFixture(2);
    std::vector<float> rr(267);
    for (std::size_t i = 0; i < rr.size(); ++i)
        rr[i] = 600.0f + (i % 3 == 0 ? 20.0f : i % 3 == 1 ? -20.0f : 0.0f);
    testing_support::loadBeats(rr);
    const TResampleResult rs = ResampleBeatSeries(ResampleStep);
    Resampled().ResampledCount = rs.Count;
    RecordEnd = rs.Count * ResampleStep;
    ViewEnd = SelEnd = AnalysedEnd = RecordEnd;
    SelLastSample = AnalysedLast = rs.Count - 1;
    AnalysedCount = rs.Count;
}

std::string pdfOf(rep::Report& r, const std::string& path) {
    r.printedAt = QDateTime(QDate(2023, 12, 24), QTime(13, 5, 7));
    std::string why;
    EXPECT_TRUE(rep::writePdf(r, path, 1, &why)) << why;
    return path;
}

} // namespace

TEST(SegStatReport, OnePageInA4AndLetter) {
    struct Case {
        int reportFormat;
        double width, height; // points
    };
    const Case cases[] = {{0, 595.3, 841.9}, {1, 612.0, 792.0}};
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        ResetProgramData();
        testing_support::loadStatFixture(10); // three segments
        DecimalsExtended = 3;
        CommonOptions[7] = 3;
        ReportFormat = c.reportFormat;
        TSegStatForm form(nullptr);
        form.resize(1000, 700);
        rep::Report r = form.PrintForm1Click();
        EXPECT_EQ(r.paper, c.reportFormat == 0 ? rep::PaperSize::A4 : rep::PaperSize::Letter);
        EXPECT_EQ(r.find<rep::Label>("QRLabelPage")->text, "");
        EXPECT_EQ(r.find<rep::Label>("QRSl")->text, "10");
        EXPECT_EQ(r.find<rep::Label>("QRSDANN")->text, "19.253"); // segstat_reference.py
        EXPECT_EQ(r.find<rep::Label>("QRT")->text, "t-test was not performed");
        EXPECT_EQ(r.find<rep::Label>("QRGR1")->text, "");
        const auto* times = r.find<rep::Memo>("QRMemo2");
        EXPECT_EQ(times->lines, (std::vector<std::string>{"Time", "5", "15", "25"}));
        EXPECT_EQ(r.find<rep::Memo>("QRMemo10")->lines.front(), "pNN100");
        // The chart is the window's, drawn as vectors: a copy of every series.
        platform::chart::Chart* chart = ReportChartCopy(*r.find<rep::Chart>("QRImage1"));
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->seriesCount(), form.ChartEBars->seriesCount());
        EXPECT_EQ(r.find<rep::Chart>("QRImage1")->rect.height(), c.reportFormat == 0 ? 129.1 : 113.2);

        const std::string pdf = pdfOf(r, dir.file("seg" + std::to_string(c.reportFormat) + ".pdf"));
        const auto info = testing_support::pdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pages, 1);
        EXPECT_NEAR(info->width, c.width, 0.5);
        EXPECT_NEAR(info->height, c.height, 0.5);
        const std::string text = testing_support::pdfText(pdf, 1);
        for (const char* t :
             {"LT-Vexa - Long-Term Vexa Analysis / Ver. 1.0.0", "velantrix", "Segmented Statistics",
              "fixture.rri", "Seg. Length", "No. of Seg.", "SDNN Index", "T Value", "Group 2",
              "t-test was not performed", "Mean NN", "95% C.I.", "Std.Err.", "pNN100", "831.692", "865.417",
              "RR Interval (ms)", "Time (s)", "13:05:07"})
            EXPECT_NE(text.find(t), std::string::npos) << c.reportFormat << ": " << t;
    }
}

TEST(SegStatReport, SeventyNineSegmentsFillThreePages) {
    struct Case {
        int reportFormat;
        std::vector<std::string> lastRows; // last table row of each page
    };
    // 20 rows on page 1, then 58 (A4) or 54 (Letter) per page.
    const Case cases[] = {{0, {"20", "78", "79"}}, {1, {"20", "74", "79"}}};
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        ResetProgramData();
        loadLongFixture();
        ReportFormat = c.reportFormat;
        TSegStatForm form(nullptr);
        ASSERT_TRUE(form.Created());
        ASSERT_EQ(TimeDomainStats.StatSegments[1], 79);
        rep::Report r = form.BuildPrintReport();
        ASSERT_EQ(r.pageCount(), 3);
        const std::string pdf = pdfOf(r, dir.file("long" + std::to_string(c.reportFormat) + ".pdf"));
        EXPECT_EQ(testing_support::pdfInfo(pdf)->pages, 3);
        for (int p = 1; p <= 3; ++p) {
            const std::string text = testing_support::pdfText(pdf, p);
            EXPECT_NE(text.find("Page " + std::to_string(p) + "/3"), std::string::npos) << p;
            EXPECT_NE(text.find("Segmented Statistics"), std::string::npos) << p;
            EXPECT_NE(text.find("Mean NN"), std::string::npos) << p;
            EXPECT_EQ(text.find("Seg. Length") != std::string::npos, p == 1) << p;
        }
        // Each continuation page starts after the one before and stops at its last row.
        rep::Report page2 = form.PrintForm2Click(20);
        EXPECT_EQ(page2.find<rep::Memo>("QRMemo1")->lines[1], " 21");
        EXPECT_EQ(page2.find<rep::Memo>("QRMemo1")->lines.back(), " " + c.lastRows[1]);
        rep::Report page3 = form.PrintForm2Click(c.reportFormat == 0 ? 78 : 74);
        EXPECT_EQ(page3.find<rep::Label>("QRLabelPage")->text, "Page 3/3");
        EXPECT_EQ(page3.find<rep::Memo>("QRMemo1")->lines.back(), " " + c.lastRows[2]);
        // The layout holds every row it is given: the last one reaches the PDF.
        const std::string last = testing_support::pdfText(pdf, 2);
        EXPECT_NE(last.find(FixedText(SegmentMidTime(0, std::stoi(c.lastRows[1]) - 1, 2, 100), 0)),
                  std::string::npos);
    }
}

TEST(SegStatReport, PrintIsOneJobOfAllPagesAndPreviewIsGuarded) {
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    ResetProgramData();
    loadLongFixture();
    TSegStatForm form(nullptr);
    if (rep::availablePrinters().size() == 1) {
        // The only printer is the PDF file: one file of the three pages.
        const std::string pdf = dir.file("printed.pdf");
        ui.saveChoices.push_back(platform::ui::FileChoice{pdf, 1});
        form.SbPrintClick();
        EXPECT_EQ(ui.fileRequests.size(), 1u);
        EXPECT_EQ(testing_support::pdfInfo(pdf)->pages, 3);
        EXPECT_EQ(platform::ui::busyDepth(), 0);
    }
    int previews = 0;
    ui.dialogHandlers.push_back([&](QDialog&) {
        ++previews;
        EXPECT_TRUE(PreviewBusySegStat);
        form.SbPreviewClick(); // ignored while the preview is up
        return 0;
    });
    form.SbPreviewClick();
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(PreviewBusySegStat);
}

// The preview scales the printed page: at any zoom it says what the PDF says (title, ticks, table).
TEST(SegStatReport, PreviewAtAnyZoomShowsThePdfsTexts) {
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    ResetProgramData();
    loadLongFixture();
    TSegStatForm form(nullptr);
    form.resize(1000, 700);
    rep::Report r = form.PrintForm1Click();
    r.printedAt = QDateTime(QDate(2023, 12, 24), QTime(13, 5, 7));
    const auto pdf = testing_support::pdfWords(r, dir.file("seg.pdf"));
    ASSERT_FALSE(pdf.empty());
    EXPECT_TRUE(pdf.count("Analysis")); // the chart's title
    for (int zoom : {30, 57, 150}) {
        const auto shown = testing_support::previewWords(r, zoom);
        EXPECT_EQ(shown, pdf) << "zoom " << zoom;
    }
}

// Under a German locale the report writes decimal commas, as the histogram report does; the window
// keeps the point.
TEST(SegStatReport, NumbersInTheUsersNotation) {
    testing_support::ScopedEnv lc("LC_ALL", "de_DE.UTF-8");
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    ResetProgramData();
    testing_support::loadStatFixture(10);
    DecimalsExtended = 3;
    CommonOptions[7] = 3;
    TSegStatForm form(nullptr);
    rep::Report r = form.PrintForm1Click();
    EXPECT_EQ(r.find<rep::Label>("QRSDANN")->text, "19,253"); // segstat_reference.py
    const std::string text = testing_support::pdfText(pdfOf(r, dir.file("de.pdf")), 1);
    for (const char* t : {"19,253", "831,692", "865,417", "Std.Err."})
        EXPECT_NE(text.find(t), std::string::npos) << t;
    EXPECT_EQ(text.find("831.692"), std::string::npos);
}
