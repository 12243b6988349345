// Beat files as other HRV programs write them (a list of intervals under a title or a start line, a
// table whose fields are separated by commas or semicolons) chosen under File > Open's RRI entry:
// the notice names the fault the file really has, and for a table the entry that reads it; that
// entry then reads the file.
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/ProgramWindows.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/Variable.h"
#include "analysis/interchange/ConverterForms.h"
#include "ShippedProgram.h"
#include "platform/sys/PathText.h"
#include "platform/ui/NumEdit.h"
#include "support/FolderState.h"
#include "support/HeartRecords.h"
#include "support/RowingTable.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;

namespace {

constexpr int kRows = 40; // more than the text entry's 33 lines
float rrOf(int i) { return 800.0f + 10.0f * static_cast<float>(i % 5); }

// The head lines, then `rows` beats as row(i, time of the beat in s, RR in ms) writes them.
std::string series(const std::string& head, const std::function<std::string(int, double, double)>& row,
                   int rows = kRows) {
    std::string text = head;
    double t = 0;
    for (int i = 0; i < rows; ++i) {
        t += rrOf(i) / 1000.0;
        text += row(i, t, rrOf(i));
    }
    return text;
}

std::string fixed(double v, int decimals, char point = '.') {
    std::string s = QString::number(v, 'f', decimals).toStdString();
    std::replace(s.begin(), s.end(), '.', point);
    return s;
}

const std::string kBeatLine = "a beat line was expected: the time of the beat (elapsed ms such as 812.00, or a clock "
                              "time), a blank or a tab, and the RR interval in milliseconds.";
const std::string kCsvEntry = "MS-Excel\x99 files(*.CSV)";
const std::string kTextEntry = "Text Files (*.TXT)";
// What the text entry is told to read a column (`data`: its data format) of a list or a file.
std::string textEntry(const char* what, int column, int offset, const char* gain, const char* data = "RR Intervals") {
    return std::string(" File > Open reads such ") + what + " under \"" + kTextEntry + "\": " + data + " in Column " +
           std::to_string(column) + ", Offset " + std::to_string(offset) + ", Gain " + gain + ".";
}
// 60000 ms / 3000 beats a minute.
const std::string kBelowAnyHeart = "below 20 ms (a heart rate above 3000 beats a minute, which no heart reaches)";
const std::string kInSeconds = " Read as milliseconds, most of its intervals lie " + kBelowAnyHeart + ": they are seconds.";
// `capped`: what the advised reading shortens.
std::string oneColumn(const std::string& where, int offset = -1, const char* gain = "1", const std::string& more = "",
                      const std::string& capped = "") {
    return where + " where " + kBeatLine +
           " The start or time column is missing (a list of intervals alone is no record file)." + more +
           (offset < 0 ? "" : textEntry("lists", 1, offset, gain)) + capped;
}
std::string beatTimes(const std::string& where, int offset, const char* gain, const std::string& more = "") {
    return where + " where " + kBeatLine +
           " Its numbers rise from line to line: they are the times of the beats, and their RR intervals are missing "
           "(a list of beat times alone is no record file)." +
           more + textEntry("lists", 1, offset, gain, "Running Time");
}
// `column`: the reading of the column a heading names a heart's, where one does.
std::string table(const std::string& where, const char* sep, const std::string& entry, const std::string& column = "") {
    return where + " where " + kBeatLine + " Its fields are separated by \"" + sep +
           "\" where a blank or a tab is needed. File > Open reads such tables under \"" + entry + "\"" +
           (column.empty() ? "." : ": " + column);
}
// A record whose intervals mostly lie below any heart's.
std::string seconds(int column = 0, int offset = 0) {
    return "Most RR intervals of the file lie " + kBelowAnyHeart + ": the intervals look like seconds, not milliseconds." +
           (column == 0 ? std::string() : textEntry("files", column, offset, "1000"));
}
const std::string kNotRri = "Selected file is not a Velantrix\x99 RRI format compatible file";
// The reason with the entry named as one whose filter does not list the file: how to list it there,
// the text entry by its extension setting, the MS-Excel entry by a copy.
std::string unlisted(std::string reason, const std::string& entry) {
    const std::string named = "\"" + entry + "\"";
    const size_t at = reason.find(named);
    EXPECT_NE(at, std::string::npos) << reason;
    const std::string ext = entry.substr(entry.find("(*.") + 3, 3);
    return reason.insert(at + named.size(),
                         ext == "TXT" ? " (that entry lists *.TXT files: set \"Text File Extension\" to CSV under Options > "
                                        "System, and it lists the file)"
                                      : " (that entry lists *.CSV files: a copy of the file named *.CSV is listed there)");
}

class OtherProgramsFiles : public testing_support::ShippedProgramTest {
protected:
    // File > Open with `path` under the entry `entry` (1-based); Cancel when the dialog comes again.
    void open(const std::string& path, int entry) {
        ui.openChoices = {platform::ui::FileChoice{path, entry}, std::nullopt};
        main->action("Open1")->trigger();
        testing_support::settle();
    }
    // The entry of the open dialog that reads as `shown`.
    static int entryNumber(const std::string& shown) {
        const auto filters = OpenDialogFilters(FinometerExtension, TextFileExtension);
        for (size_t i = 0; i < filters.size(); ++i)
            if (platform::sys::plainText(filters[i]) == shown) return static_cast<int>(i) + 1;
        ADD_FAILURE() << "no entry " << shown;
        return 0;
    }

    // The column dialog of the CSV or the text entry told to read RR intervals (or another data format:
    // 2 running times) in `column` (1-based) below `offset` lines, times `gain`.
    static int readColumn(QDialog& d, int offset, int column, const char* gain, int format = 0) {
        if (auto* chart = dynamic_cast<TCHTFileDlgForm*>(&d)) {
            chart->HeaderEdit->setValue(offset);
            chart->DropDownECGtxt->setCurrentIndex(column - 1);
            chart->RadioGroup1->setItemIndex(format);
            chart->GainEdit->setValue(std::stod(gain));
        } else if (auto* csv = dynamic_cast<TCSVFileDlgForm*>(&d)) {
            csv->FnpEditCh->setText(QString::number(offset));
            csv->LabelEcg->setText(QString::number(column));
            csv->RadioGroup1->setItemIndex(format);
            csv->GainEdit->setText(gain);
        } else {
            auto& txt = dynamic_cast<TTXTFileDlgForm&>(d);
            txt.HeaderEdit->setValue(offset);
            txt.DropDownECGtxt->setCurrentIndex(column - 1);
            txt.RadioGroup1->setItemIndex(format);
            txt.GainEdit->setValue(std::stod(gain));
        }
        return int(QDialog::Accepted);
    }

    testing_support::TempDir data;
};

} // namespace

