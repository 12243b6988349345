// A file that is no record, given to the shipped program on its command line, through Recent Files
// and through File > Open's RRI entry: every way refuses it with the same notice, naming its real
// fault and, for a file of another program, the entry of File > Open that reads it. No way shows
// beats read out of another format.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ShippedProgram.h"
#include "analysis/interchange/Parsers.h"
#include "analysis/interchange/ShippedFormats.h"
#include "analysis/core/DataEditor.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Ui.h"
#include "support/DeviceRecords.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing::HasSubstr;
using testing_support::settle;
namespace fs = std::filesystem;

namespace {

const std::string kFirstLine = "Selected file is not a Velantrix\x99 RRI format compatible file";
const std::string kBeatLine = "a beat line was expected: the time of the beat (elapsed ms such as 812.00, or a clock "
                              "time), a blank or a tab, and the RR interval in milliseconds.";
std::string otherProgram(const std::string& phrase, const std::string& entry) {
    return "The file is " + phrase + " file, not a list of beat lines. File > Open reads it under \"" + entry + "\".";
}

// An RRI file of five beats, to have an entry in Recent Files.
const char* const kRecord = "0.00\t812.00\r\n812.00\t790.00\r\n1602.00\t805.00\r\n2407.00\t843.00\r\n3250.00\t901.00\r\n";

class WaysIntoARecord : public testing_support::ShippedProgramTest {
protected:
    // The labels of the incompatible-file notice the next step shows (empty when none comes);
    // `look` names a picture of it.
    void expectNotice(std::vector<std::string>& labels, const char* look = nullptr) {
        labels.clear();
        ui.dialogHandlers = {[&labels, look](QDialog& d) {
            for (const char* n : {"Label1", "Label2"})
                if (auto* l = d.findChild<QLabel*>(n)) labels.push_back(platform::ui::toAnsi(l->text()));
            if (look) {
                d.show();
                QTest::qWait(100);
                EXPECT_TRUE(d.grab().save(QString::fromStdString(testing_support::lookFile(look))));
            }
            return int(QDialog::Accepted);
        }};
    }
    std::vector<std::string> commandLine(const std::string& path, const char* look = nullptr) {
        std::vector<std::string> labels;
        expectNotice(labels, look);
        restart({path});
        return labels;
    }
    std::vector<std::string> fileOpen(const std::string& path) {
        std::vector<std::string> labels;
        expectNotice(labels);
        ui.openChoices = {platform::ui::FileChoice{path, 1}, std::nullopt};
        main->action("Open1")->trigger();
        settle();
        return labels;
    }
    // The file, a record when it was opened last, chosen in Recent Files.
    std::vector<std::string> recentFiles(const std::string& path) {
        const std::string bytes = testing_support::readFile(path);
        testing_support::writeFile(path, kRecord);
        ui.openChoices = {platform::ui::FileChoice{path, 1}};
        main->action("Open1")->trigger();
        settle();
        EXPECT_EQ(RriFileName, path);
        testing_support::writeFile(path, bytes);
        std::vector<std::string> labels;
        expectNotice(labels);
        QAction* entry = recentEntry(path);
        if (!entry) return labels;
        entry->trigger();
        settle();
        EXPECT_EQ(Beats().BeatCount, 4) << "the record opened before stays";
        return labels;
    }
    // The entry of Recent Files that names path, or nullptr (a failure).
    QAction* recentEntry(const std::string& path) {
        for (QAction* a : main->menu("RecentFiles1")->actions())
            if (a->text() == QString::fromUtf8(path.c_str())) return a;
        ADD_FAILURE() << "no Recent Files entry " << path;
        return nullptr;
    }
    // The record of five beats (812, 790, 805, 843, 901 ms) from path loaded, with the load's one
    // notice, or none where notice is empty.
    void expectFiveBeats(const std::string& path, const std::string& notice, const char* way) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
        EXPECT_EQ(RriFileName, path);
        ASSERT_EQ(Beats().BeatCount + 1, 5);
        const float rr[] = {812, 790, 805, 843, 901};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Beats().BeatRR[size_t(i)], rr[i]) << i;
        if (notice.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, notice);
        }
        ui.messages.clear();
    }
    // The record path opens on the command line, through File > Open after another record, and through
    // Recent Files, with every beat and the notice.
    void opensEveryWay(const std::string& path, const std::string& notice) {
        std::string steady;
        for (int i = 0; i < 20; ++i) steady += std::to_string(700 * i) + ".00\t700.00\r\n";
        const std::string other = write("other.RRI", steady);
        EXPECT_TRUE(commandLine(path).empty());
        expectFiveBeats(path, notice, "command line");
        EXPECT_TRUE(fileOpen(other).empty());
        EXPECT_TRUE(fileOpen(path).empty());
        expectFiveBeats(path, notice, "File > Open");
        EXPECT_TRUE(fileOpen(other).empty());
        std::vector<std::string> labels;
        expectNotice(labels);
        // The menu is built anew when the entry opens its record: the entry is found first.
        if (QAction* entry = recentEntry(path)) entry->trigger();
        settle();
        EXPECT_TRUE(labels.empty());
        expectFiveBeats(path, notice, "Recent Files");
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
    }
    std::string shipped(const std::string& name) const { return prog.path() + "/RRIsamples/" + name; }
    // In a folder named as users name theirs, with a blank and letters beyond ASCII.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string folder = data.path() + "/Befunde M\xC3\xA4rz 2024"; // Befunde März 2024
        fs::create_directories(folder);
        const std::string path = folder + "/" + name;
        testing_support::writeFile(path, bytes);
        return path;
    }

    testing_support::TempDir data;
};

std::string utf16le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

} // namespace

