// The histogram: classes and their edges, counts, shape statistics and the fitted curve against hand
// calculations and an independent computation (hist_reference.py, numpy float64, from the
// definitions written out again); the window's panel, class table and text export, the quantity
// switch, the automatic range, the display commands, the class-interval dialog and the cursor
// read-out.
#include <cmath>
#include <limits>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "HistFixture.h"
#include "analysis/core/mathpas.h"
#include "analysis/timedomain/BarDlg.h"
#include "analysis/timedomain/Hist.h"
#include "analysis/timedomain/HistMath.h"
#include "analysis/timedomain/HistText.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::ScriptedUi;
using testing_support::TempDir;

namespace {

// Mean and SD are handed in, not computed from rr, so the defaults suit only tests that look at
// classes and counts. The beat range is inclusive: five beats give first 0 and last 4, and an
// empty vector would give last -1.
THistInput input(const std::vector<float>& rr, double w, double lower, double upper, double mean = 800,
                 double sd = 50) {
    THistInput in;
    in.rr = rr;
    in.first = 0;
    in.last = static_cast<int32_t>(rr.size()) - 1;
    in.mean = mean;
    in.sd = sd;
    in.variance = sd * sd;
    in.width = w;
    in.lower = lower;
    in.upper = upper;
    return in;
}

// The last line is closed with a line end too, so a file that lacks its final one does not match.
std::string joinLines(const std::vector<const char*>& lines) {
    std::string s;
    for (const char* l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

// hist_reference.py: RR, classes of 25 ms over the manual range 700..1000 ms; 2 and 3 decimals.
const std::vector<const char*> kExportRR = {
    "HISTOGRAM ANALYSIS",
    "of fixture.rri from 0.0 s to 33.0 s",
    "  ",
    "  ",
    "  Class Interval    = 25.00 ms",
    "  Mean              = 842.561 ms",
    "  Std. Deviation    = 61.763 ms",
    "  Std. Error        = 9.646 ms",
    "  Mode              = 800.00 ms",
    "  Median            = 835.00 ms",
    "  F(x) Upper        = 6.621",
    "  Uncertainty       = 19.292 ms",
    "  Dispersion        = 0.073",
    "  Skeweness         = 0.355",
    "  Kurtosis          = -0.933",
    "  Variability Index = 4.100",
    "  ",
    "  ",
    "RR from  <=> to     Quantity",
    "   687.5         712.5         0",
    "   712.5         737.5         0",
    "   737.5         762.5         3",
    "   762.5         787.5         4",
    "   787.5         812.5         10",
    "   812.5         837.5         4",
    "   837.5         862.5         5",
    "   862.5         887.5         5",
    "   887.5         912.5         4",
    "   912.5         937.5         2",
    "   937.5         962.5         3",
    "   962.5         987.5         1",
    "   987.5         1012.5         0",
    "No. of Bars = 13",
};

// hist_reference.py: heart rate, classes of 2 bpm over 60..82 bpm. Two classes hold 6 beats: the
// lower one is the mode; the curve's peak is above the tallest bar.
const std::vector<const char*> kExportHR = {
    "HISTOGRAM ANALYSIS",
    "of fixture.rri from 0.0 s to 33.0 s",
    "  ",
    "  ",
    "  Class Interval    = 2.00 bpm",
    "  Mean              = 71.211 bpm",
    "  Std. Deviation    = 5.166 bpm",
    "  Std. Error        = 0.807 bpm",
    "  Mode              = 74.00 bpm",
    "  Median            = 71.86 bpm",
    "  F(x) Upper        = 6.333",
    "  Uncertainty       = 1.613 bpm",
    "  Dispersion        = 0.073",
    "  Skeweness         = 0.062",
    "  Kurtosis          = -1.078",
    "  Variability Index = 6.474",
    "  ",
    "  ",
    "HR from  <=> to     Quantity",
    "   59         61         0",
    "   61         63         2",
    "   63         65         3",
    "   65         67         5",
    "   67         69         4",
    "   69         71         4",
    "   71         73         4",
    "   73         75         6",
    "   75         77         6",
    "   77         79         5",
    "   79         81         2",
    "   81         83         0",
    "No. of Bars = 12",
};

// The forms are built without a main window, so the fixture's globals are their whole input. SetUp
// loads them before the test body changes single settings and constructs the form.
class HistFormTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::loadHistFixture(); }
    // The file choice must be queued before the command asks for it. Reading the file back
    // compares the written bytes, line ends included, not the lines in memory.
    std::string exportTo(THistForm& form, const std::string& name) {
        const std::string path = dir.file(name);
        ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
        form.FileSaveAsItemClick();
        return testing_support::readFile(path);
    }
    static std::string label(QLabel* l) { return platform::ui::toAnsi(l->text()); }
    TempDir dir;
    ScriptedUi ui;
};

} // namespace

