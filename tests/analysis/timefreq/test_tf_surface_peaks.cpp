// A day whose heart beats swing strongly at 0.1 Hz in four 300-s stretches only (about 0:50, 8:20,
// 12:30 and 20:50), opened in a small main window: the surface of the time-frequency window, on its
// own and as a quarter of the grouped graphs, shows four peaks apart, each standing for its own
// stretch, with the surface down on the floor between them.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "analysis/core/MainFormFixture.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeq.h"
#include "platform/chart/SpectrumViews.h"
#include "support/Settle.h"
#include "support/SurfaceRuns.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::settle;

namespace {

// Starts (s) of the four stretches, each the start of a 300-s segment.
const double kSwings[] = {3000, 30000, 45000, 75000};

// 24 hours of beats about 850 ms long with a slight respiratory wave; inside the four stretches a
// swing of 120 ms at 0.1 Hz on top.
std::vector<double> fourSwingDay() {
    std::vector<double> rr;
    for (double t = 0; t < 86400;) {
        double v = 850 + 6 * std::sin(2 * std::numbers::pi * 0.25 * t);
        for (double s : kSwings)
            if (t >= s && t < s + 300) v += 120 * std::sin(2 * std::numbers::pi * 0.1 * (t - s));
        rr.push_back(std::round(v));
        t += rr.back() / 1000;
    }
    return rr;
}

class TfSurfacePeaksTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        RegisterFFTSeqWindow();
        main = std::make_unique<TMainForm>(std::vector<std::string>{writeRecord("four swings.rri", fourSwingDay())});
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        SegmentLength = 300;
        SegmentOverlapOn = false;
        SegmentStep = 100;
        MaxSegments = 1000;
        SegmentCount = CountTimeSegments(SegmentLength);
        ui.messages.clear();
    }
    void TearDown() override {
        main.reset();
        MainFormFixture::TearDown();
    }
    TFFTseqForm* open(const char* item, QSize mainSize) {
        main->resize(mainSize);
        settle();
        main->action(item)->trigger();
        settle();
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<TFFTseqForm*>(s->widget())) return w;
        return nullptr;
    }
    // Four runs, one per stretch, each standing for its own segment and no other stretch's.
    void expectFourPeaks(platform::chart::SurfaceView& view, const std::string& look) {
        ASSERT_TRUE(view.isVisible());
        const QSize size = view.size();
        SCOPED_TRACE(look + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
        EXPECT_TRUE(view.grab().save(QString::fromStdString(testing_support::lookFile(look))));
        const auto& g = view.grid();
        ASSERT_GE(g.rows, 280u);
        const platform::chart::SurfaceMesh m = view.mesh(QRectF(view.rect()));
        const testing_support::SurfaceRuns r = testing_support::raisedRuns(m);
        ASSERT_EQ(r.rows.size(), 4u);
        EXPECT_TRUE(r.partedByFloor);
        for (std::size_t k = 0; k < 4; ++k) {
            for (std::size_t j = 0; j < 4; ++j)
                EXPECT_EQ(r.holds(k, std::size_t(kSwings[j] / 300)), j == k) << "run " << k << ", stretch " << j;
        }
    }
    std::unique_ptr<TMainForm> main;
};

} // namespace

TEST_F(TfSurfacePeaksTest, SurfaceAtFiveHundredByFourHundredShowsFourPeaks) {
    TFFTseqForm* f = open("Surface1", QSize(500, 400));
    ASSERT_NE(f, nullptr) << ui.lastText();
    expectFourPeaks(*f->SurfaceChart, "tf_surface_four_peaks_500.png");
    EXPECT_TRUE(main->grab().save(QString::fromStdString(testing_support::lookFile("tf_surface_four_peaks_main_500.png"))));
}

TEST_F(TfSurfacePeaksTest, GroupedQuarterAtSixHundredFortyByFourHundredEightyShowsFourPeaks) {
    TFFTseqForm* f = open("Group1", QSize(640, 480));
    ASSERT_NE(f, nullptr) << ui.lastText();
    expectFourPeaks(*f->SurfaceChart, "tf_surface_four_peaks_grouped.png");
    EXPECT_TRUE(main->grab().save(QString::fromStdString(testing_support::lookFile("tf_surface_four_peaks_main_grouped.png"))));
}
