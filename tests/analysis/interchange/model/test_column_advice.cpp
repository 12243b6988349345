// The table entries (Text Files, MS-Excel, PowerLab) over a grid of columns, data formats and gains:
// which readings convert, worked out by hand from each column's values, and every refusal's advice
// applied, which must then convert to a heart's record; where a refusal advises nothing, no data
// format the entry offers converts at the gain read, 1 or 1000.
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/core/FileOpen.h"
#include "analysis/interchange/EntryTrials.h"
#include "analysis/interchange/Parsers.h"
#include "support/HeartRecords.h"
#include "support/RowingTable.h"

using namespace tavrin;

namespace {

constexpr int kValues = 120;
const double kRest[] = {812, 790, 805, 843, 780, 860, 801, 825};
const std::vector<double> kGains = {0.01, 0.1, 1, 10, 40, 1000, 10000};

std::string text(double v) {
    std::ostringstream s;
    s.precision(12);
    s << v;
    return s.str();
}

// One setting of a column dialog; format 0 RR intervals, 1 heart rates, 2 running times.
using TReading = testing_support::Reading;

enum class TEntry { Text, Excel, PowerLab };

// The column as the entry's file: a title line, then one value a line (Excel: a row number beside
// it; PowerLab: a time every 0.1 s beside it).
std::string fileOf(const std::vector<std::string>& values, TEntry entry) {
    std::string f = entry == TEntry::Text ? "value\r\n" : entry == TEntry::Excel ? "n,value\r\n" : "Time\tvalue\r\n";
    for (size_t i = 0; i < values.size(); ++i) {
        if (entry == TEntry::Excel) f += std::to_string(i + 1) + ",";
        if (entry == TEntry::PowerLab) f += text(double(i) / 10) + "\t";
        f += values[i] + "\r\n";
    }
    return f;
}

TConversion convert(const std::string& file, TEntry entry, const TReading& r) {
    switch (entry) {
    case TEntry::Text: return ConvertText(file, TTextSettings{1, 0, r.gain, r.format}, {});
    case TEntry::Excel: return ConvertCsv(file, TCsvKind::Excel, TCsvSettings{1, 2, r.gain, r.format}, {});
    default: return ConvertChart(file, TChartSettings{0, 1, r.gain, r.format}, {});
    }
}

// The intervals an RRI text holds: the last number of each line.
std::vector<double> intervalsOf(const std::string& rri) {
    std::vector<double> out;
    std::istringstream lines(rri);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find_last_of(" \t", line.find_last_not_of("\r "));
        out.push_back(std::stod(line.substr(at + 1)));
    }
    return out;
}

bool heartsRecord(const std::string& rri) { return testing_support::humanHeartsRecord(intervalsOf(rri)); }
bool plainlyHeartsRecord(const std::string& rri) { return testing_support::plainlyHumanRecord(intervalsOf(rri)); }

struct TColumn {
    const char* name;
    std::vector<std::string> values;
    // One letter a gain of kGains for RR intervals, heart rates and running times: C converts, R is
    // refused.
    const char* rr;
    const char* hr;
    const char* rt;
};

