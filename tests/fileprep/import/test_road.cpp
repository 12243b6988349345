// The main road of the file-preparation program: an EDF recording named on the command line opens
// the EDF reader, Continue writes the sample file, the detector finds the beats, the RR view shows
// them and Save writes the RRI file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "../core/PramoFixture.h"
#include "RecordingFixtures.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/MitWindow.h"
#include "platform/chart/Chart.h"
#include "platform/exec/Exec.h"

using namespace pramo;

namespace {

// Beat times and ECG of the example generator (tools/genecg): heart rate swinging with breathing and
// slower waves, a premature beat now and then with its pause, P-QRS-T as Gaussian bumps, baseline
// wander, noise and mains hum; +-5 mV over the 16-bit range.
struct Synthetic {
    std::vector<double> beats;
    std::vector<int> ecg;
};

Synthetic synthetic(int seconds, int rate) {
    Synthetic s;
    std::mt19937 rng(7);
    std::normal_distribution<double> gauss(0.0, 1.0);
    double t = 0.4;
    bool lastEarly = false;
    for (int n = 0; t < seconds + 1; ++n) {
        double rr = 0.86 + 0.040 * std::sin(2 * M_PI * 0.25 * t) + 0.030 * std::sin(2 * M_PI * 0.1 * t + 1.0) +
                    0.050 * std::sin(2 * M_PI * t / 400.0) + 0.008 * gauss(rng);
        const bool early = n > 0 && n % 97 == 51;
        if (early) rr *= 0.62;
        if (lastEarly) rr *= 1.30;
        s.beats.push_back(t);
        lastEarly = early;
        t += rr;
    }
    struct Wave {
        double at, width, height;
    };
    const Wave beat[] = {{-0.20, 0.025, 0.12}, {-0.030, 0.010, -0.12}, {0.0, 0.011, 1.25},
                         {0.030, 0.011, -0.28}, {0.28, 0.045, 0.30}};
    std::size_t first = 0;
    for (int i = 0; i < seconds * rate; ++i) {
        const double x = static_cast<double>(i) / rate;
        while (first < s.beats.size() && s.beats[first] < x - 0.6) ++first;
        double v = 0;
        for (std::size_t b = first; b < s.beats.size() && s.beats[b] < x + 0.4; ++b)
            for (const Wave& w : beat) {
                const double d = x - s.beats[b] - w.at;
                v += w.height * std::exp(-d * d / (2 * w.width * w.width));
            }
        v += 0.15 * std::sin(2 * M_PI * 0.25 * x) + 0.10 * std::sin(2 * M_PI * 0.03 * x + 0.5);
        v += 0.015 * gauss(rng) + 0.01 * std::sin(2 * M_PI * 50 * x);
        s.ecg.push_back(static_cast<int>(std::lround(std::clamp(v / 5.0 * 32767.0, -32768.0, 32767.0))));
    }
    return s;
}

// After the detector's first 10 s every true beat has a found beat within 150 ms (at least 99.5 %),
// and every found beat is a true one.
void expectBeatsFound(const std::vector<double>& truthBeats, const std::vector<double>& found, int seconds) {
    constexpr double learning = 10.0, tolerance = 0.150;
    auto nearest = [](const std::vector<double>& v, double t) {
        double best = 1e9;
        for (double x : v) best = std::min(best, std::abs(x - t));
        return best;
    };
    int truth = 0, hit = 0;
    for (double b : truthBeats)
        if (b > learning && b < seconds - 1) {
            ++truth;
            if (nearest(found, b) <= tolerance) ++hit;
        }
    EXPECT_GE(hit, std::ceil(0.995 * truth)) << hit << " of " << truth;
    for (double t : found) {
        if (t <= learning) continue;
        EXPECT_LE(nearest(truthBeats, t), tolerance) << "false beat at " << t << " s";
    }
}

std::vector<double> beatListTimes() {
    std::vector<double> found;
    std::ifstream in(WorkFile(kBeatListFile));
    double t = 0, rr = 0;
    while (in >> t >> rr) found.push_back(t / 1000.0);
    return found;
}

std::string screenshotPath(const std::string& name) {
    const std::string shots = std::string(VX_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    return shots + "/" + name;
}

std::vector<std::pair<std::string, std::vector<std::string>>> g_started;
platform::exec::Result fakeStarter(const std::string& program, const std::vector<std::string>& args, bool,
                                   const std::string&) {
    g_started.emplace_back(program, args);
    return {true, 0};
}

} // namespace

class Road : public PramoFixture {
protected:
    void SetUp() override {
        PramoFixture::SetUp();
        g_started.clear();
        platform::exec::setStarter(&fakeStarter);
    }
    void TearDown() override {
        platform::exec::setStarter(nullptr);
        PramoFixture::TearDown();
    }
};

TEST_F(Road, CommandLineEdfToDetectedBeatsAndSavedRriFile) {
    constexpr int seconds = 300, rate = 500;
    const Synthetic syn = synthetic(seconds, rate);
    fixtures::EdfFile e;
    e.reserved = "EDF+C";
    e.records = seconds;
    fixtures::EdfSignal ecg;
    ecg.dimension = "mV";
    ecg.physMin = "-5";
    ecg.physMax = "5";
    ecg.samplesPerRecord = rate;
    ecg.values = syn.ecg;
    fixtures::EdfSignal annot;
    annot.annotations = true;
    annot.samplesPerRecord = 40;
    e.channels = {ecg, annot};
    std::filesystem::create_directories(prog.file("recs"));
    std::filesystem::create_directories(prog.file("RRIsamples")); // the delivered results folder
    const std::string edf = prog.file("recs/road.edf");
    testing_support::writeFile(edf, e.bytes());

    bool readerShown = false;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* r = dynamic_cast<TEdfWindow*>(&d);
        if (!r) return int(QDialog::Rejected);
        readerShown = true;
        r->show();
        EXPECT_EQ(r->LabelSR->text(), "500 Hz");
        QApplication::processEvents();
        r->grab().save(QString::fromStdString(screenshotPath("pramo_road_edf_reader.png")));
        r->OKBtnClick();
        EXPECT_TRUE(r->outcome().ok) << r->outcome().error;
        r->hide();
        return r->result();
    }};
    // As at start-up: the window shows and then opens the recording named on the command line.
    TMainForm& f = start({edf});
    RegisterRecordingReaders(f);
    f.resize(1400, 900);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    for (int i = 0; i < 100 && !readerShown; ++i) QTest::qWait(20);
    ASSERT_TRUE(readerShown);
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    EXPECT_FALSE(f.introVisible());

    // The sample file holds every sample of the ECG channel.
    EXPECT_EQ(std::filesystem::file_size(WorkFile(kSampleFile)), 2u * seconds * rate + 8u);

    const std::vector<double> found = beatListTimes();
    ASSERT_GT(found.size(), 300u);
    expectBeatsFound(syn.beats, found, seconds);

    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(QString::fromStdString(screenshotPath("pramo_road_rrview.png"))));

    ASSERT_EQ(f.FileSave(), TSaveResult::Saved) << RriFileName << ": " << (ui.messages.empty() ? "" : ui.lastText());
    ASSERT_TRUE(std::filesystem::exists(RriFileName)) << RriFileName;
    std::ifstream rri(RriFileName);
    std::string line;
    std::size_t lines = 0;
    while (std::getline(rri, line))
        if (!line.empty() && line != "\r") ++lines;
    EXPECT_GE(lines + 2, found.size());

    // LT-Vexa hands the saved RRI file to the analysis program.
    testing_support::writeFile(prog.file("Tavrin"), "#!/bin/sh\n");
    ui.answers = {platform::ui::No}; // keep the RRI file just written
    f.SpeedButton4Click();
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0].first, prog.file("Tavrin"));
    EXPECT_EQ(g_started[0].second, std::vector<std::string>{RriFileName});
}

