// The Holter and logger converters through File > Open: scripted dialog answers, the converted
// files loaded (beats, markers, patient record); refusals of foreign, random and cut files; the
// dialogs' refusal texts and two screenshots.
#include <random>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConvFixtures.h"
#include "HolterFixtures.h"
#include "OpenFixture.h"
#include "analysis/interchange/ConverterForms.h"
#include "analysis/interchange/HolterForms.h"
#include "platform/ui/NumEdit.h"
#include "support/EntryRefusal.h"
#include "support/FolderState.h"

using namespace tavrin;
using convtest::ConvertOpenTest;
namespace fs = std::filesystem;

namespace {
// The note on the line of the MIB fixture that holds no interval, which the format leaves out.
const std::string kMibJunkNote = "1 line of the file holds no number where a beat's RR interval belongs and was left "
                                 "out: it is line 12 (\"junk\"), where \"junk\" is no number.";

class HolterOpenTest : public ConvertOpenTest {
protected:
    void SetUp() override {
        ConvertOpenTest::SetUp();
        TextScale = 1;
        BurdickOffset = 1;
        BurdickColumn = 2;
        BurdickGain = 1;
        MortaraSamplingRate = 1000;
        MortaraRRINumber = 2;
    }
    // The fixture in the data folder: a text fixture copied, a binary one written from its bytes.
    std::string place(const convtest::THolterCase& c) {
        if (c.bytes.empty()) return copy(c.fixture);
        const std::string to = dir.file("data/" + c.fixture);
        testing_support::writeFile(to, c.bytes);
        return to;
    }
};

std::function<int(QDialog&)> ectAnswer(bool on, int percent) {
    return [=](QDialog& dlg) {
        auto& d = dynamic_cast<THolterDlg&>(dlg);
        d.Ect->CheckEct->setChecked(on);
        d.Ect->CheckEctClick();
        d.Ect->EditEct->setValue(percent);
        return int(QDialog::Accepted);
    };
}

std::function<int(QDialog&)> classAnswer(bool aberrant, bool inhibited, bool paced, bool hrvExcluded) {
    return [=](QDialog& dlg) {
        auto& d = dynamic_cast<TRayDlgForm&>(dlg);
        d.CheckBox1->setChecked(aberrant);
        d.CheckBox2->setChecked(inhibited);
        d.CheckBox3->setChecked(paced);
        d.CheckBox4->setChecked(hrvExcluded);
        return int(QDialog::Accepted);
    };
}

int accept(QDialog&) { return QDialog::Accepted; }

const convtest::THolterCase& holterCase(const std::string& name) {
    static const auto cases = convtest::holterCases();
    for (const auto& c : cases)
        if (c.name == name) return c;
    throw std::runtime_error("no case " + name);
}

} // namespace

