// What the EDF reader window says, through File > Open and Continue as the user meets it, about a
// start time that is no time of day, a file that ends inside a data record and EDF+ discontinuous
// recordings.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include "../core/PramoFixture.h"
#include "RecordingFixtures.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/OpenCommand.h"
#include "support/Settle.h"

using namespace pramo;
using testing_support::ShownMessage;

namespace {

constexpr int kEdfEntry = 13; // "European Data Format" in the open dialog's type list

// The ECG of fixtures::beatingEcg and the annotation signal as EDF+D, 1-s records; `kept` the records of the whole
// recording of `records` the file holds, each with its onset.
fixtures::EdfFile discontinuous(int records, std::vector<int> kept = {}) {
    fixtures::EdfFile e;
    e.reserved = "EDF+D";
    e.records = records;
    fixtures::EdfSignal ecg;
    ecg.values = fixtures::wave(500 * records, 400, 20000);
    fixtures::EdfSignal ann;
    ann.annotations = true;
    ann.samplesPerRecord = 30;
    e.channels = {ecg, ann};
    e.kept = std::move(kept);
    return e;
}

class EdfOpen : public PramoFixture {
protected:
    void SetUp() override {
        PramoFixture::SetUp();
        TMainForm& f = start();
        RegisterRecordingReaders(f);
        f.resize(1280, 800);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    // File > Open on `bytes` written as rec.edf; in the reader window Continue is pressed, then Back
    // when the window is still open. Returns whether the window closed with Continue.
    bool openAndContinue(const std::string& bytes) {
        const std::string path = prog.file("rec.edf");
        testing_support::writeFile(path, bytes);
        ui.messages.clear();
        ui.openChoices = {platform::ui::FileChoice{path, kEdfEntry}};
        bool continued = false;
        ui.dialogHandlers = {[&](QDialog& d) {
            d.show();
            testing_support::settle();
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
            continued = d.result() == QDialog::Accepted;
            if (!continued) QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
            d.hide();
            return d.result();
        }};
        form->Open1Click();
        testing_support::settle();
        EXPECT_TRUE(ui.dialogHandlers.empty()) << "no reader window";
        return continued;
    }
    // File > Open on `bytes` written as `name`, refused before any window: the messages shown.
    std::vector<ShownMessage> openRefused(const std::string& name, const std::string& bytes) {
        const std::string path = prog.file(name);
        testing_support::writeFile(path, bytes);
        ui.messages.clear();
        ui.openChoices = {platform::ui::FileChoice{path, kEdfEntry}};
        form->Open1Click();
        testing_support::settle();
        EXPECT_TRUE(ui.unexpectedDialogs.empty()) << "a window opened for " << name;
        return ui.messages;
    }
    struct Beats {
        std::vector<double> time, rr;
        bool operator==(const Beats&) const = default;
    };
    static Beats beatsOnScreen() {
        return {std::vector<double>(BeatTime.begin(), BeatTime.begin() + BeatCount),
                std::vector<double>(BeatRR.begin(), BeatRR.begin() + BeatCount)};
    }
};

} // namespace

TEST_F(EdfOpen, StartTimeWithAnInvisibleByteIsQuotedAsWritten) {
    fixtures::EdfFile e = fixtures::beatingEcg();
    e.time = "0\x8F.15.00";
    EXPECT_FALSE(openAndContinue(e.bytes()));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_EQ(ui.messages[0].text, "The start time of the recording (\"0<8F>.15.00\") is no time of day.\n"
                                   "Bytes that are no printable characters are shown as <hexadecimal value>.");
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    EXPECT_EQ(BeatCount, 0);
}

TEST_F(EdfOpen, OneByteBeyondTheWholeRecordsIsNamedInBytes) {
    std::string bytes = fixtures::beatingEcg().bytes();
    bytes += '\x01';
    ASSERT_TRUE(openAndContinue(bytes));
    ASSERT_GE(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_EQ(ui.messages[0].text,
              "The recording ends inside a data record: the last byte of the file, which holds no whole sample, "
              "was left out.");
    // The whole records are the recording.
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    EXPECT_EQ(samples.size(), 15000u);
}

// The counts of a header against its file, through File > Open (fixtures::beatingEcg: one signal, a
// header of 512 bytes, 30 records of 1000 bytes). A file cut short (by whole records or inside one)
// and a count of -1 (not known) open with their whole records and say what was left out. A header
// length other than its signals take, a file without a whole record and one holding more whole
// records than its header names are refused before the reader window, naming the field and what the
// file holds: nothing is asked, the sample file and the beats on screen stay.
TEST_F(EdfOpen, AFileCutShortConvertsItsWholeRecordsAndCountsItCannotHoldAreRefused) {
    const std::string incomplete =
        "The recording ends inside a data record: 333 samples of the last, incomplete record were left out.";
    const std::string records = "The header field \"number of data records\" holds ";
    const std::string after = " of 1000 bytes after its header of 512 bytes.";
    const struct {
        const char* what;
        std::size_t at;      // the field's offset in the header
        const char* written; // the field as written
        std::size_t whole;   // records the file holds whole
        std::size_t extra;   // bytes of one more
        std::string text;    // the refusal, or the notice of a file that opens
        bool opens;
    } cases[] = {
        {"a header length of 999", 184, "999", 30, 0,
         "The header field \"number of header bytes\" holds 999, but a header of 1 signal is 512 bytes long.", false},
        {"a header length of two signals", 184, "768", 30, 0,
         "The header field \"number of header bytes\" holds 768, but a header of 1 signal is 512 bytes long.", false},
        {"99,999,999 records, 20 held", 236, "99999999", 20, 0,
         "The header names 99999999 data records; the file holds 20 whole records.", true},
        {"0 records", 236, "0", 30, 0, records + "0, but the file holds 30 whole data records" + after, false},
        {"cut short after 20 records", 236, "30", 20, 0, "The header names 30 data records; the file holds 20 whole records.",
         true},
        {"cut short inside record 21", 236, "30", 20, 666,
         incomplete + "\nThe header names 30 data records; the file holds 20 whole records.", true},
        {"more records than named", 236, "20", 30, 0, records + "20, but the file holds 30 whole data records" + after, false},
        {"0 records and no data", 236, "0", 0, 0, records + "0, but the file holds no whole data record" + after, false},
        {"1 record, the file ending inside it", 236, "1", 0, 666,
         records + "1, but the file holds no whole data record of 1000 bytes and 666 bytes of another after its header "
                   "of 512 bytes.",
         false},
        {"not known and no whole record", 236, "-1", 0, 666,
         "The file holds no whole data record of 1000 bytes and 666 bytes of another after its header of 512 bytes.", false},
        {"1e308 records", 236, "1e308", 30, 0, records + "\"1e308\", which is no whole number.", false},
        {"cut short inside the last record", 236, "30", 29, 666,
         incomplete + "\nThe header names 30 data records; the file holds 29 whole records.", true},
        {"not known", 236, "-1", 20, 666, incomplete, true},
    };
    ASSERT_TRUE(openAndContinue(fixtures::beatingEcg().bytes()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = fixtures::beatingEcg().bytes();
        ASSERT_EQ(bytes.size(), 512u + 30u * 1000u);
        bytes.replace(c.at, 8, (c.written + std::string(8, ' ')).substr(0, 8));
        bytes.resize(512 + c.whole * 1000 + c.extra);
        if (!c.opens) {
            const Beats before = beatsOnScreen();
            const std::string samples = testing_support::readFile(WorkFile(kSampleFile));
            const std::vector<ShownMessage> shown = openRefused("rec.edf", bytes);
            ASSERT_EQ(shown.size(), 1u) << "only the refusal, no question about the beats on screen";
            EXPECT_EQ(shown[0].kind, platform::ui::MsgKind::Error);
            EXPECT_EQ(shown[0].text, "The file rec.edf cannot be read.\n" + c.text);
            EXPECT_EQ(testing_support::readFile(WorkFile(kSampleFile)), samples);
            EXPECT_EQ(beatsOnScreen(), before);
            continue;
        }
        ui.answers = {platform::ui::No}; // the beats on screen are not saved
        ASSERT_TRUE(openAndContinue(bytes));
        ASSERT_GE(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[1].kind, platform::ui::MsgKind::Information);
        EXPECT_EQ(ui.messages[1].text, c.text);
        std::vector<int16_t> samples;
        TSampleTrailer trailer;
        ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
        EXPECT_EQ(samples.size(), c.whole * 500);
    }
}

// EDF+D recordings whose records leave a gap, or whose onsets cannot be read, are refused before the
// reader window with the reason and the place of the gap; nothing is asked about the beats on screen
// and they stay.
TEST_F(EdfOpen, DiscontinuousRecordingsWithAGapOrNoOnsetsAreRefusedAndTheBeatsOnScreenStay) {
    ASSERT_TRUE(openAndContinue(fixtures::beatingEcg().bytes()));
    const Beats before = beatsOnScreen();
    ASSERT_GT(before.time.size(), 10u);
    std::vector<int> gapAt300;
    for (int r = 0; r < 900; ++r)
        if (r < 300 || r >= 600) gapAt300.push_back(r);
    fixtures::EdfFile noAnnotations = discontinuous(30);
    noAnnotations.channels.pop_back();
    fixtures::EdfFile letters = discontinuous(30);
    letters.onsets = {"+0", "+1", "+2.x"};
    const struct {
        const char* name;
        fixtures::EdfFile file;
        std::string text;
    } cases[] = {
        {"Nacht mit Lücke.edf", discontinuous(900, gapAt300),
         "The file Nacht mit Lücke.edf cannot be read.\nThe recording is EDF+ discontinuous (EDF+D): its data "
         "records leave a gap of 300 s after 0:05:00 from its start (10:25:30 by its clock); data record 301 begins "
         "at 0:10:00.\nOnly records that follow each other without a gap can be read: the beats after the gap would "
         "come 300 s too early."},
        {"ohne Anmerkungen.edf", noAnnotations,
         "The file ohne Anmerkungen.edf cannot be read.\nThe recording is EDF+ discontinuous (EDF+D) but has no "
         "\"EDF Annotations\" signal, so the start of its data records is not known; it cannot be read."},
        {"Zeit aus Buchstaben.edf", letters,
         "The file Zeit aus Buchstaben.edf cannot be read.\nThe recording is EDF+ discontinuous (EDF+D), but data "
         "record 3 gives no start time: its first annotation begins \"+2.x\" where a time in seconds such as "
         "\"+300\" belongs. It cannot be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ShownMessage> shown = openRefused(c.name, c.file.bytes());
        ASSERT_EQ(shown.size(), 1u) << "only the refusal, no question about the beats on screen";
        EXPECT_EQ(shown[0].kind, platform::ui::MsgKind::Error);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(beatsOnScreen(), before);
    }
}

// An EDF+D recording whose records follow each other gives the very beats of the same data marked
// EDF+C.
TEST_F(EdfOpen, DiscontinuousRecordingWithoutAGapGivesTheBeatsOfTheContinuousOne) {
    fixtures::EdfFile plusC = discontinuous(30);
    plusC.reserved = "EDF+C";
    ASSERT_TRUE(openAndContinue(plusC.bytes()));
    const Beats continuous = beatsOnScreen();
    ASSERT_GT(continuous.time.size(), 10u);
    ui.answers = {platform::ui::No}; // the beats on screen are not saved
    ASSERT_TRUE(openAndContinue(discontinuous(30).bytes()));
    EXPECT_EQ(beatsOnScreen(), continuous);
}

// An ECG whose physical minimum lies above its maximum comes out of the conversion upside down, and
// unfiltered its R waves reach no threshold: the advice names the invert box first, and with the box
// ticked the beats are found.
TEST_F(EdfOpen, NoBeatsInASignalTurnedOverByItsScaleAdviseInvert) {
    fixtures::EdfFile e = fixtures::beatingEcg();
    e.channels[0].physMin = "1000";
    e.channels[0].physMax = "-1000";
    Edf.Invert = false;
    Edf.Filter = false;
    ASSERT_TRUE(openAndContinue(e.bytes()));
    EXPECT_EQ(BeatCount, 0);
    EXPECT_EQ(ui.lastText(), "No beats were found in this recording: no R wave reached the detector's threshold.\n"
                             "Tick \"Invert signal:\" (the recording's scale turns this signal upside down), raise the "
                             "ECG gain (\"Rescale:\"), tick \"Filter*\" or choose the channel that holds the ECG (\"ECG "
                             "is recorded in channel:\") in the reader window and open the recording again.\nNo RRI "
                             "file is written.");
    Edf.Invert = true; // as the box left ticked
    ASSERT_TRUE(openAndContinue(e.bytes()));
    EXPECT_GT(BeatCount, 30); // a beat every 0.8 s over 30 s
    // The same signal written the right way up is turned over by the ticked box alone: untick it.
    e.channels[0].physMin = "-1000";
    e.channels[0].physMax = "1000";
    ui.answers = {platform::ui::No};
    ASSERT_TRUE(openAndContinue(e.bytes()));
    EXPECT_EQ(BeatCount, 0);
    EXPECT_EQ(ui.lastText(), "No beats were found in this recording: no R wave reached the detector's threshold.\n"
                             "Untick \"Invert signal:\", raise the ECG gain (\"Rescale:\"), tick \"Filter*\" or choose "
                             "the channel that holds the ECG (\"ECG is recorded in channel:\") in the reader window and "
                             "open the recording again.\nNo RRI file is written.");
    // Unticked, nothing turns it over and the box is not named.
    Edf.Invert = false;
    ui.answers = {platform::ui::No};
    ASSERT_TRUE(openAndContinue(e.bytes()));
    EXPECT_GT(BeatCount, 30);
}

// Onsets a millisecond off their place on a 128-Hz ECG (half a sample is 3.9 ms) open as the same data
// marked EDF+C, however many words a record of the annotation signal has.
TEST_F(EdfOpen, OnsetJitterWithinHalfASampleOpensWhateverTheAnnotationSignalsSize) {
    for (int words : {30, 2000}) {
        SCOPED_TRACE(words);
        fixtures::EdfFile plusD = discontinuous(30);
        plusD.channels[0].samplesPerRecord = 128;
        plusD.channels[0].values = fixtures::wave(128 * 30, 100, 20000);
        plusD.channels[1].samplesPerRecord = words;
        for (int r = 0; r < 30; ++r) {
            char onset[32];
            std::snprintf(onset, sizeof onset, "+%.3f", r + (r % 3 == 1 ? 0.001 : r % 3 == 2 ? -0.001 : 0.0));
            plusD.onsets.push_back(onset);
        }
        fixtures::EdfFile plusC = plusD;
        plusC.reserved = "EDF+C";
        ui.answers = {platform::ui::No, platform::ui::No}; // the beats on screen are not saved
        ASSERT_TRUE(openAndContinue(plusC.bytes()));
        const Beats continuous = beatsOnScreen();
        ASSERT_GT(continuous.time.size(), 5u);
        ASSERT_TRUE(openAndContinue(plusD.bytes()));
        EXPECT_EQ(beatsOnScreen(), continuous);
        for (const ShownMessage& m : ui.messages) EXPECT_EQ(m.text.find("gap"), std::string::npos) << m.text;
    }
}
