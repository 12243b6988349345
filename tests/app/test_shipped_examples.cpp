// The example files the program ships, opened as a new user opens them: a program folder holding
// only what the build copies there, File > Open with each file's own type, every dialog confirmed
// as it comes up. Each file must become the open record with the settings as delivered.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>

#include "ShippedProgram.h"
#include "analysis/ProgramWindows.h"
#include "analysis/core/PatientDlg.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/registry/Registry.h"
#include "support/ContinueAsShown.h"
#include "support/FolderState.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

using testing_support::continueAsShown;
using testing_support::settle;

// Burdick TXB, as delivered: the first data line's Msec 28800000 is the start 8 h, "8:0:0"; the RR
// column's 857 and 898 are the first beats (cumulative 857, 1755).
const char* const kBurdickHead = "1/1/00\t8:0:0\r\n857.00\t857.00\r\n1755.00\t898.00\r\n";

struct Example {
    int format;           // the entry of the open dialog's type list
    bool dialog;          // the converter shows its dialog
    const char* rri;      // the record opened, in the same folder
    const char* head;     // the RRI text begins so, worked by hand from the example's first lines
    int intervals;        // the record's intervals
    float firstRR;        // its first interval, ms
    std::vector<std::string> marks; // the event-marker texts
    bool asks = false;    // the RRI file is there already: the question comes, answered Yes
};

