// The histogram report in A4 and Letter, written as PDF and read back with the poppler tools; the
// window opened and left through a real main window.
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "HistFixture.h"
#include "analysis/core/Timedom.h"
#include "analysis/timedomain/Hist.h"
#include "analysis/timedomain/HistQR.h"
#include "analysis/timedomain/TimeDomainWindows.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Render.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace rep = platform::report;

// Each case builds a fresh form and report, checks the report object first and then the PDF
// written from it, so a wrong value can be told apart from a fault in the output.
TEST(HistReport, PdfInA4AndLetterWithHeaderValuesAndChart) {
    struct Case {
        int reportFormat;
        double width, height; // points
    };
    // Formats 1 and 3 must both give Letter, 8.5 x 11 in at 72 points per inch = 612 x 792; format
    // 0 gives A4, 210 x 297 mm = 595.3 x 841.9.
    const Case cases[] = {{0, 595.3, 841.9}, {1, 612.0, 792.0}, {3, 612.0, 792.0}};
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        testing_support::loadHistFixture();
        // This global outlives the loop round, so it is set anew before PrintForm1Click builds the
        // report whose paper size is checked.
        ReportFormat = c.reportFormat;
        THistForm form(nullptr);
        ASSERT_TRUE(form.Created());
        rep::Report r = form.PrintForm1Click();
        EXPECT_EQ(r.paper, c.reportFormat == 0 ? rep::PaperSize::A4 : rep::PaperSize::Letter);
        EXPECT_EQ(r.find<rep::Label>("QRLabel1")->text, "HISTOGRAM");
        EXPECT_EQ(r.find<rep::Label>("QRLabellTitle")->text, "");
        // Class interval with the extended decimals here (the text file takes the basic ones);
        // the values of hist_reference.py.
        const char* const values[] = {"    25.000",     "   842.561",     "    61.763",     "     9.646",
                                      "    800.00",     "    835.00",     "         6.621", "        19.292",
                                      "         0.073", "         0.355", "        -0.933", "         4.100"};
        // Labels count from 1 and the array from 0, so QRValue2 is compared with values[1], "
        // 842.561". The match is exact, leading padding included.
        for (int k = 1; k <= 12; ++k)
            EXPECT_EQ(r.find<rep::Label>("QRValue" + std::to_string(k))->text, values[k - 1]) << k;
        for (int k : kHistUnitValues)
            EXPECT_EQ(r.find<rep::Label>("QRUnit" + std::to_string(k))->text, "ms") << k;
        // The histogram chart is a copy of the window's, series named "...copy".
        platform::chart::Chart* chart = ReportChartCopy(*r.find<rep::Chart>("QRChart2"));
        // Fatal, because the pointer is dereferenced on the next lines.
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(chart->seriesCount(), 5u);
        EXPECT_EQ(chart->series(0).name(), "Series1copy");
        EXPECT_EQ(chart->series(0).count(), 13u);
        ASSERT_NE(ReportChartCopy(*r.find<rep::Chart>("QRChart1")), nullptr);

        // Replaces the print time with a fixed one before writing, so that "13:05:07" can be
        // looked for in the PDF text.
        r.printedAt = QDateTime(QDate(2023, 12, 24), QTime(13, 5, 7));
        // The format number keeps the files of the three rounds apart in the shared directory:
        // hist0.pdf, hist1.pdf, hist3.pdf.
        const std::string pdf = dir.file("hist" + std::to_string(c.reportFormat) + ".pdf");
        std::string why;
        ASSERT_TRUE(rep::writePdf(r, pdf, 1, &why)) << why;
        const auto info = testing_support::pdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pages, 1);
        // Half a point absorbs rounding, yet still separates the papers, whose widths differ by
        // 16.7 points.
        EXPECT_NEAR(info->width, c.width, 0.5);
        EXPECT_NEAR(info->height, c.height, 0.5);
        const std::string text = testing_support::pdfText(pdf, 1);
        // Only the presence of each text is checked, not its place on the page; the numbers are
        // given without their padding.
        for (const char* t :
             {"LT-Vexa - Long-Term Vexa Analysis / Ver. 1.0.0", "velantrix", "HISTOGRAM", "fixture.rri",
              "Class Interval", "Std. Deviation", "F(x) Upper", "Skeweness", "Variability Index", "842.561",
              "-0.933", "Quantity of Samples", "RR Interval (ms)", "Analysis from 0.0 s to 33.0 s", "Mean",
              "-STd. Dev.", "Time (s)", "13:05:07"})
            EXPECT_NE(text.find(t), std::string::npos) << c.reportFormat << ": " << t;
    }
}

