// The segmented statistics window: its series, read-out, export and t-test against values computed
// independently (segstat_reference.py, numpy float64, from the definitions of the per-segment
// statistics), the threshold choice, the display commands and the texts that need no window.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/timedomain/statgrph.h"
#include "analysis/timedomain/statgrphText.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::ScriptedUi;
using testing_support::TempDir;

namespace {

// segstat_reference.py: the three 10-s segments of the fixture (threshold 100 ms), 3 decimals, in the
// order Mean, Mean dNN, 95 % C.I., 99 % C.I., SD, SE, RMSSD, pNN; [0] RR, [1] heart rate.
const char* const kSegments[2][3][8] = {
    {{"831.692", "58.250", "32.958", "46.208", "54.535", "15.125", "66.416", "15.385"},
     {"832.462", "50.917", "38.661", "54.204", "63.972", "17.743", "54.610", "7.692"},
     {"865.417", "52.818", "43.713", "61.687", "68.799", "19.861", "53.228", "0.000"}},
    {{"72.431", "5.154", "2.894", "4.058", "4.789", "1.328", "5.941", "15.385"},
     {"72.459", "4.301", "3.270", "4.584", "5.411", "1.501", "4.509", "7.692"},
     {"69.732", "4.281", "3.508", "4.951", "5.522", "1.594", "4.281", "0.000"}}};

// segstat_reference.py: the export in RR mode after a t-test of segments 1 and 3.
const char* const kExport[] = {
    "Segmented Statistics",
    "of fixture.rri from 0.0 s to 33.0 s",
    "  ",
    "  ",
    "  Duration         = 33.0 s",
    "  Segment Length  = 10 s",
    "  ",
    "  No. of Segments = 3",
    "  SDANN           = 19.253",
    "  SDNN Index      = 62.436",
    "  SDASD           = 7.255",
    "  ",
    "  T value         = -1.350899",
    "  Group 1         = 1",
    "  Group 2         = 3",
    "  ",
    "  ",
    " No.    Time    Mean of NN  Mean of dNN  95% Conf.I. 99% Conf.I.  Std.Dev.    Std.Err.     RMSSD       "
    "pNN100",
    "  ",
    "  1         5     831.692      58.250      32.958      46.208      54.535      15.125      66.416      "
    "15.385",
    "  2        15     832.462      50.917      38.661      54.204      63.972      17.743      54.610       "
    "7.692",
    "  3        25     865.417      52.818      43.713      61.687      68.799      19.861      53.228       "
    "0.000",
};

std::string text(const QString& s) {
    return platform::ui::toAnsi(s);
}

class SegStatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        testing_support::loadStatFixture(10); // 33 s, three segments, custom threshold 100 ms
        DecimalsExtended = 3;
        CommonOptions[7] = 3;
        // Every series shown, the grid on.
        for (int n : {34, 35, 36, 37, 38})
            OptionTable[ActiveOptionSet][n] = 1;
        for (int n : {4, 5, 9, 45})
            CommonOptions[n] = 1;
    }
    std::unique_ptr<TSegStatForm> open() {
        auto form = std::make_unique<TSegStatForm>(nullptr);
        form->resize(1200, 800);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    // The mouse over (and pressing) the middle of segment j's mean point.
    static QPoint pointOf(TSegStatForm& f, int j) {
        return f.ChartEBars->toPixel({f.Series5->x(j), f.Series5->y(j)}).toPoint();
    }
    std::string exportTo(TSegStatForm& form, const std::string& name) {
        const std::string path = dir.file(name);
        ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
        form.FileSaveAsItemClick();
        return testing_support::readFile(path);
    }
    TempDir dir;
    ScriptedUi ui;
};

} // namespace