TEST_F(HolterOpenTest, EveryConverterThroughFileOpenLoadsItsRecord) {
    struct Case {
        const char* name;
        int format;
        std::function<int(QDialog&)> answer; // empty: no dialog
        const char* rriName;
        int32_t beatCount;
        float firstRR, lastRR;
        double totalSeconds;
        std::vector<double> markerSeconds;
    } cases[] = {
        {"Zymed TXT", 17, accept, "zymed.RRI", 3, 800, 790, 2.39, {}},
        {"Burdick", 4, ectAnswer(true, 20), "burdick.RRI", 4, 800, 857, 3.367, {}},
        // The load sums the intervals: the unwritten 960 ms is in the file's times only.
        {"Mortara", 13, ectAnswer(true, 20), "Dr A-B X ; 03-15-2004.RRI", 4, 800, 900, 3.3, {}},
        {"ML2000", 12, accept, "minilogger.RRI", 2, 800, 790, 1.61, {0.8, 0.8}},
        {"Reynolds TXT", 6, classAnswer(true, true, true, false), "reynolds.RRI", 2, 812, 800, 3.8, {}},
        {"Reynolds 8.307", 5, classAnswer(true, true, false, true), "reynolds8307.RRI", 2, 800, 780, 1.6, {}},
        {"Reynolds 8.25", 5, classAnswer(true, true, false, true), "reynolds825.RRI", 2, 2000, 812.5, 1.5625, {}},
        {"BEA",
         16,
         [](QDialog& dlg) {
             auto& d = dynamic_cast<TBEAFileDlgForm&>(dlg);
             for (QCheckBox* c : {d.CheckBox1, d.CheckBox2, d.CheckBox3}) c->setChecked(true);
             d.Ect->CheckEct->setChecked(false);
             return int(QDialog::Accepted);
         },
         "bea.RRI", 7, 800, 700, 5.1, {}},
        {"QRS", 10, {}, "qrs.RRI", 2, 800, 784, 1.6, {}},
        {"MIB", 9, {}, "mib.RRI", 3, 800, 790, 4.602, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& fx = holterCase(c.name);
        const std::string source = place(fx);
        ui.openChoices = {platform::ui::FileChoice{source, c.format}};
        if (c.answer) ui.dialogHandlers = {c.answer};
        const TLoadOutcome out = RunFileOpen({});
        ASSERT_TRUE(out.Loaded) << (ui.messages.empty() ? std::string() : ui.lastText());
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
        EXPECT_TRUE(ui.dialogHandlers.empty());
        EXPECT_EQ(RriFileName, dir.file("data/") + c.rriName);
        EXPECT_EQ(testing_support::readFile(RriFileName), convtest::fixtureText(fx.expected));
        const TBeatSeries& b = Beats();
        EXPECT_EQ(b.BeatCount, c.beatCount);
        EXPECT_FLOAT_EQ(b.BeatRR[0], c.firstRR);
        EXPECT_FLOAT_EQ(b.BeatRR[size_t(b.BeatCount)], c.lastRR);
        EXPECT_NEAR(b.BeatTime[size_t(b.BeatCount)], c.totalSeconds, 1e-4);
        ASSERT_EQ(EventMarkers().Count, int32_t(c.markerSeconds.size()));
        for (size_t i = 0; i < c.markerSeconds.size(); ++i)
            EXPECT_NEAR(EventMarkers().Times[i + 1], c.markerSeconds[i], 1e-9);
        EXPECT_EQ(platform::ui::busyDepth(), 0);
        if (std::string(c.name) == "Mortara") {
            EXPECT_EQ(testing_support::readFile(dir.file("data/Dr A-B X ; 03-15-2004.rec")),
                      convtest::fixtureText("mortara.expected.rec"));
            EXPECT_EQ(PatientRecord[1], "Dr. A/B, X");
            EXPECT_EQ(PatientRecord[8], "Ann, Bob");
            EXPECT_EQ(PatientRecord[4], "");
        }
        if (std::string(c.name) == "MIB") {
            EXPECT_EQ(testing_support::readFile(dir.file("data/mib.rec")), convtest::fixtureText("mib.expected.rec"));
            EXPECT_EQ(PatientRecord[1], "Smith John");
            EXPECT_EQ(PatientRecord[10], "Start time=2:05:30 PM");
        }
        ui.messages.clear();
    }
    // The settings chosen are kept.
    EXPECT_EQ(SystemIni.readString("Burdick Format", "remove ect", ""), "1");
    EXPECT_EQ(SystemIni.readString("Mortara Format", "nr. RRI", ""), "2");
    EXPECT_EQ(SystemIni.readString("Mini-Logger Format", "offset", ""), "3");
    EXPECT_EQ(SystemIni.readString("Mini-Logger Format", "RRI column", ""), "1");
    EXPECT_EQ(SystemIni.readString("Reynolds Dat Format", "paced", ""), "0");
    EXPECT_EQ(SystemIni.readString("Zymed Format", "SUBTYPE", ""), "1");
}

// With ectopics off the limit is not checked by OK; one that holds no number is not read as 0 but
// leaves the limit in force.
TEST_F(HolterOpenTest, UncheckedLimitThatHoldsNoNumberKeepsTheOldOne) {
    BurdickMaxDRRI = 30;
    const std::string source = place(holterCase("Burdick"));
    ui.openChoices = {platform::ui::FileChoice{source, 4}};
    ui.dialogHandlers = {[](QDialog& dlg) {
        auto& d = dynamic_cast<THolterDlg&>(dlg);
        d.Ect->CheckEct->setChecked(true);
        d.Ect->CheckEctClick();
        d.Ect->EditEct->setText("abc");
        d.Ect->CheckEct->setChecked(false);
        d.Ect->CheckEctClick();
        d.setResult(0);
        d.OKBtn->click(); // "Continue"
        return d.result();
    }};
    ASSERT_TRUE(RunFileOpen({}).Loaded) << (ui.messages.empty() ? std::string() : ui.lastText());
    EXPECT_EQ(BurdickMaxDRRI, 30);
}

// A Burdick file of 300 normal beats and one interval of 86,400,001 ms (a day and a millisecond,
// more than any record holds): refused for that interval, not for "too few beats", nothing written.
TEST_F(HolterOpenTest, RefusalNamesTheIntervalNoRecordCanHold) {
    std::string txb = "Msec,Beat,RR,HR\r\n";
    long long msec = 3723000;
    for (int beat = 1; beat <= 301; ++beat) {
        const long long rr = beat == 151 ? 86400001 : 800;
        msec += rr;
        txb += std::to_string(msec) + "," + std::to_string(beat) + "," + std::to_string(rr) + "," +
               (beat == 151 ? "0" : "75") + "\r\n";
    }
    const std::string source = dir.file("data/x_day.TXB");
    testing_support::writeFile(source, txb);
    ui.openChoices = {platform::ui::FileChoice{source, 4}};
    ui.dialogHandlers = {ectAnswer(false, 20)};
    EXPECT_FALSE(RunFileOpen({}).Loaded);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().kind, platform::ui::MsgKind::Error);
    EXPECT_THAT(ui.lastText(), ::testing::HasSubstr("\"86400001.00\", which no record can hold"));
    EXPECT_THAT(ui.lastText(), ::testing::HasSubstr("x_day.TXB"));
    EXPECT_THAT(ui.lastText(), ::testing::Not(::testing::HasSubstr("Too few")));
    EXPECT_FALSE(fs::exists(dir.file("data/x_day.RRI")));
}

