/*
 * Tests how a record of beat intervals gets into the program's global data, through the open
 * dialog, the recent files list, the command line or a direct load. A scripted user interface
 * plays the user: it hands out prepared file choices, answers the notice window and records
 * messages, beeps and dialog requests for the checks. The loaded record lives in globals that
 * outlast a test, so the fixture resets them before and after each of its tests. Tests of refused
 * files load a good record first, take a snapshot of the globals and compare it after the refusal.
 * The format table and the history list class are also tested directly, without that fixture.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>

#include "analysis/core/FileOpen.h"
#include "analysis/core/HistoryList.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Variable.h"
#include "platform/registry/Registry.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Ui.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

#include <sys/stat.h>

using namespace tavrin;
using testing::HasSubstr;
using testing::StartsWith;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// The \x99 is one byte, the trade mark sign in Windows-1252, so label texts must go through toAnsi
// before they can be compared with this string. The blank after it also ends the hex escape.
const std::string kNotice = "Selected file is not a Velantrix\x99 RRI format compatible file.";

// Plays the user of the notice window: records its labels and presses OK.
std::function<int(QDialog&)> noticeReader(std::vector<std::string>& labels) {
    // The vector is captured by reference and must outlive the handler, which runs later, when the
    // notice opens. Clearing it first lets one vector serve several notices in a row.
    return [&labels](QDialog& d) {
        labels.clear();
        for (const char* n : {"Label1", "Label2", "Label3", "Label4", "Label5"})
            labels.push_back(platform::ui::toAnsi(d.findChild<QLabel*>(n)->text()));
        // The return value stands for the result of the dialog, so the code that opened the notice
        // carries on as if OK had been pressed.
        return int(QDialog::Accepted);
    };
}

// n + 1 beat lines of rr ms in the converters' layout.
std::string beatLines(int n, double rr) {
    std::string s;
    // The loop includes n because BeatCount, as the tests check it, is the index of the last beat
    // and beats count from 0: beatLines(60, 1000) writes 61 lines, from 0.00 to 60000.00, and
    // loads with BeatCount 60. Any fraction of rr is cut off by the casts.
    for (int i = 0; i <= n; ++i)
        s += std::to_string(i * static_cast<int>(rr)) + ".00\t" + std::to_string(static_cast<int>(rr)) +
             ".00\r\n";
    return s;
}

// What a load may change, to show that a refused file changes none of it.
struct Snapshot {
    int32_t beatCount, resampledCount, markers;
    float rr0;
    std::string rri, dataFile, markerPath, recFile, patient1;
    bool markerExists, statsDone;
    std::vector<std::string> recent;
    // std::tie makes a tuple of references, so the comparison copies nothing, but the result must
    // not outlive the Snapshot. A field added to the struct has no effect on the comparison until
    // it is listed here too.
    auto tie() const {
        return std::tie(beatCount, resampledCount, markers, rr0, rri, dataFile, markerPath, recFile, patient1,
                        markerExists, statsDone, recent);
    }
    bool operator==(const Snapshot& o) const { return tie() == o.tie(); }
};

Snapshot snapshot() {
    // The braces fill the members by position, in the order of their declaration. Moving a field
    // in the struct means moving its value here as well. The list of recent files starts empty and
    // is filled below.
    Snapshot s{Beats().BeatCount,    Resampled().ResampledCount,
               EventMarkers().Count, Beats().BeatRR[0],
               RriFileName,          DataFileName,
               MarkerFilePath,       RecFileName,
               PatientRecord[1],     MarkerFileExists,
               AnalysisDone[adTimeDomainStats], {}};
    // Keeping the file names in list order means that a refused file shows up here both when it is
    // added and when it merely reorders the list.
    for (const auto& e : HistoryList().Entries())
        s.recent.push_back(e.File);
    return s;
}

class FileOpenTest : public ::testing::Test {
protected:
    TempDir dir;
    testing_support::ScriptedUi ui;

    void SetUp() override {
        // The reset comes first, as the settings below would otherwise be overwritten by it.
        ResetProgramData();
        HistoryList().Clear();
        ProgramDir = dir.path();
        ProgramTitle = "Long-Term Vexa Analysis";
        LongTerm = 1;
        ShowMarkers = true;
        // The registry is redirected into the temporary folder, so the tests neither read nor
        // change the settings of the real user.
        platform::registry::setRoot(dir.file("registry"));
    }
    void TearDown() override {
        // An empty function takes a converter away again. Without this, the one that a test
        // installs for format 14 would stay for later tests while its captured locals are gone.
        // The loop starts at 2 because format 1 is the RRI format itself.
        for (int f = 2; f <= kInputFormatCount; ++f)
            SetConverter(f, {});
        HistoryList().Clear();
        ResetProgramData();
    }
    std::string make(const std::string& name, const std::string& text) {
        writeFile(dir.file(name), text);
        return dir.file(name);
    }
    // A record of 60 beats of 1000 ms with markers and a patient record, loaded before each refusal.
    void loadPrevious() {
        // The three files share the base name prev, which is how the loader finds the markers and
        // the patient data that belong to a record.
        const std::string path = make("prev.RRI", beatLines(60, 1000));
        make("prev.ema", "1000 old\r\n");
        make("prev.rec", "Old patient\r\n");
        // ASSERT leaves this helper alone, not the test that called it: after a failed load here
        // the test is marked as failed but still runs on.
        ASSERT_TRUE(LoadRecordFile(path, kRriFormat).Loaded);
        // A finished analysis is simulated so that the snapshot has something to lose: a refused
        // file that wrongly resets the flags then makes the comparison fail.
        AnalysisDone[adTimeDomainStats] = true;
        // The tests count messages and beeps exactly, so what this first load may have caused must
        // not be counted with theirs.
        ui.messages.clear();
        ui.beeps.clear();
    }
};

} // namespace

TEST_F(FileOpenTest, LoadsRecordWithCompanionFiles) {
    ActualTime = true;
    // The date line comes on top of the 61 beat lines, which gives the 62 lines expected below,
    // while BeatCount stays at 60.
    const std::string path = make("Rec1.RRI", "12.03.2009 10:25:00\r\n" + beatLines(60, 1000));
    // The blank line in the middle must not count as a marker, and either a tab or a blank may end
    // the time. Times are in milliseconds here and in seconds once loaded: 65000 becomes 65.0.
    make("Rec1.EMA", "65000\tStart of exercise\r\n\r\n9500.5 end\r\n");
    make("Rec1.REC", "Name\r\nID\r\n1.1.1970\r\n70\r\n180\r\n");
    // These flags are set beforehand so that the checks after the load prove a reset and not just
    // an initial value.
    AnalysisDone[adTimeDomainStats] = AnalysisDone[adFft] = true;
    DataEdited = true;
    Zoomed = PagingOn = true;

    const TLoadOutcome out = LoadRecordFile(path, kRriFormat);
    ASSERT_TRUE(out.Loaded);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(out.Caption, "Long-Term Vexa Analysis - " + platform::sys::pathInText("Rec1.RRI"));
    EXPECT_TRUE(out.MarkerBarVisible);
    EXPECT_TRUE(out.ActualTimeChecked);

    EXPECT_EQ(RriFileName, path);
    EXPECT_EQ(DataFileName, "Rec1.RRI");
    EXPECT_EQ(FileLineCountText, "62");
    EXPECT_FALSE(FileDateText.empty());
    EXPECT_EQ(Beats().BeatCount, 60);
    EXPECT_EQ(Resampled().ResampledCount, 118);
    EXPECT_EQ(Resampled().ResampledRR[0], 1000.0f);
    // The start time is a fraction of a day: 10:25:00 is 37500 s, and 37500 / 86400 is about
    // 0.434.
    EXPECT_DOUBLE_EQ(RecordingStartTime, (10 * 3600 + 25 * 60) / 86400.0);
    EXPECT_TRUE(AnalysisDone[adRecordLoaded]);
    // Loading sets the flag for the record itself but must clear flags 1 to 9, since results of
    // analyses belong to the record before.
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(AnalysisDone[static_cast<size_t>(i)]) << i;
    EXPECT_FALSE(DataEdited);
    EXPECT_FALSE(Zoomed);
    EXPECT_FALSE(PagingOn);

    EXPECT_EQ(MarkerFilePath, dir.file("Rec1.EMA"));
    EXPECT_TRUE(MarkerFileExists);
    // Markers are stored from index 1, so with a Count of 2 the last one is at Texts[2].
    ASSERT_EQ(EventMarkers().Count, 2);
    EXPECT_EQ(EventMarkers().Times[1], 65.0);
    EXPECT_EQ(EventMarkers().Texts[2], "end");

    EXPECT_EQ(RecFileName, dir.file("Rec1.REC"));
    EXPECT_EQ(PatientRecord[1], "Name");
    EXPECT_EQ(PatientRecord[5], "180");
    EXPECT_EQ(PatientRecord[6], "");

    ASSERT_FALSE(HistoryList().Entries().empty());
    EXPECT_EQ(HistoryList().Entries()[0].File, path);
    // Equal counts show that the busy state was switched off as often as it was switched on.
    EXPECT_EQ(ui.busyOn, ui.busyOff);
}

TEST_F(FileOpenTest, RefusedFileShowsNoticeAndChangesNothing) {
    // This wording is part of several expected reasons and is compared in full, so a change of the
    // message in the program must be repeated here and in the test after this one.
    const std::string beatLine = "a beat line was expected: the time of the beat (elapsed ms such as 812.00, or a clock time), a blank or "
                                 "a tab, and the RR interval in milliseconds.";
    const std::string noSecondLine = "The file ends after line 1; on line 2 " + beatLine;
    struct Case {
        const char* name;
        std::string text;
        std::string reason; // the notice's second line
    } cases[] = {
        {"no separator", "812\r\n790\r\n805\r\n",
         "Line 2 holds one column, \"790\", where " + beatLine +
             " The start or time column is missing (a list of intervals alone is no record file)."},
        {"word lines", "hello\r\nworld foo\r\nbar baz\r\n",
         "Line 2 holds \"world foo\" where " + beatLine + " Neither its first nor its second column is a number."},
        {"one line", "0.00 812.00\r\n", noSecondLine},
        // Without a line break the look reads the whole file, once: 4 and 16 MiB.
        {"no line break, 4 MiB", std::string(std::size_t(4) << 20, '7'), noSecondLine},
        {"no line break, 16 MiB", "0.00 812.00" + std::string(std::size_t(16) << 20, ' '), noSecondLine},
    };
    loadPrevious();
    const Snapshot before = snapshot();
    for (const auto& c : cases) {
        // The same name is written again for each case, so the cases differ in content only and
        // the content alone decides the refusal.
        const std::string path = make("bad.RRI", c.text);
        ui.messages.clear();
        ui.beeps.clear();
        ui.fileRequests.clear();
        std::vector<std::string> labels;
        ui.dialogHandlers = {noticeReader(labels)};
        // A refused file brings the open dialog back. The second answer, nullopt, is the user's
        // Cancel and ends the loop inside RunFileOpen, which explains the two requests expected
        // below.
        ui.openChoices = {platform::ui::FileChoice{path, 1}, std::nullopt};
        const TLoadOutcome out = RunFileOpen({});
        EXPECT_FALSE(out.Loaded) << c.name;
        EXPECT_TRUE(ui.messages.empty()) << c.name;
        ASSERT_EQ(labels.size(), 5u) << c.name;
        // When a reason follows, the first line is expected without its full stop, hence the last
        // character of kNotice is cut off.
        EXPECT_EQ(labels[0], kNotice.substr(0, kNotice.size() - 1)) << c.name;
        EXPECT_EQ(labels[1], c.reason) << c.name;
        EXPECT_TRUE(ui.unexpectedDialogs.empty()) << c.name;
        EXPECT_THAT(ui.beeps, testing::ElementsAre(platform::ui::BeepKind::Warning)) << c.name;
        EXPECT_EQ(ui.fileRequests.size(), 2u) << c.name << ": the dialog is shown again";
        EXPECT_TRUE(snapshot() == before) << c.name;
    }
    // Recent Files refuses the same files.
    for (const char* text : {"812\r\n790\r\n", "hello\r\nworld foo\r\n"}) {
        std::vector<std::string> labels;
        ui.dialogHandlers = {noticeReader(labels)};
        EXPECT_FALSE(OpenRecentFile(make("bad2.RRI", text)).Loaded);
        ASSERT_EQ(labels.size(), 5u);
        EXPECT_THAT(labels[1], StartsWith("Line ")) << text;
        EXPECT_TRUE(snapshot() == before) << text;
    }
}

// Without the converters no entry of File > Open can be tried on a file of no record: the notice names
// none, for a list the text entry would read and for a table the MS-Excel entry would.
TEST_F(FileOpenTest, WithoutConvertersTheNoticeNamesNoEntry) {
    const std::string beatLine = "a beat line was expected: the time of the beat (elapsed ms such as 812.00, or a clock "
                                 "time), a blank or a tab, and the RR interval in milliseconds.";
    std::string list = "RR (ms)\r\n", table = "time,rr\r\n";
    const int rr[] = {812, 790, 805, 843};
    for (int i = 0; i < 40; ++i) {
        list += std::to_string(rr[i % 4]) + "\r\n";
        table += std::to_string(i + 1) + "," + std::to_string(rr[i % 4]) + "\r\n";
    }
    const struct {
        const char* name;
        std::string text, reason;
    } cases[] = {
        {"list.txt", list,
         "Line 2 holds one column, \"812\", where " + beatLine +
             " The start or time column is missing (a list of intervals alone is no record file)."},
        {"table.csv", table,
         "Line 2 holds \"1,812\" where " + beatLine + " Its fields are separated by \",\" where a blank or a tab is needed."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> labels;
        ui.dialogHandlers = {noticeReader(labels)};
        // Format 1 is chosen although the names end in .txt and .csv: the content is judged, not
        // the extension.
        ui.openChoices = {platform::ui::FileChoice{make(c.name, c.text), 1}, std::nullopt};
        EXPECT_FALSE(RunFileOpen({}).Loaded) << c.name;
        ASSERT_EQ(labels.size(), 5u) << c.name;
        EXPECT_EQ(labels[1], c.reason) << c.name;
    }
}

TEST_F(FileOpenTest, UnreadableFileChangesNothing) {
    loadPrevious();
    const Snapshot before = snapshot();
    // This name was never created. A file that cannot be read gives an error message instead of
    // the notice window, which is kept for files of the wrong content.
    EXPECT_FALSE(OpenRecentFile(dir.file("gone.RRI")).Loaded);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_THAT(ui.messages[0].text, StartsWith("File not found"));
    EXPECT_TRUE(snapshot() == before);

    ui.messages.clear();
    // Named as a refused interval is: the line, then the file.
    const std::string badTime = make("bad time ä.RRI", "12.03.2009 25:61:00\r\n0 812\r\n1 790\r\n");
    EXPECT_FALSE(OpenRecentFile(badTime).Loaded);
    EXPECT_EQ(ui.lastText(), "Line 1: '25:61:00' is not a valid time\n" + badTime);
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(FileOpenTest, DialogAsksWithFormatAndFolder) {
    InputFormat = 5;
    DataFolder = dir.path();
    ui.openChoices = {std::nullopt};
    EXPECT_FALSE(RunFileOpen({}).Loaded);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const auto& req = ui.fileRequests[0];
    // The filter index counts from 1 and equals the format number, while the filter list counts
    // from 0: format 21 is filters[20].
    EXPECT_EQ(req.filterIndex, 5);
    EXPECT_EQ(req.initialDir, dir.path());
    EXPECT_TRUE(req.fileName.empty());
    EXPECT_TRUE(req.mustExist);
    ASSERT_EQ(req.filters.size(), 21u);
    EXPECT_EQ(req.filters[0], "Velantrix\x99 RRI files (*.RRI)");
    // The configured extension is file-name bytes, marked to show as the files are named.
    EXPECT_EQ(req.filters[20], "Text Files (*." + platform::sys::pathInText("TXT") + ")");
    EXPECT_EQ(InputFormat, 5);
}

TEST_F(FileOpenTest, FormatWithoutConverterSaysSoAndChangesNothing) {
    loadPrevious();
    const Snapshot before = snapshot();
    DataFolder = "/elsewhere";
    std::map<std::string, std::string> written;
    TOpenContext ctx;
    // The writer stands in for the program's settings store, and the map shows afterwards which
    // values would have been saved.
    ctx.WriteSystemValue = [&](const std::string& k, const std::string& v) { written[k] = v; };
    ui.openChoices = {platform::ui::FileChoice{make("x.HRM", "data"), 18}};
    EXPECT_FALSE(RunFileOpen(ctx).Loaded);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_THAT(ui.messages[0].text, HasSubstr("\"Polar\x99 files (*.HRM)\" cannot be opened yet"));
    // Only one request is expected: a missing converter ends the command, whereas a file refused
    // for its content brings the dialog back.
    EXPECT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(InputFormat, 1);
    // The chosen file lies in another folder than /elsewhere, so a folder taken over before the
    // failure would be seen here.
    EXPECT_EQ(DataFolder, "/elsewhere");
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(FileOpenTest, ConverterRunsAndItsRriFileLoads) {
    const std::string source = make("x.csv", "not an RRI file");
    const std::string converted = make("x.RRI", beatLines(60, 800));
    int calls = 0;
    // The lambda holds references to locals of this test, so it may be called only while the test
    // runs. TearDown removes it.
    SetConverter(14, [&](const std::string& src, TInputFormat f) {
        EXPECT_EQ(src, source);
        EXPECT_EQ(f, 14);
        // First call: the user cancels the converter's dialog, so the open dialog comes back.
        return ++calls == 1 ? TConvertResult{} : TConvertResult{false, converted};
    });
    std::map<std::string, std::string> written;
    TOpenContext ctx;
    ctx.WriteSystemValue = [&](const std::string& k, const std::string& v) { written[k] = v; };
    ui.openChoices = {platform::ui::FileChoice{source, 14}, platform::ui::FileChoice{source, 14}};

    const TLoadOutcome out = RunFileOpen(ctx);
    ASSERT_TRUE(out.Loaded);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ui.fileRequests.size(), 2u);
    // The format picked before the cancelled conversion is offered again in the second dialog.
    EXPECT_EQ(ui.fileRequests[1].filterIndex, 14);
    // The format and the folder remembered are those of the file the user chose, while RriFileName
    // names the converted file that was actually loaded.
    EXPECT_EQ(InputFormat, 14);
    EXPECT_EQ(DataFolder, dir.path());
    EXPECT_EQ(written["default format"], "14");
    EXPECT_EQ(written["Data directory"], dir.path());
    EXPECT_EQ(RriFileName, converted);
    EXPECT_EQ(Beats().BeatCount, 60);
    EXPECT_FALSE(out.MarkerBarVisible);
}

TEST_F(FileOpenTest, RecentFileAndCommandLineLoadAsRri) {
    const std::string path = make("a.RRI", beatLines(60, 1000));
    // A format other than 1 is set so that the next check shows the recent file being loaded as
    // RRI whatever was chosen last.
    InputFormat = 14;
    ASSERT_TRUE(OpenRecentFile(path).Loaded);
    EXPECT_EQ(InputFormat, 1);

    std::filesystem::create_directory(dir.file("My Records"));
    const std::string spaced = make("My Records/b c.RRI", beatLines(40, 900));
    DataFolder.clear();
    // An unquoted path with blanks arrives as several arguments. They are joined with one blank
    // each: "My", "Records/b" and "c.RRI" become "My Records/b c.RRI".
    ASSERT_TRUE(OpenCommandLineFile({dir.file("My"), "Records/b", "c.RRI"}).Loaded);
    EXPECT_EQ(RriFileName, spaced);
    EXPECT_EQ(DataFolder, dir.file("My Records"));
    EXPECT_EQ(Beats().BeatCount, 40);
    ASSERT_EQ(HistoryList().Entries().size(), 2u);
    EXPECT_EQ(HistoryList().Entries()[0].File, spaced);
    EXPECT_EQ(HistoryList().Entries()[0].Name, "b c.RRI");

    EXPECT_FALSE(OpenCommandLineFile({""}).Loaded);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FileOpenTest, NewRecordWithoutMarkerFileHasNoMarkers) {
    loadPrevious();
    ASSERT_EQ(EventMarkers().Count, 1);
    const TLoadOutcome out = LoadRecordFile(make("plain.RRI", beatLines(30, 1000)), kRriFormat);
    ASSERT_TRUE(out.Loaded);
    // The marker of the previous record must not survive into a record that has no marker file of
    // its own.
    EXPECT_EQ(EventMarkers().Count, 0);
    EXPECT_FALSE(MarkerFileExists);
    EXPECT_FALSE(out.MarkerBarVisible);
    EXPECT_EQ(PatientRecord[1], "");
    EXPECT_FALSE(out.ActualTimeChecked);
    EXPECT_EQ(RecordingStartTime, 0.0);
}

TEST_F(FileOpenTest, ClockTimeNeedsActualTime) {
    ActualTime = false;
    ASSERT_TRUE(
        LoadRecordFile(make("h.RRI", "12.03.2009 10:25:00\r\n" + beatLines(10, 1000)), kRriFormat).Loaded);
    // The file does hold a clock time, but with ActualTime off the record starts at 0, although
    // RecordingTimeValue is still above zero.
    EXPECT_EQ(RecordingStartTime, 0.0);
    EXPECT_GT(RecordingTimeValue, 0.0);
}

TEST_F(FileOpenTest, EvenlySpacedFormatTakesBeatsOver) {
    ASSERT_TRUE(
        LoadRecordFile(make("ff.RRI", "0 500\r\n1 510\r\n2 520\r\n3 530\r\n"), kFreezeFramerFormat).Loaded);
    // In this format the beats become the evenly spaced series as they are: four lines give four
    // values, 500 to 530, with no resampling at 0.5 s.
    EXPECT_EQ(Resampled().ResampledCount, 4);
    EXPECT_EQ(Resampled().ResampledRR[0], 500.0f);
    EXPECT_EQ(Resampled().ResampledRR[3], 530.0f);
}

TEST_F(FileOpenTest, LongFilesLoadTheFirstBeatsAndMarkersAndSaySo) {
    const std::string path = dir.file("long.RRI");
    {
        // The inner block closes the stream, so the whole file is on disk before it is loaded. The
        // time column is 0 throughout, so the length of the record can come only from the
        // intervals.
        std::ofstream f(path, std::ios::binary);
        for (int i = 0; i < 1000003; ++i)
            f << "0 1000\n"; // beats 0..1,000,000 and two more
    }
    std::string markers;
    // The loop writes one marker more than kMaxMarkers. The last one kept is number 1000 at
    // 1000000 ms, that is 1000.0 s.
    for (int i = 1; i <= 1001; ++i)
        markers += std::to_string(i * 1000) + " m\n";
    make("long.ema", markers);

    ASSERT_TRUE(LoadRecordFile(path, kRriFormat).Loaded);
    EXPECT_EQ(Beats().BeatCount, kMaxBeatIndex);
    EXPECT_EQ(EventMarkers().Count, kMaxMarkers);
    EXPECT_EQ(EventMarkers().Times[kMaxMarkers], 1000.0);
    // 1,000,000 s of beats are 2,000,000 samples of 0.5 s: the series holds the first 1,000,001.
    EXPECT_EQ(Resampled().ResampledCount, kMaxBeatIndex + 1);
    // Each limit reports for itself, and the order is fixed: beats, markers, then the resampled
    // series. Its 1,000,001 samples at 0.5 s reach from 0 to 500000 s.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_THAT(ui.messages[0].text, HasSubstr("the first 1000001 beats were loaded and 2 were left out."));
    EXPECT_THAT(ui.messages[1].text, HasSubstr("the first 1000 were loaded and 1 was left out."));
    EXPECT_THAT(ui.messages[2].text, HasSubstr("covers only the first 500000 s"));
}

TEST_F(FileOpenTest, NoticeNamesTheEditionsExampleFile) {
    std::filesystem::create_directory(dir.file("RRIsamples"));
    make("RRIsamples/RRI-L_Velantrix_example.RRI", beatLines(3, 1000));
    // SetUp chose the long-term edition, so the notice looks for the example file with RRI-L in
    // its name, which was created above.
    std::vector<std::string> labels;
    ui.dialogHandlers = {noticeReader(labels)};
    ShowIncompatibleRriNotice(dir.file("x.RRI"));
    EXPECT_EQ(labels, (std::vector<std::string>{
                          kNotice, "", "The file format should be identical to the format of the example file:",
                          dir.file("RRIsamples/RRI-L_Velantrix_example.RRI") + ".", ""}));
    LongTerm = 0; // the short-term edition's example is not there: where it belongs instead
    ui.dialogHandlers = {noticeReader(labels)};
    ShowIncompatibleRriNotice(dir.file("x.RRI"));
    EXPECT_EQ(labels[3], "For technical reasons the full example file is not included in the downloaded package.");
    EXPECT_EQ(labels[4], "Where the example file belongs: " + dir.file("RRIsamples/RRI-Velantrix_example.RRI") + ".");
}

// ---- Formats ------------------------------------------------------------------------------------

TEST(InputFormats, TableTexts) {
    // The first argument is the extension of format 7, the second that of format 21. The others
    // have fixed extensions.
    const auto t = InputFormatTable("OUT", "DAT");
    // The configured extensions are file-name bytes, marked to show as the files are named.
    const std::string out = platform::sys::pathInText("OUT"), dat = platform::sys::pathInText("DAT");
    // Description, pattern and caption are compared separately because they differ in small ways,
    // such as the missing blank before the bracket in the description of format 14 or the
    // lower-case pattern of format 12.
    struct Case {
        int format;
        std::string description, pattern, caption;
    } cases[] = {
        {1, "Velantrix\x99 RRI files (*.RRI)", "*.RRI", "Velantrix\x99 RRI files (*.RRI)"},
        {7, "Finometer\x99 Format - Beatscope\x99 files (*." + out + ")", "*." + out,
         "Finometer\x99 Format - Beatscope\x99 files (*." + out + ")"},
        {12, "Mini Mitter\x99 ML2000 series files (*.HR_)", "*.hr_",
         "Mini Mitter\x99 ML2000 series files (*.HR_)"},
        {13, "Mortara\x99 (H-Scribe, ver. > 4.0) holter (*.TXT)", "*.TXT",
         "Mortara\x99 (H-Scribe, ver 4.0 and later) holter files (*.TXT)"},
        {14, "MS-Excel\x99 files(*.CSV)", "*.CSV", "MS-Excel\x99 files (*.CSV)"},
        {21, "Text Files (*." + dat + ")", "*." + dat, "Text Files (*." + dat + ")"},
    };
    for (const auto& c : cases) {
        // The table is indexed by the format number itself, so format 1 is at index 1 and not at
        // 0.
        const auto& e = t[static_cast<size_t>(c.format)];
        EXPECT_EQ(e.Number, c.format);
        EXPECT_EQ(e.Description, c.description) << c.format;
        EXPECT_EQ(e.Pattern, c.pattern) << c.format;
        EXPECT_EQ(e.Caption, c.caption) << c.format;
    }
    EXPECT_EQ(t[11].Converter, "NaloziASC");
    EXPECT_EQ(t[12].Converter, "NaloziML2000");
    // The filter text is one string in which description and pattern alternate, separated by a
    // bar, in the order of the format numbers.
    EXPECT_THAT(
        OpenDialogFilterText("OUT", "TXT"),
        StartsWith(
            "Velantrix\x99 RRI files (*.RRI)|*.RRI|Biopac\x99 Zephyr BioHarness\x99 files (*.CSV)|*.CSV|"));
}

TEST(InputFormats, DefaultFormatItems) {
    // This test has no fixture, so it resets the globals itself, here and at its end.
    ResetProgramData();
    std::vector<std::string> written;
    const TSystemValueWriter write = [&](const std::string& k, const std::string& v) {
        written.push_back(k + "=" + v);
    };
    struct Click {
        int item;
        bool opensDialog;
        // Menu items count from 0 and formats from 1: item 3 is format 4. The middle value tells
        // whether the click should go on to the open dialog.
        int format;
    } clicks[] = {{0, true, 1}, {3, false, 4}, {11, false, 12}, {13, true, 14}, {20, true, 21}};
    for (const auto& c : clicks) {
        EXPECT_EQ(FormatItemClick(c.item, write), c.opensDialog) << c.item;
        EXPECT_EQ(InputFormat, c.format);
        EXPECT_EQ(written.back(), "default format=" + std::to_string(c.format));
        EXPECT_EQ(DefaultFormatItem(write), c.item);
    }
    // The formats run from 1 to 21. A stored number outside that range, just below, just above or
    // negative, falls back to format 1, which is item 0.
    for (int stored : {0, 22, -3}) {
        InputFormat = stored;
        EXPECT_EQ(DefaultFormatItem(write), 0) << stored;
        EXPECT_EQ(InputFormat, 1);
    }
    ResetProgramData();
}

// ---- Recent files -------------------------------------------------------------------------------

TEST(RecentFiles, NewestFirstAtMostTen) {
    THistoryList list;
    // Twelve files go into a list that holds ten, so the two oldest, f1 and f2, drop out and f3 is
    // left at the end.
    for (int i = 1; i <= 12; ++i)
        list.Add("/d/f" + std::to_string(i) + ".RRI");
    ASSERT_EQ(list.Entries().size(), 10u);
    EXPECT_EQ(list.Entries().front().File, "/d/f12.RRI");
    EXPECT_EQ(list.Entries().back().File, "/d/f3.RRI");
    list.Add("/d/f5.RRI"); // listed already: moves to the top
    std::vector<std::string> files;
    for (const auto& e : list.Entries())
        files.push_back(e.File.substr(3));
    // Moving f5 to the top closes its old gap: the length stays ten, no name appears twice and f3
    // is not pushed out.
    EXPECT_EQ(files, (std::vector<std::string>{"f5.RRI", "f12.RRI", "f11.RRI", "f10.RRI", "f9.RRI", "f8.RRI",
                                               "f7.RRI", "f6.RRI", "f4.RRI", "f3.RRI"}));
    EXPECT_EQ(list.Entries().front().Name, "f5.RRI");
}

TEST(RecentFiles, KeptInTheRegistry) {
    TempDir dir;
    platform::registry::setRoot(dir.path());
    THistoryList list;
    list.Add("/d/a.RRI");
    list.Add("/d/b.RRI");
    list.Save("LT-Vexa");
    const std::string key = "\\Software\\velantrix\\LT-Vexa\\HistoryList";
    EXPECT_EQ(THistoryList::RegistryKey("LT-Vexa"), key);
    // Number 0 is the newest entry, so b, added last, is File0 and the older a is at index 1.
    EXPECT_EQ(platform::registry::readString(key, "File0"), "/d/b.RRI");
    EXPECT_EQ(platform::registry::readString(key, "Name1"), "a.RRI");

    list.Clear();
    list.Add("/d/c.RRI");
    // Saving has to delete values beyond the new length. If File1 stayed behind, a file already
    // cleared from the list could come back on the next load.
    list.Save("LT-Vexa"); // fewer entries: the old ones go
    EXPECT_FALSE(platform::registry::readString(key, "File1").has_value());

    THistoryList loaded;
    loaded.Load("LT-Vexa");
    ASSERT_EQ(loaded.Entries().size(), 1u);
    EXPECT_EQ(loaded.Entries()[0].File, "/d/c.RRI");
    THistoryList other;
    other.Load("Vexa"); // each edition has its own list
    EXPECT_TRUE(other.Entries().empty());
}

TEST_F(FileOpenTest, HostileFilesAreRefusedWithTheReasonAndTheRecordStays) {
    const std::string fifo = dir.file("pipe.RRI");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder.RRI");
    std::filesystem::create_directory(folder);
    // Sparse: above the limit without taking the space; two beat lines pass the content test.
    const std::string huge = make("huge.RRI", "0.00 812.00\r\n812.00 790.00\r\n");
    std::filesystem::resize_file(huge, (std::size_t(64) << 20) + 1);
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {fifo, "Not a regular file"},
        {folder, ""},
        {huge, "File too large"},
        {make("empty.RRI", ""), "is empty."},
        {testing_support::fixture("hostile/rr_3.4e38.RRI"), "Line 4 holds the RR interval \"3.4e38\""},
        {testing_support::fixture("hostile/rr_inf.RRI"), "Line 8 holds the RR interval \"inf\""},
    };
    loadPrevious();
    const Snapshot before = snapshot();
    for (const Case& c : cases) {
        ui.messages.clear();
        EXPECT_FALSE(OpenRecentFile(c.path).Loaded) << c.path;
        ASSERT_EQ(ui.messages.size(), 1u) << c.path;
        EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error) << c.path;
        EXPECT_THAT(ui.messages[0].text, HasSubstr(c.reason)) << c.path;
        // Besides the reason, the message must name the file concerned.
        EXPECT_THAT(ui.messages[0].text, HasSubstr(c.path)) << c.path;
        EXPECT_TRUE(snapshot() == before) << c.path;
    }
}

TEST_F(FileOpenTest, MarkerFileWithATimeNoRecordReachesIsRefusedAndTheRecordLoads) {
    const TLoadOutcome out = OpenRecentFile(testing_support::fixture("hostile/marker_1e80.RRI"));
    ASSERT_TRUE(out.Loaded);
    // One impossible time rejects the marker file as a whole, so no marker is kept, but the beats
    // are independent of it and the load still succeeds with a warning.
    EXPECT_EQ(EventMarkers().Count, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Warning);
    EXPECT_THAT(ui.messages[0].text, HasSubstr("Line 2 of the marker file holds the time \"1e80\""));
    EXPECT_THAT(ui.messages[0].text, HasSubstr("marker_1e80.ema"));
}

// A FIFO without a writer would block an ordinary open for ever, a device would never end: File >
// Open refuses both at once, whatever the name and the format chosen. A hang ends this program at the
// test harness's timeout.
TEST_F(FileOpenTest, FifoAndDeviceAreRefusedAtOnceByFileOpen) {
    loadPrevious();
    const Snapshot before = snapshot();
    // Three names, each as pipe and as device, with two formats each, give twelve attempts.
    for (const char* name : {"p.RRI", "p.EDF", "p.hea"}) {
        const std::string fifo = dir.file(std::string("fifo-") + name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // A character device under the name (through a link: making device nodes needs rights).
        const std::string device = dir.file(std::string("dev-") + name);
        std::filesystem::create_symlink("/dev/zero", device);
        for (const std::string& path : {fifo, device}) {
            // Format 18 has no converter here, yet the same refusal is expected for it as for RRI.
            // The file type must therefore be checked before the converter is looked up.
            for (int format : {int(kRriFormat), 18}) {
                SCOPED_TRACE(path + " as format " + std::to_string(format));
                ui.messages.clear();
                ui.fileRequests.clear();
                ui.openChoices = {platform::ui::FileChoice{path, format}, std::nullopt};
                EXPECT_FALSE(RunFileOpen({}).Loaded);
                ASSERT_EQ(ui.messages.size(), 1u);
                EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
                EXPECT_EQ(ui.messages[0].text, "The file " + path +
                                                   " cannot be opened: Not a regular file (a pipe, device or socket).");
                EXPECT_EQ(ui.fileRequests.size(), 2u); // the dialog comes again
                EXPECT_TRUE(snapshot() == before);
            }
            // The content test of the dialog's road refuses it too, without waiting.
            EXPECT_FALSE(PassesRriContentTest(path));
        }
    }
}