TEST_F(WaysIntoARecord, EveryWayRefusesWithTheSameNotice) {
    // hrv's time,rri table with the beats' date and clock time: the hour read as the interval
    // would be beats of 22 ms.
    std::string dateTimes = "time,rri\n";
    for (int i = 0; i < 12; ++i) dateTimes += "2021-03-04 22:10:" + std::to_string(10 + i) + ".500," + std::to_string(800 + i) + "\n";
    // The same with the date written day first, which the open dialog's test of line 2 passes ("04"):
    // the hour was read as intervals of 10 ms, told as seconds.
    std::string dayFirst = "time,rri\n";
    for (int i = 0; i < 40; ++i) dayFirst += "04.03.2021 10:25:" + std::to_string(10 + i) + ".500," + std::to_string(800 + i % 7) + "\n";
    // A long-term database's list: the time to the first beat in s, then every interval in s.
    std::string longTerm = "225.800\n";
    for (int i = 0; i < 40; ++i) longTerm += "0." + std::to_string(812 + 11 * (i % 5)) + "\n";
    // A bike ergometer's export of a 20-minute test, a row a minute: its clock time is no beat's time,
    // its last column is power.
    std::string ergometer = "Time (hh:mm:ss)\tLoad (W)\tHR (1/min)\tRPM (1/min)\tSpeed (km/h)\tDistance (km)\tPower (W)\r\n";
    for (int i = 1; i <= 20; ++i)
        ergometer += QString::asprintf("00:%02d:00\t%.2f\t%d\t%d\t%.2f\t%.2f\t%.2f\r\n", i, 230.77 + 2 * i, 120 + 2 * i,
                                       85 + i % 3, 31.2 + 0.1 * i, 0.52 * i, 200.9 + 1.5 * i)
                         .toStdString();
    // Tables of fitness programs, a row a stroke, a second or a minute, with their pulse, heart rate or
    // power where a record holds its intervals: a rowing machine's comma-and-blank export (the time in
    // seconds since 1970 first) with and without its heading, a two-column heart-rate export, a table
    // whose empty last column lost its tab, an ergometer's under names without a blank.
    std::string rowing, heartRate = "Time\tHeart rate (bpm)\r\n", emptyLast = "Time\tHR\tPower\tNotes\r\n",
                namesWithoutBlank = "Time\tHR\tPower\tRPM\r\n";
    for (int i = 0, elapsed = 0; i < 40; elapsed += 2150 + (i * 53) % 120, ++i) {
        rowing += QString::asprintf("%.5f, %.2f, %.1f, %d, %.1f, %d, %d\n", 1463751686.96239 + elapsed / 1000.0,
                                    elapsed / 1000.0, 4.6 * elapsed / 1000, 26 + i % 3, 118.5 - 0.1 * (i % 7),
                                    162 + (i * 11) % 23, 101 + (i * 7) % 9)
                      .toStdString();
        heartRate += QString::asprintf("00:%02d:00\t%d\r\n", i + 1, 135 + (i * 3) % 11).toStdString();
        emptyLast += QString::asprintf("00:00:%02d\t%d\t%d\t\r\n", i, 121 + i % 5, 150 + (i * 7) % 40).toStdString();
        namesWithoutBlank += QString::asprintf("00:%02d:00\t%d\t%d\t%d\r\n", i + 1, 121 + i, 100 + 25 * (i / 3), 84 + i % 4)
                                 .toStdString();
    }
    const std::string rowingNames = "Timestamp (sec), ElapsedTime (sec), Horizontal (meters), Cadence (strokes/min), "
                                    "Stroke500mPace (sec/500m), Power (watts), HRCur (bpm)\n";
    // A time in whole seconds beside values that are no intervals, and a 1-Hz export whose RR column is
    // 60000 / its heart rate beside the seconds: tables, not records of beats numbered by the seconds.
    std::string temperature = "Time (s)\tTemperature (C)\r\n", saturation = "Time (s)\tSpO2 (%)\r\n",
                level = "Elapsed\tLevel\r\n", oneHertz = "Time (s)\tHR (bpm)\tRR (ms)\r\n", secondsAndRate;
    for (int i = 0; i < 600; ++i) {
        temperature += std::to_string(i) + "\t" + std::to_string(36 + i / 300) + "\r\n";
        saturation += std::to_string(i) + "\t" + std::to_string(96 + i % 3) + "\r\n";
        level += std::to_string(i) + "\t" + std::to_string(5 + i / 60) + "\r\n";
        const int hr = 48 + i * 7 % 9;
        oneHertz += std::to_string(i) + "\t" + std::to_string(hr) + "\t" + std::to_string(60000 / hr) + "\r\n";
        secondsAndRate += std::to_string(i) + "\t" + std::to_string(61 + i * 13 % 37) + "\r\n";
    }
    const std::string noAdvance = "none of its columns advances from row to row by its last, as a record's time "
                                  "advances by its RR intervals.";
    const std::string csvEntry = " File > Open reads such tables under \"MS-Excel\x99 files(*.CSV)\".";
    // Heart rates a row a minute or a second: no beats, and no entry is named for them.
    auto sampled = [](const char* step) {
        return " Its rows are samples of a heart rate taken at a fixed rate (its column \"Time\" steps by " +
               std::string(step) + " from row to row), not beats: read as beats, its heart rates give one beat a sample.";
    };
    const struct {
        const char* name;
        std::string path;
        std::vector<std::string> says; // parts of the notice's second line
    } cases[] = {
        // Its names say which column is which: none but HRCur holds a heart's data, and its heart rates
        // are a stroke's, timed every 2.2 s, no beats: no entry is named for them.
        {"rowing export under names", write("rowing named.csv", rowingNames + rowing),
         {"Line 1 names the 7 columns of a table, \"Timestamp (sec), ElapsedTime (sec)", noAdvance}},
        {"rowing export", write("rowing.csv", rowing),
         {"Line 1 holds \"1463751686.96239, 0.00, 0.0, 26, 118.5, 162, 101\" where " + kBeatLine +
              " It is a row of a table of another program, its fields separated by \",\", no record file: " + noAdvance +
              csvEntry}},
        {"heart-rate export", write("heart rate.txt", heartRate),
         {"Line 1 names the 2 columns of a table, \"Time<TAB>Heart rate (bpm)\"", noAdvance + sampled("60 s")}},
        {"empty last column", write("empty last.txt", emptyLast),
         {"Line 1 names the 4 columns of a table, \"Time<TAB>HR<TAB>Power<TAB>Notes\"", noAdvance + sampled("1 s")}},
        {"names without a blank", write("ergometer.txt", namesWithoutBlank),
         {"Line 1 names the 4 columns of a table, \"Time<TAB>HR<TAB>Power<TAB>RPM\"", noAdvance + sampled("60 s")}},
        {"ergometer's table", write("Ergometer test.txt", ergometer),
         {"Line 1 names the 7 columns of a table, \"Time (hh:mm:ss)<TAB>Load (W)<TAB>HR (1/min)<TAB>RPM (1/min)<TAB>Speed (km/h)...\", "
          "and the lines below it are its rows, where " + kBeatLine +
          " Such a table of another program is no record file: none of its columns advances from row to row by its "
          "last, as a record's time advances by its RR intervals."}},
        {"whole seconds, temperature", write("Temperatur Sch\xC3\xBCler.txt", temperature),
         {"Line 1 names the 2 columns of a table, \"Time (s)<TAB>Temperature (C)\"", noAdvance}},
        {"whole seconds, saturation", write("spo2.txt", saturation),
         {"Line 1 names the 2 columns of a table, \"Time (s)<TAB>SpO2 (%)\"", noAdvance}},
        {"elapsed seconds, level", write("level.txt", level),
         {"Line 1 names the 2 columns of a table, \"Elapsed<TAB>Level\"", noAdvance}},
        // The same without a heading: whole seconds beside heart rates, as other projects export them.
        {"seconds and heart rate", write("hr.txt", secondsAndRate),
         {"Line 1 holds \"0<TAB>61\" where " + kBeatLine + " It is a row of a table of another program, no record file: " +
          noAdvance}},
        {"1-Hz heart-rate export", write("one hertz.txt", oneHertz),
         {"Line 1 names the 3 columns of a table, \"Time (s)<TAB>HR (bpm)<TAB>RR (ms)\"", noAdvance}},
        {"date-time table", write("rri.csv", dateTimes),
         {"Line 2 holds \"2021-03-04 22:10:10.500,800\"", "separated by \",\"", "\"MS-Excel\x99 files(*.CSV)\""}},
        {"day-first date-time table", write("rri.txt", dayFirst),
         {"Line 2 holds \"04.03.2021 10:25:10.500,800\"", "separated by \",\"", "\"MS-Excel\x99 files(*.CSV)\""}},
        {"list in seconds", write("RR long-term.txt", longTerm),
         {"Line 2 holds one column, \"0.812\"", "they are seconds", "the time before the first one",
          "\"Text Files (*.TXT)\": RR Intervals in Column 1, Offset 1, Gain 1000."}},
        {"Polar", shipped("RRI-L_Polar_example.HRM"), {otherProgram("a Polar\x99 format", "Polar\x99 files (*.HRM)")}},
        {"Mortara", shipped("RRI-L_Mortara_example.TXT"),
         {otherProgram("a Mortara\x99 TXT format", "Mortara\x99 (H-Scribe, ver. > 4.0) holter (*.TXT)")}},
        {"UTF-16", write("utf16.RRI", utf16le("12.03.2009 10:25:00\r\n0.00\t812.00\r\n812.00\t790.00\r\n")),
         {"The file is text in UTF-16, two bytes a letter, where a text of one byte a letter (ASCII, UTF-8 or "
          "Windows-1252) was expected."}},
        // "QRS header" and then bytes 0.
        {"binary", shipped("RRI-L_Marquette_example.QRS"),
         {"Line 1 holds binary data (its character 11 is the byte 0, which no text holds), where a text file of beat "
          "lines was expected."}},
        // A clock is no interval: a file of start lines holds none.
        {"start lines on every line", write("starts.RRI", "16.10.2023\t20:00:00\r\n16.10.2023\t20:00:00\r\n16.10.2023\t20:00:00\r\n"),
         {"Line 2 holds \"16.10.2023<TAB>20:00:00\" where " + kBeatLine + " No line ends in an RR interval above 0 ms."}},
        // A line of one field is no interval unless it is a number.
        {"no blank", write("nob.RRI", "RR\r\n12,x\r\n13,y\r\n"),
         {"Line 2 holds \"12,x\" where " + kBeatLine + " It holds neither a blank nor a tab."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cmd = commandLine(c.path, c.name == std::string("Polar") ? "tavrin_command_line_polar.png" : nullptr);
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
        const auto open = fileOpen(c.path);
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
        const auto recent = recentFiles(c.path);
        ASSERT_EQ(cmd.size(), 2u);
        EXPECT_EQ(cmd[0], kFirstLine);
        for (const auto& part : c.says) EXPECT_THAT(cmd[1], HasSubstr(part));
        EXPECT_EQ(open, cmd) << "File > Open";
        EXPECT_EQ(recent, cmd) << "Recent Files";
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
        ui.messages.clear();
    }
}

// Every example the program ships, given on the command line: the RRI file opens; each file of
// another program is refused, named with the entry that reads it where its format shows itself.
TEST_F(WaysIntoARecord, ShippedExamplesOnTheCommandLine) {
    const std::map<std::string, int>& entryOf = convtest::shippedFormatExamples();
    const auto table = InputFormatTable(FinometerExtension, TextFileExtension);
    for (const auto& file : fs::directory_iterator(prog.path() + "/RRIsamples")) {
        const std::string name = file.path().filename().string();
        if (file.path().extension() == ".ema") continue;
        SCOPED_TRACE(name);
        const auto labels = commandLine(file.path().string());
        if (file.path().extension() == ".RRI") {
            EXPECT_TRUE(labels.empty());
            ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
            EXPECT_EQ(Beats().BeatCount + 1, 100570);
            continue;
        }
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]) << Beats().BeatCount << " beats of " << Beats().BeatRR[1] << " ms";
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0], kFirstLine);
        if (const auto it = entryOf.find(name); it != entryOf.end()) {
            const TInputFormatEntry& e = table[size_t(it->second)];
            EXPECT_EQ(labels[1], otherProgram(e.Phrase, platform::sys::plainText(e.Description)));
        } else {
            EXPECT_FALSE(labels[1].empty());
        }
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        ui.messages.clear();
    }
}