// ---- Computation ------------------------------------------------------------------------------------

TEST(HistMath, ClassesCoverTheRange) {
    struct Case {
        double lower, upper, w, x1, x2;
        int n;
    };
    // By hand: x1 the largest multiple of W not above the lower limit (-W below 0), x2 the smallest
    // one strictly above the upper limit, n = (x2 - x1) / W.
    const Case cases[] = {
        {600, 1000, 7.8125, 593.75, 1007.8125, 53},
        {593.75, 1000, 7.8125, 593.75, 1007.8125, 53}, // limits on multiples of W
        {600, 1005, 7.8125, 593.75, 1007.8125, 53},
        {-20, 100, 25, -25, 125, 6},
        {0, 0, 25, 0, 25, 1},
        {-50, -10, 25, -25, 0, 1},
    };
    // Traced for the first case: 600 / 7.8125 = 76.8, so x1 = 76 * 7.8125 = 593.75. 1000 is
    // exactly 128 widths, and "strictly above" makes x2 = 129 widths = 1007.8125. The difference
    // of 414.0625 is 53 widths. For -50..-10 the start is still -25, above the lower limit.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(FirstClassCentreOf(c.lower, c.w), c.x1) << c.lower;
        EXPECT_DOUBLE_EQ(ClassRangeEndOf(c.upper, c.w), c.x2) << c.upper;
        // One beat is enough to run the computation. In the last three cases 800 lies beyond even
        // the one extra class, so the expected n is not raised.
        const std::vector<float> none = {800};
        EXPECT_EQ(ComputeHistogram(input(none, c.w, c.lower, c.upper)).n, c.n) << c.lower << ".." << c.upper;
    }
}

TEST(HistMath, EdgesBelongToTheUpperClassAndBeatsAboveTheLastClassGetOneMore) {
    // Classes of 7.8125 ms over 600..1000: class 1 is [589.84375, 597.65625), class 53
    // [996.09375, 1003.90625); 1003.90625 lies in none of the 53 and opens class 54.
    const std::vector<float> rr = {597.6f, 597.65625f, 601.5625f, 1000, 1003.90625f};
    // Arrays of the outcome are indexed from 1, so count[1] is the class centred on 593.75.
    // 597.65625 is the border of classes 1 and 2 and goes to class 2, whose centre 601.5625 then
    // holds two beats and becomes the mode.
    const THistOutcome o = ComputeHistogram(input(rr, 7.8125, 600, 1000));
    EXPECT_EQ(o.n, 54);
    // The extra class is centred on the range end, and the range end itself does not move.
    EXPECT_DOUBLE_EQ(o.x2, 1007.8125);
    EXPECT_DOUBLE_EQ(o.centre[54], 1007.8125);
    EXPECT_EQ(o.count[1], 1);
    EXPECT_EQ(o.count[2], 2);
    EXPECT_EQ(o.count[53], 1);
    EXPECT_EQ(o.count[54], 1);
    EXPECT_EQ(o.counted, 5);
    EXPECT_DOUBLE_EQ(o.mode, 601.5625);
    // Without the beat above, the 53 classes stay.
    const std::vector<float> inside(rr.begin(), rr.end() - 1);
    // 1000 is now the largest beat. It lies in class 53, so nothing asks for class 54.
    EXPECT_EQ(ComputeHistogram(input(inside, 7.8125, 600, 1000)).n, 53);
}

TEST(HistMath, ModeTiesDegenerateSelectionsAndEmptyClasses) {
    struct Case {
        const char* what;
        std::vector<float> rr;
        double mean, sd;
        double mode, skewness, kurtosis, fxUpper, vi, peak;
        std::size_t curve;
    };
    // Marks a value the case says nothing about; the check below skips it.
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    // By hand, W = 25 over 700..900 (centres 700..900). Two fullest classes: the lower one. No spread:
    // no curve, skewness and kurtosis 0, the tallest bar is the peak. No beat in a class: the mode
    // stays on the first centre and the index is 0.
    const Case cases[] = {
        {"tie", {700, 700, 800, 800, 900}, 780, 83.666, 700, kNaN, kNaN, kNaN, kNaN, kNaN, 200},
        {"flat", {800, 800, 800}, 800, 0, 800, 0, 0, 0, 1, 3, 0},
        {"outside", {500, 510, 520}, 510, 10, 700, kNaN, kNaN, kNaN, 0, kNaN, 200},
    };
    // The index is the counted beats divided by the tallest count: 3 / 3 = 1 for the flat case,
    // and 0 where no beat was counted, which avoids dividing by zero. The outside case still has a
    // spread, so its curve is drawn although the classes are empty.
    for (const auto& c : cases) {
        const THistOutcome o = ComputeHistogram(input(c.rr, 25, 700, 900, c.mean, c.sd));
        // NaN: not part of the case.
        auto check = [&](double actual, double expected, const char* name) {
            // NaN is unequal to itself, so the marker has to be found with isnan() and not by
            // comparison.
            if (!std::isnan(expected)) {
                EXPECT_DOUBLE_EQ(actual, expected) << c.what << " " << name;
            }
        };
        check(o.mode, c.mode, "mode");
        check(o.skewness, c.skewness, "skewness");
        check(o.kurtosis, c.kurtosis, "kurtosis");
        check(o.fxUpper, c.fxUpper, "F(x) upper");
        check(o.variabilityIndex, c.vi, "variability index");
        check(o.scalePeak, c.peak, "scale peak");
        EXPECT_EQ(o.curveX.size(), c.curve) << c.what;
        // Checked for every case, the unlisted values included, so a zero spread cannot slip a NaN
        // or infinity into the panel or the export.
        EXPECT_TRUE(std::isfinite(o.skewness) && std::isfinite(o.kurtosis)) << c.what;
    }
}

