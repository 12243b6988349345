// The trial behind a notice that names an entry: the MS-Excel or Text Files entry's own conversion of
// the file with the settings named gives a heart's record, or the entry is not named. A column left
// open is chosen by a heading that names a heart's wherever it stands, never one that names something
// else, and never heart rates sampled once a second.
#include <string>

#include <gtest/gtest.h>

#include "analysis/core/FileOpen.h"
#include "analysis/interchange/EntryTrials.h"
#include "analysis/interchange/Parsers.h"

using namespace tavrin;

namespace {
// A fitness export's row: its columns named by `names`, the heart rate's value in the one named
// `hr`; the others hold power, cadence, a temperature, a counter and such, all of them within a
// heart's range read as RR intervals or as heart rates.
// The time is the beat's, in ms.
std::string exportRow(const std::vector<std::string>& names, const std::string& hr, int i, int rate, int time, char sep) {
    std::string row;
    for (const std::string& n : names) {
        std::string v;
        if (n == hr) v = std::to_string(rate);
        else if (n == "Index" || n == "Interval") v = std::to_string(i + 1);
        else if (n == "Power" || n == "Watts") v = std::to_string(150 + i * 37 % 150);
        else if (n == "Cadence" || n == "Stroke") v = std::to_string(80 + i * 7 % 13);
        else if (n == "Temp") v = "36." + std::to_string(3 + i % 5);
        else if (n == "Time") v = std::to_string(time);
        else v = std::to_string(400 + i * 29 % 300); // speed, distance, latitude as numbers of a heart's range
        row += (row.empty() ? "" : std::string(1, sep)) + v;
    }
    return row + "\r\n";
}
} // namespace

