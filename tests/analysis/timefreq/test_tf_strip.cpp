// The time-frequency and results windows as a user meets them in a main window of 1280 x 800: the
// clock labels of a zoomed waterfall and surface, the tachogram after RR/HR is switched in another
// window, the strip's segment marks, strip and chart sharing their time scale, the tool bar's Copy.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QToolButton>
#include <gtest/gtest.h>

#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTres.h"
#include "analysis/timefreq/TfMainWindowFixture.h"
#include "platform/ui/NumEdit.h"
#include "platform/chart/Chart.h"
#include "platform/chart/SpectrumViews.h"
#include "support/TestFiles.h"

using namespace tavrin;
using platform::chart::Chart;

namespace {

using TfStripTest = TfMainWindowTest;

// The plot rectangle of a chart in the coordinates of `top`.
QRectF plotIn(const Chart* c, const QWidget* top) {
    return c->plotRect().translated(QPointF(c->mapTo(top, QPoint(0, 0))));
}

// The tachogram shows its trace: the series of the quantity in force visible, the other hidden, and
// the trace's values inside the value axis's range.
void expectTrace(TMainForm& main, int mode) {
    Chart* c = main.chart();
    const auto* rr = c->findSeries("Series1");
    const auto* hr = c->findSeries("Series4");
    EXPECT_EQ(RriHrMode, mode);
    EXPECT_EQ(main.button("sbRR")->isChecked(), mode == 1);
    EXPECT_EQ(rr->isVisible(), mode == 1);
    EXPECT_EQ(hr->isVisible(), mode == 2);
    const auto* shown = mode == 1 ? rr : hr;
    ASSERT_GT(shown->count(), 100u);
    const auto m = c->mapping();
    // A half-hour record around 800 ms: RR between 700 and 900 ms, HR between 65 and 90 bpm.
    EXPECT_LE(m.ymin, mode == 1 ? 760 : 70) << c->leftAxis().title();
    EXPECT_GE(m.ymax, mode == 1 ? 840 : 80) << c->leftAxis().title();
    EXPECT_EQ(c->leftAxis().title(), mode == 1 ? "RR Interval (ms)" : "Heart Rate (bpm)");
}

} // namespace