TEST(HistMath, RelativeFrequenciesAreTakenOverTheCountedBeats) {
    // Two of five beats lie below the classes: the three others carry the whole height N = 5.
    const std::vector<float> rr = {100, 200, 800, 800, 850};
    // The classes start at 687.5, so 100 and 200 are left out. The remaining beats have
    // frequencies 2/3 and 1/3, and the heights are those times N = 5.
    const THistOutcome o = ComputeHistogram(input(rr, 25, 700, 900));
    EXPECT_EQ(o.counted, 3);
    double sum = 0;
    for (int k = 1; k <= o.n; ++k)
        sum += o.height[k];
    EXPECT_DOUBLE_EQ(sum, 5);
    // Centre 800 is 700 + 4 * 25, the fifth class, with a height of 3.33 although it holds two
    // beats.
    EXPECT_DOUBLE_EQ(o.height[5], 5.0 * 2 / 3); // centre 800
}

TEST(HistMath, FittedCurveAndShapeOfTheFixture) {
    // hist_reference.py, RR of the fixture with W = 25 over 700..1000: mean 842.5609756..., SD
    // 61.7632... (from the statistics core, as the window takes them).
    testing_support::loadHistFixture();
    // Has to run before RunHistogram(), which takes the mean and the SD from these results.
    ASSERT_TRUE(ComputeTimeDomainStats());
    HistClassWidth[1] = 25;
    HistLowerLimit = 700, HistUpperLimit = 1000;
    const THistRun run = RunHistogram();
    const THistOutcome& o = run.outcome;
    EXPECT_FALSE(run.widened);
    ASSERT_EQ(o.curveX.size(), 200u);
    // The 200 points divide 700..1025 into steps of 325 / 200 = 1.625. The first lies one step
    // after the start, 701.625, and the last exactly on the range end.
    EXPECT_DOUBLE_EQ(o.curveX[0], 701.625);
    EXPECT_NEAR(o.curveY[0], 0.490076298, 1e-9);
    EXPECT_NEAR(o.curveY[99], 6.284538601, 1e-9);
    EXPECT_DOUBLE_EQ(o.curveX[199], 1025);
    EXPECT_NEAR(HistResults.FxUpper[1], 6.620695248, 1e-9);
    EXPECT_NEAR(HistResults.Skewness[1], 0.355306645, 1e-9);
    EXPECT_NEAR(HistResults.Kurtosis[1], -0.932616521, 1e-9);
    // Twice the standard error: 2 * 61.763 / sqrt(41) = 19.29. The dispersion is the SD over the
    // mean, 61.763 / 842.561 = 0.0733.
    EXPECT_NEAR(HistResults.Uncertainty[1], 19.291606766, 1e-9);
    EXPECT_NEAR(HistResults.Dispersion[1], 0.073304223, 1e-9);
    // 41 beats over the 10 in the fullest class.
    EXPECT_DOUBLE_EQ(HistResults.VariabilityIndex[1], 4.1);
    EXPECT_DOUBLE_EQ(HistResults.Mode[1], 800);
    EXPECT_DOUBLE_EQ(o.scalePeak, 10);
    EXPECT_EQ(HistBarCount, 13);
    EXPECT_DOUBLE_EQ(FirstClassCentre, 700);
    EXPECT_DOUBLE_EQ(ClassRangeEnd, 1025);
    // Index 0 is unused and the 13 classes take 1 to 13. Index 14 holds the next centre, which is
    // the range end.
    ASSERT_EQ(HistClassCentre.size(), 15u);
    EXPECT_DOUBLE_EQ(HistClassCentre[14], 1025);
    // The stored frequency is relative, so multiplied by the 41 beats it gives back the count of
    // the class centred on 800.
    EXPECT_DOUBLE_EQ(HistClassFreq[5] * 41, 10);
    // The other element is left as an earlier computation left it.
    EXPECT_DOUBLE_EQ(HistResults.Mode[2], 0);
}

