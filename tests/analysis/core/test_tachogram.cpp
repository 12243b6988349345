#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "MainFormFixture.h"
#include "analysis/core/OptionColor.h"
#include "analysis/core/PatientDlg.h"
#include "analysis/core/Desktop.h"
#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/YscDlg.h"
#include "analysis/core/tSegDlg.h"
#include "shared/MarkerDlg.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "support/EntryRefusal.h"

using namespace tavrin;

namespace {
// Beats alternating 800 and 1000 ms: 0.9 s each on average.
std::vector<double> alternating(int beats = 600) {
    std::vector<double> rr;
    for (int i = 0; i < beats; ++i) rr.push_back(i % 2 ? 1000 : 800);
    return rr;
}
} // namespace

class TachogramTest : public MainFormFixture {};

TEST_F(TachogramTest, LoadShowsWholeRecordAndSwitchesToHeartRate) {
    const std::string path = writeRecord("alt.rri", alternating());
    TMainForm form({path});
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    auto* chart = form.chart();
    EXPECT_EQ(ViewStart, 0);
    EXPECT_EQ(ViewEnd, Resampled().ResampledCount * ResampleStep);
    EXPECT_EQ(SelLastSample, Resampled().ResampledCount - 1);
    EXPECT_EQ(RangeFromText.empty(), false);
    EXPECT_TRUE(chart->findSeries("Series1")->isVisible());
    EXPECT_FALSE(chart->findSeries("Series4")->isVisible());
    EXPECT_EQ(chart->leftAxis().title(), "RR Interval (ms)");

    AutoScale = 1;
    form.ShowHRClick();
    EXPECT_EQ(RriHrMode, 2);
    EXPECT_EQ(chart->leftAxis().title(), "Heart Rate (bpm)");
    EXPECT_TRUE(chart->findSeries("Series4")->isVisible());
    // Auto scale spans the heart rate of the whole record: 60000/1000 = 60 to 60000/800 = 75 bpm
    // (the spline between alternating knots overshoots a little, so the span is at least that).
    EXPECT_LE(AutoScaleMin, 60.0 + 1e-3);
    EXPECT_GE(AutoScaleMax, 75.0 - 1e-3);
    EXPECT_EQ(form.readout("CursorCaption"), QString("HR="));
    EXPECT_EQ(form.readout("DiffCaption"), QString("dHR="));
}

TEST_F(TachogramTest, ActualTimeNeedsAStartTime) {
    const std::string path = writeRecord("alt.rri", alternating());
    TMainForm form({path});
    form.Actual1Click();
    EXPECT_EQ(ui.lastText(), "No information on the start time of the recording is available.");
    EXPECT_FALSE(ActualTime);
    EXPECT_TRUE(form.action("Elapsed1")->isChecked());
    EXPECT_FALSE(form.action("Actual1")->isChecked());
}

TEST_F(TachogramTest, ClockTimeAfterMidnightAndSegmentRefusal) {
    // Start 23:50:00; 1200 beats last 1080 s, so the record ends at 0:08:00 of the next day, which
    // reads 24:08:00: the hours run on past midnight.
    const std::string path = writeRecord("clock.rri", alternating(1200), "01.02.2024\t23:50:00");
    TMainForm form({path});
    form.Actual1Click();
    ASSERT_TRUE(ActualTime);
    form.HMS1Click();
    EXPECT_EQ(form.readout("Tmin"), QString("23:50:0"));
    EXPECT_EQ(RangeToText.substr(0, 4), "24:7"); // the last sample lies a little before 24:08:00

    MaxSegments = 2;
    SegmentCount = 3;
    form.ShowTimeSegments1Click();
    EXPECT_EQ(ui.lastText(), "Total number of Time Segments in the record must be less than 2!\r\n"
                             "Click on the icon \"Set Time Segment\"!");
}

