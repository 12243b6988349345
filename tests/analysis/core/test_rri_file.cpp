#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/core/FileSaveAs.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/RriText.h"
#include "analysis/core/Variable.h"
#include "analysis/core/ZoomRange.h"
#include "platform/sys/Sys.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

constexpr double kSecondsPerDay = 86400.0;
double hms(int h, int m, int s) {
    return (h * 3600.0 + m * 60.0 + s) / kSecondsPerDay;
}

std::vector<float> rrOf(const TRriContent& c) {
    return c.RR;
}

} // namespace

// ---- Reading ------------------------------------------------------------------------------------

// One grammar tells every line: what each is at the file's separator, the interval it gives, and
// whether a time stands before it.
TEST(LineGrammar, EachLineIsOneThing) {
    using K = rritext::TLineRead;
    const struct {
        const char* line;
        char sep;
        K::TKind kind;
        double value = 0;
        bool alone = false;
    } cases[] = {
        {"", '\t', K::Blank},
        {" \t \t", '\t', K::Blank},
        {"812.00\t790.00", '\t', K::Beat, 790},
        {"  812.00   790.00  ", ' ', K::Beat, 790},
        {"1\tN\t812", '\t', K::Beat, 812},
        {"10:25:00.812 790 V", ' ', K::Beat, 790},
        {"16.10.2023 10:00:00.751\tN\t812", '\t', K::Beat, 812},
        {"10:37:14.291\t812 N", '\t', K::Beat, 812},
        {"10:37:14.291\t812N", '\t', K::Beat, 812},
        {"10:37:14.291\t812 ms", '\t', K::Beat, 812},
        {"0.00\t812,50;1", '\t', K::Beat, 812.5},
        {"\t812", '\t', K::Beat, 812},
        {"790", '\t', K::Beat, 790, true},
        {"790 V", ' ', K::Beat, 790, true},
        {"790\t(N)", '\t', K::Beat, 790, true},
        {"790 (N)", ' ', K::Beat, 790, true},
        {"790 ms", ' ', K::Beat, 790, true},
        {"80000481.36\t", '\t', K::Lost},
        {"1710.00 ", ' ', K::Lost},
        {"10:37:14.291\t", '\t', K::Lost},
        {"Patient ID: 12345", ' ', K::Text},
        {"Sampling rate: 1000", ' ', K::Text},
        {"Bed 4", ' ', K::Text},
        {"Segment 2", '\t', K::Text},
        {"Sample 1 of 4", '\t', K::Text},
        {"Run 1:", '\t', K::Text},
        {"Recording 2 started 12.03.2009", '\t', K::Text},
        {"End of record 1", '\t', K::Text},
        {"Workout export - ride 12", ' ', K::Text},
        {"24h record 2", ' ', K::Text},
        {"2nd night\t812", '\t', K::Text},
        {"2009-08-31T01:17:26.123Z\t812", '\t', K::Beat, 812},
        {"15-Mar-2024 10:00:00.751\t812", '\t', K::Beat, 812},
        {"8.12e2\t790", '\t', K::Beat, 790},
        {"Time\tPower (W)\tHR (bpm)\tRR (ms)", '\t', K::Text},
        {"# 812.00\t790.00", '\t', K::Text},
        {"24 HOUR HOLTER", ' ', K::Text},
        {"12 PVC", ' ', K::Text},
        {"790 SV", ' ', K::Text},
        {"812.00\tNA", '\t', K::Text},
        {"10:00:00", '\t', K::Text},
        {"812.00\t846abc", '\t', K::NotANumber},
        {"0.00\t20:00:00", '\t', K::NotANumber},
        {"0.00\t1e300", '\t', K::Impossible},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const rritext::TLineRead l = rritext::readLine(c.line, c.sep);
        EXPECT_EQ(l.Kind, c.kind);
        if (c.kind != K::Beat) continue;
        EXPECT_EQ(l.Value, c.value);
        EXPECT_EQ(l.Alone, c.alone);
    }
}

TEST(ReadRri, HeaderAndTimeColumnVariants) {
    struct Case {
        const char* name;
        std::string text;
        bool header;
        std::string date, time;
        double timeValue;
        bool clock;
        std::vector<float> rr;
    } cases[] = {
        {"date first",
         "12.03.2009 10:25:00\r\n0.00\t812.00\r\n812.00\t790.00\r\n",
         true,
         "12.03.2009",
         "10:25:00",
         hms(10, 25, 0),
         false,
         {812, 790}},
        {"time first",
         "10:25:00 12.03.2009\r\n0.00\t812.00\r\n812.00\t790.00\r\n",
         true,
         "12.03.2009",
         "10:25:00",
         hms(10, 25, 0),
         false,
         {812, 790}},
        {"dots in the time",
         "12.03.2009 10.25.00\r\n0.00\t812.00\r\n",
         true,
         "12.03.2009",
         "10:25:00",
         hms(10, 25, 0),
         false,
         {812}},
        {"tab between date and time",
         "12/03/2009\t9:05:07\r\n0.00\t812.00\r\n",
         true,
         "12/03/2009",
         "9:05:07",
         hms(9, 5, 7),
         false,
         {812}},
        // The date 01.01.00 passes the time test too, and the time-first test wins.
        {"two-digit year",
         "01.01.00 10:25:00\r\n0.00\t812.00\r\n",
         true,
         "10:25:00",
         "01:01:00",
         hms(1, 1, 0),
         false,
         {812}},
        {"no header", "0.00 812.00\r\n812.00 790.00\r\n", false, "", "", 0, false, {812, 790}},
        // An editor's UTF-8 byte-order mark is no part of the date.
        {"byte-order mark before the header",
         "\xEF\xBB\xBF" "01.02.2024 10:25:00\r\n0.00\t812.00\r\n",
         true,
         "01.02.2024",
         "10:25:00",
         hms(10, 25, 0),
         false,
         {812}},
        {"byte-order mark before a time-first header",
         "\xEF\xBB\xBF" "10:25:00\t01.02.2024\r\n0.00\t812.00\r\n",
         true,
         "01.02.2024",
         "10:25:00",
         hms(10, 25, 0),
         false,
         {812}},
        // Spreadsheets end each line with a separator: it reads as a trailing blank does.
        {"a tab at the end of every line",
         "01.02.2024\t10:25:00\t\r\n0.00\t800.00\t\r\n800.00\t790.00\t\r\n",
         true,
         "01.02.2024",
         "10:25:00",
         hms(10, 25, 0),
         false,
         {800, 790}},
        // Without a start line, a record whose lines carry a clock starts at the clock of its first beat.
        {"clock-time column",
         "10:25:00.123\t812.00\r\n10:25:00.913\t790.00\r\n",
         false,
         "",
         "10:25:00.123",
         hms(10, 25, 0) + 0.123 / kSecondsPerDay,
         true,
         {812, 790}},
        // A clock beside a number is a beat line, not a start line whose date is the number.
        {"clock time without ms",
         "10:25:00\t812.00\r\n10:25:01\t790.00\r\n10:25:02\t805.00\r\n",
         false,
         "",
         "10:25:00",
         hms(10, 25, 0),
         true,
         {812, 790, 805}},
        {"clock time without ms, blank",
         "08:06:57 695\r\n08:06:58 812\r\n08:06:59 790\r\n",
         false,
         "",
         "8:06:57",
         hms(8, 6, 57),
         true,
         {695, 812, 790}},
        {"clock time with dots",
         "08.06.57\t695\r\n08.06.58\t812\r\n08.06.59\t790\r\n",
         false,
         "",
         "8:06:57",
         hms(8, 6, 57),
         true,
         {695, 812, 790}},
        {"empty line after a clock line",
         "08:06:57\t695\r\n\r\n08:06:58\t812\r\n08:06:59\t790\r\n",
         false,
         "",
         "8:06:57",
         hms(8, 6, 57),
         false,
         {695, 0, 812, 790}},
        // The date before the clock is the recording's date.
        {"date and clock in one field",
         "16.10.2023 10:00:00.751\t812\r\n16.10.2023 10:00:01.563\t790\r\n",
         false,
         "16.10.2023",
         "10:00:00.751",
         hms(10, 0, 0) + 0.751 / kSecondsPerDay,
         true,
         {812, 790}},
        {"ISO date and clock, blanks",
         "2026-01-03 10:00:01.635 774\r\n2026-01-03 10:00:02.409 774\r\n",
         false,
         "2026-01-03",
         "10:00:01.635",
         hms(10, 0, 1) + 0.635 / kSecondsPerDay,
         true,
         {774, 774}},
        {"beat number, clock, interval",
         "1\t10:25:00\t812\r\n2\t10:25:00\t790\r\n3\t10:25:01\t805\r\n",
         false,
         "",
         "10:25:00",
         hms(10, 25, 0),
         false,
         {812, 790, 805}},
    };
    for (const auto& c : cases) {
        const auto r = ParseRriText(c.text);
        ASSERT_TRUE(r.ok()) << c.name;
        const TRriHeader& h = r.Content.Header;
        EXPECT_EQ(h.HasHeaderLine, c.header) << c.name;
        EXPECT_EQ(h.RecordingDate, c.date) << c.name;
        EXPECT_EQ(h.RecordingTime, c.time) << c.name;
        EXPECT_NEAR(h.RecordingTimeValue, c.timeValue, 1e-12) << c.name;
        EXPECT_EQ(h.ClockTimeColumn, c.clock) << c.name;
        EXPECT_EQ(h.StartFromBeatLine, !c.header && !c.time.empty()) << c.name;
        EXPECT_EQ(rrOf(r.Content), c.rr) << c.name;
        EXPECT_EQ(r.Content.Time.front(), 0.0f) << c.name;
    }
}

