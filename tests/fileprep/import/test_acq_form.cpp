#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "../core/PramoFixture.h"
#include "ReaderTables.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/AcqWindow.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/chart/Chart.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

// The fixture and expectations of tests/fileprep/import/acq_reference.py.
namespace {
struct AcqFormTest : ::testing::Test {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    void SetUp() override {
        ResetProgramData();
        WorkDir = dir.path();
        SourceFileName = dir.file("rec.acq");
        Acq = TFormatOptions{};
    }
};
} // namespace

TEST_F(AcqFormTest, DrawsInTheChannelsFullScaleAndContinueWritesTheSampleAndMarkerFiles) {
    testing_support::writeFile(SourceFileName, readertables::fixtureBytes("acq.acq"));
    testing_support::writeFile(WorkFile(kMarkerFile), "1\told marker\r\n");
    Acq.EcgGain = 1.7;
    Acq.ZeroAdjust = 15;
    Acq.Invert = true;
    TAcqWindow form;
    form.FnpEditCh->setText("1");
    form.show();
    ASSERT_TRUE(form.OKBtn->isEnabled());
    EXPECT_EQ(form.LabelNC->text(), "3");
    EXPECT_EQ(form.LabelSR->text(), "333.3333 Hz");
    EXPECT_EQ(form.LabelCN->text(), "0");
    EXPECT_EQ(form.LabelCL->text(), "ECG Lead IIx");
    EXPECT_EQ(form.LabelCU->text(), "mV");
    // The axis spans -F..F; a drawn value is the converted one before its scaling by 2048 / F.
    EXPECT_EQ(form.Chart1->leftAxis().minimum(), -10);
    EXPECT_EQ(form.Chart1->leftAxis().maximum(), 10);
    const auto expected = readertables::expectedWords("acq_ch1_expected.txt");
    // For a look: build/screenshots/pramo_acq_reader.png.
    std::filesystem::create_directories(std::string(VX_BINARY_DIR) + "/screenshots");
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString::fromStdString(std::string(VX_BINARY_DIR) + "/screenshots/pramo_acq_reader.png")));
    const auto& line = *form.Chart1->findSeries("Series1");
    ASSERT_EQ(line.count(), 4000u);
    for (std::size_t i : {0u, 1u, 2999u, 3999u}) EXPECT_NEAR(line.y(i) * 2048 / 10, expected[i], 0.5) << i;

    // Channel 3 has a full scale of 0: refused, the window stays, no sample file.
    form.SpinButton1DownClick();
    EXPECT_EQ(form.FnpEditCh->text(), "3");
    EXPECT_EQ(form.LabelCL->text(), "Event");
    form.OKBtnClick();
    EXPECT_FALSE(form.outcome().ok);
    EXPECT_EQ(ui.lastText(), "The full scale of channel 3 is 0; it cannot be scaled.");
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));

    form.SpinButton1UpClick();
    EXPECT_EQ(form.FnpEditCh->text(), "1");
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    EXPECT_EQ(Acq.EcgChannel, 1);
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    EXPECT_EQ(trailer.Rate, 333);
    EXPECT_EQ(samples, std::vector<int16_t>(expected.begin(), expected.end() - 4));
    EXPECT_EQ(testing_support::readFile(WorkFile(kMarkerFile)), readertables::fixtureBytes("acq_expected.ema"));
}

TEST_F(AcqFormTest, ARecordingWithoutMarkersLeavesNoMarkerFile) {
    // The marker block behind the samples counts 0 markers.
    std::string bytes = readertables::fixtureBytes("acq.acq");
    const std::size_t count = 256 + 252 + 108 + 160 + 10 + 12 + 4200 * 12 + 4;
    ASSERT_EQ(bytes[count], 5);
    bytes[count] = 0;
    testing_support::writeFile(SourceFileName, bytes);
    testing_support::writeFile(WorkFile(kMarkerFile), "1\told marker\r\n");
    TAcqWindow form;
    form.FnpEditCh->setText("2");
    form.show();
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kMarkerFile)));
}