// Beat times that run back through File > Open. A Zymed BEA list near 36,000,000 ms whose line 6 holds
// ".5" and whose clock is set back an hour at line 40 loads with each beat's own interval, none at or
// below 0 ms, none across either line, and the notes name both lines. A Mortara listing whose sixth
// beat's time (3000) lies 400 samples before the fifth's makes an interval of -400 ms (1000 samples a
// second): the check before writing refuses it, naming its line of the RRI text (the start line, then
// 800, 800, 1000, 1000 ms and -400 ms), before anything is asked; the good record of the listing's
// name and that record's markers keep every byte.
TEST_F(HolterOpenTest, TimesThatRunBackWriteNoIntervalAtOrBelow0Ms) {
    auto rrOf = [](int k) { return 760 + k * 37 % 90; };
    std::vector<long long> beat = {36000000};
    for (int k = 1; k < 60; ++k) beat.push_back(beat.back() + rrOf(k) - (k == 38 ? 3600000 : 0));
    std::string bea;
    for (size_t k = 0; k < beat.size(); ++k) bea += (k == 5 ? ".5 NORMAL\r\n" : "") + std::to_string(beat[k]) + " NORMAL\r\n";
    const std::string beaPath = dir.file("data/clock set back.BEA");
    testing_support::writeFile(beaPath, bea);
    ui.openChoices = {platform::ui::FileChoice{beaPath, 16}};
    ui.dialogHandlers = {ectAnswer(false, 20)};
    ASSERT_TRUE(RunFileOpen({}).Loaded) << ui.lastText();
    const TBeatSeries& b = Beats();
    std::vector<float> want;
    for (int k = 1; k < 60; ++k)
        if (k != 38) want.push_back(float(rrOf(k)));
    EXPECT_EQ(std::vector<float>(b.BeatRR.begin(), b.BeatRR.begin() + b.BeatCount + 1), want);
    ASSERT_EQ(ui.texts().size(), 2u);
    EXPECT_THAT(ui.texts()[0], ::testing::StartsWith("The beat time of line 6 (1 ms after " + std::to_string(beat[4]) + " ms)"));
    EXPECT_THAT(ui.texts()[1], ::testing::StartsWith("The beat times of the list start again at line 40 ("));
    ui.messages.clear();

    std::string listing = convtest::fixtureText("mortara.txt");
    listing.replace(listing.find("6 5600 0 0"), 10, "6 3000 0 0");
    const std::string source = dir.file("data/stepped back.txt");
    testing_support::writeFile(source, listing);
    testing_support::writeFile(dir.file("data/Dr A-B X ; 03-15-2004.RRI"), "0\t812\r\n812\t790\r\n1602\t805\r\n");
    testing_support::writeFile(dir.file("data/Dr A-B X ; 03-15-2004.ema"), "1000\tMark\r\n");
    const auto before = testing_support::folderState(dir.file("data"));
    ui.openChoices = {platform::ui::FileChoice{source, 13}, std::nullopt};
    ui.dialogHandlers = {ectAnswer(false, 20)};
    EXPECT_FALSE(RunFileOpen({}).Loaded);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Line 6 of the RRI text converted from stepped back.txt holds the RR "
                                                   "interval \"-400.00\", at 0 ms or below: no heart's interval runs "
                                                   "back or lasts no time. No RRI file was written."});
    EXPECT_EQ(testing_support::folderState(dir.file("data")), before);
}