TEST_F(TachogramTest, YScaleStoresLimitsOnlyWhenValid) {
    const std::string path = writeRecord("alt.rri", alternating());
    TMainForm form({path});
    RRScaleMin = 300;
    RRScaleMax = 1500;
    AutoScale = 0;
    QString shownAgain;
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& y = static_cast<TYscDlgForm&>(d);
        y.RRMinEdit->setText("1200");
        y.RRMaxEdit->setText("900");
        return int(QDialog::Accepted);
    });
    ui.answers.push_back(platform::ui::Retry);
    ui.dialogHandlers.push_back([&](QDialog& d) {
        shownAgain = static_cast<TYscDlgForm&>(d).RRMinEdit->text();
        return int(QDialog::Rejected);
    });
    form.Yscale1Click();
    EXPECT_EQ(ui.lastText(), "Invalid Y SCALE entry!   (max<min)");
    EXPECT_EQ(shownAgain, QString("1200"));
    EXPECT_EQ(RRScaleMin, 300);
    EXPECT_EQ(RRScaleMax, 1500);

    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& y = static_cast<TYscDlgForm&>(d);
        y.RRMinEdit->setText("400");
        y.RRMaxEdit->setText("1400");
        return int(QDialog::Accepted);
    });
    form.Yscale1Click();
    EXPECT_EQ(RRScaleMin, 400);
    EXPECT_EQ(RRScaleMax, 1400);
    EXPECT_DOUBLE_EQ(form.chart()->leftAxis().minimum(), 400);
    EXPECT_DOUBLE_EQ(form.chart()->leftAxis().maximum(), 1400);
}

// The main window's number entries through their commands: no number, nothing, or a value beyond
// the entry's range is refused by OK with the entry's message and the focus on it; the user then
// cancels and nothing is kept.
TEST_F(TachogramTest, NumberEntriesRefuseTextEmptinessAndRange) {
    const std::string path = writeRecord("alt.rri", alternating());
    TMainForm form({path});
    form.show();
    AutoScale = 0;
    TimeAxisHMS = false;
    LongTerm = 0; // the short-term edition's time-segment dialog
    using Case = testing_support::CommandEntryCase;
    const Case cases[] = {
        {"Y maximum", [&] { form.Yscale1Click(); },
         [](QDialog& d) { return static_cast<TYscDlgForm&>(d).RRMaxEdit; }, "10001", "Invalid MAXIMUM entry!"},
        {"Y minimum", [&] { form.Yscale1Click(); },
         [](QDialog& d) { return static_cast<TYscDlgForm&>(d).RRMinEdit; }, "-1", "Invalid MINIMUM entry!"},
        {"time segment", [&] { form.TimeSegments1Click(); },
         [](QDialog& d) { return static_cast<TtSegDlgForm&>(d).tsegEdit; }, "10001",
         "Invalid TIME SEGMENT entry!\r\n(TIME SEGMENT must be in the range of 1 to 10000)"},
        {"zoom to", [&] { form.sbEdZoomClick(); },
         [](QDialog& d) {
             auto& z = static_cast<TEdZoomDlgForm&>(d);
             z.CheckBox1->setChecked(false);
             return z.ToEdit;
         },
         "0", "Invalid MAXIMUM entry!"},
        {"text scale", [&] { form.System1Click(); },
         [](QDialog& d) { return static_cast<TDesktopForm&>(d).TXTsrEdit; }, "0",
         "Invalid SCALE entry!\r\n(SCALE must be in the range of 0.01 to 10000)"},
    };
    for (const Case& c : cases)
        for (const std::string& text : {std::string("abc"), std::string(), std::string(c.outOfRange)}) {
            SCOPED_TRACE(testing::Message() << c.name << ", entry \"" << text << "\"");
            const int rrMin = RRScaleMin, rrMax = RRScaleMax, autoScale = AutoScale, segment = SegmentLength;
            const double viewStart = ViewStart, viewEnd = ViewEnd, textScale = TextScale;
            const bool zoomed = Zoomed;
            testing_support::EntryRefusal seen;
            ui.dialogHandlers.push_back(testing_support::typeConfirmOrGiveUp(c.pick, text, ui, seen));
            c.command();
            EXPECT_TRUE(ui.dialogHandlers.empty());
            testing_support::expectRefused(seen, c.refusal);
            EXPECT_EQ(RRScaleMin, rrMin);
            EXPECT_EQ(RRScaleMax, rrMax);
            EXPECT_EQ(AutoScale, autoScale);
            EXPECT_EQ(SegmentLength, segment);
            EXPECT_EQ(ViewStart, viewStart);
            EXPECT_EQ(ViewEnd, viewEnd);
            EXPECT_EQ(Zoomed, zoomed);
            EXPECT_EQ(TextScale, textScale);
        }
}

