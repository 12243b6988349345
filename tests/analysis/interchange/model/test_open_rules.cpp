// The converters write only what File > Open loads: every entry's conversion judged by the open's
// own rules, and the one value of a column that no heart makes left out and told wherever it stands.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/core/EntryTrial.h"
#include "analysis/core/Variable.h"
#include "analysis/interchange/HolterParsers.h"
#include "analysis/interchange/Parsers.h"

using namespace tavrin;

namespace {

// A heart's intervals, 780 to 829 ms, no two neighbours alike.
int rrOf(int k) { return 780 + k * 37 % 50; }

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

struct TTableEntry {
    const char* Name;
    std::vector<std::string> Head;                 // lines before the rows
    std::function<std::string(int at, const std::string& value)> Row; // the row at `at`, from 1
    std::function<std::string(int k)> Value;       // a heart's value of row k
    std::function<TConversion(std::string_view)> Convert;
    int Column;
    std::vector<std::pair<std::string, std::string>> NoHeart; // a value and how the note names it
};

std::vector<TTableEntry> tableEntries() {
    const auto rr = [](int k) { return std::to_string(rrOf(k)); };
    const auto hr = [](int k) { return std::to_string(70 + k * 7 % 11); };
    const auto alone = [](int, const std::string& v) { return v; };
    const std::pair<std::string, std::string> rate0{"0", "a heart rate of 0"};
    const std::vector<std::pair<std::string, std::string>> intervals = {
        {"0", "an interval of 0 ms (at or under 20 ms)"},
        {"1e-400", "an interval of 0 ms (at or under 20 ms)"},
        {"-5", "an interval of 1 ms (at or under 20 ms)"},
        {"15", "an interval of 15 ms (at or under 20 ms)"},
    };
    auto csv = [](int offset, int column, int format) {
        TCsvSettings s;
        s.Offset = offset;
        s.Column = column;
        s.DataFormat = format;
        return s;
    };
    return {
        {"Text Files, RR intervals", {"RR (ms)"}, alone, rr,
         [](std::string_view b) { return ConvertText(b, TTextSettings{1, 0, 1, 0}, {}); }, 1, intervals},
        {"Text Files, heart rates", {"Beat\tHR"}, [](int k, const std::string& v) { return std::to_string(k) + "\t" + v; },
         hr, [](std::string_view b) { return ConvertText(b, TTextSettings{1, 1, 1, 1}, {}); }, 2, {rate0}},
        {"MS-Excel, RR intervals", {"Beat,RR"}, [](int k, const std::string& v) { return std::to_string(k) + "," + v; },
         rr, [=](std::string_view b) { return ConvertCsv(b, TCsvKind::Excel, csv(1, 2, 0), {}); }, 2, intervals},
        {"MS-Excel, heart rates", {"Beat,HR"}, [](int k, const std::string& v) { return std::to_string(k) + "," + v; },
         hr, [=](std::string_view b) { return ConvertCsv(b, TCsvKind::Excel, csv(1, 2, 1), {}); }, 2, {rate0}},
        // The first row's clock is the start: every row has the same, so that a row left out moves none.
        {"Nexfin", {"\"Time (ms)\",\"RRI (ms)\""},
         [](int, const std::string& v) { return "\"36000000\",\"" + v + "\""; }, rr,
         [=](std::string_view b) { return ConvertCsv(b, TCsvKind::Nexfin, csv(1, 2, 0), {}); }, 2, {intervals[0]}},
        {"Finometer, heart rates", {"Time;HR;Marker", "s;bpm;-"}, [](int, const std::string& v) { return "37800;" + v + ";"; },
         hr, [=](std::string_view b) { return ConvertCsv(b, TCsvKind::Finometer, csv(2, 2, 1), {}); }, 2, {rate0}},
        {"PowerLab, RR intervals", {"Time\tRR"},
         [](int k, const std::string& v) { return std::to_string(k) + ".00\t" + v; }, rr,
         [](std::string_view b) { return ConvertChart(b, TChartSettings{1, 1, 1, 0}, {}); }, 2, intervals},
        {"PowerLab, heart rates", {"Time\tHR"},
         [](int k, const std::string& v) { return std::to_string(k) + ".00\t" + v; }, hr,
         [](std::string_view b) { return ConvertChart(b, TChartSettings{1, 1, 1, 1}, {}); }, 2, {rate0}},
    };
}

} // namespace