TEST_F(HolterOpenTest, ExistingPatientRecordsAndMarkerFilesFollowTheirRules) {
    // A patient record of the source's name that names the source's patient may hold the user's
    // edits of its own: it stays, unasked.
    const std::string mib = copy("mib.mib");
    testing_support::writeFile(dir.file("data/mib.rec"), "Smith John\r\n12345\r\n\r\n71\r\n");
    ASSERT_FALSE(NaloziMarquette2(mib).Retry);
    EXPECT_EQ(testing_support::readFile(dir.file("data/mib.rec")), "Smith John\r\n12345\r\n\r\n71\r\n");
    // The one message is the note on the fixture's line without an interval.
    ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
    EXPECT_EQ(ui.lastText(), kMibJunkNote);
    ui.messages.clear();
    // A Mini-Logger file without time-outs has no markers and no patient: another record's marker file
    // and patient record of that name (its RRI file gone) would show with it. One question names both
    // before they go; No leaves them and writes nothing.
    const std::string calm = dir.file("data/calm.hr_"), ema = dir.file("data/calm.ema"),
                      rec = dir.file("data/calm.rec"), rri = dir.file("data/calm.RRI");
    testing_support::writeFile(calm, "#\r\n#-\r\n800\r\n810\r\n");
    testing_support::writeFile(ema, "1000 old\r\n");
    testing_support::writeFile(rec, "Other Patient\r\nX-999\r\n");
    const std::string question = "Saving the record as\n" + rri +
                                 "\nchanges these files of that name:\n\n"
                                 "calm.ema (event markers): removed, as this record has none\n"
                                 "calm.rec (patient record): removed, as this record has none\n\n"
                                 "Do you want to replace them?";
    for (const int answer : {platform::ui::No, platform::ui::Yes}) {
        ui.messages.clear();
        ui.answers = {answer};
        ui.dialogHandlers = {accept};
        const TConvertResult r = NaloziML2000(calm);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, question);
        EXPECT_EQ(ui.messages[0].buttons, platform::ui::BtnYes | platform::ui::BtnNo);
        if (answer == platform::ui::No) {
            EXPECT_TRUE(r.RriPath.empty());
            EXPECT_FALSE(fs::exists(rri));
            EXPECT_EQ(testing_support::readFile(ema), "1000 old\r\n");
            EXPECT_EQ(testing_support::readFile(rec), "Other Patient\r\nX-999\r\n");
        }
    }
    EXPECT_FALSE(fs::exists(ema));
    EXPECT_FALSE(fs::exists(rec));
    EXPECT_EQ(testing_support::readFile(rri), "800.00\t800.00\r\n1610.00\t810.00\r\n");
}

// A Mini-Logger file with two markers converted through File > Open into folders that hold other
// records beside its RRI name: a record whose name differs only in letter case keeps its files and
// is not asked about, a marker file of the name that links to another record's goes as a link, and a
// read-only marker file or a folder where the markers go refuse the conversion before anything is
// written. Every file of another record keeps its bytes; the converted record shows its own markers.
TEST_F(HolterOpenTest, AConversionChangesNothingOfAnotherRecord) {
    const std::string source = place(holterCase("ML2000"));
    const struct {
        const char* what;
        std::vector<std::string> others; // "MINILOGGER.RRI", victim.ema...: another record's files
        const char* link;                // minilogger.ema links to this one when set
        bool readOnly, folder;           // minilogger.ema read-only / a folder
        const char* said;                // the one message's line about the files ("" none)
        std::vector<std::string> changed;
    } cases[] = {
        {"a record in capitals", {"MINILOGGER.RRI", "MINILOGGER.ema", "MINILOGGER.rec"}, nullptr, false, false, "", {}},
        {"a marker file linking to another record's", {"victim.RRI", "victim.ema"}, "victim.ema", false, false,
         "minilogger.ema (event markers): replaced by this record's; it is a link, and victim.ema, where it points, stays as "
         "it is\n",
         {"minilogger.ema"}},
        {"a read-only marker file", {"minilogger.ema"}, nullptr, true, false,
         "minilogger.ema (event markers) cannot be replaced: File is read-only.\n", {}},
        {"a folder where the markers go", {}, nullptr, false, true,
         "minilogger.ema (event markers) cannot be replaced: Is a directory.\n", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir.file("data/case " + std::to_string(++n)), from = folder + "/minilogger.hr_";
        fs::create_directories(folder);
        fs::copy_file(source, from);
        for (const std::string& name : c.others) testing_support::writeFile(folder + "/" + name, "5000\t" + name + "\r\n");
        if (c.link) fs::create_symlink(c.link, folder + "/minilogger.ema");
        if (c.readOnly) fs::permissions(folder + "/minilogger.ema", fs::perms::owner_read);
        if (c.folder) fs::create_directories(folder + "/minilogger.ema");
        const auto before = testing_support::folderState(folder);
        const bool refused = c.readOnly || c.folder;
        ui.messages.clear();
        ui.openChoices = {platform::ui::FileChoice{from, 12}};
        ui.dialogHandlers = {accept};
        if (*c.said && !refused) ui.answers = {platform::ui::Yes};
        const TLoadOutcome out = RunFileOpen({});
        EXPECT_EQ(out.Loaded, !refused);
        const std::string rri = folder + "/minilogger.RRI";
        if (*c.said) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, refused ? "The record cannot be saved as\n" + rri + "\n" + c.said + "\nNothing was saved."
                                                   : "Saving the record as\n" + rri + "\nchanges these files of that name:\n\n" +
                                                         c.said + "\nDo you want to replace them?");
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        }
        testing_support::expectOnlyNamedChanged(before, testing_support::folderState(folder), c.changed, "minilogger",
                                                refused);
        if (refused) continue;
        EXPECT_EQ(RriFileName, rri);
        EXPECT_EQ(EventMarkers().Count, 2);
        EXPECT_FALSE(fs::is_symlink(folder + "/minilogger.ema"));
        EXPECT_EQ(PatientRecord[1], "");
    }
}

