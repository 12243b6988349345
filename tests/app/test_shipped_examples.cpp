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

#include "analysis/ProgramWindows.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/registry/Registry.h"
#include "support/ContinueAsShown.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

using testing_support::continueAsShown;
using testing_support::settle;

struct Example {
    int format;         // the entry of the open dialog's type list
    bool dialog;        // the converter shows its dialog
    const char* rri;    // the record opened, in the same folder
    const char* text;   // the RRI file expected, worked by hand; nullptr: not compared
};

// Burdick TXB, as delivered (offset 1: the header line "Msec,Beat,RR,HR" is skipped; column 2, RR;
// gain 1; intervals; ectopic correction off). The start time is the first data line's Msec value:
// 3723000 ms = 1 h 2 min 3 s, written "1:2:3". Each RR value is a beat:
//   800          cumulative  800
//   961                     1761
//   1500 (HR -1, kept: the correction is off)  3261
//   800                     4061
//   960                     5021
//   529                     5550
const char* const kBurdick = "1/1/00\t1:2:3\r\n"
                             "800.00\t800.00\r\n"
                             "1761.00\t961.00\r\n"
                             "3261.00\t1500.00\r\n"
                             "4061.00\t800.00\r\n"
                             "5021.00\t960.00\r\n"
                             "5550.00\t529.00\r\n";

// Nexfin CSV, as delivered (offset 1, column 2, RR intervals in ms, gain 1). The first data line's
// time 36000000 ms since midnight is 10 h: "10:0:0". Intervals 812 800 790 805 810 820 830 840 850
// 860, cumulative 812 1612 2402 3207 4017 4837 5667 6507 7357 8217.
const char* const kNexfin = "0/0/00\t10:0:0\r\n"
                            "812.00\t812.00\r\n"
                            "1612.00\t800.00\r\n"
                            "2402.00\t790.00\r\n"
                            "3207.00\t805.00\r\n"
                            "4017.00\t810.00\r\n"
                            "4837.00\t820.00\r\n"
                            "5667.00\t830.00\r\n"
                            "6507.00\t840.00\r\n"
                            "7357.00\t850.00\r\n"
                            "8217.00\t860.00\r\n";

// MS-Excel CSV, as delivered (offset 1, column 2, running times in ms, gain 1). The times 1000 1800
// 2650 3500 4300 5100 5950 6800 7600 8400: the first starts the series, the differences are the
// intervals 800 850 850 800 800 850 850 800 800, cumulative 800 1650 2500 3300 4100 4950 5800 6600
// 7400. No first line of date and time.
const char* const kExcel = "800.00\t800.00\r\n"
                           "1650.00\t850.00\r\n"
                           "2500.00\t850.00\r\n"
                           "3300.00\t800.00\r\n"
                           "4100.00\t800.00\r\n"
                           "4950.00\t850.00\r\n"
                           "5800.00\t850.00\r\n"
                           "6600.00\t800.00\r\n"
                           "7400.00\t800.00\r\n";

