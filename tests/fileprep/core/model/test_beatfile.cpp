// The beat list, the RRI writer, the 24-hour start time, the marker file and the repository rules.
#include <cerrno>
#include <clocale>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fileprep/core/BeatFile.h"
#include "fileprep/core/MarkerFile.h"
#include "fileprep/core/Repository.h"
#include "support/TestFiles.h"

using namespace pramo;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(RriWriter, KeptBeatsInMillisecondsWithPointAndCrLf) {
    const double time[] = {1.2345, 2.0, 2.8};
    const double rr[] = {812, 0, 800};
    // Written by hand: 1.2345 s is 1234.50 ms; the beat with RR 0 is left out, the others keep their times.
    const std::string expected = "1234.50\t812.00\r\n2800.00\t800.00\r\n";
    EXPECT_EQ(FormatRri(time, rr, 3, nullptr).Text, expected);
    const std::string header = "12.03.2024\t13:05:09";
    EXPECT_EQ(FormatRri(time, rr, 3, &header).Text, header + "\r\n" + expected);
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        EXPECT_EQ(FormatRri(time, rr, 3, nullptr).Text, expected);
        std::setlocale(LC_ALL, old.c_str());
        std::setlocale(LC_NUMERIC, "C");
    }
    // Only deleted beats: nothing but the first line.
    const double zero[] = {0, 0};
    EXPECT_EQ(FormatRri(time, zero, 2, &header).Text, header + "\r\n");
}

// A value the two-decimal form cannot hold in its buffer, or no record holds, is never written as
// something else: the writer gives no text and says which beat and why.
TEST(RriWriter, ABeatNoRecordHoldsGivesNoTextButItsReason) {
    std::string out = "kept";
    EXPECT_FALSE(AppendFixed2(out, 1e70));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(AppendFixed2(out, 86400000));
    EXPECT_EQ(out, "kept86400000.00");
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double time, rr;
        std::string said; // "" : written
    } rows[] = {
        {2.0, 86400000, ""},
        {2.0, 86400000.5, "Beat 2 has the RR interval 86400000.50 ms, which no record holds (at most 86400000 ms, a day)"},
        {2.0, 1e61, "Beat 2 has the RR interval 1.00e+61 ms"},
        {2.0, nan, "Beat 2 has the RR interval nan ms"},
        {inf, 800, "Beat 2 has the time inf ms, which no record holds (at most 86400086400000 ms)"},
        {1e300, 800, "Beat 2 has the time 1.00e+303 ms"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.said);
        const double time[] = {1.0, r.time}, rr[] = {800, r.rr};
        const TRriText t = FormatRri(time, rr, 2, nullptr);
        EXPECT_EQ(t.Problem.substr(0, r.said.size()), r.said);
        EXPECT_EQ(t.Problem.empty(), r.said.empty());
        EXPECT_EQ(t.Text.empty(), !r.said.empty());
    }
}

TEST(RriWriter, StartTimeIn24HourForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"12:30:15 PM", "12:30:15"}, {"1:05:09 PM", "13:05:09"}, {"09:15:00.250", "09:15:00"},
        {"9:15:00 AM", "9:15:00"},   {"12:30:15 AM", "00:30:15"}, {"1:05:09.500 PM", "13:05:09"},
        {"23:59:59", "23:59:59"},    {"11:00 PM", "23:00:00"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StartTime24(in), out) << in;
    EXPECT_EQ(StartTime24("13:99:00 PM"), std::nullopt);
    EXPECT_EQ(StartTime24("noon PM"), std::nullopt);
}

TEST(RriWriter, ASaveRefusedAfterEditingDoesNotBlameTheDetector) {
    // Kept beats of the list as loaded: fewer than two means the detector found no series.
    for (int32_t loaded : {0, 1})
        EXPECT_EQ(SaveRefusedText(loaded), NoBeatsText()) << loaded;
    for (int32_t loaded : {2, 70}) {
        const std::string text = SaveRefusedText(loaded);
        EXPECT_EQ(text.find("threshold"), std::string::npos) << loaded;
        EXPECT_NE(text.find("after editing"), std::string::npos) << loaded;
        EXPECT_NE(text.find("No RRI file is written."), std::string::npos) << loaded;
    }
}

