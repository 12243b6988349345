// The small file and number routines of the program-wide unit.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <utime.h>

#include "analysis/core/SettingsShown.h"
#include "analysis/core/Variable.h"
#include "platform/registry/Registry.h"
#include "shared/NumberText.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::TempDir;
using testing_support::writeFile;

// A decimal setting reads as the number readers read a field, either separator taken (Options >
// System and the settings files write the user's notation).
TEST(DecimalSettingText, EitherSeparator) {
    struct Case {
        const char* text;
        double value;
        bool number;
    };
    // Blanks at either end are allowed, but leftover characters refuse the whole text. One
    // separator is taken as the decimal mark, so "+1,5E2" is 1.5 times 100, while "1.234,5" fails
    // because no grouping of thousands is read.
    const Case cases[] = {
        {"0,15", 0.15, true}, {"0.15", 0.15, true},   {"1e3", 1000, true},   {"abc", 0, false},
        {"", 0, false},       {"  -2.5", -2.5, true}, {"+1,5E2", 150, true}, {"0,04 ", 0.04, true},
        {".5", 0.5, true},    {"1.234,5", 0, false},  {"12abc", 0, false},   {"1.5.2", 0, false},
        {"inf", 0, false},    {"nan", 0, false},      {"--1", 0, false},     {"7", 7, true},
        {"1e999", 0, false},  {"1e-400", 0, true},    {"0x10", 0, false},    {"20:00:00", 0, false},
    };
    for (const Case& c : cases) {
        const shared::FieldNumber n = shared::ReadNumber(c.text, shared::DecimalMark::PointOrComma);
        // A failed read compares as 0.0, so refused rows must carry 0. Only the ok() check
        // separates them from "1e-400", which underflows to 0 yet still counts as a number,
        // whereas "1e999" overflows and is refused.
        EXPECT_DOUBLE_EQ(n ? n.value : 0.0, c.value) << '"' << c.text << '"';
        EXPECT_EQ(n.ok(), c.number) << '"' << c.text << '"';
    }
}

TEST(FileReadable, OnlyFilesThatOpen) {
    TempDir dir;
    writeFile(dir.file("a.rri"), "1\n");
    EXPECT_TRUE(FileReadable(dir.file("a.rri")));
    EXPECT_FALSE(FileReadable(""));
    EXPECT_FALSE(FileReadable(dir.file("missing.rri")));
    EXPECT_FALSE(FileReadable(dir.path())); // a folder is not a file
}

TEST(GetFileDateLines, CountsLinesAndTellsTheDate) {
    TempDir dir;
    struct Case {
        const char* bytes;
        const char* lines;
    };
    // An unterminated tail counts as a line: "a\r\nb\nc" has two line feeds plus "c", giving 3. A
    // final line feed opens no further line, so "a\n" gives 1.
    const Case cases[] = {{"a\r\nb\nc", "3"}, {"a\n", "1"}, {"", "0"}, {"\n\n", "2"}};
    for (const Case& c : cases) {
        writeFile(dir.file("f.rri"), c.bytes);
        std::string count, date, time;
        ASSERT_TRUE(GetFileDateLines(dir.file("f.rri"), count, date, time));
        EXPECT_EQ(count, c.lines) << '"' << c.bytes << '"';
    }

    // 2021-03-04 05:06:07 UTC is 1614834367 s after the epoch (calendar.timegm in python3); under the
    // C locale the short date and long time read as below.
    const std::string oldTz = std::getenv("TZ") ? std::getenv("TZ") : "";
    // Copied into a string because a later setenv may invalidate the pointer getenv returned.
    const std::string oldLc = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
    // Makes the C library take up the changed TZ before any local time is worked out.
    tzset();
    utimbuf times{1614834367, 1614834367};
    ASSERT_EQ(utime(dir.file("f.rri").c_str(), &times), 0);
    std::string count, date, time;
    ASSERT_TRUE(GetFileDateLines(dir.file("f.rri"), count, date, time));
    EXPECT_EQ(date, "03/04/21");
    EXPECT_EQ(time, "05:06:07");
    // An empty copy stands for a variable that was not set, so it is removed again.
    oldTz.empty() ? unsetenv("TZ") : setenv("TZ", oldTz.c_str(), 1);
    oldLc.empty() ? unsetenv("LC_ALL") : setenv("LC_ALL", oldLc.c_str(), 1);
    tzset();

    // A file that cannot be opened leaves the texts as they were.
    count = "c", date = "d", time = "t";
    // Three different letters let one joined comparison show that none of the texts was touched.
    EXPECT_FALSE(GetFileDateLines(dir.file("missing.rri"), count, date, time));
    EXPECT_EQ(count + date + time, "cdt");
}

TEST(EnsureWindowStateKey, WritesMaximisedOnlyWhenEmpty) {
    TempDir dir;
    platform::registry::setRoot(dir.path());
    ResetProgramData();
    ApplyEditionLetter('b');
    const std::string key = platform::registry::editionKey("LT-Vexa");

    // Without the key the call returns false and must not create it.
    EXPECT_FALSE(EnsureWindowStateKey());
    EXPECT_FALSE(platform::registry::keyExists(key));

    // Any value brings the key into being; State is still absent, so the call fills in "2".
    platform::registry::writeString(key, "Left", "10");
    EXPECT_TRUE(EnsureWindowStateKey());
    EXPECT_EQ(platform::registry::readString(key, "State"), "2");

    // An empty State is treated like a missing one.
    platform::registry::writeString(key, "State", "");
    EXPECT_TRUE(EnsureWindowStateKey());
    EXPECT_EQ(platform::registry::readString(key, "State"), "2");

    // A stored state is kept. The result is still true, so it reports that the key exists, not
    // that something was written.
    platform::registry::writeString(key, "State", "0");
    EXPECT_TRUE(EnsureWindowStateKey());
    EXPECT_EQ(platform::registry::readString(key, "State"), "0");
    platform::registry::setRoot({});
}