TEST_F(SegStatTest, SeriesAndReadoutFollowTheSegmentTablesInBothModes) {
    auto form = open();
    ASSERT_TRUE(form->Created());
    EXPECT_EQ(form->windowTitle(), "Segmented Statistics");
    EXPECT_EQ(text(form->fieldText("SegmentsValue")), "3");
    EXPECT_EQ(text(form->fieldText("SDANNValue")), "19.253");
    EXPECT_EQ(text(form->fieldText("SDNNIndexValue")), "62.436");
    EXPECT_EQ(text(form->fieldText("SDASDValue")), "7.255");

    const char* const fields[] = {"MeanValue", "MeanDNNValue", "Conf95Value", "Conf99Value",
                                  "SDValue",   "SEValue",      "RMSSDValue",  "PNNValue"};
    for (int mode : {1, 2}) {
        form->button(mode == 1 ? "sbRR" : "sbHR")->click();
        EXPECT_EQ(RriHrMode, mode);
        EXPECT_EQ(form->ChartEBars->leftAxis().title(), mode == 1 ? "RR Interval (ms)" : "Heart Rate (bpm)");
        // Points at the segment middles 5, 15 and 25 s; the tachogram over the whole record.
        ASSERT_EQ(form->Series3->count(), 3u);
        ASSERT_EQ(form->Series2->count(), static_cast<std::size_t>(Resampled().ResampledCount));
        EXPECT_DOUBLE_EQ(form->Series2->y(0),
                         mode == 1 ? Resampled().ResampledRR[0] : 60000.0 / Resampled().ResampledRR[0]);
        for (int j = 0; j < 3; ++j) {
            for (platform::chart::Series* s :
                 {form->Series3, form->Series4, form->Series5, form->Series6, form->Series9, form->Series10})
                EXPECT_DOUBLE_EQ(s->x(j), 5 + 10 * j) << s->name();
            EXPECT_EQ(FixedText(form->Series3->y(j), 3), kSegments[mode - 1][j][0]);
            EXPECT_EQ(FixedText(form->Series3->error(j), 3), kSegments[mode - 1][j][4]);
            EXPECT_EQ(FixedText(form->Series4->error(j), 3), kSegments[mode - 1][j][4]);
            EXPECT_EQ(FixedText(form->Series6->y(j), 3), kSegments[mode - 1][j][4]);
            EXPECT_EQ(FixedText(form->Series9->y(j), 3), kSegments[mode - 1][j][6]);
            EXPECT_EQ(FixedText(form->Series10->y(j), 3), kSegments[mode - 1][j][7]);
        }

        // The read-out works in the values mode only.
        form->Chart1MouseMove(pointOf(*form, 1));
        EXPECT_EQ(form->NearestPoint, -1);
        form->button("sbValues")->click();
        EXPECT_TRUE(SegStatValuesMode);
        for (int j = 0; j < 3; ++j) {
            form->Chart1MouseMove(pointOf(*form, j) + QPoint(3, -4));
            EXPECT_EQ(form->NearestPoint, j);
            EXPECT_EQ(text(form->fieldText("NearestValue")), std::to_string(j + 1));
            EXPECT_EQ(text(form->fieldText("TimeValue")), FixedText(5 + 10 * j, 1));
            for (int k = 0; k < 8; ++k)
                EXPECT_EQ(text(form->fieldText(fields[k])), kSegments[mode - 1][j][k]) << fields[k];
        }
        form->button("sbValues")->click();
        EXPECT_EQ(form->NearestPoint, -1);
    }
}