// A single value no heart makes (an interval at or under 20 ms, a heart rate of 0) is left out
// wherever it stands, its first row, the rows the entry's sample check reads, the middle or the last:
// the record is that of the table without the row, and a note names the row.
TEST(OpenRules, OneValueNoHeartMakesIsLeftOutAndTold) {
    constexpr int kRows = 40;
    for (const TTableEntry& e : tableEntries())
        for (const auto& [value, why] : e.NoHeart) {
            const int head = static_cast<int>(e.Head.size());
            for (const int row : {1, 2, 3, 20, kRows}) {
                SCOPED_TRACE(std::string(e.Name) + ", \"" + value + "\" on row " + std::to_string(row));
                // Rows numbered (and PowerLab's sampled) by where they stand.
                std::vector<std::string> with = e.Head, without = e.Head;
                for (int k = 1; k <= kRows; ++k) {
                    with.push_back(e.Row(k, k == row ? value : e.Value(k)));
                    if (k != row) without.push_back(e.Row(int(without.size() - e.Head.size()) + 1, e.Value(k)));
                }
                const TConversion got = e.Convert(join(with)), want = e.Convert(join(without));
                ASSERT_EQ(want.Status, TConversion::Converted) << want.Message;
                ASSERT_EQ(got.Status, TConversion::Converted) << got.Message;
                EXPECT_EQ(got.Rri, want.Rri);
                const int line = head + row;
                std::vector<std::string> notes = want.Notes;
                notes.push_back("1 line of the file holds a value no heart makes in Column " + std::to_string(e.Column) +
                                " and was left out: it is line " + std::to_string(line) + " (\"" + with[size_t(line - 1)] +
                                "\"), " + why + ".");
                EXPECT_EQ(got.Notes, notes);
            }
        }
}