// Every file of RRIsamples by name, with the record it gives with the delivered settings. The
// counts and first intervals are read off the example files:
//   BioHarness: the first data line gives the start 10:15:30 only, then 100 lines from RtoR 840.
//   Nexfin (offset 1, column 2, RR): 100 lines from 36000000 ms = 10:0:0, RRI 826, 863.
//   Burdick (offset 1, RR column 2): 100 lines from Msec 28800000 = 8:0:0, RR 857, 898.
//   Del Mar Reynolds 8.307: start 1350 min = 22:30; 100 words of class 2 from 849 ms, but the 41st
//     (class 3, aberrant) is removed as delivered: 99.
//   Finometer (IBI column 6, marks column 7, 2 header lines): 110 beats from 37800.859 s =
//     10:30:0, IBI 859; marks "Start", "Deep breathing", "Rest".
//   Freeze-Framer: 150 IBI lines from 805, 855; taken as samples every 0.5 s, 75 s.
//   MS-Excel (offset 1, column 2, running times): 101 times from 1000, 1808, 2644: 100 intervals
//     808, 836.
//   Marquette MIB: 100 lines after "End header"; the first ("Q 0885") is the format check, no
//     beat: 99 from 933; 12.03.2004 2:05:30 PM is 12/03/2004 14:05:30.
//   Marquette QRS: 100 records from 90 x 8 = 720 ms, 98 x 8 = 784; the end mark is no beat: 100.
//     Its record has the MIB's name: the question comes first.
//   Mini Mitter: 3 heading lines; 100 rows from 843 and one empty row, the time-out marker "1".
//   Mortara (1000 Hz): 101 beat times 0, 802, 1630: 100 intervals from 802; named after the
//     patient "Doe, Jane" and the date.
//   Nerve-Express: 100 intervals from 0.855 s, 0.901 s; stages 0 to 3 marked.
//   Philips Zymed BEA (APC and artefacts excluded, subtypes kept): 101 normal beats from
//     32400000 ms, 100 intervals from 905; the APC splits its interval (937 ms: 468 and 469): 101.
//     The start is the second line's 32400905 ms = 9:0:0.
//   Polar (Interval 238, RR): 110 intervals from 770, 842; laps 0:00:40.5 and 0:01:20.5 less 500 ms.
//   Suunto: 100 from 777, 826; start 20.03.2005 9:05:33 PM = 21:05:33.
//   TEXT (offset 0, column 0, RR): one heading line and 100 intervals from 813.
const std::map<std::string, Example>& examples() {
    static const std::map<std::string, Example> m = {
        {"RRI-L_Velantrix_example.RRI",
         {1, false, "RRI-L_Velantrix_example.RRI", "16.10.2023\t20:00:00\r\n0.00\t859.00\r\n", 100570, 859,
          {"Sleep", "Wake up", "Lunch", "Exercise", "End of exercise"}}},
        {"RRI-L_BioHarness_example.CSV",
         {2, false, "RRI-L_BioHarness_example.RRI", "2010/05/12\t10:15:30\r\n840\t840\r\n", 100, 840, {}}},
        {"RRI-L_Nexfin_example.CSV",
         {3, true, "RRI-L_Nexfin_example.RRI", "0/0/00\t10:0:0\r\n826.00\t826.00\r\n1689.00\t863.00\r\n", 100, 826, {}}},
        {"RRI-L_Burdick_example.TXB",
         {4, true, "RRI-L_Burdick_example.RRI", kBurdickHead, 100, 857, {}}},
        {"RRI-L_DelMarReynolds_example.DAT",
         {5, true, "RRI-L_DelMarReynolds_example.RRI", "xx/xx/xx\t22:30:00\r\n849\t849\r\n", 99, 849, {}}},
        {"RRI-L_Finometer-Beatscope_example.OUT",
         {7, true, "RRI-L_Finometer-Beatscope_example.RRI", "1/1/00\t10:30:0\r\n859.00\t859.00\r\n", 110, 859,
          {"Start", "Deep breathing", "Rest"}}},
        {"RRI-L_FreezeFramer_example.DAT",
         {8, false, "RRI-L_FreezeFramer_example.RRI", "805.00\t805.00\r\n1660.00\t855.00\r\n", 150, 805, {}}},
        {"RRI-L_Marquette_example.MIB",
         {9, false, "RRI-L_Marquette_example.RRI", "12/03/2004\t14:05:30\r\n933.00\t933.00\r\n", 99, 933, {}}},
        {"RRI-L_Marquette_example.QRS",
         {10, false, "RRI-L_Marquette_example.RRI", "720.00\t720.00\r\n1504.00\t784.00\r\n", 100, 720, {}, true}},
        {"RRI-L_MiniMitter_example.HR_",
         {12, true, "RRI-L_MiniMitter_example.RRI", "03/15/2004\t08:00:00\r\n843.00\t843.00\r\n", 100, 843, {"1"}}},
        {"RRI-L_Mortara_example.TXT",
         {13, true, "Doe Jane ; 03-15-2004.RRI", "03/15/2004\t08:30:00\r\n802.00\t802.00\r\n1630.00\t828.00\r\n", 100,
          802, {}}},
        {"RRI-L_MS-Excel_example.CSV",
         {14, true, "RRI-L_MS-Excel_example.RRI", "808.00\t808.00\r\n1644.00\t836.00\r\n", 100, 808, {}}},
        {"RRI-L_NerveExpress_example.HRV",
         {15, false, "RRI-L_NerveExpress_example.RRI", "2005-03-15\r\n855.00\t855.00\r\n1756.00\t901.00\r\n", 100, 855,
          {"0", "1", "2", "3"}}},
        {"RRI-L_Philips-Zymed_example.BEA",
         {16, true, "RRI-L_Philips-Zymed_example.RRI", "1/1/00\t9:0:0\r\n", 101, 905, {}}},
        {"RRI-L_Polar_example.HRM",
         {18, true, "RRI-L_Polar_example.RRI", "2004/03/15\t10:21:32\r\n770.00\t770.00\r\n1612.00\t842.00\r\n", 110,
          770, {"Warm-up done", "Breathing test"}}},
        {"RRI-L_Suunto_example.SDF",
         {20, false, "RRI-L_Suunto_example.RRI", "20/03/2005\t21:05:33\r\n777.00\t777.00\r\n1603.00\t826.00\r\n", 100,
          777, {}}},
        {"RRI-L_TEXT_example.TXT", {21, true, "RRI-L_TEXT_example.RRI", "", 100, 813, {}}},
        {"RRI-L_Velantrix_example.ema", {0, false, nullptr, nullptr, 0, 0, {}}},
    };
    return m;
}

