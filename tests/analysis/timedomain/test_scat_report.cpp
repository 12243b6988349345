// The Poincare report in A4 and Letter, written as PDF and read back with the poppler tools.
#include <QDateTime>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/timedomain/Scat.h"
#include "platform/chart/Chart.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Render.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace rep = platform::report;

// Checks the report twice: first as the object that PrintForm1Click returns, by the names of its
// elements, then as a PDF read back for page count, size and text. The first shows that the values
// are right, the second that they reach the page.
TEST(ScatReport, PdfInA4AndLetterWithHeaderPlotAndValues) {
    struct Case {
        int reportFormat;
        bool zoomed;
        double width, height; // points
    };
    // Format 0 is A4 and both other formats are Letter. The sizes are 210 x 297 mm and 8.5 x 11
    // inches at 72 points per inch: 8.5 x 72 = 612. Zoomed adds the duration to the range text.
    const Case cases[] = {{0, false, 595.3, 841.9}, {1, true, 612.0, 792.0}, {2, false, 612.0, 792.0}};
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        // Options and data are globals, so each case starts afresh. They are set before the window
        // is built, because it takes its display from them; 98 is what makes the Series5 copy
        // visible below.
        ResetProgramData();
        testing_support::loadStatFixture(10);
        CommonOptions[92] = CommonOptions[98] = 1;
        ReportFormat = c.reportFormat;
        Zoomed = c.zoomed;
        TScatForm form(nullptr);
        ASSERT_TRUE(form.Created()) << ui.lastText();
        rep::Report r = form.PrintForm1Click();
        EXPECT_EQ(r.title, "Poincare");
        EXPECT_EQ(r.paper, c.reportFormat == 0 ? rep::PaperSize::A4 : rep::PaperSize::Letter);
        const std::string range =
            c.zoomed ? "from 0.0 s to 33.0 s (duration= 33.0 s)" : "from 0.0 s to 33.0 s";
        EXPECT_EQ(r.find<rep::Label>("QRLabelTitle")->text, range);
        // poincare_reference.py values, right-aligned in 10 and 14 characters.
        EXPECT_EQ(r.find<rep::Memo>("QRMemoCap1")->lines.front(), "SD1 abs. (ms)");
        EXPECT_EQ(r.find<rep::Memo>("QRMemoVal1")->lines.front(), "    40.273");
        EXPECT_EQ(r.find<rep::Memo>("QRMemoVal1")->lines.back(), "     4.702");
        EXPECT_EQ(r.find<rep::Memo>("QRMemoVal2")->lines.back(), "     0.661");
        // The superscript two is the single Latin-1 byte B2 in the report, while the text read
        // back from the PDF holds it as UTF-8, C2 B2.
        EXPECT_EQ(r.find<rep::Memo>("QRMemoCap3")->lines[2], "R\xB2");
        EXPECT_EQ(r.find<rep::Memo>("QRMemoVal3")->lines[1], "      9886.478");
        // The plot is a copy of the window's chart with every series, owned by the report.
        platform::chart::Chart* plot = ReportChartCopy(*r.find<rep::Chart>("QRChart2"));
        ASSERT_NE(plot, nullptr);
        // Must hold before series(0) is used. The copies carry the suffix copy on their names, so
        // they are looked up by that name and not by the window's.
        ASSERT_EQ(plot->seriesCount(), form.Chart3->seriesCount());
        EXPECT_EQ(plot->series(0).name(), "Series1copy");
        EXPECT_EQ(plot->series(0).count(), 40u);
        EXPECT_TRUE(plot->findSeries("Series5copy")->isVisible());
        ASSERT_NE(ReportChartCopy(*r.find<rep::Chart>("QRChart1")), nullptr);

        // A fixed print time makes the printed clock text predictable, including the leading zeros
        // of 13:05:07.
        r.printedAt = QDateTime(QDate(2023, 12, 24), QTime(13, 5, 7));
        const std::string pdf = dir.file("scat" + std::to_string(c.reportFormat) + ".pdf");
        std::string why;
        ASSERT_TRUE(rep::writePdf(r, pdf, 1, &why)) << why;
        const auto info = testing_support::pdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pages, 1);
        // Half a point of tolerance covers the rounding of the page size to tenths.
        EXPECT_NEAR(info->width, c.width, 0.5);
        EXPECT_NEAR(info->height, c.height, 0.5);
        const std::string text = testing_support::pdfText(pdf, 1);
        // A braced list in a loop needs one element type, here const char*, so range goes in
        // through c_str(). Each element then becomes a std::string.
        for (const std::string t :
             {"LT-Vexa - Long-Term Vexa Analysis / Ver. 1.0.0", "velantrix", "POINCARE ANALYSIS",
              "fixture.rri", range.c_str(), "SD1 abs. (ms)", "40.273", "dRRt/dRRr",
              "Ellipse Area (ms\xC2\xB2)", "9886.478", "SEE", "51.447", "RRn+1 (ms)", "RRn (ms)",
              "RR Interval (ms)", "Time (s)", "13:05:07"})
            EXPECT_NE(text.find(t), std::string::npos) << c.reportFormat << ": " << t;
    }
}

// Under a German locale the report writes decimal commas, as the histogram report does.
TEST(ScatReport, NumbersInTheUsersNotation) {
    // Set before the window and the report exist, and declared first so that it outlives both.
    testing_support::ScopedEnv lc("LC_ALL", "de_DE.UTF-8");
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    ResetProgramData();
    testing_support::loadStatFixture(10);
    ReportFormat = 0;
    TScatForm form(nullptr);
    ASSERT_TRUE(form.Created()) << ui.lastText();
    rep::Report r = form.PrintForm1Click();
    // poincare_reference.py values.
    EXPECT_EQ(r.find<rep::Memo>("QRMemoVal1")->lines.front(), "    40,273");
    // The comma takes the place of the point, so the value keeps its width of 14 characters.
    EXPECT_EQ(r.find<rep::Memo>("QRMemoVal3")->lines[1], "      9886,478");
    r.printedAt = QDateTime(QDate(2023, 12, 24), QTime(13, 5, 7));
    const std::string pdf = dir.file("de.pdf");
    std::string why;
    ASSERT_TRUE(rep::writePdf(r, pdf, 1, &why)) << why;
    const std::string text = testing_support::pdfText(pdf, 1);
    for (const char* t : {"40,273", "9886,478", "SD1 abs. (ms)"})
        EXPECT_NE(text.find(t), std::string::npos) << t;
    // The comma form must replace the point form everywhere on the page, not appear beside it.
    EXPECT_EQ(text.find("40.273"), std::string::npos);
}