// Zoom the example to 5:28:14 - 8:17:38 in the zoom dialog and open Waterfall, then Surface: the
// time axis carries its six clock labels inside the selection, from its start one sixth of its
// span apart (in whole minutes).
TEST_F(TfStripTest, ZoomedWaterfallAndSurfaceLabelTheSelectionsClockTimes) {
    main.reset();
    main = std::make_unique<TMainForm>(std::vector<std::string>{prog.path() + "/RRIsamples/RRI-L_Velantrix_example.RRI"});
    main->resize(1280, 800);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ASSERT_TRUE(TimeAxisHMS);
    SegmentLength = 300, SegmentStep = 50, MaxSegments = 1000, FftPoints = 256;
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& z = static_cast<TEdZoomDlgForm&>(d);
        z.FromHour->setText("5"), z.FromMin->setText("28"), z.FromSec->setText("14");
        z.ToHour->setText("8"), z.ToMin->setText("17"), z.ToSec->setText("38");
        z.OKBtnClick();
        return z.result();
    });
    main->sbEdZoomClick();
    ASSERT_TRUE(ui.dialogHandlers.empty());
    // 8:17:38 - 5:28:14 = 10164 s, starting mid-record.
    EXPECT_GT(ViewStart, 0);
    EXPECT_EQ(ViewEnd - ViewStart, 10164);
    // 300-s segments at 50 % on an axis of elapsed time (from 0:00:00): the first at 19800 s (grid step
    // 150 s) and the last ending by 29858 s:
    // 66 segments, a span S of 66 x 150 s = 165 min, a sixth of it 27.5, rounded to even 28 min.
    const std::vector<std::string> texts = {"5:56:14", "6:24:14", "6:52:14", "7:20:14", "7:48:14", "8:16:14"};
    for (const char* item : {"Waterfall1", "Surface1"}) {
        SCOPED_TRACE(item);
        main->action(item)->trigger();
        TFFTseqForm* f = shown<TFFTseqForm>();
        ASSERT_NE(f, nullptr) << ui.lastText();
        EXPECT_EQ(FFTSegmentCount, 66);
        const TDepthAxis& depth = std::string(item) == "Waterfall1" ? f->WaterfallView.depth : f->SurfaceView.depth;
        EXPECT_EQ(depth.labelTexts, texts);
        EXPECT_EQ(platform::chart::formatTimeOfDay(depth.min, "h:nn:ss"), "5:28:14");
        ASSERT_EQ(depth.labelValues.size(), 6u);
        for (std::size_t j = 0; j < 6; ++j) {
            // 5:28:14 is 19694 s after midnight.
            EXPECT_NEAR(std::fmod(depth.labelValues[j], 1.0), (19694 + 28 * 60 * (j + 1.0)) / 86400, 1e-9);
            EXPECT_GE(depth.labelValues[j], depth.min);
            EXPECT_LE(depth.labelValues[j], depth.max);
        }
        // As the view draws them: every label it keeps is one of the six; at this size every other
        // one is left out where it would touch its neighbour.
        platform::chart::SpectrumView* view = std::string(item) == "Waterfall1"
                                                  ? static_cast<platform::chart::SpectrumView*>(f->WaterfallChart)
                                                  : f->SurfaceChart;
        const QRectF r(view->rect());
        const platform::chart::ViewLayout l =
            view == f->WaterfallChart ? f->WaterfallChart->layout(r) : f->SurfaceChart->layout(r);
        int clock = 0;
        for (const platform::chart::ViewLabel& a : l.labels)
            if (a.axis == 2 && !a.title) {
                ++clock;
                EXPECT_NE(std::find(texts.begin(), texts.end(), a.text), texts.end()) << a.text;
            }
        EXPECT_GE(clock, 3);
        settle();
        const std::string look = std::string("tf_zoomed_") + (std::string(item) == "Waterfall1" ? "waterfall" : "surface") + ".png";
        EXPECT_TRUE(main->grab().toImage().save(QString::fromStdString(testing_support::lookFile(look))));
        f->Timedomainplot1Click();
        settle();
    }
}

// With the tachogram in HR: RR pressed in the Results window, then its Tachogram button; and HR
// pressed in the time-frequency window (Power), then its Tachogram button. The tachogram shows its
// trace in the new quantity at once.
TEST_F(TfStripTest, RrHrSwitchedInAnAnalysisWindowReachesTheTachogramsTrace) {
    main->button("sbHR")->click();
    expectTrace(*main, 2);
    main->button("sbRes")->click();
    TFFTresForm* w = shown<TFFTresForm>();
    ASSERT_NE(w, nullptr) << ui.lastText();
    w->button("sbRR")->click();
    w->button("sb27")->click();
    settle();
    ASSERT_EQ(shown<TFFTresForm>(), nullptr);
    expectTrace(*main, 1);
    EXPECT_TRUE(main->grab().toImage().save(QString::fromStdString(testing_support::lookFile("tf_back_to_rr.png"))));

    main->action("Power1")->trigger();
    TFFTseqForm* f = shown<TFFTseqForm>();
    ASSERT_NE(f, nullptr) << ui.lastText();
    f->button("sbHR")->click();
    EXPECT_TRUE(f->ChartRRI->findSeries("Series56")->isVisible());
    f->button("sb27")->click();
    settle();
    ASSERT_EQ(shown<TFFTseqForm>(), nullptr);
    expectTrace(*main, 2);
}