namespace {
std::string bytesOf(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

// A list of `806 N` lines, an interval and a beat type: a heart's intervals where the Zymed BEA entry
// reads beat times.
std::string intervalList() {
    std::string s;
    for (int k = 0; k < 300; ++k) s += std::to_string(rrOf(k)) + " N\r\n";
    return s;
}

struct TConverterCase {
    const char* Name;
    std::string Source;
    std::function<TConversion(std::string_view)> Convert;
    // What File > Open makes of its output; Loads where the converter refuses the source itself.
    TConvertedRecord::TKind Kind;
};

std::vector<TConverterCase> converterCases() {
    const auto seconds = TConvertedRecord::Seconds, none = TConvertedRecord::FailsContentTest,
               itself = TConvertedRecord::Loads;
    TCsvSettings excel;
    excel.Offset = 1;
    excel.Column = 2;
    TCsvSettings fino = excel;
    fino.Offset = 2;
    // Del Mar Reynolds up to 8.25: one block of four beats of 1/128 s.
    std::string reynolds = bytesOf({16, 0, 0x08, 0x05});
    reynolds.resize(128, '\0');
    reynolds += bytesOf({1, 12, 0, 0, 0x02, 0x01, 0x02, 0x01, 0x02, 0x01, 0x02, 0x01});
    reynolds.resize(256, '\0');
    reynolds += bytesOf({19, 0, 0, 0});
    reynolds.resize(384, '\0');
    std::string qrs = "QRS header";
    qrs.resize(512, '\0');
    qrs += bytesOf({1, 0, 1, 0, 1, 0, 0xFF, 0xFF});
    std::string mortara = "H-Scribe Beat Export\r\nVersion 4.0\r\n\r\nPatient demographics\r\n---\r\nRecord Date: 03/15/2004\r\n";
    for (int i = 0; i < 16; ++i) mortara += "Key: value\r\n";
    mortara += "  Num   Time  label  Fail\r\n---\r\n1 0 0 0\r\n2 5 0 0\r\n3 11 0 0\r\n4 16 0 0\r\n";
    // The table entries read files of a few dozen lines at least.
    std::string chart = "Time\tRR\r\n", text = "RR\r\n";
    for (int k = 0; k < 40; ++k) {
        chart += std::to_string(k) + ".00\t" + std::to_string(5 + k % 2) + "\r\n";
        text += std::to_string(5 + k % 2) + "\r\n";
    }
    return {
        {"Zephyr", "x\r\nTimestamp,RtoR\r\n2010/05/12 10:15:30.125,5\r\na,6\r\na,5\r\n", ConvertZephyr, seconds},
        {"Nexfin", "\"Time (ms)\",\"RRI (ms)\"\r\n\"1\",\"5\"\r\n\"2\",\"6\"\r\n\"3\",\"5\"\r\n\"4\",\"6\"\r\n",
         [=](std::string_view b) { return ConvertCsv(b, TCsvKind::Nexfin, excel, {}); }, itself},
        {"Burdick", "Msec,Beat,RR,HR\r\n1000,1,5,75\r\n1005,2,6,75\r\n1011,3,5,75\r\n",
         [](std::string_view b) { return ConvertBurdick(b, TBurdickSettings{1, 2, 1, 0, false, 20}); }, seconds},
        {"Del Mar Reynolds DAT", reynolds,
         [](std::string_view b) { return ConvertReynoldsDat(b, TReynoldsSettings{true, true, false, true}); }, seconds},
        {"Del Mar Reynolds TXT", "0.000 0.005 2\r\n0.005 0.005 2\r\n0.011 0.006 2\r\n",
         [](std::string_view b) { return ConvertReynoldsTxt(b, TReynoldsSettings{}); }, seconds},
        {"Finometer", "Time;HR;Marker\r\ns;bpm;-\r\n37800;0;\r\n37801;0;\r\n37802;0;\r\n37803;0;\r\n",
         [=](std::string_view b) { return ConvertCsv(b, TCsvKind::Finometer, fino, {}); }, itself},
        {"Freeze-Framer", "Freeze-Framer export\r\nfaTrendIBI\r\n5\r\n6\r\n5\r\nfaTrendTRG\r\n", ConvertFreezeFramer, seconds},
        {"GE Marquette MIB", "MIB header\r\nEnd header\r\nQ 1\r\nN 5\r\nN 6\r\nN 5\r\n", ConvertMarquetteMib, seconds},
        {"GE Marquette QRS", qrs, ConvertMarquetteQrs, seconds},
        {"MiniAnalysis", "1\t1000\t0.5\r\n2\t1005\t0.5\r\n3\t1011\t0.5\r\n", ConvertMiniAnalysis, seconds},
        {"Mini Mitter ML2000", "# x\r\n# ON time : 03/15/2004  08:00:00\r\n#---\r\n\"1\";\"5\"\r\n\"2\";\"6\"\r\n\"3\";\"5\"\r\n",
         [](std::string_view b) { return ConvertMiniLogger(b, 3, 1); }, seconds},
        {"Mortara", mortara, [](std::string_view b) { return ConvertMortara(b, TMortaraSettings{1000, 2, false, 20}, "m.txt"); },
         seconds},
        {"MS-Excel", "Beat,RR\r\n1,5\r\n2,6\r\n3,5\r\n4,6\r\n",
         [=](std::string_view b) { return ConvertCsv(b, TCsvKind::Excel, excel, {}); }, itself},
        {"Nerve-Express", "<RECORDS>\r\n<date>2005-03-15</date>\r\n<DATA>\r\nd0.005\r\nd0.006\r\nd0.005\r\n</DATA>\r\n",
         ConvertNerveExpress, seconds},
        {"Philips Zymed BEA", intervalList(), [](std::string_view b) { return ConvertBea(b, TBeaSettings{}); },
         TConvertedRecord::NoPositive},
        {"Philips Zymed TXT", "Study\r\nQ 1\r\nQ 5\r\nQ 6\r\nQ 5\r\n", [](std::string_view b) { return ConvertZymedTxt(b, false, 1); },
         seconds},
        {"Polar", "[Params]\r\n[HRData]\r\n5\r\n6\r\n5\r\n", [](std::string_view b) { return ConvertPolar(b, false); }, seconds},
        {"PowerLab", chart,
         [](std::string_view b) { return ConvertChart(b, TChartSettings{1, 1, 1, 0}, {}); }, itself},
        {"Suunto", "[HEADER]\r\nSTARTTIME=20.03.2005 9:05:33 PM\r\n[POINTS]\r\n5\r\n6\r\n5\r\n", ConvertSuunto, none},
        {"Text Files", text, [](std::string_view b) { return ConvertText(b, TTextSettings{1, 0, 1, 0}, {}); },
         itself},
        {"Cardiax", "1000\r\n1005\r\n1011\r\n1016\r\n", ConvertCardiax, seconds},
    };
}
} // namespace

// Each of the converters, given a source whose record File > Open would refuse, either refuses the
// source itself or writes a text the open's own rules refuse, which the frame then writes nowhere.
TEST(OpenRules, EveryConverterIsJudgedByTheOpensRules) {
    for (const TConverterCase& c : converterCases()) {
        SCOPED_TRACE(c.Name);
        const TConversion got = c.Convert(c.Source);
        if (c.Kind == TConvertedRecord::Loads) {
            EXPECT_EQ(got.Status, TConversion::Failed);
            continue;
        }
        ASSERT_EQ(got.Status, TConversion::Converted) << got.Message;
        EXPECT_EQ(JudgeConvertedRri(got.Rri).Kind, c.Kind) << got.Rri.substr(0, 200);
    }
}

// In an edition for human hearts the open refuses a record of intervals mostly under 250 ms, or one
// that rises as a count does; a converter writing one is held to that, a small animal's edition not.
TEST(OpenRules, ARecordNoHumanHeartBeatsIsJudgedAsTheOpenJudgesIt) {
    std::string counting = "[Params]\r\n[HRData]\r\n";
    // 200 to 2900 ms, each longer than the one before: beat times or a count, not a heart's intervals.
    for (int k = 0; k < 28; ++k) counting += std::to_string(200 + 100 * k) + "\r\n";
    const struct {
        const char* Name;
        std::string Source;
        TConvertedRecord::TKind Human;
    } cases[] = {
        {"heart rates read as intervals", "[Params]\r\n[HRData]\r\n75\r\n82\r\n78\r\n80\r\n", TConvertedRecord::BelowHumanHeart},
        {"a count", counting, TConvertedRecord::Counting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TConversion got = ConvertPolar(c.Source, false);
        ASSERT_EQ(got.Status, TConversion::Converted) << got.Message;
        EXPECT_EQ(JudgeConvertedRri(got.Rri).Kind, c.Human);
        SmallAnimal = 1;
        EXPECT_EQ(JudgeConvertedRri(got.Rri).Kind, TConvertedRecord::Loads);
        SmallAnimal = 0;
    }
}

// The check before writing refuses an interval at or below 0 ms however few there are, as no time of a
// source that runs back or stands still makes a heart's interval: one of -400 ms among 99 of a resting
// heart's, and one of 0 ms. One longer than a day is no record's at all. The record without them loads.
TEST(OpenRules, AnIntervalThatRunsBackIsRefusedHoweverFewTheyAre) {
    auto record = [](const char* odd) {
        std::string rri = "1/1/00\t10:0:0\r\n";
        long long sum = 0;
        for (int k = 1; k <= 100; ++k) {
            const long long rr = k == 51 && *odd ? std::stoll(odd) : 760 + k * 37 % 90;
            rri += std::to_string(sum += rr) + ".00\t" + std::to_string(rr) + ".00\r\n";
        }
        return rri;
    };
    EXPECT_EQ(JudgeConvertedRri(record("")).Kind, TConvertedRecord::Loads);
    for (const char* odd : {"-400", "0"}) {
        SCOPED_TRACE(odd);
        const TConvertedRecord v = JudgeConvertedRri(record(odd));
        EXPECT_EQ(v.Kind, TConvertedRecord::NotAbove0);
        EXPECT_EQ(v.Read.Content.NonPositiveCount, 1);
        EXPECT_EQ(v.Read.Content.FirstNonPositiveLine, 52);
    }
    const TConvertedRecord day = JudgeConvertedRri(record("86400001"));
    EXPECT_EQ(day.Kind, TConvertedRecord::Unread);
    EXPECT_EQ(day.Read.Message, "Line 52 holds the RR interval \"86400001.00\", which no record can hold (at most 86400000 ms).");
}
