// Editions, the configuration files, the registry values and the tolerant number conversion.
#include <clocale>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "fileprep/core/ProgramRegistry.h"
#include "fileprep/core/Variable.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/Registry.h"
#include "support/TestFiles.h"
#include "PramoFixture.h"

using namespace pramo;
using testing_support::readFile;
using testing_support::writeFile;

// Runs the edition functions through the global EditionLetter and flags first, then calls
// EditionFlagsFor and ExampleNameFor directly with their inputs as arguments. The 'z' row stands
// for a letter without an edition of its own and expects the same results as 'a'.
TEST(Editions, LettersGiveFlagsCaptionTitleProductWordAndHelpName) {
    struct Case {
        char letter;
        bool lt, sa, noxa, hrt;
        const char* caption;
        const char* title;
        const char* word;
        const char* help;
    };
    const Case cases[] = {
        {'a', false, false, false, false, "Vexa File Preparation", "Vexa FP", "Vexa", "VexaFPhelp_Help.exe"},
        {'b', true, false, false, false, "LT-Vexa File Preparation", "Vexa FP", "LT-Vexa", "LTKyrhelp_Help.exe"},
        {'f', false, true, false, false, "Small Animal Vexa File Preparation", "SA-Vexa FP", "SA-Vexa",
         "SA-VexaFPhelp_Help.exe"},
        {'g', true, true, false, false, "Small Animal LTVexa File Preparation", "SA-Vexa FP", "SA-LTVexa",
         "SA-LTKyphelp_Help.exe"},
        {'k', false, false, true, false, "Noxa File Preparation", "Noxa", "Vexa", "NoxaFPhelp_Help.exe"},
        {'l', false, false, false, true, "Heart Rate Turbulence Analysis", "HRT", "Vexa", "VexaFPhelp_Help.exe"},
        {'z', false, false, false, false, "Vexa File Preparation", "Vexa FP", "Vexa", "VexaFPhelp_Help.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        // The reset must come before the letter is set: 'k' does not touch LongTerm and
        // SmallAnimal, so the two flags set by the 'g' row would still be true in the 'k' row,
        // which expects false.
        ResetProgramData();
        EditionLetter = c.letter;
        SetEditionFlags();
        EXPECT_EQ(LongTerm, c.lt);
        EXPECT_EQ(SmallAnimal, c.sa);
        EXPECT_EQ(NoxaEdition, c.noxa);
        EXPECT_EQ(HrtEdition, c.hrt);
        EXPECT_EQ(MainCaption(), c.caption);
        EXPECT_EQ(EditionAppTitle(), c.title);
        EXPECT_EQ(ProductWord(), c.word);
        EXPECT_EQ(HelpProgramName(), c.help);
    }
    // 'k' and unknown letters keep the long-term and small-animal flags as they were.
    const TEditionFlags kept = EditionFlagsFor('k', {true, true, false, true});
    EXPECT_TRUE(kept.LongTerm && kept.SmallAnimal && kept.NoxaEdition && !kept.HrtEdition);
    const TEditionFlags other = EditionFlagsFor('x', {true, false, true, true});
    // The last two flags go in set and come out cleared, so an unknown letter clears them instead
    // of keeping them.
    EXPECT_TRUE(other.LongTerm && !other.SmallAnimal && !other.NoxaEdition && !other.HrtEdition);
    EXPECT_EQ(ExampleNameFor('b', "A", "B", "F", "G", "K"), "B");
    // None of the five names belongs to 'l', and the result is then empty rather than the first
    // name.
    EXPECT_EQ(ExampleNameFor('l', "A", "B", "F", "G", "K"), "");
}

TEST(NumberText, BlanksAndEitherSeparatorUnderBothLocales) {
    for (const char* loc : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(loc);
        // The name is copied into a string because the buffer setlocale returns may be overwritten
        // by the next setlocale call.
        const std::string old = std::setlocale(LC_ALL, nullptr);
        // A failed setlocale leaves the locale as it was, so nothing needs restoring here. The
        // skip leaves the whole test, but "C" comes first in the list and has been checked by
        // then.
        if (!std::setlocale(LC_ALL, loc)) GTEST_SKIP() << loc << " is not installed";
        const struct {
            const char* text;
            double value;
            shared::NumberFault fault;
        } cases[] = {
            {"1 234,5", 1234.5, shared::NumberFault::None}, {"0,25", 0.25, shared::NumberFault::None},
            {"0.25", 0.25, shared::NumberFault::None},      {" -1.5e2 ", -150, shared::NumberFault::None},
            {"abc", 0, shared::NumberFault::NotANumber},   {"", 0, shared::NumberFault::Empty},
        };
        for (const auto& c : cases) {
            // Under de_DE the C library takes the comma as decimal sign, so a conversion that
            // followed the locale would stop at the point in "0.25" and give 0. In "1 234,5" the
            // blank goes and the comma counts as decimal sign, giving 1234.5.
            const shared::FieldNumber n = NumberNoBlanks(c.text);
            EXPECT_EQ(n.fault, c.fault) << c.text;
            EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
        }
        // The text must hold a point under de_DE too, where printf would write "0,5".
        EXPECT_EQ(FloatToCfgText(0.5), "0.5");
        std::setlocale(LC_ALL, old.c_str());
        // LC_NUMERIC is put to "C" last, as restoring LC_ALL sets it as well. The checks above are
        // EXPECTs, not ASSERTs, so a failing one still reaches these two lines and later tests do
        // not inherit the German locale.
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST(OptionFiles, ThreeHundredFiftyNumbersRoundTripAndFaultsAreNamed) {
    TOptionRow row = BuiltInOptionSet(3);
    // Changes the last of the 350 numbers to a negative one, so the round trip covers the end of
    // the row and the sign.
    row[350] = -7;
    const std::string text = FormatOptionFile(row);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 350);
    const TOptionFileRead back = ParseOptionFile(text);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.values, row);
    // Two valid numbers are too few: a short file is refused here, not filled up.
    EXPECT_FALSE(ParseOptionFile("1\r\n2\r\n").ok);
    const TOptionFileRead bad = ParseOptionFile("1\r\nx\r\n" + text);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.problem, "line 2 is not a whole number");
}