// A GE Marquette MIB export and QRS file of one recording name both become <name>.RRI: the second
// conversion asks before it replaces the first's record. No writes nothing and the open dialog
// comes again; Yes replaces the record, and the MIB's patient record does not follow the QRS one.
TEST_F(HolterOpenTest, ConverterAsksBeforeReplacingAnRriFile) {
    const std::string mib = copy("mib.mib");
    const std::string qrs = dir.file("data/mib.qrs");
    testing_support::writeFile(qrs, convtest::marquetteQrs());
    const std::string rri = dir.file("data/mib.RRI"), rec = dir.file("data/mib.rec");
    ui.openChoices = {platform::ui::FileChoice{mib, 9}};
    ASSERT_TRUE(RunFileOpen({}).Loaded) << (ui.messages.empty() ? std::string() : ui.lastText());
    ASSERT_EQ(ui.messages.size(), 1u) << "no question for a file not there yet, only the note";
    EXPECT_EQ(ui.lastText(), kMibJunkNote);
    ui.messages.clear();
    EXPECT_EQ(PatientRecord[1], "Smith John");
    const std::string mibRecord = testing_support::readFile(rri);

    // The MIB's patient record is named: the QRS file has none, so it would go with the MIB's record.
    const std::string question = "RRI file " + rri + " already exists!\n\nDo you want to replace it?",
                      questionWithRec = "Saving the record as\n" + rri +
                                        "\nchanges these files of that name:\n\n"
                                        "mib.RRI (RR intervals): replaced\n"
                                        "mib.rec (patient record): removed, as this record has none\n\n"
                                        "Do you want to replace them?";
    ui.answers = {platform::ui::No};
    ui.openChoices = {platform::ui::FileChoice{qrs, 10}, std::nullopt};
    const size_t requests = ui.fileRequests.size();
    EXPECT_FALSE(RunFileOpen({}).Loaded);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, questionWithRec);
    EXPECT_EQ(ui.messages[0].buttons, platform::ui::BtnYes | platform::ui::BtnNo);
    EXPECT_EQ(ui.fileRequests.size(), requests + 2) << "the open dialog comes again";
    EXPECT_EQ(testing_support::readFile(rri), mibRecord);
    EXPECT_TRUE(fs::exists(rec));

    ui.messages.clear();
    ui.answers = {platform::ui::Yes};
    ui.openChoices = {platform::ui::FileChoice{qrs, 10}};
    ASSERT_TRUE(RunFileOpen({}).Loaded);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, questionWithRec);
    EXPECT_EQ(RriFileName, rri);
    EXPECT_EQ(testing_support::readFile(rri), convtest::fixtureText("qrs.expected.RRI"));
    EXPECT_FALSE(fs::exists(rec));
    EXPECT_EQ(PatientRecord[1], "");

    // A record corrected by the user under the source's name: opening the source again asks too.
    testing_support::writeFile(rri, "800.00\t800.00\r\n1600.00\t800.00\r\n2400.00\t800.00\r\n");
    ui.messages.clear();
    ui.openChoices = {platform::ui::FileChoice{qrs, 10}, std::nullopt};
    EXPECT_FALSE(RunFileOpen({}).Loaded) << "the box's default is No";
    EXPECT_EQ(ui.lastText(), question);
    EXPECT_EQ(testing_support::readFile(rri), "800.00\t800.00\r\n1600.00\t800.00\r\n2400.00\t800.00\r\n");
}