TEST(BeatList, SkipsDeletedBeatsAndTheHeaderAndCountsWhatDoesNotFit) {
    const std::string list = "12.03.2024\t09:00:00\r\n800\t800\r\n1600\t0\r\n2400\t800\r\n\r\n3150 750\n3900\t0\r\n";
    double t[4], rr[4];
    TBeatListRead r = ParseBeatList(list, true, t, rr, 4);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 3);
    EXPECT_DOUBLE_EQ(t[0], 0.8);
    EXPECT_DOUBLE_EQ(t[1], 2.4);
    EXPECT_DOUBLE_EQ(rr[2], 750);
    EXPECT_DOUBLE_EQ(r.lastTime, 3900);
    EXPECT_EQ(r.lines, 5); // the beats without an interval too
    r = ParseBeatList(list, true, t, rr, 2);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(r.leftOut, 1);
    // Without skipping, the date line is no pair of numbers.
    r = ParseBeatList(list, false, t, rr, 4);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problem, "Line 1 of the beat list is not a time and an RR interval.");
    EXPECT_EQ(r.count, 0);
}

TEST(BeatList, FileLongerThanAPieceReadsAsAWholeOne) {
    // 300,000 lines of about 21 bytes (6 MB, more than one read): beat k at k x 800 ms with RR 800,
    // except every tenth line, a deleted beat (RR 0). 270,000 kept beats, 250,000 fit.
    TempDir dir;
    std::string text = "14.12.2026\t08:00:00\r\n";
    for (int k = 1; k <= 300000; ++k)
        text += std::to_string(k * 800) + ".00\t" + (k % 10 == 0 ? "0.00" : "800.00") + "\r\n";
    writeFile(dir.file("Temp.tmp"), text);
    std::vector<double> time(250000), rr(250000);
    TBeatListRead r;
    ASSERT_EQ(ReadBeatListFile(dir.file("Temp.tmp"), true, time.data(), rr.data(), 250000, r), 0);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.count, 250000);
    EXPECT_EQ(r.leftOut, 20000);
    EXPECT_EQ(r.lastTime, 300000.0 * 800);
    // Kept beat i is line k = i + i / 9 + 1.
    for (int i : {0, 8, 9, 123456, 249999}) {
        const int k = i + i / 9 + 1;
        EXPECT_DOUBLE_EQ(time[std::size_t(i)], k * 0.8) << i;
        EXPECT_EQ(rr[std::size_t(i)], 800.0) << i;
    }
    // A bad line is named by its number in the whole file.
    const std::size_t at = text.rfind('\n', text.size() - 2) + 1; // the last line, line 300,001
    writeFile(dir.file("Temp.tmp"), text.substr(0, at) + "x\r\n");
    ASSERT_EQ(ReadBeatListFile(dir.file("Temp.tmp"), true, time.data(), rr.data(), 250000, r), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problem, "Line 300001 of the beat list is not a time and an RR interval.");
    EXPECT_EQ(ReadBeatListFile(dir.file("none.tmp"), true, time.data(), rr.data(), 250000, r), ENOENT);
}