TEST(OptionFiles, DeliveredFilesAreTheBuiltInSets) {
    // The .cfg and the .qdc of a name must hold the same set, because ReadProgramRegistry restores
    // the first from the second.
    for (const auto& [name, set] : {std::pair{"RRstand", 1}, std::pair{"RRcustom", 3}})
        for (const char* ext : {".cfg", ".qdc"}) {
            const TOptionFileRead r = ParseOptionFile(readFile(std::string(VX_DATA_DIR) + "/" + name + ext));
            ASSERT_TRUE(r.ok) << name << ext;
            EXPECT_EQ(r.values, BuiltInOptionSet(set)) << name << ext;
        }
}

TEST(SystemCfg, ReaderRulesAndKeyRoundTrip) {
    ResetProgramData();
    platform::ini::IniFile ini;
    // Comments and lines without "=" hold nothing; blanks around "=" go; quotes go; names in any case.
    ini.loadFromText("[settings]\r\nsavesett.=2\r\n; comment\r\n[general]\r\nno equals here\r\n"
                     "Autosave RRI = 1\r\nscreen='3'\r\ntime axis format=1\r\nsampling rate=0x1F4\r\n"
                     "[Europe]\r\nECG gain=1 234,5\r\n[Y scale]\r\nminimum=300\r\nmaximum=1500\r\n"
                     "[BIN Format]\r\nsource directory=/bin dir\r\n[System]\r\nECG directory=/ecg\r\n");
    ReadSystemCfg(ini);
    EXPECT_EQ(SaveSettingsMode, 2);
    EXPECT_EQ(AutosaveRri, 1);
    EXPECT_EQ(ScreenSetText, "3");
    EXPECT_TRUE(TimeAxisHMS);
    // 0x1F4 is hexadecimal: 256 + 240 + 4 = 500.
    EXPECT_EQ(AdcSamplingRate, 500);
    EXPECT_DOUBLE_EQ(Edf.EcgGain, 1234.5);
    EXPECT_EQ(YScaleMin, 300);
    EXPECT_EQ(YScaleMax, 1500);
    // The [BIN Format] folder, read later, replaces the [System] one.
    EXPECT_EQ(EcgDir, "/bin dir");
    // A missing key keeps the variable's value.
    EXPECT_EQ(Wdq.DeleteSource, 1);

    // Every key of the delivered file survives a store and a re-read.
    platform::ini::IniFile delivered;
    ASSERT_TRUE(delivered.load(std::string(VX_DATA_DIR) + "/RRsystem.cfg"));
    // Clears what the text above has set. A missing key keeps its variable's value, so without the
    // reset a key lost from the delivered file could go unnoticed.
    ResetProgramData();
    ReadSystemCfg(delivered);
    EXPECT_EQ(Edf.DeleteSource, 1);
    EXPECT_EQ(Mortara.DeleteSource, 1);
    EXPECT_EQ(MedNaticConstR, -800);
    EXPECT_DOUBLE_EQ(StdFilterLowFreq, 0.5);
    const std::string before = delivered.text();
    StorePreferenceKeys(delivered);
    // The whole text is compared, so a number stored in another spelling, a moved key or a lost
    // comment line fails the test even if the values agree.
    EXPECT_EQ(delivered.text(), before);
}

