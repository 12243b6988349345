// Option files: reading rules, built-in fallbacks, the delivered files, the installer restore.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/core/SettingsShown.h"
#include "analysis/core/OptionFiles.h"
#include "analysis/core/SystemConfig.h"
#include "analysis/core/Variable.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/Registry.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::readFile;
using testing_support::ScriptedUi;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Values no option file of the tests holds, so a fallback is recognised.
TOptionSet marked() {
    // The loop starts at 1 because options are numbered from 1, so option 9 falls back to 100009
    // and option 320 to 100320. The braces give whatever the loop does not set a defined value,
    // which matters where two whole sets are compared.
    TOptionSet s{};
    for (int k = 1; k <= kOptionCount; ++k)
        s[k] = 100000 + k;
    return s;
}

// Lines "1", "2", ... "n", each ended by CR LF.
std::string numbered(int n) {
    std::string out;
    for (int k = 1; k <= n; ++k)
        out += std::to_string(k) + "\r\n";
    return out;
}

// Copies the regular files of the data folder flat into an existing folder and passes over
// subfolders. Files of the same name are overwritten, so a test must put its own altered file
// there after this call, not before.
void copyDeliveredFiles(const std::string& to) {
    for (const auto& e : std::filesystem::directory_iterator(VX_DATA_DIR))
        if (e.is_regular_file())
            std::filesystem::copy_file(e.path(), to + "/" + e.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
}

} // namespace

TEST(OptionFileReading, Rules) {
    // One input text with what must come out of it. The expect list samples options on and next to
    // the altered line, so a wrong value and a shifted one both show, while problems is compared
    // as a whole, so an extra message fails the case too.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::pair<int, int32_t>> expect; // option, value
        std::vector<std::string> problems;
    };
    std::string word = numbered(320);
    // The search matches from the line end before the 7, so 1 is added to keep that line end, and
    // the one replaced character is the digit itself.
    word.replace(word.find("\n7\r\n") + 1, 1, "255 word"); // line 7: "255 word"
    std::string blank = numbered(320);
    blank.insert(blank.find("\n3\r\n") + 1, "\r\n   \r\n"); // two empty lines before line 3
    std::string leading = numbered(320);
    leading.insert(0, "  \t");
    std::string bad = numbered(320);
    bad.replace(bad.find("\n9\r\n") + 1, 1, "abc");
    std::string twoBad = bad;
    twoBad.replace(twoBad.find("\n12\r\n") + 1, 2, "1.5");
    std::string lf = numbered(320);
    // Erases one CR per round until none is found, which leaves lines ended by LF alone.
    for (std::size_t p; (p = lf.find('\r')) != std::string::npos;)
        lf.erase(p, 1);
    // The short file has 100 lines, so option 101 keeps its fallback 100101. In the last case two
    // lines stand in front of numbered(318), which makes 320 values again and puts the 1 of the
    // numbered part at option 3.
    const Case cases[] = {
        {"all 320", numbered(320), {{1, 1}, {160, 160}, {320, 320}}, {}},
        {"number and a word", word, {{6, 6}, {7, 255}, {8, 8}}, {}},
        {"empty lines skipped", blank, {{2, 2}, {3, 3}, {320, 320}}, {}},
        {"leading blanks", leading, {{1, 1}, {2, 2}}, {}},
        {"LF endings", lf, {{1, 1}, {320, 320}}, {}},
        {"short file",
         numbered(100),
         {{100, 100}, {101, 100101}, {320, 100320}},
         {"holds only 100 of 320 values"}},
        {"empty file", "", {{1, 100001}, {320, 100320}}, {"holds no values"}},
        {"not a number", bad, {{8, 8}, {9, 100009}, {10, 10}}, {"option 9 on line 9 (\"abc\") is no number"}},
        {"two bad numbers",
         twoBad,
         {{9, 100009}, {12, 100012}, {13, 13}},
         {"2 values are no whole numbers (the first, option 9 on line 9: \"abc\" is no number)"}},
        {"negative and colour", "-5\r\n16777215\r\n" + numbered(318), {{1, -5}, {2, 16777215}, {3, 1}}, {}},
    };
    for (const Case& c : cases) {
        const OptionFileRead r = ReadOptionText(c.bytes, marked());
        for (const auto& [option, value] : c.expect)
            EXPECT_EQ(r.values[option], value) << c.what << " #" << option;
        EXPECT_EQ(r.problems, c.problems) << c.what;
    }
}

