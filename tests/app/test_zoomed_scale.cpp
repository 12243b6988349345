// The shipped example's tachogram zoomed to a time range: its value axis follows the RR/HR buttons,
// Y AutoScale and the Y Axis Scale dialog (the real dialog) as it does on the whole record, and HR
// chosen in the time-frequency and results windows shows on the tachogram they return to. Each time
// the axis must hold what the zoomed chart shows, found here from the series' own points.
#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ShippedProgram.h"
#include "analysis/ProgramWindows.h"
#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/YscDlg.h"
#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTres.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "support/LegendClear.h"
#include "support/RealDialogs.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::settle;

namespace {

struct Span {
    double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    int count = 0;
};

class ZoomedScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::InstallShippedProgram(prog.path(), reg.path());
        RegisterProgramWindows();
        main = std::make_unique<TMainForm>(
            std::vector<std::string>{prog.path() + "/RRIsamples/RRI-L_Velantrix_example.RRI"});
        main->resize(1280, 800);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        settle();
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
    }
    void TearDown() override {
        main.reset();
        platform::registry::setRoot({});
    }

    // Graph > Set Zoom with a clock range typed in, as in the dialog's h:m:s panel.
    void setZoom(int h0, int m0, int s0, int h1, int m1, int s1) {
        ui.dialogHandlers.push_back([=](QDialog& d) {
            auto& z = static_cast<TEdZoomDlgForm&>(d);
            z.FromHour->setValue(h0), z.FromMin->setValue(m0), z.FromSec->setValue(s0);
            z.ToHour->setValue(h1), z.ToMin->setValue(m1), z.ToSec->setValue(s1);
            z.OKBtnClick();
            return z.result();
        });
        main->sbEdZoomClick();
        settle();
    }

    // The values the chart shows: the RR points of the displayed time range (of the whole record when
    // `whole`), as intervals or as heart rates 60000 / RR.
    Span shown(bool heartRate, bool whole = false) {
        platform::chart::Chart& c = *main->chart();
        const platform::chart::Series& rr = *c.findSeries("Series1");
        const double x0 = c.bottomAxis().minimum(), x1 = c.bottomAxis().maximum();
        Span s;
        for (std::size_t i = 0; i < rr.count(); ++i) {
            if (!whole && (rr.x(i) < x0 || rr.x(i) > x1)) continue;
            const double v = heartRate ? 60000.0 / rr.y(i) : rr.y(i);
            s.lo = std::min(s.lo, v), s.hi = std::max(s.hi, v);
            ++s.count;
        }
        return s;
    }
    std::pair<double, double> axis() const {
        return {main->chart()->leftAxis().minimum(), main->chart()->leftAxis().maximum()};
    }
    // The axis holds every value shown, and no more than the record's own extent of that quantity
    // (the rule of the automatic scale).
    void expectHoldsShown(bool heartRate, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(main->chart()->isZoomed());
        const Span s = shown(heartRate);
        ASSERT_GT(s.count, 1000);
        const auto [lo, hi] = axis();
        EXPECT_LE(lo, s.lo);
        EXPECT_GE(hi, s.hi);
        EXPECT_TRUE(main->chart()->findSeries(heartRate ? "Series4" : "Series1")->isVisible());
        const Span record = shown(heartRate, true);
        EXPECT_NEAR(lo, record.lo, 1e-3);
        EXPECT_NEAR(hi, record.hi, 1e-3);
        EXPECT_EQ(main->chart()->leftAxis().title(), heartRate ? "Heart Rate (bpm)" : "RR Interval (ms)");
    }

    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
    std::unique_ptr<TMainForm> main;
};

} // namespace