TEST_F(AcqFormTest, AShortFirstChannelLeavesOnlyBack) {
    // A good recording first, so there are labels to clear.
    testing_support::writeFile(SourceFileName, readertables::fixtureBytes("acq.acq"));
    TAcqWindow form;
    form.show();
    EXPECT_EQ(form.LabelNC->text(), "3");
    form.hide();
    std::string bytes = readertables::fixtureBytes("acq.acq");
    bytes[256 + 88] = static_cast<char>(0x9F); // 4000 - 1 = 0x0F9F
    bytes[256 + 89] = static_cast<char>(0x0F);
    testing_support::writeFile(SourceFileName, bytes);
    form.show();
    EXPECT_EQ(ui.lastText(), "Data file is too short.");
    EXPECT_FALSE(form.OKBtn->isEnabled());
    EXPECT_TRUE(form.CancelBtn->isEnabled());
    for (QLabel* l : {form.LabelNC, form.LabelSR, form.LabelCN, form.LabelCL, form.LabelCU}) EXPECT_TRUE(l->text().isEmpty());
}

// Through File > Open: after Continue the handler loads the marker file and takes the rate.
class AcqOpen : public PramoFixture {};

namespace {
// File > Open on a fixture copied to `path`: in the reader window `act` runs,
// then Continue. Returns whether the window came up.
bool openAcq(TMainForm& f, testing_support::ScriptedUi& ui, const std::string& path, const std::string& fixture,
             const std::function<void(TAcqWindow&)>& act) {
    testing_support::writeFile(path, readertables::fixtureBytes(fixture));
    ui.openChoices.push_back(platform::ui::FileChoice{path, FormatInfo(rfAcq)->filterIndex});
    // Beats of a recording before are not what these tests look at: on without saving them.
    if (f.unsavedBeats()) ui.answers = {platform::ui::No};
    bool shown = false;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* w = dynamic_cast<TAcqWindow*>(&d);
        if (!w) return int(QDialog::Rejected);
        shown = true;
        w->show();
        act(*w);
        if (w->OKBtn->isEnabled()) w->OKBtnClick();
        if (w->isVisible()) w->CancelBtn->click();
        w->hide();
        return w->result();
    }};
    f.Open1Click();
    return shown;
}
} // namespace

TEST_F(AcqOpen, ContinueLoadsTheMarkersAndSetsTheRate) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    const std::string path = prog.file("rec.acq");
    ASSERT_TRUE(openAcq(f, ui, path, "acq.acq", [](TAcqWindow& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "AcqKnowledge Format - rec.acq");
    }));
    EXPECT_EQ(OpenedFilePath, path);
    EXPECT_DOUBLE_EQ(RateFactor, 333 / 500.0);
    ASSERT_EQ(MarkerCount, 5);
    EXPECT_DOUBLE_EQ(MarkerTimes[1], 0.3);
    EXPECT_EQ(MarkerTexts[1], "R wave");
    EXPECT_EQ(MarkerTexts[4], "Line  break");
}