TEST_F(HolterOpenTest, RefusalsLeaveTheFolderAsItWas) {
    using Fn = TConvertResult (*)(const std::string&);
    struct Conv {
        const char* name;
        Fn fn;
        std::string cut; // the fixture cut inside its heading (binary: inside a block)
    };
    auto text = [](const char* f) { return convtest::fixtureText(f); };
    const std::vector<Conv> convs = {
        {"Zymed TXT", NaloziTXTZymed, "Zymed Holter Stu"},
        {"Burdick", NaloziBurdick, "Msec,Beat,R"},
        {"Mortara", NaloziMortara, text("mortara.txt").substr(0, 300)},
        {"ML2000", NaloziML2000, "# Mini Mitter ML2000\r\n# ON"},
        {"Reynolds TXT", NaloziReynolds, "0.000 0.8"},
        {"Reynolds 8.307", NaloziReynoldsDAT, convtest::reynolds8307().substr(0, 100)},
        {"Reynolds 8.25", NaloziReynoldsDAT, convtest::reynolds825().substr(0, 200)},
        {"BEA", NaloziBEAZymed, "1000"},
        {"QRS", NaloziMarquette, convtest::marquetteQrs().substr(0, 300)},
        {"MIB", NaloziMarquette2, "MIB header\r\nPatient Name=Sm"},
    };
    std::vector<std::pair<std::string, std::string>> sources;
    for (const auto& c : convtest::holterCases())
        sources.emplace_back(c.name, c.bytes.empty() ? text(c.fixture.c_str()) : c.bytes);
    for (const auto& c : convtest::formatCases()) sources.emplace_back(c.name, text(c.fixture));
    std::mt19937 rng(11);
    std::string random(3000, '\0');
    for (char& ch : random) ch = static_cast<char>(rng());
    auto k825 = [](int k) {
        std::string s = convtest::reynolds825();
        s[129] = static_cast<char>(k);
        return s;
    };
    // Files of one converter that another takes as its own, the user going on.
    const std::set<std::pair<std::string, std::string>> taken = {
        {"Reynolds 8.307", "Reynolds 8.25"}, {"Reynolds 8.25", "Reynolds 8.307"}};
    testing_support::writeFile(dir.file("data/x.RRI"), "old file\r\n");
    for (const auto& conv : convs) {
        std::vector<std::pair<std::string, std::string>> inputs;
        for (const auto& [name, bytes] : sources)
            if (name != conv.name && !taken.count({conv.name, name})) inputs.emplace_back(name, bytes);
        inputs.emplace_back("random bytes", random);
        inputs.emplace_back("cut", conv.cut);
        if (std::string(conv.name) == "Reynolds 8.25")
            for (int k : {3, 200}) inputs.emplace_back("K = " + std::to_string(k), k825(k));
        for (const auto& [name, bytes] : inputs) {
            SCOPED_TRACE(std::string(conv.name) + " given " + name);
            // The converter's own dialog is answered with Continue: the conversion must refuse.
            int dialogs = 0;
            const auto labels = refused(conv.fn, bytes, true, dialogs);
            EXPECT_TRUE(!labels.empty() || !ui.messages.empty());
            if (name.rfind("K = ", 0) == 0) {
                EXPECT_THAT(ui.lastText(), testing::HasSubstr("beat count, which must lie between 4 and 128"));
            }
        }
    }
}