TEST(ReadRri, BeatLines) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<float> rr;
        // Beats of 0 ms or less the load tells of: how many, the file line of the first.
        int64_t nonPositive = 0, firstLine = 0;
    } cases[] = {
        {"blank separators, runs of blanks", "  0.00    812.00  \r\n  812.00   790.00\r\n", {812, 790}},
        {"LF line ends", "0.00\t812.00\n812.00\t790.00\n", {812, 790}},
        {"CR line ends", "0.00\t812.00\r812.00\t790.00\r1602.00\t805.00\r", {812, 790, 805}},
        {"CR CR LF line ends", "0.00\t812.00\r\r\n812.00\t790.00\r\r\n", {812, 790}},
        {"mixed line ends", "0.00\t812.00\r812.00\t790.00\n1602.00\t805.00\r\n2407.00\t843.00", {812, 790, 805, 843}},
        {"inner empty line between CRs is a zero beat", "0 812\r\r2 790\r", {812, 0, 790}, 1, 2},
        {"trailing CRs add nothing", "0 812\r1 790\r\r\r", {812, 790}},
        {"blank after the tab", "0.00\t 812.00\r\n812.00\t 790.00\r\n", {812, 790}},
        {"more than two fields", "1 0.00 812.00\r\n2 812.00 790.00\r\n", {812, 790}},
        {"leading zero and negative values skipped", "0 0\r\n0 -5\r\n0 812\r\n1 790\r\n", {812, 790}},
        {"inner zero kept", "0 812\r\n1 0\r\n2 790\r\n", {812, 0, 790}, 1, 2},
        {"negative values read as written", "0 812\r\n1 -0\r\n2 0.00\r\n3 -780\r\n4 790\r\n",
         {812, 0, 0, -780, 790}, 3, 2},
        {"text after the last beat ends the record", "0 812\r\n1 790\r\n#---\r\n", {812, 790}},
        {"lines counted from the header", "10:00:00 1.1.2020\r\n0 0\r\n1 812\r\n2 790\r\n3 -1\r\n4 790\r\n",
         {812, 790, -1, 790}, 1, 5},
        {"inner empty line is a zero beat", "0 812\r\n\r\n2 790\r\n", {812, 0, 790}, 1, 2},
        {"last line with RR 0 adds no beat", "0 812\r\n1 790\r\n2 0\r\n", {812, 790}},
        {"trailing blank lines add nothing", "0 812\r\n1 790\r\n\r\n\r\n   \r\n\t\r\n", {812, 790}},
        // An interval is the whole field as a number, a mark after a comma or a semicolon aside; any
        // other text (a number with more after it, a clock) is refused below.
        {"decimal comma", "0\t812,50\r\n1\t790.25\r\n2\t805\r\n", {812.5f, 790.25f, 805}},
        {"marks after a comma or a semicolon", "0\t812.00,0\r\n1\t790.00;1\r\n2\t805,5,0\r\n3\t843,x\r\n",
         {812, 790, 805.5f, 843}},
        {"exponent, sign, point at the end", "0 8.12e2\r\n1 +790.\r\n2 .805e3\r\n", {812, 790, 805}},
        {"too small to hold reads as 0", "0 812\r\n1 1e-400\r\n2 790\r\n", {812, 0, 790}, 1, 2},
        {"one line", "0.00 812.00\r\n", {812}},
        {"a tab at every line's end", "0.00\t800.00\t\r\n800.00\t790.00\t\r\n", {800, 790}},
        {"blanks and tabs at the line ends", "0.00 800.00\t \t\r\n800.00 790.00 \t\r\n", {800, 790}},
    };
    for (const auto& c : cases) {
        const auto r = ParseRriText(c.text);
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(rrOf(r.Content), c.rr) << c.name;
        EXPECT_FALSE(r.Content.Header.ClockTimeColumn) << c.name;
        EXPECT_EQ(r.Content.NonPositiveCount, c.nonPositive) << c.name;
        EXPECT_EQ(r.Content.FirstNonPositiveLine, c.firstLine) << c.name;
    }
}

