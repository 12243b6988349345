// The detection stage and the beat editor in the main window: a generated ECG is detected, the editor
// shows arrows on its R peaks, a left click on the ECG inserts a beat and a right click deletes it.
#include <cmath>
#include <filesystem>

#include <QApplication>
#include <QTest>

#include "PramoFixture.h"
#include "fileprep/core/SampleFile.h"
#include "platform/chart/Chart.h"

using namespace pramo;

namespace {

// 60 s at 500 Hz: P, QRS and T waves every 0.8 s (R peaks at sample 46 + 400 k).
std::vector<int16_t> generatedEcg() {
    std::vector<int16_t> s(30000);
    for (std::size_t n = 0; n < s.size(); ++n) {
        const double t = double((n + 400 - 46) % 400) / 500.0; // s since the R peak
        const double d = t > 0.4 ? t - 0.8 : t;
        const double v = 1200 * std::exp(-std::pow(d / 0.012, 2)) + 250 * std::exp(-std::pow((d - 0.25) / 0.05, 2)) +
                         100 * std::exp(-std::pow((d + 0.16) / 0.02, 2)) - 200 * std::exp(-std::pow((d - 0.03) / 0.01, 2));
        s[n] = static_cast<int16_t>(std::nearbyint(v));
    }
    return s;
}

std::string shot(const char* name) {
    const std::string d = std::string(VX_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(d);
    return d + "/" + name;
}

} // namespace

class EcgView : public PramoFixture {};

TEST_F(EcgView, DetectionOpensTheEditorAndClicksEditTheBeats) {
    TMainForm& f = start();
    f.resize(1400, 900);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    SampleFileName = WorkFile(kSampleFile);
    ASSERT_FALSE(WriteSampleFile(SampleFileName, generatedEcg(), 500));
    SourceFileName = prog.file("record.bin");
    RriOutputDir = prog.path();
    RecordingFormat = 4;
    ApplyDetectorSettingsFor(4);
    EcgFilterActive = false;
    ShowDetectorGraph = true;
    EcgEditorWindow = 10;
    f.RRDClick();

    ASSERT_EQ(ViewMode, 3);
    EXPECT_TRUE(ViewFlags[3]);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("RR Interval Editor - record.rri"));
    // Learning takes 2 s; beats every 0.8 s after it.
    ASSERT_GT(BeatCount, 65);
    EXPECT_NEAR(BeatRR[5], 800.0, 1e-9);
    // SelectedTime 0 shows the window one length in: 10 .. 20 s, with an arrow at each beat there.
    EXPECT_NEAR(EcgViewMinX, TMainForm::XOf(10.0), 1e-12);
    EXPECT_NEAR(EcgViewMaxX, TMainForm::XOf(20.0), 1e-12);
    platform::chart::Chart* c2 = f.chart(2);
    EXPECT_EQ(f.series("Series2")->count(), 12u); // 10.0 .. 20.0 s every 0.8 s, starting at 10.4
    QTest::qWait(200);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(shot("pramo_editor.png"))));

    // A left click halfway between two beats inserts one and splits their interval.
    int32_t k = 0;
    while (BeatTime[std::size_t(k)] < 12.0) ++k;
    const double t0 = BeatTime[std::size_t(k)], t1 = BeatTime[std::size_t(k) + 1];
    const int32_t before = BeatCount;
    const QPoint mid = c2->toPixel(QPointF(TMainForm::XOf((t0 + t1) / 2), 0)).toPoint();
    f.Chart2MouseDown(Qt::LeftButton, mid);
    ASSERT_EQ(BeatCount, before + 1);
    const double inserted = BeatTime[std::size_t(k) + 1];
    EXPECT_NEAR(inserted, (t0 + t1) / 2, 0.01);
    EXPECT_NEAR(BeatRR[std::size_t(k) + 1] + BeatRR[std::size_t(k) + 2], 800.0, 1e-3);
    EXPECT_EQ(f.series("Series3")->count(), std::size_t(BeatCount));
    EXPECT_EQ(f.series("Series2")->count(), 13u);

    // A right click on it deletes it again; the intervals merge back.
    f.Chart2MouseDown(Qt::RightButton, c2->toPixel(QPointF(TMainForm::XOf(inserted + 0.05), 0)).toPoint());
    ASSERT_EQ(BeatCount, before);
    EXPECT_NEAR(BeatRR[std::size_t(k) + 1], 800.0, 1e-3);

    // The viewer ignores clicks.
    ViewFlags[3] = false;
    ViewFlags[4] = true;
    f.Chart2MouseDown(Qt::LeftButton, mid);
    EXPECT_EQ(BeatCount, before);

    // The detector chart as it was left by the run.
    LayoutMode = 0;
    f.Velikost();
    f.chart(3)->show();
    f.chart(3)->raise();
    EXPECT_GT(f.series("Series5")->count(), 60u);
    QTest::qWait(200);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(shot("pramo_detector.png"))));
}

TEST_F(EcgView, ShortSampleFileIsRefusedWithAMessage) {
    TMainForm& f = start();
    SampleFileName = WorkFile(kSampleFile);
    ASSERT_FALSE(WriteSampleFile(SampleFileName, std::vector<int16_t>(1000, 0), 500));
    SourceFileName = prog.file("short.bin");
    RriOutputDir = prog.path();
    RecordingFormat = 4;
    ApplyDetectorSettingsFor(4);
    f.RRDClick();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "The recording is too short for R-wave detection: it holds fewer than 2048 samples.");
    EXPECT_EQ(BeatCount, 0);
}
