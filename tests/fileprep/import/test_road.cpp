// The main road of the file-preparation program: an EDF recording named on the command line opens
// the EDF reader, Continue writes the sample file, the detector finds the beats, the RR view shows
// them and Save writes the RRI file; a day-long one-channel binary recording, and what a failure on
// the road leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <QAction>
#include <QListWidget>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "../core/PramoFixture.h"
#include "RecordingFixtures.h"
#include "fileprep/core/BeatFile.h"
#include "fileprep/core/RWaveDetector.h"
#include "fileprep/core/Reposit.h"
#include "fileprep/import/BinWindow.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/MitWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/chart/Chart.h"
#include "platform/exec/Exec.h"
#include "platform/ui/NumEdit.h"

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

namespace {

// A day at 500 Hz of one-channel binary samples (86 MB): one P-QRS-T shape (R 1200 units high)
// with its R peak on a whole sample at each returned time (s); RR 0.63 .. 0.97 s.
std::vector<double> writeDayLongBinary(const std::string& path) {
    constexpr int rate = 500;
    constexpr std::int64_t samples = std::int64_t{86400} * rate;
    std::vector<std::int64_t> peaks;
    for (double t = 0.3; t < 86400 - 1;) {
        peaks.push_back(std::llround(t * rate));
        const double k = static_cast<double>(peaks.size());
        t += 0.8 + 0.12 * std::sin(2 * M_PI * k / 37) + 0.05 * std::sin(2 * M_PI * k / 1500);
    }
    constexpr int before = 200, after = 250; // samples of the shape around its peak
    std::vector<double> shape(before + after + 1);
    for (int i = 0; i <= before + after; ++i) {
        const double d = (i - before) / double(rate);
        shape[std::size_t(i)] = 1200 * std::exp(-std::pow(d / 0.012, 2)) + 250 * std::exp(-std::pow((d - 0.25) / 0.05, 2)) +
                                100 * std::exp(-std::pow((d + 0.16) / 0.02, 2)) - 200 * std::exp(-std::pow((d - 0.03) / 0.01, 2));
    }
    std::ofstream out(path, std::ios::binary);
    constexpr std::int64_t chunk = 1 << 20;
    std::vector<double> v;
    std::string bytes;
    std::size_t first = 0;
    for (std::int64_t c0 = 0; c0 < samples; c0 += chunk) {
        const std::int64_t c1 = std::min(samples, c0 + chunk);
        v.assign(static_cast<std::size_t>(c1 - c0), 0.0);
        while (first < peaks.size() && peaks[first] + after < c0) ++first;
        for (std::size_t b = first; b < peaks.size() && peaks[b] - before < c1; ++b)
            for (std::int64_t i = std::max(c0, peaks[b] - before); i <= std::min(c1 - 1, peaks[b] + after); ++i)
                v[static_cast<std::size_t>(i - c0)] += shape[static_cast<std::size_t>(i - peaks[b] + before)];
        bytes.clear();
        for (double x : v) fixtures::putLe16(bytes, static_cast<int>(std::lround(x)));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<double> beats;
    for (std::int64_t p : peaks) beats.push_back(static_cast<double>(p) / rate);
    return beats;
}

// Plays the one-channel binary reader: the rate, the filter box, Continue.
std::function<int(QDialog&)> continueBinary(int rate, bool filter, bool* shown = nullptr) {
    return [=](QDialog& d) {
        auto* w = dynamic_cast<TBinWindow*>(&d);
        if (!w) return int(QDialog::Rejected);
        if (shown) *shown = true;
        w->show();
        w->PBNumEdit2->setText(QString::number(rate));
        w->PBNumEdit2Change();
        if (w->filtbox->isChecked() != filter) QTest::mouseClick(w->filtbox, Qt::LeftButton);
        w->OKBtnClick();
        w->hide();
        return w->result();
    };
}

} // namespace

TEST_F(Road, DayLongOneChannelBinaryRecordingGivesEveryBeat) {
    std::filesystem::create_directories(prog.file("RRIsamples"));
    const std::string src = prog.file("day.bin");
    const std::vector<double> truth = writeDayLongBinary(src);
    ASSERT_EQ(std::filesystem::file_size(src), 2u * 86400 * 500);

    TMainForm& f = start();
    RegisterRecordingReaders(f);
    f.resize(1400, 900);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Bin.DeleteSource = 1;
    ui.openChoices.push_back(platform::ui::FileChoice{src, 3});
    bool shown = false;
    ui.dialogHandlers = {continueBinary(500, false, &shown)};
    f.Open1Click();
    ASSERT_TRUE(shown);
    for (const auto& m : ui.messages) ADD_FAILURE() << "message: " << m.text;
    EXPECT_EQ(std::filesystem::file_size(WorkFile(kSampleFile)), 2u * 86400 * 500 + 8u);

    // Every beat after the detector's first 10 s is in the RR view within 20 ms, and nothing else.
    ASSERT_GT(BeatCount, 100000);
    std::vector<double> found(BeatTime.begin(), BeatTime.begin() + BeatCount);
    auto after = [](const std::vector<double>& v) {
        return std::vector<double>(std::lower_bound(v.begin(), v.end(), 10.0), v.end());
    };
    const std::vector<double> want = after(truth), got = after(found);
    EXPECT_EQ(got.size(), want.size());
    std::size_t missed = 0, j = 0;
    for (double t : want) {
        while (j + 1 < got.size() && got[j + 1] <= t) ++j;
        const bool near = (j < got.size() && std::abs(got[j] - t) <= 0.020) ||
                          (j + 1 < got.size() && std::abs(got[j + 1] - t) <= 0.020);
        if (!near) ++missed;
    }
    EXPECT_EQ(missed, 0u);
    EXPECT_EQ(ViewMode, 3);
    EXPECT_TRUE(f.action("SaveRRFile1")->isEnabled());

    // The day goes to the Repository and comes back: the .rpd is the sample file as it stands (its
    // trailer included), and the restored entry has every beat over all 43 200 004 words.
    const std::vector<double> detected = found;
    f.Save1Click();
    EXPECT_EQ(ui.lastText(), "Data successfully saved to the Repository.");
    const std::string rpd = prog.file("Repository/day.rpd");
    std::error_code noRpd;
    ASSERT_EQ(std::filesystem::file_size(rpd, noRpd), 2u * 86400 * 500 + 8u) << noRpd.message();
    {
        std::ifstream a(WorkFile(kSampleFile), std::ios::binary), b(rpd, std::ios::binary);
        std::vector<char> pa(1 << 20), pb(1 << 20);
        bool same = true;
        while (same && a && b) {
            a.read(pa.data(), static_cast<std::streamsize>(pa.size()));
            b.read(pb.data(), static_cast<std::streamsize>(pb.size()));
            same = a.gcount() == b.gcount() && std::equal(pa.begin(), pa.begin() + a.gcount(), pb.begin());
        }
        EXPECT_TRUE(same);
    }
    for (const auto& w : {kSampleFile, kBeatListFile}) std::filesystem::remove(WorkFile(w));
    ui.messages.clear();
    ui.dialogHandlers = {[](QDialog& d) {
        auto& r = static_cast<TRepositForm&>(d);
        r.FileListBox1->setCurrentRow(0);
        return int(QDialog::Accepted);
    }};
    f.Open2Click();
    for (const auto& m : ui.messages) ADD_FAILURE() << "message: " << m.text;
    EXPECT_EQ(SampleWordCount, 43200004);
    EXPECT_DOUBLE_EQ(RateFactor, 1.0);
    EXPECT_EQ(ViewMode, 3);
    ASSERT_EQ(static_cast<std::size_t>(BeatCount), detected.size());
    // The entry keeps times in milliseconds with two decimals.
    std::size_t moved = 0;
    for (std::size_t i = 0; i < detected.size(); ++i)
        if (std::abs(BeatTime[i] - detected[i]) > 0.5e-5 + 1e-9) ++moved;
    EXPECT_EQ(moved, 0u);
    EXPECT_GT(f.series("FastLineSeries1")->count(), 0);
}

// Whatever stops the road after Continue, the window is left as before any recording: no wait
// panel, nothing to save or hand on, no beats of the recording before, and nothing asked at exit.
TEST_F(Road, FailedDetectionLeavesNoStaleState) {
    struct Case {
        const char* what;
        bool filter;
        std::function<void()> spoil;
        std::string said;
    };
    const Case cases[] = {
        {"detector settings that cannot confirm", false,
         [] { DetectorConstNo2 = StdConstNo2 = StdConstNN + 1; }, DetectorWindowTooShortText},
        {"a folder where the beat list goes", false,
         [] {
             std::filesystem::remove(WorkFile(kBeatListFile));
             std::filesystem::create_directories(WorkFile(kBeatListFile) + "/x");
         },
         "Cannot write the beat list "},
        {"a folder where the filter's scratch file goes", true,
         [] {
             std::filesystem::remove(WorkFile(kFilteredFile));
             std::filesystem::create_directories(WorkFile(kFilteredFile) + "/x");
         },
         "Cannot prepare the sample file "},
    };
    std::string ecg;
    for (int v : generatedEcg()) fixtures::putLe16(ecg, v);
    testing_support::writeFile(prog.file("first.bin"), ecg);
    testing_support::writeFile(prog.file("second.bin"), ecg);
    std::filesystem::create_directories(prog.file("RRIsamples"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramData();
        TMainForm& f = start();
        RegisterRecordingReaders(f);
        f.resize(1400, 900);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        ShowDetectorGraph = false; // the wait panel stands over the detector chart
        Bin.DeleteSource = 1;
        ui.openChoices.push_back(platform::ui::FileChoice{prog.file("first.bin"), 3});
        ui.dialogHandlers = {continueBinary(500, false)};
        f.Open1Click();
        ASSERT_GT(BeatCount, 50);
        ASSERT_TRUE(f.action("SaveRRFile1")->isEnabled());
        ASSERT_GT(f.series("FastLineSeries1")->count(), 0u);

        ui.messages.clear();
        ui.openChoices.push_back(platform::ui::FileChoice{prog.file("second.bin"), 3});
        // Spoiled in the reader window, where the new recording's work folder is in force.
        ui.dialogHandlers = {[&c, play = continueBinary(500, c.filter)](QDialog& d) {
            c.spoil();
            return play(d);
        }};
        ui.answers = {platform::ui::No}; // "Save RR Interval File?": on without saving
        f.Open1Click();
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0].text, "Save RR Interval File?");
        EXPECT_NE(ui.lastText().find(c.said), std::string::npos) << ui.lastText();
        EXPECT_FALSE(f.panel("Panel7")->isVisible());
        for (const char* a : {"SaveRRFile1", "SaveRRFileAs1", "Save1", "Analiza1", "Analiza2", "Analiza3"})
            EXPECT_FALSE(f.action(a)->isEnabled()) << a;
        for (const char* b : {"SbSaveAs", "SpeedButton1", "SpeedButton4", "SpeedButton5", "sbDedi"})
            EXPECT_FALSE(f.button(b)->isEnabled()) << b;
        EXPECT_EQ(BeatCount, 0);
        for (const char* s : {"Series1", "Series2", "Series3", "FastLineSeries1"})
            EXPECT_EQ(f.series(s)->count(), 0u) << s;
        EXPECT_EQ(f.FileSave(), TSaveResult::Failed);

        AutosaveRri = 2;
        SaveSettingsMode = 1;
        ui.messages.clear();
        closeForm();
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        EXPECT_FALSE(std::filesystem::exists(prog.file("RRIsamples/second.rri")));
        RemoveWorkDir();
    }
}