TEST_F(TachogramTest, TimeAxisSwitchKeepsEditedBeats) {
    const std::string path = writeRecord("alt.rri", alternating());
    TMainForm form({path});
    // Stand-in for an edit: the resampled series changed in memory only.
    Resampled().ResampledRR[10] = 1234.0f;
    DataEdited = true;
    form.HMS1Click();
    EXPECT_FLOAT_EQ(static_cast<float>(form.chart()->findSeries("Series1")->y(10)), 1234.0f);
    form.Seconds1Click();
    EXPECT_FLOAT_EQ(static_cast<float>(form.chart()->findSeries("Series1")->y(10)), 1234.0f);
    EXPECT_TRUE(DataEdited);
}

TEST_F(TachogramTest, CrossHairArmsOnSecondMoveAndReadsTheSample) {
    // RR rising by 1 ms a beat from 600 ms: the resampled value under the cursor is read back.
    std::vector<double> rr;
    for (int i = 0; i < 400; ++i) rr.push_back(600 + i);
    TMainForm form({writeRecord("ramp.rri", rr)});
    form.Seconds1Click();
    form.resize(1200, 800);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* chart = form.chart();
    form.Series1AfterDrawValues();
    const double t = 100.0; // seconds axis, elapsed time: x = t
    const QPoint at = chart->toPixel({t, 700}).toPoint();
    form.Chart1MouseMove(at);
    EXPECT_EQ(form.CrossX, -1); // the first move after a repaint only arms it
    form.Chart1MouseMove(at);
    EXPECT_EQ(form.CrossX, at.x());
    const double x = chart->toValue(at).x();
    const auto sample = static_cast<std::size_t>(x / ResampleStep); // Trunc(k)
    const double v = chart->findSeries("Series1")->y(sample);
    EXPECT_EQ(form.readout("CursorValue").toDouble(), std::stod(QString::number(v, 'f', 2).toStdString()));

    // In the heart-rate display the readout is 60000 / RR of the sample under the cursor (the axis
    // labels change width, so the same pixel may lie over another sample).
    form.ShowHRClick();
    QApplication::processEvents();
    form.Chart1MouseMove(at);
    const double v2 =
        chart->findSeries("Series1")->y(static_cast<std::size_t>(chart->toValue(at).x() / ResampleStep));
    EXPECT_NEAR(form.readout("CursorValue").toDouble(), 60000.0 / v2, 0.005);

    // Outside the plotting rectangle both cursor readouts read 0 and the cross-hair goes.
    form.Chart1MouseMove(QPoint(-5, -5));
    EXPECT_EQ(form.readout("CursorValue"), QString("0"));
    EXPECT_EQ(form.readout("CursorTime"), QString("0"));
    EXPECT_EQ(form.CrossX, -1);
}

TEST_F(TachogramTest, EventMarkersAndPatientRecord) {
    const std::string path = writeRecord("alt.rri", alternating());
    // A patient-record file of three lines fills three fields and leaves nine empty.
    testing_support::writeFile(prog.file("alt.rec"), "Jane Doe\r\nA-17\r\n1.2.1960\r\n");
    TMainForm form({path});
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);

    // No marker file: the button says so and stays up.
    form.sbShowMarClick();
    EXPECT_EQ(ui.lastText(), "No Event Markers in this file!");
    EXPECT_FALSE(form.button("sbMarkers")->isChecked());

    std::array<QString, 13> shown;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = static_cast<TPatientDlgForm&>(d);
        for (int k = 1; k <= 12; ++k) shown[k] = p.Edit[k]->text();
        p.Edit[4]->setText("72 kg");
        return int(QDialog::Accepted);
    });
    form.sbPatientClick();
    EXPECT_EQ(shown[1], QString("Jane Doe"));
    EXPECT_EQ(shown[3], QString("1.2.1960"));
    EXPECT_TRUE(shown[4].isEmpty());
    EXPECT_EQ(testing_support::readFile(prog.file("alt.rec")),
              "Jane Doe\r\nA-17\r\n1.2.1960\r\n72 kg\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");

    // Cancel leaves the file as it was.
    ui.dialogHandlers.push_back([](QDialog& d) {
        static_cast<TPatientDlgForm&>(d).Edit[1]->setText("changed");
        return int(QDialog::Rejected);
    });
    form.sbPatientClick();
    EXPECT_EQ(PatientRecord[1], "Jane Doe");
}