TEST_F(OtherProgramsFiles, RefusalNamesTheRealFaultAndTheEntryThatReadsTables) {
    auto rrMs = [](int, double, double rr) { return fixed(rr, 0) + "\n"; };
    // A beat's time and its interval, both in s, as Polar's V800 export and many tools write them.
    auto inSeconds = [](const char* sep) {
        return [sep](int, double t, double rr) { return fixed(t, 3) + sep + fixed(rr / 1000, 3) + "\r\n"; };
    };
    const struct {
        const char* name;
        std::string text;
        std::string reason;    // the notice's line below its first
        std::string entry{};   // the entry named, which reads the file; "" when none is named
        int offset = 0;        // lines before the first beat, the column of the RR (1-based) and the
        int column = 0;        // gain that makes it ms, as the entry named is told them
        const char* gain = "1";
        int rows = kRows;
        int format = 0; // 2: beat times, read as running times; their first only starts the count
    } cases[] = {
        {"RR interval.txt",
         series("RR interval (ms)\r\n", [](int, double, double rr) { return fixed(rr, 0) + "\r\n"; }),
         oneColumn("Line 2 holds one column, \"800\",", 1), kTextEntry, 1, 1},
        {"RR.txt", series("RR (ms)\n", rrMs), oneColumn("Line 2 holds one column, \"800\",", 1), kTextEntry, 1, 1},
        // The Empatica E4's title over intervals in seconds alone.
        {"IBI only.csv",
         series("1603850785.000000, IBI\n", [](int, double, double rr) { return fixed(rr / 1000, 6) + "\n"; }),
         unlisted(oneColumn("Line 2 holds one column, \"0.800000\",", 1, "1000", kInSeconds), kTextEntry), kTextEntry, 1, 1,
         "1000"},
        // A long-term database's list: the time to the first beat in s, then every interval in s.
        {"RR long-term.txt", series("225.800\n", [](int, double, double rr) { return fixed(rr / 1000, 3) + "\n"; }),
         oneColumn("Line 2 holds one column, \"0.800\",", 1, "1000",
                   kInSeconds + " Its first number, \"225.800\", is longer than any beat: the time before the first one."),
         kTextEntry, 1, 1, "1000"},
        // Under a head whose last word is a number, not an interval.
        {"Version.txt", series("Version 4.0\r\n", [](int, double, double rr) { return fixed(rr, 0) + "\r\n"; }),
         oneColumn("Line 2 holds one column, \"800\",", 1), kTextEntry, 1, 1},
        // Under comment lines, as toolkits write them.
        {"RR commented.txt", series("# RR intervals exported by rrtool 1.2\n# unit: ms\n", rrMs),
         oneColumn("Line 3 holds one column, \"800\",", 2), kTextEntry, 2, 1},
        {"zeros.txt", series("", [](int, double, double) { return std::string("0\n"); }, 33),
         oneColumn("Line 2 holds one column, \"0\",", -1, "1", " No number of the list lies above 0: it holds no interval.")},
        // Beat times of a beat-detection toolkit, in s with three decimals and in ms.
        {"peaks.txt", series("", [](int, double t, double) { return fixed(t, 3) + "\n"; }),
         beatTimes("Line 2 holds one column, \"1.610\",", 0, "1000",
                   " Read as milliseconds, most steps from one to the next lie " + kBelowAnyHeart + ": they are seconds."),
         kTextEntry, 0, 1, "1000", kRows, 2},
        {"peaks ms.txt", series("", [](int, double t, double) { return fixed(t * 1000, 0) + "\r\n"; }),
         beatTimes("Line 2 holds one column, \"1610\",", 0, "1"), kTextEntry, 0, 1, "1", kRows, 2},
        {"Started.txt",
         series("12.03.2009\t10:25:00\r\n", [](int, double, double rr) { return fixed(rr, 0) + "\r\n"; }),
         oneColumn("Line 2 holds one column, \"800\",", 1), kTextEntry, 1, 1},
        // Too short for the text entry, the only one that reads lists: none is named.
        {"short list.txt", series("", rrMs, 20), oneColumn("Line 2 holds one column, \"810\",")},
        // The E4's IBI.csv as it writes it: the start as Unix time, then the time of each beat from
        // the start and the interval, both in s.
        {"IBI.csv",
         series("1603850785.000000, IBI\n",
                [](int, double t, double rr) { return fixed(10 + t, 6) + "," + fixed(rr / 1000, 6) + "\n"; }),
         table("Line 2 holds \"10.800000,0.800000\"", ",", kCsvEntry, "RR Intervals in Column 2, Offset 1, Gain 1000."),
         kCsvEntry, 1, 2, "1000"},
        // systole's intervals as pandas writes them: the index unnamed.
        {"rr.csv", series(",rr\n", [](int i, double, double rr) { return std::to_string(i) + "," + fixed(rr, 1) + "\n"; }),
         table("Line 2 holds \"0,800.0\"", ",", kCsvEntry, "RR Intervals in Column 2, Offset 1, Gain 1."), kCsvEntry, 1, 2},
        // hrv's columns: a count, then the interval; also as a table of a few beats.
        {"rri_multiple_columns.csv",
         series("time,rri\n", [](int i, double, double rr) { return std::to_string(i + 1) + "," + fixed(rr, 0) + "\n"; }),
         table("Line 2 holds \"1,800\"", ",", kCsvEntry, "RR Intervals in Column 2, Offset 1, Gain 1."), kCsvEntry, 1, 2},
        {"few rri.csv",
         series("time,rri\n", [](int i, double, double rr) { return std::to_string(i + 1) + "," + fixed(rr, 0) + "\n"; }, 5),
         table("Line 2 holds \"1,800\"", ",", kCsvEntry, "RR Intervals in Column 2, Offset 1, Gain 1."), kCsvEntry, 1, 2,
         "1", 5},
        {"times.txt",
         series("", [](int, double t, double rr) { return fixed(t, 3) + "," + fixed(rr, 1) + "\r\n"; }),
         table("Line 1 holds \"0.800,800.0\"", ",", kTextEntry), kTextEntry, 0, 2},
        // Too short for the text entry: the CSV one reads it.
        {"few times.txt",
         series("", [](int, double t, double rr) { return fixed(t, 3) + "," + fixed(rr, 1) + "\r\n"; }, 6),
         unlisted(table("Line 1 holds \"0.800,800.0\"", ",", kCsvEntry), kCsvEntry), kCsvEntry, 0, 2, "1", 6},
        // A spreadsheet with decimal commas: ms from the start, the interval; a separator ends the line.
        {"Tabelle.csv",
         series("", [](int, double t, double rr) {
             return fixed(t * 1000 - rr, 2, ',') + ";" + fixed(rr, 2, ',') + ";\r\n";
         }),
         table("Line 1 holds \"0,00;800,00;\"", ";", kCsvEntry), kCsvEntry, 0, 2},
        // A table none of whose columns an entry reads as a heart's (a clock, and levels of 3 to 9: 3 to 9
        // ms, at the cut as seconds, 6.7 to 20 s as heart rates): none is named, though both would read it.
        {"levels.csv",
         series("Time,Level\r\n", [](int i, double, double) {
             return "10:00:" + std::to_string(10 + i) + "," + std::to_string(3 + i % 7) + "\r\n";
         }),
         "Line 2 holds \"10:00:10,3\" where " + kBeatLine + " Its fields are separated by \",\" where a blank or a tab is needed."},
        {"rri_semicolon.csv",
         series("rri;time\n", [](int i, double, double rr) { return fixed(rr, 0) + ";" + std::to_string(i + 1) + "\n"; }),
         table("Line 2 holds \"800;1\"", ";", kCsvEntry, "RR Intervals in Column 1, Offset 1, Gain 1."), kCsvEntry, 1, 1},
        // The date and time of each beat, then its interval: the hour is no interval, and only the CSV
        // entry keeps the date and time one field.
        {"beats dated.txt",
         series("time,rri\n", [](int i, double, double rr) {
             return "04.03.2021 10:25:" + std::to_string(10 + i) + ".500," + fixed(rr, 0) + "\n";
         }),
         unlisted(table("Line 2 holds \"04.03.2021 10:25:10.500,800\"", ",", kCsvEntry,
                        "RR Intervals in Column 2, Offset 1, Gain 1."),
                  kCsvEntry),
         kCsvEntry, 1, 2},
        // An ergometer's export: time, interval, cadence and power. Its time advances by the intervals of
        // column 2, not by the power the reader would take for them.
        {"ergometer.txt",
         series("Time (s)\tRR (ms)\tCadence (rpm)\tPower (W)\r\n",
                [](int i, double t, double rr) {
                    return fixed(t, 3) + "\t" + fixed(rr, 0) + "\t" + std::to_string(85 + i % 3) + "\t" +
                           std::to_string(180 + 5 * (i % 4)) + "\r\n";
                }),
         "Line 1 names the 4 columns of a table, \"Time (s)<TAB>RR (ms)<TAB>Cadence (rpm)<TAB>Power (W)\", and the "
         "lines below it are its rows, where " + kBeatLine +
             " Such a table of another program is no record file: none of its columns advances from row to row by its "
             "last, as a record's time advances by its RR intervals. File > Open reads such tables under \"" +
             kTextEntry + "\": RR Intervals in Column 2, Offset 1, Gain 1.",
         kTextEntry, 1, 2},
        // Beat times in ms with a fault, told by most steps: a time repeated (4100 on lines 5 and 6),
        // lines 10 and 11 swapped, a second part counted from 0 again after line 20 (16400 ms).
        {"peaks repeated.txt",
         series("", [](int i, double t, double rr) { return fixed((i == 5 ? t - rr / 1000 : t) * 1000, 0) + "\r\n"; }),
         beatTimes("Line 2 holds one column, \"1610\",", 0, "1")},
        {"peaks swapped.txt",
         series("", [](int i, double t, double rr) {
             const double swapped = i == 9 ? t + rrOf(10) / 1000.0 : i == 10 ? t - rr / 1000 : t;
             return fixed(swapped * 1000, 0) + "\r\n";
         }),
         beatTimes("Line 2 holds one column, \"1610\",", 0, "1")},
        {"peaks again from 0.txt",
         series("", [](int i, double t, double) { return fixed(i < 20 ? t * 1000 : t * 1000 - 16400, 0) + "\r\n"; }),
         beatTimes("Line 2 holds one column, \"1610\",", 0, "1")},
        // Steps of no heart (9e290 ms and more): no reading is advised. Numbers past the double range
        // (1e309 on) are no numbers.
        {"no heart.txt",
         series("", [](int i, double, double) { return "1e" + std::to_string(290 + i) + "\n"; }),
         "Line 2 holds one column, \"1e291\", where " + kBeatLine +
             " Its numbers rise from line to line: they are the times of the beats, and their RR intervals are missing "
             "(a list of beat times alone is no record file). Read as milliseconds, most steps from one to the next lie "
             "above 60000 ms (a pause of a minute, which no heart makes while it is recorded): no reading makes them a "
             "heart's intervals."},
        // A long-term database's list with two annotation gaps, 600 s after beat 10 and 185 s after beat
        // 30, which the entry writes as 3 s each: (600 - 3) + (185 - 3) = 779 s, about 13 minutes.
        {"RR gaps.txt",
         series("225.800\n", [](int i, double, double rr) {
             return (i == 10 ? "600.000" : i == 30 ? "185.000" : fixed(rr / 1000, 3)) + "\n";
         }),
         oneColumn("Line 2 holds one column, \"0.800\",", 1, "1000",
                   kInSeconds + " Its first number, \"225.800\", is longer than any beat: the time before the first one.",
                   " Read so, 2 of its intervals lie above 3000 ms, which the entry writes as 3000 ms: the record comes "
                   "out 12 min 59 s shorter, every beat after such an interval early.")},
        // A pause of 4.5 s among beat times and intervals in s: 1.5 s shorter.
        {"V800 pause.txt",
         series("", [](int i, double t, double rr) {
             return fixed(t, 3) + " " + (i == 7 ? std::string("4.500") : fixed(rr / 1000, 3)) + "\r\n";
         }),
         seconds(2, 0) + " Read so, 1 of its intervals lies above 3000 ms, which the entry writes as 3000 ms: the "
                         "record comes out 1.5 s shorter, every beat after such an interval early."},
        // Beat times and intervals in seconds: beats of less than a millisecond, which the reader
        // takes; under a start line, separated by a TAB; and too short for the text entry.
        {"V800.txt", series("", inSeconds(" ")), seconds(2, 0), kTextEntry, 0, 2, "1000"},
        {"V800 started.txt", series("12.03.2009 10:25:00\r\n", inSeconds("\t")), seconds(2, 1), kTextEntry, 1, 2, "1000"},
        {"V800 short.txt", series("", inSeconds(" "), 20), seconds()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = data.path() + "/" + c.name;
        testing_support::writeFile(path, c.text);
        std::vector<std::string> labels;
        ui.dialogHandlers = {[&](QDialog& d) {
            for (const char* n : {"Label1", "Label2"})
                labels.push_back(platform::ui::toAnsi(d.findChild<QLabel*>(n)->text()));
            if (c.name == std::string("Tabelle.csv") || c.name == std::string("V800.txt")) {
                d.show();
                QTest::qWait(100);
                const std::string look = c.name == std::string("V800.txt") ? "tavrin_seconds_notice.png"
                                                                          : "tavrin_table_notice.png";
                EXPECT_TRUE(d.grab().save(QString::fromStdString(testing_support::lookFile(look.c_str()))));
            }
            return int(QDialog::Accepted);
        }};
        open(path, 1);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0], kNotRri);
        EXPECT_EQ(labels[1], c.reason);
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
        if (c.entry.empty()) continue;

        // The entry named reads the file: every interval, as the file holds it; beat times give the
        // intervals between them.
        ui.dialogHandlers = {[&](QDialog& d) { return readColumn(d, c.offset, c.column, c.gain, c.format); }};
        open(path, entryNumber(c.entry));
        EXPECT_TRUE(ui.dialogHandlers.empty()) << c.entry;
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << c.entry << ": " << ui.lastText();
        const int first = c.format == 2 ? 1 : 0;
        ASSERT_EQ(Beats().BeatCount, c.rows - 1 - first);
        for (int i = first; i < c.rows; ++i) EXPECT_NEAR(Beats().BeatRR[size_t(i - first)], rrOf(i), 1e-3) << i;
        AnalysisDone[adRecordLoaded] = false;
        ui.messages.clear();
    }
}