// What the window offers with nothing to act on. At a bare start, after a refused open at start and
// after a failed detection, File > "Save ECG As TXT File", the
// markers, the RR chart's zoom and unzoom and the ECG panel's zoom and paging are off and do nothing
// when chosen. After a run without beats all but the ECG export are off, the editor's button too: the
// prepared ECG is there and is written as text. A recording with beats turns every one on again; a
// refused open or one given up in the reader window after it leaves it and its commands on. An
// ECG chart without a window spans the recording (60 s here) or shows no time axis, never a whole day.
TEST_F(Road, CommandsWithNothingToActOnAreOffAndDoNothing) {
    std::string ecg, flat;
    for (int v : generatedEcg()) fixtures::putLe16(ecg, v);
    for (int i = 0; i < 30000; ++i) fixtures::putLe16(flat, (i % 7) - 3);
    testing_support::writeFile(prog.file("beats.bin"), ecg);
    testing_support::writeFile(prog.file("flat.bin"), flat);
    testing_support::writeFile(prog.file("bad.edf"), std::string(300, 'x'));
    std::filesystem::create_directories(prog.file("RRIsamples"));

    enum Step { OpenBeats, OpenFlat, OpenRefused, OpenGivenUp, SpoilDetector };
    struct Case {
        const char* state;
        std::vector<Step> steps;
        bool ecg, beats; // a prepared ECG, a beat series
    };
    const Case cases[] = {
        {"a bare start", {}, false, false},
        {"a refused open at start", {OpenRefused}, false, false},
        {"a recording with beats", {OpenBeats}, true, true},
        {"a refused open after a recording", {OpenBeats, OpenRefused}, true, true},
        {"an open given up in the reader window after a recording", {OpenBeats, OpenGivenUp}, true, true},
        {"a run without beats", {OpenFlat}, true, false},
        {"a run without beats after a recording", {OpenBeats, OpenFlat}, true, false},
        {"a failed detection after a recording", {OpenBeats, SpoilDetector, OpenBeats}, false, false},
        {"a recording with beats after a run without them", {OpenFlat, OpenBeats}, true, true},
    };
    // Each command with what it does when it acts (a dialog or message, a zoom, a page, a readout).
    struct Command {
        const char* name;
        bool menuItem;
    };
    const Command commands[] = {{"SaveECGAsTXT1", true}, {"ShowMarkers1", true}, {"sbShowMar", false},
                                {"SbZoom", false},       {"SbUnzoom", false},    {"BitBtn1", false},
                                {"BitBtn4", false},      {"BitBtn3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ResetProgramData();
        TMainForm& f = start();
        RegisterRecordingReaders(f);
        f.resize(1280, 800);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        Bin.DeleteSource = 1;
        for (Step s : c.steps) {
            switch (s) {
            case OpenBeats:
            case OpenFlat:
                ui.openChoices.push_back(platform::ui::FileChoice{prog.file(s == OpenBeats ? "beats.bin" : "flat.bin"), 3});
                ui.dialogHandlers = {continueBinary(500, false)};
                break;
            case OpenRefused:
                // The format's notice comes, then the open dialog again, which the user cancels.
                ui.openChoices = {platform::ui::FileChoice{prog.file("bad.edf"), FormatInfo(rfEdf)->filterIndex},
                                  std::nullopt};
                ui.dialogHandlers = {[](QDialog&) { return int(QDialog::Rejected); }};
                break;
            case OpenGivenUp:
                ui.openChoices = {platform::ui::FileChoice{prog.file("beats.bin"), 3}, std::nullopt};
                ui.dialogHandlers = {[](QDialog& d) {
                    EXPECT_TRUE(dynamic_cast<TBinWindow*>(&d));
                    return int(QDialog::Rejected); // Back
                }};
                break;
            case SpoilDetector: DetectorConstNo2 = StdConstNo2 = StdConstNN + 1; continue;
            }
            // "Save RR Interval File?" before a recording is replaced: on without saving.
            ui.answers.clear();
            if (f.unsavedBeats()) ui.answers = {platform::ui::No};
            f.action("Open1")->trigger();
            ui.dialogHandlers.clear();
        }
        EXPECT_EQ(HasBeatSeries(BeatRR.data(), BeatCount), c.beats);
        EXPECT_TRUE(ui.unexpectedDialogs.empty());

        // The ECG chart without a window: the recording's 60 s or no time axis.
        platform::chart::Chart* c2 = f.chart(2);
        if (c2->isVisible() && f.series("FastLineSeries1")->count() == 0 && c2->bottomAxis().isVisible()) {
            TMainForm::ComputeTimeOrigin();
            EXPECT_NEAR(c2->bottomAxis().minimum(), TMainForm::XOf(0), 1e-9);
            EXPECT_NEAR(c2->bottomAxis().maximum(), TMainForm::XOf(60), 1e-9);
        }
        if (std::string(c.state) == "a run without beats") {
            EXPECT_TRUE(c2->isVisible());
            EXPECT_TRUE(c2->bottomAxis().isVisible());
            QApplication::processEvents();
            EXPECT_TRUE(f.grab().save(QString::fromStdString(testing_support::lookFile("pramo_no_beats.png"))));
        }

        EXPECT_EQ(f.button("SbEDI")->isEnabled(), c.beats); // the editor, with nothing to edit without beats
        for (const Command& cmd : commands) {
            SCOPED_TRACE(cmd.name);
            const bool on = std::string(cmd.name) == "SaveECGAsTXT1" ? c.ecg : c.beats;
            const bool enabled = cmd.menuItem ? f.action(cmd.name)->isEnabled() : f.button(cmd.name)->isEnabled();
            EXPECT_EQ(enabled, on);
            ui.messages.clear();
            ui.fileRequests.clear();
            ui.saveChoices = {std::nullopt}; // a save dialog that comes is cancelled
            f.label("Marker1Time")->setText("before");
            const double shownFrom = EcgViewMinX;
            const bool zoomed = EcgZoomed;
            if (cmd.menuItem) f.action(cmd.name)->trigger();
            else f.button(cmd.name)->click();
            const bool acted = !ui.messages.empty() || !ui.fileRequests.empty() || EcgZoomed != zoomed ||
                               EcgViewMinX != shownFrom || f.label("Marker1Time")->text() != "before";
            EXPECT_EQ(acted, on);
            if (EcgZoomed) f.BitBtn2Click();
        }
        if (c.ecg && !c.beats) {
            // The ECG that gave no beats is written as text: a line a sample.
            const std::string txt = prog.file("flat.txt");
            ui.messages.clear();
            ui.saveChoices = {platform::ui::FileChoice{txt, 1}};
            f.action("SaveECGAsTXT1")->trigger();
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
            const std::string text = testing_support::readFile(txt);
            EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 30000);
            std::filesystem::remove(txt);
        }
        AutosaveRri = 1;
        SaveSettingsMode = 1;
        closeForm();
        RemoveWorkDir();
    }
}

TEST_F(Road, BinaryRecordingLongerThanTheSampleFileTakesIsRefusedAtContinue) {
    // A sparse file: 2^31 samples take no room on the disk.
    const std::string src = prog.file("huge.bin");
    testing_support::writeFile(src, std::string(8000, '\x01'));
    std::filesystem::resize_file(src, std::uintmax_t{1} << 32);
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    Bin.DeleteSource = 1;
    ui.openChoices.push_back(platform::ui::FileChoice{src, 3});
    bool open = false;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* w = dynamic_cast<TBinWindow*>(&d);
        if (!w) return int(QDialog::Rejected);
        w->show();
        w->OKBtnClick();
        open = w->isVisible();
        w->hide();
        return int(QDialog::Rejected);
    }};
    f.Open1Click();
    EXPECT_TRUE(open);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text, "The recording " + src +
                                       " is too long: it holds 2147483648 samples from the offset on, and at most "
                                       "2147483643 can be prepared.");
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
}