TEST_F(TachogramTest, MarkerListShowsEveryMarker) {
    const std::string path = writeRecord("alt.rri", alternating());
    testing_support::writeFile(prog.file("alt.ema"), "10000\tSleep\r\n300000\tWake up\r\n");
    TMainForm form({path});
    ASSERT_TRUE(MarkerFileExists);
    ASSERT_EQ(EventMarkers().Count, 2);
    QString heading, text;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& m = static_cast<shared::TMarkerDlgForm&>(d);
        heading = m.Heading->text();
        text = m.Memo->toPlainText();
        return int(QDialog::Accepted);
    });
    form.Seconds1Click();
    form.SpeedButton1Click();
    EXPECT_EQ(heading, QString("Time (s)  -  Text"));
    EXPECT_EQ(text, QString("  10.0\t-  Sleep\n  300.0\t-  Wake up"));
}

TEST_F(TachogramTest, OptionSetChoiceIsAppliedAndStored) {
    TMainForm form({writeRecord("alt.rri", alternating())});
    form.Presentation2Click();
    EXPECT_EQ(ActiveOptionSet, 2);
    EXPECT_EQ(SystemIni.readInteger("System", "screen", 0), 2);
    EXPECT_TRUE(form.action("Presentation1")->isChecked());
    EXPECT_FALSE(form.action("Standard1")->isChecked());
    // The tachogram line takes option 1 of the chosen set.
    EXPECT_EQ(form.chart()->findSeries("Series1")->color(), OptionColor(OptionTable[2][1]));
    form.Standard1Click();
    EXPECT_EQ(form.chart()->findSeries("Series1")->color(), OptionColor(OptionTable[1][1]));
}

TEST_F(TachogramTest, ShortRecordAfterALongOneRedrawsTheTimeAxis) {
    // 24 hours of 1000 ms beats on the h:m:s axis, then files of two and of twenty beats through
    // File > Open.
    TMainForm form({writeRecord("day.rri", std::vector<double>(86400, 1000))});
    form.HMS1Click();
    form.resize(1200, 800);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* chart = form.chart();
    EXPECT_GT(chart->bottomAxis().maximum(), 0.99); // a day, in days
    struct Case {
        const char* name;
        int beats;
        double axisEnd; // s: at least this far
        std::vector<std::string> notices;
    } cases[] = {
        // Two lines are one interval (its beat at 0.8 s): no resampled sample, the axis still
        // reaches that beat, and the load says why the chart is empty.
        {"two.rri", 2, 0.8,
         {"The record holds only 2 beats: the tachogram draws the RR intervals resampled every 0.5 s and needs two "
          "such samples, so its chart stays empty."}},
        // Twenty beats of 800 ms end at 15.2 s; samples every 0.5 s reach beyond 14 s.
        {"twenty.rri", 20, 14.0, {}},
        {"day2.rri", 0, 86000, {}},
    };
    for (const Case& c : cases) {
        const std::string path = c.beats ? writeRecord(c.name, std::vector<double>(c.beats, 800))
                                         : writeRecord(c.name, std::vector<double>(86400, 1000));
        ui.messages.clear();
        ui.openChoices = {platform::ui::FileChoice{path, 1}};
        form.action("Open1")->trigger();
        QApplication::processEvents();
        ASSERT_EQ(RriFileName, path) << c.name << ": " << ui.lastText();
        EXPECT_EQ(ui.texts(), c.notices) << c.name;
        const int n = Resampled().ResampledCount;
        EXPECT_EQ(chart->findSeries("Series1")->count(), n) << c.name;
        // The axis spans the record just opened, from its start, not the day before it.
        EXPECT_NEAR(chart->bottomAxis().minimum() * 86400, 0, 1.0) << c.name;
        EXPECT_GE(chart->bottomAxis().maximum() * 86400, c.axisEnd - 1e-3) << c.name;
        EXPECT_LE(chart->bottomAxis().maximum() * 86400, c.axisEnd + 600) << c.name;
        EXPECT_EQ(form.readout("Tmax"), QString::fromStdString(RangeToText)) << c.name;
    }
}