// Option 5 written each way a number or no number can be: the whole number the field writes, or the
// option named with why its text is none and the built-in value kept (by hand).
TEST(OptionFileReading, NumbersAreReadWholeOrNamedWithTheBuiltInKept) {
    // 400 nines lie far beyond the largest double, about 1.8e308, so this text overflows although
    // it consists of digits only. It also is long enough to be shortened in the message.
    const std::string digits400(400, '9');
    struct Case {
        std::string text;
        int32_t value;   // option 5 as read
        std::string why; // "" where the text is a whole number
    } cases[] = {
        {"1e999", 100005, "is too large to hold"},
        {"-1e999", 100005, "is too large to hold"},
        {"1e-400", 100005, "is too small to hold"}, // no 0 the file wrote
        {"12abc", 100005, "is no number"},
        {"20:00:00", 100005, "is no number"},
        {"nan", 100005, "is not a number (nan)"},
        {"inf", 100005, "is infinite"},
        {" 7 ", 7, ""},
        {"0x10", 100005, "is no number"},
        {"1,5", 100005, "is no number"},
        {"3.", 3, ""},
        {"10.5", 100005, "is no whole number"},
        {"4294967296", 100005, "lies outside the range it may take"},
        {digits400, 100005, "is too large to hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text.substr(0, 20) + "\"");
        std::string file = numbered(320);
        file.replace(file.find("\n5\r\n") + 1, 1, c.text);
        const OptionFileRead r = ReadOptionText(file, marked());
        EXPECT_EQ(r.values[5], c.value);
        // A line that holds text but no number still uses up its option number. Option 6 must
        // therefore read 6 and not move up into the place of the rejected option 5.
        EXPECT_EQ(r.values[6], 6);
        if (c.why.empty()) {
            EXPECT_TRUE(r.problems.empty());
        } else {
            // The message quotes at most 20 characters and marks a longer text with dots, so the
            // 400 nines appear as 20 nines and "...".
            const std::string shown = c.text.size() > 20 ? c.text.substr(0, 20) + "..." : c.text;
            EXPECT_EQ(r.problems, std::vector<std::string>{"option 5 on line 5 (\"" + shown + "\") " + c.why});
        }
    }
    // An empty line holds no value: the numbers after it move up, as blank lines before a number do.
    std::string empty = numbered(320);
    // Unlike a bad text, the emptied line uses up no option number. The 6 becomes option 5 and 319
    // values are left for 320 options, so the file is reported as short, not as holding a bad
    // number.
    empty.replace(empty.find("\n5\r\n") + 1, 1, "");
    const OptionFileRead r = ReadOptionText(empty, marked());
    EXPECT_EQ(r.values[5], 6);
    EXPECT_EQ(r.problems, std::vector<std::string>{"holds only 319 of 320 values"});
}

TEST(OptionFileReading, WritesThreeHundredTwentyLines) {
    TOptionSet s{};
    // Odd options are positive and even ones negative, so a lost sign shows in the text as well as
    // after reading it back.
    for (int k = 1; k <= kOptionCount; ++k)
        s[k] = k * (k % 2 ? 1 : -1);
    const std::string text = FormatOptionFile(s);
    // The first 12 characters are "1" and "3" with their line ends (3 each), "-2" with its line
    // end (4) and "-4" (2). The last 11 are "319" with its line end (5) and "-320" with its line
    // end (6), which proves that the last line is ended too.
    EXPECT_EQ(text.substr(0, 12), "1\r\n-2\r\n3\r\n-4");
    EXPECT_EQ(text.substr(text.size() - 11), "319\r\n-320\r\n");
    EXPECT_EQ(ReadOptionText(text, marked()).values, s);
}