// An interval that begins as a number and is none is no value the reader may guess (0, its leading
// digits, or the line left out would each change the record): the file is refused naming the first
// such line. Text after the last beat ends the record, as a program's closing rule or title there does.
TEST(ReadRri, TextWhereAnIntervalStandsIsRefused) {
    for (const std::string field : {"846abc", "20:00:00", "0x320", "790.25x", "8,46.0", "1.234.5"}) {
        SCOPED_TRACE(field);
        const auto r = ParseRriText("0.00\t812.00\r\n812.00\t" + field + "\r\n1602.00\t790.00\r\n");
        EXPECT_EQ(r.Error, TRriError::BadValue);
        EXPECT_EQ(r.Message, "Line 2 holds the RR interval \"" + field +
                                 "\", which is no number: each beat line ends in its RR interval in ms.");
        EXPECT_TRUE(r.Content.RR.empty());
    }
    // After the header line, and after a second text line that follows the first.
    const auto r = ParseRriText("16.10.2023\t20:00:00\r\n0.00\t812.00\r\n812.00\t8x\r\n--\r\n1602.00\t790.00\r\n");
    EXPECT_EQ(r.Message, "Line 3 holds the RR interval \"8x\", which is no number: each beat line ends in its RR "
                         "interval in ms.");
    // Text after the last beat (and the blank lines before it), on one line or several, ends the
    // record: its beats alone, none of 0 ms, and no notice. A 0 ms beat before the text is the
    // record's own: the last line's, it adds no beat, as at the end of a file; any other stays.
    const std::string beats = "0.00\t812.00\r\n812.00\t790.00\r\n";
    const struct {
        std::string text;
        std::vector<float> rr;
        std::string notice;
    } footers[] = {
        {beats + "[HRData]\r\n", {812, 790}, ""},
        {beats + "End of\trecord\r\n#---\r\n", {812, 790}, ""},
        {beats + "End of record\r\nSaved by X\r\n", {812, 790}, ""},
        {beats + "End of record\r\nSaved by X\r\nat 10:00\r\n", {812, 790}, ""},
        {beats + "\r\n\r\nEnd of record\r\nSaved by X\r\n", {812, 790}, ""},
        {beats + "1602.00\t0\r\nEnd of record\r\nSaved by X\r\n", {812, 790}, ""},
        {"0.00\t812.00\r\n812.00\t0\r\n812.00\t790.00\r\nEnd of record\r\nSaved by X\r\n", {812, 0, 790},
         "Line 2 holds the RR interval \"0\", which is no positive number of milliseconds: it was read as 0 ms.\n"
         "Statistics and spectra of a selection that holds one are refused."},
    };
    for (const auto& f : footers) {
        SCOPED_TRACE(f.text);
        const auto r = ParseRriText(f.text);
        ASSERT_TRUE(r.ok()) << r.Message;
        EXPECT_EQ(r.Content.RR, f.rr);
        EXPECT_EQ(r.Content.Time.size(), f.rr.size());
        EXPECT_EQ(NonPositiveRRNotice(r.Content), f.notice);
    }
}

