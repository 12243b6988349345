// The WAV heart-sound window and its handler on the fixture of tests/fileprep/import/wav_reference.py
// (expected numbers from that script): labels, charts and marks, the smoothing edit, Continue writing
// the envelope and the beat list that the detection stage loads as it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QListWidget>

#include "../core/PramoFixture.h"
#include "fileprep/core/Reposit.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/WavWindow.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;
using testing_support::readFile;

namespace {

std::string fixture() { return readFile(testing_support::fixture("wav_heart.wav")); }

// A silent mono 500 Hz file of n samples.
std::string silence(int n) {
    auto le32 = [](std::uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    const std::string data(static_cast<std::size_t>(2 * n), '\0');
    return "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + std::string("\1\0\1\0", 4) + le32(500) + le32(1000) +
           std::string("\2\0\x10\0", 4) + "data" + le32(static_cast<std::uint32_t>(data.size())) + data;
}

} // namespace

TEST(WavForm, ShowsTheSoundTheEnvelopeAndItsHeartSoundsAndContinueWritesTheBeatList) {
    ResetProgramData();
    testing_support::TempDir dir;
    WorkDir = dir.path();
    SourceFileName = dir.file("heart.wav");
    testing_support::writeFile(SourceFileName, fixture());
    Wav = TFormatOptions{};
    Wav.Smooth = 10;
    testing_support::ScriptedUi ui;
    TWavWindow form;
    form.show();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(form.Label2->text(), "2000 Hz");
    EXPECT_EQ(form.Label7->text(), "500 Hz");
    EXPECT_EQ(form.Label4->text(), "0:0:16");
    EXPECT_FALSE(form.Label6->text().isEmpty());
    EXPECT_EQ(form.FnpNumericEdit1->text(), "10");
    EXPECT_EQ(form.Chart1->findSeries("Series1")->count(), 5499u);
    // P = 12546, Q = 13144 (script): the range adds a fifth on either side.
    EXPECT_DOUBLE_EQ(form.Chart1->leftAxis().minimum(), -(13144 + 13144 / 5.0));
    EXPECT_DOUBLE_EQ(form.Chart1->leftAxis().maximum(), 12546 + 12546 / 5.0);
    const auto& env = *form.Chart2->findSeries("Series2");
    ASSERT_EQ(env.count(), 5500u);
    EXPECT_DOUBLE_EQ(env.x(0), 10 / 500.0);
    const auto& marks = *form.Chart2->findSeries("Series4");
    ASSERT_EQ(marks.count(), 13u);
    EXPECT_DOUBLE_EQ(marks.x(0), 374 / 500.0);
    EXPECT_EQ(marks.y(0), 5640);
    EXPECT_DOUBLE_EQ(marks.x(12), 5214 / 500.0);
    // For a look: build/screenshots/pramo_wav_reader.png.
    std::filesystem::create_directories(std::string(VX_BINARY_DIR) + "/screenshots");
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString::fromStdString(std::string(VX_BINARY_DIR) + "/screenshots/pramo_wav_reader.png")));

    // A width of 4 is kept but not drawn; 20 is drawn.
    form.FnpNumericEdit1->setText("20");
    form.Button1Click();
    EXPECT_EQ(Wav.Smooth, 20);
    EXPECT_EQ(form.wavReader().shownPreview().smooth, 20);
    const std::size_t drawnWith20 = form.Chart2->findSeries("Series2")->count();
    form.FnpNumericEdit1->setText("4");
    form.FnpNumericEdit1Change();
    EXPECT_EQ(Wav.Smooth, 4);
    EXPECT_EQ(form.wavReader().shownPreview().smooth, 20);
    EXPECT_EQ(form.Chart2->findSeries("Series2")->count(), drawnWith20);
    form.FnpNumericEdit1->setText("3");
    form.FnpNumericEdit1Change();
    EXPECT_EQ(Wav.Smooth, 4);
    EXPECT_EQ(ui.lastText(), "The triangular smooth must be a whole number from 4 to 200.");

    form.FnpNumericEdit1->setText("4");
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    // 8000 decimated samples, s = 4: positions 4 .. 8000 - 8, no trailer.
    EXPECT_EQ(std::filesystem::file_size(WorkFile(kSampleFile)), (8000u - 12 + 1) * 2);
    // The first heart sound drawn last (374, found with s = 20): 2N - 2s and 2N - s with s = 4.
    const std::string beats = readFile(WorkFile(kBeatListFile));
    EXPECT_EQ(beats.substr(0, beats.find('\n') + 1), "740 744\r\n");
    EXPECT_GE(WavDisplayDivisor, 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(WavForm, NoFirstHeartSoundIsSaidAndNothingIsConverted) {
    ResetProgramData();
    testing_support::TempDir dir;
    WorkDir = dir.path();
    SourceFileName = dir.file("quiet.wav");
    testing_support::writeFile(SourceFileName, silence(3000));
    Wav = TFormatOptions{};
    Wav.Smooth = 10;
    testing_support::ScriptedUi ui;
    TWavWindow form;
    form.show();
    EXPECT_EQ(ui.lastText(), kWavNoFirstSound);
    EXPECT_EQ(form.Chart2->findSeries("Series4")->count(), 0u);
    ui.messages.clear();
    form.OKBtnClick();
    EXPECT_FALSE(form.outcome().ok);
    EXPECT_EQ(ui.lastText(), kWavNoFirstSound);
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kBeatListFile)));
    EXPECT_NE(form.result(), QDialog::Accepted);
}