// A beat of a record stands after the line above, its interval beginning no earlier than that beat:
// the step from the line above may be the interval (two decimals each way) or longer (the detector
// writes no interval after a pause longer than it counts); the first line's interval begins before
// the list (a heart-sound list's is longer than its time by its smoothing, at most 200 ms). Where the
// samples are known, no beat lies past their end (1000 samples at 500 Hz end at 2000 ms). A record
// holds the beats kept: a line of 0 ms is refused, not left out.
TEST(BeatList, RecordBeatsStandWhereTheirIntervalsPutThem) {
    static const TRecordRules anyRecord, samples{2000, "the entry's 1000 samples at 500 Hz"};
    const struct {
        const char* what;
        std::string list;
        std::string problem; // "" when the list is taken
        const TRecordRules& rules = anyRecord;
    } rows[] = {
        {"steps equal to their intervals", "800.00\t800.00\r\n1600.00\t800.00\r\n2350.50\t750.50\r\n", ""},
        {"a first interval longer than its time", "728.00\t738.00\r\n1528.00\t800.00\r\n", ""},
        {"a first interval longer than its time by the largest smoothing", "1000.00\t1200.00\r\n1800.00\t800.00\r\n", ""},
        {"a first interval a hundredth longer still, as rounding leaves it", "1000.00\t1200.01\r\n", ""},
        {"a first interval longer than its time by 200.02 ms", "1000.00\t1200.02\r\n1800.00\t800.00\r\n",
         "Line 1 of the beat list gives the RR interval 1200.02, longer than its beat time 1000.00 by more than 200 ms: a "
         "first interval begins at most that long before the recording."},
        {"a first interval of a day after 500 ms", "500.00\t86400000.00\r\n1300.00\t800.00\r\n",
         "Line 1 of the beat list gives the RR interval 86400000.00, longer than its beat time 500.00 by more than 200 "
         "ms: a first interval begins at most that long before the recording."},
        {"an interval a hundredth longer than its step, as rounding leaves it", "800.00\t800.00\r\n1600.00\t800.01\r\n", ""},
        {"a step longer than its interval, after a pause", "800.00\t800.00\r\n40000.00\t700.00\r\n", ""},
        {"a beat of 0 ms between, which the line leaves out", "800\t800\n1600\t0\n2400\t800\n",
         "Line 2 of the beat list gives the RR interval 0, which no heart makes: an RR interval lies above 0 and up to "
         "86400000 ms."},
        {"a beat of -0 ms, as no writer writes it", "6498.00\t818.00\n7316.00\t-0.000\n8134.00\t818.00\n",
         "Line 2 of the beat list gives the RR interval -0.000, which no heart makes: an RR interval lies above 0 and "
         "up to 86400000 ms."},
        {"times of fourteen digits", "86400000000000.00\t800.00\n86400000000800.00\t800.00\n", ""},
        {"an interval two hundredths longer than its step", "800.00\t800.00\r\n1600.00\t800.02\r\n",
         "Line 2 of the beat list gives the RR interval 800.02, longer than the 800.00 ms since the line above it: a "
         "beat's interval begins no earlier than the beat before."},
        {"an interval reaching past the line above", "800\t800\n1600\t700\n2400\t1600\n",
         "Line 3 of the beat list gives the RR interval 1600, longer than the 800.00 ms since the line above it: a "
         "beat's interval begins no earlier than the beat before."},
        {"two beats at one time", "800\t800\n800\t800\n",
         "Line 2 of the beat list gives the beat time 800, not after the time 800.00 of the line above it: a "
         "record's beats follow one another."},
        {"a NUL byte", std::string("800\t800\n16\x00" "00\t800\n", 18),
         "Line 2 of the beat list holds binary data (its character 3 is the byte 0, which no text holds)."},
        {"an end-of-file mark inside", "800\t800\n\x1a\n1600\t800\n",
         "Line 2 of the beat list holds binary data (its character 1 is the byte 26, which no text holds)."},
        {"a last beat at the samples' end", "800.00\t800.00\r\n2000.00\t1200.00\r\n", "", samples},
        {"a last beat a hundredth past the samples' end, as rounding leaves it", "800.00\t800.00\r\n2000.01\t1200.01\r\n",
         "", samples},
        {"a beat past the samples' end", "800.00\t800.00\r\n1600.00\t800.00\r\n2400.00\t800.00\r\n",
         "Line 3 of the beat list gives the beat time 2400.00, past the end of the recording: the entry's 1000 samples "
         "at 500 Hz last 2000.00 ms.",
         samples},
        {"a beat of 0 ms past the samples' end", "800\t800\n2100\t0\n",
         "Line 2 of the beat list gives the beat time 2100, past the end of the recording: the entry's 1000 samples at "
         "500 Hz last 2000.00 ms.",
         samples},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        double t[4], rr[4];
        const TBeatListRead read = ParseBeatList(r.list, false, t, rr, 4, &r.rules);
        EXPECT_EQ(read.problem, r.problem);
        EXPECT_EQ(read.ok, r.problem.empty());
        // The file reads as the bytes do.
        TempDir dir;
        writeFile(dir.file("b.rpr"), r.list);
        TBeatListRead file;
        ASSERT_EQ(ReadBeatListFile(dir.file("b.rpr"), false, t, rr, 4, file, &r.rules), 0);
        EXPECT_EQ(file.problem, r.problem);
    }
    // An end-of-file mark as the last byte ends the text.
    TempDir dir;
    writeFile(dir.file("b.rpr"), "800\t800\r\n1600\t800\r\n\x1a");
    double t[4], rr[4];
    TBeatListRead file;
    ASSERT_EQ(ReadBeatListFile(dir.file("b.rpr"), false, t, rr, 4, file, &anyRecord), 0);
    EXPECT_TRUE(file.ok) << file.problem;
    EXPECT_EQ(file.count, 2);
}