TEST(HistMath, PowersAndClassWidths) {
    struct Power {
        double base, exponent, expected;
    };
    // Covers a negative and a zero exponent, a negative base with a whole exponent, and fractional
    // exponents, which take separate care in a power function.
    const Power powers[] = {{2, 10, 1024}, {2, -2, 0.25}, {5, 0, 1},
                            {-2, 3, -8},   {4, 0.5, 2},   {2.7182, -1, 1 / 2.7182},
                            {9, 1.5, 27}};
    for (const auto& p : powers)
        EXPECT_NEAR(HistPower(p.base, p.exponent), p.expected, 1e-15) << p.base << "^" << p.exponent;
    EXPECT_DOUBLE_EQ(HistIntPower(10, -3), 0.001);

    struct Width {
        double w, lower, upper;
        int mode;
        double expected;
    };
    // No interval in the options: the standard one. 0.1 ms over 20000 ms would be 200001 classes;
    // 0.2001 gives 99951 (0.2000 still 100001).
    const Width widths[] = {{0, 600, 1000, 1, 7.8125},
                            {-3, 40, 200, 2, 1.0},
                            {std::numeric_limits<double>::quiet_NaN(), 600, 1000, 1, 7.8125},
                            {0.1, 700, 1000, 1, 0.1},
                            {0.1, 0, 20000, 1, 0.2001}};
    for (const auto& w : widths)
        EXPECT_NEAR(FitClassWidth(w.w, w.lower, w.upper, w.mode), w.expected, 1e-12) << w.w;
}

TEST(HistText, GeneralTextsRangeTextsAndReportValues) {
    struct Case {
        double value;
        char separator;
        const char* text;
    };
    // With a comma the text is cut after one digit, not rounded: 601.5625 gives "601,5" where
    // rounding would give "601,6". With a point the digits are kept, up to a precision at which
    // 0.1 + 0.2 still reads as 0.3.
    const Case cases[] = {{593.75, '.', "593.75"}, {593.75, ',', "593,7"},  {601.5625, ',', "601,5"},
                          {1000, ',', "1000"},     {0.1 + 0.2, '.', "0.3"}, {1003.90625, '.', "1003.90625"}};
    for (const auto& c : cases)
        EXPECT_EQ(HistGeneralText(c.value, c.separator), c.text);
    // A class centred on 0 starts at 0 and not at minus half a width. Other centres lose half a
    // width: 593.75 - 3.90625 = 589.84375.
    EXPECT_DOUBLE_EQ(HistLowerEdge(0, 7.8125), 0);
    EXPECT_DOUBLE_EQ(HistLowerEdge(593.75, 7.8125), 589.84375);
    // The second argument is the total width, padded on the left, and the third the number of
    // decimals.
    EXPECT_EQ(HistReportValue(842.5609756, 10, 3, ','), "   842,561");
    EXPECT_EQ(HistReportValue(-0.9326, 14, 3, '.'), "        -0.933");

    // Class lines and table rows with a comma as separator: one digit behind it; a class centred on 0
    // starts at 0. Counts are the bar heights N * frequency rounded half up (4 * 0.25, 4 * 0.75).
    const std::vector<double> centre = {0, 0, 597.65625}, freq = {0, 0.25, 0.75}, count = {0, 1, 3};
    TTimeDomainStats stats;
    THistogramResults results;
    // The input only points to the vectors and results, so they must live until the lines and rows
    // have been made.
    THistExportInput in;
    in.width = 7.8125;
    in.stats = &stats;
    in.results = &results;
    in.n = 2;
    in.centre = &centre;
    in.freq = &freq;
    in.beats = 4;
    in.separator = ',';
    const auto lines = MakeHistExportLines(in);
    // 19 lines of heading and statistics, two class lines and the closing line, so the first class
    // is at index 19.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[19], "   0         3,9         1");
    // Class 2 runs from 597.65625 - 3.90625 = 593.75 to 601.5625, and both ends are cut to one
    // digit.
    EXPECT_EQ(lines[20], "   593,7         601,5         3");
    EXPECT_EQ(lines[21], "No. of Bars = 2");
    const auto rows = MakeHistTableRows(centre, count, 2, 7.8125, 2, ',');
    // A heading, two classes and the row with the number of bars. Mode 2 selects the heart-rate
    // heading.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], "   HR");
    EXPECT_EQ(rows[2][0], "593,7");
    EXPECT_EQ(rows[2][1], "3");
    EXPECT_EQ(rows[3][1], "2");

    const THistTitleTexts s = MakeHistTitleTexts(0, 33, 0, false, false);
    EXPECT_EQ(s.title, "Analysis from 0.0 s to 33.0 s");
    EXPECT_EQ(s.duration, "33.0 s");
    // 50 hours from 13:00 on an h:m:s axis: whole hours, not folded at a day, in the clock time too.
    const THistTitleTexts h = MakeHistTitleTexts(3600, 3600 + 50 * 3600, 0.5, true, true);
    EXPECT_EQ(h.title, "Analysis from 13:00:00 to 63:00:00 (duration= 50:00:00)");
}