// A delete choice is 0 (delete the source), 1 (keep it) or 2 (ask); any other value, the one-byte
// keys' 256 and 258 among them (read into a byte they were 0 and 2), keeps the built-in 1 and is
// named with its key. A choice in range is taken.
TEST(SystemCfg, ADeleteChoiceOutOfRangeKeepsTheSourceAndIsNamed) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
        // Fetches the variable as an int only when called, after ReadSystemCfg has run, so one
        // table can serve variables of different types.
        std::function<int()> read;
        int taken; // -1: refused, the built-in 1 kept
    } rows[] = {
        {"General", "delete ADC source", "256", [] { return int(AdcDeleteSource); }, -1},
        {"General", "delete ADC source", "258", [] { return int(AdcDeleteSource); }, -1},
        {"General", "delete ADC source", "2", [] { return int(AdcDeleteSource); }, 2},
        {"Converter", "delete source", "258", [] { return int(ConverterDeleteSource); }, -1},
        {"Converter", "delete source", "0", [] { return int(ConverterDeleteSource); }, 0},
        {"BIN Format", "delete source", "-1", [] { return Bin.DeleteSource; }, -1},
        {"WAV Format", "delete source", "3", [] { return Wav.DeleteSource; }, -1},
        {"WAV Format", "delete source", "0x2", [] { return Wav.DeleteSource; }, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.section) + " " + r.value);
        // Puts the built-in 1 back, so a refused row can tell "kept" from a value that an earlier
        // row or test left behind.
        ResetProgramData();
        platform::ini::IniFile ini;
        ini.loadFromText(std::string("[") + r.section + "]\r\n" + r.key + "=" + r.value + "\r\n");
        std::vector<std::string> problems;
        ReadSystemCfg(ini, &problems);
        // A taken of -1 is only the mark for refusal; the variable itself must then read 1. The
        // row with the text "-1" is refused like 256 or 3.
        EXPECT_EQ(r.read(), r.taken < 0 ? 1 : r.taken);
        if (r.taken < 0)
            EXPECT_EQ(problems, std::vector<std::string>{std::string("RRsystem.cfg: [") + r.section + "] \"" + r.key +
                                                         "\" = \"" + r.value + "\" must lie between 0 and 2"});
        else
            EXPECT_TRUE(problems.empty());
    }
    // The variables are global, and the last row leaves Wav.DeleteSource at 2 for whatever test
    // runs next.
    ResetProgramData();
}

class ConfigFiles : public PramoFixture {};

TEST_F(ConfigFiles, RewriteChangesOnlyTheSecondLine) {
    // Mixes "\r\n" with a lone "\n", has blanks around one line and no line end after the last, so
    // a rewrite that evened out any of these would show.
    const std::string original = "[settings]\r\nsavesett.=0\r\n; keep me\r\n[General]\n  odd line \r\nscreen=1";
    // The lines and their ends are kept apart: the ends go to the global SystemCfgLineEnds, the
    // lines to SystemCfgLines below. RewriteSaveSettingsLine takes no arguments, so both must come
    // from the same text, and ProgramDir must be set, before it is called.
    const std::vector<std::string> lines = platform::ini::splitLines(original, &SystemCfgLineEnds);
    SystemCfgLines = lines;
    SaveSettingsMode = 2;
    ProgramDir = prog.path();
    ASSERT_TRUE(RewriteSaveSettingsLine());
    EXPECT_EQ(readFile(prog.file("RRsystem.cfg")),
              "[settings]\r\nsavesett.=2\r\n; keep me\r\n[General]\n  odd line \r\nscreen=1");
    // A file of fewer than three lines keeps only its first line and the new second one.
    EXPECT_EQ(RewrittenSystemCfg({"[settings]"}, {"\r\n"}, 1), "[settings]\r\nsavesett.=1\r\n");
}