// After the interval, a field that holds no digit labels the beat (a type, a WFDB symbol, a unit),
// whatever separates it; one capital may be glued to it. A number alone is its interval. Text between
// beats is passed over and told, a missing value's word where the interval stands too; thousands
// points before a decimal comma belong to the number; an interval below any heart's is told. Titles
// that end in numbers are text wherever they stand: above the first beat a title, between beats
// passed over and told, after the last the record's end. A time whose interval was lost is passed
// over and told, at the end too; a number alone that is the time the record has reached lost its
// interval as well, where one that may be an interval stays one.
TEST(ReadRri, LabelsNumbersAloneAndTextBetweenBeats) {
    const std::string first = "0.00\t812.00\r\n", second = "812.00\t790.00\r\n", last = "1602.00\t805.00\r\n";
    const std::vector<float> beats = {812, 790, 805};
    const std::string passed = " between beats, no RR interval: it was passed over.";
    const struct {
        const char* name;
        std::string text;
        std::vector<float> rr;
        std::string notice = {};
    } cases[] = {
        {"type after a blank", first + "812.00\t790.00 V\r\n" + last, beats},
        {"type in parentheses", first + "812.00\t790.00 (N)\r\n" + last, beats},
        {"type as a word", first + "812.00\t790.00 Normal\r\n" + last, beats},
        {"type glued", first + "812.00\t790.00V\r\n" + last, beats},
        {"unit", first + "812.00\t790 ms\r\n" + last, beats},
        {"WFDB symbol in a column", first + "812.00\t790.00\t/\r\n" + last, beats},
        {"WFDB symbol and a type, blanks", "0 812 N\r\n812 790 |\r\n1602 805 ~ A\r\n", beats},
        {"number alone", first + "790\r\n" + last, beats},
        {"number alone with its type", first + "790 V\r\n" + last, beats},
        {"number alone with a WFDB symbol", first + "790 /\r\n" + last, beats},
        {"number alone with its unit", first + "790 ms\r\n" + last, beats},
        // A word of two letters or more after a number alone makes it a title, passed over and told.
        {"number alone with a word", first + "790 SV\r\n" + last, {812, 805}, "Line 2 holds \"790 SV\"" + passed},
        // A count with words after the last beat is a program's summary, not a beat.
        {"summary after the last beat", first + second + last + "12 PVC\r\n3 V RUNS\r\n", beats},
        {"comment", first + second + "# electrode check\r\n" + last, beats, "Line 3 holds \"# electrode check\"" + passed},
        {"section line", first + second + "[HRData]\r\n" + last, beats, "Line 3 holds \"[HRData]\"" + passed},
        {"rule and title", first + second + "--------\r\nSecond night\r\n" + last, beats,
         "Line 3 holds \"--------\"" + passed + " 1 more line of text between beats was passed over."},
        {"missing value", first + "812.00\tNA\r\n" + second + last, beats, "Line 2 holds \"812.00<TAB>NA\"" + passed},
        {"thousands point", "0,00\t812,00\r\n812,00\t1.234,50\r\n2046,50\t805,00\r\n", {812, 1234.5f, 805}},
        {"below any heart's", first + "812.00\t.5\r\n812.50\t805.00\r\n", {812, 0.5f, 805},
         "Line 2 holds the RR interval \".5\", which is below 20 ms (a heart rate above 3000 beats a minute, which no "
         "heart reaches): it was read as 0.5 ms. The tachogram passes such a beat by."},
        // Titles above the first beat start no beat: a number with words, a number alone.
        {"titles of numbers", "24 HOUR HOLTER\r\n2\r\n" + first + second + last, beats},
        {"a patient's ID above", "Patient ID: 12345\r\n" + first + second + last, beats},
        {"a sampling rate above", "Sampling rate: 1000\r\n" + first + second + last, beats},
        {"a bed above, blanks", "Bed 4\r\n0.00 812.00\r\n812.00 790.00\r\n1602.00 805.00\r\n", beats},
        {"segments between", first + "Segment 2\r\n" + second + "Page 1\r\nLap 1\r\nSample 1 of 4\r\n" + last, beats,
         "Line 2 holds \"Segment 2\"" + passed + " 3 more lines of text between beats were passed over."},
        {"a run and a recording between", first + "Run 1:\r\n" + second + "Recording 2 started 12.03.2009\r\n" + last, beats,
         "Line 2 holds \"Run 1:\"" + passed + " 1 more line of text between beats was passed over."},
        {"the end of a record after", first + second + last + "End of record 1\r\n", beats},
        {"the last line cut short", first + second + last + "2407.00\t\r\n", beats,
         "Line 4 holds \"2407.00<TAB>\", the time of a beat without its RR interval: it was passed over."},
        {"the last line cut short, no line end", first + second + last + "2407.00\t", beats,
         "Line 4 holds \"2407.00<TAB>\", the time of a beat without its RR interval: it was passed over."},
        {"a line cut short between", first + "812.00\t\r\n" + second + last, beats,
         "Line 2 holds \"812.00<TAB>\", the time of a beat without its RR interval: it was passed over."},
        {"a clock cut short", "10:25:00.000\t812\r\n10:25:00.812\t790\r\n10:25:01.602\t805\r\n10:25:02.407 \r\n", beats,
         "Line 4 holds \"10:25:02.407 \", the time of a beat without its RR interval: it was passed over."},
        // 812 + 790 + 805 = 2407 from the first beat's start: the time reached, not an interval.
        {"the time reached alone", first + second + last + "2407.00\r\n", beats,
         "Line 4 holds \"2407.00\", the time of a beat without its RR interval: it was passed over."},
        // Beat numbers reach no time: 792 is the second's number and interval added, and an interval.
        {"an interval alone beside beat numbers", "1\t812\r\n2\t790\r\n792\r\n4\t805\r\n", {812, 790, 792, 805}},
        {"a time past any heart's interval alone", "16.10.2023\t20:00:00\r\n79998000.00\t812.00\r\n79998812.00\t790.00\r\n"
                                                   "79999602.00\t805.00\r\n80000481.36\r\n", beats,
         "Line 5 holds \"80000481.36\", the time of a beat without its RR interval: it was passed over."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = ParseRriText(c.text);
        ASSERT_TRUE(r.ok()) << r.Message;
        EXPECT_EQ(r.Content.RR, c.rr);
        EXPECT_EQ(RecordReadNotice(r.Content), c.notice);
    }
}

// The load names the first beat of 0 ms or less by its line and its text, once for all of them.
TEST(ReadRri, NonPositiveNotice) {
    EXPECT_EQ(NonPositiveRRNotice(ParseRriText("0 812\r\n1 790\r\n").Content), "");
    EXPECT_EQ(NonPositiveRRNotice(ParseRriText("0 812\r\n1 0.00\r\n2 -0\r\n3 -780.5\r\n4 790\r\n").Content),
              "Line 2 holds the RR interval \"0.00\", which is no positive number of milliseconds: it was read as "
              "0 ms. 2 more lines hold such an interval.\n"
              "Statistics and spectra of a selection that holds one are refused.");
    EXPECT_EQ(NonPositiveRRNotice(ParseRriText("0 812\r\n1 -780.5\r\n2 790\r\n").Content),
              "Line 2 holds the RR interval \"-780.5\", which is no positive number of milliseconds: it was read "
              "as -780.5 ms.\nStatistics and spectra of a selection that holds one are refused.");
}

TEST(ReadRri, TimesAccumulateFromBeatOne) {
    const auto r = ParseRriText("0 812\r\n1 790\r\n2 0\r\n3 805.3\r\n4 1000\r\n");
    ASSERT_TRUE(r.ok());
    // T[0] = 0 and T[i] = T[i-1] + RR[i] / 1000 in 32-bit floats (beat 0's RR adds no time).
    const float t1 = static_cast<float>(0.79f);
    const float t3 = static_cast<float>(static_cast<double>(t1) + static_cast<double>(805.3f) / 1000.0);
    const std::vector<float> expected = {0.0f, t1, t1, t3, static_cast<float>(t3 + 1.0)};
    EXPECT_EQ(r.Content.Time, expected);
    EXPECT_EQ(r.Content.BeatCount(), 4);
    EXPECT_EQ(r.Content.LineCount, 5);
}

TEST(ReadRri, RefusedFiles) {
    struct Case {
        const char* name;
        std::string text;
        TRriError error;
    } cases[] = {
        {"no separator in the first two lines", "812\r\n790\r\n805\r\n", TRriError::NoSeparator},
        {"empty file", "", TRriError::NoSeparator},
        {"word lines", "hello\r\nworld foo\r\nbar baz\r\n", TRriError::NoPositiveValue},
        {"header only", "12.03.2009 10:25:00\r\n", TRriError::NoPositiveValue},
        {"only zero and negative values", "0 0\r\n1 -812\r\n2 0\r\n", TRriError::NoPositiveValue},
        {"header time out of range", "12.03.2009 25:61:00\r\n0 812\r\n", TRriError::BadTime},
        // A clock is no interval: start lines on every line hold none.
        {"nothing but start lines", "16.10.2023\t20:00:00\r\n16.10.2023\t20:00:00\r\n16.10.2023\t20:00:00\r\n",
         TRriError::NoPositiveValue},
        {"an interval too large to hold", "0 812\r\n1 1e999\r\n", TRriError::BadValue},
        // A missing value's word after a time and an interval is no beat's type: the field is the interval.
        {"an interval of nan, no beat's type", "0 812\r\n1 790 nan\r\n2 805\r\n", TRriError::BadValue},
        {"an interval of inf, no beat's type", "0.00\t812.00\r\n812.00\t790.00\tINF\r\n", TRriError::BadValue},
        {"an interval of -inf before a mark", "0 812\r\n1 -inf;1\r\n", TRriError::BadValue},
    };
    for (const auto& c : cases) {
        const auto r = ParseRriText(c.text);
        EXPECT_EQ(r.Error, c.error) << c.name;
    }
    EXPECT_EQ(ParseRriText("12.03.2009 25:61:00\r\n0 812\r\n").Message, "Line 1: '25:61:00' is not a valid time");
}

// A refusal says which line holds what it did not expect, and what it expected there.
TEST(ReadRri, RefusalsNameTheLineAndWhatWasExpected) {
    const std::string beatLine = "a beat line was expected: the time of the beat (elapsed ms such as 812.00, or a clock time), a blank or "
                                 "a tab, and the RR interval in milliseconds.";
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"a list of intervals", "812\r\n790\r\n805\r\n",
         "Line 2 holds one column, \"790\", where " + beatLine +
             " The start or time column is missing (a list of intervals alone is no record file)."},
        {"one interval", "812",
         "Line 1 holds one column, \"812\", where " + beatLine +
             " The start or time column is missing (a list of intervals alone is no record file)."},
        {"words", "hello\r\nworld\tfoo\r\n",
         "Line 1 holds \"hello\" where " + beatLine + " No line ends in an RR interval above 0 ms."},
        {"header only", "12.03.2009 10:25:00\r\n", "The file holds nothing after its start line, where " + beatLine},
        // A comma between digits is a decimal comma unless a row of column names shows it separates.
        {"intervals with decimal commas", "RR\r\n812,5\r\n790,25\r\n",
         "Line 2 holds one column, \"812,5\", where " + beatLine +
             " The start or time column is missing (a list of intervals alone is no record file)."},
        {"under column names", "time,rri\r\n1,790\r\n2,815\r\n",
         "Line 2 holds \"1,790\" where " + beatLine + " Its fields are separated by \",\" where a blank or a tab is needed."},
        // Blank-separated fields with decimal commas are beat lines, whatever they hold.
        {"beat lines with decimal commas", "0,00 0,00\r\n0,00 -1,00\r\n",
         "Line 1 holds \"0,00 0,00\" where " + beatLine + " No line ends in an RR interval above 0 ms."},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRriText(c.text).Message, c.message) << c.name;
    // The open dialog's content test on the second line.
    EXPECT_EQ(RriContentTestRefusal("x\r\nhello\tworld\r\n"),
              "Line 2 holds \"hello<TAB>world\" where " + beatLine +
                  " Neither its first nor its second column is a number.");
    EXPECT_EQ(RriContentTestRefusal("0.00 812.00\r\n"), "The file ends after line 1; on line 2 " + beatLine);
}