TEST_F(SegStatTest, ExportAfterATTestMatchesTheIndependentComputation) {
    ResultsFolder = dir.path();
    auto form = open();
    // Without a test the export says so.
    EXPECT_NE(exportTo(*form, "none.txt").find("\r\n  \r\nt-test was not performed\r\n  \r\n"),
              std::string::npos);

    form->button("sbtTest")->click();
    form->Chart1MouseDown(Qt::LeftButton, pointOf(*form, 0));
    form->Chart1MouseDown(Qt::RightButton, pointOf(*form, 2));
    form->button("sbtTest")->click();
    std::string expected;
    for (const char* l : kExport)
        expected += std::string(l) + "\r\n";
    EXPECT_EQ(exportTo(*form, "seg.txt"), expected);
    ASSERT_EQ(ui.fileRequests.size(), 2u);
    const auto& req = ui.fileRequests.back();
    EXPECT_EQ(req.filters, std::vector<std::string>{"Segmented Statistics files (*.txt)"});
    EXPECT_EQ(req.initialDir, dir.path());
    EXPECT_EQ(req.defaultExt, "txt");
    EXPECT_FALSE(req.confirmOverwrite); // one question: the save's own
    EXPECT_EQ(platform::ui::busyDepth(), 0);

    // A write that fails says so, leaves no file and gives the cursor back; Cancel writes nothing.
    const std::string bad = dir.file("missing/seg.txt");
    ui.saveChoices.push_back(platform::ui::FileChoice{bad, 1});
    form->FileSaveAsItemClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_FALSE(std::filesystem::exists(bad));
    EXPECT_EQ(ui.busyOn, ui.busyOff);
    ui.saveChoices.push_back(std::nullopt);
    form->FileSaveAsItemClick();
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(SegStatTest, TTestPicksGroupsWithBothButtonsAndMarksThem) {
    auto form = open();
    EXPECT_TRUE(form->Panel13->isHidden());
    form->button("sbtTest")->click();
    EXPECT_TRUE(SegStatTTestMode);
    EXPECT_FALSE(form->Panel13->isHidden());
    EXPECT_FALSE(form->Series2->isVisible()); // the tachogram is put aside
    for (const char* n : {"SbExit", "SbOpen", "sbPrint", "sbValues", "sbRR", "sbLine", "SbStatistics"})
        EXPECT_FALSE(form->button(n)->isEnabled()) << n;
    for (const char* m : {"File1", "Show1", "Options1", "Analyse1"})
        EXPECT_FALSE(form->menu(m)->menuAction()->isEnabled()) << m;
    EXPECT_TRUE(form->menu("Help1")->menuAction()->isEnabled());
    EXPECT_FALSE(form->action("About1")->isEnabled());

    // segstat_reference.py: Welch's t of segments 1 and 3; the sign follows group 1 minus group 2.
    struct Pick {
        int left, right;
        const char* t;
    };
    const Pick picks[] = {{0, 2, "-1.350899"}, {2, 0, "1.350899"}, {1, 1, "0.000000"}};
    for (const auto& p : picks) {
        form->Chart1MouseDown(Qt::LeftButton, pointOf(*form, p.left));
        form->Chart1MouseDown(Qt::RightButton, pointOf(*form, p.right));
        EXPECT_EQ(text(form->fieldText("NearestPoint1")), std::to_string(p.left + 1));
        EXPECT_EQ(text(form->fieldText("NearestPoint2")), std::to_string(p.right + 1));
        EXPECT_EQ(text(form->fieldText("Time1")), FixedText(5 + 10 * p.left, 1));
        EXPECT_TRUE(form->field("TTestValue")->isEnabled());
        EXPECT_EQ(text(form->fieldText("TTestValue")), p.t);
        EXPECT_TRUE(TTestShown);
        ASSERT_EQ(form->Series8->count(), 2u);
        EXPECT_EQ(form->Series8->label(0), "Group 1");
        EXPECT_DOUBLE_EQ(form->Series8->x(0), 5 + 10 * p.left);
        EXPECT_DOUBLE_EQ(form->Series8->x(1), 5 + 10 * p.right);
        // Near the top of the left axis: a twentieth of its span below it.
        const double top = form->ChartEBars->leftAxis().maximum(),
                     bottom = form->ChartEBars->leftAxis().minimum();
        EXPECT_DOUBLE_EQ(form->Series8->y(0), top - (top - bottom) / 20);
    }

    // Off: the last result stays shown with its marks and on the main panel; everything is back.
    form->button("sbtTest")->click();
    EXPECT_TRUE(TTestShown);
    EXPECT_EQ(TTestResultGroup1, 1);
    EXPECT_TRUE(form->Panel13->isHidden());
    EXPECT_TRUE(form->Series2->isVisible());
    EXPECT_TRUE(form->button("SbExit")->isEnabled());
    EXPECT_FALSE(form->fieldText("TValueValue").isEmpty());
    EXPECT_EQ(text(form->fieldText("TValueValue")), "0.000000");
    EXPECT_EQ(form->Series8->count(), 2u);

    // On again hides the earlier result; in heart-rate mode the test uses the heart-rate values.
    form->button("sbHR")->click();
    form->button("sbtTest")->click();
    EXPECT_FALSE(TTestShown);
    EXPECT_EQ(form->Series8->count(), 0u);
    form->Chart1MouseDown(Qt::RightButton, pointOf(*form, 2));
    EXPECT_FALSE(TTestShown); // group 1 is still missing
    form->Chart1MouseDown(Qt::LeftButton, pointOf(*form, 0));
    // segstat_reference.py: heart-rate t of segments 1 and 3.
    EXPECT_EQ(text(form->fieldText("TTestValue")), "1.300824");
}

TEST_F(SegStatTest, NoResultIsShownBeforeTheFirstCompletedTest) {
    auto form = open();
    form->button("sbtTest")->click();
    form->Chart1MouseDown(Qt::LeftButton, pointOf(*form, 0));
    form->button("sbtTest")->click();
    EXPECT_FALSE(TTestShown);
    EXPECT_EQ(form->Series8->count(), 0u);
    EXPECT_TRUE(form->fieldText("TValueValue").isEmpty());
}

TEST_F(SegStatTest, ThresholdChoiceRecomputesAndTheCustomValueCountsOnAClick) {
    NNThresholdIndex = 0;
    auto form = open();
    EXPECT_EQ(form->RadioIndex(), 0);
    EXPECT_FALSE(form->NEdit1->isEnabled());
    EXPECT_EQ(form->Series10->title(), "pNN50");
    // segstat_reference.py: pNN of the three segments at 50, 27 and 60 ms.
    const char* const pnn50[] = {"46.154", "30.769", "66.667"};
    const char* const pnn27[] = {"76.923", "76.923", "83.333"};
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(FixedText(form->Series10->y(j), 3), pnn50[j]);

    form->RadioItems[1]->click();
    EXPECT_EQ(NNThresholdIndex, 1);
    EXPECT_EQ(form->Series10->title(), "pNN27");
    EXPECT_EQ(text(form->fieldText("PNNCaption")), "pNN27");
    EXPECT_EQ(text(form->action("PNN1")->text()), "pNN27");
    EXPECT_EQ(form->ChartEBars->rightAxis().title(), "STD (ms)   RMSSD  (ms)   pNN27 (%)");
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(FixedText(form->Series10->y(j), 3), pnn27[j]);

    // Typing clears the choice and changes nothing until an item is clicked; any item takes the value.
    form->NEdit1->setEnabled(true);
    form->NEdit1->setText("60");
    EXPECT_EQ(form->RadioIndex(), -1);
    EXPECT_EQ(FixedText(form->Series10->y(0), 3), "76.923");
    form->RadioItems[0]->click();
    EXPECT_EQ(NNThresholds[2], 60);
    EXPECT_EQ(form->Series10->title(), "pNN50");
    form->RadioItems[2]->click();
    EXPECT_EQ(form->Series10->title(), "pNN60");
    EXPECT_EQ(FixedText(form->Series10->y(0), 3), "23.077");
}

// A custom threshold that is no whole number is refused when its item is clicked (a fraction is told
// that a whole number is needed); the bars stay.
TEST_F(SegStatTest, CustomThresholdThatHoldsNoNumberIsRefused) {
    NNThresholdIndex = 0;
    auto form = open();
    form->show();
    for (const auto& [text, refusal] : {std::pair<const char*, const char*>{"abc", "Invalid entry!"},
                                        {"", "Invalid entry!"},
                                        {"2.5", "Invalid entry!\r\n(The value must be a whole number in the range of -99 to 999)"}}) {
        SCOPED_TRACE(text);
        ui.messages.clear();
        form->NEdit1->setEnabled(true);
        form->NEdit1->setText(text);
        form->RadioItems[2]->click();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.lastText(), refusal);
        EXPECT_EQ(form->focusWidget(), form->NEdit1);
        EXPECT_EQ(NNThresholdIndex, 0);
        EXPECT_EQ(form->Series10->title(), "pNN50");
    }
}