class ShippedExamples : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::InstallShippedProgram(prog.path(), reg.path());
    }
    void TearDown() override {
        main.reset();
        ForgetStartupDialogs();
        platform::registry::setRoot({});
    }
    void start() {
        RegisterProgramWindows();
        main = std::make_unique<TMainForm>();
        CreateStartupDialogs(main.get());
        main->resize(1280, 800);
        main->show();
        settle();
    }
    // File > Open on `path` with the type `format`, every dialog confirmed as shown; `question`: the
    // one message expected, answered `answer` (after No the open dialog comes again and is
    // cancelled). With `look`, the dialog and the window after it are saved for a look under that name.
    void open(const std::string& path, int format, int dialogs, const std::string& look = {},
              const std::string& question = {}, int answer = platform::ui::Yes) {
        ui.messages.clear();
        ui.unexpectedDialogs.clear();
        ui.answers.clear();
        if (!question.empty()) ui.answers = {answer};
        ui.openChoices = {platform::ui::FileChoice{path, format}};
        if (answer == platform::ui::No) ui.openChoices.push_back(std::nullopt);
        ui.dialogHandlers.clear();
        for (int i = 0; i < dialogs; ++i)
            ui.dialogHandlers.push_back([look](QDialog& d) {
                if (!look.empty()) {
                    d.show();
                    settle();
                    d.grab().save(QString::fromStdString(testing_support::lookFile(look + "_dialog.png")));
                }
                return continueAsShown(d);
            });
        main->action("Open1")->trigger();
        settle();
        EXPECT_TRUE(ui.dialogHandlers.empty()) << "the converter's dialog did not come up";
        EXPECT_TRUE(ui.unexpectedDialogs.empty()) << "a dialog came up again: " << ui.unexpectedDialogs[0];
        EXPECT_TRUE(ui.openChoices.empty());
        if (!question.empty()) {
            ASSERT_FALSE(ui.messages.empty()) << "no question before the record was replaced";
            EXPECT_EQ(ui.messages.front().text, question);
            ui.messages.erase(ui.messages.begin());
        }
        for (const auto& m : ui.messages) ADD_FAILURE() << "message: " << m.text;
        if (!look.empty()) main->grab().save(QString::fromStdString(testing_support::lookFile(look + "_open.png")));
    }

    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
    std::unique_ptr<TMainForm> main;
};

} // namespace

// The question before a conversion replaces the record of another example: the Marquette QRS
// example, which writes no patient record, names the MIB example's, which would go with its record.
static std::string replaceQuestion(const std::string& rri) {
    const std::string stem = fs::path(rri).stem().string();
    return "Saving the record as\n" + rri + "\nchanges these files of that name:\n\n" + stem +
           ".RRI (RR intervals): replaced\n" + stem +
           ".rec (patient record): removed, as this record has none\n\nDo you want to replace them?";
}

// As a new user opens them, one after the other in the folder's order: each record stays where it
// was written, so the Marquette QRS example, whose record has the MIB example's name, asks first.
TEST_F(ShippedExamples, EveryRriSampleOpensWithItsOwnType) {
    start();
    const fs::path folder = fs::path(prog.path()) / "RRIsamples";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    int opened = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto it = examples().find(name);
        ASSERT_NE(it, examples().end()) << "an example file the table does not know";
        const Example& x = it->second;
        if (x.format == 0) continue;
        const std::string source = (folder / name).string();
        const std::string expectedRri = (folder / x.rri).string();
        const bool look = std::string(x.rri) == "RRI-L_Finometer-Beatscope_example.RRI" ||
                          std::string(x.rri) == "RRI-L_Polar_example.RRI";
        open(source, x.format, x.dialog ? 1 : 0, look ? "shipped_" + fs::path(name).stem().string() : "",
             x.asks ? replaceQuestion(expectedRri) : "");
        // The record open is the one this file gave, in the same folder.
        EXPECT_EQ(RriFileName, expectedRri);
        if (!fs::exists(RriFileName)) {
            ADD_FAILURE() << "no record from this file; the one open: " << RriFileName;
            continue;
        }
        EXPECT_EQ(InputFormat, x.format);
        EXPECT_NE(main->windowTitle().toStdString().find(fs::path(RriFileName).filename().string()),
                  std::string::npos)
            << main->windowTitle().toStdString();
        EXPECT_TRUE(testing_support::readFile(RriFileName).starts_with(x.head))
            << testing_support::readFile(RriFileName).substr(0, 80);
        // A record a recording of at least a minute, every interval a heart's.
        const TBeatSeries& b = Beats();
        ASSERT_EQ(b.BeatCount + 1, x.intervals);
        EXPECT_FLOAT_EQ(b.BeatRR[0], x.firstRR);
        const auto [lo, hi] = std::minmax_element(b.BeatRR.begin(), b.BeatRR.begin() + b.BeatCount + 1);
        EXPECT_GE(*lo, 300);
        EXPECT_LE(*hi, 2000);
        EXPECT_GE(b.BeatTime[size_t(b.BeatCount)], 60);
        // So long is the record the windows analyse: the resampled series, or the intervals
        // themselves as samples (Freeze-Framer).
        EXPECT_GE(Resampled().ResampledCount * ResampleStep, 60);
        std::vector<std::string> marks;
        for (int i = 1; i <= EventMarkers().Count; ++i) {
            marks.push_back(EventMarkers().Texts[size_t(i)]);
            EXPECT_GE(EventMarkers().Times[size_t(i)], 0);
            EXPECT_LE(EventMarkers().Times[size_t(i)], b.BeatTime[size_t(b.BeatCount)]);
        }
        EXPECT_EQ(marks, x.marks);
        // The MIB's patient is not the QRS record's.
        if (x.format == 9) {
            EXPECT_EQ(PatientRecord[1], "Smith John");
        }
        if (x.format == 10) {
            EXPECT_EQ(PatientRecord[1], "");
            EXPECT_FALSE(fs::exists(folder / "RRI-L_Marquette_example.rec"));
        }
        if (x.format == 13) {
            EXPECT_EQ(PatientRecord[1], "Doe, Jane");
        }
        ++opened;
    }
    EXPECT_EQ(opened, int(examples().size()) - 1);
}

