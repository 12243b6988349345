// The advice after a recording gives no beats, through File > Open and the real window of each
// format: every control the advice names stands in the window the recording came through, in that
// window's words (read from its widgets while it is on screen).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../core/PramoFixture.h"
#include "ReaderTables.h"
#include "RecordingFixtures.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/RawWindow.h"
#include "fileprep/import/ReaderWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/SepForm.h"
#include "fileprep/import/VitaportWindow.h"
#include "fileprep/import/WavWindow.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

using namespace pramo;

namespace {

// The texts a user sees in the window: captions, boxes, buttons and group titles that are shown.
std::set<std::string> shownTexts(const QWidget& window) {
    std::set<std::string> texts;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        if (const auto* l = qobject_cast<const QLabel*>(w)) texts.insert(platform::ui::toAnsi(l->text()));
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) texts.insert(platform::ui::toAnsi(b->text()));
        else if (const auto* g = qobject_cast<const QGroupBox*>(w)) texts.insert(platform::ui::toAnsi(g->title()));
    }
    return texts;
}

// Every text the advice puts in double quotes.
std::vector<std::string> quotedNames(const std::string& advice) {
    std::vector<std::string> names;
    for (std::size_t open = advice.find('"'); open != std::string::npos; open = advice.find('"', open + 1)) {
        const std::size_t close = advice.find('"', open + 1);
        if (close == std::string::npos) break;
        names.push_back(advice.substr(open + 1, close - open - 1));
        open = close;
    }
    return names;
}

std::string zeros(int words, int perFrame = 1, std::uint16_t word = 0) {
    std::string out;
    for (int i = 0; i < words * perFrame; ++i) fixtures::putLe16(out, word);
    return out;
}

// A Vitaport recording in the 16-bit layout of the shipped settings whose signal is the zero line:
// every sample 32768, high byte first.
std::string flatVitaport(int samples) {
    std::string out;
    for (int i = 0; i < samples; ++i) out += std::string("\x80\x00", 2);
    return out;
}

// An MIT record of one format-212 signal at its zero (1024) all along.
std::vector<std::pair<const char*, std::string>> flatMitRecord() {
    const std::vector<std::vector<int>> frames(360 * 20, std::vector<int>{1024});
    return {{"flat.hea", "flat 1 360 7200\r\nflat.dat 212 200 11 1024 0 0 0 ECG\r\n"},
            {"flat.dat", fixtures::mitSignalBytes(frames, 212)}};
}

struct Case {
    const char* name;
    int format;
    std::vector<std::pair<const char*, std::string>> files; // the first is opened
    // Sets the window as the user would and presses Continue (the window on screen).
    std::function<void(QDialog&)> use;
    std::vector<std::string> named; // the controls the advice must name
    std::vector<std::string> absent; // the words of other windows it must not use
};

class NoBeatsAdvice : public PramoFixture {};

} // namespace