TEST_F(HolterOpenTest, RefusalTextsOfEachFormat) {
    struct Case {
        TConvertResult (*fn)(const std::string&);
        const char* label1;  // the notice's first line (the long-term edition's example below), or
        const char* message; // the error box
    } cases[] = {
        {NaloziTXTZymed, "Selected file is not a Philips\x99 Zymed\x99 TXT format compatible file.", nullptr},
        {NaloziBurdick, "Selected file is not a Burdick\x99 TXB format compatible file.", nullptr},
        {NaloziMortara, "Selected file is not a Mortara\x99 TXT format compatible file.", nullptr},
        {NaloziML2000, "Selected file is not a Mini Mitter\x99 ML2000 format compatible file.", nullptr},
        {NaloziReynoldsDAT, "Selected file is not a Del Mar Reynolds-Pathfinder\x99 DAT format compatible file.", nullptr},
        {NaloziReynolds, "Selected file is not a Del Mar Reynolds-Pathfinder\x99 TXT format compatible file.", nullptr},
        {NaloziBEAZymed, "Selected file is not a Philips\x99 Zymed\x99 BEA format compatible file.", nullptr},
        {NaloziMarquette, "Selected file is not a Marquette\x99 QRS format compatible file.", nullptr},
        {NaloziMarquette2, "Selected file is not a Marquette\x99 MIB format compatible file.", nullptr},
        {NaloziBurdick, nullptr,
         "Selected file is not a Burdick\x99 TXB compatible file!\nLine 2: its last field \"x\" is no number (the Offset "
         "lines before it are skipped)."},
    };
    testing_support::writeFile(dir.file("data/w.src"), "words only\r\n");
    testing_support::writeFile(dir.file("data/b.src"), "Msec,Beat,RR,HR\r\n0,1,800,x\r\n");
    for (const auto& c : cases) {
        std::vector<std::string> labels;
        if (c.label1) ui.dialogHandlers = {convtest::noticeReader(labels)};
        else ui.dialogHandlers = {accept};
        ui.messages.clear();
        EXPECT_TRUE(c.fn(dir.file(c.label1 ? "data/w.src" : "data/b.src")).Retry);
        if (c.label1) {
            ASSERT_EQ(labels.size(), 5u) << c.label1;
            EXPECT_EQ(labels[0], c.label1);
        } else {
            EXPECT_EQ(ui.lastText(), c.message);
            EXPECT_FALSE(fs::exists(dir.file("data/b.RRI")));
        }
    }
    // A QRS file of the end mark alone holds no beat: too few to open.
    testing_support::writeFile(dir.file("data/one.qrs"), std::string(512, '\0') + "\xFF\xFF");
    ui.messages.clear();
    EXPECT_TRUE(NaloziMarquette(dir.file("data/one.qrs")).Retry);
    EXPECT_EQ(ui.lastText(), "Too few beats were found in one.qrs.");
    EXPECT_FALSE(fs::exists(dir.file("data/one.RRI")));
    // More than 1000 time-outs: the box, no file.
    std::string many = "#\r\n#-\r\n";
    for (int i = 0; i < 1001; ++i) many += "4000\r\n";
    testing_support::writeFile(dir.file("data/many.hr_"), many);
    ui.dialogHandlers = {accept};
    ui.messages.clear();
    EXPECT_TRUE(NaloziML2000(dir.file("data/many.hr_")).Retry);
    EXPECT_EQ(ui.lastText(), "Number of Timeouts is more than 1000!");
    EXPECT_FALSE(fs::exists(dir.file("data/many.RRI")));
    EXPECT_FALSE(fs::exists(dir.file("data/many.ema")));
}

TEST_F(HolterOpenTest, DialogsAndTheirRefusalTexts) {
    TBurFileDlgForm bur;
    TMorFileDlgForm mor;
    TBEAFileDlgForm bea;
    for (THolterDlg* d : std::initializer_list<THolterDlg*>{&bur, &mor, &bea}) {
        ASSERT_NE(d->Ect, nullptr);
        EXPECT_NE(d->findChild<QCheckBox*>("CheckEct"), nullptr);
        EXPECT_NE(d->findChild<platform::ui::NumEdit*>("EditEct"), nullptr);
    }
    EXPECT_EQ(bea.Ect->EditEct->minimum(), 5);
    EXPECT_TRUE(bea.CheckBox4->isHidden());
    EXPECT_EQ(bea.CheckBox4->text(), "AESC");
    bea.Ect->CheckEct->setChecked(true);
    bea.Ect->CheckEctClick();
    bea.Ect->EditEct->setText("4");
    bea.accept();
    EXPECT_EQ(ui.lastText(), "Invalid MAX dRRI entry!\r\n(MAX dRRI must be in the range of 5 to 100 %");
    EXPECT_EQ(bea.result(), 0);
    bur.Ect->CheckEct->setChecked(true);
    bur.Ect->EditEct->setText("101");
    bur.accept();
    EXPECT_EQ(ui.lastText(), "Invalid MAX dRRI entry!\r\n(MAX dRRI must be in the range of 1 to 100");
    TMLFileDlgForm ml;
    ml.HeaderEdit->setText("1001");
    ml.accept();
    EXPECT_EQ(ui.lastText(), "Invalid OFFSET entry!\r\n(OFFSET must be in the range of 0 to 1000");
    EXPECT_EQ(ml.DropDownECGtxt->count(), 8);
    EXPECT_EQ(ml.DropDownECGtxt->itemText(7), "Column 8");

    // BEA: Back takes the six settings from the system configuration again.
    SystemIni.writeBool("Zymed Format", "APC", false);
    SystemIni.writeInteger("Zymed Format", "max. dRRI", 30);
    BeaExcludeAPC = true;
    ZymedMaxDRRI = 20;
    ui.dialogHandlers = {[](QDialog& dlg) {
        dynamic_cast<TBEAFileDlgForm&>(dlg).CheckBox1->setChecked(true);
        return int(QDialog::Rejected);
    }};
    EXPECT_TRUE(NaloziBEAZymed(copy("bea.bea")).Retry);
    EXPECT_FALSE(BeaExcludeAPC);
    EXPECT_EQ(ZymedMaxDRRI, 30);

    // A stored value Back cannot read keeps the value in force and is named, never taken without a
    // word: a switch that is no number, a limit that is none or beyond 16 bits (70000 is no 4464).
    SystemIni.writeString("Zymed Format", "APC", "yes");
    const std::string said = "Some stored settings of this dialog could not be read back; they keep the values in "
                             "force:\nZIVUdezar.cfg: [Zymed Format] \"APC\" = \"yes\" is no whole number\n"
                             "ZIVUdezar.cfg: [Zymed Format] \"max. dRRI\" = ";
    for (const auto& [stored, why] : {std::pair{"12abc", "\"12abc\" is no whole number"},
                                      std::pair{"70000", "\"70000\" must lie between -32768 and 32767"}}) {
        SCOPED_TRACE(stored);
        SystemIni.writeString("Zymed Format", "max. dRRI", stored);
        BeaExcludeAPC = true;
        ZymedMaxDRRI = 20;
        ui.messages.clear();
        ui.dialogHandlers = {[](QDialog&) { return int(QDialog::Rejected); }};
        EXPECT_TRUE(NaloziBEAZymed(copy("bea.bea")).Retry);
        EXPECT_TRUE(BeaExcludeAPC);
        EXPECT_EQ(ZymedMaxDRRI, 20);
        EXPECT_EQ(ui.texts(), std::vector<std::string>{said + why});
    }
}