TEST_F(PramoFixture, WavHandlerLoadsTheReadersBeatListWithoutDetection) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    const std::string src = prog.file("heart.wav");
    testing_support::writeFile(src, fixture());
    Wav.Smooth = 0; // as the delivered configuration holds it
    Wav.TimeWindow = {0, 0, 0, 0};
    ui.openChoices.push_back(platform::ui::FileChoice{src, 20});
    bool shown = false;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* w = dynamic_cast<TWavWindow*>(&d);
        if (!w) return int(QDialog::Rejected);
        shown = true;
        w->show();
        EXPECT_EQ(w->windowTitle().toStdString(), "WAV Format - heart.wav");
        EXPECT_EQ(w->FnpNumericEdit1->text(), "10");
        w->OKBtnClick();
        w->hide();
        return w->result();
    }};
    f.Open1Click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(RecordingFormat, rfWav);
    EXPECT_EQ(RateFactor, 1.0);
    EXPECT_FALSE(EcgFilterActive);
    EXPECT_EQ(f.Ini().readInteger("WAV Format", "smooth", 0), 10);
    EXPECT_EQ(WavDisplayDivisor, 5); // largest envelope value of the script
    // The 19 lines of the script's beat list, loaded as they stand.
    EXPECT_EQ(readFile(WorkFile(kBeatListFile)), readFile(testing_support::fixture("wav_heart_beats.txt")));
    ASSERT_EQ(BeatCount, 19);
    EXPECT_DOUBLE_EQ(BeatTime[0], 0.728);
    EXPECT_DOUBLE_EQ(BeatRR[1], 800);
    EXPECT_DOUBLE_EQ(BeatTime[1], 1.528);

    // Saved to the Repository, the list opens from there as it stands: its first interval (738 ms)
    // is longer than the time of its beat.
    const std::vector<double> times(BeatTime.begin(), BeatTime.begin() + 19), rr(BeatRR.begin(), BeatRR.begin() + 19);
    f.Save1Click();
    EXPECT_EQ(ui.lastText(), "Data successfully saved to the Repository.");
    ui.messages.clear();
    ui.dialogHandlers = {[](QDialog& d) {
        auto& r = dynamic_cast<TRepositForm&>(d);
        r.FileListBox1->setCurrentRow(0);
        return int(QDialog::Accepted);
    }};
    f.Open2Click();
    EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.texts());
    EXPECT_TRUE(FromRepository);
    ASSERT_EQ(BeatCount, 19);
    EXPECT_DOUBLE_EQ(BeatRR[0], 738);
    EXPECT_EQ(std::vector<double>(BeatTime.begin(), BeatTime.begin() + 19), times);
    EXPECT_EQ(std::vector<double>(BeatRR.begin(), BeatRR.begin() + 19), rr);
}

// After a heart-sound recording, whose envelope is drawn divided by its display divisor, a
// Repository entry of another recording (a sine of +-1000 at 500 Hz, as an EDF recording leaves its
// samples) is drawn from its own samples: the divisor stays with the recording it was found for.
TEST_F(PramoFixture, AnEntryOpenedAfterAHeartSoundRecordingDrawsItsOwnSamples) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    const std::string src = prog.file("heart.wav");
    testing_support::writeFile(src, fixture());
    Wav.Smooth = 10;
    Wav.TimeWindow = {0, 0, 0, 0};
    ui.openChoices.push_back(platform::ui::FileChoice{src, 20});
    ui.dialogHandlers = {[](QDialog& d) {
        auto* w = dynamic_cast<TWavWindow*>(&d);
        if (!w) return int(QDialog::Rejected);
        w->show();
        w->OKBtnClick();
        w->hide();
        return w->result();
    }};
    f.Open1Click();
    ASSERT_EQ(RecordingFormat, rfWav);
    ASSERT_EQ(WavDisplayDivisor, 5);
    // The envelope as drawn: each word divided by 5 (whole-number division).
    std::vector<std::int16_t> envelope;
    TSampleTrailer none;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), envelope, none));
    const auto& drawn = *f.series("FastLineSeries1");
    ASSERT_GT(drawn.count(), 0u);
    EXPECT_EQ(drawn.y(0), envelope[static_cast<std::size_t>(EcgWindowStart)] / 5);

    const std::string dir = prog.file("Repository");
    std::filesystem::create_directories(dir);
    std::vector<std::int16_t> sine;
    for (int i = 0; i < 5000; ++i) sine.push_back(static_cast<std::int16_t>(std::lround(1000 * std::sin(2 * M_PI * i / 500.0))));
    ASSERT_FALSE(WriteSampleFile(dir + "/sine.rpd", sine, 500));
    std::string beats;
    for (int t = 800; t <= 9600; t += 800) beats += std::to_string(t) + ".00\t800.00\r\n";
    testing_support::writeFile(dir + "/sine.rpr", beats);
    ui.dialogHandlers = {[](QDialog& d) {
        auto& r = dynamic_cast<TRepositForm&>(d);
        r.show();
        r.FileListBox1->setCurrentItem(r.FileListBox1->findItems("sine.rpr", Qt::MatchExactly).front());
        r.Open->click();
        r.hide();
        return r.result();
    }};
    ui.answers = {platform::ui::No}; // the heart-sound beats go unsaved
    f.Open2Click();
    ASSERT_TRUE(FromRepository);
    ASSERT_EQ(BeatCount, 12);
    ASSERT_GT(drawn.count(), 0u);
    // The sine's own peaks (samples 125 and 375 of each second), not a fifth of them.
    EXPECT_EQ(drawn.maxY(), 1000);
    EXPECT_EQ(drawn.minY(), -1000);
    for (std::size_t i = 0; i < drawn.count(); ++i)
        ASSERT_EQ(drawn.y(i), sine[static_cast<std::size_t>(EcgWindowStart) + i]) << i;
}