TEST(EntryTrials, AnEntryIsNamedOnlyWhereItsReadingGivesAHeartsRecord) {
    const int rr[] = {812, 790, 805, 843, 901, 868, 776, 754, 798, 831};
    std::string tabs = "Time\tHR\tRR (ms)\r\n", commas = "time,hr,rr\n", zeros = "HR\r\n";
    // Columns 1 to 11 hold no heart's data, the heart rate stands in Column 12, 14 or 20.
    const std::vector<std::string> twelve = {"Index", "Time", "Power", "Cadence", "Speed", "Distance", "Temp",
                                             "Lat", "Interval", "Stroke", "Watts", "HR"};
    std::vector<std::string> fourteen = twelve, twenty = twelve;
    fourteen.back() = "Lon";
    fourteen.insert(fourteen.end(), {"Alt", "heartRate"});
    for (const char* n : {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "stroke.hrBpm"}) twenty.push_back(n);
    std::string heading12, heading14, heading20, sampled = "Time\tHeart Rate\r\n", spans = "Interval\r\n";
    for (const auto& [names, heading] : {std::pair{&twelve, &heading12}, {&fourteen, &heading14}, {&twenty, &heading20}})
        for (const std::string& n : *names) *heading += (heading->empty() ? "" : "\t") + n;
    std::string export12 = heading12 + "\r\n", export14 = heading14 + "\r\n", export20 = heading20 + "\r\n",
                csv12 = heading12 + "\r\n";
    std::replace(csv12.begin(), csv12.end(), '\t', ',');
    for (int i = 0, t = 0; i < 40; ++i) {
        const int v = rr[i % 10];
        t += v;
        tabs += "00:00:" + std::to_string(10 + i) + "\t" + std::to_string(60000 / v) + "\t" + std::to_string(v) + "\r\n";
        commas += std::to_string(i) + "," + std::to_string(60000 / v) + ",0." + std::to_string(v) + "\n";
        zeros += "0\r\n";
        export12 += exportRow(twelve, "HR", i, 60000 / v, t, '\t');
        csv12 += exportRow(twelve, "HR", i, 60000 / v, t, ',');
        export14 += exportRow(fourteen, "heartRate", i, 60000 / v, t, '\t');
        export20 += exportRow(twenty, "stroke.hrBpm", i, 60000 / v, t, '\t');
        // A heart rate sampled once a second: rows at 0, 1, 2 ... s.
        sampled += std::to_string(i) + "\t" + std::to_string(60000 / v) + "\r\n";
        spans += std::to_string(60000 / v) + "\r\n";
    }
    const struct {
        const char* name;
        const std::string& bytes;
        TEntryReading reading;
        int column;     // found; 0 where the entry is not named
        bool heartRate; // read as heart rates
        bool named;     // found by its heading
    } cases[] = {
        // Rows a second apart: their heart rates are no beats, their intervals' column is read.
        {"Text Files, the intervals' column", tabs, {kTextFormat, 3, 1, 1, false}, 3, false, false},
        // Intervals of 812 s: no heart's.
        {"Text Files, that column with gain 1000", tabs, {kTextFormat, 3, 1, 1000, false}, 0, false, false},
        {"Text Files, any column", tabs, {kTextFormat, 0, 1, 0, false}, 3, false, true},
        {"MS-Excel, intervals in seconds", commas, {kExcelFormat, 3, 1, 1000, false}, 3, false, false},
        {"MS-Excel, any column", commas, {kExcelFormat, 0, 1, 0, false}, 3, false, true},
        {"Text Files, a column of zeros", zeros, {kTextFormat, 0, 1, 0, false}, 0, false, false},
        {"another entry", tabs, {kRriFormat, 3, 1, 1, false}, 0, false, false},
        {"HR in Column 12", export12, {kTextFormat, 0, 1, 0, false}, 12, true, true},
        {"HR in Column 12, MS-Excel", csv12, {kExcelFormat, 0, 1, 0, false}, 12, true, true},
        {"heartRate in Column 14", export14, {kTextFormat, 0, 1, 0, false}, 14, true, true},
        {"stroke.hrBpm in Column 20", export20, {kTextFormat, 0, 1, 0, false}, 20, true, true},
        // Cadences of 80 to 92 a minute read as heart rates would beat as a heart's: the heading says not.
        {"Cadence named", export12, {kTextFormat, 4, 1, 1, false, true}, 0, false, false},
        {"heart rates sampled once a second", sampled, {kTextFormat, 0, 1, 0, false}, 0, false, false},
        // Values of a heart's rates under "Interval", which names spans (a lap's or a beat's), never rates.
        {"Interval, any column", spans, {kTextFormat, 0, 1, 0, false}, 0, false, false},
        {"Interval as heart rates", spans, {kTextFormat, 1, 1, 1, false, true}, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TEntryReading> found = EntryHeartReading(c.bytes, c.reading);
        ASSERT_EQ(found.has_value(), c.column != 0);
        if (!found) continue;
        EXPECT_EQ(found->Column, c.column);
        EXPECT_EQ(found->HeartRate, c.heartRate);
        EXPECT_EQ(found->Named, c.named);
    }
}

// One table of headings and what each decides. Under each name stands a resting heart's intervals in
// ms (760 to 849, up and down from row to row), beside the beats' times in s, the fields and names
// separated by a comma and a blank; under "Beat time" the beats' times in ms instead. Chosen in MS-Excel
// and in Text Files (as RR intervals with gain 1, beat times as running times) the column converts,
// unless its name says it holds something other than a heart's data: that is refused naming the column
// and its heading, whatever its values. File > Open's trial reads the column only where its name is a
// heart's, or where it tells nothing (no other column being named a heart's); never times, counts or
// other quantities.
TEST(EntryTrials, HeadingsDecideBeforeValues) {
    enum TDecides { Heart, Nothing, Values, Other };
    const struct {
        const char* name;
        TDecides decides;
        bool times = false;
    } cases[] = {
        {"RR (ms)", Heart},
        {"R-R interval", Heart},
        {"RRi", Heart},
        {"IBI (ms)", Heart},
        {"NN", Heart},
        {"HR (bpm)", Heart},
        {"Heart rate", Heart},
        {"pulse", Heart},
        {"HRCur (bpm)", Heart},
        {"stroke.hrBpm", Heart},
        {"Interval (ms)", Heart},
        {"Beat time", Heart, true},
        {"", Nothing},
        {"value", Nothing},
        {"Channel 2", Nothing},
        {"Amplitude (mV)", Nothing},
        {"Time (ms)", Values},
        {"Time (hrs)", Values},
        {"Beat", Values},
        {"Sample", Values},
        {"n", Values},
        {"Power (watts)", Other},
        {"W", Other},
        {"Cadence (stokes/min)", Other},
        {"rpm", Other},
        {"spm", Other},
        {"Speed (km/h)", Other},
        {"Stroke500mPace (sec/500m)", Other},
        {"m/s", Other},
        {"Distance (m)", Other},
        {"DriveLength (meters)", Other},
        {"Altitude", Other},
        {"Elevation (m)", Other},
        {"km", Other},
        {"AverageDriveForce (lbs)", Other},
        {"Force (N)", Other},
        {"Load [N]", Other},
        {"WorkPerStroke (joules)", Other},
        {"Energy (kcal)", Other},
        {"J", Other},
        {"Temperature (\xC2\xB0" "C)", Other},
        {"Temp (\xB0" "C)", Other},
        {"\xC2\xB0" "C", Other},
        {"Latitude", Other},
        {"Longitude", Other},
        {"DragFactor", Other},
        {"activityIdx", Other},
        {"#", Other},
        {"Interval #", Other},
        {"Workout #", Other},
        {"Lap", Other},
        {"Split", Other},
        {"Stroke count", Other},
        {"HRV (ms)", Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string table = std::string("Time (s), ") + (*c.name ? c.name : "\"\"") + "\r\n";
        for (int i = 0, t = 0; i < 60; ++i) {
            const int rr = 760 + i * 37 % 90;
            t += rr;
            table += std::to_string(t / 1000) + "." + std::to_string(1000 + t % 1000).substr(1) + ", " +
                     std::to_string(c.times ? t : rr) + "\r\n";
        }
        const int format = c.times ? 2 : 0;
        const TConversion converted[] = {ConvertCsv(table, TCsvKind::Excel, TCsvSettings{1, 2, 1, format}, {}),
                                         ConvertText(table, TTextSettings{1, 1, 1, format}, {})};
        for (const TConversion& r : converted) {
            if (c.decides != Other) {
                EXPECT_EQ(r.Status, TConversion::Converted) << r.Message;
                continue;
            }
            ASSERT_EQ(r.Status, TConversion::Failed);
            EXPECT_TRUE(r.BackToDialog);
            EXPECT_EQ(r.Message, "Column 2 is headed \"" + std::string(c.name) +
                                     "\", which names no heart's data: choose the column of the heart rates or RR "
                                     "intervals.");
        }
        for (const int32_t entry : {kExcelFormat, kTextFormat}) {
            const std::optional<TEntryReading> found = EntryHeartReading(table, {entry, 0, 1, 0, false});
            ASSERT_EQ(found.has_value(), c.decides == Heart || c.decides == Nothing) << entry;
            if (!found) continue;
            EXPECT_EQ(found->Column, 2);
            EXPECT_EQ(found->RunningTime, c.times);
            EXPECT_EQ(found->Named, c.decides == Heart);
        }
    }
    // Over a list alone, one name with a digit is the list's title: "Lap 2" refuses nothing, "Lap" does.
    for (const char* title : {"Lap 2", "Lap"}) {
        std::string list = std::string(title) + "\r\n";
        for (int i = 0; i < 60; ++i) list += std::to_string(760 + i * 37 % 90) + "\r\n";
        EXPECT_EQ(ConvertText(list, TTextSettings{1, 0, 1, 0}, {}).Status,
                  title[3] ? TConversion::Converted : TConversion::Failed)
            << title;
    }
}
