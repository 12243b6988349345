#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/ini/IniFile.h"
#include "support/TestFiles.h"

using platform::ini::IniFile;
using platform::ini::parseInteger;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// A file as a user might have edited it: comments, blanks and tabs around "=", quotes, a line
// without "=", an empty line, LF and CR LF endings mixed, no line end after the last line.
const std::string kEdited = "[settings]\r\n"
                            "savesett.=1\r\n"
                            "; written by hand = do not lose\r\n"
                            "\r\n"
                            "[System]\r\n"
                            "  Data directory = /home/ana/rri files\r\n"
                            "where\t=\t\"/home/ana/results.csv\"\n"
                            "title='single'\r\n"
                            "odd=\"unbalanced'\r\n"
                            "a line without an equals sign\r\n"
                            "; hidden=1\r\n"
                            "colour=0x00FF8040\r\n"
                            "negative=-12\r\n"
                            "notnumber=12abc\r\n"
                            "empty=\r\n"
                            "[Other]\r\n"
                            "where=other\r\n"
                            "[system]\r\n"
                            "later=second block";

} // namespace

TEST(IniReading, Rules) {
    IniFile ini;
    ini.loadFromText(kEdited);
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"settings", "savesett.", "1"},
        {"System", "Data directory", "/home/ana/rri files"}, // blanks around "=" dropped, inner kept
        {"SYSTEM", "data DIRECTORY", "/home/ana/rri files"}, // names match in any case
        {"System", "where", "/home/ana/results.csv"},        // tabs and double quotes dropped
        {"System", "title", "single"},                       // single quotes dropped
        {"System", "odd", "\"unbalanced'"},                  // quotes that do not match stay
        {"System", "a line without an equals sign", std::nullopt},
        {"System", "; hidden", std::nullopt}, // comment lines hold no entry
        {"System", "hidden", std::nullopt},
        {"System", "empty", ""},
        {"Other", "where", "other"},
        {"System", "later", "second block"}, // a section may come back
        {"Missing", "where", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.value(c.section, c.key), c.value) << c.section << "/" << c.key;

    // A value that is no integer gives the default, and the caller is told which and why.
    std::string fault = "before";
    EXPECT_EQ(ini.readInteger("System", "colour", 0, &fault), 0x00FF8040);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(ini.readInteger("System", "negative", 0), -12);
    EXPECT_EQ(ini.readInteger("System", "notnumber", 7, &fault), 7);
    EXPECT_EQ(fault, "[System] \"notnumber\" = \"12abc\" is no whole number");
    EXPECT_EQ(ini.readInteger("System", "absent", 9, &fault), 9);
    EXPECT_EQ(fault, ""); // a missing key is no fault
    EXPECT_TRUE(ini.readBool("settings", "savesett.", false));
    EXPECT_TRUE(ini.readBool("System", "notnumber", true, &fault));
    EXPECT_EQ(fault, "[System] \"notnumber\" = \"12abc\" is no whole number");
    EXPECT_EQ(ini.readString("Other", "absent", "def"), "def");
    EXPECT_TRUE(ini.sectionExists("other"));
}

TEST(IniReading, IntegerTexts) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {" 42 ", 42},
        {"+7", 7},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"0x1f", 31},
        {"0XFF", 255},
        {"0xFFFFFFFF", -1},
        {"0x100000000", std::nullopt},
        {"0x", std::nullopt},
        {"", std::nullopt},
        {"1.5", std::nullopt},
        {"12abc", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(IniWriting, RoundTripKeepsEveryLineByteForByte) {
    TempDir dir;
    writeFile(dir.file("sys.cfg"), kEdited);
    IniFile ini;
    ASSERT_TRUE(ini.load(dir.file("sys.cfg")));
    EXPECT_EQ(ini.text(), kEdited);
    // Writing the values the file already holds changes nothing, however they are spelt.
    ini.writeString("System", "where", "/home/ana/results.csv");
    ini.writeString("System", "Data directory", "/home/ana/rri files");
    ini.writeInteger("settings", "savesett.", 1);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readFile(dir.file("sys.cfg")), kEdited);
}

TEST(IniWriting, ChangesOnlyTheLinesWritten) {
    IniFile ini;
    ini.loadFromText(kEdited);
    ini.writeString("System", "where", "/tmp/r.csv");         // keeps its blanks and quotes
    ini.writeInteger("System", "Data directory", 42);         // keeps its blanks
    ini.writeString("settings", "new key", " leading blank"); // quoted so the blank survives
    ini.writeBool("Fresh", "on", true);                       // new section at the end
    const std::string expected = "[settings]\r\n"
                                 "savesett.=1\r\n"
                                 "new key=\" leading blank\"\r\n"
                                 "; written by hand = do not lose\r\n"
                                 "\r\n"
                                 "[System]\r\n"
                                 "  Data directory = 42\r\n"
                                 "where\t=\t\"/tmp/r.csv\"\n"
                                 "title='single'\r\n"
                                 "odd=\"unbalanced'\r\n"
                                 "a line without an equals sign\r\n"
                                 "; hidden=1\r\n"
                                 "colour=0x00FF8040\r\n"
                                 "negative=-12\r\n"
                                 "notnumber=12abc\r\n"
                                 "empty=\r\n"
                                 "[Other]\r\n"
                                 "where=other\r\n"
                                 "[system]\r\n"
                                 "later=second block\r\n"
                                 "[Fresh]\r\n"
                                 "on=1\r\n";
    EXPECT_EQ(ini.text(), expected);
    EXPECT_EQ(ini.value("settings", "new key"), " leading blank");
    EXPECT_EQ(ini.value("System", "where"), "/tmp/r.csv");

    // A value that looks quoted keeps its quotes.
    ini.writeString("Other", "q", "'x'");
    IniFile again;
    again.loadFromText(ini.text());
    EXPECT_EQ(again.value("Other", "q"), "'x'");
}

TEST(IniWriting, FailedSaveLeavesNothingBehind) {
    TempDir dir;
    IniFile ini;
    ini.loadFromText("[a]\r\nb=1\r\n");
    EXPECT_TRUE(ini.save(dir.file("new.cfg")));
    EXPECT_EQ(readFile(dir.file("new.cfg")), "[a]\r\nb=1\r\n");

    EXPECT_FALSE(ini.save(dir.file("no such folder/x.cfg")));
    // A target that is a folder cannot be replaced; the folder stays as it was.
    std::filesystem::create_directory(dir.file("busy.cfg"));
    writeFile(dir.file("busy.cfg/inside"), "keep");
    EXPECT_FALSE(ini.save(dir.file("busy.cfg")));
    EXPECT_EQ(readFile(dir.file("busy.cfg/inside")), "keep");

    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    EXPECT_EQ(entries, 2); // new.cfg and busy.cfg: no temporary file left
}