// A marker file is lines of a time in ms (a point or a comma) and a text, the text as readers write
// it (a second TAB among it); a line without a time, a time that is no number or outside the
// recording, or a byte no text holds refuses it at its line, and the reading stops there. The
// recording here: 900000 samples at 500 Hz, 1800000 ms; times are written to the whole ms, so one
// that lasts 333333.33 ms takes a marker at 333334 ms.
TEST(MarkerFile, AFileIsReadAsMarkersOrRefusedAtItsLine) {
    const std::string named = "/r/e.rpe", where = "Line 2 of the marker file /r/e.rpe ";
    static const TMarkerSpan halfHour{1800000, "the length of the entry's 900000 samples at 500 Hz"},
        thirds{333333.33, "the length of the entry's 1000 samples at 3 Hz"};
    const std::string outside = ", which the recording does not hold: a marker's time lies from 0 to 1800000 ms, the "
                                "length of the entry's 900000 samples at 500 Hz.";
    const struct {
        const char* what;
        std::string bytes;
        std::string problem;
        const TMarkerSpan& span = halfHour;
    } rows[] = {
        {"markers as the readers write them",
         "12500\tStart\r\n47187,5\tTilt <up> #1\r\n90000\tKyr12  Valsalva\tSize= 15.000 s\r\n1.5e+06\t\xe9vent\n", ""},
        {"no markers", "", ""},
        {"a marker at the end of the recording", "12500\tStart\r\n1800000\tEnd\r\n", ""},
        {"a marker at the end rounded up to the whole ms", "12500\tStart\r\n333334\tEnd\r\n", "", thirds},
        {"a line without a TAB", "12500\tStart\r\n12600\r\n", where + "is not a time and a marker text."},
        {"an empty line", "12500\tStart\r\n\r\n13000\tEnd\r\n", where + "is not a time and a marker text."},
        {"a time that is no number", "12500\tStart\r\n1O00\tEnd\r\n", where + "gives no time: \"1O00\" is no number."},
        {"no time before the TAB", "12500\tStart\r\n\tEnd\r\n", where + "gives no time: the field is empty."},
        {"a time of nan", "12500\tStart\r\nnan\tEnd\r\n", where + "gives no time: \"nan\" is not a number (nan)."},
        {"a time of inf", "12500\tStart\r\ninf\tEnd\r\n", where + "gives no time: \"inf\" is infinite."},
        {"a time past any number", "12500\tStart\r\n1e400\tEnd\r\n", where + "gives no time: \"1e400\" is too large to hold."},
        {"a time a ms past the end", "12500\tStart\r\n1800001\tEnd\r\n", where + "gives the time 1800001" + outside},
        {"a time of 1000 days", "12500\tStart\r\n86400000000\tEnd\r\n", where + "gives the time 86400000000" + outside},
        {"a time before the start", "12500\tStart\r\n-5000\tEnd\r\n", where + "gives the time -5000" + outside},
        {"a time past the end rounded up to the whole ms", "12500\tStart\r\n333335\tEnd\r\n",
         where + "gives the time 333335, which the recording does not hold: a marker's time lies from 0 to 333334 ms, "
                 "the length of the entry's 1000 samples at 3 Hz.",
         thirds},
        {"a control byte in a text", "12500\tStart\r\n13000\tE\x07nd\r\n",
         where + "holds binary data (its character 8 is the byte 7, which no text holds)."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir dir;
        writeFile(dir.file("e.rpe"), r.bytes);
        int err = -1;
        EXPECT_EQ(MarkerFileProblem(dir.file("e.rpe"), named, r.span, err), r.problem);
        EXPECT_EQ(err, 0);
        // The save's reading of the same lines: a marker outside the recording is left out, any other
        // fault refuses them all.
        const TMarkersWithin within = MarkersWithin(r.bytes, "the marker file " + named, r.span);
        const bool outsideOnly = r.problem.find("which the recording does not hold") != std::string::npos;
        EXPECT_EQ(within.problem, outsideOnly ? "" : r.problem);
        EXPECT_EQ(within.leftOut, outsideOnly ? 1 : 0);
        if (r.problem.empty()) {
            EXPECT_EQ(within.kept, r.bytes);
        } else if (outsideOnly) {
            EXPECT_EQ(within.kept, "12500\tStart\r\n");
        }
    }
    int err = 0;
    EXPECT_EQ(MarkerFileProblem("/nonexistent/e.rpe", named, halfHour, err), "");
    EXPECT_EQ(err, ENOENT);
}

TEST(MarkerFile, TimesInSecondsTextsFilteredAtMost255) {
    const TMarkerList m = ParseMarkerFile("12500\tStart\r\n47187,5\tTilt <up> #1\r\n90000\t\xe9vent\r\n");
    ASSERT_EQ(m.count, 3);
    EXPECT_DOUBLE_EQ(m.times[1], 12.5);
    EXPECT_DOUBLE_EQ(m.times[2], 47.1875);
    EXPECT_EQ(m.texts[1], "Start");
    EXPECT_EQ(m.texts[2], "Tilt up 1");
    EXPECT_EQ(m.texts[3], "vent");
    std::string many;
    for (int i = 1; i <= 300; ++i) many += std::to_string(i * 1000) + "\tm" + std::to_string(i) + "\r\n";
    const TMarkerList big = ParseMarkerFile(many);
    EXPECT_EQ(big.count, 255);
    EXPECT_EQ(big.leftOut, 45);
    EXPECT_EQ(big.texts[255], "m255");
}

TEST(MarkerFile, NearestMarkerByMidpoints) {
    const double t[] = {0, 10, 20, 40};
    const std::pair<double, int> cases[] = {{-5, 1}, {15, 1}, {15.01, 2}, {30, 2}, {30.5, 3}, {100, 3}};
    for (const auto& [x, k] : cases) EXPECT_EQ(NearestMarker(t, 3, x), k) << x;
    EXPECT_EQ(NearestMarker(t, 1, 100), 1);
    EXPECT_EQ(NearestMarker(t, 0, 1), 0);
    EXPECT_EQ(ClockHMSms((13 * 3600 + 5 * 60 + 7.25) / 86400.0), "13:5:7:250");
    EXPECT_EQ(ClockHMS((9 * 3600 + 5 * 60 + 3) / 86400.0), "9:5:3");
    EXPECT_EQ(ClockHMS((49 * 3600 + 3) / 86400.0), "49:0:3");
}

TEST(Repository, TrailerGivesTheRate) {
    std::string samples(100, '\0');
    EXPECT_EQ(SampleTrailerRate(samples), std::nullopt);
    EXPECT_DOUBLE_EQ(RateFactorOf(samples), 1.0);
    samples += SampleTrailer(1000);
    EXPECT_EQ(SampleTrailerRate(samples), 1000);
    EXPECT_DOUBLE_EQ(RateFactorOf(samples), 2.0);
    EXPECT_EQ(RepositoryEntryFile("/data/rec01.acq", "rpr"), "rec01.rpr");
    EXPECT_EQ(RepositoryEntryFile("/data/rec01.rpr", "rpd"), "rec01.rpd");
}

TEST(Repository, DeleteRemovesExactlyTheEntry) {
    TempDir root;
    namespace fs = std::filesystem;
    const std::string dir = root.file("Repository");
    fs::create_directories(dir + "/rec01.sub");
    for (const char* f : {"rec01.rpr", "rec01.rpd", "rec01.rpe", "rec01.rps", "rec01.txt", "rec01b.rpr", "rec01b.rpd",
                          "rec0.rpr", "rec0.rpe", "rec0.rps", "rec01.sub/rec01.rpd"})
        writeFile(dir + "/" + f, "x");
    writeFile(root.file("rec01.rpd"), "outside");
    fs::create_directories(root.file("other"));
    writeFile(root.file("other/target.rpe"), "linked");
    fs::create_symlink(root.file("other/target.rpe"), dir + "/rec01.rpe.lnk");
    fs::remove(dir + "/rec01.rpe");
    fs::create_symlink(root.file("other/target.rpe"), dir + "/rec01.rpe");

    const auto removed = DeleteRepositoryEntry(dir, dir + "/rec01.rpr");
    EXPECT_EQ(removed.size(), 3u); // .rpr, .rpd and .rps; the .rpe is a link and stays
    for (const char* f : {"rec01.txt", "rec01b.rpr", "rec01b.rpd", "rec0.rpr", "rec0.rpe", "rec01.sub/rec01.rpd"})
        EXPECT_TRUE(fs::exists(dir + "/" + f)) << f;
    EXPECT_FALSE(fs::exists(dir + "/rec01.rpr"));
    EXPECT_TRUE(fs::exists(root.file("rec01.rpd")));
    EXPECT_TRUE(fs::exists(root.file("other/target.rpe")));
    // A selection outside the folder, reached by "../", is refused.
    std::string problem;
    EXPECT_TRUE(DeleteRepositoryEntry(dir, dir + "/../rec01.rpr", &problem).empty());
    writeFile(root.file("rec01.rpr"), "outside");
    EXPECT_TRUE(DeleteRepositoryEntry(dir, dir + "/../rec01.rpr", &problem).empty());
    EXPECT_FALSE(problem.empty());
    EXPECT_TRUE(fs::exists(root.file("rec01.rpd")));

    // Delete All: only the four kinds, only regular files, nothing below.
    DeleteAllRepositoryFiles(dir);
    EXPECT_TRUE(fs::exists(dir + "/rec01.txt"));
    EXPECT_TRUE(fs::exists(dir + "/rec01.sub/rec01.rpd"));
    EXPECT_FALSE(fs::exists(dir + "/rec0.rpe"));
    EXPECT_FALSE(fs::exists(dir + "/rec0.rps"));
    EXPECT_TRUE(fs::exists(root.file("other/target.rpe")));
}

// An RRI file saved from the recording is its own while it holds the bytes written there, under
// the path written (not through a link), also as the repository entry keeps the list, with LF or
// CR LF line ends and its path spelled with "./.." or reached through a linked folder.
TEST(Repository, SavedRriIsKnownWhileItHoldsWhatWasWritten) {
    TempDir root;
    namespace fs = std::filesystem;
    const std::string rri = root.file("own.rri"), written = "800.00\t800.00\r\n1600.00\t800.00\r\n";
    const std::string folder = fs::path(rri).parent_path().string();
    const std::string roundabout = folder + "/./../" + fs::path(folder).filename().string() + "/own.rri";
    fs::create_symlink(folder, root.file("alias"));
    const struct {
        const char* what;
        std::string bytes; // the file at the path before the next save ("" for none)
        bool link;         // the path is a link to a file of those bytes
        TSavedRriState state;
    } cases[] = {
        {"as written", written, false, TSavedRriState::Same},
        {"another record of the same size", "800.00\t800.00\r\n1600.00\t900.00\r\n", false, TSavedRriState::Changed},
        {"another record", "0\t1\r\n", false, TSavedRriState::Changed},
        {"gone", "", false, TSavedRriState::Gone},
        {"a link to the same bytes", written, true, TSavedRriState::Changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(rri);
        std::vector<TSavedRri> saved;
        RememberSavedRri(saved, SavedRriOf(root.file("x/../own.rri"), "earlier"));
        RememberSavedRri(saved, SavedRriOf(rri, written));
        ASSERT_EQ(saved.size(), 1u); // one entry a path
        const std::string target = root.file("target.rri");
        if (c.link) {
            writeFile(target, c.bytes);
            fs::create_symlink(target, rri);
        } else if (!c.bytes.empty()) {
            writeFile(rri, c.bytes);
        }
        EXPECT_EQ(SavedRriStateOf(saved, rri), c.state);
        std::string text = SavedRriText(saved);
        EXPECT_EQ(SavedRriStateOf(ParseSavedRriText(text), rri), c.state);
        text.replace(text.rfind(rri), rri.size(), roundabout);
        text.insert(text.size() - 1, "\r");
        EXPECT_EQ(SavedRriStateOf(ParseSavedRriText(text), rri), c.state) << text;
        EXPECT_EQ(SavedRriStateOf(saved, root.file("alias/own.rri")), c.state);
        EXPECT_EQ(SavedRriStateOf(saved, root.file("other.rri")), TSavedRriState::NotSaved);
        ForgetSavedRri(saved, root.file("alias/own.rri"));
        EXPECT_EQ(SavedRriStateOf(saved, rri), TSavedRriState::NotSaved);
        fs::remove(target);
    }
    // A path the entry's lines cannot hold, and lines that are not the entry's, are left out.
    const std::vector<TSavedRri> odd{SavedRriOf(root.file("two\nlines.rri"), "x"), SavedRriOf(rri, "y")};
    EXPECT_EQ(ParseSavedRriText(SavedRriText(odd)).size(), 1u);
    EXPECT_TRUE(ParseSavedRriText("12\tzz\t/a.rri\n12\t1f\trelative.rri\n\t1f\t/a.rri\nnothing\n").empty());
}

namespace {
// Settings of a window with every control of the reader frame, the channel choice included.
TNoBeatsSettings frame(bool filter, int32_t zero, bool reversed = false, bool inverted = false) {
    TNoBeatsSettings s{filter, zero, reversed, inverted};
    s.controls.channel = "ECG is recorded in channel:";
    return s;
}
TNoBeatsSettings with(TAdviceControls controls, bool filter = false, int32_t zero = 0, bool inverted = false) {
    return {filter, zero, false, inverted, std::move(controls)};
}
// A window's controls: gain, the button that applies it, invert box, filter box, channel caption.
TAdviceControls controls(std::string gain, std::string apply, std::string invert, std::string filter,
                         std::string channel = "") {
    TAdviceControls c;
    c.gain = std::move(gain), c.apply = std::move(apply), c.invert = std::move(invert);
    c.filter = std::move(filter), c.channel = std::move(channel);
    return c;
}
} // namespace

// The advice names what the user can still change, in the words of the window the recording came
// through: the invert box first when the recording's own scale turned the signal upside down (to
// tick or untick as it was) or the box was ticked, the filter box only while it is unticked, the zero
// line while it is moved, the gain otherwise, then the channel; a control the window lacks is never
// named.
TEST(BeatFile, NoBeatsAdviceFitsTheSettingsAndTheWindow) {
    const std::string head = "No beats were found in this recording: no R wave reached the detector's threshold.\n";
    const std::string tail = " in the reader window and open the recording again.\nNo RRI file is written.";
    const std::string channel = " or choose the channel that holds the ECG (\"ECG is recorded in channel:\")";
    TAdviceControls separator = controls("", "", "Invert ECG", "", "ECG is recorded in :");
    separator.window = "the separator window";
    const TAdviceControls conversion = controls("Gain :", "Apply", "", "Filter");
    const TAdviceControls raw = controls("ECG Gain :", "Apply", "", "Filter*");
    const TAdviceControls none;
    TAdviceControls sounds;
    sounds.ownFinderReason = "no heart sound was found";
    sounds.ownFinderAdvice = "change \"Smooth:\" and press \"Modify\"";
    struct Case {
        TNoBeatsSettings settings;
        std::string text;
    };
    const Case cases[] = {
        {frame(false, 0), head + "Raise the ECG gain (\"Rescale:\"), tick \"Filter*\"" + channel + tail},
        {frame(true, 0), head + "Raise the ECG gain (\"Rescale:\")" + channel + tail},
        {frame(false, -50),
         head + "Set \"Zero Line Offset:\" (now -50) back to 0, tick \"Filter*\"" + channel + tail},
        {frame(true, 7, false, true),
         head + "Untick \"Invert signal:\", set \"Zero Line Offset:\" (now 7) back to 0" + channel + tail},
        {frame(false, 0, true, false),
         head + "Tick \"Invert signal:\" (the recording's scale turns this signal upside down), raise the ECG gain "
                "(\"Rescale:\"), tick \"Filter*\"" + channel + tail},
        {frame(true, 0, true, true),
         head + "Untick \"Invert signal:\" (the recording's scale turns this signal upside down), raise the ECG "
                "gain (\"Rescale:\")" + channel + tail},
        // Without a channel choice, the frame's other controls alone.
        {{true, 7}, head + "Set \"Zero Line Offset:\" (now 7) back to 0" + tail},
        // No gain, zero line or filter: the invert box is the one change of level.
        {with(separator),
         head + "Tick \"Invert ECG\" (an R wave pointing down reaches no threshold) or choose the channel that holds "
                "the ECG (\"ECG is recorded in :\") in the separator window and open the recording again.\n"
                "No RRI file is written."},
        {with(separator, true, 0, true),
         head + "Untick \"Invert ECG\" or choose the channel that holds the ECG (\"ECG is recorded in :\") in the "
                "separator window and open the recording again.\nNo RRI file is written."},
        // A gain that acts once applied; a zero line moved where the window shows none is not named.
        {with(conversion), head + "Raise the ECG gain (\"Gain :\", then \"Apply\") or tick \"Filter\"" + tail},
        {with(raw, true, 7), head + "Raise the ECG gain (\"ECG Gain :\", then \"Apply\")" + tail},
        {with(sounds),
         "No beats were found in this recording: no heart sound was found.\nChange \"Smooth:\" and press \"Modify\"" +
             tail},
        {with(none), head +
                         "Nothing in the reader window changes the signal the detector sees: check that the recording "
                         "holds an ECG.\nNo RRI file is written."},
    };
    for (const Case& c : cases) EXPECT_EQ(NoBeatsText(c.settings), c.text);
}

// Below 20 beats a minute over the recording the detector has missed beats: said with the count, the
// duration (seconds below two minutes, else minutes) and the rate, and what can change.
TEST(BeatFile, FewBeatsAreSaidBelowTwentyAMinute) {
    const std::string tail = " in the reader window and open the recording again.";
    const std::string channel = " or choose the channel that holds the ECG (\"ECG is recorded in channel:\")";
    const TAdviceControls conversion = controls("Gain :", "Apply", "", "Filter");
    const struct {
        int64_t beats;
        double seconds;
        TNoBeatsSettings settings;
        std::string text; // empty: nothing is said
    } cases[] = {
        {20, 60, frame(false, 0), ""},
        {65, 62, frame(false, 0), ""},
        {3, 0, frame(false, 0), ""},
        {19, 60, frame(false, 0),
         "Only 19 beats were found in 60 s of recording (19.0 a minute): the detector missed most R waves.\n"
         "Tick \"Filter*\", raise the ECG gain (\"Rescale:\")" + channel + tail},
        {5, 62, frame(false, 0),
         "Only 5 beats were found in 62 s of recording (4.8 a minute): the detector missed most R waves.\n"
         "Tick \"Filter*\", raise the ECG gain (\"Rescale:\")" + channel + tail},
        {100, 3600, frame(true, 10),
         "Only 100 beats were found in 60 min of recording (1.7 a minute): the detector missed most R waves.\n"
         "Set \"Zero Line Offset:\" (now 10) back to 0, raise the ECG gain (\"Rescale:\")" + channel + tail},
        {30, 120, frame(true, 0, true, false),
         "Only 30 beats were found in 2 min of recording (15.0 a minute): the detector missed most R waves.\n"
         "Tick \"Invert signal:\" (the recording's scale turns this signal upside down), raise the ECG gain "
         "(\"Rescale:\")" + channel + tail},
        {1, 119.6, frame(true, 0),
         "Only 1 beat was found in 2 min of recording (0.5 a minute): the detector missed most R waves.\n"
         "Raise the ECG gain (\"Rescale:\")" + channel + tail},
        {4, 60, with(conversion),
         "Only 4 beats were found in 60 s of recording (4.0 a minute): the detector missed most R waves.\n"
         "Tick \"Filter\" or raise the ECG gain (\"Gain :\", then \"Apply\")" + tail},
    };
    for (const auto& c : cases) EXPECT_EQ(FewBeatsText(c.beats, c.seconds, c.settings), c.text) << c.beats;
}