// ---- The window -------------------------------------------------------------------------------------

TEST_F(HistFormTest, PanelTableAndExportMatchTheIndependentComputation) {
    ResultsFolder = dir.path();
    // The constructor computes and fills the whole window, so nothing has to be clicked before the
    // checks. Created() tells whether it got through.
    THistForm form(nullptr);
    ASSERT_TRUE(form.Created());
    EXPECT_TRUE(AnalysisDone[adHistogram]);
    EXPECT_EQ(form.windowTitle(), "Histogram");
    EXPECT_EQ(form.menu("Show1")->title(), "&Graph");
    EXPECT_TRUE(form.action("Histogram1")->isChecked());

    // LabelX1 holds the dispersion and LabelFreq the class interval with four decimals. The rest
    // follows the same reference numbers as the export.
    const std::pair<QLabel*, const char*> panel[] = {
        {form.LabelMean, "842.561"},  {form.LabelSigma, "61.763"}, {form.LabelMode, "800.00"},
        {form.LabelMedian, "835.00"}, {form.LabelX1, "0.073"},     {form.LabelSkew, "0.355"},
        {form.LabelKurt, "-0.933"},   {form.LabelIndex, "4.100"},  {form.LabelFreq, "25.0000"}};
    for (const auto& [l, text] : panel)
        EXPECT_EQ(label(l), text) << l->objectName().toStdString();

    // Table: heads, one row per class (lower edge, count), the number of bars.
    ASSERT_EQ(form.SGrid1->rowCount(), 15);
    EXPECT_EQ(form.SGrid1->item(0, 0)->text(), "   RR");
    EXPECT_EQ(form.SGrid1->item(0, 1)->text(), "Quantity");
    EXPECT_EQ(form.SGrid1->item(5, 0)->text(), "787.5");
    EXPECT_EQ(form.SGrid1->item(5, 1)->text(), "10");
    EXPECT_EQ(form.SGrid1->item(14, 0)->text(), "No. of Bars=");
    EXPECT_EQ(form.SGrid1->item(14, 1)->text(), "13");
    EXPECT_TRUE(form.SGrid1->isHidden());

    // Chart: bars at the centres, 75 % of the interval wide; the vertical axis a fifth above the peak.
    const platform::chart::Chart& c = *form.ChartHist;
    // findSeries() cannot be called on the const chart, hence the cast; the test only reads from
    // the series.
    const auto& bars = *const_cast<platform::chart::Chart&>(c).findSeries("Series1");
    ASSERT_EQ(bars.count(), 13u);
    // The chart series counts from 0 while the class arrays count from 1, so bar 4 is class 5.
    EXPECT_DOUBLE_EQ(bars.x(4), 800);
    EXPECT_DOUBLE_EQ(bars.y(4), 10);
    // A fifth above the peak: 10 * 1.2 = 12. The horizontal axis keeps the manual limits of 700
    // and 1000 and does not stretch to the range end 1025.
    EXPECT_DOUBLE_EQ(c.leftAxis().maximum(), 12);
    EXPECT_DOUBLE_EQ(c.bottomAxis().minimum(), 700);
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 1000);
    EXPECT_EQ(c.bottomAxis().title(), "RR Interval (ms)");
    EXPECT_EQ(c.leftAxis().title(), "Quantity of Samples");
    ASSERT_EQ(form.marks().size(), 5u);
    EXPECT_EQ(form.marks()[1].text, "-STd. Dev.");
    EXPECT_DOUBLE_EQ(form.marks()[0].y, 11.8);

    EXPECT_EQ(exportTo(form, "hist.txt"), joinLines(kExportRR));
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const auto& req = ui.fileRequests.front();
    EXPECT_EQ(req.filters, std::vector<std::string>{"Histogram Analysis files (*.txt)"});
    EXPECT_EQ(req.initialDir, dir.path());
    EXPECT_EQ(req.defaultExt, "txt");
    EXPECT_FALSE(req.confirmOverwrite); // one question: the save's own
    EXPECT_EQ(platform::ui::busyDepth(), 0);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
}