// Set Zoom 5:28:14 - 8:17:38, then HR, RR, Y AutoScale off with a scale typed into the real Y Axis
// Scale dialog, and on again.
TEST_F(ZoomedScaleTest, ZoomedAxisFollowsRrHrAutoScaleAndTheScaleDialog) {
    main->HMS1Click();
    setZoom(5, 28, 14, 8, 17, 38);
    ASSERT_TRUE(Zoomed);
    EXPECT_NEAR(ViewStart, 5 * 3600 + 28 * 60 + 14, 1e-9);
    EXPECT_NEAR(ViewEnd, 8 * 3600 + 17 * 60 + 38, 1e-9);
    ASSERT_EQ(AutoScale, 1);
    expectHoldsShown(false, "zoomed, RR");

    QTest::mouseClick(main->button("sbHR"), Qt::LeftButton);
    EXPECT_EQ(RriHrMode, 2);
    expectHoldsShown(true, "HR");
    // The heart rate of these hours lies far below the intervals' range the zoom began with.
    EXPECT_LT(axis().second, 400);
    ASSERT_TRUE(main->grab().save(QString::fromStdString(testing_support::lookFile("tacho_zoomed_hr.png"))));

    QTest::mouseClick(main->button("sbRR"), Qt::LeftButton);
    EXPECT_EQ(RriHrMode, 1);
    expectHoldsShown(false, "RR again");

    // Y AutoScale off: the stored RR scale; then 500 .. 1200 typed into the real dialog.
    auto* autoBox = main->findChild<QCheckBox*>("CheckYAuto");
    ASSERT_NE(autoBox, nullptr);
    QTest::mouseClick(autoBox, Qt::LeftButton);
    EXPECT_EQ(AutoScale, 0);
    EXPECT_EQ(axis(), std::pair(double(RRScaleMin), double(RRScaleMax)));
    bool played = false;
    testing_support::playNextDialog([&](QDialog& d) {
        auto& y = static_cast<TYscDlgForm&>(d);
        played = true;
        EXPECT_FALSE(y.AutoScaleBox->isChecked());
        for (auto [edit, text] : {std::pair{y.RRMaxEdit, "1200"}, std::pair{y.RRMinEdit, "500"}}) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
        }
        y.grab().save(QString::fromStdString(testing_support::lookFile("tacho_zoomed_yscale.png")));
        QPushButton* ok = nullptr;
        for (auto* b : y.findChildren<QPushButton*>())
            if (b->text().remove('&') == "OK") ok = b;
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ui.realExec = true;
    main->action("YAxisScale1")->trigger();
    settle();
    EXPECT_TRUE(played);
    EXPECT_EQ(RRScaleMin, 500);
    EXPECT_EQ(RRScaleMax, 1200);
    EXPECT_TRUE(main->chart()->isZoomed());
    EXPECT_EQ(axis(), std::pair(500.0, 1200.0));
    ASSERT_TRUE(main->grab().save(QString::fromStdString(testing_support::lookFile("tacho_zoomed_user_scale.png"))));

    QTest::mouseClick(autoBox, Qt::LeftButton);
    EXPECT_EQ(AutoScale, 1);
    expectHoldsShown(false, "Y AutoScale on");
    EXPECT_NEAR(ViewStart, 5 * 3600 + 28 * 60 + 14, 1e-9);
    for (const auto& d : ui.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d;
}

// HR pressed in the time-frequency window and in the results window: the zoomed tachogram they
// return to shows the heart rate on a heart-rate axis.
TEST_F(ZoomedScaleTest, HeartRateChosenInAnAnalysisWindowShowsOnTheZoomedTachogram) {
    main->HMS1Click();
    setZoom(5, 28, 14, 8, 17, 38);
    ASSERT_TRUE(Zoomed);
    for (const char* item : {"Power1", "Results1"}) {
        SCOPED_TRACE(item);
        main->action(item)->trigger();
        settle();
        TAnalysisForm* w = nullptr;
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* f = qobject_cast<TAnalysisForm*>(s->widget())) w = f;
        ASSERT_NE(w, nullptr) << ui.lastText();
        QToolButton* other = w->findChild<QToolButton*>(RriHrMode == 1 ? "sbHR" : "sbRR");
        ASSERT_NE(other, nullptr);
        const bool heartRate = RriHrMode == 1;
        ASSERT_TRUE(other->isVisible());
        QTest::mouseClick(other, Qt::LeftButton);
        EXPECT_EQ(RriHrMode, heartRate ? 2 : 1);
        w->Timedomainplot1Click();
        settle();
        expectHoldsShown(heartRate, item);
    }
    for (const auto& d : ui.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d;
}

// Zoom between the two measuring markers (as two clicks leave them), then HR: the time range is
// the markers', the value axis the heart rate's.
TEST_F(ZoomedScaleTest, ZoomBetweenTheMarkersFollowsHr) {
    main->Seconds1Click();
    const double t1 = 20000, t2 = 30000;
    const auto x = [&](double t) { return int(main->chart()->toPixel({t, 1000}).x()); };
    main->Marker1X = x(t2), main->Marker2X = x(t1); // right to left
    main->Marker1Index = main->Marker1Sample = int(t2 / ResampleStep);
    main->Marker2Index = main->Marker2Sample = int(t1 / ResampleStep);
    main->Marker1Seconds = t2, main->Marker2Seconds = t1;
    main->action("Zoom1")->trigger();
    settle();
    ASSERT_TRUE(Zoomed);
    // Whole pixels: about 60 s of the day per pixel.
    EXPECT_NEAR(main->chart()->bottomAxis().minimum(), t1, 120);
    EXPECT_NEAR(main->chart()->bottomAxis().maximum(), t2, 120);
    expectHoldsShown(false, "zoomed between the markers");
    QTest::mouseClick(main->button("sbHR"), Qt::LeftButton);
    expectHoldsShown(true, "HR");
    EXPECT_LT(axis().second, 400);
}

// Set Zoom 5:28:14 - 8:17:38, then the Pow button at 1280 x 800: the Power chart's legend leaves
// every label of its value axis whole, the top one (which reaches half its height above the plot)
// included.
TEST_F(ZoomedScaleTest, PowerLegendLeavesTheZoomedValueLabelsWhole) {
    main->HMS1Click();
    setZoom(5, 28, 14, 8, 17, 38);
    ASSERT_TRUE(Zoomed);
    QTest::mouseClick(main->button("sbPower"), Qt::LeftButton);
    settle();
    TFFTseqForm* f = nullptr;
    for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
        if (auto* w = qobject_cast<TFFTseqForm*>(s->widget())) f = w;
    ASSERT_NE(f, nullptr) << ui.lastText();
    ASSERT_TRUE(f->ChartPower->isVisibleTo(f));
    ASSERT_TRUE(main->grab().save(QString::fromStdString(testing_support::lookFile("tf_power_zoomed_1280.png"))));
    const testing_support::ValueLabels labels = testing_support::valueLabelsUnderLegend(*f->ChartPower);
    EXPECT_GE(labels.count, 2);
    for (const std::string& l : labels.covered) ADD_FAILURE() << "\"" << l << "\" under the legend";
    for (const auto& d : ui.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d;
}