TEST(OptionFiles, LoadFallsBackToBuiltInValues) {
    ScriptedUi ui;
    TempDir dir;
    // The option tables and ProgramDir are globals shared by all tests of the program, so the
    // reset comes first and the test's own folder is set after it.
    ResetProgramData();
    ApplyEditionLetter('b');
    ProgramDir = dir.path();
    std::string custom = numbered(320);
    custom.replace(custom.find("\n5\r\n") + 1, 1, "x");
    writeFile(dir.file("adcust.cfg"), custom);

    std::vector<std::string> problems;
    // False means that something had to be replaced, not that nothing was loaded: option 4 comes
    // from the file and option 5 from the built-in set. The problems list is passed on from call
    // to call and grows, and each entry starts with its file name.
    EXPECT_FALSE(LoadOptionSet("adcust.cfg", osCustom, &problems));
    EXPECT_EQ(OptionTable[osCustom][4], 4);
    EXPECT_EQ(OptionTable[osCustom][5], BuiltInOptionSet(osCustom)[5]);
    EXPECT_FALSE(LoadOptionSet("adstand.cfg", osStandard, &problems));
    EXPECT_EQ(OptionTable[osStandard], BuiltInOptionSet(osStandard));
    // A file that is there but cannot be read says why.
    std::filesystem::create_directory(dir.file("adpres.cfg"));
    EXPECT_FALSE(LoadOptionSet("adpres.cfg", osPresentation, &problems));
    const std::vector<std::string> expected = {"adcust.cfg: option 5 on line 5 (\"x\") is no number",
                                               "adstand.cfg: file not found",
                                               "adpres.cfg: cannot be read (Is a directory)"};
    EXPECT_EQ(problems, expected);
    EXPECT_TRUE(ui.messages.empty()); // the start-up routine shows them, once
}

// The delivered values follow the preferences dialog's encodings: flags 0/1, gradient directions 0..6,
// brush patterns 0..7, colours 0x00BBGGRR; both copies of every file are alike and read cleanly.
TEST(OptionFiles, DeliveredFilesAreSound) {
    // The four lists hold option numbers, not values, and group them by the range check they get
    // below. A number that changes its meaning has to move to another list.
    const std::vector<int> flags = {10,  11, 47, 39, 40,  41,  99,  159, 160, 161, 162, 163,
                                    164, 93, 94, 95, 98,  129, 130, 131, 210, 211, 212, 60,
                                    61,  62, 67, 69, 232, 233, 187, 188, 189, 281, 282, 293,
                                    295, 34, 35, 36, 37,  38,  170, 224, 225};
    const std::vector<int> directions = {46, 105, 128, 158, 96, 216, 59, 195, 294, 223};
    const std::vector<int> patterns = {165, 25,  31,  171, 172, 173, 30,  42,  213, 214,
                                       215, 191, 192, 193, 132, 133, 134, 135, 136};
    const std::vector<int> colours = {1,   2,   3,  4,   5,   6,   7,   8,   9,   18,  24,  48,  20,
                                      21,  22,  23, 100, 102, 103, 104, 106, 109, 147, 148, 150, 15,
                                      16,  78,  88, 89,  90,  117, 120, 198, 200, 51,  54,  220, 230,
                                      174, 183, 12, 13,  14,  27,  240, 251, 261, 273, 288};
    for (const char* name : {"adstand", "adpres", "adcust", "adcomm"}) {
        const std::string cfg = readFile(std::string(VX_DATA_DIR) + "/" + name + ".cfg");
        EXPECT_EQ(cfg, readFile(std::string(VX_DATA_DIR) + "/" + name + ".qdc")) << name;
        EXPECT_EQ(std::count(cfg.begin(), cfg.end(), '\n'), 320) << name;
        const OptionFileRead r = ReadOptionText(cfg, marked());
        EXPECT_TRUE(r.problems.empty()) << name;
        // The common file gives the same numbers other meanings: option 59 is a direction in the
        // three sets but 78125 in the common file. The range checks would be wrong for it, so it
        // gets its own checks after the loop.
        if (std::string(name) == "adcomm") continue;
        for (int n : flags)
            EXPECT_TRUE(r.values[n] == 0 || r.values[n] == 1) << name << " flag " << n;
        for (int n : directions)
            EXPECT_TRUE(r.values[n] >= 0 && r.values[n] <= 6) << name << " direction " << n;
        for (int n : patterns)
            EXPECT_TRUE(r.values[n] >= 0 && r.values[n] <= 7) << name << " pattern " << n;
        for (int n : colours)
            EXPECT_TRUE(r.values[n] >= 0 && r.values[n] <= 0xFFFFFF) << name << " colour " << n;
        // Walls, panels and lines must differ from what is drawn on them.
        EXPECT_NE(r.values[1], r.values[3]) << name;
        EXPECT_NE(r.values[150], r.values[147]) << name;
    }
    const OptionFileRead common =
        ReadOptionText(readFile(std::string(VX_DATA_DIR) + "/adcomm.cfg"), marked());
    const int fft = common.values[205];
    // A power of two has a single bit set, so clearing its lowest set bit leaves 0: 256 & 255 is
    // 0, while 96 & 95 is 64 and would fail.
    EXPECT_TRUE(fft >= 64 && fft <= 2048 && (fft & (fft - 1)) == 0) << fft; // FFT points per segment
    EXPECT_EQ(common.values[71], 4000);                                     // n.u. limit 0.04 Hz times 100000
    EXPECT_EQ(common.values[59], 78125);                                    // 7.8125 ms classes times 10000
    EXPECT_EQ(common.values[3], 10000);                                     // 1 bpm classes times 10000
    EXPECT_GE(common.values[91], 1);                                        // Poincare point size 1..100
    EXPECT_LE(common.values[91], 100);
    EXPECT_GE(common.values[81], 1); // AR model order 1..100
    EXPECT_LE(common.values[81], 100);
    EXPECT_TRUE(common.values[14] >= 1 && common.values[14] <= 3);
    EXPECT_TRUE(common.values[15] >= 0 && common.values[15] <= 11);
}