// Polar and Suunto files an editor saved with UTF-8's byte-order mark before their first section:
// the command line and File > Open's RRI entry name them with their entry, which reads every beat
// (as the examples give: 110 intervals from 770 ms, 100 from 777 ms).
TEST_F(WaysIntoARecord, FilesWithAByteOrderMarkAreNamedWithTheirEntry) {
    const struct {
        const char* file;
        const char* example;
        const char* phrase;
        const char* entry;
        int format;
        int intervals;
        float firstRR;
    } cases[] = {
        {"Polar marked.HRM", "RRI-L_Polar_example.HRM", "a Polar\x99 format", "Polar\x99 files (*.HRM)", 18, 110, 770},
        {"Suunto marked.SDF", "RRI-L_Suunto_example.SDF", "a Suunto\x99 format", "Suunto\x99 files (*.SDF)", 20, 100, 777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = write(c.file, "\xEF\xBB\xBF" + testing_support::readFile(shipped(c.example)));
        const std::vector<std::string> named = {kFirstLine, otherProgram(c.phrase, c.entry)};
        EXPECT_EQ(commandLine(path), named) << "command line";
        EXPECT_EQ(fileOpen(path), named) << "File > Open";
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);

        // The Polar entry's dialog, RR intervals as it comes.
        if (c.format == 18) ui.dialogHandlers = {[](QDialog&) { return int(QDialog::Accepted); }};
        ui.openChoices = {platform::ui::FileChoice{path, c.format}};
        main->action("Open1")->trigger();
        settle();
        EXPECT_TRUE(ui.dialogHandlers.empty());
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
        EXPECT_EQ(Beats().BeatCount + 1, c.intervals);
        EXPECT_EQ(Beats().BeatRR[0], c.firstRR);
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        AnalysisDone[adRecordLoaded] = false;
    }
}