TEST_F(ConfigFiles, BinstRestoresOnlyForTheTextOne) {
    const std::string key = "\\Software\\Velantrix\\LT-Vexa";
    ProgramDir = prog.path();
    // "01" and " 1" would equal 1 as numbers, so these values show that Binst is compared as text.
    for (const char* value : {"01", " 1", "0"}) {
        SCOPED_TRACE(value);
        writeFile(prog.file("RRstand.cfg"), "changed");
        platform::registry::writeString(key, "Binst", value);
        std::string folder;
        ASSERT_TRUE(ReadProgramRegistry(folder));
        EXPECT_EQ(readFile(prog.file("RRstand.cfg")), "changed");
        // Binst ends as "0" even when nothing was restored.
        EXPECT_EQ(platform::registry::readString(key, "Binst"), "0");
    }
    // "1": the option files get the 350 lines of their copies; a short copy is padded with empty lines.
    std::string twenty;
    // Line i holds the number i, so the last copied line is "20" at index 19 and the padding runs
    // from index 20 to 349.
    for (int i = 1; i <= 20; ++i) twenty += std::to_string(i) + "\r\n";
    writeFile(prog.file("RRcustom.qdc"), twenty);
    platform::registry::writeString(key, "Binst", "1");
    std::string folder;
    ASSERT_TRUE(ReadProgramRegistry(folder));
    const std::string custom = readFile(prog.file("RRcustom.cfg"));
    const auto lines = platform::ini::splitLines(custom);
    // An ASSERT, because the checks below index up to 349 and would read past the end of a shorter
    // list.
    ASSERT_EQ(lines.size(), 350u);
    EXPECT_EQ(lines[19], "20");
    EXPECT_EQ(lines[20], "");
    EXPECT_EQ(lines[349], "");
    EXPECT_EQ(readFile(prog.file("RRstand.cfg")), readFile(prog.file("RRstand.qdc")));
    EXPECT_EQ(platform::registry::readString(key, "Binst"), "0");

    // No copies: nothing changes.
    for (const char* f : {"RRsystem.qdc", "RRstand.qdc", "RRcustom.qdc"}) std::filesystem::remove(prog.file(f));
    writeFile(prog.file("RRstand.cfg"), "kept");
    platform::registry::writeString(key, "Binst", "1");
    ASSERT_TRUE(ReadProgramRegistry(folder));
    EXPECT_EQ(readFile(prog.file("RRstand.cfg")), "kept");
    // The request is used up even though there was nothing to restore from, and the call above
    // still succeeds.
    EXPECT_EQ(platform::registry::readString(key, "Binst"), "0");
}

TEST_F(ConfigFiles, FirstStartRestoresALongSystemFileWholeAndStarts) {
    // 400 lines: the delivered file, then comment lines.
    std::string sys = readFile(prog.file("RRsystem.qdc"));
    // Comment lines are added until there are 400, more than the 350 lines to which the option
    // files are restored. A restore that cut the system file at 350 would fail the comparison
    // below.
    int n = static_cast<int>(platform::ini::splitLines(sys).size());
    for (; n < 400; ++n) sys += "; note " + std::to_string(n) + "\r\n";
    writeFile(prog.file("RRsystem.qdc"), sys);
    // With an unreadable .cfg in place, the loaded state checked after start() can only come from
    // the restored copy.
    writeFile(prog.file("RRsystem.cfg"), "garbage");
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "Binst", "1");
    start();
    EXPECT_EQ(readFile(prog.file("RRsystem.cfg")), sys);
    EXPECT_TRUE(SystemCfgLoaded);
    EXPECT_EQ(SystemCfgLineCount, 400);
    EXPECT_TRUE(form->StartupProblems.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ConfigFiles, NoRegistryMeansTheExecutableFolder) {
    platform::registry::deleteKey("\\Software\\Velantrix");
    LocateFolders("/opt/vx");
    EXPECT_EQ(ProgramDir, "/opt/vx");
    // LongTermProgramDir carries a closing slash and ProgramDir does not, although both come from
    // the same folder.
    EXPECT_EQ(LongTermProgramDir, "/opt/vx/");
    // A registry folder that is gone counts as none.
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", "/no/such/folder/");
    // Binst "0" keeps the restore out of this case, which is about the folder alone.
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "Binst", "0");
    LocateFolders("/opt/vx");
    EXPECT_EQ(ProgramDir, "/opt/vx");
    EXPECT_EQ(LongTermProgramDir, "/opt/vx/");
    EXPECT_TRUE(EnsurePositionStateKey());
    // Nothing in this test writes State, so the "2" comes from the code under test.
    EXPECT_EQ(platform::registry::readString("\\Software\\Velantrix\\LT-Vexa\\RRposition", "State"), "2");
}
