// File > Open of the delivered Pramo on recordings of the MIT, EDF and AcqKnowledge formats that
// are refused: the message the user sees names the reason; headers as other programs write them
// open. Also the rate labels and rate entries of the reader windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "../core/PramoFixture.h"
#include "ReaderTables.h"
#include "RecordingFixtures.h"
#include "fileprep/import/AcqWindow.h"
#include "fileprep/import/BinWindow.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/MitWindow.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/ReaderWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/TextWindow.h"
#include "fileprep/import/WavWindow.h"
#include "platform/ui/NumEdit.h"
#include "support/TestFiles.h"

using namespace pramo;
using testing_support::writeFile;

namespace {

class OpenRefusals : public PramoFixture {
protected:
    TMainForm& open() {
        TMainForm& f = start();
        RegisterRecordingReaders(f);
        return f;
    }
    // File > Open on `path` under the entry of `code`; `handler` plays the first dialog that comes up
    // (the reader window or the wrong-format notice), the open dialog then comes back and is cancelled.
    void openAs(TMainForm& f, const std::string& path, int code, std::function<int(QDialog&)> handler) {
        ui.openChoices.push_back(platform::ui::FileChoice{path, FormatInfo(code)->filterIndex});
        ui.dialogHandlers = {std::move(handler)};
        f.Open1Click();
    }
    // The notice File > Open shows for `path` under the entry of `code`.
    std::string refusalOf(TMainForm& f, const std::string& path, int code) {
        std::string seen = "no notice";
        openAs(f, path, code, [&](QDialog& d) {
            seen = notice(d);
            return int(QDialog::Rejected);
        });
        return seen;
    }
    // The notice File > Open shows for `path`, saved for a look as `picture`.
    void lookAtNotice(TMainForm& f, const std::string& path, int code, const std::string& picture) {
        openAs(f, path, code, [&](QDialog& d) {
            d.show();
            QTest::qWait(50);
            d.grab().save(QString::fromStdString(testing_support::lookFile(picture)));
            d.hide();
            return int(QDialog::Rejected);
        });
    }
    // The texts of the wrong-format notice's labels, one a line, and whether its AcqKnowledge memo shows.
    static std::string notice(QDialog& d) {
        std::string s;
        for (const QLabel* l : d.findChildren<QLabel*>())
            if (!l->text().isEmpty()) s += l->text().toStdString() + "\n";
        const auto* memo = d.findChild<QPlainTextEdit*>("Memo1");
        if (memo && !memo->isHidden()) s += "[memo]\n";
        return s;
    }
};

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// The record line's frequency as WFDB writes it: whole, with decimals, with the counter frequency.
TEST_F(OpenRefusals, MitHeadersOpenOrSayWhyNot) {
    TMainForm& f = open();
    const std::string dir = prog.file("MIT records");
    std::filesystem::create_directories(dir);
    writeFile(dir + "/100.dat", std::string(2 * 8000, '\x01'));
    const struct {
        const char* frequency;
        const char* seen; // "window <rate label>" or the reason under the wrong-format phrase
    } cases[] = {
        {"360", "window 360 Hz"},
        {"360.0", "window 360 Hz"},
        {"250/24000", "window 250 Hz"},
        {"360.5", "The sampling frequency 360.5 Hz is not a whole number."},
        {"abc", "The record line gives no sampling frequency (\"abc\")."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        const std::string hea = dir + "/100.hea";
        writeFile(hea, "100 1 " + std::string(c.frequency) + " 8000 10:11:12 14/12/2026\r\n100.dat 16 200 16 0 0 0 0 ECG\r\n");
        std::string seen = "nothing";
        openAs(f, hea, rfMit, [&](QDialog& d) {
            if (auto* w = dynamic_cast<TMitWindow*>(&d)) {
                w->show();
                seen = "window " + w->LabelSR->text().toStdString();
                w->hide();
            } else {
                seen = notice(d);
            }
            return int(QDialog::Rejected);
        });
        if (holds(c.seen, "window")) {
            EXPECT_EQ(seen, c.seen);
        } else {
            EXPECT_TRUE(holds(seen, "Selected file is not an MIT format compatible file\n")) << seen;
            EXPECT_TRUE(holds(seen, std::string(c.seen) + "\n")) << seen;
        }
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
    }
    // An unsupported storage format, written with its blank.
    writeFile(dir + "/100.hea", "100 1 360 8000\r\n100.dat 999 200 16 0\r\n");
    const std::string seen = refusalOf(f, dir + "/100.hea", rfMit);
    EXPECT_TRUE(holds(seen, "Format 999 is not supported.\n")) << seen;
}

// File > Open of an MIT record, Back, then File > Open of one the window refuses (three signals of
// fewer than 4000 samples): behind the refusal and after it the window shows the new file's caption
// and nothing of the record before it, neither its header texts nor its trace.
TEST_F(OpenRefusals, ARecordRefusedInTheWindowShowsNothingOfTheOneBefore) {
    TMainForm& f = open();
    const std::string dir = prog.file("MIT Aufnahmen ä");
    std::filesystem::create_directories(dir);
    writeFile(dir + "/first.hea", "first 2 360 8000\r\nfirst.dat 16 200 16 0 0 0 0 ECG lead II\r\n"
                                  "first.dat 16 200 16 0 0 0 0 Respiration belt\r\n# Patient kept apart\r\n");
    writeFile(dir + "/first.dat", std::string(2 * 2 * 8000, '\x01'));
    writeFile(dir + "/short.hea", "short 3 360 3000\r\nshort.dat 16 200 16 0 0 0 0 V1\r\n"
                                  "short.dat 16 200 16 0 0 0 0 V2\r\nshort.dat 16 200 16 0 0 0 0 V3\r\n");
    writeFile(dir + "/short.dat", std::string(3 * 2 * 3000, '\x01'));

    // Every text the window shows, one a line.
    const auto texts = [](QWidget& w) {
        std::string s;
        for (const QLabel* l : w.findChildren<QLabel*>())
            if (l->isVisibleTo(&w)) s += l->text().toStdString() + "\n";
        return s;
    };
    std::string first, refused, after;
    std::size_t tracePoints = 0;
    openAs(f, dir + "/first.hea", rfMit, [&](QDialog& d) {
        auto& w = dynamic_cast<TMitWindow&>(d);
        w.show();
        first = texts(w);
        w.hide();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(holds(first, "ECG lead II\n")) << first;
    ASSERT_TRUE(holds(first, "Patient kept apart\n")) << first;
    ASSERT_TRUE(holds(first, "Number of channels:\n2\n")) << first;
    ui.messages.clear();
    openAs(f, dir + "/short.hea", rfMit, [&](QDialog& d) {
        auto& w = dynamic_cast<TMitWindow&>(d);
        w.show();
        QApplication::processEvents();
        after = texts(w);
        EXPECT_EQ(w.windowTitle().toStdString(), std::string(FormatInfo(rfMit)->captionPrefix) + "short.hea");
        for (const char* name : {"Series1", "Series2"}) tracePoints += w.Chart1->findSeries(name)->count();
        EXPECT_FALSE(w.OKBtn->isEnabled());
        w.hide();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"The signal file holds fewer than 4000 samples of each signal."});
    for (const char* earlier : {"ECG lead II", "Respiration belt", "Patient kept apart", "360 Hz"})
        EXPECT_FALSE(holds(after, earlier)) << earlier << " in\n" << after;
    EXPECT_TRUE(holds(after, "Number of channels:\n\n")) << after;
    EXPECT_EQ(tracePoints, 0u);
}

// A sleep study of 140 signals, an ECG among them: refused for its number of signals, also as EDF90,
// whose entry has no example file.
TEST_F(OpenRefusals, EdfWithMoreThan36SignalsSaysSo) {
    TMainForm& f = open();
    fixtures::EdfFile e;
    e.records = 2;
    e.channels.resize(140);
    e.channels[0].values = fixtures::wave(1000, 400, 20000);
    for (std::size_t i = 1; i < e.channels.size(); ++i) {
        e.channels[i].label = "EEG " + std::to_string(i);
        e.channels[i].samplesPerRecord = 10;
    }
    for (const auto& [name, code] : {std::pair{"psg night 1.edf", rfEdf}, std::pair{"psg night 1.rec", rfEdf90}}) {
        SCOPED_TRACE(name);
        const std::string path = prog.file(name);
        writeFile(path, e.bytes());
        const std::string seen = refusalOf(f, path, code);
        EXPECT_TRUE(holds(seen, "compatible file")) << seen;
        EXPECT_TRUE(holds(seen, "The number of signals must be 1 to 36.\n")) << seen;
    }
}

// WAV files as other programs write them that the heart-sound reader cannot take: the notice says
// in words what stands in the file.
TEST_F(OpenRefusals, WavRefusalsSayWhyInWords) {
    TMainForm& f = open();
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    auto wav = [&](std::uint32_t rate, int channels, int bits, const std::string& chunk = "data") {
        return "RIFF" + le(1036, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(static_cast<std::uint32_t>(channels), 2) +
               le(rate, 4) + le(rate * 2, 4) + le(2, 2) + le(static_cast<std::uint32_t>(bits), 2) + chunk +
               le(1000, 4) + std::string(1000, '\0');
    };
    const struct {
        const char* name;
        std::string bytes;
        std::string note;
    } cases[] = {
        {"heart sounds 44 kHz.wav", wav(44100, 1, 16), "Its sampling rate of 44100 Hz is no multiple of 500 Hz."},
        {"stereo.wav", wav(8000, 2, 16), "It holds 2 sound channels; only a mono recording (one channel) can be read."},
        {"8 bit.wav", wav(8000, 1, 8), "Its samples have 8 bits; only 16-bit samples can be read."},
        {"with list.wav", wav(8000, 1, 16, "LIST"),
         "It has no \"data\" chunk of samples; its chunks are \"fmt \", \"LIST\"."},
        {"not a sound.wav", std::string(4000, 'x'), "It does not begin with \"RIFF\" and \"WAVE\" as a WAV file does."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = prog.file(c.name);
        writeFile(path, c.bytes);
        const std::string seen = refusalOf(f, path, rfWav);
        EXPECT_TRUE(holds(seen, "compatible file")) << seen;
        EXPECT_TRUE(holds(seen, c.note + "\n")) << seen;
        EXPECT_FALSE(holds(seen, "Code=")) << seen;
    }
    // For a look: the notice with the longest reason.
    lookAtNotice(f, prog.file("with list.wav"), rfWav, "pramo_wav_refusal.png");
}

// Headers Pramo cannot scale or time, through File > Open: equal physical limits, equal digital limits,
// digital limits no 16-bit sample reaches, a record duration of 1e308 (0 Hz) and a signal of 0 samples
// in each record are refused before the reader window, naming the signal and its fields; nothing is
// written. Beside a signal that converts, such a signal opens the window at that signal, a stored
// channel naming the other one is said and passed over, and so do the channel buttons.
TEST_F(OpenRefusals, EdfHeadersThatCannotBeScaledOrTimedAreRefusedBeforeTheWindow) {
    TMainForm& f = open();
    fixtures::EdfSignal ecg;
    ecg.values = fixtures::wave(500 * 10, 400, 20000);
    const std::string same = "\", the same value: the signal cannot be scaled.";
    const std::string unreached = "\", which no sample reaches: a sample of 16 bits lies from -32768 to 32767. The "
                                  "signal cannot be scaled.";
    const std::string noSamples = " has 0 samples in each data record (the header field \"number of samples in each "
                                  "data record\"): it holds no samples.";
    const struct {
        const char* name;
        std::string fixtures::EdfSignal::*field;
        const char* text;
        const char* duration;
        std::string fault;
        int samples = 500;
    } cases[] = {
        {"flat range.edf", &fixtures::EdfSignal::physMax, "-1000", "1",
         "Signal 1 (\"ECG\") gives its physical minimum as \"-1000\" and its physical maximum as \"-1000" + same},
        {"flat digits.edf", &fixtures::EdfSignal::digMax, "-32768", "1",
         "Signal 1 (\"ECG\") gives its digital minimum as \"-32768\" and its digital maximum as \"-32768" + same},
        {"no rate.edf", &fixtures::EdfSignal::label, "ECG", "1e308",
         "Signal 1 (\"ECG\") has 500 samples in each data record of \"1e308\" seconds (the header field \"duration of "
         "a data record\"): a sampling rate of 0 Hz. The sampling rate must be 1 to 32767 Hz."},
        // A +-3000 signal over these spans scales to 0 or a few units.
        {"wide digits.edf", &fixtures::EdfSignal::digMin, "-9999999", "1",
         "Signal 1 (\"ECG\") gives its digital minimum as \"-9999999" + unreached},
        {"eight digits.edf", &fixtures::EdfSignal::digMax, "77777777", "1",
         "Signal 1 (\"ECG\") gives its digital maximum as \"77777777" + unreached},
        {"no samples.edf", &fixtures::EdfSignal::label, "Temp", "1", "Signal 1 (\"Temp\")" + noSamples, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::EdfFile e;
        e.duration = c.duration;
        e.channels = {ecg};
        e.channels[0].*c.field = c.text;
        e.channels[0].samplesPerRecord = c.samples;
        writeFile(prog.file(c.name), e.bytes());
        ui.messages.clear();
        bool window = false;
        openAs(f, prog.file(c.name), rfEdf, [&](QDialog&) {
            window = true;
            return int(QDialog::Rejected);
        });
        EXPECT_FALSE(window);
        EXPECT_EQ(ui.texts(), std::vector<std::string>{"The file " + std::string(c.name) + " cannot be read.\n" + c.fault});
        EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    }

    // The flat signal second, the stored channel naming it: the window shows signal 1 and says why.
    fixtures::EdfFile e;
    fixtures::EdfSignal flat = ecg;
    flat.label = "Resp";
    flat.physMin = flat.physMax = "5";
    e.channels = {ecg, flat};
    writeFile(prog.file("two.edf"), e.bytes());
    Edf.EcgChannel = 2;
    ui.messages.clear();
    std::string shownChannel;
    openAs(f, prog.file("two.edf"), rfEdf, [&](QDialog& d) {
        auto& w = dynamic_cast<TEdfWindow&>(d);
        w.show();
        shownChannel = w.FnpEditCh->text().toStdString();
        w.hide();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(shownChannel, "1");
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Signal 2 (\"Resp\") gives its physical minimum as \"5\" and its physical "
                                                   "maximum as \"5" + same + "\nSignal 1 is shown instead."});

    // A temperature of 0 samples in each record between the ECG and a signal that converts, the stored
    // channel naming it; then "Channel +" and "Channel -" from the ECG, and Continue.
    fixtures::EdfSignal temp;
    temp.label = "Temp";
    temp.samplesPerRecord = 0;
    fixtures::EdfSignal resp = ecg;
    resp.label = "Resp";
    e.channels = {ecg, temp, resp};
    writeFile(prog.file("with temperature.edf"), e.bytes());
    Edf.EcgChannel = 2;
    ui.messages.clear();
    std::vector<std::string> shown;
    openAs(f, prog.file("with temperature.edf"), rfEdf, [&](QDialog& d) {
        auto& w = dynamic_cast<TEdfWindow&>(d);
        w.show();
        shown.push_back(w.FnpEditCh->text().toStdString());
        for (const char* press : {"Channel +", "Channel +", "Channel -"}) {
            for (QPushButton* b : w.findChildren<QPushButton*>())
                if (b->text() == press) QTest::mouseClick(b, Qt::LeftButton);
            shown.push_back(w.FnpEditCh->text().toStdString() + " " + w.LabelCN->text().toStdString());
        }
        w.hide();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "3 Resp", "1 ECG", "3 Resp"}));
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Signal 2 (\"Temp\")" + noSamples + "\nSignal 1 is shown instead."});
}

// AcqKnowledge 3 as a Macintosh writes it (high byte first): the notice says so, without the hint
// about exporting newer files that other AcqKnowledge refusals carry.
TEST_F(OpenRefusals, AcqKnowledgeInMacintoshByteOrderSaysSo) {
    TMainForm& f = open();
    const std::string path = prog.file("mac rec.acq");
    writeFile(path, readertables::fixtureBytes("acq_mac.acq"));
    const std::string seen = refusalOf(f, path, rfAcq);
    EXPECT_TRUE(holds(seen, "Selected file is not an AcqKnowledge\u2122 (ver.<4.0) format compatible file\n")) << seen;
    EXPECT_TRUE(holds(seen, "The file is in Macintosh byte order (high byte first), which this reader does not read.\n"))
        << seen;
    EXPECT_FALSE(holds(seen, "[memo]")) << seen;
    // A file of a newer version still gets the hint.
    std::string v4 = readertables::fixtureBytes("acq.acq");
    v4[2] = 84;
    writeFile(path, v4);
    const std::string newer = refusalOf(f, path, rfAcq);
    EXPECT_TRUE(holds(newer, "[memo]")) << newer;
}

// A rate typed into a reader window that the trailer cannot hold is refused naming what was typed.
TEST_F(OpenRefusals, ARateEntryRefusedNamesTheValueTyped) {
    TMainForm& f = open();
    std::string text;
    for (int i = 0; i < 12000; ++i) text += std::to_string(i % 500 < 4 ? 900 : i % 5) + "\n";
    const std::string src = prog.file("ecg export.txt");
    writeFile(src, text);
    bool stayed = false;
    ui.openChoices.push_back(platform::ui::FileChoice{src, FormatInfo(rfText)->filterIndex});
    ui.dialogHandlers = {[](QDialog&) { return int(QDialog::Accepted); },
                         [&](QDialog& d) {
                             auto* w = dynamic_cast<TTextWindow*>(&d);
                             if (!w) return int(QDialog::Rejected);
                             w->show();
                             w->PBNumEdit2->clear();
                             QTest::keyClicks(w->PBNumEdit2, "9999999");
                             QTest::mouseClick(w->OKBtn, Qt::LeftButton);
                             stayed = w->isVisible();
                             w->hide();
                             return int(QDialog::Rejected);
                         },
                         [](QDialog&) { return int(QDialog::Rejected); }};
    f.Open1Click();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ui.lastText(), "Invalid sampling rate: 9999999 Hz.\r\n(The sampling rate must be 1 to 32767 Hz.)");
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
}

// acq.acq of acq_reference.py samples every 3 ms: 333.3333 Hz to seven digits, not every digit the
// division gives.
TEST_F(OpenRefusals, AcqKnowledgeRateLabelShowsSevenDigits) {
    TMainForm& f = open();
    const std::string path = prog.file("rec.acq");
    writeFile(path, readertables::fixtureBytes("acq.acq"));
    std::string rate;
    openAs(f, path, rfAcq, [&](QDialog& d) {
        auto* w = dynamic_cast<TAcqWindow*>(&d);
        if (!w) return int(QDialog::Rejected);
        w->show();
        rate = w->LabelSR->text().toStdString();
        w->hide();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(rate, "333.3333 Hz");
}

// WAV files as broadcast recorders and unfinished recordings leave them, through File > Open: the
// chunks are found wherever they stand, the extensible format is read when it holds 16-bit PCM, and a
// header that claims more samples than the file holds (or none) is named with what is read. The
// samples are those of wav_heart.wav (16 s at 2000 Hz, 64000 bytes); what opens gives the beat list
// tests/fileprep/import/wav_reference.py made of that file.
TEST_F(OpenRefusals, WavLayoutsAsRecordersWriteThemOpenOrSayWhy) {
    TMainForm& f = open();
    Wav.Smooth = 0;
    Wav.TimeWindow = {0, 0, 0, 0};
    const std::string sound = readertables::fixtureBytes("wav_heart.wav").substr(44);
    const std::string beats = readertables::fixtureBytes("wav_heart_beats.txt");
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    auto chunk = [&](const std::string& id, const std::string& body) {
        return id + le(static_cast<std::uint32_t>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
    };
    // The RIFF size counts what follows its first 8 bytes, unless `size` gives another.
    auto riff = [&](const std::string& chunks, std::uint32_t size = 0) {
        return "RIFF" + le(size ? size : static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
    };
    auto format = [&](int bits, bool extensible) {
        std::string body = le(extensible ? 0xFFFE : 1, 2) + le(1, 2) + le(2000, 4) + le(2000 * bits / 8, 4) + le(bits / 8, 2) + le(bits, 2);
        // Extension: its size, the valid bits, the front-centre speaker, the PCM sub-format GUID.
        if (extensible) body += le(22, 2) + le(bits, 2) + le(4, 4) + le(1, 4) + std::string("\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 12);
        return chunk("fmt ", body);
    };
    const std::string fmt = format(16, false);
    const std::string bext = chunk("bext", "Heart sounds, apex" + std::string(602 - 18, '\0'));
    const std::string opens = "window 2000 Hz 0:0:16";
    // An INFO list of 25 bytes (odd), without the pad byte after it.
    const std::string info = "INFOISFT" + le(13, 4) + std::string("Heart sounds\0", 13);
    const std::string unpadded = "LIST" + le(25, 4) + info;
    // The format chunk takes offsets 12 to 35, the broadcast chunk 36 to 645, the data header 646 to 653.
    const std::string broadcast = riff(fmt + bext + chunk("data", sound));
    const struct {
        const char* name;
        std::string bytes;
        std::string seen;   // the window's rate and duration, or the refusal's reason
        std::string notice; // said when the window opens
    } cases[] = {
        {"bext first.wav", riff(bext + fmt + chunk("data", sound)), opens, ""},
        {"junk first.wav", riff(chunk("JUNK", std::string(28, '\0')) + fmt + chunk("data", sound)), opens, ""},
        {"extensible 16 bit.wav", riff(format(16, true) + chunk("data", sound)), opens, ""},
        {"extensible 24 bit.wav", riff(format(24, true) + chunk("data", sound + sound.substr(0, 32000))),
         "Its samples have 24 bits (extensible format); only 16-bit samples can be read.", ""},
        {"no format.wav", riff(bext + chunk("data", sound)),
         "It has no format chunk (\"fmt \") that tells how its sound is stored; its chunks are \"bext\", \"data\".", ""},
        // 128000 bytes are 32 s at 2000 Hz; 64000 are 16 s.
        {"cut.wav", riff(fmt + "data" + le(128000, 4) + sound), opens,
         "The header of the WAV file announces 32 s of sound (128000 bytes), but the file holds only 16 s (64000 bytes): "
         "it was cut short.\r\nThe 16 s the file holds are read."},
        {"never finished.wav", riff(fmt + "data" + le(0, 4) + sound), opens,
         "The header of the WAV file gives its samples a size of 0 bytes, as a recording that was never finished leaves "
         "it, but the file holds 16 s (64000 bytes) of samples behind it.\r\nThe 16 s the file holds are read."},
        // A streaming writer's RIFF size, never patched: the data chunk is whole.
        {"streamed.wav", riff(fmt + chunk("data", sound), 0xFFFFFFFF), opens, ""},
        {"list of odd size.wav", riff(fmt + chunk("LIST", info) + chunk("data", sound)), opens, ""},
        // Samples of an odd size at the very end, or a list after them, without the pad byte.
        {"odd end.wav", riff(fmt + "data" + le(64001, 4) + sound + "\x05"), opens, ""},
        {"list at the end.wav", riff(fmt + chunk("data", sound) + unpadded), opens, ""},
        // The RIFF size of a broadcast recorder's file of 236092 bytes, cut after its "bext" chunk.
        {"cut after bext.wav", riff(fmt + bext, 236084),
         "It was cut short before the \"data\" chunk of its samples: its RIFF header announces 236092 bytes, but the "
         "file holds only 646, ending after its \"bext\" chunk.", ""},
        {"cut after the data header.wav", broadcast.substr(0, 654),
         "It was cut short after the header of its \"data\" chunk, which announces 64000 bytes of samples (16 s): the "
         "file holds none of them.", ""},
        // The data chunk begins at offset 12 + 24 + 8 + 25 = 69 where it belongs at 70.
        {"no pad byte.wav", riff(fmt + unpadded + chunk("data", sound)),
         "Its \"LIST\" chunk of 25 bytes, an odd size, lacks the pad byte that must follow it: the next chunk, \"data\", "
         "begins a byte early, at offset 69, so the chunks after it are out of step.", ""},
        // 64654 bytes in all: 64634 after the broadcast chunk's header at offset 12.
        {"bext too long.wav", riff("bext" + le(900000, 4) + bext.substr(8) + fmt + chunk("data", sound)),
         "Its \"bext\" chunk at offset 12 gives a size of 900000 bytes, more than the 64634 left in the file; its RIFF "
         "header announces 64654 bytes, no more than the file holds, so that size is wrong and its format chunk "
         "(\"fmt \") after it cannot be found.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = prog.file(c.name);
        writeFile(path, c.bytes);
        std::filesystem::remove(WorkFile(kBeatListFile));
        ui.messages.clear();
        BeatCount = 0;
        std::string seen = "nothing";
        openAs(f, path, rfWav, [&](QDialog& d) {
            auto* w = dynamic_cast<TWavWindow*>(&d);
            if (!w) {
                seen = notice(d);
                return int(QDialog::Rejected);
            }
            w->show();
            seen = "window " + w->Label2->text().toStdString() + " " + w->Label4->text().toStdString();
            QTest::mouseClick(w->OKBtn, Qt::LeftButton);
            w->hide();
            return w->result();
        });
        if (c.seen != opens) {
            EXPECT_TRUE(holds(seen, "Selected file is not a WAV format compatible file")) << seen;
            EXPECT_TRUE(holds(seen, c.seen + "\n")) << seen;
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
            continue;
        }
        EXPECT_EQ(seen, opens);
        EXPECT_EQ(ui.texts(), c.notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.notice});
        EXPECT_EQ(testing_support::readFile(WorkFile(kBeatListFile)), beats);
        EXPECT_EQ(BeatCount, 19);
    }
    // For a look: the notice with the longest reason.
    lookAtNotice(f, prog.file("bext too long.wav"), rfWav, "pramo_wav_refusal_chunk_walk.png");
}

// A file of 0 bytes under every entry of the open dialog: the notice of that entry's format says the
// file is empty, and the open dialog comes again.
TEST_F(OpenRefusals, AnEmptyFileIsSaidToBeEmptyUnderEveryEntry) {
    TMainForm& f = open();
    for (int code = 1; code <= kFormatCount; ++code) {
        const TFormatInfo* info = FormatInfo(code);
        SCOPED_TRACE(info->enumerator);
        // The first extension the entry offers, a digit for its wildcard ("*.CH*" gives CH1).
        std::string ext = std::string(info->pattern).substr(2);
        ext = ext.substr(0, ext.find(';'));
        std::replace(ext.begin(), ext.end(), '*', '1');
        const std::string path = prog.file("empty." + (ext.empty() ? std::string("DAT") : ext));
        writeFile(path, "");
        ui.fileRequests.clear();
        const std::string seen = refusalOf(f, path, code);
        EXPECT_TRUE(holds(seen, "compatible file")) << seen;
        EXPECT_TRUE(holds(seen, "\nThe file is empty.\n")) << seen;
        EXPECT_EQ(ui.fileRequests.size(), 2u); // the open dialog again, cancelled
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
    }
    // For a look: the notice under the EDF entry.
    lookAtNotice(f, prog.file("empty.EDF"), rfEdf, "pramo_empty_file.png");
}

// A number field that is no number, through File > Open: an MIT header's ADC zero is named in the
// wrong-format notice; a med-NATIC value and a DSI Ponemah ASCII value before any reader window, on a
// previewed line or on the first line converted. Nothing is written.
TEST_F(OpenRefusals, NumberFieldsThatAreNoNumbersAreNamedWhenTheFileIsOpened) {
    TMainForm& f = open();
    const std::string dir = prog.file("Aufnahmen Nacht");
    std::filesystem::create_directories(dir);
    writeFile(dir + "/100.dat", std::string(2 * 8000, '\x01'));
    writeFile(dir + "/100.hea", "100 1 360 8000\r\n100.dat 16 200 12 1e999 0 0 0 ECG\r\n");
    const std::string seen = refusalOf(f, dir + "/100.hea", rfMit);
    EXPECT_TRUE(holds(seen, "compatible file\nSignal line 1 gives the ADC zero \"1e999\", which is too large to hold.\n")) << seen;

    const struct {
        const char* name;
        int code;
        std::string bytes, refusal;
    } readers[] = {
        {"night.txt", rfMedNatic, fixtures::medNaticExport(3, "nan"),
         "Line 3 holds \"nan\" as its value 2, which is not a number (nan). The recording cannot be converted."},
        {"night.asc", rfDsiAscii, fixtures::dsiAsciiExport(4, "12abc"),
         "Line 10 holds \"12abc\" as the value of channel 2, which is no number."},
        // The first lines converted, which the window does not preview.
        {"first second.txt", rfMedNatic, fixtures::medNaticExport(1, "12abc"),
         "Line 1 holds \"12abc\" as its value 2, which is no number. The recording cannot be converted."},
        {"first second inf.txt", rfMedNatic, fixtures::medNaticExport(1, "inf"),
         "Line 1 holds \"inf\" as its value 2, which is infinite. The recording cannot be converted."},
        {"first sample.asc", rfDsiAscii, fixtures::dsiAsciiExport(1, "nan"),
         "Line 7 holds \"nan\" as the value of channel 2, which is not a number (nan)."},
        {"first sample 12abc.asc", rfDsiAscii, fixtures::dsiAsciiExport(1, "12abc"),
         "Line 7 holds \"12abc\" as the value of channel 2, which is no number."},
        {"first sample 1e999.asc", rfDsiAscii, fixtures::dsiAsciiExport(1, "1e999"),
         "Line 7 holds \"1e999\" as the value of channel 2, which is too large to hold."},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.name);
        writeFile(dir + "/" + r.name, r.bytes);
        bool window = false;
        ui.messages.clear();
        openAs(f, dir + "/" + r.name, r.code, [&](QDialog&) {
            window = true;
            return int(QDialog::Rejected);
        });
        EXPECT_FALSE(window);
        EXPECT_EQ(ui.texts(), std::vector<std::string>{r.refusal});
        EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    }
}

// A text recording whose lines give way to a binary file's bytes is refused where they start, before
// its options dialog; padding after its last line (NUL bytes, an end-of-file mark, line ends) is no
// binary data, and such a text opens its options dialog.
TEST_F(OpenRefusals, ATextRecordingWithABinaryTailIsRefusedWhereTheTailStarts) {
    TMainForm& f = open();
    std::string text;
    for (int i = 0; i < 12000; ++i) text += std::to_string(i % 500 < 4 ? 900 : i % 5) + "\r\n";
    const struct {
        const char* what;
        std::string tail;
        std::string note; // "" : the options dialog shows
    } rows[] = {
        {"random bytes after the last line", std::string("12\x01\xff\x00\x1a", 6) + "\r\nabc",
         "Line 12001 holds binary data (its character 3 is the byte 1, which no text holds); the recording cannot "
         "be converted."},
        {"a NUL byte inside a later line", "4\r\n5\r\n6" + std::string(1, '\0') + "7\r\n8\r\n",
         "Line 12003 holds binary data (its character 2 is the byte 0, which no text holds); the recording cannot "
         "be converted."},
        {"NUL bytes after the last line", std::string(4096, '\0'), ""},
        {"an end-of-file mark", "\x1a", ""},
        {"line ends, then NUL bytes and an end-of-file mark", "\r\n\r\n" + std::string(100, '\0') + "\x1a", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string path = prog.file("ecg export.txt");
        writeFile(path, text + r.tail);
        bool options = false;
        std::string seen;
        openAs(f, path, rfText, [&](QDialog& d) {
            options = dynamic_cast<TTextDlgWindow*>(&d) != nullptr;
            if (!options) seen = notice(d);
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(options, r.note.empty()) << seen;
        if (!r.note.empty()) {
            EXPECT_TRUE(holds(seen, "compatible file")) << seen;
            EXPECT_TRUE(holds(seen, r.note)) << seen;
        }
    }
}

// Values no recording holds are refused when the file is opened, naming where they stand: a text
// recording's sample line once its options dialog has chosen the data lines, before any reader window
// (the user is back in the options dialog), an EDF signal's limit before its window opens, and a file
// that is no WFDB header under the MIT entry by its binary data.
TEST_F(OpenRefusals, ValuesNoRecordingHoldsAreRefusedWhenTheFileIsOpened) {
    TMainForm& f = open();
    Txt.Offset = 0;
    Txt.EcgChannel = 1;
    for (const auto& [value, which] : {std::pair{"nan", "is not a number (nan)"},
                                       std::pair{"1e308", "no recording holds: a sample is a number from -368630000 to 368630000"}}) {
        SCOPED_TRACE(value);
        std::string text;
        for (int i = 1; i <= 12000; ++i) text += (i == 101 ? std::string(value) : std::to_string(i % 500 < 4 ? 900 : i % 5)) + "\r\n";
        const std::string path = prog.file("ecg export.txt");
        writeFile(path, text);
        int options = 0;
        bool reader = false;
        ui.messages.clear();
        ui.openChoices.push_back(platform::ui::FileChoice{path, FormatInfo(rfText)->filterIndex});
        const auto optionsDialog = [&](int result) {
            return [&, result](QDialog& d) {
                options += dynamic_cast<TTextDlgWindow*>(&d) != nullptr;
                reader = reader || dynamic_cast<TTextWindow*>(&d) != nullptr;
                return result;
            };
        };
        ui.dialogHandlers = {optionsDialog(QDialog::Accepted), optionsDialog(QDialog::Rejected)};
        f.Open1Click();
        EXPECT_EQ(options, 2);
        EXPECT_FALSE(reader);
        EXPECT_EQ(ui.texts(), std::vector<std::string>{"Line 101 holds the value \"" + std::string(value) + "\", which " +
                                                       which + ". The recording cannot be converted."});
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
    }
    // On the first data line the options dialog's check names them as the reader names later lines,
    // and the options dialog comes again.
    for (const auto& [value, which] : {std::pair{"inf", "is infinite"}, std::pair{"-NaN", "is not a number (nan)"},
                                       std::pair{"1e999", "is too large to hold"}}) {
        SCOPED_TRACE(value);
        std::string text = "ecg\r\n";
        for (int i = 1; i <= 12000; ++i) text += (i == 1 ? std::string(value) : std::to_string(i % 5)) + "\r\n";
        const std::string path = prog.file("ecg export.txt");
        writeFile(path, text);
        Txt.Offset = 1;
        bool again = false;
        ui.messages.clear();
        ui.openChoices.push_back(platform::ui::FileChoice{path, FormatInfo(rfText)->filterIndex});
        ui.dialogHandlers = {[](QDialog& d) {
                                 dynamic_cast<TTextDlgWindow&>(d).HeaderEdit->setValue(1);
                                 return int(QDialog::Accepted);
                             },
                             [&](QDialog& d) {
                                 again = dynamic_cast<TTextDlgWindow*>(&d) != nullptr;
                                 return int(QDialog::Rejected);
                             }};
        f.Open1Click();
        EXPECT_TRUE(again);
        EXPECT_EQ(ui.texts(), std::vector<std::string>{"Line 2 holds the value \"" + std::string(value) + "\", which " +
                                                       which + ". The recording cannot be converted."});
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
    }

    fixtures::EdfFile e;
    fixtures::EdfSignal ecg;
    ecg.physMin = "nan";
    ecg.values = fixtures::wave(500 * 10, 400, 20000);
    e.channels = {ecg};
    const std::string edf = prog.file("nan range.edf");
    writeFile(edf, e.bytes());
    ui.messages.clear();
    bool window = false;
    openAs(f, edf, rfEdf, [&](QDialog&) {
        window = true;
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(window);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{
                              "The file nan range.edf cannot be read.\nSignal 1 (\"ECG\") gives its physical minimum as "
                              "\"nan\", which is not a number (nan). The signal cannot be scaled."});

    // The same EDF chosen under the MIT entry.
    const std::string hea = prog.file("nan range.hea");
    writeFile(hea, e.bytes());
    const std::string seen = refusalOf(f, hea, rfMit);
    EXPECT_TRUE(holds(seen, "Selected file is not an MIT format compatible file\n")) << seen;
    EXPECT_TRUE(holds(seen, "The file is no WFDB header: line 1 holds binary data (its character ")) << seen;
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    EXPECT_EQ(BeatCount, 0);
}