// By hand, with a human heart's intervals from 250 ms to below 3000 ms, counted over every value (most
// of them must lie there), heart rates as 60000 / rate without the gain, running times by their
// steps, no value for 19 intervals in 20, and intervals that rise and fall (no line that changes one
// way at 9 steps in 10):
// - resting ms (780 to 860): within at gain 1 only (78 ms at 0.1, 8600 ms at 10); as rates 70 to
//   77 ms; as running times they fall at about half of the steps.
// - resting s: within at 1000 only (31 to 34 ms at 40); as rates 70 to 77 s.
// - running ms and s (the sums of the resting intervals): their steps are those intervals; read as
//   RR intervals or rates they rise as beat times from the start do (from 0.8 to 98 s).
// - times of day in s (from 37800 s): steps as resting s; as intervals beat times.
// - running s each standing three times (0.8 to 32.7 s): two steps in three stand still; as RR
//   intervals within from 6.25 s at gain 40 (33 of 40 values: 0.82 s times 8 is 6.5 s), but they
//   rise wherever they change; at 10 only from 25 s, at 1000 from 3 s at the cut; as rates of 20 a
//   minute or less up to 20 s, above 240 never.
// - heart rates with decimals (58.3 to 181.3, up by 5 and down by 3 in turn): as rates within at
//   any gain; as RR intervals within at 10 (583 to 1813 ms), below 250 ms at 1, at 40 3000 ms or
//   above from 75; as running times half of the steps fall.
// - a ramp test's heart rates without a heart's jitter (60 to 179, up by 1): as rates within but
//   falling at every beat, as RR intervals within at 10 but rising at every beat; running-time
//   steps of 1 ms times the gain: 40 ms at 40, and one value, 1000 ms, at 1000.
// - a recovery without a heart's jitter (400 to 995 ms, up by 5): within at 1 (40 ms at 0.1) but
//   rising at every beat; as rates 60 to 150 ms; steps of 5 ms, 200 ms at 40.
// - a slowly lengthening list (800 to 919 ms) with one artefact of 4500 ms: within at 1, rising at
//   118 of the 119 steps; steps of 1 ms (one rise and one fall of 3600 ms, 1 of 119 falling): one
//   value, 1000 ms, at 117 of the 119 steps at 1000.
// - zeros: nothing above 0 at any reading.
// - amplitudes of 0.012 to 0.016 mV: 160 ms at most at 10000; as rates above a minute.
std::vector<TColumn> grid() {
    std::vector<double> rest, restS, running, runningS, dayS, thrice, rates, ramp, recovery, slow, zeros, amplitudes;
    double sum = 0;
    for (int i = 0; i < kValues; ++i) {
        const double rr = kRest[i % 8];
        rest.push_back(rr);
        restS.push_back(rr / 1000);
        sum += rr;
        running.push_back(sum);
        runningS.push_back(sum / 1000);
        dayS.push_back(37800 + sum / 1000);
        thrice.push_back(runningS[size_t(i / 3)]);
        rates.push_back(60.3 + i + (i % 2 ? 2 : -2)); // up by 5, down by 3
        ramp.push_back(60 + i);
        recovery.push_back(400 + 5 * i);
        slow.push_back(i == 60 ? 4500 : 800 + i);
        zeros.push_back(0);
        amplitudes.push_back(0.012 + 0.001 * (i % 5));
    }
    auto texts = [](const std::vector<double>& v) {
        std::vector<std::string> t;
        for (const double x : v) t.push_back(text(x));
        return t;
    };
    return {
        {"resting ms", texts(rest), "RRCRRRR", "RRRRRRR", "RRRRRRR"},
        {"resting s", texts(restS), "RRRRRCR", "RRRRRRR", "RRRRRRR"},
        {"running ms", texts(running), "RRRRRRR", "RRRRRRR", "RRCRRRR"},
        {"running s", texts(runningS), "RRRRRRR", "RRRRRRR", "RRRRRCR"},
        {"times of day s", texts(dayS), "RRRRRRR", "RRRRRRR", "RRRRRCR"},
        {"running s three times", texts(thrice), "RRRRRRR", "RRRRRRR", "RRRRRRR"},
        {"heart rates with decimals", texts(rates), "RRRCRRR", "CCCCCCC", "RRRRRRR"},
        {"ramp test's heart rates", texts(ramp), "RRRRRRR", "RRRRRRR", "RRRRRRR"},
        {"recovery ms", texts(recovery), "RRRRRRR", "RRRRRRR", "RRRRRRR"},
        {"slowly lengthening with an artefact", texts(slow), "RRRRRRR", "RRRRRRR", "RRRRRRR"},
        {"zeros", texts(zeros), "RRRRRRR", "RRRRRRR", "RRRRRRR"},
        {"amplitudes mV", texts(amplitudes), "RRRRRRR", "RRRRRRR", "RRRRRRR"},
    };
}

} // namespace

TEST(ColumnAdvice, EveryReadingOfTheGridConvertsToAHeartsRecordOrIsRefusedWithAdviceThatDoes) {
    for (const TEntry entry : {TEntry::Text, TEntry::Excel, TEntry::PowerLab}) {
        const int formats = entry == TEntry::PowerLab ? 2 : 3;
        for (const TColumn& c : grid()) {
            // PowerLab reads a value where the text changes: the times that stand three times are
            // one each there.
            if (entry == TEntry::PowerLab && std::string(c.name) == "running s three times") continue;
            const std::string file = fileOf(c.values, entry);
            for (int format = 0; format < formats; ++format) {
                std::string got;
                for (const double gain : kGains) {
                    SCOPED_TRACE(std::string(c.name) + ", entry " + std::to_string(int(entry)) + ", format " +
                                 std::to_string(format) + ", gain " + text(gain));
                    const TConversion r = convert(file, entry, {format, gain});
                    if (r.Status == TConversion::Converted) {
                        got += 'C';
                        EXPECT_TRUE(heartsRecord(r.Rri));
                        continue;
                    }
                    got += 'R';
                    ASSERT_EQ(r.Status, TConversion::Failed);
                    EXPECT_TRUE(r.BackToDialog) << r.Message;
                    const std::vector<TReading> advice = testing_support::advisedReadings(r.Message, {format, gain});
                    for (const TReading& a : advice) {
                        SCOPED_TRACE(r.Message);
                        ASSERT_LT(a.format, formats);
                        const TConversion again = convert(file, entry, a);
                        ASSERT_EQ(again.Status, TConversion::Converted) << again.Message;
                        EXPECT_TRUE(plainlyHeartsRecord(again.Rri));
                    }
                    if (!advice.empty()) continue;
                    // Nothing advised: no data format at the gain read, 1 or 1000 writes a record
                    // plainly a human heart's.
                    for (int f = 0; f < formats; ++f)
                        for (const double g : {gain, 1.0, 1000.0}) {
                            const TConversion other = convert(file, entry, {f, g});
                            EXPECT_FALSE(other.Status == TConversion::Converted && plainlyHeartsRecord(other.Rri))
                                << r.Message << " / format " << f << ", gain " << g;
                        }
                }
                const char* want = format == 1 ? c.hr : format == 2 ? c.rt : c.rr;
                EXPECT_EQ(got, want) << c.name << ", entry " << int(entry) << ", format " << format;
            }
        }
    }
}