TEST_F(HistFormTest, HeartRateButtonSwitchesTheProgramAndKeepsTheRRResults) {
    THistForm form(nullptr);
    ASSERT_TRUE(form.Created());
    // A real click, so the connection of the button is covered along with the recomputation.
    form.button("sbHR")->click();
    EXPECT_EQ(RriHrMode, 2);
    EXPECT_EQ(form.ChartHist->bottomAxis().title(), "Heart Rate (bpm)");
    EXPECT_DOUBLE_EQ(ScaleMin, 60);
    EXPECT_DOUBLE_EQ(ScaleMax, 82);
    EXPECT_EQ(form.SGrid1->item(0, 0)->text(), "   HR");
    EXPECT_EQ(exportTo(form, "hr.txt"), joinLines(kExportHR));
    // Results are kept per quantity, RR in element 1 and heart rate in element 2. Computing one
    // must leave the other as it was.
    EXPECT_DOUBLE_EQ(HistResults.Mode[2], 74);
    EXPECT_DOUBLE_EQ(HistResults.Mode[1], 800);
    EXPECT_DOUBLE_EQ(HistResults.VariabilityIndex[1], 4.1);

    form.button("sbRR")->click();
    EXPECT_EQ(RriHrMode, 1);
    EXPECT_EQ(label(form.LabelMode), "800.00");
}

TEST_F(HistFormTest, BeatsAboveTheLastClassAreCountedInOneMoreAndZoomNamesTheDuration) {
    // Manual range 700..950: the 12 classes end at 962.5; the beat of 968 ms opens class 13.
    RRScaleMax = 950;
    Zoomed = true; // the title and the file then name the duration
    THistForm form(nullptr);
    // The limits 700..950 give (975 - 700) / 25 = 11 classes, the last ending at 962.5. The beat
    // of 968 ms opens one more, so 12 bars are drawn, listed and counted.
    EXPECT_EQ(HistBarCount, 12);
    EXPECT_EQ(form.ChartHist->findSeries("Series1")->count(), 12u);
    const std::string text = exportTo(form, "upper.txt");
    // rfind() with position 0 can match only at the start of the text, so a result of 0 means that
    // the file begins with these two lines.
    EXPECT_EQ(
        text.rfind("HISTOGRAM ANALYSIS\r\nof fixture.rri from 0.0 s to 33.0 s (duration= 33.0 s)\r\n", 0),
        0u);
    EXPECT_NE(text.find("\r\n   962.5         987.5         1\r\nNo. of Bars = 12\r\n"), std::string::npos);
}

TEST_F(HistFormTest, AutomaticRangeBoxTakesTheWholeResampledRecord) {
    // lo and hi are iterators into this shared series and are read again after the form has
    // computed. The test relies on the buffer staying in place meanwhile.
    const TResampledSeries& rs = Resampled();
    const auto [lo, hi] =
        std::minmax_element(rs.ResampledRR.begin(), rs.ResampledRR.begin() + rs.ResampledCount);
    THistForm form(nullptr);
    EXPECT_FALSE(form.CheckYAuto->isChecked());
    EXPECT_DOUBLE_EQ(HistLowerLimit, 700);

    form.CheckYAuto->click();
    EXPECT_EQ(AutoScale, 1);
    EXPECT_DOUBLE_EQ(HistLowerLimit, *lo);
    EXPECT_DOUBLE_EQ(HistUpperLimit, *hi);
    EXPECT_DOUBLE_EQ(AutoScaleMin, *lo);
    // Heart rate is 60000 / RR, which turns the order round: the longest interval gives the lowest
    // rate.
    EXPECT_DOUBLE_EQ(HistDataMin[2], 60000.0 / *hi);
    EXPECT_DOUBLE_EQ(HistDataMax[2], 60000.0 / *lo);
    EXPECT_DOUBLE_EQ(form.ChartHist->bottomAxis().minimum(), *lo);
    // The first centre is the multiple of the class width at or below the new lower limit, as for
    // a manual range.
    EXPECT_DOUBLE_EQ(FirstClassCentre, std::floor(*lo / 25) * 25);

    form.CheckYAuto->click();
    EXPECT_EQ(AutoScale, 0);
    // Switching the box off brings back the manual limit, so the automatic range must not
    // overwrite the stored one.
    EXPECT_DOUBLE_EQ(HistUpperLimit, 1000);
}