// acq_dividers.acq of acq_reference.py: base rate 2000 Hz, channel 1 "Pulse" every tick (9001
// samples), channel 2 "EKG" every second tick (4501 samples, 1000 Hz). Each is shown, described and
// converted at its own rate; the expected words are the values the script wrote (F = 2048, so a
// word is the stored value).
TEST_F(AcqFormTest, DividedChannelsAreShownAndConvertedAtTheirOwnRates) {
    testing_support::writeFile(SourceFileName, readertables::fixtureBytes("acq_dividers.acq"));
    std::vector<TInfoPage> pages;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* info = dynamic_cast<TInfoForm*>(&d);
        if (!info) return int(QDialog::Rejected);
        TInfoPage p;
        for (auto [grid, rows] : {std::pair{info->StringGrid1, &p.file}, std::pair{info->StringGrid2, &p.channel}})
            for (int r = 0; r < grid->rowCount(); ++r)
                rows->emplace_back(grid->item(r, 0)->text().toStdString(), grid->item(r, 1)->text().toStdString());
        pages.push_back(p);
        return int(QDialog::Accepted);
    }};
    ui.dialogHandlers.push_back(ui.dialogHandlers.front());
    const struct {
        int channel;
        const char *comment, *rate, *samples, *duration;
        int trailer;
        double lastX; // the 4000th preview sample's time
    } cases[] = {{1, "Pulse", "2000 Hz", "9001", "00 : 00 : 04.500", 2000, 2.0},
                 {2, "EKG", "1000 Hz", "4501", "00 : 00 : 04.501", 1000, 4.0}};
    TAcqWindow form;
    form.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        form.FnpEditCh->setText(QString::number(c.channel));
        form.Filtriraj();
        EXPECT_EQ(form.LabelCL->text(), c.comment);
        EXPECT_EQ(form.LabelSR->text(), c.rate);
        const auto expected = readertables::expectedWords("acq_div_ch" + std::to_string(c.channel) + "_expected.txt");
        const auto& line = *form.Chart1->findSeries("Series1");
        ASSERT_EQ(line.count(), 4000u);
        for (std::size_t i : {0u, 100u, 1601u, 3999u}) EXPECT_EQ(line.y(i), expected[i]) << i; // drawn as stored: gain 1, F = 2048
        EXPECT_NEAR(line.x(3999), c.lastX, 1e-9);
        form.ButtonFIClick();
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.back().file[4].second, c.rate);
        EXPECT_EQ(pages.back().channel[3].second, c.samples);
        EXPECT_EQ(pages.back().channel[5].second, c.duration);
    }
    EXPECT_EQ(pages.size(), 2u);
    form.SpinButton1DownClick(); // 2 -> 1
    form.SpinButton1UpClick();   // 1 -> 2
    EXPECT_EQ(form.FnpEditCh->text(), "2");
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    EXPECT_EQ(trailer.Rate, 1000);
    const auto expected = readertables::expectedWords("acq_div_ch2_expected.txt");
    EXPECT_EQ(samples, std::vector<int16_t>(expected.begin(), expected.end() - 4));
    // Markers at their base-rate ticks, whichever channel: tick 8618 of 2000 Hz is 4309 ms.
    EXPECT_EQ(testing_support::readFile(WorkFile(kMarkerFile)), readertables::fixtureBytes("acq_div_expected.ema"));
}

// A file that stores its samples compressed: refused as the window comes up, with the reason; only
// Back leads on and no sample file or marker file is written.
TEST_F(AcqFormTest, ACompressedRecordingIsRefusedAndNothingIsConverted) {
    testing_support::writeFile(SourceFileName, readertables::fixtureBytes("acq_compressed.acq"));
    TAcqWindow form;
    form.show();
    EXPECT_EQ(ui.lastText(),
              "The file is compressed: its samples are stored compressed, and this reader reads uncompressed AcqKnowledge files only.");
    EXPECT_FALSE(form.OKBtn->isEnabled());
    EXPECT_TRUE(form.CancelBtn->isEnabled());
    form.OKBtnClick(); // a click that gets through anyway converts nothing
    EXPECT_FALSE(form.outcome().ok);
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kMarkerFile)));
}

// Through File > Open: the channel's own rate goes into RateFactor and the sample file's trailer; the
// markers keep their base-rate times whichever channel is converted.
TEST_F(AcqOpen, DividedChannelsOpenAtTheirOwnRates) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    const std::string path = prog.file("rec.acq");
    for (int channel : {2, 1}) {
        SCOPED_TRACE(channel);
        Acq.EcgChannel = channel;
        std::string rate;
        ASSERT_TRUE(openAcq(f, ui, path, "acq_dividers.acq", [&](TAcqWindow& w) {
            EXPECT_EQ(w.FnpEditCh->text().toInt(), channel);
            rate = w.LabelSR->text().toStdString();
        }));
        EXPECT_EQ(rate, channel == 2 ? "1000 Hz" : "2000 Hz");
        EXPECT_EQ(OpenedFilePath, path);
        EXPECT_DOUBLE_EQ(RateFactor, channel == 2 ? 1000 / 500.0 : 2000 / 500.0);
        std::vector<int16_t> samples;
        TSampleTrailer trailer;
        ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
        EXPECT_EQ(trailer.Rate, channel == 2 ? 1000 : 2000);
        const auto expected = readertables::expectedWords("acq_div_ch" + std::to_string(channel) + "_expected.txt");
        EXPECT_EQ(samples, std::vector<int16_t>(expected.begin(), expected.end() - 4));
        ASSERT_EQ(MarkerCount, 3);
        EXPECT_DOUBLE_EQ(MarkerTimes[1], 0.0);
        EXPECT_DOUBLE_EQ(MarkerTimes[2], 4.309);
        EXPECT_EQ(MarkerTexts[2], "Tilt");
        EXPECT_DOUBLE_EQ(MarkerTimes[3], 4.5);
    }
}