// Every file of RRIsamples by name. The marker file is opened with its record, never alone.
const std::map<std::string, Example>& examples() {
    static const std::map<std::string, Example> m = {
        {"RRI-L_Velantrix_example.RRI", {1, false, "RRI-L_Velantrix_example.RRI", nullptr}},
        {"RRI-L_BioHarness_example.CSV", {2, false, "RRI-L_BioHarness_example.RRI", nullptr}},
        {"RRI-L_Nexfin_example.CSV", {3, true, "RRI-L_Nexfin_example.RRI", kNexfin}},
        {"RRI-L_Burdick_example.TXB", {4, true, "RRI-L_Burdick_example.RRI", kBurdick}},
        {"RRI-L_DelMarReynolds_example.DAT", {5, true, "RRI-L_DelMarReynolds_example.RRI", nullptr}},
        {"RRI-L_Finometer-Beatscope_example.OUT", {7, true, "RRI-L_Finometer-Beatscope_example.RRI", nullptr}},
        {"RRI-L_FreezeFramer_example.DAT", {8, false, "RRI-L_FreezeFramer_example.RRI", nullptr}},
        {"RRI-L_Marquette_example.MIB", {9, false, "RRI-L_Marquette_example.RRI", nullptr}},
        {"RRI-L_Marquette_example.QRS", {10, false, "RRI-L_Marquette_example.RRI", nullptr}},
        {"RRI-L_MiniMitter_example.HR_", {12, true, "RRI-L_MiniMitter_example.RRI", nullptr}},
        {"RRI-L_Mortara_example.TXT", {13, true, nullptr, nullptr}},
        {"RRI-L_MS-Excel_example.CSV", {14, true, "RRI-L_MS-Excel_example.RRI", kExcel}},
        {"RRI-L_NerveExpress_example.HRV", {15, false, "RRI-L_NerveExpress_example.RRI", nullptr}},
        {"RRI-L_Philips-Zymed_example.BEA", {16, true, "RRI-L_Philips-Zymed_example.RRI", nullptr}},
        {"RRI-L_Polar_example.HRM", {18, true, "RRI-L_Polar_example.RRI", nullptr}},
        {"RRI-L_Suunto_example.SDF", {20, false, "RRI-L_Suunto_example.RRI", nullptr}},
        {"RRI-L_TEXT_example.TXT", {21, true, "RRI-L_TEXT_example.RRI", nullptr}},
        {"RRI-L_Velantrix_example.ema", {0, false, nullptr, nullptr}},
    };
    return m;
}

class ShippedExamples : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        platform::registry::setRoot(reg.path());
        EditionLetter = 'b'; // the shipped edition
        // What the build puts into a program folder that has none yet.
        fs::copy(VX_DATA_DIR, prog.path(), fs::copy_options::recursive);
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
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
    // File > Open on `path` with the type `format`, every dialog confirmed as shown.
    // With `look`, the dialog and the window after it are saved for a look under that name.
    void open(const std::string& path, int format, int dialogs, const std::string& look = {}) {
        ui.messages.clear();
        ui.unexpectedDialogs.clear();
        ui.openChoices = {platform::ui::FileChoice{path, format}};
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
        for (const auto& m : ui.messages) ADD_FAILURE() << "message: " << m.text;
        if (!look.empty()) main->grab().save(QString::fromStdString(testing_support::lookFile(look + "_open.png")));
    }

    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
    std::unique_ptr<TMainForm> main;
};

} // namespace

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
        open(source, x.format, x.dialog ? 1 : 0, x.text ? "shipped_" + fs::path(name).stem().string() : "");
        // The record open is the one this file gave, in the same folder.
        EXPECT_EQ(fs::path(RriFileName).parent_path(), folder);
        if (x.rri) {
            EXPECT_EQ(fs::path(RriFileName).filename().string(), x.rri);
        }
        if (!fs::exists(RriFileName)) {
            ADD_FAILURE() << "no record from this file; the one open: " << RriFileName;
            continue;
        }
        EXPECT_GT(Beats().BeatCount, 0);
        EXPECT_EQ(InputFormat, x.format);
        EXPECT_NE(main->windowTitle().toStdString().find(fs::path(RriFileName).filename().string()),
                  std::string::npos)
            << main->windowTitle().toStdString();
        if (x.text) {
            EXPECT_EQ(testing_support::readFile(RriFileName), x.text);
        }
        ++opened;
        // A record converted here goes, so that the next file cannot pass on this one's.
        if (RriFileName != source) fs::remove(RriFileName);
    }
    EXPECT_EQ(opened, int(examples().size()) - 1);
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
    EXPECT_EQ(testing_support::readFile(RriFileName), kBurdick);
    main->close();
    settle();
    const std::string after = testing_support::readFile(cfg);
    const std::size_t from = after.find("[Burdick Format]");
    const std::string burdick = after.substr(from, after.find("\n[", from) - from);
    EXPECT_NE(burdick.find("RRI column=2"), std::string::npos);
    EXPECT_NE(burdick.find("offset=1"), std::string::npos);
}