// Two hours in 60-s segments at 50 %: ticking Segments on Power marks the segments and leaves the
// strip's value range to the trace; LF/HF opened with its Segments box ticked shows them at once.
TEST_F(TfStripTest, SegmentMarksKeepTheStripsRange) {
    std::vector<double> rr;
    for (double t = 0; t < 7200;) {
        rr.push_back(std::round(800 + 40 * std::sin(2 * std::numbers::pi * 0.1 * t)));
        t += rr.back() / 1000;
    }
    main.reset();
    main = std::make_unique<TMainForm>(std::vector<std::string>{writeRecord("two hours.rri", rr)});
    main->resize(1280, 800);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    SegmentLength = 60, SegmentStep = 50, MaxSegments = 1000, FftPoints = 64;
    SegmentCount = CountTimeSegments(SegmentLength);
    struct Case {
        const char* item;
        const char* box;
        Chart* TFFTseqForm::*chart;
    };
    const Case cases[] = {{"Power1", "CheckBox70", &TFFTseqForm::ChartPower},
                          {"LFHF1", "CheckBox72", &TFFTseqForm::ChartLFHF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        main->action(c.item)->trigger();
        TFFTseqForm* f = shown<TFFTseqForm>();
        ASSERT_NE(f, nullptr) << ui.lastText();
        QCheckBox* box = f->check(c.box);
        if (box->isChecked()) box->click();
        settle();
        const auto before = f->ChartRRI->mapping();
        EXPECT_LT(before.ymax, 900);
        box->click();
        ASSERT_TRUE(box->isChecked());
        settle();
        const auto& marks = *f->ChartRRI->findSeries("Series65");
        EXPECT_TRUE(marks.isVisible());
        // A mark every 30 s from the first segment's end to the record's end: about 238.
        EXPECT_GT(marks.count(), 200u);
        const auto after = f->ChartRRI->mapping();
        EXPECT_EQ(after.ymin, before.ymin);
        EXPECT_EQ(after.ymax, before.ymax);
        // Drawn: columns of the plot in the marks' colour from its top to its bottom.
        const QImage strip = f->ChartRRI->grab().toImage();
        const QRect plot = f->ChartRRI->plotRect().toRect().adjusted(2, 2, -2, -2);
        int fullHeight = 0;
        for (int x = plot.left(); x <= plot.right(); ++x) {
            int n = 0;
            for (int y = plot.top(); y <= plot.bottom(); ++y) n += strip.pixelColor(x, y) == marks.color();
            fullHeight += n > plot.height() * 9 / 10;
        }
        EXPECT_GT(fullHeight, 150) << marks.color().name().toStdString() << " "
                                   << f->ChartRRI->findSeries("Series18")->color().name().toStdString();
        EXPECT_TRUE(f->grab().toImage().save(
            QString::fromStdString(testing_support::lookFile(std::string("tf_segments_") + c.item + ".png"))));
        // Left and opened again with the box ticked: the marks are there at once.
        f->Timedomainplot1Click();
        settle();
        main->action(c.item)->trigger();
        f = shown<TFFTseqForm>();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->check(c.box)->isChecked());
        EXPECT_TRUE(f->ChartRRI->findSeries("Series65")->isVisible());
        EXPECT_GT(f->ChartRRI->findSeries("Series65")->count(), 200u);
        EXPECT_EQ(f->ChartRRI->mapping().ymax, before.ymax);
        f->Timedomainplot1Click();
        settle();
    }
}

// Each presentation's own Segments box decides for it: LF/HF shows the segment marks with its box
// ticked though Power's is not, and none with its box unticked though Power's is ticked, each time it
// is opened from the main window. Half an hour in segments of 120 s: a mark at every segment's end.
TEST_F(TfStripTest, LfHfFollowsItsOwnSegmentsBoxNotPowers) {
    // Opens `item`, sets `box` as asked and leaves the window again.
    auto set = [&](const char* item, const char* box, bool ticked) {
        main->action(item)->trigger();
        TFFTseqForm* f = shown<TFFTseqForm>();
        ASSERT_NE(f, nullptr) << ui.lastText();
        if (f->check(box)->isChecked() != ticked) f->check(box)->click();
        ASSERT_EQ(f->check(box)->isChecked(), ticked);
        f->Timedomainplot1Click();
        settle();
    };
    // Opens LF/HF and tells whether the strip shows marks.
    auto lfhfMarks = [&]() -> std::size_t {
        main->action("LFHF1")->trigger();
        TFFTseqForm* f = shown<TFFTseqForm>();
        if (!f) {
            ADD_FAILURE() << ui.lastText();
            return 0;
        }
        const auto& marks = *f->ChartRRI->findSeries("Series65");
        const std::size_t n = marks.isVisible() ? marks.count() : 0;
        f->Timedomainplot1Click();
        settle();
        return n;
    };
    set("Power1", "CheckBox70", false);
    set("LFHF1", "CheckBox72", true);
    EXPECT_GE(lfhfMarks(), 10u) << "LF/HF's box ticked, Power's not";
    set("LFHF1", "CheckBox72", false);
    set("Power1", "CheckBox70", true);
    EXPECT_EQ(lfhfMarks(), 0u) << "Power's box ticked, LF/HF's not";
}

