// The trial behind a notice that names an entry: the MS-Excel or Text Files entry's own conversion of
// the file with the settings named gives a heart's record, or the entry is not named.
#include <string>

#include <gtest/gtest.h>

#include "analysis/core/FileOpen.h"
#include "analysis/interchange/EntryTrials.h"

using namespace tavrin;

TEST(EntryTrials, AnEntryIsNamedOnlyWhereItsReadingGivesAHeartsRecord) {
    const int rr[] = {812, 790, 805, 843, 901, 868, 776, 754, 798, 831};
    std::string tabs = "Time\tHR\tRR (ms)\r\n", commas = "time,hr,rr\n", zeros = "HR\r\n";
    for (int i = 0; i < 40; ++i) {
        const int v = rr[i % 10];
        tabs += "00:00:" + std::to_string(10 + i) + "\t" + std::to_string(60000 / v) + "\t" + std::to_string(v) + "\r\n";
        commas += std::to_string(i) + "," + std::to_string(60000 / v) + ",0." + std::to_string(v) + "\n";
        zeros += "0\r\n";
    }
    const struct {
        const char* name;
        const std::string& bytes;
        TEntryReading reading;
        bool reads;
    } cases[] = {
        {"Text Files, the intervals' column", tabs, {kTextFormat, 3, 1, 1, false}, true},
        // Intervals of 812 s: no heart's.
        {"Text Files, that column with gain 1000", tabs, {kTextFormat, 3, 1, 1000, false}, false},
        {"Text Files, any column", tabs, {kTextFormat, 0, 1, 0, false}, true},
        {"MS-Excel, intervals in seconds", commas, {kExcelFormat, 3, 1, 1000, false}, true},
        {"MS-Excel, any column", commas, {kExcelFormat, 0, 1, 0, false}, true},
        {"Text Files, a column of zeros", zeros, {kTextFormat, 0, 1, 0, false}, false},
        {"another entry", tabs, {kRriFormat, 3, 1, 1, false}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(EntryConvertsToHearts(c.bytes, c.reading), c.reads) << c.name;
}
