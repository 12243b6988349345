// Records and tables through the RRI reader: every record layout it has taken opens with every beat;
// every table of another program is refused as a table, whatever separates its fields and whatever
// its heading names; a line of binary bytes is refused where it starts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/core/RecordOrTable.h"
#include "analysis/core/RriFile.h"
#include "support/DeviceRecords.h"

using namespace tavrin;
using testing::HasSubstr;

namespace {

// A heart's intervals in ms, as they vary from beat to beat.
const std::vector<double> kRR = {812, 790, 805, 843, 901, 868, 776, 754, 798, 831, 880, 845, 809, 771, 793,
                                 826, 859, 817, 784, 802, 838, 871, 829, 797, 765, 788, 815, 850, 873, 836};

std::string printed(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}
// h:mm:ss, with ms when `ms`, of a time in ms of a day (the day wraps).
std::string clock(double t, bool ms) {
    const long long whole = std::llround(std::floor(t)) % 86400000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", whole / 3600000, whole / 60000 % 60, whole / 1000 % 60);
    return std::string(buf) + (ms ? printed(".%03.0f", static_cast<double>(whole % 1000)) : "");
}

// The head, then a row for each interval of rr: row(i, time of the beat's start, of its end (ms from the
// first beat's start), its interval).
std::string rows(const std::string& head, const std::function<std::string(size_t, double, double, double)>& row,
                 const std::vector<double>& rr = kRR) {
    std::string text = head;
    double start = 0;
    for (size_t i = 0; i < rr.size(); ++i) {
        text += row(i, start, start + rr[i], rr[i]);
        start += rr[i];
    }
    return text;
}

std::string withComma(std::string number) {
    number[number.find('.')] = ',';
    return number;
}

std::vector<float> asFloats(const std::vector<double>& v) { return {v.begin(), v.end()}; }

std::vector<double> asSeconds(std::vector<double> ms) {
    for (double& v : ms) v /= 1000;
    return ms;
}

} // namespace