TEST_F(SegStatTest, DisplayCommandsDriveSeriesAxesAndOptions) {
    AutoScale = 0;
    RRScaleMin = 400, RRScaleMax = 1200;
    auto form = open();
    platform::chart::Chart& c = *form->ChartEBars;
    EXPECT_DOUBLE_EQ(c.leftAxis().minimum(), 400);
    EXPECT_DOUBLE_EQ(c.leftAxis().maximum(), 1200);
    EXPECT_FALSE(form->CheckSGAuto->isChecked());
    // Segment marks at 0, 10, 20 and 30 s, as tall as the axis.
    ASSERT_EQ(form->Series7->count(), 4u);
    EXPECT_DOUBLE_EQ(form->Series7->x(3), 30);
    EXPECT_DOUBLE_EQ(form->Series7->y(3), 1200);

    // Only SD on the right: 0 .. 1.1 x its largest value, a tenth of that value as increment.
    form->action("RMSSD1")->trigger();
    form->button("sbPNN")->click();
    EXPECT_FALSE(SegStatShowRMSSD);
    EXPECT_FALSE(SegStatShowPNN);
    EXPECT_EQ(CommonOptions[4], 0);
    EXPECT_EQ(CommonOptions[5], 0);
    EXPECT_FALSE(form->button("sbRMS")->isChecked());
    EXPECT_FALSE(form->RadioGroup2->isVisible());
    const double sdMax = 68.799; // segstat_reference.py, segment 3
    EXPECT_TRUE(c.rightAxis().isVisible());
    EXPECT_NEAR(c.rightAxis().maximum(), 1.1 * sdMax, 1e-3);
    EXPECT_DOUBLE_EQ(c.rightAxis().increment(), 6.9);
    EXPECT_EQ(c.rightAxis().title(), "STD (ms)   ");
    form->button("sbSTD")->click();
    EXPECT_FALSE(c.rightAxis().isVisible());

    // Without tachogram and means the left axis goes.
    for (const char* item : {"Tachogram2", "Mean1", "MeanSD1", "MeanPlusSD1"})
        form->action(item)->trigger();
    EXPECT_FALSE(c.leftAxis().isVisible());
    EXPECT_EQ(Opt(36), 0);
    EXPECT_EQ(Opt(34), 0);
    form->action("Tachogram2")->trigger();
    EXPECT_TRUE(c.leftAxis().isVisible());

    // The values mode puts the tachogram aside and gives it back.
    form->button("sbValues")->click();
    EXPECT_FALSE(form->Series2->isVisible());
    form->button("sbValues")->click();
    EXPECT_TRUE(form->Series2->isVisible());

    // Grid goes to option 38 at once; Y AutoScale takes the value series' extent.
    form->action("Grid1")->trigger();
    EXPECT_EQ(Opt(38), 0);
    EXPECT_FALSE(c.leftAxis().isGridVisible());
    form->CheckSGAuto->click();
    EXPECT_EQ(AutoScale, 1);
    const platform::chart::Series& tacho = *form->Series2;
    EXPECT_DOUBLE_EQ(c.leftAxis().minimum(), tacho.minY());
    EXPECT_DOUBLE_EQ(c.leftAxis().maximum(), tacho.maxY());

    // The Standard set brings its display back.
    OptionTable[osStandard] = {};
    OptionTable[osStandard][35] = 1;
    form->action("Standard1")->trigger();
    EXPECT_TRUE(SegStatShowMean);
    EXPECT_FALSE(SegStatShowTachogram);
    EXPECT_TRUE(form->Series5->isVisible());
}