TEST_F(AcqOpen, ACompressedRecordingIsRefusedAndNothingIsConverted) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    // The recording before keeps its work files.
    testing_support::writeFile(WorkFile(kMarkerFile), "1\told marker\r\n");
    bool enabled = true;
    ASSERT_TRUE(openAcq(f, ui, prog.file("rec.acq"), "acq_compressed.acq", [&](TAcqWindow& w) { enabled = w.OKBtn->isEnabled(); }));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(ui.lastText(),
              "The file is compressed: its samples are stored compressed, and this reader reads uncompressed AcqKnowledge files only.");
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    EXPECT_EQ(testing_support::readFile(WorkFile(kMarkerFile)), "1\told marker\r\n");
    EXPECT_EQ(MarkerCount, 0);
}

// acq_few_beats.acq of acq_reference.py: 62 s of a clean 1000-Hz ECG, 73 beats, on an amplifier
// offset that keeps most R peaks below the detector's smallest peak. At the delivered settings
// without the band-pass the detector finds few of them: said with the count the beat list holds, the
// duration and the rate a minute, before any RRI file is written. With the band-pass it finds the
// beats and nothing is said. The folder is named with blanks, as users name them.
TEST_F(AcqOpen, TooFewBeatsForTheRecordingAreSaid) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    std::filesystem::create_directories(prog.file("Labor Aufnahmen"));
    const std::string path = prog.file("Labor Aufnahmen/ecg 62 s.acq");
    auto beatLines = [] {
        int n = 0;
        for (const char c : testing_support::readFile(BeatListFileName)) n += c == '\n';
        return n;
    };
    auto fewBeatNotices = [&] {
        std::vector<std::string> few;
        for (const std::string& t : ui.texts())
            if (t.rfind("Only ", 0) == 0) few.push_back(t);
        return few;
    };
    ASSERT_TRUE(openAcq(f, ui, path, "acq_few_beats.acq", [](TAcqWindow& w) {
        EXPECT_FALSE(w.filtbox->isChecked());
        EXPECT_EQ(w.LabelSR->text(), "1000 Hz");
    }));
    const int found = beatLines();
    EXPECT_GE(found, 3);
    EXPECT_LT(found * 60.0 / 62.0, 20.0);
    char rate[16];
    std::snprintf(rate, sizeof rate, "%.1f", found * 60.0 / 62.0);
    EXPECT_EQ(fewBeatNotices(),
              (std::vector<std::string>{"Only " + std::to_string(found) + " beats were found in 62 s of recording (" +
                                        rate + " a minute): the detector missed most R waves.\n"
                                        "Tick \"Filter*\", raise the ECG gain (\"Rescale:\") or choose the channel "
                                        "that holds the ECG (\"ECG is recorded in channel:\") in the reader window "
                                        "and open the recording again."}));
    EXPECT_FALSE(std::filesystem::exists(RriFileName));

    ui.messages.clear();
    ASSERT_TRUE(openAcq(f, ui, path, "acq_few_beats.acq", [](TAcqWindow& w) { QTest::mouseClick(w.filtbox, Qt::LeftButton); }));
    EXPECT_TRUE(EcgFilterActive);
    EXPECT_TRUE(fewBeatNotices().empty());
    // All 73 beats but the one in the detector's first second, in which it learns.
    EXPECT_GE(beatLines(), 70);
}