// A converter that gives its record a patient record keeps the one lying beside the record it writes
// where it holds what the user wrote for that record: under a MIB listing that names no patient
// (its patient lines taken out), under a name the user corrected (the ID the same), with the
// listing's patient edited. One that names another patient is named in the one question with both
// patients; Yes replaces it by the source's, No keeps every file (the open dialog comes again).
// Each case in a folder of its own, the .rec compared by its hash.
TEST_F(ShippedExamples, AConverterKeepsThePatientRecordTheUserWroteAndAsksBeforeAnothers) {
    const int none = 0, Yes = platform::ui::Yes, No = platform::ui::No;
    const std::string samples = (fs::path(prog.path()) / "RRIsamples").string();
    const std::string mib = testing_support::readFile(samples + "/RRI-L_Marquette_example.MIB");
    auto without = [](std::string text, const std::string& line) { return text.erase(text.find(line), line.size()); };
    const std::string anna = "Anna Novak\r\nA-1\r\n\r\n\r\n\r\n\r\n\r\n\r\nHypertension\r\n\r\n\r\n\r\n";
    // The MIB example's header as its patient record: name and ID, then the four header lines.
    const std::string smith = "Smith John\r\n12345\r\n\r\n\r\n\r\n\r\n\r\n\r\nStart date=12.03.2004\r\n"
                              "Start time=2:05:30 PM\r\nSamples per second=128\r\nSoftware revision=1.2\r\n";
    const struct {
        const char* what;
        std::string source; // the MIB text, or "" for the Mortara example
        std::string rec;    // the user's, lying there
        int answer;         // to the question, none where none comes
        const char* note;   // what the question says of the patient record
        std::string after;  // the .rec afterwards
        std::vector<std::string> shown; // File > Patient Record: name, ID, weight
    } cases[] = {
        {"a MIB naming no patient", without(without(mib, "Patient Name=Smith John\r\n"), "Patient ID=12345\r\n"), anna,
         none, "", anna, {"Anna Novak", "A-1", ""}},
        {"the MIB's patient, the name corrected", mib, "Smith Jon\r\n12345\r\n", none, "", "Smith Jon\r\n12345\r\n",
         {"Smith Jon", "12345", ""}},
        {"another patient than the MIB's, Yes", mib, anna, Yes, "Anna Novak (ID A-1), not Smith John (ID 12345)", smith,
         {"Smith John", "12345", ""}},
        {"another patient than the MIB's, No", mib, anna, No, "Anna Novak (ID A-1), not Smith John (ID 12345)", anna, {}},
        {"the Mortara listing's patient, edited", "", "Doe, Jane\r\n4711\r\n01/02/1950\r\n64\r\n", none, "",
         "Doe, Jane\r\n4711\r\n01/02/1950\r\n64\r\n", {"Doe, Jane", "4711", "64"}},
        {"another patient than the Mortara listing's, Yes", "", "Foreign Patient\r\nF-8\r\n", Yes,
         "Foreign Patient (ID F-8), not Doe, Jane (ID 4711)", "", {"Doe, Jane", "4711", ""}},
    };
    start();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = prog.path() + "/case " + std::to_string(++n);
        fs::create_directories(dir);
        const bool mortara = c.source.empty();
        const std::string source = dir + (mortara ? "/RRI-L_Mortara_example.TXT" : "/Holter 7.MIB");
        if (mortara) fs::copy_file(samples + "/RRI-L_Mortara_example.TXT", source);
        else testing_support::writeFile(source, c.source);
        const std::string stem = mortara ? "Doe Jane ; 03-15-2004" : "Holter 7", rri = dir + "/" + stem + ".RRI";
        testing_support::writeFile(dir + "/" + stem + ".rec", c.rec);
        const auto before = testing_support::folderState(dir);

        const std::string question =
            c.answer == none ? std::string()
                             : testing_support::saveBoxText(rri, {stem + ".rec (patient record): replaced by this record's; it names " + c.note}, false);
        open(source, mortara ? 13 : 9, mortara ? 1 : 0, {}, question, c.answer == No ? No : Yes);
        const auto after = testing_support::folderState(dir);
        if (c.answer == No) {
            EXPECT_EQ(after, before);
            EXPECT_NE(RriFileName, rri);
            continue;
        }
        ASSERT_EQ(RriFileName, rri);
        EXPECT_EQ(after.at(stem + ".rec") == before.at(stem + ".rec"), c.after == c.rec);
        if (!c.after.empty()) {
            EXPECT_EQ(testing_support::readFile(dir + "/" + stem + ".rec"), c.after);
        }
        std::vector<std::string> shown;
        ui.dialogHandlers.push_back([&](QDialog& d) {
            auto& dlg = dynamic_cast<TPatientDlgForm&>(d);
            for (const int k : {1, 2, 4}) shown.push_back(dlg.Edit[static_cast<std::size_t>(k)]->text().toStdString());
            return int(QDialog::Rejected);
        });
        main->action("PatientRecord1")->trigger();
        settle();
        EXPECT_EQ(shown, c.shown);
        // The printed report takes the same record.
        EXPECT_EQ(PatientRecord[1], c.shown[0]);
    }
}