TEST_F(SegStatTest, SegmentsOfAShiftedOverlappingSelectionOnAClockAxis) {
    // 10-s segments every 5 s; the selection starts at 4 s, so its first segment is grid segment 1.
    SelStart = ViewStart = 4;
    SegmentStep = 50;
    TimeAxisHMS = true;
    RecordingStartTime = 0.5; // 12:00:00
    auto form = open();
    ASSERT_TRUE(form->Created());
    EXPECT_EQ(SegStatFirstIndex, 1);
    // Segments 5..15, 10..20, 15..25, 20..30 lie in 4..33 s; their middles as day fractions.
    ASSERT_EQ(form->Series5->count(), 4u);
    for (int j = 0; j < 4; ++j)
        EXPECT_DOUBLE_EQ(form->Series5->x(j), 0.5 + (10 + 5 * j) / 86400.0);
    EXPECT_TRUE(form->ChartEBars->bottomAxis().isDateTime());
    EXPECT_EQ(form->ChartEBars->bottomAxis().title(), "Time (h:m:s)");
    EXPECT_EQ(form->ChartEBars->title(), "Analysis from 12:00:04 to 12:00:33, Time Segment= 10 s");
}

TEST(SegStatText, TimesTitlesAndAxes) {
    // Hand calculations. 8:00:00 is the day fraction 1/3; a segment middle at 150 s is 8:02:30.
    EXPECT_EQ(SegStatReadoutTime(150, 1.0 / 3, true), "8:2:30");
    EXPECT_EQ(SegStatRowTime(150, 1.0 / 3, true, 10), "   8:02:30");
    EXPECT_EQ(SegStatReadoutTime(150, 0, false), "150.0");
    EXPECT_EQ(SegStatRowTime(150, 0, false, 10), "       150");
    EXPECT_EQ(SegStatRowTime(150, 0.5, false, 0), "43350");
    // 300 s every 150 s: grid segment 1 has its middle at 150 + 150 s; with grid index 0 at L / 2.
    EXPECT_DOUBLE_EQ(SegmentMidTime(1, 0, 300, 50), 300);
    EXPECT_DOUBLE_EQ(SegmentMidTime(1, 1, 300, 50), 450);
    EXPECT_DOUBLE_EQ(SegmentMidTime(0, 0, 300, 100), 150);

    struct Title {
        bool longTerm, actualOrZoomed;
        const char* text;
    };
    const TStatRange sel{"10.0 s", "610.0 s", "600.0 s"};
    const Title titles[] = {
        {true, true,
         "Analysis from 10.0 s to 610.0 s, Duration= 600.0 s, Time Segment= 300 s, Overlapping= 50 %"},
        {true, false, "Analysis from 10.0 s to 610.0 s, Time Segment= 300 s, Overlapping= 50 %"},
        {false, true, "Analysis from 10.0 s to 610.0 s, Duration= 600.0 s, Time Segment= 300 s"},
        {false, false, "Analysis from 10.0 s to 610.0 s, Time Segment= 300 s"},
    };
    for (const auto& t : titles)
        EXPECT_EQ(SegStatChartTitle(t.longTerm, t.actualOrZoomed, sel, 300, 50), t.text);
    // Durations of two days keep their hours.
    EXPECT_EQ(MakeSegStatSelection(0, 180000, 0, true).duration, "50:00:00");

    EXPECT_EQ(SegStatRightAxisTitle(true, false, true, "ms", 50), "STD (ms)   pNN50 (%)");
    EXPECT_EQ(SegStatRightAxisTitle(false, true, false, "bpm", 27), "RMSSD  (bpm)   ");
    const TSegStatAxis right = SegStatRightAxis(true, 80);
    EXPECT_DOUBLE_EQ(right.max, 88);
    EXPECT_DOUBLE_EQ(right.increment, 8);
    EXPECT_FALSE(SegStatRightAxis(false, 80).visible);
}