// A list of beat times and intervals in seconds that reaches the program from the command line or
// from Recent Files (the list of a session re-exported over its ms one) is refused with the notice
// File > Open gives: beats of less than a millisecond are never shown.
TEST_F(OtherProgramsFiles, IntervalsInSecondsAreNamedOnEveryWayIn) {
    const std::string path = data.path() + "/session.txt";
    testing_support::writeFile(path, series("", [](int, double t, double rr) { return fixed(t * 1000, 0) + " " + fixed(rr, 0) + "\n"; }));
    open(path, 1);
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
    testing_support::writeFile(path, series("", [](int, double t, double rr) { return fixed(t, 3) + " " + fixed(rr / 1000, 3) + "\n"; }));
    std::vector<std::string> labels;
    auto notice = [&](QDialog& d) {
        for (const char* n : {"Label1", "Label2"})
            labels.push_back(platform::ui::toAnsi(d.findChild<QLabel*>(n)->text()));
        return int(QDialog::Accepted);
    };
    const std::vector<std::string> refusal = {kNotRri, seconds(2, 0)};

    ui.dialogHandlers = {notice};
    main->menu("RecentFiles1")->actions().front()->trigger();
    testing_support::settle();
    EXPECT_EQ(labels, refusal) << "Recent Files";
    EXPECT_EQ(Beats().BeatRR[0], 800.0f) << "the record shown stays";

    labels.clear();
    ui.dialogHandlers = {notice};
    main.reset();
    ForgetStartupDialogs();
    ResetProgramData();
    EditionLetter = 'b';
    main = std::make_unique<TMainForm>(std::vector<std::string>{path});
    CreateStartupDialogs(main.get());
    main->resize(1280, 800);
    main->show();
    testing_support::settle();
    EXPECT_EQ(labels, refusal) << "command line";
    EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();

    // Under the text entry with a gain that leaves the seconds below a heart's, the entry refuses them,
    // naming the gain, and shows its dialog again; nothing is written.
    ui.dialogHandlers = {[](QDialog& d) { return readColumn(d, 0, 2, "10"); },
                         [](QDialog&) { return int(QDialog::Rejected); }};
    open(path, entryNumber(kTextEntry));
    EXPECT_TRUE(ui.dialogHandlers.empty()) << "the dialog again";
    EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
    EXPECT_EQ(ui.lastText(), "Read with Gain 10, most of the RR intervals of Column 2 lie " + kBelowAnyHeart +
                                 ". Read them with Gain 1000.");
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/session.RRI"));
}