// One table of layouts: the records open with every beat; the tables are refused as tables, naming
// the entry kind that reads them, with a reason the file bears out.
TEST(RecordsAndTables, EachLayoutOpensAsARecordOrIsRefusedAsATable) {
    // Beats for 41 minutes, most of them past 1000 s.
    std::vector<double> longer;
    while (longer.size() < 3000) longer.insert(longer.end(), kRR.begin(), kRR.end());
    // Intervals of half milliseconds.
    std::vector<double> halves = kRR;
    for (double& v : halves) v += 0.5;
    // A 1-Hz export whose intervals stay near 1000 ms: their sum falls behind the seconds.
    std::vector<double> nearSecond;
    for (int i = 0; i < 120; ++i) nearSecond.push_back(975 + (i * 37) % 31);
    // A rowing machine's strokes, every 2.2 s or so, with the pulse last.
    std::vector<double> strokes;
    for (int i = 0; i < 30; ++i) strokes.push_back(2150 + (i * 53) % 120);
    std::string rowing;
    {
        double elapsed = 0;
        for (size_t i = 0; i < strokes.size(); ++i) {
            rowing += printed("%.5f", 1463751686.96239 + elapsed / 1000) + ", " + printed("%.2f", elapsed / 1000) +
                      ", " + printed("%.1f", 4.6 * elapsed / 1000) + ", " + std::to_string(26 + i % 3) + ", " +
                      std::to_string(101 + (i * 7) % 9) + "\n";
            elapsed += strokes[i];
        }
    }
    // A bike export of 40 columns whose last holds "--" where its sensor gave nothing.
    std::string bikeHead = "secs\tcad\thr\tkm\tkph\tnm\twatts\talt\tlon\tlat";
    for (int k = 11; k <= 39; ++k) bikeHead += "\tx" + std::to_string(k);
    bikeHead += "\tlrbalance\n";
    std::string bike = bikeHead;
    for (int i = 0; i < 40; ++i) {
        bike += std::to_string(i) + "\t" + std::to_string(85 + i % 4) + "\t" + std::to_string(131 + i % 6) + "\t" +
                printed("%.4f", 0.0083 * i) + "\t" + printed("%.1f", 29.5 + 0.1 * (i % 5)) + "\t0\t" +
                std::to_string(180 + 7 * (i % 5)) + "\t" + "212\t7.1209\t50.0731";
        for (int k = 11; k <= 39; ++k) bike += "\t0";
        bike += i % 3 == 1 ? "\t52\n" : "\t--\n";
    }

    const struct {
        const char* name;
        std::string text;
        std::vector<double> rr; // the beats of a record; empty for a table
        std::string says{};     // part of a table's refusal
        TTableReader reader = TTableReader::None;
        int32_t column = 0; // of a table: the column named as intervals that holds a heart's
    } cases[] = {
        // ---- Records as the reader has taken them --------------------------------------------------
        {"beat number and type", rows("Beat\tType\tRR\r\n", [](size_t i, double, double, double rr) {
             return std::to_string(i + 1) + "\tN\t" + printed("%.0f", rr) + "\r\n"; }), kRR},
        // The clock passes midnight.
        {"date and clock to the ms, and type",
         rows("Date and time\tType\tRR\r\n", [](size_t, double start, double, double rr) {
             const double t = 86392751 + start;
             return std::string(t < 86400000 ? "16.10.2023 " : "17.10.2023 ") + clock(t, true) + "\tN\t" +
                    printed("%.0f", rr) + "\r\n"; }), kRR},
        {"minutes and type", rows("Time (min)\tType\tRR (ms)\r\n", [](size_t, double start, double, double rr) {
             return printed("%.5f", (751.2 + start) / 60000) + "\tN\t" + printed("%.0f", rr) + "\r\n"; }), kRR},
        {"sample number and type", rows("Sample\tType\tRR (ms)\r\n", [](size_t, double start, double, double rr) {
             return printed("%.0f", (751 + start) / 4) + "\tN\t" + printed("%.0f", rr) + "\r\n"; }), kRR},
        {"elapsed ms, as the converters write", rows("", [](size_t, double start, double, double rr) {
             return printed("%.2f", start) + "\t" + printed("%.2f", rr) + "\r\n"; }), kRR},
        {"under a start line", rows("16.10.2023 10:00:00\r\n", [](size_t, double start, double, double rr) {
             return printed("%.2f", start) + " " + printed("%.2f", rr) + "\r\n"; }), kRR},
        // Save As: the time of each beat at its end.
        {"time at the beat's end", rows("", [](size_t, double, double end, double rr) {
             return printed("%.2f", end) + "\t" + printed("%.2f", rr) + "\r\n"; }), kRR},
        {"clock-time column", rows("", [](size_t, double start, double, double rr) {
             return clock(37500123 + start, true) + "\t" + printed("%.0f", rr) + "\n"; }), kRR},
        {"beat, time, interval", rows("", [](size_t i, double start, double, double rr) {
             return std::to_string(i + 1) + " " + printed("%.2f", start) + " " + printed("%.2f", rr) + "\n"; }), kRR},
        {"decimal commas", rows("", [](size_t, double start, double, double rr) {
             return withComma(printed("%.2f", start)) + " " + withComma(printed("%.2f", rr)) + "\r\n"; }, halves), halves},
        {"a mark after the interval", rows("", [](size_t, double start, double, double rr) {
             return printed("%.2f", start) + "\t" + printed("%.2f", rr) + ",0\r\n"; }), kRR},
        {"beat, clock to the second", rows("Beat\tClock\tRR (ms)\r\n", [](size_t i, double start, double, double rr) {
             return std::to_string(i + 1) + "\t" + clock(37500000 + start, false) + "\t" + printed("%.2f", rr) + "\r\n"; }), kRR},
        {"beat, time in ms", rows("Beat\tTime (ms)\tRR (ms)\r\n", [](size_t i, double start, double, double rr) {
             return std::to_string(i + 1) + "\t" + printed("%.2f", start) + "\t" + printed("%.2f", rr) + "\r\n"; }), kRR},
        {"a tab at every line's end", rows("", [](size_t, double start, double, double rr) {
             return printed("%.2f", start) + "\t" + printed("%.2f", rr) + "\t\r\n"; }), kRR},
        // A stream's six digits: "1.00143e+06", a time to 10 ms, past 1000 s.
        {"elapsed ms in six digits", rows("", [](size_t, double start, double, double rr) {
             std::ostringstream line;
             line << start << "\t" << rr << "\r\n";
             return line.str(); }, longer), longer},
        // What the fields hold decides, not what separates them.
        {"comma and blank", rows("", [](size_t, double start, double, double rr) {
             return printed("%.3f", start / 1000) + ", " + printed("%.0f", rr) + "\n"; }), kRR},
        // Whole numbers that count by one beside a heart's intervals are beat numbers under a heading
        // that names beats, or none.
        {"beat numbers under a number's heading", rows("No.\tRR\r\n", [](size_t i, double, double, double rr) {
             return std::to_string(i + 1) + "\t" + printed("%.0f", rr) + "\r\n"; }), kRR},
        {"beat numbers beside intervals in s", rows("", [](size_t i, double, double, double rr) {
             return std::to_string(i + 1) + "\t" + printed("%.3f", rr / 1000) + "\r\n"; }), asSeconds(kRR)},
        // A clock beside the interval, no heading: the first line is the first beat, not a start line.
        {"clock to the second, tab", rows("", [](size_t, double, double end, double rr) {
             return clock(29216000 + end, false) + "\t" + printed("%.0f", rr) + "\r\n"; }), kRR},
        {"clock to the second, blank", rows("", [](size_t, double, double end, double rr) {
             return clock(29216000 + end, false) + " " + printed("%.0f", rr) + "\r\n"; }), kRR},
        {"clock with dots", rows("", [](size_t, double, double end, double rr) {
             std::string c = clock(29216000 + end, false);
             std::replace(c.begin(), c.end(), ':', '.');
             return c + "\t" + printed("%.0f", rr) + "\r\n"; }), kRR},
        {"a heading over rows of one field fewer", rows("Beat\tTime\tRR\r\n", [](size_t, double start, double, double rr) {
             return printed("%.2f", start) + "\t" + printed("%.2f", rr) + "\r\n"; }), kRR},
        {"a heading over rows of one field more", rows("Time\tRR\r\n", [](size_t i, double start, double, double rr) {
             return std::to_string(i + 1) + "\t" + printed("%.2f", start) + "\t" + printed("%.2f", rr) + "\r\n"; }), kRR},
        {"clock, type, interval", rows("Time\tType\tRR\r\n", [](size_t, double start, double, double rr) {
             return clock(36000751 + start, true) + "\tN\t" + printed("%.0f", rr) + "\r\n"; }), kRR},
        {"clock, blanks around a comma", rows("", [](size_t, double start, double, double rr) {
             return clock(36000000 + start, true) + " , " + printed("%.0f", rr) + "\r\n"; }), kRR},
        {"ISO date before the clock", rows("", [](size_t, double start, double, double rr) {
             return "2026-01-03 " + clock(36001635 + start, true) + "\t" + printed("%.0f", rr) + "\r\n"; }), kRR},
        // A beat's type in a field of its own after the interval: the interval is the field before it.
        {"beat, time, interval, type", rows("Beat\tTime\tRR\tType\r\n", [](size_t i, double, double end, double rr) {
             return std::to_string(i + 1) + "\t" + printed("%.3f", end / 1000) + "\t" + printed("%.0f", rr) + "\t" +
                    (i % 7 == 3 ? "V" : "N") + "\r\n"; }), kRR},
        {"beat, time, interval, type without the heading", rows("", [](size_t i, double, double end, double rr) {
             return std::to_string(i + 1) + "\t" + printed("%.3f", end / 1000) + "\t" + printed("%.0f", rr) + "\tN\r\n"; }),
         kRR},
        {"elapsed ms, interval, type", rows("", [](size_t i, double start, double, double rr) {
             return printed("%.2f", start) + "\t" + printed("%.2f", rr) + "\t" + (i % 5 == 2 ? "SVE" : "N") + "\r\n"; }), kRR},
        {"elapsed ms, interval, type under names", rows("Time\tRR\tType\r\n", [](size_t, double start, double, double rr) {
             return printed("%.2f", start) + "\t" + printed("%.2f", rr) + "\tN\r\n"; }), kRR},
        {"elapsed ms, interval, type, blanks", rows("", [](size_t, double start, double, double rr) {
             return printed("%.2f", start) + "  " + printed("%.2f", rr) + " N\r\n"; }), kRR},

        // ---- Tables of other programs --------------------------------------------------------------
        // Rows that end in a word: the column before it is judged as a record's intervals would be.
        {"laps labelled with a short word", rows("Lap\tTime\tAvg HR\tPart\r\n", [](size_t i, double, double, double) {
             return std::to_string(i + 1) + "\t" + clock(300000.0 * (i + 1), false) + "\t" + std::to_string(128 + (i * 7) % 23) +
                    (i % 2 ? "\tJog\r\n" : "\tRun\r\n"); }), {},
         "none of its columns advances from row to row by its column before the last", TTableReader::TextEntry},
        {"names last", rows("", [](size_t i, double, double, double) {
             return clock(1000.0 * i, false) + "\t" + std::to_string(64 + i % 9) + "\tBob\r\n"; }), {},
         "Line 1 holds \"00:00:00<TAB>64<TAB>Bob\"", TTableReader::TextEntry},
        {"rowing export under names",
         "Timestamp (sec), ElapsedTime (sec), Horizontal (meters), Cadence (strokes/min), HRCur (bpm)\n" + rowing, {},
         "Line 1 names the 5 columns of a table, \"Timestamp (sec), ElapsedTime (sec), Horizontal (meters), Cad...\"",
         TTableReader::Spreadsheet},
        {"rowing export", rowing, {}, "Line 1 holds \"1463751686.96239, 0.00, 0.0, 26, 101\"", TTableReader::Spreadsheet},
        {"clock, comma and blank", rows("", [](size_t i, double, double, double) {
             return clock(i * 1000.0, false) + ", " + printed("%.1f", 162.4 + (i % 7)) + ", " + std::to_string(85 + i % 3) +
                    ", " + std::to_string(140 + (i * 5) % 17) + "\n"; }), {}, "its fields separated by \",\"",
         TTableReader::Spreadsheet},
        {"an empty last column", rows("Time\tHR\tPower\tNotes\r\n", [](size_t i, double, double, double) {
             return clock(i * 1000.0, false) + "\t" + std::to_string(121 + i % 5) + "\t" + std::to_string(150 + (i * 7) % 40) +
                    "\t\r\n"; }), {}, "Line 1 names the 4 columns of a table", TTableReader::TextEntry},
        {"an unnamed column of row numbers", rows("Time\tHR (bpm)\tPower (W)\r\n", [](size_t i, double, double, double) {
             return std::to_string(i) + "\t" + clock(i * 1000.0, false) + "\t" + std::to_string(121 + i % 5) + "\t" +
                    std::to_string(150 + (i * 7) % 40) + "\r\n"; }), {}, "Line 1 names the 3 columns of a table",
         TTableReader::TextEntry},
        {"\"--\" where a sensor gave nothing", bike, {}, "Line 1 names the 40 columns of a table", TTableReader::TextEntry},
        {"rows of more fields than names", rows("Time\tHR\tPower\r\n", [](size_t i, double, double, double) {
             return clock(i * 1000.0, false) + "\t" + std::to_string(121 + i % 5) + "\t" + std::to_string(150 + (i * 7) % 40) +
                    (i == 0 ? "" : "\t7\t9") + "\r\n"; }), {}, "Line 1 names the 3 columns of a table", TTableReader::TextEntry},
        {"1-Hz intervals near a second", rows("Time (s)\tHR (bpm)\tRR (ms)\r\n", [](size_t i, double, double, double rr) {
             return std::to_string(i) + "\t" + printed("%.0f", 60000 / rr) + "\t" + printed("%.0f", rr) + "\r\n"; }, nearSecond),
         {}, "none of its columns advances from row to row by its last", TTableReader::TextEntry, 3},
        // Named as intervals, but most are 0: no reading gives a heart's, and none is named.
        {"intervals of 0 under their name", rows("Time\tRR (ms)\tHR (bpm)\r\n", [](size_t i, double, double, double rr) {
             return clock(i * 1000.0, false) + "\t" + (i % 3 == 0 ? printed("%.0f", rr) : std::string("0")) + "\t" +
                    printed("%.0f", 60000 / rr) + "\r\n"; }), {}, "Line 1 names the 3 columns of a table",
         TTableReader::TextEntry},
        {"heart rate under its name", rows("Time\tHeart rate (bpm)\r\n", [](size_t i, double, double, double) {
             return clock(60000.0 * (i + 1), false) + "\t" + std::to_string(135 + (i * 3) % 11) + "\r\n"; }), {},
         "Line 1 names the 2 columns of a table", TTableReader::TextEntry},
        // Names without a blank, a clock and numbers: no line lacks a number.
        {"ergometer", rows("Time\tHR\tPower\tRPM\r\n", [](size_t i, double, double, double) {
             return clock(60000.0 * (i + 1), false) + "\t" + std::to_string(121 + i) + "\t" + std::to_string(100 + 25 * (i / 3)) +
                    "\t" + std::to_string(84 + i % 4) + "\r\n"; }), {},
         "Line 1 names the 4 columns of a table, \"Time<TAB>HR<TAB>Power<TAB>RPM\"", TTableReader::TextEntry},
        // Nothing tells a time, but the last column is named as what it holds instead of intervals.
        {"heart rate named last", rows("Beat\tHR (bpm)\r\n", [](size_t i, double, double, double rr) {
             return std::to_string(i + 1) + "\t" + printed("%.0f", 60000 / rr) + "\r\n"; }),
         {}, "its last column, \"HR (bpm)\", holds heart rates, not RR intervals.", TTableReader::TextEntry},
        // A time in whole seconds is no beat number: beside temperatures, a saturation, a level or a step
        // count read as intervals, and beside intervals that are 60000 / the heart rate of the row.
        {"whole seconds, temperature", rows("Time (s)\tTemperature (C)\r\n", [](size_t i, double, double, double) {
             return std::to_string(i) + "\t" + std::to_string(36 + i % 2) + "\r\n"; }), {},
         "none of its columns advances from row to row by its last", TTableReader::TextEntry},
        {"whole seconds, saturation", rows("Time (s)\tSpO2 (%)\r\n", [](size_t i, double, double, double) {
             return std::to_string(i) + "\t" + std::to_string(96 + i % 3) + "\r\n"; }), {},
         "none of its columns advances from row to row by its last", TTableReader::TextEntry},
        {"elapsed seconds, level", rows("Elapsed\tLevel\r\n", [](size_t i, double, double, double) {
             return std::to_string(i) + "\t" + std::to_string(5 + i / 10) + "\r\n"; }), {},
         "none of its columns advances from row to row by its last", TTableReader::TextEntry},
        {"Zeit, Stufe", rows("Zeit (s)\tStufe\r\n", [](size_t i, double, double, double) {
             return std::to_string(i) + "\t" + std::to_string(3 + i / 10) + "\r\n"; }), {},
         "none of its columns advances from row to row by its last", TTableReader::TextEntry},
        // Rows joined by commas or semicolons alone are a spreadsheet's, whatever they hold.
        {"seconds and intervals joined by commas", rows("", [](size_t, double start, double, double rr) {
             return printed("%.3f", start / 1000) + "," + printed("%.0f", rr) + "\r\n"; }), {},
         "Its fields are separated by \",\" where a blank or a tab is needed.", TTableReader::Any},
        {"decimal commas joined by semicolons", rows("", [](size_t, double start, double, double rr) {
             return withComma(printed("%.3f", start / 1000)) + ";" + printed("%.0f", rr) + "\r\n"; }), {},
         "Its fields are separated by \";\" where a blank or a tab is needed.", TTableReader::Any},
        {"t, steps", rows("t\tSteps\r\n", [](size_t i, double, double, double) {
             return std::to_string(i) + "\t" + std::to_string(i * 2) + "\r\n"; }), {},
         "none of its columns advances from row to row by its last", TTableReader::TextEntry},
        {"whole seconds, heart rate and its interval", rows("Time (s)\tHR (bpm)\tRR (ms)\r\n", [](size_t i, double, double, double) {
             const int hr = 48 + static_cast<int>(i * 7 % 9);
             return std::to_string(i) + "\t" + std::to_string(hr) + "\t" + printed("%.0f", 60000.0 / hr) + "\r\n"; }), {},
         "none of its columns advances from row to row by its last", TTableReader::TextEntry, 3},
        // Without a heading, whole numbers that count by one beside heart rates or temperatures (no
        // human heart's intervals, under 250 ms) are seconds too.
        {"whole seconds and heart rate, no heading", rows("", [](size_t i, double, double, double rr) {
             return std::to_string(i) + "\t" + printed("%.0f", 60000 / rr) + "\r\n"; }), {},
         "Line 1 holds \"0<TAB>74\" where", TTableReader::TextEntry},
        {"whole seconds and temperature, no heading", rows("", [](size_t i, double, double, double) {
             return std::to_string(i) + "\t" + std::to_string(36 + i % 2) + "\r\n"; }), {},
         "none of its columns advances from row to row by its last", TTableReader::TextEntry},
        // A time's heading over numbers that count by one from 0 beside a heart's intervals: the numbers
        // are seconds (a time starts at 0), not beat numbers.
        {"a time's heading over whole numbers from 0", rows("Time\tRR\r\n", [](size_t i, double, double, double rr) {
             return std::to_string(i) + "\t" + printed("%.0f", rr) + "\r\n"; }), {},
         "none of its columns advances from row to row by its last", TTableReader::TextEntry, 2},
        // Time to a tenth of a second, a row a second, intervals of 1017 to 1091 ms: the sum leaves the
        // time by 17 ms a row or more.
        {"1-Hz export with intervals from its heart rate", testing_support::OneHertzExport(120), {},
         "Line 1 names the 5 columns of a table", TTableReader::TextEntry, 5},
        // A data frame's export: an unnamed index, a date-time with its time zone, intervals in s.
        {"date-time with a time zone", rows(",time,rr\n", [](size_t i, double start, double, double rr) {
             return std::to_string(i) + ",2009-08-31 " + clock(4646000 + start, false) + "+0000," + printed("%.3f", rr / 1000) +
                    "\n"; }), {}, "Its fields are separated by \",\"", TTableReader::Spreadsheet},
        {"date, clock and comma", rows("time,rri\n", [](size_t i, double, double, double rr) {
             return "04.03.2021 10:25:" + std::to_string(10 + i) + ".500," + printed("%.0f", rr) + "\n"; }), {},
         "Line 2 holds \"04.03.2021 10:25:10.500,812\"", TTableReader::Spreadsheet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRriReadResult r = ParseRriText(c.text);
        if (!c.rr.empty()) {
            ASSERT_TRUE(r.ok()) << r.Message;
            EXPECT_EQ(r.Content.RR, asFloats(c.rr));
            EXPECT_EQ(r.Content.Time.size(), c.rr.size());
            continue;
        }
        EXPECT_EQ(r.Error, TRriError::ForeignTable) << r.Content.RR.size() << " beats";
        EXPECT_THAT(r.Message, HasSubstr(c.says));
        EXPECT_EQ(r.Table, c.reader);
        EXPECT_TRUE(r.refused());
        EXPECT_EQ(r.TableColumn.Column, c.column);
        if (c.column != 0) {
            EXPECT_EQ(r.TableColumn.Offset, 1);
        }
    }
}

// Laps a sports watch labels with words: the heart rate before the label is read as the interval,
// and no column advances by it, so the file is refused as a table.
TEST(RecordsAndTables, LapsLabelledWithWordsAreNoRecord) {
    std::string laps = "Lap\tTime\tAvg HR\tIntensity\r\n";
    for (int i = 0; i < 12; ++i)
        laps += std::to_string(i + 1) + "\t" + clock(300000.0 * (i + 1), false) + "\t" + std::to_string(128 + (i * 7) % 23) +
                (i % 2 ? "\tRest\r\n" : "\tActive\r\n");
    const TRriReadResult r = ParseRriText(laps);
    EXPECT_TRUE(r.refused());
    EXPECT_TRUE(r.Content.RR.empty());
    EXPECT_THAT(r.Message, HasSubstr("Line 1 names the 4 columns of a table, \"Lap<TAB>Time<TAB>Avg HR<TAB>Intensity\""));
    EXPECT_THAT(r.Message, HasSubstr("none of its columns advances from row to row by its column before the last"));
}

// A record's time follows the running sum of its intervals within the resolution of the time and of
// the intervals as written, and an allowance that grows with the record: a ms a beat (intervals cut
// from a sample count) and 100 ppm of the time (a device's clock). Just beyond, the rows are a table's.
TEST(RecordsAndTables, TheTimeFollowsTheIntervalsWithinTheAllowance) {
    // The beats start at 10:00:00; the sixth starts 812 + 790 + 805 + 843 + 744 = 3994 ms later and
    // its clock says 10:00:05: 1006 ms ahead, within 1000 + 1 (resolutions) + 5 (beats) + 0.5 (100 ppm
    // of 5 s) = 1006.5. With 743 it is 1007 ahead; by the intervals' ends (790 + 805 + 843 + 743 + 790
    // = 3971) 1029.
    // From there on the clock keeps its lead (the ends 4784, 5652, 6428 and 7182 ms run 1006 ahead).
    auto clocked = [](const char* fifth) {
        return "Beat\tClock\tRR (ms)\r\n1\t10:00:00\t812\r\n2\t10:00:00\t790\r\n3\t10:00:01\t805\r\n"
               "4\t10:00:02\t843\r\n5\t10:00:03\t" + std::string(fifth) + "\r\n6\t10:00:05\t790\r\n"
               "7\t10:00:05\t868\r\n8\t10:00:06\t776\r\n9\t10:00:07\t754\r\n10\t10:00:08\t798\r\n";
    };
    // Each time `off` ms beyond the last plus the interval before: 1.00 stays within 0.02 + 1 a beat;
    // 1.20 leaves 0.02 + 1 + 0.08 (100 ppm of 812 ms) at the second beat, and no step equals an interval.
    auto elapsed = [](double off) {
        return rows("", [off](size_t i, double start, double, double rr) {
            return printed("%.2f", start + off * static_cast<double>(i)) + "\t" + printed("%.2f", rr) + "\r\n";
        });
    };
    EXPECT_TRUE(ParseRriText(clocked("744")).ok());
    EXPECT_EQ(ParseRriText(clocked("743")).Error, TRriError::ForeignTable);
    EXPECT_TRUE(ParseRriText(elapsed(1.00)).ok());
    EXPECT_EQ(ParseRriText(elapsed(1.20)).Error, TRriError::ForeignTable);
    // Cut intervals only let the sum fall behind the time. A time that falls back from its lead by a ms
    // a row leaves 0.02 + 100 ppm + twice the root of the beats summed (what intervals rounded either
    // way add up to) at the sixth row: 4 > 0.02 + 0.32 + 2 x 2 = 4.34 does not hold yet (3246 ms in),
    // 5 > 0.02 + 0.41 + 2 x 2.24 = 4.90 does (4146 ms in). Nor may the clock above, a second ahead at
    // the sixth beat, fall back to 10:00:05 at the eighth (652 ms behind the sum there).
    EXPECT_EQ(ParseRriText(elapsed(-1.00)).Error, TRriError::ForeignTable);
    auto fallingBack = clocked("744");
    fallingBack.replace(fallingBack.find("8\t10:00:06"), 11, "8\t10:00:05");
    EXPECT_EQ(ParseRriText(fallingBack).Error, TRriError::ForeignTable);

    // A paced heart's record: every interval 811 samples at 1024 Hz, 791.9921875 ms, written cut to
    // 791, its clock to the second 90 ppm ahead. The sum of the intervals falls behind the clock by
    // 0.9921875 + 0.0713 = 1.0635 ms a beat: within a ms a beat and 100 ppm (0.0792 ms a beat), beyond a
    // ms a beat alone once the 1001 ms of the resolutions are spent (after some 16,000 beats).
    std::string paced;
    for (int i = 1; i <= 40000; ++i)
        paced += clock(std::floor(36000000 + i * 811 * 1000.0 / 1024 * (1 + 90e-6)), false) + "\t791\r\n";
    const TRriReadResult r = ParseRriText(paced);
    ASSERT_TRUE(r.ok()) << r.Message;
    EXPECT_EQ(r.Content.RR.size(), 40000u);
}

// Records a device wrote, its clock to the second beside whole-ms intervals cut from sample counts at
// 128 Hz, the clock 50 ppm ahead: they open with every beat at any length, with or without a heading,
// across midnight too.
TEST(RecordsAndTables, DeviceRecordsOpenAtAnyLength) {
    using testing_support::DeviceRecord;
    const struct {
        const char* name;
        testing_support::TDeviceRecord record;
    } cases[] = {
        {"6 hours", DeviceRecord(6, 3 * 3600000.0 + 16 * 60000 + 11000)},
        {"6 hours under a heading", DeviceRecord(6, 36000000, "Beat\tTime\tRR\r\n")},
        {"24 hours", DeviceRecord(24, 36000000)},
        {"24 hours under a heading", DeviceRecord(24, 36000000, "Beat\tTime\tRR\r\n")},
        {"across midnight", DeviceRecord(1, 86400000 - 1800000)},
        // Without beat numbers: the first line is the first beat and its clock the record's start.
        {"3 hours of clock and interval", testing_support::ClockRecord(3, 29216000, '\t')},
        {"3 hours of clock and interval, blank", testing_support::ClockRecord(3, 29216000, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRriReadResult r = ParseRriText(c.record.Text);
        ASSERT_TRUE(r.ok()) << r.Message;
        EXPECT_EQ(r.Content.RR, c.record.RR);
        EXPECT_TRUE(RriTextPassesContentTest(c.record.Text));
        EXPECT_FALSE(r.Content.Header.HasHeaderLine);
        EXPECT_NEAR(r.Content.Header.RecordingTimeValue * 86400, double(c.record.FirstClock), 1e-6);
    }
}

// Every layout of record the reader took at its last release opens now with every beat: built here
// as that reader took them (beside the device records above).
TEST(RecordsAndTables, RecordsTheLastReleaseTookOpen) {
    using Row = std::function<std::string(size_t, double, double, double)>;
    std::vector<double> halves = kRR;
    for (double& v : halves) v += 0.5;
    // A fixed-rate paced heart at 75 a minute from a 1000-Hz recorder whose clock runs 50 ppm off the
    // pacemaker's: 800 samples a beat, one more every 25 beats (800 x 50e-6 = 0.04 a beat), so 24 of
    // 25 intervals are one value.
    std::vector<double> paced(100, 800);
    for (size_t i = 24; i < paced.size(); i += 25) paced[i] = 801;
    const struct {
        const char* name;
        std::string head;
        Row row;
        const std::vector<double>& rr = kRR;
    } cases[] = {
        {"elapsed ms, tab", "", [](size_t, double s, double, double rr) { return printed("%.2f", s) + "\t" + printed("%.2f", rr) + "\r\n"; }},
        {"elapsed ms, blank", "", [](size_t, double s, double, double rr) { return printed("%.2f", s) + " " + printed("%.2f", rr) + "\r\n"; }},
        {"start line", "16.10.2023 10:00:00\r\n", [](size_t, double s, double, double rr) { return printed("%.2f", s) + "\t" + printed("%.2f", rr) + "\r\n"; }},
        {"time at the end", "", [](size_t, double, double e, double rr) { return printed("%.2f", e) + "\t" + printed("%.2f", rr) + "\r\n"; }},
        {"clock to the ms", "", [](size_t, double s, double, double rr) { return clock(37500123 + s, true) + "\t" + printed("%.0f", rr) + "\r\n"; }},
        {"beat, clock to the ms", "", [](size_t i, double s, double, double rr) { return std::to_string(i + 1) + "\t" + clock(37500123 + s, true) + "\t" + printed("%.0f", rr) + "\r\n"; }},
        {"beat, clock to the second", "", [](size_t i, double s, double, double rr) { return std::to_string(i + 1) + "\t" + clock(37500000 + s, false) + "\t" + printed("%.0f", rr) + "\r\n"; }},
        {"Beat, Time, RR to the second", "Beat\tTime\tRR\r\n", [](size_t i, double s, double, double rr) { return std::to_string(i + 1) + "\t" + clock(37500000 + s, false) + "\t" + printed("%.0f", rr) + "\r\n"; }},
        {"Beat, Time, RR to the ms", "Beat\tTime\tRR\r\n", [](size_t i, double s, double, double rr) { return std::to_string(i + 1) + "\t" + clock(37500000 + s, true) + "\t" + printed("%.0f", rr) + "\r\n"; }},
        {"date and clock", "", [](size_t, double s, double, double rr) { return "03.01.2026 " + clock(36001635 + s, true) + "\t" + printed("%.0f", rr) + "\r\n"; }},
        {"seconds, comma and blank", "", [](size_t, double s, double, double rr) { return printed("%.3f", s / 1000) + ", " + printed("%.0f", rr) + "\n"; }},
        {"decimal commas", "", [](size_t, double s, double, double rr) { return withComma(printed("%.2f", s)) + " " + withComma(printed("%.2f", rr)) + "\r\n"; }, halves},
        {"a mark after the interval", "", [](size_t, double s, double, double rr) { return printed("%.2f", s) + "\t" + printed("%.2f", rr) + ",0\r\n"; }},
        {"a tab at the end", "", [](size_t, double s, double, double rr) { return printed("%.2f", s) + "\t" + printed("%.2f", rr) + "\t\r\n"; }},
        // Beat numbers count from 1 under a time's heading too, as programs name a first column "Time"
        // whatever it holds; counted from 0 they are seconds (above).
        {"Time over beat numbers", "Time\tRR\r\n", [](size_t i, double, double, double rr) { return std::to_string(i + 1) + "\t" + printed("%.0f", rr) + "\r\n"; }},
        {"Time (s) over beat numbers, blanks and decimal commas", "Time (s)\tRR (ms)\r\n", [](size_t i, double, double, double rr) { return std::to_string(i + 1) + " " + withComma(printed("%.2f", rr)) + "\r\n"; }, halves},
        {"beat numbers, no heading", "", [](size_t i, double, double, double rr) { return std::to_string(i + 1) + "\t" + printed("%.0f", rr) + "\r\n"; }},
        {"Beat over beat numbers", "Beat\tRR\r\n", [](size_t i, double, double, double rr) { return std::to_string(i + 1) + "\t" + printed("%.0f", rr) + "\r\n"; }},
        {"beat numbers beside a paced heart's intervals", "", [](size_t i, double, double, double rr) { return std::to_string(i + 1) + "\t" + printed("%.0f", rr) + "\r\n"; }, paced},
        {"start line, time first", "20:00:00\t16.10.2023\r\n", [](size_t, double s, double, double rr) { return printed("%.2f", s) + "\t" + printed("%.2f", rr) + "\r\n"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = rows(c.head, c.row, c.rr);
        const TRriReadResult r = ParseRriText(text);
        ASSERT_TRUE(r.ok()) << r.Message;
        EXPECT_EQ(r.Content.RR, asFloats(c.rr));
        EXPECT_TRUE(RriTextPassesContentTest(text));
    }
}

// Every line's interval counts: a record of three beats and 80 lines of RR 0, before or after them,
// and an export whose comma rows read as RR 0, hold no heart's intervals.
TEST(RecordsAndTables, ARecordOfMostlyZerosHoldsNoHeartsIntervals) {
    const std::string beats = "0.00\t812.00\r\n812.00\t790.00\r\n1602.00\t805.00\r\n";
    std::string zeros, commaRows = "Time (s),Power (W),HR (bpm)\r\n";
    for (int i = 0; i < 80; ++i) {
        zeros += std::to_string(2407 + i) + ".00\t0\r\n";
        commaRows += std::to_string(i) + "," + std::to_string(150 + i % 9) + "," + std::to_string(121 + i % 5) + "\r\n";
    }
    for (const std::string& text : {beats + zeros, zeros + beats, commaRows + "80 812\r\n81 790\r\n"}) {
        const TRriReadResult r = ParseRriText(text);
        ASSERT_TRUE(r.ok()) << r.Message;
        EXPECT_EQ(HeartUnitOfRecord(r.Content), THeartUnit::NoPositive);
    }
    EXPECT_EQ(HeartUnitOfRecord(ParseRriText(beats + zeros.substr(0, 22)).Content), THeartUnit::Milliseconds);
}

// A line that holds a byte no text holds is refused where it starts, the bytes before it read as
// text; NUL bytes and end-of-file marks after the last line are padding.
TEST(RecordsAndTables, ABinaryLineIsRefusedWhereItStarts) {
    const std::string beats = "0.00\t812.00\r\n812.00\t790.00\r\n1602.00\t805.00\r\n";
    const std::string tail = "Line 4 holds binary data (its character 1 is the byte 0, which no text holds), where a "
                             "text file of beat lines was expected.";
    const struct {
        const char* name;
        std::string text;
        std::string says; // "": a record of the three beats
    } cases[] = {
        {"a binary tail", beats + std::string("\0\0\x13\x07\0\x01" "abc\r\n", 11), tail},
        {"a binary block in the middle", beats + std::string("\0\x05\0\0\r\n", 6) + beats, tail},
        {"NUL inside a number", "0.00\t812.00\r\n812.00\t8" + std::string("\0\0", 2) + "00.00\r\n",
         "Line 2 holds binary data (its character 9 is the byte 0, which no text holds), where a text file of beat "
         "lines was expected."},
        {"padded with NUL bytes", beats + std::string(300, '\0'), ""},
        {"ended by an end-of-file mark", beats + "\x1A", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRriReadResult r = ParseRriText(c.text);
        if (c.says.empty()) {
            ASSERT_TRUE(r.ok()) << r.Message;
            EXPECT_EQ(r.Content.RR, (std::vector<float>{812, 790, 805}));
            continue;
        }
        EXPECT_EQ(r.Error, TRriError::NotText);
        EXPECT_EQ(r.Message, c.says);
        EXPECT_TRUE(r.refused());
    }
}

// A heading's names are split as the rows below it are: at the separator the rows use, a comma with
// blanks after it one separator; a quoted name loses its quotes and keeps the separator it holds; an
// unnamed column of row numbers keeps its place, and separators a spreadsheet ends a line with name
// nothing.
TEST(RecordsAndTables, AHeadingIsSplitAsItsRows) {
    const struct {
        const char* row;
        const char* heading;
        std::vector<std::string> names;
    } cases[] = {
        {"1463751686.96239, 0, 0, 0, 0.00", "TimeStamp (sec), activityIdx, lapIdx, pointIdx, ElapsedTime (sec)",
         {"TimeStamp (sec)", "activityIdx", "lapIdx", "pointIdx", "ElapsedTime (sec)"}},
        {"\"36000000\",\"826\"", "\"Time (ms)\",\"RRI (ms)\"", {"Time (ms)", "RRI (ms)"}},
        {"12.5,75,0", "\"Distance, km\",HR,Lap #", {"Distance, km", "HR", "Lap #"}},
        {"0.812\t812\t", "Time (s)\tRR (ms)\t", {"Time (s)", "RR (ms)"}},
        {"1   812", "n   t(ms)", {"n", "t(ms)"}},
        {"37800 ; 75 ; Start", "Time ; HR ; Marker", {"Time", "HR", "Marker"}},
        {"0,800.0", ",rr", {"", "rr"}},
        {"0,800.0,", "time,rri,,", {"time", "rri"}},
        // Rows of a date and a clock: still split at the comma.
        {"2019-01-29 10:10:10,48.05,80,100", "Date,Speed,Cadence,HR", {"Date", "Speed", "Cadence", "HR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        const std::vector<std::string_view> names = HeadingNames(c.heading, RowSeparatorOf(c.row));
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), c.names);
    }
}