// Records with lines that begin a file of another program (a '#' title and a '#---' rule, an
// "[HRData]" line at the end or as the title, title lines beginning with numbers), under column names,
// with marks, types, units or WFDB symbols after their intervals, with text between their beats or an
// interval alone on its line open with every beat on every way in, the text between beats told; an
// HRV report under a '#' heading is refused as no record, not named a Mini Mitter file. The layouts
// the last release opened are here.
TEST_F(WaysIntoARecord, RecordsWithLinesOfOtherFormatsOpenEveryWay) {
    const std::string beats = "0.00\t812.00\r\n812.00\t790.00\r\n1602.00\t805.00\r\n2407.00\t843.00\r\n3250.00\t901.00\r\n";
    // The beats above as other programs write them: with a beat count under column names, and with
    // a mark after the interval, which the reader passes over.
    // The clock to the millisecond and to the second.
    std::string counted = "Beat\tTime (ms)\tRR (ms)\r\n", clocked = "Beat\tClock\tRR (ms)\r\n", seconds = clocked,
                commaMarked, blankMarked, semicolonMarked, labelled;
    // Beat lines as records of HRV toolkits and PhysioNet-derived records write them: the beat's type,
    // a unit or a WFDB beat symbol after the interval; one type among plain lines; text between the
    // beats; one interval alone on its line.
    std::string typedAfterBlank, typedInParentheses, typedAsWord, typedGlued, withUnit, wholeWithUnit, oneTyped,
        commented, sectioned, ruled, oneAlone, oneAloneTyped;
    std::map<std::string, std::string> symbols = {{"/", ""}, {"|", ""}, {"~", ""}, {"+", ""}, {"!", ""}};
    {
        const char* times[] = {"0.00", "812.00", "1602.00", "2407.00", "3250.00"};
        const char* clocks[] = {"10:25:00.000", "10:25:00.812", "10:25:01.602", "10:25:02.407", "10:25:03.250"};
        const char* rr[] = {"812.00", "790.00", "805.00", "843.00", "901.00"};
        for (int i = 0; i < 5; ++i) {
            counted += std::to_string(i + 1) + "\t" + times[i] + "\t" + rr[i] + "\r\n";
            clocked += std::to_string(i + 1) + "\t" + clocks[i] + "\t" + rr[i] + "\r\n";
            seconds += std::to_string(i + 1) + "\t" + std::string(clocks[i]).substr(0, 8) + "\t" + rr[i] + "\r\n";
            commaMarked += std::string(times[i]) + "\t" + rr[i] + ",0\r\n";
            labelled += std::string(times[i]) + "\t" + rr[i] + "\tN\r\n";
            blankMarked += std::string(times[i]) + " " + rr[i] + ",0\r\n";
            semicolonMarked += std::string(times[i]) + "\t" + rr[i] + ";1\r\n";
            const std::string line = std::string(times[i]) + "\t" + rr[i];
            typedAfterBlank += line + (i == 2 ? " V\r\n" : " N\r\n");
            typedInParentheses += line + " (N)\r\n";
            typedAsWord += line + " Normal\r\n";
            typedGlued += line + "N\r\n";
            withUnit += line + " ms\r\n";
            wholeWithUnit += std::string(times[i]) + "\t" + std::string(rr[i]).substr(0, 3) + " ms\r\n";
            oneTyped += line + (i == 2 ? " V\r\n" : "\r\n");
            for (auto& [symbol, text] : symbols) text += std::string(clocks[i]).substr(0, 8) + "\t" + std::string(rr[i]).substr(0, 3) + "\t" + symbol + "\r\n";
            commented += line + (i == 0 ? "\r\n# electrode check\r\n" : "\r\n");
            sectioned += line + (i == 1 ? "\r\n[HRData]\r\n" : "\r\n");
            ruled += line + (i == 2 ? "\r\n--------------\r\n" : "\r\n");
            oneAlone += (i == 3 ? std::string(rr[i]) : line) + "\r\n";
            oneAloneTyped += (i == 3 ? std::string(rr[i]) + " V" : line) + "\r\n";
        }
    }
    const std::string passed = " between beats, no RR interval: it was passed over.";
    const struct {
        const char* name;
        std::string path;
        std::string notice = {}; // the reader's notice
    } cases[] = {
        {"'#' title, '#---' rule", write("rule.RRI", "# Night record, bed 4\r\n" + beats + "#---\r\n")},
        {"beats counted under column names", write("counted.RRI", counted)},
        {"clock times under column names", write("clocked.RRI", clocked)},
        {"clock times to the second under column names", write("seconds.RRI", seconds)},
        // Layouts the reader took at its last release: a beat number, a date and clock to the ms,
        // minutes, a sample number at 250 Hz, each beside the beat's type.
        {"beat number and type",
         write("typed.RRI", "Beat\tType\tRR\r\n1\tN\t812\r\n2\tN\t790\r\n3\tN\t805\r\n4\tN\t843\r\n5\tN\t901\r\n")},
        {"date and clock to the ms, and type",
         write("dated.RRI", "Date and time\tType\tRR\r\n16.10.2023 10:00:00.751\tN\t812\r\n16.10.2023 10:00:01.563\tN\t790\r\n"
                            "16.10.2023 10:00:02.353\tN\t805\r\n16.10.2023 10:00:03.158\tN\t843\r\n"
                            "16.10.2023 10:00:04.001\tN\t901\r\n")},
        {"minutes and type",
         write("minutes.RRI", "Time (min)\tType\tRR (ms)\r\n0.01252\tN\t812\r\n0.02605\tN\t790\r\n0.03922\tN\t805\r\n"
                              "0.05264\tN\t843\r\n0.06669\tN\t901\r\n")},
        {"sample number and type",
         write("samples.RRI", "Sample\tType\tRR (ms)\r\n188\tN\t812\r\n391\tN\t790\r\n588\tN\t805\r\n790\tN\t843\r\n"
                              "1000\tN\t901\r\n")},
        // A beat's type in a field of its own after the interval, with and without names above.
        {"beat, time, interval, type",
         write("labelled.RRI", "Beat\tTime\tRR\tType\r\n1\t0.812\t812\tN\r\n2\t1.602\t790\tN\r\n3\t2.407\t805\tV\r\n"
                               "4\t3.250\t843\tN\r\n5\t4.151\t901\tN\r\n")},
        {"beat, time, interval, type without names",
         write("labelled bare.RRI", "1\t0.812\t812\tN\r\n2\t1.602\t790\tN\r\n3\t2.407\t805\tV\r\n4\t3.250\t843\tN\r\n"
                                    "5\t4.151\t901\tN\r\n")},
        {"elapsed ms, interval, type", write("typed after.RRI", labelled)},
        {"elapsed ms, interval, type under names", write("typed after named.RRI", "Time\tRR\tType\r\n" + labelled)},
        {"',0' after the interval", write("comma.RRI", commaMarked)},
        {"',0' after the interval, blanks", write("blank.RRI", blankMarked)},
        {"';1' after the interval", write("semicolon.RRI", semicolonMarked)},
        {"[HRData]", write("hrdata.RRI", "16.10.2023\t20:00:00\r\n" + beats + "[HRData]\r\n")},
        // The Polar entry would read the times as intervals.
        {"[HRData] as the title", write("hrdata title.RRI", "[HRData]\r\n" + beats)},
        {"titles beginning with numbers",
         write("titles.RRI", "24 HOUR HOLTER\r\n2 CHANNELS\r\n0.00 812.00\r\n812.00 790.00\r\n1602.00 805.00\r\n"
                             "2407.00 843.00\r\n3250.00 901.00\r\n")},
        {"type after a blank", write("typed blank.RRI", typedAfterBlank)},
        {"type in parentheses", write("typed parentheses.RRI", typedInParentheses)},
        {"type as a word", write("typed word.RRI", typedAsWord)},
        {"type glued to the interval", write("typed glued.RRI", typedGlued)},
        {"unit after the interval", write("unit.RRI", withUnit)},
        {"unit after whole ms", write("unit whole.RRI", wholeWithUnit)},
        {"WFDB symbol '/'", write("symbol slash.RRI", symbols["/"])},
        {"WFDB symbol '|'", write("symbol bar.RRI", symbols["|"])},
        {"WFDB symbol '~'", write("symbol tilde.RRI", symbols["~"])},
        {"WFDB symbol '+'", write("symbol plus.RRI", symbols["+"])},
        {"WFDB symbol '!'", write("symbol bang.RRI", symbols["!"])},
        {"one type among plain lines", write("one typed.RRI", oneTyped)},
        {"comment after the first beat", write("commented.RRI", commented), "Line 2 holds \"# electrode check\"" + passed},
        {"[HRData] between two runs of beats", write("sectioned.RRI", sectioned), "Line 3 holds \"[HRData]\"" + passed},
        {"rule between beats", write("ruled.RRI", ruled), "Line 4 holds \"--------------\"" + passed},
        {"one interval alone", write("alone.RRI", oneAlone)},
        {"one interval alone with its type", write("alone typed.RRI", oneAloneTyped)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opensEveryWay(c.path, c.notice);
    }

    // Save As writes a record whose type follows its interval as it writes one whose type comes before.
    const auto savedAs = [&](const std::string& path) {
        EXPECT_TRUE(commandLine(path).empty());
        const std::string target = data.path() + "/saved " + FileNamePart(path);
        ui.saveChoices = {platform::ui::FileChoice{target, 1}};
        main->action("SaveAs1")->trigger();
        settle();
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        return testing_support::readFile(target);
    };
    const std::string typedFirst = savedAs(data.path() + "/Befunde M\xC3\xA4rz 2024/typed.RRI");
    EXPECT_EQ(typedFirst.substr(0, 13), "0.00 812.00\r\n");
    EXPECT_EQ(savedAs(data.path() + "/Befunde M\xC3\xA4rz 2024/labelled.RRI"), typedFirst);

    const auto report = commandLine(write("report.txt", "# HRV report\r\n-----\r\nSDNN: 52 ms\r\nRMSSD: 31 ms\r\n"));
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0], kFirstLine);
    EXPECT_THAT(report[1], HasSubstr("Line 2 holds \"-----\" where "));
    EXPECT_THAT(report[1], testing::Not(HasSubstr("Mini Mitter")));
}

