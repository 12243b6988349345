// The PVC and HRT views of the heart-rate-turbulence edition on a beat list with two premature
// ventricular contractions and a generated ECG beneath it.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "PramoFixture.h"
#include "fileprep/core/SampleFile.h"
#include "platform/chart/Chart.h"

using namespace pramo;

namespace {

// RR in ms: 800s, a PVC at k = 12 (coupling 500, pause 1100) followed by 760, 780, 800, 820, 840,
// then 840s and 800s and the same PVC at k = 32. By hand: pre = 1600, post = 1540, TO = -3.75 %;
// the steepest five intervals are 760 .. 840, 20 ms/beat. Against beat time the steepest window is
// the same, 24.6861 ms/s (numpy.polyfit over the beat times, /usr/bin/python3:
// t = 1 + cumsum(rr[1:]) / 1000; polyfit(t[k+2:k+7], rr[k+2:k+7], 1)).
std::vector<double> twoPvcs() {
    std::vector<double> rr(12, 800);
    auto pvc = [&rr] {
        for (double v : {500, 1100, 760, 780, 800, 820, 840}) rr.push_back(v);
    };
    pvc();
    rr.insert(rr.end(), 9, 840);
    rr.insert(rr.end(), 4, 800);
    pvc();
    rr.insert(rr.end(), 11, 840);
    return rr;
}

// The beat list (time and RR in ms) with the first beat at 1 s, and a 500-Hz ECG with an R peak at
// every beat.
void writeRecording(const std::vector<double>& rr) {
    std::string list;
    std::vector<double> times;
    double t = 1000;
    for (std::size_t i = 0; i < rr.size(); ++i) {
        if (i > 0) t += rr[i];
        times.push_back(t / 1000);
        char line[64];
        std::snprintf(line, sizeof line, "%.2f\t%.2f\r\n", t, rr[i]);
        list += line;
    }
    testing_support::writeFile(WorkFile(kBeatListFile), list);
    std::vector<int16_t> s(static_cast<std::size_t>((times.back() + 3) * 500));
    std::size_t b = 0;
    for (std::size_t n = 0; n < s.size(); ++n) {
        const double tn = n / 500.0;
        while (b + 1 < times.size() && std::fabs(times[b + 1] - tn) < std::fabs(times[b] - tn)) ++b;
        const double d = tn - times[b];
        s[n] = static_cast<int16_t>(std::nearbyint(1200 * std::exp(-std::pow(d / 0.012, 2)) +
                                                   250 * std::exp(-std::pow((d - 0.25) / 0.05, 2)) -
                                                   200 * std::exp(-std::pow((d - 0.03) / 0.01, 2))));
    }
    ASSERT_FALSE(WriteSampleFile(WorkFile(kSampleFile), s, 500));
}

std::string shot(const char* name) {
    const std::string d = std::string(VX_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(d);
    return d + "/" + name;
}

std::string text(TMainForm& f, const char* label) { return f.label(label)->text().toStdString(); }
bool on(TMainForm& f, const char* b) { return f.button(b)->isEnabled(); }

} // namespace

class PvcView : public PramoFixture {
protected:
    // The HRT edition with the recording in the editor.
    TMainForm& open(const std::vector<double>& rr) {
        EditionLetter = 'l';
        SetEditionFlags();
        TMainForm& f = start();
        f.resize(1400, 900);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.Seconds1Click();
        writeRecording(rr);
        SampleFileName = WorkFile(kSampleFile);
        BeatListFileName = WorkFile(kBeatListFile);
        RriFileName = prog.file("hrt.rri");
        SamplesPerMs = 0.5;
        EcgEditorWindow = 10;
        f.PripraviGrafe();
        f.FileNalozi();
        f.EDIClick();
        for (const char* n : {"SbEDI", "sbDedi", "sbPVC", "sbHRT"}) f.button(n)->setEnabled(true);
        EXPECT_EQ(BeatCount, static_cast<int32_t>(rr.size()));
        return f;
    }
};

TEST_F(PvcView, TwoPvcsOneAtATimeThenTheirMean) {
    TMainForm& f = open(twoPvcs());
    EXPECT_TRUE(f.button("sbPVC")->isVisible());
    f.button("sbPVC")->click();
    ASSERT_EQ(PvcCount, 2);
    EXPECT_EQ(PvcList, (std::vector<int32_t>{12, 32}));
    EXPECT_EQ(LayoutMode, 2);
    EXPECT_TRUE(f.chart(4)->isVisible());
    EXPECT_TRUE(f.chart(2)->isVisible());
    EXPECT_TRUE(f.panel("Panel8")->isVisible());
    EXPECT_TRUE(f.button("sbPVC")->isChecked());
    EXPECT_FALSE(f.button("SbEDI")->isChecked());
    EXPECT_EQ(text(f, "Label5"), "1 / 2");
    EXPECT_EQ(text(f, "LabelTO"), "TO [1] = -3.7500 %");
    EXPECT_EQ(text(f, "LabelTS"), "TS [1] = 24.6861 ms/s");
    EXPECT_EQ(text(f, "LabelTS1"), "TS [1] = 20.0000 ms/beat");
    EXPECT_FALSE(on(f, "Firstbt"));
    EXPECT_FALSE(on(f, "Prevbt"));
    EXPECT_TRUE(on(f, "Nextbt"));
    EXPECT_TRUE(on(f, "Lastbt"));
    // The intervals -4 .. 15 around the PVC, its ECG and its place on the RR chart.
    const double tk = BeatTime[12];
    EXPECT_NEAR(tk, 10.3, 1e-9);
    ASSERT_EQ(f.series("LineSeries2")->count(), 20u);
    EXPECT_EQ(f.series("LineSeries2")->y(4), 500);
    EXPECT_NEAR(f.series("LineSeries2")->x(4), tk, 1e-9);
    EXPECT_NEAR(f.series("Series10")->y(0), 800, 1e-9);
    EXPECT_NEAR(f.series("Series11")->y(0), 770, 1e-9);
    EXPECT_NEAR(f.series("LineSeries1")->y(0), 500 - 30, 1e-9); // d = |1100 - 500| / 10
    EXPECT_NEAR(f.series("LineSeries1")->y(1), 1100 + 30, 1e-9);
    EXPECT_NEAR(f.chart(4)->bottomAxis().increment(), (BeatTime[27] - BeatTime[8]) / 10, 1e-9);
    EXPECT_NEAR(f.series("Series8")->x(0), tk, 1e-9);
    EXPECT_DOUBLE_EQ(SelectedTime, tk);
    EXPECT_LE(EcgViewMinX, tk);
    EXPECT_GE(EcgViewMaxX, tk);
    QTest::qWait(200);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(shot("pramo_pvc.png"))));

    f.button("Nextbt")->click();
    EXPECT_EQ(text(f, "Label5"), "2 / 2");
    EXPECT_EQ(text(f, "LabelTO"), "TO [2] = -3.7500 %");
    EXPECT_NEAR(f.series("Series8")->x(0), BeatTime[32], 1e-9);
    EXPECT_TRUE(on(f, "Prevbt"));
    EXPECT_FALSE(on(f, "Nextbt"));
    f.NextbtClick(); // at the end: stays
    EXPECT_EQ(PvcIndex, 2);
    f.button("Firstbt")->click();
    EXPECT_EQ(PvcIndex, 1);
    f.button("Lastbt")->click();
    EXPECT_EQ(PvcIndex, 2);
    f.button("Prevbt")->click();
    EXPECT_EQ(PvcIndex, 1);

    f.button("sbHRT")->click();
    EXPECT_EQ(LayoutMode, 3);
    EXPECT_TRUE(f.button("sbHRT")->isChecked());
    EXPECT_FALSE(f.button("sbPVC")->isChecked());
    EXPECT_TRUE(f.chart(5)->isVisible());
    EXPECT_FALSE(f.chart(2)->isVisible());
    EXPECT_FALSE(f.chart(4)->isVisible());
    EXPECT_EQ(text(f, "LabelTOA"), "TO = -3.7500 %");
    EXPECT_EQ(text(f, "LabelTSa"), "TS = 20.0000 ms/beat");
    EXPECT_EQ(PvcIndex, 3);
    ASSERT_EQ(f.series("Series9")->count(), 2u);
    EXPECT_NEAR(f.series("Series9")->x(1), BeatTime[32], 1e-9);
    ASSERT_EQ(f.series("Series13")->count(), 20u);
    EXPECT_EQ(f.series("Series13")->x(0), -4);
    EXPECT_EQ(f.series("Series13")->y(4), 500);
    // The TS line over the mean's intervals 2 .. 6: 760 at 2, 840 at 6.
    EXPECT_NEAR(f.series("Series17")->y(0), 760, 1e-9);
    EXPECT_NEAR(f.series("Series17")->y(1), 840, 1e-9);
    QTest::qWait(200);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(shot("pramo_hrt.png"))));

    // Back to the editor.
    f.button("SbEDI")->click();
    EXPECT_EQ(LayoutMode, 1);
    EXPECT_FALSE(f.button("sbHRT")->isChecked());
    EXPECT_FALSE(f.chart(5)->isVisible());
}