TEST(ReadRri, LimitLoadsTheFirstBeats) {
    struct Case {
        std::string text;
        std::vector<float> rr;
        int64_t leftOut;
    } cases[] = {
        {"0 1\n0 2\n0 3\n0 4\n0 5\n0 6\n", {1, 2, 3, 4}, 2},
        {"0 1\n0 2\n0 3\n0 4\n0 5\n0 0\n", {1, 2, 3, 4}, 1}, // the zero last line would add no beat
        {"0 1\n0 2\n0 3\n0 4\n", {1, 2, 3, 4}, 0},
    };
    for (const auto& c : cases) {
        const auto r = ParseRriText(c.text, 3);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(rrOf(r.Content), c.rr) << c.text;
        EXPECT_EQ(r.Content.BeatsLeftOut, c.leftOut) << c.text;
    }
}

TEST(ReadRri, CommitFillsProgramWideData) {
    ResetProgramData();
    const auto r = ParseRriText("12.03.2009 10:25:00\r\n0.00\t812.00\r\n812.00\t790.00\r\n");
    ASSERT_TRUE(r.ok());
    CommitRriContent(r.Content);
    EXPECT_EQ(Beats().BeatCount, 1);
    EXPECT_EQ(Beats().BeatRR[0], 812.0f);
    EXPECT_EQ(Beats().BeatRR[1], 790.0f);
    EXPECT_EQ(Beats().BeatTime[1], 0.79f);
    EXPECT_TRUE(HasHeaderLine);
    EXPECT_EQ(RecordingDate, "12.03.2009");
    EXPECT_EQ(RecordingTime, "10:25:00");
    EXPECT_DOUBLE_EQ(RecordingStartTime, hms(10, 25, 0));
    EXPECT_EQ(HeaderSeparator, ' ');
    EXPECT_FALSE(TimeFirst);

    // The header's layout is kept with the rest of the header, and cleared with it.
    CommitRriContent(ParseRriText("10:25:00\t16. 10. 2023\r\n0.00\t812.00\r\n").Content);
    EXPECT_EQ(RecordingDate, "16. 10. 2023");
    EXPECT_EQ(HeaderSeparator, '\t');
    EXPECT_TRUE(TimeFirst);
    ResetProgramData();
    EXPECT_FALSE(HasHeaderLine);
    EXPECT_EQ(HeaderSeparator, ' ');
    EXPECT_FALSE(TimeFirst);
}