// A reading that gives no heart's intervals is refused before the entry asks anything or writes: a
// gain that leaves seconds below a heart's (the shipped Nexfin example written in seconds, a PowerLab
// channel in seconds) or milliseconds above (gain 1000 on ms) or at the 3000-ms cut (gain 10 or 40 on
// ms), a column that holds no intervals at any gain or no number at all (a PowerLab channel of NaN),
// running times each written three times (two steps in three are 0), beat times read as intervals (a
// toolkit's, one time repeated; a Finometer export's times of day), seconds read as heart rates (70 to 77 s each), heart rates read as running
// times; and what no human heart makes: heart rates read as RR intervals (55 to 100 ms), a ramp test's
// heart rates with one decimal read as running times with gain 1000 (steps of 0 to 300 ms), a room's 20
// degrees read as heart rates (3000 ms each), row numbers read as RR intervals and, as a clock's seconds,
// as running times with gain 1000 (one interval, 1000 ms, at every step); and rows that begin
// with a date and a clock read by Text Files, which splits them at the blank. The dialog comes again;
// a good record of that name and its markers keep every byte. Every reading a refusal names, followed
// by the same command on a copy, writes a record plainly a human heart's; where none does, none is
// named. The entry the refusal of the dated rows names reads them.
TEST_F(OtherProgramsFiles, AReadingOfNoHeartIsRefusedBeforeTheEntryAsksOrWrites) {
    // A PowerLab channel holding each interval (in s, or in ms) while it lasts, sampled every 0.1 s.
    // And one whose channel holds no value at any sample (NaN).
    std::string powerLab = "Time\tRR\r\n", powerLabMs = powerLab, powerLabNaN = powerLab;
    for (int i = 0; i < 200; ++i) {
        powerLab += fixed(i / 10.0, 1) + "\t" + fixed(rrOf(i / 8) / 1000, 3) + "\r\n";
        powerLabMs += fixed(i / 10.0, 1) + "\t" + fixed(rrOf(i / 8), 0) + "\r\n";
        powerLabNaN += fixed(i / 10.0, 1) + "\tNaN\r\n";
    }
    const std::string nexfin = testing_support::readFile(prog.path() + "/RRIsamples/RRI-L_Nexfin_example.CSV");
    const std::string fino = testing_support::readFile(prog.path() + "/RRIsamples/RRI-L_Finometer-Beatscope_example.OUT");
    const std::string finoEntry = "Finometer\x99 Format - Beatscope\x99 files (*." + FinometerExtension + ")";
    const std::string aboveGain1 = " lie above 60000 ms (a pause of a minute, which no heart makes while it is "
                                   "recorded). Read them with Gain 1.";
    // A toolkit's beat times in s; the eleventh repeats the tenth.
    std::string peaks;
    double t = 0;
    for (int i = 0; i < kRows; ++i) peaks += fixed(t += i == 10 ? 0 : rrOf(i) / 1000, 3) + "\n";
    const std::string secondsGain = " lie " + kBelowAnyHeart + ". Read them with Gain 1000.";
    // A spreadsheet's beat times in s over 41 minutes from a first beat at 12.8 s, read as intervals in
    // ms: every value lies in a heart's range, and the whole column spans less than 3000 of them.
    const std::string beatTimes = series(
        "Time (s),RR (ms)\r\n", [](int, double t, double rr) { return fixed(12 + t, 3) + "," + fixed(rr, 0) + "\r\n"; },
        3000);
    const std::string list = series("", [](int, double, double rr) { return fixed(rr, 0) + "\r\n"; });
    const std::string atCut = " lie at 3000 ms or above (a heart rate of 20 beats a minute or less, which no heart "
                              "keeps over most of a record). Read them with Gain 1.";
    const std::string thrice = series("", [](int, double t, double) {
        const std::string row = fixed(t, 3) + "\n";
        return row + row + row;
    });
    const std::string rates =
        series("Time (s),HR (bpm)\r\n", [](int, double t, double rr) { return fixed(t, 3) + "," + fixed(60000 / rr, 2) + "\r\n"; });
    const std::string inSeconds =
        series("Time (s),RR (s)\r\n", [](int, double t, double rr) { return fixed(t, 3) + "," + fixed(rr / 1000, 3) + "\r\n"; });
    const std::string kCsvCheck = "The selected file either is not an MS-Excel\x99 compatible file\r\n or the parameters "
                                  "were set incorrectly.\r\n\r\n";
    // Heart rates of 55 to 100 a minute in no order; a ramp test's rising by 0 to 0.3 a line, one step
    // in ten standing (100.0 to 110.4); a room's 20 degrees; row numbers.
    std::string hr, ramp, room, rows, dated = "Date,Speed,Cadence,HR\r\n";
    for (int i = 0, tenths = 1000; i < 81; ++i) {
        hr += std::to_string(55 + i * 17 % 46) + "\r\n";
        ramp += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "\r\n";
        tenths += (const int[]){1, 2, 1, 0, 1, 3, 1, 2, 1, 1}[i % 10];
        room += "20\r\n";
        rows += std::to_string(i + 1) + "\r\n";
        dated += "2019-01-29 10:" + std::to_string(10 + i / 60) + ":" + std::to_string(10 + i % 50) + ",48.05," +
                 std::to_string(80 + i % 5) + "," + std::to_string(100 + i * 7 % 19) + "\r\n";
    }
    const std::string belowHuman = " lie below 250 ms (a heart rate above 240 beats a minute, which no human heart keeps "
                                   "over most of a record). Read them as Heart Rate.";
    // Row numbers 54 to 329; lap numbers 1, 2 and 3 (14, 13 and 13 lines); a clock's elapsed seconds
    // once a second over 100 lines, four samples left out (steps of 2 s) and one pause of 31 s; a body
    // temperature of 36.3 to 36.7, rising by 0.1 every 12 lines.
    std::string rows54, laps, elapsed, temperature;
    for (int i = 0; i < 276; ++i) rows54 += std::to_string(54 + i) + "\r\n";
    for (int i = 0; i < 40; ++i) laps += std::to_string(i < 14 ? 1 : i < 27 ? 2 : 3) + "\r\n";
    for (int i = 0; i < 100; ++i)
        elapsed += std::to_string(i + (i > 10) + (i > 30) + (i > 50) + (i > 70) + 30 * (i > 60)) + "\r\n";
    for (int i = 0; i < 60; ++i) temperature += "36." + std::to_string(3 + i / 12) + "\r\n";
    // A fitness export's power of 150 to 298 W beside its heart rate: 25 of 40 lie below 250 as RR
    // intervals; as heart rates 21 of 40 would give 250 to 2000 ms, but the heading names power.
    std::string power = "Time\tPower\tHR\r\n";
    for (int i = 0; i < 40; ++i)
        power += std::to_string(i) + "\t" + std::to_string(150 + i * 37 % 150) + "\t" + std::to_string(70 + i % 5) + "\r\n";
    const std::string noReading = " No data format the entry reads, at Gain 1 or 1000, makes them a heart's: choose the "
                                  "column that holds the ";
    // "Interval" alone names spans, a lap's or a beat's: values of 60 to 90 beneath it, which would beat as a
    // heart's read as heart rates, are advised as none.
    std::string spans = "Time\tInterval\r\n";
    for (int i = 0; i < 40; ++i) spans += std::to_string(i) + "\t" + std::to_string(60 + i * 7 % 31) + "\r\n";
    const struct {
        const char* entry;
        const char* file;
        std::string text;
        int offset, column;
        const char* gain;
        std::string refusal;
        int format = 0; // 1 heart rates, 2 running times
    } cases[] = {
        {"BMEYE\x99 Nexfin\x99 files (*.CSV)", "nxs.CSV",
         testing_support::ShippedExampleInSeconds(prog.path(), "RRI-L_Nexfin_example.CSV"), 1, 2, "20",
         "Read with Gain 20, most of the RR intervals of Column 2" + secondsGain},
        {"PowerLab\x99 Chart text files (*.TXT)", "chart.TXT", powerLab, 0, 2, "1",
         "Read with Gain 1, most of the RR intervals of Column 2" + secondsGain},
        // The third column holds amplitudes of 12 to 16 uV in mV: even with gain 1000 no heart's.
        {kCsvEntry.c_str(), "amplitudes.csv",
         series("Time (s),RR (s),Amplitude (mV)\r\n",
                [](int i, double t, double rr) {
                    return fixed(t, 3) + "," + fixed(rr / 1000, 3) + "," + fixed(0.012 + 0.001 * (i % 5), 3) + "\r\n";
                }),
         1, 3, "1000",
         "Read with Gain 1000, most of the RR intervals of Column 3 lie " + kBelowAnyHeart +
             ". No data format the entry reads, at Gain 1 or 1000, makes them a heart's: choose the column that holds the RR intervals."},
        {kCsvEntry.c_str(), "beat times.csv", beatTimes, 1, 1, "1",
         "Read as RR intervals, the values of Column 1 rise from line to line at 2999 of their 2999 steps, as the "
         "times of beats do: a heart's intervals rise and fall. Read them as Running Time with Gain 1000."},
        {kTextEntry.c_str(), "peaks.txt", peaks, 0, 1, "1000",
         "Read as RR intervals, the values of Column 1 rise from line to line at 38 of their 39 steps, as the times "
         "of beats do: a heart's intervals rise and fall. Read them as Running Time."},
        {kCsvEntry.c_str(), "ms.csv", beatTimes, 1, 2, "1000",
         "Read with Gain 1000, most of the RR intervals of Column 2" + aboveGain1},
        {"BMEYE\x99 Nexfin\x99 files (*.CSV)", "nx.CSV", nexfin, 1, 2, "1000",
         "Read with Gain 1000, most of the RR intervals of Column 2" + aboveGain1},
        {"PowerLab\x99 Chart text files (*.TXT)", "chart ms.TXT", powerLabMs, 0, 2, "1000",
         "Read with Gain 1000, most of the RR intervals of Column 2" + aboveGain1},
        {kCsvEntry.c_str(), "thrice.csv",
         series("Time (s),RR (ms)\r\n",
                [](int, double t, double rr) {
                    const std::string row = fixed(t, 3) + "," + fixed(rr, 0) + "\r\n";
                    return row + row + row;
                }),
         1, 1, "1000",
         "Read as running times, the values of Column 1 fall or stand still at 80 of their 119 steps, where running "
         "times rise from line to line. Choose the column that holds the running times.",
         2},
        // A heart's RR in ms read with gain 10 or 40: 8 to 34 s each, written as a flat line of 3000 ms.
        {kTextEntry.c_str(), "ms gain 10.txt", list, 0, 1, "10", "Read with Gain 10, most of the RR intervals of Column 1" + atCut},
        {kTextEntry.c_str(), "ms gain 40.txt", list, 0, 1, "40", "Read with Gain 40, most of the RR intervals of Column 1" + atCut},
        {kCsvEntry.c_str(), "ms gain 10.csv", beatTimes, 1, 2, "10", "Read with Gain 10, most of the RR intervals of Column 2" + atCut},
        {kCsvEntry.c_str(), "ms gain 40.csv", beatTimes, 1, 2, "40", "Read with Gain 40, most of the RR intervals of Column 2" + atCut},
        // PowerLab writes long intervals as they are, and refuses at the same limit.
        {"PowerLab\x99 Chart text files (*.TXT)", "chart gain 10.TXT", powerLabMs, 0, 2, "10",
         "Read with Gain 10, most of the RR intervals of Column 2" + atCut},
        // No line gives a value: said, where a record of no beat would be written.
        {"PowerLab\x99 Chart text files (*.TXT)", "chart NaN.TXT", powerLabNaN, 0, 2, "1",
         "No line after the offset holds a number in Column 2: choose the offset and the column that hold the RR "
         "intervals."},
        // Times of beats in s, each standing three times (0.8 to 32.8 s): below 20 ms up to 20 s as ms, at
        // 3000 ms or above from 3 s with gain 1000, rates of 20 a minute or less up to 20 s, and no running
        // times (two steps in three stand still).
        {kTextEntry.c_str(), "thrice.txt", thrice, 0, 1, "1",
         "Read with Gain 1, most of the RR intervals of Column 1 lie " + kBelowAnyHeart +
             ". No data format the entry reads, at Gain 1 or 1000, makes them a heart's: choose the column that holds the RR intervals."},
        // Heart rates of 71.43 to 75.00 read as running times fall at four steps in five; MS-Excel's check of
        // its sample pair (a step of -0.9 x 1000) keeps its words, the judge's reason and fix follow. As RR
        // intervals with gain 1 (71 to 75 ms) they are no human heart's, as heart rates (800 to 840 ms) they are.
        {kCsvEntry.c_str(), "rates.csv", rates, 1, 2, "1000",
         kCsvCheck +
             "As running times in Column 2, line 3 holds 74.07 and line 4 holds 73.17: read with Gain 1000, they step "
             "back by 900 ms.\r\n\r\nRead as running times, the values of Column 2 fall or stand still at 32 of their 39 steps, where running "
             "times rise from line to line. Read them as Heart Rate.",
         2},
        {kCsvEntry.c_str(), "s gain 1.csv", inSeconds, 1, 2, "1",
         kCsvCheck + "As RR intervals in Column 2, line 4 holds 0.820: read with Gain 1, an interval of 0.82 ms, less "
                     "than 10 ms.\r\n\r\nRead with Gain 1, most of the RR intervals of Column 2 lie " + kBelowAnyHeart +
             ". Read them with Gain 1000."},
        {finoEntry.c_str(), "fino.OUT", fino, 2, 1, "1",
         "Read as RR intervals, the values of Column 1 rise from line to line at 109 of their 109 steps, as the "
         "times of beats do: a heart's intervals rise and fall. Read them as Running Time with Gain 1000."},
        {kTextEntry.c_str(), "rates.txt", series("", [](int, double, double rr) { return fixed(rr / 1000, 3) + "\n"; }),
         0, 1, "1",
         "Read as heart rates, most of the intervals of the heart rates of Column 1 lie above 60000 ms (a pause of a "
         "minute, which no heart makes while it is recorded). Read them as RR Intervals with Gain 1000.",
         1},
        {kTextEntry.c_str(), "heart rates.txt", hr, 0, 1, "1", "Read with Gain 1, most of the RR intervals of Column 1" + belowHuman},
        // 8 of the 80 steps stand: 0 ms; the others give 100 to 300 ms. Read as heart rates they rise
        // at every step that changes: no heart's, so not advised.
        {kTextEntry.c_str(), "ramp.txt", ramp, 0, 1, "1000",
         "Read with Gain 1000, most of the steps between the running times of Column 1" +
             belowHuman.substr(0, belowHuman.find(" Read them")) + noReading + "running times.",
         2},
        // As RR intervals 20 ms or 20 s; as running times they stand still.
        {kTextEntry.c_str(), "room.txt", room, 0, 1, "1",
         "Read as heart rates, most of the intervals of the heart rates of Column 1" + atCut.substr(0, atCut.find(". ")) +
             ". No data format the entry reads, at Gain 1 or 1000, makes them a heart's: choose the column that holds "
             "the heart rates.",
         1},
        // A fitness export's rows, a date and a clock first, split at the blank: no column holds a number.
        {kTextEntry.c_str(), "dated.txt", dated, 1, 4, "1",
         "Column 2 holds no number on the 28 lines after line 2, split at blanks as line 2 is into 2 columns: "
         "\"2019-01-29 10:10:10,48.05,80,100\". Its fields are separated by commas, one of them holding a blank: File > "
         "Open reads such rows under \"" + kCsvEntry + "\".",
         1},
        // As running times with gain 1000 one value, 1000 ms, at every step.
        {kTextEntry.c_str(), "row numbers.txt", rows, 0, 1, "1",
         "Read as RR intervals, the values of Column 1 rise from line to line at 80 of their 80 steps, as the times "
         "of beats do: a heart's intervals rise and fall. Choose the column that holds the RR intervals."},
        // Read as heart rates, 1111 ms falling to 182 ms, in whole ms: 253 of the 275 steps change
        // (60000 / 328 and 60000 / 329 are both 182 ms, and so on), every one falling.
        {kTextEntry.c_str(), "row numbers 54.txt", rows54, 0, 1, "1",
         "Read as heart rates, the intervals of the heart rates of Column 1 fall at 253 of the 253 steps where they "
         "change: a line that runs one way, where a heart's intervals rise and fall from beat to beat." + noReading +
             "heart rates.",
         1},
        // 1000, 2000 and 3000 ms.
        {kTextEntry.c_str(), "laps.txt", laps, 0, 1, "1000",
         "Read with Gain 1000, the 40 RR intervals of Column 1 take only 3 values and keep the one before at 37 of their "
         "39 steps: a few values repeated, where a heart's vary from beat to beat." + noReading + "RR intervals."},
        // 94 of the 99 steps are 1000 ms, 4 are 2000 ms, one 31000 ms; 10 of the 98 steps between them change.
        {kTextEntry.c_str(), "elapsed.txt", elapsed, 0, 1, "1000",
         "Read with Gain 1000, the 99 steps between the running times of Column 1 take only 3 values and keep the one "
         "before at 88 of their 98 steps: a few values repeated, where a heart's vary from beat to beat." + noReading +
             "running times.",
         2},
        {kTextEntry.c_str(), "elapsed as RR.txt", elapsed, 0, 1, "1000",
         "Read as RR intervals, the values of Column 1 rise from line to line at 99 of their 99 steps, as the times of "
         "beats do: a heart's intervals rise and fall. Choose the column that holds the RR intervals."},
        // Five intervals, 60000 / 36.3 = 1652.89 to 60000 / 36.7 = 1634.88 ms: 4 of the 59 steps change.
        {kTextEntry.c_str(), "temperature.txt", temperature, 0, 1, "1",
         "Read as heart rates, the 60 intervals of the heart rates of Column 1 take only 5 values and keep the one "
         "before at 55 of their 59 steps: a few values repeated, where a heart's vary from beat to beat." + noReading +
             "heart rates.",
         1},
        {kTextEntry.c_str(), "power.txt", power, 1, 2, "1",
         "Read with Gain 1, most of the RR intervals of Column 2" + belowHuman.substr(0, belowHuman.find(" Read them")) +
             " Its heading, \"Power\", names no heart's data: choose the column that holds the RR intervals."},
        {kTextEntry.c_str(), "interval.txt", spans, 1, 2, "1",
         "Read with Gain 1, most of the RR intervals of Column 2" + belowHuman.substr(0, belowHuman.find(" Read them")) +
             noReading + "RR intervals."},
        {kTextEntry.c_str(), "seconds.txt", rows, 0, 1, "1000",
         "Read with Gain 1000, 80 of the 80 steps between the running times of Column 1 are 1000 ms: one interval for "
         "nearly every beat, where a heart's vary from beat to beat. No data format the entry reads, at Gain 1 or "
         "1000, makes them a heart's: choose the column that holds the running times.",
         2},
    };
    // A folder named as users name theirs, with blanks and letters beyond ASCII.
    const std::string folder = data.path() + "/M\xC4\x9B\xC5\x99" "en\xC3\xAD z\xC3\xA1t\xC4\x9B\xC5\xBE"; // Měření zátěž
    const std::string fresh = folder + "/advice followed";
    std::filesystem::create_directories(fresh);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string source = folder + "/" + c.file;
        const std::string stem = source.substr(0, source.rfind('.'));
        testing_support::writeFile(source, c.text);
        testing_support::writeFile(stem + ".RRI", "0\t812\r\n812\t790\r\n1602\t805\r\n");
        testing_support::writeFile(stem + ".ema", "1000\tMark\r\n");
        const auto before = testing_support::folderState(folder);
        ui.messages.clear();
        int shown = 0;
        ui.dialogHandlers = {[&](QDialog& d) { return ++shown, readColumn(d, c.offset, c.column, c.gain, c.format); },
                             [&](QDialog&) { return ++shown, int(QDialog::Rejected); }};
        open(source, entryNumber(c.entry));
        EXPECT_EQ(shown, 2) << "the dialog again";
        ASSERT_EQ(ui.texts(), std::vector<std::string>{c.refusal}) << "nothing asked";
        EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
        EXPECT_EQ(testing_support::folderState(folder), before);
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
    }
    // Every reading each refusal names, read so by the same command on a copy of the file.
    int followed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (const testing_support::Reading& a : testing_support::advisedReadings(c.refusal, {c.format, std::stod(c.gain)})) {
            SCOPED_TRACE("advised format " + std::to_string(a.format) + ", gain " + fixed(a.gain, 0));
            const std::string copy = fresh + "/" + std::to_string(++followed) + " " + c.file;
            testing_support::writeFile(copy, c.text);
            ui.messages.clear();
            const std::string gain = fixed(a.gain, 0);
            ui.dialogHandlers = {[&](QDialog& d) { return readColumn(d, c.offset, c.column, gain.c_str(), a.format); }};
            open(copy, entryNumber(c.entry));
            ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << "the advice followed: " << ui.lastText();
            const std::vector<double> rr(Beats().BeatRR.begin(), Beats().BeatRR.begin() + Beats().BeatCount + 1);
            EXPECT_GT(rr.size(), 1u);
            EXPECT_TRUE(testing_support::plainlyHumanRecord(rr)) << "a human heart's intervals";
            AnalysisDone[adRecordLoaded] = false;
        }
    }
    EXPECT_EQ(followed, 17);
    // The entry the Text Files refusal of the dated rows names reads them: their heart rates of 100 to
    // 118 a minute, one beat a row (by hand: 60000 / 100 = 600 ms, 60000 / 107 = 560.75 ms, the last
    // row's, 100 + 560 modulo 19, 60000 / 109 = 550.46 ms).
    {
        const std::string copy = fresh + "/dated.txt";
        testing_support::writeFile(copy, dated);
        ui.messages.clear();
        ui.dialogHandlers = {[](QDialog& d) { return readColumn(d, 1, 4, "1", 1); }};
        open(copy, entryNumber(kCsvEntry));
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        ASSERT_EQ(Beats().BeatCount, 80);
        EXPECT_FLOAT_EQ(Beats().BeatRR[0], 600);
        EXPECT_FLOAT_EQ(Beats().BeatRR[1], 560.75f);
        EXPECT_FLOAT_EQ(Beats().BeatRR[80], 550.46f);
        AnalysisDone[adRecordLoaded] = false;
    }
}

