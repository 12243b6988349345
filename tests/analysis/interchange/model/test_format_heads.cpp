// Which format a file's first bytes show: the files of the formats that show themselves are named
// (whole, and as the start of a longer file); records the RRI reader takes, reports and notes are
// not, whatever title, rule or section line they hold.
#include <filesystem>
#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConvFixtures.h"
#include "ShippedFormats.h"
#include "analysis/core/RriFile.h"
#include "analysis/interchange/FormatHeads.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {
const std::string kBeats = "0.00\t812.00\r\n812.00\t790.00\r\n1602.00\t805.00\r\n2407.00\t843.00\r\n3250.00\t901.00\r\n";
// Under titles whose blanks the reader takes as the separator.
const std::string kBlankBeats = "0.00 812.00\r\n812.00 790.00\r\n1602.00 805.00\r\n";

// The start of a longer file: its bytes up to the middle of its last line.
std::string startOf(const std::string& bytes) {
    const size_t lastLine = bytes.rfind('\n', bytes.size() - 2) + 1;
    return bytes.substr(0, lastLine + (bytes.size() - lastLine) / 2);
}

// The formats whose recognisers claim a file's first bytes (wholeFile: all of it), as the RRI entry
// asks each of them.
std::vector<TInputFormat> claims(std::string_view head, bool wholeFile) {
    std::vector<TInputFormat> formats;
    for (const TFormatHead& f : FormatHeads())
        if (ShowsFormat(f, head, wholeFile)) formats.push_back(f.Format);
    return formats;
}
std::vector<TInputFormat> only(TInputFormat format) {
    return format == 0 ? std::vector<TInputFormat>() : std::vector<TInputFormat>{format};
}
} // namespace

TEST(FormatHeads, FilesOfTheFormatsAreNamedWholeAndAsTheStartOfALongerFile) {
    // The shipped examples (what every format writes) and the converters' fixtures (with their odd
    // lines: a line without digits, a time-out, a stage line before the first interval).
    std::map<std::string, int> named = convtest::shippedFormatExamples();
    named.insert({
        {"zephyr.csv", 2}, {"burdick.txb", 4}, {"freeze.dat", 8}, {"mib.mib", 9}, {"minilogger.hr_", 12},
        {"mortara.txt", 13}, {"nerve.hrv", 15}, {"bea.bea", 16}, {"polar.hrm", 18}, {"polar_hr5.hrm", 18},
        {"suunto.sdf", 20},
    });
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(std::string(VX_DATA_DIR) + "/RRIsamples"))
        files[e.path().filename().string()] = testing_support::readFile(e.path().string());
    for (const auto& [name, format] : named)
        if (!files.count(name)) files[name] = convtest::fixtureText(name);
    // Saved with UTF-8's byte-order mark, which the converters pass over; a list under "[HRData]" alone.
    for (const std::string f : {"polar.hrm", "suunto.sdf"}) {
        files["marked " + f] = "\xEF\xBB\xBF" + files.at(f);
        named["marked " + f] = named.at(f);
    }
    files["[HRData] list"] = "[HRData]\r\n812\r\n790\r\n805\r\n";
    named["[HRData] list"] = 18;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const auto it = named.find(name);
        const TInputFormat format = it == named.end() ? 0 : it->second;
        EXPECT_EQ(claims(bytes, true), only(format));
        EXPECT_EQ(claims(startOf(bytes), false), only(format)) << "the start of a longer file";
    }
}

TEST(FormatHeads, RecordsReportsAndNotesAreNamedNoFormat) {
    const struct {
        const char* name;
        std::string bytes;
        bool record; // the RRI reader takes it, and File > Open's test of its second line passes
    } cases[] = {
        {"a '#' title over the beats, a '#---' rule under them", "# Night record, bed 4\r\n" + kBeats + "#---\r\n", true},
        {"a title drawn as a '#---' rule", "#--- Night record, bed 4 ---\r\n" + kBeats, true},
        {"the same with decimal commas", "#--- Night record ---\r\n0,00\t812,00\r\n812,00\t790,00\r\n", true},
        {"the same with blanks", "#--- Night record ---\r\n0,00 812,00\r\n812,00 790,00\r\n", true},
        {"an HRV report under a '#' heading and a '-----' rule",
         "# HRV report\r\n-----\r\nSDNN: 52 ms\r\nRMSSD: 31 ms\r\npNN50: 12 %\r\n", false},
        {"the report under a '#-----' rule", "# HRV report\r\n#-----\r\nSDNN: 52 ms\r\nRMSSD: 31 ms\r\n", false},
        {"two title lines beginning with numbers", "24 hour Holter\r\n2 channels\r\n" + kBlankBeats, true},
        {"the titles in capitals", "24 HOUR HOLTER\r\n2 CHANNELS\r\n" + kBlankBeats, true},
        {"the titles in capitals over clock times", "24 HOUR HOLTER\r\n2 CHANNELS\r\n10:25:00 812\r\n10:25:01 790\r\n",
         true},
        {"an '[HRData]' line at the end", "16.10.2023\t20:00:00\r\n" + kBeats + "[HRData]\r\n", true},
        {"an '[HRData]' title over the beats", "[HRData]\r\n" + kBeats, true},
        {"a Burdick header as the title", "Msec,Beat,RR,HR\r\n" + kBeats, true},
        {"a STARTTIME key as the title", "STARTTIME=20.03.2005 9:05:33 PM\r\n" + kBeats, true},
        {"a list of intervals under 'MIB header' and 'End header'",
         "MIB header\r\nEnd header\r\nQ 812\r\n0.00\t812.00\r\n812.00\t790.00\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(claims(c.bytes, true), only(0));
        EXPECT_EQ(claims(startOf(c.bytes), false), only(0));
        if (c.record) {
            EXPECT_TRUE(RriTextPassesContentTest(c.bytes));
            EXPECT_TRUE(ParseRriText(c.bytes).ok());
        }
    }
    // Among the beats such a line is passed over by the reader as text between beats, not named a
    // Polar file.
    const std::string among = "16.10.2023\t20:00:00\r\n0.00\t812.00\r\n[HRData]\r\n812.00\t790.00\r\n";
    EXPECT_EQ(claims(among, true), only(0));
    const TRriReadResult read = ParseRriText(among);
    ASSERT_TRUE(read.ok()) << read.Message;
    EXPECT_EQ(read.Content.RR, (std::vector<float>{812, 790}));
    EXPECT_EQ(read.Content.TextPassed.FirstLine, 3);
}

// The first lines of a Mini Mitter file or a Mortara listing over one line longer than the bytes
// looked at: the lines seen are the format's. A file of those lines alone has no beats to read.
TEST(FormatHeads, FirstLinesOverALineLongerThanTheHead) {
    const std::string longLine(5000, 'x');
    const std::string heading = "# Mini Mitter ML2000\r\n# ON time : 03/15/2004  08:00:00\r\n#------\r\n";
    EXPECT_EQ(claims(heading + "\"1\";\"843\";\"" + longLine, false), only(12));
    const std::string listing = "H-Scribe Beat Export\r\nVersion 4.0\r\n\r\nPatient demographics\r\n-----\r\n";
    EXPECT_EQ(claims(listing + "Record Date: " + longLine, false), only(13));
    EXPECT_EQ(claims(listing + "Record Date: 03/15/2004\r\n", true), only(0));
    EXPECT_EQ(claims(std::string(5000, '7'), false), only(0));
}