TEST_F(NoBeatsAdvice, NamesOnlyControlsOfTheWindowTheRecordingCameThrough) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    AdcSamplingRate = 1000;
    AdcEcgChannel = 0;
    AdcInvert = false;
    for (int c = 1; c <= 8; ++c) SepChannelDirs[c] = "";
    const Case cases[] = {
        {"separator", rfAdcMultichannel, {{"flat.CH2", zeros(30000, 2)}},
         [](QDialog& d) { QTest::mouseClick(static_cast<TSepForm&>(d).OKBtn, Qt::LeftButton); },
         {"Invert ECG", "ECG is recorded in :"},
         {"Rescale:", "Filter*", "Zero Line Offset:"}},
        {"RAW", rfRaw, {{"flat.RAW", zeros(20000, 2)}},
         [](QDialog& d) {
             auto& w = static_cast<TRawWindow&>(d);
             w.HeaderEdit->setText("0");
             w.nchEdit->setText("2");
             w.ECGchEdit->setText("1");
             w.srEdit->setText("500");
             w.filtbox->setChecked(false);
             QTest::mouseClick(w.Apply, Qt::LeftButton);
             QTest::mouseClick(w.OKBtn, Qt::LeftButton);
         },
         {"ECG Gain :", "Apply", "Filter*", "ECG is recorded in channel:"},
         {"Rescale:", "Zero Line Offset:", "Invert signal:"}},
        {"Vitaport", rfVitaport, {{"flat.VPD", flatVitaport(12000)}},
         [](QDialog& d) {
             auto& w = static_cast<TVitaportWindow&>(d);
             w.filtbox->setChecked(false);
             QTest::mouseClick(w.OKBtn, Qt::LeftButton);
         },
         {"Gain :", "Apply", "Filter"},
         {"Rescale:", "Filter*", "Invert signal:", "Zero Line Offset:"}},
        // A window of the reader frame, its invert box ticked: untick it.
        {"MIT", rfMit, flatMitRecord(),
         [](QDialog& d) {
             auto& w = static_cast<TReaderWindow&>(d);
             if (!w.invbox->isChecked()) QTest::mouseClick(w.invbox, Qt::LeftButton);
             QTest::mouseClick(w.OKBtn, Qt::LeftButton);
         },
         {"Invert signal:", "Rescale:", "ECG is recorded in channel:"},
         {"Gain :", "ECG Gain :", "Invert ECG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, bytes] : c.files) testing_support::writeFile(prog.file(name), bytes);
        const std::string path = prog.file(c.files.front().first);
        ui.messages.clear();
        ui.openChoices = {platform::ui::FileChoice{path, FormatInfo(c.format)->filterIndex}};
        std::set<std::string> texts;
        ui.dialogHandlers = {[&](QDialog& d) {
            d.show();
            texts = shownTexts(d);
            c.use(d);
            d.hide();
            return d.result();
        }};
        f.Open1Click();
        ASSERT_TRUE(ui.dialogHandlers.empty());
        std::string advice;
        for (const std::string& t : ui.texts())
            if (t.rfind("No beats were found", 0) == 0) advice = t;
        ASSERT_FALSE(advice.empty()) << testing::PrintToString(ui.texts());
        for (const std::string& name : quotedNames(advice))
            EXPECT_TRUE(texts.count(name)) << '"' << name << "\" is not in the window:\n" << advice;
        for (const std::string& name : c.named)
            EXPECT_NE(advice.find('"' + name + '"'), std::string::npos) << name << "\n" << advice;
        for (const std::string& name : c.absent)
            EXPECT_EQ(advice.find('"' + name + '"'), std::string::npos) << name << "\n" << advice;
    }
}

// A WAV recording whose heart sounds stop after 16 s: the sounds of wav_heart.wav (2000 Hz, 19 beats
// in tests/fileprep/import/wav_reference.py) and 60 s of silence. The warning after Continue speaks
// of the heart sounds the search found, not of R waves, and names the window's own controls.
TEST_F(NoBeatsAdvice, FewHeartSoundsAreSaidToBeMissedByTheSearch) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    Wav.Smooth = 0;
    Wav.TimeWindow = {0, 0, 0, 0};
    const std::string sound = readertables::fixtureBytes("wav_heart.wav").substr(44) + std::string(2 * 2000 * 60, '\0');
    auto le = [](std::uint32_t v, int n) {
        std::string b;
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // Mono, 2000 Hz, 4000 bytes a second, 2 bytes a frame, 16 bits.
    const std::string wav = "RIFF" + le(static_cast<std::uint32_t>(36 + sound.size()), 4) + "WAVEfmt " + le(16, 4) +
                            le(1, 2) + le(1, 2) + le(2000, 4) + le(4000, 4) + le(2, 2) + le(16, 2) + "data" +
                            le(static_cast<std::uint32_t>(sound.size()), 4);
    const std::string path = prog.file("heart sounds stop.wav");
    testing_support::writeFile(path, wav + sound);
    ui.openChoices = {platform::ui::FileChoice{path, FormatInfo(rfWav)->filterIndex}};
    std::set<std::string> texts;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto& w = dynamic_cast<TWavWindow&>(d);
        w.show();
        texts = shownTexts(w);
        QTest::mouseClick(w.OKBtn, Qt::LeftButton);
        w.hide();
        return w.result();
    }};
    f.Open1Click();
    ASSERT_TRUE(ui.dialogHandlers.empty());
    std::string warning;
    for (const std::string& t : ui.texts())
        if (t.rfind("Only ", 0) == 0) warning = t;
    // 76 s of sound, the envelope 2 x 10 samples of 500 Hz shorter.
    EXPECT_NE(warning.find(" beats were found in 76 s of recording ("), std::string::npos) << warning;
    EXPECT_NE(warning.find(" a minute): the search missed most heart sounds.\n"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("R wave"), std::string::npos) << warning;
    for (const std::string& name : quotedNames(warning))
        EXPECT_TRUE(texts.count(name)) << '"' << name << "\" is not in the window:\n" << warning;
}