// Heart's lists the entries take as they are: a resting list, a recovery, a ramp test's heart rates, a
// list that lengthens slowly (800 to 839 ms over 40 beats) with an artefact of 4500 ms, which is no
// beat time, each with a heart's jitter about its trend (up and down at two steps in four each); a
// list padded after its last line as old programs and transfers leave it (NUL bytes, an end-of-file
// mark with NUL bytes or with a line end), whose padding is no line; running times in ms that start
// again from 0 at line 21 (a second lap appended), which keep every step of both parts and write no
// interval across the restart, said in a note. Every beat converts.
TEST_F(OtherProgramsFiles, HeartsListsConvertWithEveryInterval) {
    const int jitter[] = {0, 6, -3, 4};
    std::string slow;
    std::vector<float> slowRR;
    for (int i = 0; i < kRows; ++i) {
        slowRR.push_back(i == 20 ? 3000.0f : float(800 + i + jitter[i % 4]));
        slow += (i == 20 ? std::string("4500") : std::to_string(800 + i + jitter[i % 4])) + "\r\n";
    }
    std::vector<float> resting;
    for (int i = 0; i < kRows; ++i) resting.push_back(rrOf(i));
    const std::string list = series("", [](int, double, double rr) { return fixed(rr, 0) + "\r\n"; });
    // Each interval with its beat's type, as File > Open's notice for such a list advises it read.
    const std::string typed =
        series("", [](int i, double, double rr) { return fixed(rr, 0) + (i % 7 == 3 ? " V" : " N") + "\r\n"; });
    // A recovery after exercise: about 400 to 790 ms. A ramp test's heart rates, about 60 to 177 a minute: the entry
    // writes the whole part of 60000 / rate.
    std::string recovery, ramp, restart;
    std::vector<float> recoveryRR, rampRR, restartRR;
    for (int i = 0, t = 0; i < kRows; ++i) {
        recoveryRR.push_back(float(400 + 10 * i + 3 * jitter[i % 4]));
        recovery += std::to_string(400 + 10 * i + 3 * jitter[i % 4]) + "\r\n";
        rampRR.push_back(float(std::trunc(60000.0 / (60 + 3 * i + jitter[i % 4]))));
        ramp += std::to_string(60 + 3 * i + jitter[i % 4]) + "\r\n";
        // Each part's first time only starts its count: its steps are rrOf(1..19).
        if (i % 20 == 0) t = 0;
        else restartRR.push_back(rrOf(i % 20)), t += int(rrOf(i % 20));
        restart += std::to_string(t) + "\r\n";
    }
    const struct {
        const char* file;
        std::string text;
        const std::vector<float>& rr;
        size_t notes;
        int format = 0; // 1 heart rates, 2 running times
    } cases[] = {
        {"slow.txt", slow, slowRR, 1},
        {"resting.txt", list, resting, 0},
        {"typed.txt", typed, resting, 0},
        {"recovery.txt", recovery, recoveryRR, 0},
        {"ramp.txt", ramp, rampRR, 0, 1},
        {"nul.txt", list + std::string(300, '\0'), resting, 0},
        {"eof nul.txt", list + "\x1a" + std::string(17, '\0'), resting, 0},
        {"eof crlf.txt", list + "\x1a\r\n", resting, 0},
        {"laps.txt", restart, restartRR, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = data.path() + "/" + c.file;
        testing_support::writeFile(path, c.text);
        ui.messages.clear();
        ui.dialogHandlers = {[&](QDialog& d) { return readColumn(d, 0, 1, "1", c.format); }};
        open(path, entryNumber(kTextEntry));
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
        ASSERT_EQ(Beats().BeatCount + 1, int(c.rr.size()));
        for (size_t i = 0; i < c.rr.size(); ++i) EXPECT_EQ(Beats().BeatRR[i], c.rr[i]) << i;
        EXPECT_EQ(ui.messages.size(), c.notes) << ui.lastText();
        if (c.format == 2) {
            EXPECT_EQ(ui.lastText(), "The running times of Column 1 start again below the time before at line 21: the "
                                     "record joins the 2 parts, each time after a restart starting the count again as "
                                     "the first one does, with no interval across a restart.");
        }
    }
}

// A converter without a gain to set reads what its file holds: a Freeze-Framer export whose IBI
// trend is in seconds gives intervals below 1 ms, one in microseconds intervals of 13 minutes. Its
// record is refused before the question, and the record and markers of that name keep every byte.
TEST_F(OtherProgramsFiles, AConvertedRecordOfNoHeartIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* name;
        double scale;
        std::string refusal;
    } cases[] = {
        {"trend in s", 0.001,
         "Most RR intervals converted from trend in s.DAT lie " + kBelowAnyHeart +
             ": the intervals look like seconds, not milliseconds. No RRI file was written."},
        {"trend in us", 1000,
         "Most RR intervals converted from trend in us.DAT lie above 60000 ms (a pause of a minute, which no heart "
         "makes while it is recorded): no heart's record. No RRI file was written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dat = "Freeze-Framer export\r\nfaTrendIBI\r\n";
        for (int i = 0; i < kRows; ++i) dat += fixed(rrOf(i) * c.scale, 3) + "\r\n";
        dat += "faTrendTRG\r\n";
        const std::string stem = data.path() + "/" + c.name;
        testing_support::writeFile(stem + ".DAT", dat);
        testing_support::writeFile(stem + ".RRI", "0\t812\r\n812\t790\r\n1602\t805\r\n");
        testing_support::writeFile(stem + ".ema", "1000\tMark\r\n");
        const auto before = testing_support::folderState(data.path());
        ui.messages.clear();
        open(stem + ".DAT", entryNumber("Freeze-Framer\x99 files (*.DAT)"));
        EXPECT_EQ(ui.texts(), std::vector<std::string>{c.refusal});
        EXPECT_EQ(testing_support::folderState(data.path()), before);
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
    }
}

// A record file whose intervals mostly lie above a minute (microseconds, or ms a gain of 1000 made)
// is refused by File > Open with the notice, and the record shown stays.
TEST_F(OtherProgramsFiles, ARecordOfIntervalsAboveAnyHeartsIsRefused) {
    const std::string path = data.path() + "/in us.RRI";
    testing_support::writeFile(path, series("", [](int, double t, double rr) {
                                   return fixed(t * 1e6, 0) + "\t" + fixed(rr * 1000, 0) + "\r\n";
                               }));
    std::vector<std::string> labels;
    ui.dialogHandlers = {[&](QDialog& d) {
        for (const char* n : {"Label1", "Label2"}) labels.push_back(platform::ui::toAnsi(d.findChild<QLabel*>(n)->text()));
        return int(QDialog::Accepted);
    }};
    open(path, 1);
    EXPECT_EQ(labels, (std::vector<std::string>{kNotRri, "Most RR intervals of the file lie above 60000 ms (a pause of a "
                                                         "minute, which no heart makes while it is recorded)."}));
    EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
}

// A long-term list of intervals in s with gaps where annotations were left out, read as the notice
// advises: the intervals above 3000 ms are written as 3000 ms, and after the conversion the entry
// says how many and how much shorter the record is than the intervals read. By hand: 45.2 s, 3.5 s
// and 3720 s lose 42.2 + 0.5 + 3717 = 3759.7 s, 1 h 2 min 40 s.
TEST_F(OtherProgramsFiles, IntervalsCutAt3000MsAreToldAfterTheConversion) {
    const std::map<int, const char*> gaps = {{5, "45.200"}, {17, "3.500"}, {30, "3720.000"}};
    const std::string path = data.path() + "/gaps.txt";
    testing_support::writeFile(path, series("225.800\n", [&](int i, double, double rr) {
                                   return (gaps.count(i) ? std::string(gaps.at(i)) : fixed(rr / 1000, 3)) + "\n";
                               }));
    ui.dialogHandlers = {[](QDialog& d) { return readColumn(d, 1, 1, "1000"); }};
    open(path, entryNumber(kTextEntry));
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
    ASSERT_EQ(Beats().BeatCount + 1, kRows);
    for (int i = 0; i < kRows; ++i) EXPECT_EQ(Beats().BeatRR[size_t(i)], gaps.count(i) ? 3000.0f : rrOf(i)) << i;
    ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_EQ(ui.lastText(), "3 RR intervals read lie above 3000 ms, which the entry writes as 3000 ms: the record "
                             "comes out 1 h 2 min 40 s shorter, every beat after such an interval early.");
}

// Fitness exports whose columns of power, cadence, speed, distance, temperature, position, a counter
// and a lap's interval all lie within a heart's range, the heart rate in Column 12 (tabs, Text
// Files) or 14 (commas, MS-Excel) under its heading, one beat a row; a list headed "HR"; and a heart
// rate sampled once a second under "Time" and "Heart Rate". Chosen under the RRI entry, the notice
// names the heart column and reads it as heart rates, or tells the list as heart rates; the entry
// named, told so in its dialog, reads every beat (Text Files writes whole ms of 60000 / rate,
// MS-Excel hundredths). The sampled table's notice says its rows are samples and names no entry.
TEST_F(OtherProgramsFiles, HeadingsNameTheHeartColumnAndSampledRatesAreNoBeats) {
    const std::vector<std::string> names = {"Index", "Time",   "Power", "Cadence", "Speed", "Distance", "Temp",
                                            "Lat",   "Interval", "Stroke", "Watts", "HR",  "Lon",      "heartRate"};
    auto row = [&](int i, double t, int rate, int hrColumn, char sep) {
        std::string r;
        for (size_t k = 0; k < names.size(); ++k) {
            const std::string& n = names[k];
            std::string v = std::to_string(400 + i * 29 % 300); // speed, distance, position: within a heart's range
            if (int(k) + 1 == hrColumn) v = std::to_string(rate);
            else if (n == "Index" || n == "Interval") v = std::to_string(i + 1);
            else if (n == "Time") v = fixed(t, 3);
            else if (n == "Power" || n == "Watts") v = std::to_string(150 + i * 37 % 150);
            else if (n == "Cadence" || n == "Stroke") v = std::to_string(80 + i * 7 % 13);
            else if (n == "Temp") v = "36." + std::to_string(3 + i % 5);
            r += (k == 0 ? "" : std::string(1, sep)) + v;
        }
        return r + "\r\n";
    };
    auto heading = [&](char sep) {
        std::string h;
        for (const std::string& n : names) h += (h.empty() ? "" : std::string(1, sep)) + n;
        return h + "\r\n";
    };
    // The rates of the beats rrOf gives: 75, 74, 73, 72 and 71 a minute.
    auto rate = [](int i) { return int(60000 / rrOf(i)); };
    const std::string tabs = series(heading('\t'), [&](int i, double t, double) { return row(i, t, rate(i), 12, '\t'); });
    const std::string commas = series(heading(','), [&](int i, double t, double) { return row(i, t, rate(i), 14, ','); });
    const std::string hr = series("HR\r\n", [&](int i, double, double) { return std::to_string(rate(i)) + "\r\n"; });
    std::string sampled = "Time\tHeart Rate\r\n";
    for (int i = 0; i < 600; ++i) sampled += std::to_string(i) + "\t" + std::to_string(rate(i * 3 % 7)) + "\r\n";
    const struct {
        const char* name;
        const std::string& text;
        std::string ends;  // the notice's end
        std::string entry; // named, "" for none
        int column;
        bool wholeMs;
    } cases[] = {
        {"ride.txt", tabs, " File > Open reads such tables under \"" + kTextEntry + "\": Heart Rate in Column 12, Offset 1.",
         kTextEntry, 12, true},
        {"ride export.csv", commas, " File > Open reads such tables under \"" + kCsvEntry + "\": Heart Rate in Column 14, Offset 1.",
         kCsvEntry, 14, false},
        {"HR.txt", hr,
         "Line 2 holds one column, \"75\", where " + kBeatLine +
             " Its heading, \"HR\", names heart rates: the list holds heart rates, not RR intervals (a list of heart rates "
             "alone is no record file). File > Open reads such lists under \"" + kTextEntry +
             "\": Heart Rate in Column 1, Offset 1.",
         kTextEntry, 1, true},
        {"sampled.txt", sampled,
         " Its rows are samples of a heart rate taken at a fixed rate (its column \"Time\" steps by 1 from row to row), "
         "not beats: read as beats, its heart rates give one beat a sample.",
         "", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = data.path() + "/" + c.name;
        testing_support::writeFile(path, c.text);
        std::vector<std::string> labels;
        ui.dialogHandlers = {[&](QDialog& d) {
            for (const char* n : {"Label1", "Label2"}) labels.push_back(platform::ui::toAnsi(d.findChild<QLabel*>(n)->text()));
            return int(QDialog::Accepted);
        }};
        open(path, 1);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0], kNotRri);
        EXPECT_TRUE(labels[1].ends_with(c.ends)) << labels[1];
        EXPECT_EQ(labels[1].find("File > Open reads"), c.entry.empty() ? std::string::npos : labels[1].rfind("File > Open reads"))
            << labels[1];
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
        if (c.entry.empty()) continue;

        ui.dialogHandlers = {[&](QDialog& d) { return readColumn(d, 1, c.column, "1", 1); }};
        open(path, entryNumber(c.entry));
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
        ASSERT_EQ(Beats().BeatCount + 1, kRows);
        for (int i = 0; i < kRows; ++i) {
            const double rr = 60000.0 / rate(i);
            EXPECT_NEAR(Beats().BeatRR[size_t(i)], c.wholeMs ? std::trunc(rr) : rr, c.wholeMs ? 0 : 0.006) << i;
        }
        AnalysisDone[adRecordLoaded] = false;
        ui.messages.clear();
    }
}