TEST_F(HistFormTest, DisplayCommandsFollowTheFlagsAndStoreThem) {
    THistForm form(nullptr);
    const std::size_t barsBefore = form.ChartHist->findSeries("Series1")->count();
    struct Case {
        void (THistForm::*command)();
        bool bars, line;
        const char* item;
    };
    const Case cases[] = {{&THistForm::Line1Click, false, true, "Line1"},
                          {&THistForm::Both1Click, true, true, "Both1"},
                          {&THistForm::None1Click, false, false, "None1"},
                          {&THistForm::Bar1Click, true, false, "Bar1"}};
    for (const auto& c : cases) {
        // Set before each command, so the 0 expected below can only come from the command itself.
        CommonOptions[58] = 1;
        (form.*c.command)();
        EXPECT_EQ(HistShowBars, c.bars) << c.item;
        EXPECT_EQ(HistShowLine, c.line) << c.item;
        EXPECT_EQ(form.button("sbBarPlot")->isChecked(), c.bars) << c.item;
        EXPECT_EQ(form.button("sbLinePlot")->isChecked(), c.line) << c.item;
        for (const char* n : {"Bar1", "Line1", "Both1", "None1"})
            EXPECT_EQ(form.action(n)->isChecked(), std::string(n) == c.item) << c.item << " " << n;
        // The bar flag is stored in the active option set and the line flag in the options common
        // to all sets. That is why switching the set further down changes only the bars' flag.
        EXPECT_EQ(Opt(170), c.bars ? 1 : 0) << c.item;
        EXPECT_EQ(CommonOptions[54], c.line ? 1 : 0) << c.item;
        EXPECT_EQ(CommonOptions[58], 0) << c.item;
        EXPECT_EQ(form.ChartHist->findSeries("Series1")->isVisible(), c.bars) << c.item;
        EXPECT_EQ(form.ChartHist->findSeries("Series5")->isVisible(), c.line) << c.item;
    }

    form.GaussFit1Click();
    form.ShowStatistics1Click();
    form.Grid1Click();
    // The three commands are toggles. One call each must turn off the stored option and also what
    // is shown in the chart.
    EXPECT_EQ(CommonOptions[55], 0);
    EXPECT_EQ(CommonOptions[56], 0);
    EXPECT_EQ(CommonOptions[57], 0);
    EXPECT_FALSE(form.ChartHist->findSeries("Series2")->isVisible());
    EXPECT_FALSE(form.ChartHist->findSeries("Series4")->isVisible());
    EXPECT_FALSE(form.ChartHist->leftAxis().isGridVisible());
    EXPECT_FALSE(form.button("sbGaussPlot")->isChecked());

    // The tool buttons set the flag from their state; the table is shown but never stored.
    form.button("sbTable")->click();
    EXPECT_TRUE(HistShowTable);
    EXPECT_FALSE(form.SGrid1->isHidden());
    EXPECT_TRUE(form.action("ShowTable1")->isChecked());
    form.button("sbGaussPlot")->click();
    EXPECT_EQ(CommonOptions[55], 1);

    // Bar width: common 60 and the bars' width, nothing recomputed.
    form.SpinEdit1->setValue(50);
    EXPECT_EQ(CommonOptions[60], 50);
    // The width of the bars is display only, so the number of classes must stay the same.
    EXPECT_EQ(form.ChartHist->findSeries("Series1")->count(), barsBefore);

    // Another option set restyles without recomputing; the flags come from that set.
    OptionTable[2][170] = 0;
    // Colours are stored with red in the lowest byte, so 0x0000FF is pure red.
    OptionTable[2][150] = 0x0000FF;
    form.Presentation2Click();
    EXPECT_FALSE(HistShowBars);
    EXPECT_EQ(form.ChartHist->findSeries("Series1")->color(), QColor(255, 0, 0));
    EXPECT_EQ(form.ChartHist->findSeries("Series1")->count(), barsBefore);
    EXPECT_TRUE(form.action("Presentation1")->isChecked());
}

TEST_F(HistFormTest, ClassIntervalDialogRefusesEntriesOutsideItsLimitsAndStaysOpen) {
    THistForm form(nullptr);
    bool stayedOpen = false;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TBarDlgForm&>(d);
        EXPECT_EQ(dlg.windowTitle(), "Set Class Interval");
        EXPECT_EQ(dlg.Label3->text(), "Width (ms)");
        EXPECT_FALSE(dlg.Label1->isHidden());
        EXPECT_EQ(dlg.Label1->text(), "* Standard=7.8125");
        EXPECT_EQ(dlg.BarEdit->text(), "25.0000");
        // One entry below the lower limit, one above the upper limit and one that is no number.
        // Each must give its own message and beep and leave the dialog open, shown by a result
        // that is still 0.
        for (const char* bad : {"0.05", "100.5", "x"}) {
            dlg.BarEdit->setText(bad);
            dlg.OKButton->click();
            stayedOpen = dlg.result() == 0;
            EXPECT_TRUE(stayedOpen) << bad;
        }
        EXPECT_EQ(ui.texts(), std::vector<std::string>(3, "Invalid entry!"));
        EXPECT_EQ(ui.beeps.size(), 3u);
        dlg.BarEdit->setText("12.5");
        dlg.OKButton->click();
        return dlg.result();
    });
    form.SetBarWidth1Click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_DOUBLE_EQ(HistClassWidth[1], 12.5);
    // The options are whole numbers, so the width is stored in units of 1/10000: 12.5 becomes
    // 125000.
    EXPECT_EQ(CommonOptions[59], 125000);
    // 700..1012.5 in steps of 12.5.
    EXPECT_EQ(HistBarCount, 25);
    EXPECT_EQ(label(form.LabelFreq), "12.5000");

    // Cancel changes nothing.
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& dlg = dynamic_cast<TBarDlgForm&>(d);
        dlg.BarEdit->setText("50");
        // The edited text is dropped, so neither the width in use nor the stored option may follow
        // it.
        dlg.CancelButton->click();
        return dlg.result();
    });
    form.SetBarWidth1Click();
    EXPECT_DOUBLE_EQ(HistClassWidth[1], 12.5);
    EXPECT_EQ(CommonOptions[59], 125000);

    // Heart rate: bpm and no standard note.
    form.button("sbHR")->click();
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& dlg = dynamic_cast<TBarDlgForm&>(d);
        EXPECT_EQ(dlg.Label3->text(), "Width (bpm)");
        EXPECT_TRUE(dlg.Label1->isHidden());
        EXPECT_EQ(dlg.BarEdit->text(), "2.0000");
        dlg.BarEdit->setText("0.5");
        dlg.OKButton->click();
        return dlg.result();
    });
    form.SetBarWidth1Click();
    // Heart rate has an option of its own, 0.5 * 10000 = 5000, and the RR option keeps the 125000
    // set above.
    EXPECT_EQ(CommonOptions[3], 5000);
    EXPECT_EQ(CommonOptions[59], 125000);
    EXPECT_EQ(HistBarCount, 45); // 60..82.5 in steps of 0.5
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
}

