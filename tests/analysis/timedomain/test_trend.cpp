// The trend computation (sums, fit, segment membership, segment range, nearest point), its texts,
// and the trend window: read-outs and export against values computed independently
// (trend_reference.py, numpy float64 least squares), display commands, measurement mode, the RR/HR
// switch and the refusals.
#include <cmath>
#include <filesystem>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/timedomain/Trend.h"
#include "analysis/timedomain/TrendCalc.h"
#include "analysis/timedomain/TrendText.h"
#include "platform/chart/Chart.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::ScriptedUi;
using testing_support::TempDir;

namespace {

bool undefined(double v) {
    return std::isnan(v);
}

// ---- Computation ------------------------------------------------------------------------------------

TEST(TrendCalc, FitOfHandCalculatedPoints) {
    struct Case {
        std::vector<std::pair<double, double>> points;
        double a, b, r2, see; // NaN: undefined
    };
    const double nan = std::nan("");
    // By hand: (0,1) (1,2) (2,4) (3,3): n 4, Sx 6, Sy 10, Sxy 19, Sxx 14, Syy 30; D = 20, B = 16/20,
    // A = (10 - 4.8)/4, R = 16/sqrt(20 * 20), SSE = 30 - 13 - 15.2 = 1.8, SEE = sqrt(0.9).
    const Case cases[] = {
        {{{0, 1}, {1, 3}, {2, 5}}, 1, 2, 1, 0},
        {{{0, 1}, {1, 2}, {2, 4}, {3, 3}}, 1.3, 0.8, 0.64, std::sqrt(0.9)},
        {{{0, 1}, {2, 5}}, 1, 2, 1, nan},               // two points: no error of estimate
        {{{0, 7}, {1, 7}, {2, 7}}, 7, 0, nan, 0},       // flat: no correlation
        {{{5, 1}, {5, 2}, {5, 3}}, nan, nan, nan, nan}, // one time: no slope
        {{{4, 1}}, nan, nan, nan, nan},
        {{}, nan, nan, nan, nan},
    };
    for (const auto& c : cases) {
        TTrendSums s;
        s.SumX[2] = 99; // cleared
        ClearTrendSums(s);
        for (auto [x, y] : c.points) {
            s.X[1] = x;
            s.Y[1] = y;
            InpCalc(s);
        }
        // Only kind 1 carries points.
        EXPECT_EQ(s.SumXX[2] + s.SumY[3] + s.SumXY[4], 0);
        const TTrendFit f = FitTrendSums(s, static_cast<int32_t>(c.points.size()));
        const double got[] = {f.A, f.B, f.R2, f.SEE}, want[] = {c.a, c.b, c.r2, c.see};
        for (int k = 0; k < 4; ++k) {
            if (std::isnan(want[k])) {
                EXPECT_TRUE(undefined(got[k])) << c.points.size() << " points, value " << k;
            } else {
                EXPECT_NEAR(got[k], want[k], 1e-12) << c.points.size() << " points, value " << k;
            }
        }
    }
}

TEST(TrendCalc, SegmentTakesTheBeatsAfterItsStartUpToTheFirstAtOrAfterItsEnd) {
    // 750 ms throughout: beats at 0, 0.75, 1.5, ... 6.0 s (index 8), exact in 32-bit floats.
    const std::vector<float> time = testing_support::beatTimes(std::vector<float>(9, 750.f));
    struct Case {
        double lo, hi;
        int32_t first, last, count;
    };
    const Case cases[] = {
        {0, 2, 1, 3, 3},    // 0.75, 1.5, 2.25: the beat at 0 belongs to no segment
        {2, 4, 3, 6, 4},    // 2.25 .. 4.5
        {4, 6, 6, 8, 3},    // 4.5, 5.25, 6.0: 6.0 lies on the boundary and ends this segment
        {6, 8, 9, 8, 0},    // nothing after 6.0
        {4, 8, 6, 8, 3},    // no beat at or after 8: the walk ends at the last beat
        {-1, 0.5, 0, 1, 2}, // a beat at exactly 0 after a start below it
    };
    for (const auto& c : cases) {
        const TBeatRange r = TrendSegmentBeats(time, c.lo, c.hi);
        EXPECT_EQ(r.Count, c.count) << c.lo;
        if (c.count > 0) {
            EXPECT_EQ(r.First, c.first) << c.lo;
            EXPECT_EQ(r.Last, c.last) << c.lo;
        }
    }
}

TEST(TrendCalc, SegmentRangeOfTheSelection) {
    struct Case {
        double selStart, selEnd;
        int32_t length, first, count;
    };
    const Case cases[] = {
        {0, 33, 10, 0, 3},         {95, 300, 60, 2, 3}, // segments 0 and 1 lie before the selection
        {120, 200, 60, 2, 1},                           // a start on a boundary is that segment's
        {0, 299.5, 60, 0, 5},   // nearest(299.5) = 300: the last segment ends after the selection
        {0, 59.4, 60, 0, 0},    // shorter than one segment
        {0, 33, 0, 0, 0},       // no length
        {0, 86400, 1, 0, 9998}, // limited to the slots that exist
        {9990, 86400, 1, 9990, 8}, {9998.5, 86400, 1, 9998, 0},
    };
    for (const auto& c : cases) {
        const TTrendSegments r = TrendSegmentRange(c.selStart, c.selEnd, c.length);
        EXPECT_EQ(r.Count, c.count) << c.selStart << ".." << c.selEnd;
        if (c.count > 0) {
            EXPECT_EQ(r.First, c.first) << c.selStart << ".." << c.selEnd;
        }
    }
}

TEST(TrendCalc, NearestPointInWholePixels) {
    struct Case {
        std::vector<TPixelPoint> points;
        TPixelPoint mouse;
        int index;
    };
    const Case cases[] = {
        {{}, {0, 0}, -1},
        {{{10, 0}, {0, 0.4}}, {0, 0}, 1},
        // Both 2.5 pixels away round to 2: the first wins.
        {{{0, 0}, {3, 4}}, {1.5, 2}, 0},
        // 2.6 rounds to 3, 2.4 to 2.
        {{{2.6, 0}, {0, 2.4}}, {0, 0}, 1},
        {{{20000, 0}}, {0, 0}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestTrendPoint(c.points, c.mouse), c.index) << c.points.size();
}

// ---- Texts ------------------------------------------------------------------------------------------

TEST(TrendText, RangesTimesAndRows) {
    struct RangeCase {
        bool hms;
        double start, end, recordingStart;
        const char *from, *to, *duration;
    };
    // 0.95 of a day is 22:48:00; past midnight the clock runs on as the duration does.
    const RangeCase ranges[] = {
        {true, 0, 180000, 0, "0:00:00", "50:00:00", "50:00:00"},
        {true, 3600, 7200, 0.95, "23:48:00", "24:48:00", "1:00:00"},
        {false, 100, 400.25, 0.5, "43300.0 s", "43600.2 s", "300.2 s"},
    };
    for (const auto& c : ranges) {
        const TTrendRange r = MakeTrendRange(c.start, c.end, c.recordingStart, c.hms);
        EXPECT_EQ(r.from, c.from);
        EXPECT_EQ(r.to, c.to);
        EXPECT_EQ(r.duration, c.duration);
    }
    EXPECT_EQ(MakeTrendTitleLines({"0.0 s", "33.0 s", "33.0 s"}, true, 1),
              (std::vector<std::string>{"Analysis from 0.0 s to 33.0 s (duration= 33.0 s)",
                                        "Curvefit Equation: Linear  Y = A + B*X"}));

    const TTrendFit fit{814.2604381, -1.8184312, 0.0835653, std::nan("")};
    struct RowCase {
        TTrendRowFormat format;
        const char* row;
    };
    const RowCase rows[] = {
        {{14, 3, 0, false},
         "  2      10.0      20.0       814.260        -1.818         0.084             -"},
        // No decimal point with 0 decimals; reports take 16 characters.
        {{16, 0, 0, false},
         "  2      10.0      20.0             814              -2               0               -"},
        {{14, 1, 0.95, true},
         "  2   22:48:10   22:48:20         814.3          -1.8           0.1             -"},
    };
    for (const auto& c : rows)
        EXPECT_EQ(TrendSegmentRow(1, 10, fit, c.format), c.row);
    // The measurement time: h:m:s without leading zeros, or seconds with one decimal.
    EXPECT_EQ(TrendMeasureTimeText(1950, 0.95, true), "23:20:30");
    EXPECT_EQ(TrendMeasureTimeText(30, 0, false), "30.0");
    EXPECT_EQ(TrendValueText(std::nan(""), 3), "-");
}

// ---- The window -------------------------------------------------------------------------------------

std::string text(QLabel* l) {
    return platform::ui::toAnsi(l->text());
}

// trend_reference.py: the export of the fixture with 10-s segments, not zoomed.
const char* const kExport[] = {
    "TREND ANALYSIS",
    "of fixture.rri from 0.0 s to 33.0 s",
    "  ",
    "  ",
    "  Curvefit Equation : Linear  Y = A + B*X",
    "  ",
    "  ",
    "     from       to       Coef. A       Coef. B         R*R         SEE",
    "  ",
    "       0.0      33.0       814.260         1.818         0.084        60.097",
    "  ",
    "  1       0.0      10.0       813.610         3.124         0.034        55.980",
    "  2      10.0      20.0       905.396        -4.622         0.055        64.960",
    "  3      20.0      30.0       771.627         3.675         0.028        71.157",
};

// trend_reference.py: zoomed to 5..25 s; segment 2 alone lies in the selection.
const char* const kZoomedExport[] = {
    "TREND ANALYSIS",
    "of fixture.rri from 5.0 s to 25.0 s (duration= 20.0 s)",
    "  ",
    "  ",
    "  Curvefit Equation : Linear  Y = A + B*X",
    "  ",
    "  ",
    "     from       to       Coef. A       Coef. B         R*R         SEE",
    "  ",
    "       0.0      33.0       814.260         1.818         0.084        60.097",
    "  ",
    "       5.0      25.0       778.606         4.176         0.142        62.069",
    "  ",
    "  2      10.0      20.0       905.396        -4.622         0.055        64.960",
};

template <std::size_t N> std::string joined(const char* const (&lines)[N]) {
    std::string s;
    for (const char* l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

class TrendFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        testing_support::loadStatFixture(10);
        ResultsFolder = dir.path();
        // Whole record, source line, segment marks and grid shown; segments and selection not.
        CommonOptions[48] = 1, CommonOptions[49] = 0, CommonOptions[50] = 1;
        CommonOptions[51] = 1, CommonOptions[52] = 1, CommonOptions[53] = 0;
        AutoScale = 0;
        RRScaleMin = 600, RRScaleMax = 1000, HRScaleMin = 50, HRScaleMax = 100;
    }
    void zoomTo(double start, double end) {
        Zoomed = true;
        ViewStart = SelStart = start;
        ViewEnd = SelEnd = end;
        SelFirstSample = AnalysedFirst = static_cast<int32_t>(start / ResampleStep) - 1;
        SelLastSample = AnalysedLast = static_cast<int32_t>(end / ResampleStep) - 1;
    }
    std::string exportTo(TTrendForm& form, const std::string& name) {
        const std::string path = dir.file(name);
        ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
        form.FileSaveAsItemClick();
        return testing_support::readFile(path);
    }
    TempDir dir;
    ScriptedUi ui;
};

TEST_F(TrendFormTest, ReadoutsChartAndExportMatchTheIndependentComputation) {
    TTrendForm form(nullptr);
    ASSERT_TRUE(form.Created());
    EXPECT_EQ(form.windowTitle(), "Trend");
    // trend_reference.py: the whole record without its last beat.
    EXPECT_EQ(text(form.LabelAA), "814.260");
    EXPECT_EQ(text(form.LabelBB), "1.818");
    EXPECT_EQ(text(form.LabelRR), "0.084");
    EXPECT_EQ(text(form.LabelSS), "60.097");
    // Not zoomed, the selection holds every beat, the last one too.
    EXPECT_EQ(text(form.LabelAZ), "818.138");
    EXPECT_EQ(text(form.LabelSZ), "60.737");
    EXPECT_EQ(TrendFirstSegment, 0);
    EXPECT_EQ(TrendSegmentCount, 3);

    // Lines at axis seconds: the whole record from 0 to the record end, two points per segment.
    EXPECT_EQ(form.Series3->count(), 2u);
    EXPECT_DOUBLE_EQ(form.Series3->x(1), 33.0);
    EXPECT_NEAR(form.Series3->y(1), 814.2604381 + 1.8184312 * 33, 1e-5);
    ASSERT_EQ(form.Series2->count(), 6u);
    EXPECT_DOUBLE_EQ(form.Series2->x(2), 10.0);
    EXPECT_NEAR(form.Series2->y(2), 905.3961569 - 4.6218755 * 10, 1e-5);
    EXPECT_EQ(form.Series4->count(), 66u);
    EXPECT_DOUBLE_EQ(form.Series4->x(0), 0.5);
    // Marks at 0, 10, 20 and 30 s.
    ASSERT_EQ(form.Series7->count(), 4u);
    EXPECT_DOUBLE_EQ(form.Series7->x(3), 30.0);
    // Shown as the common options say; the selection line needs a zoom.
    EXPECT_TRUE(form.Series3->isVisible());
    EXPECT_FALSE(form.Series2->isVisible());
    EXPECT_TRUE(form.Series4->isVisible());
    EXPECT_FALSE(form.Series5->isVisible());
    EXPECT_TRUE(form.Series7->isVisible());
    EXPECT_FALSE(form.Series6->isVisible());
    EXPECT_EQ(form.ChartTrend->leftAxis().title(), "RR Interval (ms)");
    EXPECT_DOUBLE_EQ(form.ChartTrend->leftAxis().minimum(), 600);

    EXPECT_EQ(exportTo(form, "trend.txt"), joined(kExport));
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const auto& req = ui.fileRequests.front();
    EXPECT_EQ(req.filters, std::vector<std::string>{"Trend Analysis files (*.txt)"});
    EXPECT_EQ(req.initialDir, dir.path());
    EXPECT_EQ(req.defaultExt, "txt");
    EXPECT_FALSE(req.confirmOverwrite); // one question: the save's own
    EXPECT_GT(ui.busyOn, 0);
    EXPECT_EQ(platform::ui::busyDepth(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TrendFormTest, ZoomedSelectionAddsItsRowAndItsLine) {
    zoomTo(5, 25);
    TrendShowZoomed = true;
    CommonOptions[53] = 1;
    TTrendForm form(nullptr);
    // trend_reference.py: beats from 5 s up to the last before 25 s.
    EXPECT_EQ(text(form.LabelAZ), "778.606");
    EXPECT_EQ(text(form.LabelBZ), "4.176");
    EXPECT_EQ(text(form.LabelRZ), "0.142");
    EXPECT_EQ(text(form.LabelSZ), "62.069");
    EXPECT_TRUE(form.Series6->isVisible());
    EXPECT_TRUE(form.button("sbZoomed")->isEnabled());
    EXPECT_TRUE(form.LabelAZ->isVisibleTo(&form));
    EXPECT_EQ(exportTo(form, "zoomed.txt"), joined(kZoomedExport));
}

TEST_F(TrendFormTest, ZoomAndPagingDecideWhatCanBeShown) {
    struct Case {
        bool zoomed, paging;
        bool zoomedItem, selectionShown, segmentCommands, segmentsShown;
    };
    const Case cases[] = {
        {false, false, false, false, true, true},
        {true, false, true, true, true, true},
        {false, true, true, true, false, false},
    };
    for (const auto& c : cases) {
        Zoomed = c.zoomed;
        PagingOn = c.paging;
        CommonOptions[49] = 1, CommonOptions[53] = 1;
        TTrendForm form(nullptr);
        EXPECT_EQ(form.Trend2->isEnabled(), c.zoomedItem) << c.zoomed << c.paging;
        EXPECT_EQ(form.button("sbZoomed")->isEnabled(), c.zoomedItem);
        EXPECT_EQ(form.selectionCaptions().front()->isEnabled(), c.selectionShown);
        EXPECT_EQ(form.LabelAZ->isVisibleTo(&form), c.selectionShown);
        EXPECT_EQ(form.Series6->isVisible(), c.selectionShown);
        EXPECT_EQ(form.button("sbSeg")->isEnabled(), c.segmentCommands);
        EXPECT_EQ(form.button("sbValues")->isEnabled(), c.segmentCommands);
        EXPECT_EQ(form.Series2->isVisible(), c.segmentsShown);
    }
}

TEST_F(TrendFormTest, DisplayCommandsKeepTheirFlagsInTheCommonOptions) {
    TTrendForm form(nullptr);
    EXPECT_TRUE(form.Grid1->isChecked());
    form.Grid1Click();
    EXPECT_EQ(CommonOptions[52], 0);
    EXPECT_FALSE(form.ChartTrend->leftAxis().isGridVisible());
    EXPECT_FALSE(form.Grid1->isChecked());

    // Menu item and button toggle the same flag and show each other's state.
    form.Trend1Click();
    EXPECT_FALSE(TrendShowWhole);
    EXPECT_FALSE(form.button("sbCel")->isChecked());
    EXPECT_FALSE(form.Series3->isVisible());
    EXPECT_EQ(CommonOptions[48], 0);
    form.button("sbSeg")->click();
    EXPECT_TRUE(TrendShowSegmented);
    EXPECT_TRUE(form.SegmentedTrend1->isChecked());
    EXPECT_TRUE(form.Series2->isVisible());
    EXPECT_EQ(CommonOptions[49], 1);
    form.Segments1Click();
    EXPECT_FALSE(form.Series7->isVisible());
    EXPECT_EQ(CommonOptions[51], 0);
}

TEST_F(TrendFormTest, MeasurementShowsTheSegmentUnderTheMouse) {
    SegmentLength = 10;
    TTrendForm form(nullptr);
    form.resize(1200, 800);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    form.button("sbValues")->click();
    EXPECT_TRUE(TrendMeasureMode);
    // The source line goes, the segments come, whatever their buttons say.
    EXPECT_FALSE(form.Series4->isVisible());
    EXPECT_TRUE(form.Series2->isVisible());
    for (const char* b :
         {"SbExit", "SbSaveAs", "sbPrint", "SbPreview", "sbCel", "sbTimeD", "sbRR", "SbStatistics"})
        EXPECT_FALSE(form.button(b)->isEnabled()) << b;
    for (const char* m : {"File1", "Show1", "Analyse1", "Options1"})
        EXPECT_FALSE(form.menu(m)->menuAction()->isEnabled()) << m;
    EXPECT_FALSE(form.action("About1")->isEnabled());
    EXPECT_TRUE(form.CheckYAuto->isEnabled());
    EXPECT_TRUE(form.LabelA->isVisible());
    ASSERT_EQ(form.Series1->count(), 3u);

    // Near the middle of the first segment: number 1, time L/2 and the values of slot 3.
    const QPointF p = form.ChartTrend->toPixel(QPointF(form.Series1->x(0), form.Series1->y(0)));
    form.Chart1MouseMove(p.toPoint() + QPoint(3, 4));
    EXPECT_EQ(form.NearestPointIndex, 0);
    EXPECT_EQ(text(form.LabelNear), "1");
    EXPECT_EQ(text(form.LabelTime), "5.0");
    // trend_reference.py: segment 1.
    EXPECT_EQ(text(form.LabelA), "813.610");
    EXPECT_EQ(text(form.LabelB), "3.124");
    EXPECT_EQ(text(form.LabelR), "0.034");
    EXPECT_EQ(text(form.LabelS), "55.980");

    form.button("sbValues")->click();
    EXPECT_FALSE(TrendMeasureMode);
    EXPECT_TRUE(form.Series4->isVisible());
    EXPECT_FALSE(form.Series2->isVisible());
    EXPECT_EQ(form.Series1->count(), 0u);
    EXPECT_EQ(form.NearestPointIndex, -1);
    EXPECT_TRUE(form.button("SbExit")->isEnabled());
    EXPECT_FALSE(form.button("sbZoomed")->isEnabled()); // not zoomed
    EXPECT_TRUE(form.menu("File1")->menuAction()->isEnabled());
    EXPECT_FALSE(form.LabelA->isVisible());
}

TEST_F(TrendFormTest, HeartRateSwitchRecomputesEveryLine) {
    TTrendForm form(nullptr);
    form.button("sbHR")->click();
    EXPECT_EQ(RriHrMode, 2);
    // trend_reference.py: heart rates of the single beats.
    EXPECT_EQ(text(form.LabelAA), "73.849");
    EXPECT_EQ(text(form.LabelBB), "-0.146");
    EXPECT_EQ(text(form.LabelRR), "0.078");
    EXPECT_EQ(text(form.LabelSS), "5.030");
    EXPECT_EQ(text(form.LabelAZ), "73.531");
    EXPECT_NEAR(TrendA[4][1], 66.1787986, 1e-6);
    EXPECT_NEAR(TrendSEE[5][1], 5.7205734, 1e-6);
    EXPECT_TRUE(form.Series5->isVisible());
    EXPECT_FALSE(form.Series4->isVisible());
    EXPECT_EQ(form.ChartTrend->leftAxis().title(), "Heart Rate (bpm)");
    EXPECT_DOUBLE_EQ(form.ChartTrend->leftAxis().maximum(), 100);

    // Y AutoScale takes the extremes of the heart-rate source line.
    form.CheckYAuto->click();
    EXPECT_EQ(AutoScale, 1);
    EXPECT_DOUBLE_EQ(AutoScaleMax, form.Series5->maxY());
    EXPECT_DOUBLE_EQ(form.ChartTrend->leftAxis().maximum(), form.Series5->maxY());

    form.button("sbRR")->click();
    EXPECT_EQ(text(form.LabelAA), "814.260");
    EXPECT_DOUBLE_EQ(AutoScaleMin, form.Series4->minY());
}

TEST_F(TrendFormTest, NoHeartRateTrendOverAZeroInterval) {
    std::vector<float> rr = testing_support::kFixtureRR;
    rr[20] = 0;
    testing_support::loadBeats(rr);
    // Beat 20 ends where beats 1..19 end: 15683 ms.
    const std::string text = "An RR interval of 0 ms or less lies in the record: no heart-rate trend can be "
                             "computed.\nThe first lies at 15.683 s.";
    {
        TTrendForm form(nullptr);
        ASSERT_TRUE(form.Created());
        form.button("sbHR")->click();
        EXPECT_EQ(ui.texts(), std::vector<std::string>{text});
        EXPECT_EQ(RriHrMode, 1);
        EXPECT_TRUE(form.button("sbRR")->isChecked());
    }
    // In heart-rate mode the window does not open.
    ui.messages.clear();
    RriHrMode = 2;
    TTrendForm form(nullptr);
    EXPECT_FALSE(form.Created());
    EXPECT_EQ(ui.texts(), std::vector<std::string>{text});
}

TEST_F(TrendFormTest, ExportFailureIsReportedAndCancelWritesNothing) {
    TTrendForm form(nullptr);
    const std::string path = dir.file("missing-folder/trend.txt");
    ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
    form.FileSaveAsItemClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_NE(ui.lastText().find(path), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ui.busyOn, ui.busyOff);

    ui.saveChoices.push_back(std::nullopt);
    form.FileSaveAsItemClick();
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(TrendFormTest, SegmentedStatisticsRefusalsOfTheTrendWindow) {
    struct Case {
        int32_t length, maxSegments;
        platform::ui::MsgKind kind;
        const char* text;
    };
    // 33 s hold one 20-s segment, and three 10-s segments.
    const Case cases[] = {
        {20, 100, platform::ui::MsgKind::Information, "Time segment is too large for the selected record!"},
        {10, 2, platform::ui::MsgKind::Warning, "Time segment is too short for the selected record!"},
    };
    for (const auto& c : cases) {
        SegmentLength = c.length;
        MaxSegments = c.maxSegments;
        TTrendForm form(nullptr);
        ui.messages.clear();
        ui.beeps.clear();
        form.sbEBarsClick();
        EXPECT_EQ(ui.texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(ui.messages[0].kind, c.kind);
        EXPECT_EQ(ui.beeps.size(), 1u);
        EXPECT_FALSE(form.released());
    }
}

} // namespace