// A settings file of an earlier version still holds the Burdick offset 0 and column 1 it was
// delivered with, which no dialog lets the user change: the example converts all the same, and the
// conversion writes the values it used.
TEST_F(ShippedExamples, BurdickExampleOpensWithAnEarlierVersionsSettings) {
    const std::string cfg = prog.file("ZIVUdezar.cfg");
    std::string text = testing_support::readFile(cfg);
    const std::size_t at = text.find("[Burdick Format]");
    ASSERT_NE(at, std::string::npos);
    for (const auto& [now, then] : {std::pair<std::string, std::string>{"\nRRI column=2\r", "\nRRI column=1\r"},
                                    {"\noffset=1\r", "\noffset=0\r"}}) {
        const std::size_t k = text.find(now, at);
        ASSERT_NE(k, std::string::npos) << now;
        text.replace(k, now.size(), then);
    }
    testing_support::writeFile(cfg, text);
    start();
    open(prog.file("RRIsamples/RRI-L_Burdick_example.TXB"), 4, 1);
    EXPECT_EQ(RriFileName, prog.file("RRIsamples/RRI-L_Burdick_example.RRI"));
    EXPECT_TRUE(testing_support::readFile(RriFileName).starts_with(kBurdickHead));
    main->close();
    settle();
    const std::string after = testing_support::readFile(cfg);
    const std::size_t from = after.find("[Burdick Format]");
    const std::string burdick = after.substr(from, after.find("\n[", from) - from);
    EXPECT_NE(burdick.find("RRI column=2"), std::string::npos);
    EXPECT_NE(burdick.find("offset=1"), std::string::npos);
}