TEST_F(HistFormTest, TooNarrowAnIntervalIsWidenedWithANotice) {
    // 0.1 ms from the options over a manual range of 0..20000 ms would need 200001 classes.
    CommonOptions[59] = 1000;
    RRScaleMin = 0;
    RRScaleMax = 20000;
    THistForm form(nullptr);
    ASSERT_TRUE(form.Created());
    // The stored 1000 stands for 0.1 ms. Over 20000 ms a width of 0.2 would still give 100001
    // classes, while 0.2001 gives 99951, within the limit.
    EXPECT_DOUBLE_EQ(HistClassWidth[1], 0.2001);
    EXPECT_LE(HistBarCount, kMaxHistClasses);
    // The notice comes up while the constructor computes, and the window still opens.
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"The class interval is too small for the value range!\r\n"
                                                   "It has been widened to 0.2001 ms."});
    // The options keep the user's interval.
    EXPECT_EQ(CommonOptions[59], 1000);
}

TEST_F(HistFormTest, CursorReadOutShowsTheBarUnderTheMouse) {
    THistForm form(nullptr);
    form.resize(1000, 700);
    form.show();
    // The conversion from values to pixels depends on the laid-out plot, so the form needs its
    // size and must be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    platform::chart::Chart& c = *form.ChartHist;
    // x = 812 ms: mid-value Trunc((812 + 12.5) / 25) * 25 = 800, bar index Trunc(124.5 / 25) = 4 (10 beats).
    form.ChartMouseMove(c.toPixel(QPointF(812, 5)).toPoint());
    EXPECT_EQ(label(form.LabelX2), "800.00");
    // The index counts from 0, from the lower edge of the first class: 812 - 687.5 = 124.5, so bar
    // 4, the one centred on 800.
    EXPECT_EQ(label(form.LabelY), "10");
    EXPECT_NE(form.CrossX, -1);
    // The corner pixel is outside the plot, so the labels go back to 0 and the cross is taken off.
    form.ChartMouseMove(QPoint(1, 1));
    EXPECT_EQ(label(form.LabelX2), "0");
    EXPECT_EQ(label(form.LabelY), "0");
    EXPECT_EQ(form.CrossX, -1);
}

TEST_F(HistFormTest, ExportFailureIsReportedAndLeavesNoFile) {
    THistForm form(nullptr);
    // The folder does not exist, so opening the file for writing fails after the user has already
    // chosen a name.
    const std::string path = dir.file("missing-folder/hist.txt");
    ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
    form.FileSaveAsItemClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The busy cursor is given back on the failing path too, since every switch on needs its
    // switch off.
    EXPECT_EQ(ui.busyOn, ui.busyOff);
    ui.saveChoices.push_back(std::nullopt);
    form.FileSaveAsItemClick();
    // Cancelling the file dialog is not an error, so the count stays at the one message from the
    // failed save.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(HistFormTest, RefusesToOpenWithoutStatistics) {
    // Replaces the record loaded by SetUp with two beats, too few for the statistics the histogram
    // builds on.
    testing_support::loadBeats(std::vector<float>{800, 810});
    RecordEnd = SelEnd = 1.5;
    THistForm form(nullptr);
    EXPECT_FALSE(form.Created());
    // The done mark must stay off after a refusal, so that other parts of the program do not take
    // the histogram results as computed.
    EXPECT_FALSE(AnalysisDone[adHistogram]);
    EXPECT_FALSE(ui.messages.empty());
}