// A heart's readings convert with every interval: a day in s read with gain 1000 (108000 beats),
// and running times in ms with one restart (a second part counted from 0), across which no interval
// is written: the time after it starts the count again, and the note says so.
TEST(ColumnAdvice, HeartsReadingsConvertWithEveryInterval) {
    std::string day = "RR (s)\r\n";
    for (int i = 0; i < 108000; ++i) day += "0." + std::to_string(int(kRest[i % 8])) + "\r\n";
    TConversion r = ConvertText(day, TTextSettings{1, 0, 1000, 0}, {});
    ASSERT_EQ(r.Status, TConversion::Converted) << r.Message;
    std::vector<double> rr = intervalsOf(r.Rri);
    ASSERT_EQ(rr.size(), 108000u);
    for (size_t i = 0; i < rr.size(); ++i) ASSERT_EQ(rr[i], kRest[i % 8]) << i;

    std::string restart = "n,time\r\n";
    double t = 0;
    for (int i = 0; i < 60; ++i) {
        if (i == 30) t = 0;
        restart += std::to_string(i + 1) + "," + text(t += kRest[i % 8]) + "\r\n";
    }
    r = ConvertCsv(restart, TCsvKind::Excel, TCsvSettings{1, 2, 1, 2}, {});
    ASSERT_EQ(r.Status, TConversion::Converted) << r.Message;
    rr = intervalsOf(r.Rri);
    // By hand: the first part's 30 times give the 29 steps kRest[1..29], the second part's 30 (the
    // first of them, 801 ms, on line 32) the 29 steps kRest[31..59], all modulo 8.
    ASSERT_EQ(rr.size(), 58u);
    for (size_t i = 0; i < rr.size(); ++i) EXPECT_EQ(rr[i], kRest[(i < 29 ? i + 1 : i + 2) % 8]) << i;
    EXPECT_EQ(r.Notes, std::vector<std::string>{
                           "The running times of Column 2 start again below the time before at line 32: the record "
                           "joins the 2 parts, each time after a restart starting the count again as the first one "
                           "does, with no interval across a restart."});
}

