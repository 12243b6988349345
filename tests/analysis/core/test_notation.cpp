// Numbers in the user's notation: decimal points between digits, the memory figure's groups.
#include <gtest/gtest.h>

#include "analysis/core/About.h"
#include "analysis/core/Notation.h"
#include "support/TestFiles.h"

using namespace tavrin;

TEST(Notation, DecimalPointsBetweenDigitsOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"831.692", "831,692"},           {"   -0.5", "   -0,5"},  {"12.0 s to 33.5 s", "12,0 s to 33,5 s"},
        {"Std.Err.", "Std.Err."},         {"95% C.I.", "95% C.I."}, {"5.", "5."},
        {".5", ".5"},                     {"", ""},                 {"0:05:00", "0:05:00"},
        {"1.5 2.25 3", "1,5 2,25 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InNotation(c.in, ','), c.out) << c.in;
}

// LC_ALL changes twice within one process, so the separators must be looked up at each call and
// not remembered. The C locale defines no thousands separator, yet the memory figure is still
// expected with commas.
TEST(Notation, SeparatorsFollowTheLocale) {
    {
        testing_support::ScopedEnv lc("LC_ALL", "de_DE.UTF-8");
        ASSERT_EQ(SystemDecimalSeparator(), ',') << "the de_DE.UTF-8 locale is missing";
        EXPECT_EQ(SystemThousandsSeparator(), '.');
        EXPECT_EQ(FormatPhysicalMemory(16ull * 1024 * 1024 * 1024, SystemThousandsSeparator()), "16.777.216 kB");
    }
    testing_support::ScopedEnv lc("LC_ALL", "C");
    EXPECT_EQ(SystemDecimalSeparator(), '.');
    EXPECT_EQ(FormatPhysicalMemory(16ull * 1024 * 1024 * 1024, SystemThousandsSeparator()), "16,777,216 kB");
}
