// The statistics report in A4 and Letter, written as PDF and read back with the poppler tools.
#include <QDateTime>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/timedomain/Stat.h"
#include "platform/chart/Chart.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/PrintEngine.h"
#include "platform/report/Render.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace rep = platform::report;

TEST(StatReport, PdfInA4AndLetterWithHeaderFooterAndGridTexts) {
    struct Case {
        int reportFormat;
        double width, height; // points
    };
    const Case cases[] = {{0, 595.3, 841.9}, {1, 612.0, 792.0}, {2, 612.0, 792.0}};
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        ResetProgramData();
        StatRowNames = DefaultStatRowNames();
        testing_support::loadStatFixture(10);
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
        EXPECT_EQ(r.find<rep::Memo>("QRMemo11")->lines[0], "   fixture.rri");
        // The strip is a copy of the window's small tachogram, owned by the report.
        platform::chart::Chart* strip = ReportChartCopy(*r.find<rep::Chart>("QRChart1"));
        ASSERT_NE(strip, nullptr);
        ASSERT_EQ(strip->seriesCount(), 3u);
        EXPECT_EQ(strip->series(0).name(), "Series1copy");
        EXPECT_EQ(strip->series(2).name(), "Series3copy");
        EXPECT_EQ(strip->series(0).count(), static_cast<std::size_t>(Resampled().ResampledCount));

        r.printedAt = QDateTime(QDate(2023, 12, 24), QTime(13, 5, 7));
        const std::string pdf = dir.file("stat" + std::to_string(c.reportFormat) + ".pdf");
        std::string why;
        ASSERT_TRUE(rep::writePdf(r, pdf, 1, &why)) << why;
        const auto info = testing_support::pdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pages, 1);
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
    if (rep::availablePrinters().size() != 1) GTEST_SKIP() << "this computer has printers";
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    ResetProgramData();
    StatRowNames = DefaultStatRowNames();
    testing_support::loadStatFixture(10);
    TStatForm form(nullptr);
    const std::string pdf = dir.file("printed.pdf");
    ui.saveChoices.push_back(platform::ui::FileChoice{pdf, 1});
    form.sbPrintClick();
    const std::string text = testing_support::pdfText(pdf, 1);
    EXPECT_NE(text.find("STATISTICS"), std::string::npos);
    EXPECT_NE(text.find("fixture.rri"), std::string::npos);
    EXPECT_EQ(platform::ui::busyDepth(), 0);
}