// A rowing machine's stroke table (support/RowingTable.h), its names and fields separated by a comma
// and a blank, through MS-Excel and Text Files: every column in each data format at gains 1, 10 and
// 1000. A column named as another quantity (by hand: the counters, lengths, cadence, pace, power,
// strokes, forces, work, drag and temperature) never converts, and is refused naming its column and
// heading; the five whose values some reading makes a heart's, read so, are refused by their names
// alone. Every reading a refusal names, followed, converts to a record plainly a human heart's, and
// none names a reading of a column named as another quantity. File > Open's trial names no column:
// its pulse is a stroke's, no beats.
TEST(ColumnAdvice, ARowingTableIsReadByItsNames) {
    const std::string table = testing_support::RowingTable();
    const std::vector<std::string>& names = testing_support::RowingNames();
    const std::set<int> other = {2, 3, 4, 6, 7, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20};
    auto read = [&](bool excel, int column, const TReading& r) {
        return excel ? ConvertCsv(table, TCsvKind::Excel, TCsvSettings{1, column, r.gain, r.format}, {})
                     : ConvertText(table, TTextSettings{1, column - 1, r.gain, r.format}, {});
    };
    int followed = 0;
    for (const bool excel : {true, false})
        for (int column = 1; column <= int(names.size()); ++column)
            for (int format = 0; format < 3; ++format)
                for (const double gain : {1.0, 10.0, 1000.0}) {
                    const std::string name = names[size_t(column - 1)];
                    SCOPED_TRACE((excel ? "MS-Excel, " : "Text Files, ") + name + ", format " + std::to_string(format) +
                                 ", gain " + text(gain));
                    const TConversion r = read(excel, column, {format, gain});
                    if (other.count(column)) {
                        ASSERT_EQ(r.Status, TConversion::Failed);
                        EXPECT_TRUE(r.BackToDialog);
                        EXPECT_THAT(r.Message, testing::HasSubstr("Column " + std::to_string(column)));
                        EXPECT_THAT(r.Message, testing::HasSubstr("\"" + name + "\""));
                        EXPECT_THAT(r.Message, testing::HasSubstr("names no heart's data"));
                        EXPECT_EQ(r.Message.find("Read them"), std::string::npos);
                        continue;
                    }
                    if (r.Status == TConversion::Converted) {
                        EXPECT_TRUE(heartsRecord(r.Rri));
                        continue;
                    }
                    for (const TReading& a : testing_support::advisedReadings(r.Message, {format, gain})) {
                        SCOPED_TRACE(r.Message);
                        const TConversion again = read(excel, column, a);
                        ASSERT_EQ(again.Status, TConversion::Converted) << again.Message;
                        EXPECT_TRUE(plainlyHeartsRecord(again.Rri));
                        ++followed;
                    }
                }
    EXPECT_GT(followed, 0);
    for (const testing_support::TRowingColumn& c : testing_support::RowingOtherQuantities())
        for (const bool excel : {true, false}) {
            const TConversion r = read(excel, c.Column, {c.Format, c.Gain});
            EXPECT_EQ(r.Message, "Column " + std::to_string(c.Column) + " is headed \"" + names[size_t(c.Column - 1)] +
                                     "\", which names no heart's data: choose the column of the heart rates or RR intervals.");
        }
    for (const int32_t entry : {kExcelFormat, kTextFormat})
        EXPECT_FALSE(EntryHeartReading(table, {entry, 0, 1, 0, false}).has_value()) << entry;
}

// Each table entry reads the names as its format writes them: Nexfin's quoted, Finometer's over a line
// of their units, PowerLab's channel titles and units in its header. A power of 80 to 150 W read with
// gain 10 (800 to 1500 ms, up and down) is refused by its name alone, the name as the entry reads it;
// the heart's intervals beside it, read so, are refused by their values, Gain 1 advised.
TEST(ColumnAdvice, EachTableEntryReadsTheNamesItsFormatWrites) {
    std::string nexfin = "\"Time (ms)\",\"Power (watts)\",\"RRI (ms)\"\r\n";
    std::string fino = "Time;Sys;Power;IBI;Marker\r\ns;mmHg;W;ms;-\r\n";
    std::string chart = "Interval=\t0.1 s\r\nChannelTitle=\tECG\tPower\tRR\r\nUnitName=\tmV\tW\tms\r\n";
    for (int i = 0; i < 60; ++i) {
        const std::string power = std::to_string(80 + i * 37 % 71), rr = std::to_string(760 + i * 37 % 90);
        nexfin += "\"" + std::to_string(36000000 + 800 * i) + "\",\"" + power + "\",\"" + rr + "\"\r\n";
        fino += std::to_string(37800 + i) + ".5;120;" + power + ";" + rr + ";\r\n";
        chart += text(i / 10.0) + "\t0.5\t" + power + "\t" + rr + "\r\n";
    }
    const std::string refusal = " which names no heart's data: choose the column of the heart rates or RR intervals.";
    const struct {
        const char* name;
        std::function<TConversion(int column)> convert; // Column 1-based, RR intervals with gain 10
        int power, heart;
        const char* heading;
    } cases[] = {
        {"Nexfin", [&](int k) { return ConvertCsv(nexfin, TCsvKind::Nexfin, TCsvSettings{1, k, 10, 0}, {}); }, 2, 3,
         "Power (watts)"},
        {"Finometer", [&](int k) { return ConvertCsv(fino, TCsvKind::Finometer, TCsvSettings{2, k, 10, 0}, {}); }, 3, 4,
         "Power (W)"},
        {"PowerLab", [&](int k) { return ConvertChart(chart, TChartSettings{3, k - 1, 10, 0}, {}); }, 3, 4, "Power (W)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TConversion power = c.convert(c.power);
        ASSERT_EQ(power.Status, TConversion::Failed);
        EXPECT_EQ(power.Message, "Column " + std::to_string(c.power) + " is headed \"" + c.heading + "\"," + refusal);
        // 7600 to 8490 ms: at the cut.
        const std::vector<TReading> advised = testing_support::advisedReadings(c.convert(c.heart).Message, {0, 10});
        ASSERT_EQ(advised.size(), 1u);
        EXPECT_EQ(advised[0].gain, 1);
    }
}