TEST(OptionFiles, DeliveredFilesAreTheBuiltInValues) {
    // Reading with the marked fallback keeps the comparison honest: a value missing from a
    // delivered file would come out as 100001 or higher instead of matching the built-in value it
    // is compared with.
    for (int set = 1; set <= 3; ++set) {
        const char* name = set == 1 ? "adstand.cfg" : set == 2 ? "adpres.cfg" : "adcust.cfg";
        EXPECT_EQ(ReadOptionFile(std::string(VX_DATA_DIR) + "/" + name, marked()).values,
                  BuiltInOptionSet(set))
            << name;
    }
    EXPECT_EQ(ReadOptionFile(std::string(VX_DATA_DIR) + "/adcomm.cfg", marked()).values,
              BuiltInCommonOptions());
}

TEST(OptionFiles, SaveSkipsAFaultyFileTheUserDidNotChange) {
    ScriptedUi ui;
    TempDir dir;
    ResetProgramData();
    ApplyEditionLetter('b');
    ProgramDir = dir.path();
    copyDeliveredFiles(dir.path());
    std::string faulty = numbered(320);
    faulty.replace(faulty.find("\n2\r\n") + 1, 1, "abc");
    writeFile(dir.file("adstand.cfg"), faulty);

    // Loading reports the fault in one message, but option 2 of the standard set now holds its
    // built-in value in memory. From here on memory and file differ without the user having
    // changed anything.
    EXPECT_FALSE(LoadStartupSettings());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.lastText().find("adstand.cfg: option 2 on line 2 (\"abc\") is no number"), std::string::npos);

    // Only the custom set is changed, so saving writes adcust.cfg and leaves adstand.cfg byte for
    // byte as it was, with its "abc" still there for the user to correct.
    OptionTable[osCustom][5] = 4242;
    EXPECT_TRUE(SaveAllOptionFiles());
    EXPECT_EQ(readFile(dir.file("adstand.cfg")), faulty);
    const std::string custom = readFile(dir.file("adcust.cfg"));
    EXPECT_EQ(ReadOptionText(custom, marked()).values[5], 4242);

    // One change in the standard set makes the whole set go to disk. Option 2 is then written with
    // the built-in value it got at loading, so the file reads without problems afterwards.
    OptionTable[osStandard][3] = 7;
    EXPECT_TRUE(SaveAllOptionFiles());
    const OptionFileRead standard = ReadOptionText(readFile(dir.file("adstand.cfg")), marked());
    EXPECT_TRUE(standard.problems.empty());
    EXPECT_EQ(standard.values[3], 7);
    EXPECT_EQ(standard.values[2], BuiltInOptionSet(osStandard)[2]);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(InstallerDefaults, RestoredOnceWhenTheRegistryAsks) {
    ScriptedUi ui;
    TempDir dir, reg;
    // The registry is redirected to a temporary folder, so the test starts without keys and its
    // writes stay there. The last line of the test takes the redirection back, because the root
    // outlives this test.
    platform::registry::setRoot(reg.path());
    ResetProgramData();
    ApplyEditionLetter('b');
    const std::string key = platform::registry::editionKey("LT-Vexa");

    // No maker key: the fallback folder, no restore, nothing written.
    writeFile(dir.file("adcust.cfg"), "old\r\n");
    writeFile(dir.file("adcust.qdc"), numbered(100));
    LocateProgramDir(dir.path());
    EXPECT_EQ(ProgramDir, dir.path());
    EXPECT_EQ(readFile(dir.file("adcust.cfg")), "old\r\n");
    EXPECT_FALSE(platform::registry::keyExists(platform::registry::makerKey()));

    // The value is stored with a trailing slash, and ProgramDir must come back without it. "Ainst"
    // = "1" is the request to restore, which the call answers by writing "0".
    platform::registry::writeString(key, "ProgramDir", dir.path() + "/");
    platform::registry::writeString(key, "Product version", "2.1.0");
    platform::registry::writeString(key, "Ainst", "1");
    writeFile(dir.file("adstand.cfg"), "keep\r\n"); // no default copy: left alone
    writeFile(dir.file("ZIVUdezar.qdc"), "[settings]\r\nsavesett.=1\r\n");
    // The fallback argument differs from the registered folder on purpose, so ProgramDir can equal
    // dir.path() only if it was taken from the registry.
    LocateProgramDir("/elsewhere");
    EXPECT_EQ(ProgramDir, dir.path());
    EXPECT_EQ(ProductVersionText, "2.1.0");
    EXPECT_EQ(platform::registry::readString(key, "Ainst"), "0");
    const std::string restored = readFile(dir.file("adcust.cfg"));
    // The restore fills the file up to 320 lines: the default copy has 100, so 220 empty ones
    // follow.
    std::string padded = numbered(100);
    for (int i = 0; i < 220; ++i)
        padded += "\r\n";
    EXPECT_EQ(restored, padded);
    EXPECT_EQ(readFile(dir.file("adstand.cfg")), "keep\r\n");
    EXPECT_TRUE(readFile(dir.file("ZIVUdezar.cfg")).starts_with("[settings]\r\nsavesett.=1\r\n\r\n"));

    // The 220 empty lines read as missing values.
    const OptionFileRead r = ReadOptionText(restored, marked());
    EXPECT_EQ(r.values[100], 100);
    EXPECT_EQ(r.values[101], 100101);
    EXPECT_EQ(r.problems, std::vector<std::string>{"holds only 100 of 320 values"});

    // A second start does not restore again.
    writeFile(dir.file("adcust.cfg"), "mine\r\n");
    // "Ainst" is "0" since the call before, so adcust.cfg keeps the user's text although
    // adcust.qdc still lies beside it.
    LocateProgramDir("/elsewhere");
    EXPECT_EQ(readFile(dir.file("adcust.cfg")), "mine\r\n");
    EXPECT_EQ(platform::registry::readString(key, "Ainst"), "0");
    EXPECT_TRUE(ui.messages.empty());

    // A registered folder that is gone leaves the executable's folder.
    platform::registry::writeString(key, "ProgramDir", dir.path() + "/moved away/");
    LocateProgramDir("/elsewhere");
    EXPECT_EQ(ProgramDir, "/elsewhere");
    platform::registry::setRoot({});
}

TEST(InstallerDefaults, DefaultCopyNames) {
    EXPECT_EQ(DefaultCopyName("custom.cfg"), "custom.qdc");
    EXPECT_EQ(DefaultCopyName("ZIVUdezar.cfg"), "ZIVUdezar.qdc");
    // The name is cut at its first dot, not its last, so "a.b.cfg" becomes "a.qdc". A name without
    // a dot gets the ending appended.
    EXPECT_EQ(DefaultCopyName("a.b.cfg"), "a.qdc");
    EXPECT_EQ(DefaultCopyName("noext"), "noext.qdc");
    // A trailing separator is dropped whether it is a backslash or a slash, and a path without one
    // comes back unchanged, so file names can be joined with a single "/".
    EXPECT_EQ(FolderFromRegistryValue("C:\\Vexa\\"), "C:\\Vexa");
    EXPECT_EQ(FolderFromRegistryValue("/opt/vexa/"), "/opt/vexa");
    EXPECT_EQ(FolderFromRegistryValue("/opt/vexa"), "/opt/vexa");
}