// An MIT record in format 212 with 11-bit samples (ADC zero 1024, 200 units per mV, R waves of about
// 1 mV), opened through File > Open at the delivered gain, gives its beats with the band-pass filter
// off and on: the filtered road scores as the unfiltered one does.
class MitRoad : public Road, public ::testing::WithParamInterface<bool> {};

TEST_P(MitRoad, MitRecordAtTheDeliveredGainGivesItsBeats) {
    const bool filter = GetParam();
    constexpr int seconds = 300, rate = 360;
    const Synthetic syn = synthetic(seconds, rate);
    std::vector<std::vector<int>> frames;
    for (int v : syn.ecg) frames.push_back({1024 + static_cast<int>(std::lround(v / 32767.0 * 5.0 * 200.0))});
    std::filesystem::create_directories(prog.file("mit"));
    std::filesystem::create_directories(prog.file("RRIsamples"));
    const std::string hea = prog.file("mit/road.hea");
    testing_support::writeFile(hea, "road 1 360 " + std::to_string(frames.size()) +
                                        "\r\nroad.dat 212 200 11 1024 0 0 0 ECG lead II\r\n# synthetic\r\n");
    testing_support::writeFile(prog.file("mit/road.dat"), fixtures::mitSignalBytes(frames, 212));

    TMainForm& f = start();
    RegisterRecordingReaders(f);
    f.resize(1400, 900);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ui.openChoices.push_back(platform::ui::FileChoice{hea, 16});
    bool readerShown = false;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* r = dynamic_cast<TMitWindow*>(&d);
        if (!r) return int(QDialog::Rejected);
        readerShown = true;
        r->show();
        EXPECT_EQ(r->LabelSR->text(), "360 Hz");
        EXPECT_EQ(r->LabelCN->text(), "ECG lead II");
        EXPECT_EQ(Mit.EcgGain, 2.0);
        QTest::mouseClick(r->filtbox, Qt::LeftButton); // the user's click, whatever its state was
        if (r->filtbox->isChecked() != filter) QTest::mouseClick(r->filtbox, Qt::LeftButton);
        EXPECT_EQ(r->filtbox->isChecked(), filter);
        QApplication::processEvents();
        r->grab().save(QString::fromStdString(
            screenshotPath(filter ? "pramo_road_mit_reader_filtered.png" : "pramo_road_mit_reader.png")));
        r->OKBtnClick();
        EXPECT_TRUE(r->outcome().ok) << r->outcome().error;
        r->hide();
        return r->result();
    }};
    f.Open1Click();
    ASSERT_TRUE(readerShown);
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    EXPECT_EQ(EcgFilterActive, filter);
    EXPECT_EQ(RateFactor, 360.0 / 500.0);
    for (const auto& m : ui.messages) ADD_FAILURE() << "message: " << m.text;
    const std::vector<double> found = beatListTimes();
    ASSERT_GT(found.size(), 300u);
    expectBeatsFound(syn.beats, found, seconds);
    // The RR editor shows them.
    EXPECT_EQ(ViewMode, 3);
    EXPECT_EQ(static_cast<std::size_t>(f.series("Series1")->count()) + 1, found.size());
    EXPECT_TRUE(f.chart(1)->isVisible());
    EXPECT_TRUE(f.chart(2)->isVisible());
    ASSERT_EQ(f.FileSave(), TSaveResult::Saved);
    EXPECT_TRUE(std::filesystem::exists(prog.file("mit/road.hea"))); // kept: the delivered choice is "No"
}

INSTANTIATE_TEST_SUITE_P(FilterOffAndOn, MitRoad, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Filtered" : "Unfiltered"); });