TEST_F(PvcView, OnePvcDisablesNavigationAndItsMeanIsItself) {
    // Without 15 intervals after it the second PVC is not taken.
    std::vector<double> rr = twoPvcs();
    rr.resize(40);
    TMainForm& f = open(rr);
    f.sbPVCClick();
    ASSERT_EQ(PvcCount, 1);
    EXPECT_EQ(text(f, "Label5"), "1 / 1");
    for (const char* b : {"Firstbt", "Prevbt", "Nextbt", "Lastbt"}) EXPECT_FALSE(on(f, b)) << b;
    const std::string to = text(f, "LabelTO");
    f.sbHRTClick();
    EXPECT_EQ("TO [1] = " + text(f, "LabelTOA").substr(5), to);
    EXPECT_EQ(text(f, "LabelTSa"), "TS = 20.0000 ms/beat");
}

TEST_F(PvcView, NoPvcKeepsTheViewAndSaysSo) {
    TMainForm& f = open(std::vector<double>(40, 800));
    f.button("sbPVC")->click();
    EXPECT_EQ(PvcCount, 0);
    EXPECT_EQ(ui.lastText(), "No Postamature Ventricular Contractions in this file!");
    EXPECT_EQ(LayoutMode, 1);
    EXPECT_FALSE(f.button("sbPVC")->isChecked());
    EXPECT_TRUE(f.button("SbEDI")->isChecked());
    ui.messages.clear();
    f.button("sbHRT")->click();
    EXPECT_EQ(ui.lastText(), "No Postamature Ventricular Contractions in this file!");
    EXPECT_FALSE(f.button("sbHRT")->isChecked());
    EXPECT_EQ(LayoutMode, 1);
}