// A rowing machine's stroke table (support/RowingTable.h) beside a good record of its name and that
// record's markers, in a folder named with blanks and letters beyond ASCII. Chosen under the RRI entry,
// its notice names no column: none but the pulse is named a heart's, and the pulse is a stroke's. Its
// columns named as power, length, force, work and a temperature, chosen in MS-Excel and in Text Files as
// RR intervals or heart rates with gain 1, 10 or 1000, are refused by the command before anything is
// asked, naming the column and its heading (by their names alone where the values would beat as a
// heart's); the dialog comes again and both files keep every byte. The pulse read as RR intervals is
// refused with an advice, and every reading it names, followed by the same command, writes a record
// plainly a human heart's.
TEST_F(OtherProgramsFiles, ColumnsNamedAsOtherQuantitiesAreRefusedBeforeAnyQuestion) {
    const std::string folder = data.path() + "/Rudern \xC3\x9C" "bung"; // Rudern Übung
    const std::string fresh = folder + "/advice followed";
    std::filesystem::create_directories(fresh);
    const std::string table = testing_support::RowingTable();
    const std::vector<std::string>& names = testing_support::RowingNames();
    for (const char* ext : {".csv", ".txt"}) testing_support::writeFile(folder + "/strokes" + ext, table);
    testing_support::writeFile(folder + "/strokes.RRI", "0\t812\r\n812\t790\r\n1602\t805\r\n");
    testing_support::writeFile(folder + "/strokes.ema", "1000\tMark\r\n");
    const auto before = testing_support::folderState(folder);

    std::vector<std::string> labels;
    ui.dialogHandlers = {[&](QDialog& d) {
        for (const char* n : {"Label1", "Label2"}) labels.push_back(platform::ui::toAnsi(d.findChild<QLabel*>(n)->text()));
        return int(QDialog::Accepted);
    }};
    open(folder + "/strokes.csv", 1);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0], kNotRri);
    EXPECT_THAT(labels[1], testing::HasSubstr("Line 1 names the 20 columns of a table, \"TimeStamp (sec), activityIdx"));
    EXPECT_EQ(labels[1].find("Column"), std::string::npos) << labels[1];
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();

    int refused = 0;
    for (const auto& [entry, file] : {std::pair{kCsvEntry, "strokes.csv"}, {kTextEntry, "strokes.txt"}})
        for (const testing_support::TRowingColumn& c : testing_support::RowingOtherQuantities())
            for (const int format : {0, 1})
                for (const char* gain : {"1", "10", "1000"}) {
                    const std::string name = names[size_t(c.Column - 1)];
                    SCOPED_TRACE(entry + ", " + name + ", format " + std::to_string(format) + ", gain " + gain);
                    ui.messages.clear();
                    int shown = 0;
                    ui.dialogHandlers = {[&](QDialog& d) { return ++shown, readColumn(d, 1, c.Column, gain, format); },
                                         [&](QDialog&) { return ++shown, int(QDialog::Rejected); }};
                    open(folder + "/" + file, entryNumber(entry));
                    EXPECT_EQ(shown, 2) << "the dialog again";
                    ASSERT_EQ(ui.messages.size(), 1u) << "nothing asked";
                    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
                    const std::string said = ui.lastText();
                    // Heart rates take no gain: each gain reads them as the one the values beat at.
                    if (format == c.Format && (format == 1 || std::stod(gain) == c.Gain)) {
                        EXPECT_EQ(said, "Column " + std::to_string(c.Column) + " is headed \"" + name +
                                            "\", which names no heart's data: choose the column of the heart rates or RR "
                                            "intervals.");
                    }
                    EXPECT_THAT(said, testing::HasSubstr("Column " + std::to_string(c.Column)));
                    EXPECT_THAT(said, testing::HasSubstr("\"" + name + "\""));
                    EXPECT_THAT(said, testing::HasSubstr("names no heart's data"));
                    EXPECT_EQ(testing_support::folderState(folder), before);
                    EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
                    EXPECT_TRUE(ui.unexpectedDialogs.empty());
                    ++refused;
                }
    EXPECT_EQ(refused, 60);

    // The pulse read as RR intervals (131 to 149 ms): refused with the readings that read it.
    ui.messages.clear();
    ui.dialogHandlers = {[](QDialog& d) { return readColumn(d, 1, 8, "1", 0); },
                         [](QDialog&) { return int(QDialog::Rejected); }};
    open(folder + "/strokes.csv", entryNumber(kCsvEntry));
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string refusal = ui.lastText();
    EXPECT_EQ(testing_support::folderState(folder), before);
    const std::vector<testing_support::Reading> advised = testing_support::advisedReadings(refusal, {0, 1});
    ASSERT_FALSE(advised.empty()) << refusal;
    int followed = 0;
    for (const testing_support::Reading& a : advised) {
        SCOPED_TRACE(refusal);
        const std::string copy = fresh + "/" + std::to_string(++followed) + " strokes.csv";
        testing_support::writeFile(copy, table);
        ui.messages.clear();
        const std::string gain = fixed(a.gain, 0);
        ui.dialogHandlers = {[&](QDialog& d) { return readColumn(d, 1, 8, gain.c_str(), a.format); }};
        open(copy, entryNumber(kCsvEntry));
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << "the advice followed: " << ui.lastText();
        const std::vector<double> rr(Beats().BeatRR.begin(), Beats().BeatRR.begin() + Beats().BeatCount + 1);
        EXPECT_EQ(rr.size(), 60u);
        EXPECT_TRUE(testing_support::plainlyHumanRecord(rr)) << "a human heart's intervals";
        AnalysisDone[adRecordLoaded] = false;
    }
}