TEST(RriContentTest, SecondLine) {
    struct Case {
        const char* line;
        bool passes;
    } cases[] = {
        {"10:25:00.123\t812.00", true}, // B reads 812
        {"0.00 812.00", true},          // A reads 0
        {"812", true},
        {"  12,5   x", true},
        {"hello world", false},
        {"", false}, // a file of one line
        {"a\tb\tc", false},
        // The second field ends at the next tab.
        {"00:01:00\t121\t150", true},
        {"x\t00:01\t150", false},
        // A beat's clock time, beside a type, after a date, or before a blank and a comma.
        {"00:01:00\tx\t150", true},
        {"2026-01-03 10:00:01.635\t774", true},
        {"10:00:00.000 , 812", true},
        {"10:00:00.000,812", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RriSecondLinePasses(c.line), c.passes) << c.line;
}

// The content test of a file takes its second line as the reader does, whatever the line ends and
// however long the first line is; a file whose second line the reader refuses fails it.
TEST(RriContentTest, FileTakesTheLinesTheReaderTakes) {
    testing_support::TempDir dir;
    // `text` padded with blanks to `size` characters.
    auto fill = [](std::string text, std::size_t size) { return text + std::string(size - text.size(), ' '); };
    const std::string padded = "12.03.2009 10:25:00" + std::string(70000, ' ');
    struct Case {
        const char* name;
        std::string text;
        bool passes;
    } cases[] = {
        {"CR LF", "12.03.2009 10:25:00\r\n0.00\t812.00\r\n812.00\t790.00\r\n", true},
        {"CR only", "12.03.2009 10:25:00\r0.00\t812.00\r812.00\t790.00\r", true},
        {"CR CR LF", "12.03.2009 10:25:00\r\r\n0.00\t812.00\r\r\n812.00\t790.00\r\r\n", true},
        {"first line beyond 64 KiB", padded + "\r\n0.00\t812.00\r\n812.00\t790.00\r\n", true},
        {"first line beyond 64 KiB, CR only", padded + "\r0.00\t812.00\r812.00\t790.00\r", true},
        // The first read ends inside the CRs before the LF of the second line's end.
        {"second line ends at the first read's end", "a b\n0.00\t812.00" + std::string(65520, ' ') + "\r\r\n790", true},
        // The reads are 64 KiB: line ends on and across their boundaries count as in the whole text.
        {"first line ends on the first read's last byte", fill("12.03.2009 10:25:00", 65535) + "\n0.00\t812.00\n812.00\t790.00\n", true},
        {"second line ends on the first read's last byte", fill("a b\n0.00\t812.00", 65535) + "\n812.00\t790.00\n", true},
        {"CR LF of the first line split between reads", fill("12.03.2009 10:25:00", 65535) + "\r\n0.00\t812.00\r\n812.00\t790.00\r\n", true},
        {"CR LF of the second line split between reads", fill("a b\r\n0.00\t812.00", 65535) + "\r\n812.00\t790.00\r\n", true},
        {"CR only, the second line's CR last of the first read", fill("a b\r0.00\t812.00", 65535) + "\r812.00\t790.00\r", true},
        // Two CRs, one each side of the boundary, without an LF: two line ends, an empty second line.
        {"CR only, two CRs across the reads", fill("12.03.2009 10:25:00", 65535) + "\r\r0.00\t812.00\r", false},
        {"no line break in three reads", fill("0.00\t812.00", 3 * 65536 + 7), false},
        {"one line", "0.00\t812.00\r\n", false},
        {"words on the second line", "Header\rhello world\r0 812\r", false},
        {"second line after 64 KiB of words", padded + "\r\nhello world\r\n", false},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("x.RRI");
        testing_support::writeFile(path, c.text);
        EXPECT_EQ(PassesRriContentTest(path), c.passes) << c.name;
        const auto r = ParseRriText(c.text);
        EXPECT_EQ(RriTextPassesContentTest(c.text), c.passes) << c.name;
        if (c.passes) {
            EXPECT_TRUE(r.ok()) << c.name;
            EXPECT_EQ(r.Content.LineCount, 3) << c.name; // the header (or first) line and two beats
        }
    }
    EXPECT_FALSE(PassesRriContentTest(dir.file("missing.RRI")));
}

// A refused file that is no text of one byte a letter is told what it is instead of its lines.
TEST(RriContentTest, NoTextOfOneByteALetter) {
    const std::string utf16 = "The file is text in UTF-16";
    const struct {
        const char* name;
        std::string text;
        std::string starts; // "": the refusal quotes a line
    } cases[] = {
        {"UTF-16 LE, no mark", std::string("8\0001\0002\000\r\000\n\0007\0009\0000\000", 16), utf16},
        {"UTF-16 BE, marked", std::string("\xFE\xFF\0008\000\n\000a", 8), utf16},
        // bytes 1..3 text, the fourth 0: the 0s fall on both sides
        {"binary", std::string("abc\0\0\1\0\n\0\0", 10), "Line 1 holds binary data (its character 4 is the byte 0,"},
        {"Windows-1252", "Zeit\tRR\r\nM\xFCller\r\n", ""},
        {"UTF-8", "Zeit\r\nM\xC3\xBCller x\r\n", ""},
    };
    for (const auto& c : cases) {
        const std::string why = RriContentTestRefusal(c.text);
        if (c.starts.empty())
            EXPECT_THAT(why, testing::StartsWith("Line 2 holds")) << c.name;
        else
            EXPECT_THAT(why, testing::StartsWith(c.starts)) << c.name;
    }
    // A file that passes stays passing.
    EXPECT_EQ(RriContentTestRefusal(std::string("0 812\r\n1 790\r\n\0\0", 16)), "");
}

TEST(RriFileTime, ParseAndFormat) {
    struct Parse {
        const char* text;
        std::optional<double> value;
    } parses[] = {
        {"10:25:00", hms(10, 25, 0)}, {"9:05", hms(9, 5, 0)},     {"10:25:00 PM", hms(22, 25, 0)},
        {"12:00:00 AM", 0.0},         {"25:00:00", std::nullopt}, {"10:61", std::nullopt},
        {"::", std::nullopt},         {"1:2:3:4", std::nullopt},  {"10", std::nullopt},
    };
    for (const auto& p : parses) {
        const auto v = ParseTimeOfDay(p.text);
        ASSERT_EQ(v.has_value(), p.value.has_value()) << p.text;
        if (v) {
            EXPECT_NEAR(*v, *p.value, 1e-12) << p.text;
        }
    }
    EXPECT_EQ(ClockTimeText(hms(12, 0, 1) + 0.5 / kSecondsPerDay, false), "12:00:01");
    EXPECT_EQ(ClockTimeText(hms(12, 0, 1) + 0.5 / kSecondsPerDay, true), "12:00:01.500");
    EXPECT_EQ(ClockTimeText(hms(9, 5, 7), true), "9:05:07.000");
    EXPECT_EQ(ClockTimeText(1.25, false), "6:00:00"); // the day part is dropped
}

// ---- Event markers and patient record -----------------------------------------------------------

TEST(MarkerFile, Lines) {
    const std::string longText(100, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::vector<double> times;
        std::vector<std::string> texts;
    } cases[] = {
        {"tab and blank separated, empty line skipped",
         "65000\tStart of exercise\r\n\r\n9500.5 end\r\n",
         {65, 9.5005},
         {"Start of exercise", "end"}},
        {"characters outside the set dropped", "1000 Tilt #2 (70\xB0)\r\n", {1}, {"Tilt 2 (70)"}},
        {"decimal comma, runs of blanks", "2500,5   a   b  \r\n", {2.5005}, {"a b"}},
        {"line without digits skipped", "Comment\r\n3000 x\r\n", {3}, {"x"}},
        {"bare time", "12000\r\n", {12}, {""}},
        {"text cut to 80 characters", "1000 " + longText + "\r\n", {1}, {std::string(80, 'x')}},
        {"default real times begin with a blank", " 8.00000000000000E+0002 1\r\n 8.00000000000000E+0002\t2\r\n",
         {0.8, 0.8}, {"1", "2"}},
    };
    for (const auto& c : cases) {
        const auto m = ParseMarkerText(c.text);
        ASSERT_EQ(m.Times.size(), c.times.size()) << c.name;
        for (size_t i = 0; i < c.times.size(); ++i)
            EXPECT_NEAR(m.Times[i], c.times[i], 1e-12) << c.name;
        EXPECT_EQ(m.Texts, c.texts) << c.name;
    }
}

TEST(MarkerFile, LimitAndCommit) {
    const auto m = ParseMarkerText("1000 a\n2000 b\n3000 c\n", 2);
    EXPECT_EQ(m.Times.size(), 2u);
    EXPECT_EQ(m.LeftOut, 1);
    ResetProgramData();
    CommitMarkers(m);
    EXPECT_EQ(EventMarkers().Count, 2);
    EXPECT_EQ(EventMarkers().Times[2], 2.0);
    EXPECT_EQ(EventMarkers().Texts[1], "a");
    CommitMarkers(TMarkerContent{});
    EXPECT_EQ(EventMarkers().Count, 0);
    ResetProgramData();
}

TEST(PatientRecordFile, TwelveLines) {
    const auto five = ParsePatientRecord("Name\r\nID\r\n1.1.1970\r\n70\r\n180\r\n");
    EXPECT_EQ(five[1], "Name");
    EXPECT_EQ(five[5], "180");
    for (int k = 6; k <= 12; ++k)
        EXPECT_EQ(five[k], "") << k;
    std::string fourteen;
    for (int k = 1; k <= 14; ++k)
        fourteen += "line" + std::to_string(k) + "\n";
    const auto rec = ParsePatientRecord(fourteen);
    EXPECT_EQ(rec[12], "line12");
}

// Whether the patient record beside a converted record names another patient than the source: the
// ID decides where both give one, else the name, unless the dates of birth agree; a source or a
// record that names no one, or that share no such line, are no other patient's.
TEST(PatientRecordFile, NamesAnotherPatientWhereTheySayWhoItIsAndDisagree) {
    const char* doe = "Doe, Jane\r\n4711\r\n01/02/1950\r\n";
    const char* noId = "Smith John\r\n\r\n01/02/1950\r\n";
    const struct {
        const char* rec;
        const char* source;
        bool another;
    } cases[] = {
        {"Doe, Jane\r\n4711\r\n", doe, false},
        {" Doe,  Jane \n4711\n\n64\nedited\n", doe, false},
        {"doe, jane\r\n4711\r\n", doe, false},
        {"Doe, Janet\r\n4711\r\n", doe, false},        // the name corrected, the same ID
        {"Foreign Patient\r\nF-8\r\n", doe, true},
        {"Doe, Jane\r\n4712\r\n01/02/1950\r\n", doe, true}, // another ID
        {"Doe, Jane\r\n", doe, false},                     // no ID: the same name
        {"Foreign Patient\r\n", doe, true},                // no ID: another name
        {"\r\nF-8\r\n", doe, true},
        {"\r\n\r\n\r\n80 kg\r\n\r\n\r\nDr. Who\r\n", doe, false}, // names no one
        {"", doe, false},
        {"Anna Novak\r\nA-1\r\n\r\n\r\n\r\n\r\n\r\n\r\nHypertension\r\n", "\r\n\r\n", false}, // the source names no one
        {"Anna Novak\r\nA-1\r\n", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nStart date=12.03.2004\r\n", false},
        {"Smith Jon\r\n\r\n01/02/1950\r\n", noId, false},   // the name corrected, the same birth date
        {"Smith Jon\r\n\r\n03/04/1960\r\n", noId, true},
        {"Smith Jon\r\n", noId, true},
        {"\r\nS-1\r\n", noId, false},                    // nothing to compare
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesAnotherPatient(ParsePatientRecord(c.rec), ParsePatientRecord(c.source)), c.another)
            << c.rec << " / " << c.source;
    EXPECT_EQ(PatientNamed(ParsePatientRecord(doe)), "Doe, Jane (ID 4711)");
    EXPECT_EQ(PatientNamed(ParsePatientRecord(noId)), "Smith John");
    EXPECT_EQ(PatientNamed(ParsePatientRecord("\r\n F-8\t\r\n")), "ID F-8");
}

// Only the changed lines are written; the rest of the file stays byte for byte.
TEST(PatientRecordFile, UpdateChangesOnlyTheChangedLines) {
    TPatientRecord rec{};
    rec[1] = "Neu";
    rec[5] = "181";
    rec[12] = "last";
    std::string lf13;
    for (int k = 1; k <= 13; ++k) lf13 += "l" + std::to_string(k) + "\n";
    std::string lf13Height = lf13;
    lf13Height.replace(lf13Height.find("l5\n"), 2, "181");
    const struct {
        const char* name;
        std::string old;
        std::vector<int> changed;
        std::string expected;
    } cases[] = {
        {"nothing changed", lf13, {}, lf13},
        {"LF file, 13 lines, Height changed", lf13, {5}, lf13Height},
        {"no file: twelve lines, CR LF", "", {1, 5},
         "Neu\r\n\r\n\r\n\r\n181\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
        {"short file without final line end: filled to twelve", "a\nb", {5},
         "a\nb\n\n\n181\n\n\n\n\n\n\n\n"},
        {"mixed ends kept, the first line's end for new lines", "a\rb\r\r\nc\n", {1, 12},
         "Neu\rb\r\r\nc\n\r\r\r\r\r\r\r\rlast\r"},
    };
    for (const auto& c : cases) {
        std::array<bool, 13> changed{};
        for (const int k : c.changed) changed[static_cast<size_t>(k)] = true;
        EXPECT_EQ(UpdatedPatientRecordText(c.old, rec, changed), c.expected) << c.name;
    }
}

// ---- Writing ------------------------------------------------------------------------------------

TEST(FileSaveAs, ThreeLayouts) {
    // Beats 812, 790, 805.3, 1000 ms; times 0, 0.79, 1.5953, 2.5953 s (32-bit sums, checked with
    // numpy.float32): elapsed ms 0.00, 790.00, 1595.30, 2595.30.
    const std::vector<float> rr = {812, 790, 805.3f, 1000};
    std::vector<float> time = {0};
    for (size_t i = 1; i < rr.size(); ++i)
        time.push_back(
            static_cast<float>(static_cast<double>(time.back()) + static_cast<double>(rr[i]) / 1000.0));
    TRriHeader header;
    header.HasHeaderLine = true;
    header.RecordingDate = "12.03.2009";
    header.RecordingTimeValue = hms(10, 25, 0);
    TRriHeader clock;
    clock.ClockTimeColumn = true;
    // Started at the clock of the first beat's line, with a date there and without.
    TRriHeader dated;
    dated.StartFromBeatLine = true;
    dated.RecordingDate = "16.10.23";
    dated.RecordingTimeValue = hms(10, 25, 0) + 0.123 / kSecondsPerDay;
    dated.TimeFirst = true;
    TRriHeader undated = dated;
    undated.RecordingDate.clear();
    const TRriHeader plain;
    TSaveRange zoom;
    zoom.Whole = false;
    zoom.Lo = 1;
    zoom.Hi = 2;
    struct Case {
        const char* name;
        const TRriHeader& header;
        TSaveRange range;
        std::string bytes;
    } cases[] = {
        {"header", header, TSaveRange{},
         "12.03.2009 10:25:00\r\n0.00 812.00\r\n790.00 790.00\r\n1595.30 805.30\r\n2595.30 1000.00\r\n"},
        {"clock-time column", clock, TSaveRange{},
         "0:00:00.000 812.00\r\n0:00:00.790 790.00\r\n0:00:01.595 805.30\r\n0:00:02.595 1000.00\r\n"},
        {"neither", plain, TSaveRange{},
         "0.00 812.00\r\n790.00 790.00\r\n1595.30 805.30\r\n2595.30 1000.00\r\n"},
        // The start line names the first beat's clock to the millisecond, as the record holds it; time
        // first, "16.10.23" reads back as the date (first it would read as the time 16:10:23).
        {"start and date from the first beat's line", dated, TSaveRange{},
         "10:25:00.123 16.10.23\r\n0.00 812.00\r\n790.00 790.00\r\n1595.30 805.30\r\n2595.30 1000.00\r\n"},
        // 10:25:00.123 + 0.79 s, + 1.5953 s, + 2.5953 s.
        {"start from the first beat's line", undated, TSaveRange{},
         "10:25:00.123 812.00\r\n10:25:00.913 790.00\r\n10:25:01.718 805.30\r\n10:25:02.718 1000.00\r\n"},
        // The header takes the clock time of the first beat written; elapsed times keep their value.
        {"header, zoomed to 1..2 s", header, zoom, "12.03.2009 10:25:01\r\n1595.30 805.30\r\n"},
        {"neither, zoomed to 1..2 s", plain, zoom, "1595.30 805.30\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatRriFile(rr.data(), time.data(), 3, c.header, c.range), c.bytes) << c.name;
    // Both read back starting at the clock they name, with the date they name.
    for (const TRriHeader* h : {&dated, &undated}) {
        const TRriReadResult back = ParseRriText(FormatRriFile(rr.data(), time.data(), 3, *h, TSaveRange{}));
        ASSERT_TRUE(back.ok()) << back.Message;
        EXPECT_EQ(back.Content.Header.RecordingDate, h->RecordingDate);
        EXPECT_NEAR(back.Content.Header.RecordingTimeValue * kSecondsPerDay, 37500.123, 1e-6);
        EXPECT_EQ(back.Content.RR, rr);
    }
}

TEST(FileSaveAs, RangeInWholeSeconds) {
    struct Case {
        bool zoomed;
        int32_t first, last;
        double step;
        bool whole;
        double lo, hi;
    } cases[] = {
        {false, 5, 9, 0.5, true, 0, 0},  {true, 0, 117, 0.5, false, 1, 59}, // (i + 2) div 2
        {true, 1, 2, 0.5, false, 1, 2},  {true, 2, 3, 0.5, false, 2, 2},
        {true, 4, 14, 0.1, false, 1, 2}, // 0.5 s and 1.5 s raised to whole seconds
    };
    for (const auto& c : cases) {
        const auto r = SaveRangeOf(c.zoomed, c.first, c.last, c.step);
        EXPECT_EQ(r.Whole, c.whole);
        if (!c.whole) {
            EXPECT_EQ(r.Lo, c.lo) << c.first;
            EXPECT_EQ(r.Hi, c.hi) << c.last;
        }
    }
}

TEST(FileSaveAs, UnzoomedSaveReadsBackTheSameBeats) {
    const std::string text = "0.00\t812.00\r\n812.00\t790.00\r\n1602.00\t0.00\r\n1602.00\t805.30\r\n";
    const auto first = ParseRriText(text);
    ASSERT_TRUE(first.ok());
    const auto& c = first.Content;
    const auto again = ParseRriText(FormatRriFile(c.RR.data(), c.Time.data(), c.BeatCount(), c.Header, {}));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.Content.RR, c.RR);
    EXPECT_EQ(again.Content.Time, c.Time);
}

TEST(FileSaveAs, DialogWritesWholeOrZoomedRecord) {
    TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    ASSERT_TRUE(ParseRriText("0 1000\n1 1000\n2 1000\n3 1000\n4 1000\n").ok());
    CommitRriContent(ParseRriText("0 1000\n1 1000\n2 1000\n3 1000\n4 1000\n").Content);
    DataFolder = dir.path();
    DataFileName = "rec.RRI";
    RriFileName = dir.file("rec.RRI");
    DataEdited = true;
    Zoomed = true;
    AnalysedFirst = 2; // 1.5 s -> 2 s
    AnalysedLast = 4;  // 2.5 s -> 3 s

    ui.saveChoices.push_back(platform::ui::FileChoice{dir.file("zoomed.RRI"), 1});
    EXPECT_TRUE(RunFileSaveAs(false));
    EXPECT_EQ(readFile(dir.file("zoomed.RRI")), "2000.00 1000.00\r\n3000.00 1000.00\r\n");
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const auto& req = ui.fileRequests[0];
    EXPECT_EQ(req.filters, std::vector<std::string>{"RR-Intervals files (*.RRI)"});
    EXPECT_EQ(req.initialDir, dir.path());
    EXPECT_EQ(req.fileName, "rec.RRI");
    EXPECT_EQ(req.defaultExt, "RRI");
    // The command asks its own one question, which names the side files of that name too.
    EXPECT_FALSE(req.confirmOverwrite);

    // The close-time question saves the whole edited record.
    ui.saveChoices.push_back(platform::ui::FileChoice{dir.file("whole.RRI"), 1});
    EXPECT_TRUE(RunFileSaveAs(true));
    EXPECT_EQ(readFile(dir.file("whole.RRI")),
              "0.00 1000.00\r\n1000.00 1000.00\r\n2000.00 1000.00\r\n3000.00 1000.00\r\n4000.00 1000.00\r\n");

    ui.saveChoices.push_back(std::nullopt); // cancelled
    EXPECT_FALSE(RunFileSaveAs(false));
    EXPECT_TRUE(ui.messages.empty());

    ui.saveChoices.push_back(platform::ui::FileChoice{dir.file("missing/x.RRI"), 1});
    EXPECT_FALSE(RunFileSaveAs(false));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_EQ(RriFileName, dir.file("rec.RRI"));
    EXPECT_TRUE(DataEdited);
    EXPECT_EQ(ui.busyOn, ui.busyOff);
    ResetProgramData();
}

TEST(FileSaveAs, WriteReplacesWholeOrNotAtAll) {
    TempDir dir;
    const std::string target = dir.file("out.RRI");
    EXPECT_FALSE(WriteFileAtomically(target, "first\r\n"));
    EXPECT_FALSE(WriteFileAtomically(target, "second\r\n"));
    EXPECT_EQ(readFile(target), "second\r\n");
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u); // no temporary file left behind

    const auto err = WriteFileAtomically(dir.file("missing/out.RRI"), "x");
    ASSERT_TRUE(err);
    EXPECT_THAT(*err, testing::HasSubstr("missing/out.RRI"));
}

// ---- Names --------------------------------------------------------------------------------------

TEST(RriNames, CompanionFilesInAnyCase) {
    TempDir dir;
    writeFile(dir.file("a.RRI"), "0 812\n");
    writeFile(dir.file("a.EMA"), "1000 x\n");
    writeFile(dir.file("b.rri"), "0 812\n");
    writeFile(dir.file("b.Rec"), "Name\n");
    EXPECT_EQ(CompanionFile(dir.file("a.RRI"), "ema"), dir.file("a.EMA"));
    EXPECT_EQ(CompanionFile(dir.file("a.RRI"), "rec"), dir.file("a.rec")); // none: the name it would have
    EXPECT_EQ(CompanionFile(dir.file("b.rri"), "rec"), dir.file("b.Rec"));
    EXPECT_EQ(CompanionFile(dir.file("b.rri"), "ema"), dir.file("b.ema"));
    // Only the name's extension changes, whatever its length; a name without one gains one, and a
    // dot in a folder name is no extension.
    EXPECT_EQ(CompanionFile(dir.file("x.data"), "ema"), dir.file("x.ema"));
    EXPECT_EQ(CompanionFile(dir.file("7"), "rec"), dir.file("7.rec"));
    EXPECT_EQ(CompanionFile(dir.file("d.1/7"), "rec"), dir.file("d.1/7.rec"));
    EXPECT_EQ(CompanionFile("/data/7", "rec"), "/data/7.rec");
}

TEST(RriNames, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        std::string path;
    } cases[] = {
        {{"/data/My", "Records/a.rri"}, "/data/My Records/a.rri"},
        {{"/data/a.rri"}, "/data/a.rri"},
        {{""}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLineRriPath(c.args), c.path);
    EXPECT_EQ(FileNamePart("/data/My Records/a.rri"), "a.rri");
    EXPECT_EQ(FolderPart("/data/My Records/a.rri"), "/data/My Records");
}

TEST(NumberTexts, HugeAndNonFiniteValuesGiveBoundedReadableTexts) {
    // Expected texts from Python: '%.1e' % 1e80, '%.2e' % -3.4e38, and for the clock times
    // math.fmod(round(d * 86400000.0), 86400000.0) split into h:mm:ss.zzz.
    struct NumberCase {
        double value;
        int decimals;
        const char* text;
    } numbers[] = {
        {812.5, 2, "812.50"},
        {1e80, 1, "1.0e+80"},
        {-3.4e38, 2, "-3.40e+38"},
        {1e300, 0, "1e+300"},
        {HUGE_VAL, 1, "inf"},
        {std::nan(""), 1, "nan"},
    };
    for (const NumberCase& c : numbers)
        EXPECT_EQ(platform::sys::fixedNumberText(c.value, c.decimals), c.text) << c.value;
    // A marker at 1e80 ms as the marker list shows it.
    EXPECT_EQ(FixedText(1e80 / 1000.0, 1, 64), "1.0e+77");

    struct ClockCase {
        double days;
        const char* text;
    } clocks[] = {
        {1e300, "4:29:52.512"},
        {-1e20, "7:27:34.400"},
        {1e15, "0:00:00.000"},
        {HUGE_VAL, "0:00:00.000"},
        {std::nan(""), "0:00:00.000"},
    };
    for (const ClockCase& c : clocks)
        EXPECT_EQ(ClockTimeText(c.days, true), c.text) << c.days;
}