// Lines told by one grammar, every way in: titles that end in numbers before, between and after the
// beats add no beat; a time whose interval was lost is passed over and told, the last line of a file
// cut short too; a clock to the ms beside typed intervals starts the beats; beat numbers under a
// time's name, with decimal commas or a mark after the interval, open; a sports table under such a
// title is refused.
TEST_F(WaysIntoARecord, TitlesLostTimesAndBeatNumbersEveryWay) {
    const char* times[] = {"0.00", "812.00", "1602.00", "2407.00", "3250.00"};
    const char* clocks[] = {"10:37:14.291", "10:37:15.103", "10:37:15.893", "10:37:16.698", "10:37:17.541"};
    const char* rr[] = {"812", "790", "805", "843", "901"};
    std::string titled = "Patient ID: 12345\r\n", between, after, cut, typed, unit, glued, timeRR = "Time\tRR\r\n",
                commas = "Time (s)\tRR (ms)\r\n", marked = "16.10.2023 20:00:00\r\n";
    for (int i = 0; i < 5; ++i) {
        const std::string line = std::string(times[i]) + "\t" + rr[i] + ".00\r\n", n = std::to_string(i + 1);
        titled += line;
        between += line + (i == 1 ? "Segment 2\r\n" : i == 2 ? "Recording 2 started 12.03.2009\r\nRun 1:\r\n" : "");
        after += line;
        cut += line;
        typed += std::string(clocks[i]) + "\t" + rr[i] + " N\r\n";
        unit += std::string(clocks[i]) + "\t" + rr[i] + " ms\r\n";
        glued += std::string(clocks[i]) + "\t" + rr[i] + "N\r\n";
        timeRR += n + "\t" + rr[i] + "\r\n";
        commas += n + " " + rr[i] + ",00\r\n";
        marked += n + "\t" + rr[i] + ".00;1\r\n";
    }
    after += "End of record 1\r\n";
    cut += "4151.00\t";
    const std::string passed = " between beats, no RR interval: it was passed over.";
    const struct {
        const char* name;
        std::string path, notice = {};
    } records[] = {
        {"a title ending in a number above", write("titled.RRI", titled)},
        {"titles ending in numbers between",
         write("between.RRI", between),
         "Line 3 holds \"Segment 2\"" + passed + " 2 more lines of text between beats were passed over."},
        {"a title ending in a number after", write("after.RRI", after)},
        {"the last line cut short", write("cut.RRI", cut),
         "Line 6 holds \"4151.00<TAB>\", the time of a beat without its RR interval: it was passed over."},
        {"a clock to the ms, typed intervals", write("typed.RRI", typed)},
        {"a clock to the ms, intervals in ms", write("unit.RRI", unit)},
        {"a clock to the ms, types glued", write("glued.RRI", glued)},
        {"Time over beat numbers", write("time rr.RRI", timeRR)},
        {"Time (s) over beat numbers, decimal commas", write("commas.RRI", commas)},
        {"beat numbers and marks after a start line", write("marked.RRI", marked)},
    };
    for (const auto& c : records) {
        SCOPED_TRACE(c.name);
        opensEveryWay(c.path, c.notice);
    }
    // The clock of the first line is the record's start, to the ms.
    EXPECT_TRUE(commandLine(records[4].path).empty());
    EXPECT_EQ(RecordingTime, "10:37:14.291");

    // A workout's rows a second under its title and names: the title is no beat, and the rows are a
    // table's on every way in.
    std::string workout = "Workout export - ride 12\r\nTime\tPower (W)\tCadence (rpm)\tHR (bpm)\tRR (ms)\r\n";
    for (int i = 0; i < 300; ++i) {
        const int hr = 60 + (i * 7 % 5) - 2;
        workout += std::to_string(i) + "\t" + std::to_string(150 + i * 13 % 90) + "\t" + std::to_string(80 + i % 11) + "\t" +
                   std::to_string(hr) + "\t" + std::to_string(60000 / hr) + "\r\n";
    }
    const std::string table = write("workout.txt", workout);
    const auto cmd = commandLine(table);
    EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
    ASSERT_EQ(cmd.size(), 2u);
    EXPECT_EQ(cmd[0], kFirstLine);
    EXPECT_THAT(cmd[1], HasSubstr("Line 2 names the 5 columns of a table, \"Time<TAB>Power (W)<TAB>Cadence (rpm)<TAB>HR (bpm)<TAB>RR (ms)\""));
    EXPECT_EQ(fileOpen(table), cmd) << "File > Open";
    EXPECT_EQ(recentFiles(table), cmd) << "Recent Files";
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
}