// Power, LF/HF (with a line on its right axis too) and Poincare: the strip and the chart under it
// start and end their plots at the same x, so one time sits at one x in both; the time axes write
// their clock times with two-digit minutes and seconds.
TEST_F(TfStripTest, StripAndChartShareTheirTimeScale) {
    struct Case {
        const char* item;
        Chart* TFFTseqForm::*chart;
        const char* rightBox; // a box that puts a line on the chart's right axis, or none
    };
    const Case cases[] = {{"Power1", &TFFTseqForm::ChartPower, nullptr},
                          {"LFHF1", &TFFTseqForm::ChartLFHF, nullptr},
                          {"LFHF1", &TFFTseqForm::ChartLFHF, "CheckBox52"},
                          {"PC1", &TFFTseqForm::ChartPc, "CheckBox59"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.rightBox ? " with a right axis" : ""));
        main->action(c.item)->trigger();
        TFFTseqForm* f = shown<TFFTseqForm>();
        ASSERT_NE(f, nullptr) << ui.lastText();
        Chart* chart = f->*c.chart;
        if (c.rightBox && !f->check(c.rightBox)->isChecked()) f->check(c.rightBox)->click();
        settle();
        ASSERT_TRUE(f->ChartRRI->isVisible());
        ASSERT_TRUE(chart->isVisible());
        const QRectF strip = plotIn(f->ChartRRI, f), below = plotIn(chart, f);
        EXPECT_NEAR(strip.left(), below.left(), 1) << strip.left() << " / " << below.left();
        EXPECT_NEAR(strip.right(), below.right(), 1) << strip.right() << " / " << below.right();
        // One time, one x.
        const double t = (f->ChartRRI->mapping().xmin + f->ChartRRI->mapping().xmax) / 2;
        EXPECT_NEAR(f->ChartRRI->toPixel({t, 0}).x() + f->ChartRRI->mapTo(f, QPoint(0, 0)).x(),
                    chart->toPixel({t, 0}).x() + chart->mapTo(f, QPoint(0, 0)).x(), 1);
        for (Chart* ch : {f->ChartRRI, chart}) {
            EXPECT_EQ(ch->bottomAxis().labelText(23.0 / 24), "23:00:00");
            EXPECT_EQ(ch->bottomAxis().labelText(1.0 + 5.0 / 1440), "24:05:00"); // hours run on past midnight
        }
        EXPECT_TRUE(f->grab().toImage().save(QString::fromStdString(
            testing_support::lookFile(std::string("tf_aligned_") + c.item + (c.rightBox ? "_right" : "") + ".png"))));
        if (c.rightBox) f->check(c.rightBox)->click();
        f->Timedomainplot1Click();
        settle();
    }
}

// The tool bar's Copy button is made as Exit, Open, Save, Print and Prev are: same font, same size.
TEST_F(TfStripTest, CopyButtonMatchesTheToolBar) {
    main->action("Power1")->trigger();
    TFFTseqForm* f = shown<TFFTseqForm>();
    ASSERT_NE(f, nullptr) << ui.lastText();
    QToolButton* copy = f->findChild<QToolButton*>("sbCopy");
    ASSERT_NE(copy, nullptr);
    for (const char* n : {"SbExit", "SbOpen", "SbSaveAs", "sbPrint", "SbPreview"}) {
        EXPECT_EQ(copy->font(), f->button(n)->font()) << n;
        EXPECT_EQ(copy->size(), f->button(n)->size()) << n;
        EXPECT_EQ(copy->y(), f->button(n)->y()) << n;
    }
    EXPECT_EQ(copy->text(), "Copy");
}