namespace {
// Gives each test its own registry root and program directory, with a main window over a loaded
// record. Members are destroyed in reverse order, so the temporary directories outlast the window.
class HistMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The analysis state is global and would otherwise carry over from an earlier test in the
        // same process.
        ResetProgramData();
        ResetHistogramState();
        ResetHistogramDisplay();
        // Must come before writeString, so that the ProgramDir value lands under the temporary
        // root.
        platform::registry::setRoot(reg.path());
        EditionLetter = 'b';
        std::filesystem::copy(VX_DATA_DIR, prog.path(), std::filesystem::copy_options::recursive);
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
        RegisterTimeDomainWindows();
        main = std::make_unique<TMainForm>();
        CreateStartupDialogs(main.get());
        // A fatal failure here makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(ui.messages.empty()) << ui.lastText();
        testing_support::loadStatFixture(10);
        SegmentCount = 3;
        main->NerediVidneUkaze();
    }
    // The start-up dialogs were created with the main window, so they are forgotten while it still
    // exists; the registry root is restored only after the window is gone.
    void TearDown() override {
        ForgetStartupDialogs();
        main.reset();
        platform::registry::setRoot({});
    }
    // Returns the first histogram window among the MDI children, or null if none is open; the
    // caller does not own it.
    THistForm* histWindow() {
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<THistForm*>(s->widget())) return w;
        return nullptr;
    }
    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
    std::unique_ptr<TMainForm> main;
};
} // namespace

TEST_F(HistMainWindowTest, HistogramCommandOpensTheWindowAndTheQuantityHoldsForTheTachogram) {
    ASSERT_TRUE(main->action("Histogram1")->isEnabled());
    ASSERT_TRUE(main->Histogram1Click());
    THistForm* form = histWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(AnalysisDone[adHistogram]);
    // The dialog of the start-up set is the one shown.
    int shown = 0;
    // The handler captures a local by reference, so the dialog has to appear within this test; the
    // count proves that it did, exactly once.
    ui.dialogHandlers.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, StartupDialog("TBarDlgForm"));
        ++shown;
        return 2;
    });
    form->SetBarWidth1Click();
    EXPECT_EQ(shown, 1);

    // The mode chosen in the histogram window is stored in the global RriHrMode, and the main
    // window's own button must show it once the tachogram page is current.
    form->button("sbHR")->click();
    EXPECT_EQ(RriHrMode, 2);
    form->Timedomainplot1Click();
    EXPECT_EQ(static_cast<QStackedWidget*>(main->centralWidget())->currentWidget(), main->tachogramPage());
    EXPECT_TRUE(main->button("sbHR")->isChecked());
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
}

TEST_F(HistMainWindowTest, WindowDoesNotOpenWhenTheStatisticsCannotBeComputed) {
    // Two beats are too few for the statistics. Clearing the done flag keeps results from the
    // fixture's record from being taken as valid.
    testing_support::loadBeats(std::vector<float>{800, 810});
    RecordEnd = SelEnd = 1.5;
    AnalysisDone[adTimeDomainStats] = false;
    EXPECT_FALSE(main->Histogram1Click());
    EXPECT_EQ(histWindow(), nullptr);
    // A refused command must leave no window and no done flag, and must tell the user exactly
    // once.
    EXPECT_FALSE(AnalysisDone[adHistogram]);
    EXPECT_EQ(ui.messages.size(), 1u);
}