// Records a device wrote, its clock to the second beside whole-ms intervals, hours long, and records
// with a type column, blanks around a comma or a date before the clock, open with every beat on the
// command line and through Recent Files, and Save As keeps their start to the millisecond; a 1-Hz
// export whose RR column is 60000 / its heart rate stays a table, intervals with a count after them
// are a table that names the column of intervals, and records of mostly 0 ms or of no human heart's
// intervals are refused, on both ways with the same notice.
TEST_F(WaysIntoARecord, DeviceRecordsOpenAndTablesStayTables) {
    using testing_support::ClockRecord;
    using testing_support::DeviceRecord;
    std::string typed = "Time\tType\tRR\r\n", commaBlanks, isoDated, dottedDated;
    const int rr[] = {812, 790, 805, 843, 901};
    for (int i = 0, t = 36000751; i < 5; t += rr[i], ++i) {
        const std::string clock = QString::asprintf("%02d:%02d:%02d.%03d", t / 3600000, t / 60000 % 60, t / 1000 % 60, t % 1000)
                                      .toStdString();
        typed += clock + "\tN\t" + std::to_string(rr[i]) + "\r\n";
        commaBlanks += clock + " , " + std::to_string(rr[i]) + "\r\n";
        isoDated += "2026-01-03 " + clock + "\t" + std::to_string(rr[i]) + "\r\n";
        dottedDated += "03.01.2026 " + clock + "\t" + std::to_string(rr[i]) + "\r\n";
    }
    const auto asRecord = [](const std::string& text, long long firstClock) {
        testing_support::TDeviceRecord r{text, {}, firstClock};
        for (const int v : {812, 790, 805, 843, 901}) r.RR.push_back(float(v));
        return r;
    };
    std::string dateFirst = "16.10.2023\t20:00:00\r\n", timeFirst = "20:00:00 16.10.2023\r\n";
    for (int i = 0, t = 0; i < 5; t += rr[i], ++i) {
        dateFirst += std::to_string(t) + ".00\t" + std::to_string(rr[i]) + ".00\r\n";
        timeFirst += std::to_string(t) + ".00 " + std::to_string(rr[i]) + ".00\r\n";
    }
    // The same device's clock written h.mm.ss, the way a date of a two-digit year is written too.
    testing_support::TDeviceRecord dotted = ClockRecord(1.0 / 12, 29216000, '\t');
    std::replace(dotted.Text.begin(), dotted.Text.end(), ':', '.');
    const std::string other = write("other.RRI", kRecord);
    const struct {
        const char* name;
        testing_support::TDeviceRecord record;
        double start = 0;      // s of the day: the start line's time, or the clock of the first beat's line
        std::string date = {}; // the recording's date those lines give
    } records[] = {
        {"6 hours", DeviceRecord(6, 3 * 3600000.0 + 16 * 60000 + 11000)},
        {"6 hours under a heading", DeviceRecord(6, 36000000, "Beat\tTime\tRR\r\n")},
        {"24 hours", DeviceRecord(24, 36000000)},
        {"24 hours under a heading", DeviceRecord(24, 36000000, "Beat\tTime\tRR\r\n")},
        {"across midnight", DeviceRecord(1, 86400000 - 1800000)},
        // A clock and the interval without a heading: the first line is the first beat.
        {"5 minutes of clock and interval", ClockRecord(1.0 / 12, 29216000, '\t')},
        {"5 minutes of clock and interval, blank", ClockRecord(1.0 / 12, 29216000, ' ')},
        {"3 hours of clock and interval", ClockRecord(3, 29216000, '\t')},
        {"3 hours of clock and interval, blank", ClockRecord(3, 29216000, ' ')},
        {"5 minutes of clock with dots and interval", dotted},
        {"clock, type, interval", asRecord(typed, 36000), 36000.751},
        {"blanks around a comma", asRecord(commaBlanks, 36000), 36000.751},
        {"ISO date before the clock", asRecord(isoDated, 36000), 36000.751, "2026-01-03"},
        {"dotted date before the clock", asRecord(dottedDated, 36000), 36000.751, "03.01.2026"},
        // The start lines of the format, in either order.
        {"start line, date first", asRecord(dateFirst, 72000), 72000, "16.10.2023"},
        {"start line, time first", asRecord(timeFirst, 72000), 72000, "16.10.2023"},
    };
    for (const auto& c : records) {
        SCOPED_TRACE(c.name);
        const std::string path = write(std::string(c.name) + ".txt", c.record.Text);
        const double start = c.start != 0 ? c.start : double(c.record.FirstClock);
        const auto expectRecord = [&](const char* way) {
            SCOPED_TRACE(way);
            ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
            EXPECT_EQ(RriFileName, path);
            ASSERT_EQ(size_t(Beats().BeatCount + 1), c.record.RR.size());
            EXPECT_EQ(Beats().BeatRR[0], c.record.RR.front());
            EXPECT_EQ(Beats().BeatRR[size_t(Beats().BeatCount)], c.record.RR.back());
            EXPECT_NEAR(RecordingTimeValue * 86400, start, 1e-6);
            EXPECT_EQ(RecordingDate, c.date);
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
            ui.messages.clear();
        };
        EXPECT_TRUE(commandLine(path).empty());
        expectRecord("command line");
        EXPECT_TRUE(fileOpen(other).empty());
        std::vector<std::string> labels;
        expectNotice(labels);
        if (QAction* entry = recentEntry(path)) entry->trigger();
        settle();
        EXPECT_TRUE(labels.empty());
        expectRecord("Recent Files");

        // Time Format > Actual Time takes the start; Save As writes it, and the saved record starts there.
        main->action("Actual1")->trigger();
        settle();
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        EXPECT_DOUBLE_EQ(RecordingStartTime, RecordingTimeValue);
        const std::string saved = data.path() + "/saved " + FileNamePart(path);
        ui.saveChoices = {platform::ui::FileChoice{saved, 1}};
        main->action("SaveAs1")->trigger();
        settle();
        main->action("Elapsed1")->trigger();
        settle();
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        const TRriReadResult back = ReadRriFile(saved);
        ASSERT_TRUE(back.ok()) << back.Message;
        EXPECT_EQ(back.Content.RR.size(), c.record.RR.size());
        // To the millisecond, a start line's too.
        EXPECT_NEAR(back.Content.Header.RecordingTimeValue * 86400, start, 1e-6);
        EXPECT_EQ(back.Content.Header.RecordingDate, c.date);
    }

    std::string zeros = "0.00\t812.00\r\n812.00\t790.00\r\n1602.00\t805.00\r\n";
    for (int i = 0; i < 80; ++i) zeros += std::to_string(2407 + i) + ".00\t0\r\n";
    // A heart's intervals with a count after them (0, 1, 2 ...), without and with a heading and a column
    // of zeros before them; beat lines of 150 ms, no human heart's.
    std::string counted, countedUnderNames = "RR\tn\r\n", countedAfterZeros, fast;
    for (int i = 0, t = 0; i < 40; ++i) {
        const std::string v = std::to_string(800 + (i * 37 % 23 - 11) * 3);
        counted += v + "\t" + std::to_string(i) + "\r\n";
        countedUnderNames += v + "\t" + std::to_string(i) + "\r\n";
        countedAfterZeros += "0\t" + v + "\t" + std::to_string(i) + "\r\n";
        const int ms = 150 + i * 7 % 13;
        fast += std::to_string(t) + ".00\t" + std::to_string(ms) + ".00\r\n";
        t += ms;
    }
    const std::string counter = "its last column counts by one from row to row, as a count of rows or beats does: it "
                                "holds no RR intervals. Its column ";
    const struct {
        const char* name;
        std::string path, says;
    } refused[] = {
        {"1-Hz export", write("one hertz.txt", testing_support::OneHertzExport(120)),
         "Line 1 names the 5 columns of a table, \"Time<TAB>Power<TAB>Cadence<TAB>HR<TAB>RR (ms)\""},
        {"mostly 0 ms", write("zeros.RRI", zeros), "Most lines of the file give an RR interval of 0 ms or below"},
        {"interval and count", write("counted.txt", counted), counter + "1 holds them."},
        {"interval and count under names", write("counted named.txt", countedUnderNames), counter + "1 holds them."},
        {"zeros, interval and count", write("counted zeros.txt", countedAfterZeros), counter + "2 holds them."},
        {"150 ms", write("fast.RRI", fast),
         "Most RR intervals of the file lie below 250 ms (a heart rate above 240 beats a minute, which no human heart "
         "keeps over most of a record): no human heart's record holds them. They may be heart rates, counts or other "
         "values of a table, read as intervals in ms."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const auto cmd = commandLine(c.path);
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
        ASSERT_EQ(cmd.size(), 2u);
        EXPECT_EQ(cmd[0], kFirstLine);
        EXPECT_THAT(cmd[1], HasSubstr(c.says));
        EXPECT_EQ(recentFiles(c.path), cmd) << "Recent Files";
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        ui.messages.clear();
    }
}

// Tables under quoted names, under a title and a row of units, and a data frame's export with its
// date-times' time zone: every way in refuses them with a table notice, and the entry it names, run
// with the settings it names on the file, converts the file into a heart's record.
TEST_F(WaysIntoARecord, TableNoticesNameAnEntryThatReadsTheTable) {
    const int rr[] = {812, 790, 805, 843, 901, 868, 776, 754, 798, 831};
    std::string quoted = "\"Split\",\"Time\",\"Avg HR\",\"RR\"\r\n",
                titled = "Morning ride\r\nTime\tHR\tRR (ms)\r\n(hh:mm:ss)\t(bpm)\t(ms)\r\n",
                frame = ",time,rr\n", fitness = "Time,HR,RR\r\n";
    for (int i = 0, t = 4646000; i < 40; t += rr[i % 10], ++i) {
        const int v = rr[i % 10];
        quoted += QString::asprintf("\"%d\",\"%d:%02d.0\",\"%d\",\"%d\"\r\n", i + 1, i / 60, i % 60, 60000 / v, v).toStdString();
        fitness += QString::asprintf("00:%02d:%02d,%d,%d\r\n", i / 60, i % 60, i < 5 ? 0 : 60000 / v, v).toStdString();
        titled += QString::asprintf("00:%02d:%02d\t%d\t%d\r\n", i / 60, i % 60, 60000 / v, v).toStdString();
        frame += QString::asprintf("%d,2009-08-31 %02d:%02d:%02d+0000,%.3f\n", i, t / 3600000, t / 60000 % 60, t / 1000 % 60,
                                   v / 1000.0)
                     .toStdString();
    }
    const std::string excel = "MS-Excel\x99 files(*.CSV)", text = "Text Files (*.TXT)";
    const struct {
        const char* name;
        std::string path;
        std::string says, entry;
        int column, offset; // of the intervals, as the entry is run here
        double gain;
    } cases[] = {
        {"quoted names and fields", write("splits.csv", quoted), "Its fields are separated by \",\"", excel, 4, 1, 1},
        {"a title and a row of units", write("ride.txt", titled), "Line 2 names the 3 columns of a table", text, 3, 3, 1},
        {"a data frame's date-times with a time zone", write("frame.csv", frame), "Its fields are separated by \",\"", excel,
         3, 1, 1000},
        // The heart rate is 0 on the first lines: the entry named reads the column of intervals.
        {"heart rate 0 on the first lines", write("fitness.csv", fitness), "Line 2 holds \"00:00:00,0,812\"", excel, 3, 1, 1},
        {"heart rate 0 on the first lines, a text file", write("fitness.txt", fitness), "Line 2 holds \"00:00:00,0,812\"",
         text, 3, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cmd = commandLine(c.path);
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
        ASSERT_EQ(cmd.size(), 2u);
        EXPECT_THAT(cmd[1], HasSubstr(c.says));
        EXPECT_THAT(cmd[1], HasSubstr("File > Open reads such tables under \"" + c.entry + "\""));
        EXPECT_EQ(fileOpen(c.path), cmd) << "File > Open";
        EXPECT_EQ(recentFiles(c.path), cmd) << "Recent Files";
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        ui.messages.clear();

        // The entry named reads the intervals: every beat, in ms.
        const std::string bytes = testing_support::readFile(c.path);
        const TConversion converted =
            c.entry == excel ? ConvertCsv(bytes, TCsvKind::Excel, TCsvSettings{c.offset, c.column, c.gain, 0}, {})
                             : ConvertText(bytes, TTextSettings{c.offset, c.column - 1, c.gain, 0}, {});
        ASSERT_EQ(converted.Status, TConversion::Converted) << converted.Message;
        const TRriReadResult read = ParseRriText(converted.Rri);
        ASSERT_TRUE(read.ok()) << read.Message;
        ASSERT_EQ(read.Content.RR.size(), 40u);
        for (size_t i = 0; i < 40; ++i) EXPECT_EQ(read.Content.RR[i], float(rr[i % 10])) << i;
    }
}

// A record of 800 beats near 800 ms with one line of RR 0.00, or of an interval below any heart's,
// given on the command line and chosen in Recent Files: the load tells of the beat, the tachogram's
// series lies within the record's intervals (it swung to about a million ms at a beat of 0 ms, to
// hundreds of thousands at one of a few ms), and the data editor shows the beat on the scale of the
// others. An interval written with thousands points in a record of decimal commas is read whole.
TEST_F(WaysIntoARecord, AZeroIntervalKeepsTheTachogramReadable) {
    const struct {
        const char* name;
        const char* field; // at beat 400, line 402
        float rr;
        std::string notice;
        bool commas = false;
    } cases[] = {
        {"0 ms", "0.00", 0, "Line 402 holds the RR interval \"0.00\", which is no positive number of milliseconds"},
        {"0.5 ms", ".5", 0.5f, "Line 402 holds the RR interval \".5\", which is below 20 ms"},
        {"1,5 ms", "1,5", 1.5f, "Line 402 holds the RR interval \"1,5\", which is below 20 ms"},
        {"+3 ms", "+3", 3, "Line 402 holds the RR interval \"+3\", which is below 20 ms"},
        {"thousands point", "1.234,50", 1234.5f, "", true},
    };
    const std::string other = write("other.RRI", kRecord);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "16.10.2023\t10:00:00\r\n";
        double elapsed = 0, lo = 1e9, hi = 0;
        for (int i = 0; i < 800; ++i) {
            const double rr = i == 400 ? c.rr : 800 + (i * 37 % 23 - 11) * 3;
            std::string line = QString::asprintf("%.2f\t%.2f", elapsed, rr).toStdString();
            if (c.commas) std::replace(line.begin(), line.end(), '.', ',');
            if (i == 400) line = line.substr(0, line.find('\t') + 1) + c.field;
            text += line + "\r\n";
            elapsed += rr;
            if (rr >= 20) lo = std::min(lo, rr), hi = std::max(hi, rr);
        }
        const std::string path = write("short beat.RRI", text);
        const auto expectRecord = [&](const char* way) {
            SCOPED_TRACE(way);
            ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
            ASSERT_EQ(Beats().BeatCount, 799);
            EXPECT_EQ(Beats().BeatRR[400], c.rr);
            if (c.notice.empty()) {
                EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
            } else {
                EXPECT_EQ(ui.messages.size(), 1u);
                for (const auto& m : ui.messages) EXPECT_THAT(m.text, HasSubstr(c.notice));
            }
            ui.messages.clear();
            const TResampledSeries& series = Resampled();
            ASSERT_GT(series.ResampledCount, 1000);
            if (c.notice.empty()) return; // a long beat among the others: the spline swings about it
            for (int32_t i = 0; i < series.ResampledCount; ++i)
                ASSERT_TRUE(series.ResampledRR[size_t(i)] >= lo - 2 && series.ResampledRR[size_t(i)] <= hi + 2)
                    << "sample " << i << ": " << series.ResampledRR[size_t(i)];
        };
        EXPECT_TRUE(commandLine(path).empty());
        expectRecord("command line");
        EXPECT_TRUE(fileOpen(other).empty());
        if (QAction* entry = recentEntry(path)) entry->trigger();
        settle();
        expectRecord("Recent Files");
        if (c.rr != 0) continue;
        EXPECT_LE(AutoScaleMax, hi + 2);
        TDataEditorForm* editor = testing_support::OpenDataEditor(*main);
        ASSERT_NE(editor, nullptr);
        EXPECT_LE(editor->Chart1->leftAxis().minimum(), 0);
        EXPECT_LE(editor->Chart1->leftAxis().maximum(), hi + 2);
        EXPECT_GE(editor->Chart1->leftAxis().maximum(), hi);
        editor->button("btCancel")->click();
        settle();
        ui.messages.clear(); // the record read again tells of the beat again
    }
}

// The data editor's Cancel reads the record again from its file, as the other ways in do: a file
// replaced meanwhile by a file of another program is refused with their notice, and the record
// shown stays.
TEST_F(WaysIntoARecord, DataEditorCancelRefusesAReplacedFile) {
    const std::string path = write("rec.RRI", kRecord);
    const std::string mortara = testing_support::readFile(shipped("RRI-L_Mortara_example.TXT"));
    const auto cmd = commandLine(write("other.RRI", mortara));
    ASSERT_EQ(cmd.size(), 2u);
    ui.openChoices = {platform::ui::FileChoice{path, 1}};
    main->action("Open1")->trigger();
    settle();
    ASSERT_EQ(Beats().BeatCount, 4);
    TDataEditorForm* editor = testing_support::OpenDataEditor(*main);
    ASSERT_NE(editor, nullptr);

    testing_support::writeFile(path, mortara);
    std::vector<std::string> labels;
    expectNotice(labels);
    editor->button("btCancel")->click();
    settle();
    EXPECT_EQ(labels, cmd);
    EXPECT_EQ(RriFileName, path);
    ASSERT_EQ(Beats().BeatCount, 4) << "the record shown stays";
    EXPECT_EQ(Beats().BeatRR[0], 812.0f);
    EXPECT_TRUE(AnalysisDone[adRecordLoaded]);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
}