TEST(SegStatText, WelchTAndNearestPoint) {
    // Hand calculation: 20 / sqrt(40^2 / 100 + 30^2 / 100) = 20 / 5.
    EXPECT_DOUBLE_EQ(*TwoGroupT(820, 40, 100, 800, 30, 100), 4.0);
    EXPECT_DOUBLE_EQ(*TwoGroupT(800, 30, 100, 820, 40, 100), -4.0);
    EXPECT_FALSE(TwoGroupT(800, 0, 10, 800, 0, 10)); // no spread in either group

    const std::vector<std::pair<double, double>> pts = {{10, 10}, {30, 10}, {50, 10}};
    EXPECT_EQ(FindNearestPoint(pts, 29, 12), 1);
    EXPECT_EQ(FindNearestPoint(pts, 20, 10), 0);   // a tie goes to the earlier point
    EXPECT_EQ(FindNearestPoint(pts, 40.4, 10), 1); // 10.4 and 9.6 both round to 10
    EXPECT_EQ(FindNearestPoint({}, 1, 1), -1);
    EXPECT_EQ(FindNearestPoint({{0, 0}}, 20000, 0), -1);
}

TEST(SegStatText, ReportPages) {
    struct Case {
        int segments;
        bool letter;
        std::vector<std::pair<int, int>> rows; // first and last row of each page
    };
    const Case cases[] = {
        {12, false, {{0, 11}}},
        {21, false, {{0, 19}, {20, 20}}},
        {79, false, {{0, 19}, {20, 77}, {78, 78}}},
        {75, true, {{0, 19}, {20, 73}, {74, 74}}},
        // Every segment is printed: pages go on as long as segments are left.
        {150, false, {{0, 19}, {20, 77}, {78, 135}, {136, 149}}},
        {143, true, {{0, 19}, {20, 73}, {74, 127}, {128, 142}}},
        {74, true, {{0, 19}, {20, 73}}},
    };
    for (const auto& c : cases) {
        const auto pages = SegStatReportPages(c.segments, c.letter);
        ASSERT_EQ(pages.size(), c.rows.size()) << c.segments;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].number, int(p) + 1);
            EXPECT_EQ(pages[p].firstRow, c.rows[p].first) << c.segments;
            EXPECT_EQ(pages[p].lastRow, c.rows[p].second) << c.segments;
        }
    }
}