TEST_F(HolterOpenTest, MortaraAndReynoldsDialogScreenshots) {
    auto shoot = [](const char* file) {
        return [file](QDialog& d) {
            d.show();
            QApplication::processEvents();
            d.grab().toImage().save(QString::fromStdString(std::string(VX_BINARY_DIR) + "/" + file));
            d.hide();
            return int(QDialog::Rejected);
        };
    };
    MortaraRemoveEctopics = true;
    MortaraMaxDRRI = 20;
    ui.dialogHandlers = {[&](QDialog& dlg) {
        auto& d = dynamic_cast<TMorFileDlgForm&>(dlg);
        EXPECT_THAT(d.Memo1->toPlainText().toStdString(), testing::StartsWith("Record Date:\nPatient Name:\n"));
        EXPECT_THAT(d.Memo2->toPlainText().toStdString(), testing::StartsWith(" 03/15/2004\n Dr. A/B, X\n"));
        EXPECT_TRUE(d.Ect->EditEct->isEnabled());
        return shoot("mortara_dialog.png")(dlg);
    }};
    EXPECT_TRUE(NaloziMortara(copy("mortara.txt")).Retry);
    ui.dialogHandlers = {[&](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle().toStdString(), "File: reynolds8307.dat");
        return shoot("reynolds_dialog.png")(dlg);
    }};
    const std::string dat = dir.file("data/reynolds8307.dat");
    testing_support::writeFile(dat, convtest::reynolds8307());
    EXPECT_TRUE(NaloziReynoldsDAT(dat).Retry);
}

// A list of "806 N" lines (an interval and a beat type) read under the Zymed BEA entry as beat times
// gives intervals of -71 to +71 ms: File > Open would refuse that record, so nothing is written and the
// reason is told; under the RRI entry its notice names Text Files, not the BEA entry, whose reading
// fails.
TEST_F(HolterOpenTest, AListOfIntervalsUnderTheBeaEntryWritesNothing) {
    std::string list;
    for (int k = 0; k < 300; ++k) list += std::to_string(780 + k * 37 % 50) + " N\r\n";
    const std::string source = dir.file("data/list.bea");
    testing_support::writeFile(source, list);
    const auto before = testing_support::folderState(dir.file("data"));
    ui.openChoices = {platform::ui::FileChoice{source, 16}};
    ui.dialogHandlers = {[](QDialog&) { return int(QDialog::Accepted); }};
    EXPECT_FALSE(RunFileOpen({}).Loaded);
    EXPECT_TRUE(ui.dialogHandlers.empty());
    EXPECT_EQ(testing_support::folderState(dir.file("data")), before);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().kind, platform::ui::MsgKind::Error);
    EXPECT_EQ(ui.lastText(), "Most RR intervals converted from list.bea lie at 0 ms or below: they are no heart's "
                             "intervals. No RRI file was written.");

    ui.messages.clear();
    std::vector<std::string> labels;
    ui.openChoices = {platform::ui::FileChoice{source, 1}};
    ui.dialogHandlers = {convtest::noticeReader(labels)};
    RunFileOpen({});
    EXPECT_EQ(testing_support::folderState(dir.file("data")), before);
    std::string told;
    for (const std::string& l : labels) told += l;
    for (const auto& m : ui.messages) told += m.text;
    EXPECT_THAT(told, ::testing::Not(::testing::HasSubstr("Zymed")));
    // A list of intervals with their types is told as one, with the reading that takes it.
    EXPECT_THAT(told, ::testing::HasSubstr("a list of intervals alone is no record file"));
    EXPECT_THAT(told, ::testing::HasSubstr("RR Intervals in Column 1, Offset 0, Gain 1."));
}
