// Every number a beat file writes is read whole or the file is refused naming its line and why: one
// table of small files, each written with one field in each of the ways below, through the parse
// function its File > Open entry calls. A field that reads is compared with the same file written
// with the plain number it stands for (" 7 " is 7); the file written well reads as written by hand.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/core/RriFile.h"
#include "analysis/interchange/HolterParsers.h"
#include "analysis/interchange/Parsers.h"

using namespace tavrin;

namespace {

const std::string kDigits400(400, '9');

// The fields every file is written with, and why each is no number, as a refusal words it (by hand).
struct TField {
    std::string text;
    std::string why; // "" where the text is a number
};
const std::vector<TField>& fields() {
    static const std::vector<TField> f = {
        {"1e999", "\"1e999\" is too large to hold"},
        {"-1e999", "\"-1e999\" is too large to hold"},
        {"1e-400", ""}, // too small to hold: 0 where the format reads it so, else told (below)
        {"12abc", "\"12abc\" is no number"},
        {"20:00:00", "\"20:00:00\" is no number"},
        {"", "the field is empty"},
        {"nan", "\"nan\" is not a number (nan)"},
        {"inf", "\"inf\" is infinite"},
        {" 7 ", ""},
        {"0x10", "\"0x10\" is no number"},
        {"1,5", "\"1,5\" is no number"}, // where a point is the decimal separator
        {"3.", ""},
        {kDigits400, "\"" + std::string(40, '9') + "...\" is too large to hold"},
    };
    return f;
}

// What a conversion gave, as the checks compare it.
struct TResult {
    bool Refused = false;
    std::string Message;
    std::string Output; // the RRI text, then the marker text
    std::vector<std::string> Notes;
};
TResult ofConversion(const TConversion& c) {
    TResult r;
    r.Refused = c.Status != TConversion::Converted;
    r.Message = c.Message;
    r.Output = c.Rri + "|" + c.Ema;
    r.Notes = c.Notes;
    return r;
}

enum class TKind {
    Refused,  // refused naming the line and why
    Reads,    // read as the plain number `text`
    Skipped,  // the line holds nothing and is passed over, as the format has it, unasked
    LeftOut,  // left out as the format has it, and told in a note naming the line: the output is that of
              // the file without the line, or with the field written as `text` where one is given
    Ends,     // the list ends at the line, as the format has it, told in a note
    NoHeart,  // a value no heart makes, left out as LeftOut is and told as such
    Written,  // gives `text` as its output
    Any,      // the format cannot write it (a blank-separated field cannot be empty)
};
struct TOutcome {
    TKind Kind = TKind::Refused;
    std::string Text;
};
TOutcome reads(const std::string& text) { return {TKind::Reads, text}; }

struct TFormat {
    const char* Name;
    std::vector<std::string> Lines; // one holds "{F}", the field
    std::function<TResult(const std::string&)> Run;
    bool Comma;           // ',' is a decimal separator as well as '.'
    std::string Well;     // the field written well
    std::string WellOut;  // its output, by hand
    std::vector<std::pair<std::string, TOutcome>> Own; // outcomes that differ from the rule, and more fields
    bool RunningTimes = false; // the field is a running time
};

std::string fileOf(const std::vector<std::string>& lines, const std::string* field) {
    std::string s;
    for (const std::string& l : lines) {
        const size_t at = l.find("{F}");
        if (at == std::string::npos) s += l + "\r\n";
        else if (field) s += l.substr(0, at) + *field + l.substr(at + 3) + "\r\n";
    }
    return s;
}
int fieldLine(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("{F}") != std::string::npos) return static_cast<int>(i) + 1;
    return 0;
}

// The rule: a field that is a number reads as that number, any other refuses the file. A number too
// small to hold reads as 0 where 0 is a value the format reads and tells (a running time that starts
// again, a value no heart makes); a beat's value that would be 0 unnoticed is told instead.
TOutcome ruleFor(const TFormat& f, const TField& field) {
    for (const auto& [text, outcome] : f.Own)
        if (text == field.text) return outcome;
    if (field.text == "1e-400") return reads("0");
    if (field.text == " 7 ") return reads("7");
    if (field.text == "3.") return reads("3");
    if (field.text == "1,5" && f.Comma) return reads("1.5");
    return {};
}

std::string whyOf(const std::string& text) {
    for (const TField& f : fields())
        if (f.text == text) return f.why;
    return "\"" + text + "\" is no number";
}

void check(const TFormat& f, const std::string& text, const TOutcome& want) {
    SCOPED_TRACE(std::string(f.Name) + ", field \"" + text.substr(0, 20) + "\"");
    const int line = fieldLine(f.Lines);
    const TResult got = f.Run(fileOf(f.Lines, &text));
    const std::string lineName = "ine " + std::to_string(line); // "Line 5" or "line 5"
    switch (want.Kind) {
    case TKind::Refused:
        ASSERT_TRUE(got.Refused) << got.Output;
        EXPECT_THAT(got.Message, testing::HasSubstr(lineName));
        EXPECT_THAT(got.Message, testing::HasSubstr(want.Text.empty() ? whyOf(text) : want.Text));
        break;
    case TKind::Reads: {
        const TResult plain = f.Run(fileOf(f.Lines, &want.Text));
        ASSERT_FALSE(got.Refused) << got.Message;
        EXPECT_EQ(got.Output, plain.Output);
        EXPECT_EQ(got.Notes, plain.Notes);
        break;
    }
    case TKind::NoHeart: {
        const TResult without = f.Run(fileOf(f.Lines, &want.Text));
        ASSERT_FALSE(got.Refused) << got.Message;
        EXPECT_EQ(got.Output, without.Output);
        ASSERT_EQ(got.Notes.size(), without.Notes.size() + 1);
        EXPECT_THAT(got.Notes.back(), testing::HasSubstr("a value no heart makes"));
        EXPECT_THAT(got.Notes.back(), testing::HasSubstr("l" + lineName));
        break;
    }
    case TKind::Skipped:
    case TKind::LeftOut: {
        const TResult without = f.Run(fileOf(f.Lines, want.Text.empty() ? nullptr : &want.Text));
        ASSERT_FALSE(got.Refused) << got.Message;
        EXPECT_EQ(got.Output, without.Output);
        if (want.Kind == TKind::Skipped) {
            EXPECT_TRUE(got.Notes.empty());
        } else {
            ASSERT_EQ(got.Notes.size(), without.Notes.size() + 1);
            EXPECT_THAT(got.Notes.back(), testing::HasSubstr("1 line of the file holds no number"));
            EXPECT_THAT(got.Notes.back(), testing::HasSubstr("l" + lineName));
            // Running times: the note says that the interval across the line spans two beats.
            if (f.RunningTimes) {
                EXPECT_THAT(got.Notes.back(), testing::HasSubstr("two beats in one"));
            }
        }
        break;
    }
    case TKind::Ends: {
        std::vector<std::string> head(f.Lines.begin(), f.Lines.begin() + line - 1);
        const TResult before = f.Run(fileOf(head, nullptr));
        ASSERT_FALSE(got.Refused) << got.Message;
        EXPECT_EQ(got.Output, before.Output);
        ASSERT_EQ(got.Notes.size(), 1u);
        EXPECT_THAT(got.Notes[0], testing::HasSubstr("ends at l" + lineName));
        break;
    }
    case TKind::Written:
        ASSERT_FALSE(got.Refused) << got.Message;
        EXPECT_EQ(got.Output, want.Text);
        break;
    case TKind::Any:
        break;
    }
}

std::string markerOutput(const TMarkerContent& m) {
    std::string s;
    for (size_t i = 0; i < m.Times.size(); ++i) s += std::to_string(m.Times[i]) + " " + m.Texts[i] + ";";
    return s;
}

// Beat lines "cumulative<TAB>rr" with two decimals, CR LF.
std::string usual(std::initializer_list<std::pair<const char*, const char*>> beats) {
    std::string s;
    for (const auto& [cum, rr] : beats) s += std::string(cum) + "\t" + rr + "\r\n";
    return s;
}

// Running times from 1000 ms on, apart by intervals that vary as a heart's (780 to 829 ms) but 812 ms
// to line `field` (the field, written well) and 790 ms after it: `lines` of them, each written by
// `row` (number from 1, time text).
double intervalTo(int k, int field) { return k == field ? 812 : k == field + 1 ? 790 : 780 + k * 37 % 50; }
std::vector<std::string> runningTimes(const std::string& head, int lines, int field,
                                      const std::function<std::string(int, const std::string&)>& row) {
    std::vector<std::string> l = {head};
    double t = 1000;
    for (int k = 1; k <= lines; ++k) {
        if (k > 1) t += intervalTo(k, field);
        l.push_back(row(k, k == field ? std::string("{F}") : WholeText(t)));
    }
    return l;
}
// Their intervals as RRI lines: `line` writes one (cumulative, interval).
std::string runningIntervals(int lines, int field, const std::function<std::string(double, double)>& line) {
    std::string s;
    double cum = 0;
    for (int k = 2; k <= lines; ++k) {
        cum += intervalTo(k, field);
        s += line(cum, intervalTo(k, field));
    }
    return s;
}

// A Nexfin export: the clock of the first beat in ms since midnight (the field), then RR intervals
// that vary as a heart's (those of runningIntervals without a field).
std::vector<std::string> nexfinLines() {
    std::vector<std::string> l = {"\"Time (ms)\",\"RRI (ms)\""};
    for (int k = 2; k <= 21; ++k)
        l.push_back("\"" + (k == 2 ? std::string("{F}") : std::to_string(k)) + "\",\"" + WholeText(intervalTo(k, 0)) + "\"");
    return l;
}
TCsvSettings nexfinIntervals() {
    TCsvSettings s;
    s.Offset = 1;
    s.Column = 2;
    return s;
}

TCsvSettings excelRunning() {
    TCsvSettings s;
    s.Offset = 1;
    s.Column = 2;
    s.DataFormat = 2;
    return s;
}

// A PowerLab channel sampled every 0.25 s: 800 for ten samples, the field, 800 for nine more, then 790.
std::vector<std::string> chartLines() {
    std::vector<std::string> l = {"Time\tRR"};
    for (int i = 0; i < 40; ++i) {
        const std::string t = std::to_string(i / 4) + "." + std::to_string(i % 4 * 25 + 100).substr(1);
        l.push_back(t + "\t" + (i == 10 ? std::string("{F}") : i < 20 ? std::string("800") : std::string("790")));
    }
    return l;
}

std::vector<TFormat> formats() {
    const TOutcome refused{}, skipped{TKind::Skipped, ""}, leftOut{TKind::LeftOut, ""}, ends{TKind::Ends, ""};
    // A value too small to hold, where the format refuses what is no number.
    const TOutcome tooSmall{TKind::Refused, "\"1e-400\" is too small to hold"};
    // A format that leaves out every line whose value is no number, or too small to hold; `empty`: what
    // it makes of an empty one.
    const auto allLeftOut = [&](const TOutcome& empty) {
        return std::vector<std::pair<std::string, TOutcome>>{{"", empty},         {"12abc", leftOut}, {"20:00:00", leftOut},
                                                             {"nan", leftOut},    {"inf", leftOut},   {"0x10", leftOut},
                                                             {"1e-400", leftOut}};
    };
    const std::string rri800812790 = usual({{"800.00", "800.00"}, {"1612.00", "812.00"}, {"2402.00", "790.00"}});
    std::string sampled5; // 60 bpm every 5 s: five beats of 1000 ms a value, two values
    for (int k = 1; k <= 10; ++k) sampled5 += std::to_string(k * 1000) + ".00\t1000.00\r\n";
    return {
        {"marker file",
         {"1000\tStart", "{F}\tTilt 2"},
         [](const std::string& b) {
             const TMarkerContent m = ParseMarkerText(b);
             return TResult{!m.Refusal.empty(), m.Refusal, markerOutput(m), {}};
         },
         true, "60000", "1.000000 Start;60.000000 Tilt 2;",
         {{"60000abc", refused}, {"00:01:00", refused}, {"0xEA60", refused}}},
        {"Polar data line",
         {"[Params]", "Date=20040315", "StartTime=08:00:00.0", "[HRData]", "800", "{F}", "790"},
         [](const std::string& b) { return ofConversion(ConvertPolar(b, false)); },
         false, "812", "2004/03/15\t08:00:00\r\n" + rri800812790 + "|",
         {{"", skipped}, {"812\t0\t0", reads("812")}, {"1e-400", tooSmall}}},
        {"Polar Interval",
         {"[Params]", "Interval={F}", "[HRData]", "60", "60"},
         [](const std::string& b) { return ofConversion(ConvertPolar(b, true)); },
         false, "5", sampled5 + "|",
         // A period no monitor samples at is none: read as beat to beat, each value would be a beat.
         {{"5.0", {TKind::Written, sampled5 + "|"}},
          {"5e0", {TKind::Written, sampled5 + "|"}},
          {"1e-400", {TKind::Refused, "Interval: \"1e-400\" is no sampling period of 1 to 3600 s, nor 238"}},
          {"4000", {TKind::Refused, "Interval: \"4000\" is no sampling period of 1 to 3600 s, nor 238"}},
          {"-5", {TKind::Refused, "Interval: \"-5\" is no sampling period"}},
          {"0.0001", {TKind::Refused, "Interval: \"0.0001\" is no sampling period"}}}},
        {"Polar StartDelay",
         {"[Params]", "StartDelay={F}", "[IntTimes]", "0:00:10", "", "[HRData]", "800"},
         [](const std::string& b) { return ofConversion(ConvertPolar(b, false)); },
         true, "500", "800.00\t800.00\r\n|9500\t\r\n", {}},
        {"Polar note",
         {"[Params]", "[IntTimes]", "0:00:10", "", "[IntNotes]", "{F}\tLap", "", "[HRData]", "800"},
         [](const std::string& b) { return ofConversion(ConvertPolar(b, false)); },
         false, "1", "800.00\t800.00\r\n|10000\tLap\r\n",
         // A note only gives a mark its text: a line whose mark's number is none is left out, and the
         // mark keeps no text. A whole number that names no mark gives none.
         {{"12abc", leftOut},
          {"20:00:00", leftOut},
          {"", leftOut},
          {"nan", leftOut},
          {"inf", leftOut},
          {"1e-400", leftOut},
          {"0x10", leftOut},
          {"1,5", leftOut},
          {"1.5", leftOut},
          {"1.0", reads("1")},
          {"1e0", reads("1")},
          {"2", {TKind::Written, "800.00\t800.00\r\n|10000\t\r\n"}}}},
        {"Suunto",
         {"[HEADER]", "STARTTIME=20.03.2005 9:05:33 PM", "[POINTS]", "800", "{F}", "790"},
         [](const std::string& b) { return ofConversion(ConvertSuunto(b)); },
         false, "812", "20/03/2005\t21:05:33\r\n" + rri800812790 + "|", {{"", skipped}, {"1e-400", tooSmall}}},
        {"Marquette MIB",
         {"MIB header", "Start date=12.03.2004", "Start time=2:05:30 PM", "End header", "Q 1", "N 800", "N {F}", "N 790"},
         [](const std::string& b) { return ofConversion(ConvertMarquetteMib(b)); },
         false, "812", "12/03/2004\t14:05:30\r\n" + rri800812790 + "|",
         {{"", leftOut},
          {"nan", leftOut},
          {"inf", leftOut},
          {"1e-400", tooSmall},
          {"812.5", {TKind::Written, "12/03/2004\t14:05:30\r\n" +
                                         usual({{"800.00", "800.00"}, {"1612.50", "812.50"}, {"2402.50", "790.00"}}) + "|"}},
          {"8e2", {TKind::Written, "12/03/2004\t14:05:30\r\n" +
                                       usual({{"800.00", "800.00"}, {"1600.00", "800.00"}, {"2390.00", "790.00"}}) + "|"}},
          {"10:00:01 812", refused},
          // A negative interval is none: the running time would go back.
          {"-812", {TKind::Refused, "RR interval: \"-812\" is below 0 ms, which no interval is"}},
          {"-0", skipped}}},
        {"Nerve-Express",
         {"<RECORDS>", "<date>2005-03-15</date>", "<DATA>", "d0.8", "d{F}", "d0.79", "</DATA>"},
         [](const std::string& b) { return ofConversion(ConvertNerveExpress(b)); },
         true, "0.812", "2005-03-15\r\n" + rri800812790 + "|",
         {{"7.9e-1", {TKind::Written, "2005-03-15\r\n" +
                                          usual({{"800.00", "800.00"}, {"1590.00", "790.00"}, {"2380.00", "790.00"}}) + "|"}},
          {"0.79.0", refused},
          // No interval lies at 0 or below, nor beyond a day.
          {"1e-400", {TKind::Refused, "RR interval: \"1e-400\" s is not above 0 ms"}},
          {"-0.8", {TKind::Refused, "RR interval: \"-0.8\" s is not above 0 ms"}},
          {"1e300", {TKind::Refused, "RR interval: \"1e300\" s is longer than a day"}}}},
        {"Freeze-Framer",
         {"Freeze-Framer export", "faTrendIBI", "800", "{F}", "790", "faTrendTRG"},
         [](const std::string& b) { return ofConversion(ConvertFreezeFramer(b)); },
         true, "812", rri800812790 + "|",
         allLeftOut(skipped)},
        {"Burdick",
         {"Msec;Beat;RR;HR", "1000;1;800;75", "1812;2;{F};74", "2602;3;790;76"},
         [](const std::string& b) { return ofConversion(ConvertBurdick(b, TBurdickSettings{1, 2, 1, 0, false, 20})); },
         true, "812", "1/1/00\t0:0:1\r\n" + rri800812790 + "|",
         allLeftOut(leftOut)},
        {"Zephyr",
         {"export", "Timestamp,RtoR", "2010/05/12 10:15:30.125,812", "a,800", "a,{F}", "a,790"},
         [](const std::string& b) { return ofConversion(ConvertZephyr(b)); },
         false, "812", "2010/05/12\t10:15:30\r\n800\t800\r\n1612\t812\r\n2402\t790\r\n|",
         // The comma separates the fields: "1,5" is the interval 1 and a second field.
         {{"1,5", reads("1")}, {"1e-400", tooSmall}}},
        {"Cardiax",
         {"1000", "1800", "{F}", "3400"},
         [](const std::string& b) { return ofConversion(ConvertCardiax(b)); },
         false, "2612", "1800 800\r\n2612 812\r\n3400 788\r\n|", {{"", skipped}, {"1e-400", tooSmall}}},
        {"Philips Zymed TXT",
         {"Study 1", "Q 1", "Q 800", "Q {F}", "Q 790"},
         [](const std::string& b) { return ofConversion(ConvertZymedTxt(b, false, 1)); },
         false, "812", rri800812790 + "|",
         // The letters that name a record are no part of its number, but an exponent's 'E' is.
         {{"812.0", reads("812")},
          {"8e2", {TKind::Written, usual({{"800.00", "800.00"}, {"1600.00", "800.00"}, {"2390.00", "790.00"}}) + "|"}},
          {"8E2", {TKind::Written, usual({{"800.00", "800.00"}, {"1600.00", "800.00"}, {"2390.00", "790.00"}}) + "|"}},
          {"8E+2", {TKind::Written, usual({{"800.00", "800.00"}, {"1600.00", "800.00"}, {"2390.00", "790.00"}}) + "|"}},
          {"812N", reads("812")},
          {"1e-400", tooSmall}}},
        {"Del Mar Reynolds TXT",
         {"0 0.8 2", "0.8 0.8 2", "1.612 {F} 2", "2.402 0.79 2"},
         [](const std::string& b) { return ofConversion(ConvertReynoldsTxt(b, TReynoldsSettings{})); },
         true, "0.812",
         " 8.00000000000000E+0002\t 8.00000000000000E+0002\r\n 1.61200000000000E+0003\t 8.12000000000000E+0002\r\n"
         " 2.40200000000000E+0003\t 7.90000000000000E+0002\r\n|",
         // Blank-separated: an empty interval leaves the class where the interval belongs.
         {{"", {TKind::Any, ""}}, {"1e-400", tooSmall}}},
        {"Mini-Logger",
         {"# Mini-Logger", "# ON time: 01/02/2003 10:00:00", "#-----", "800", "{F}", "790"},
         [](const std::string& b) { return ofConversion(ConvertMiniLogger(b, 3, 0)); },
         false, "812", "01/02/2003\t10:00:00\r\n" + rri800812790 + "|",
         // An empty line is the logger's time-out; the comma separates the fields.
         {{"", {TKind::Written, "01/02/2003\t10:00:00\r\n" + usual({{"800.00", "800.00"}, {"1590.00", "790.00"}}) +
                                    "| 8.00000000000000E+0002 1\r\n"}},
          {"1,5", reads("1")},
          {"1e-400", tooSmall}}},
        {"MiniAnalysis",
         {"1\t1000\t0.5", "2\t1800\t0.5", "3\t{F}\t0.5", "4\t3400\t0.5"},
         [](const std::string& b) { return ofConversion(ConvertMiniAnalysis(b)); },
         false, "2600", usual({{"800.00", "800.00"}, {"1600.00", "800.00"}, {"2400.00", "800.00"}}) + "|",
         // The format's own rule: under a decimal point a comma groups digits.
         {{"1,5", reads("15")}}},
        {"Philips Zymed BEA",
         {"1000 NORMAL", "1800 NORMAL", "{F} NORMAL", "3400 NORMAL"},
         [](const std::string& b) { return ofConversion(ConvertBea(b, TBeaSettings{})); },
         true, "2612",
         "1/1/00\t0:0:1\r\n 8.00000000000000E+0002 800\r\n 1.61200000000000E+0003 812\r\n"
         " 2.40000000000000E+0003 788\r\n|",
         {{"", ends}, {"12abc", ends}, {"20:00:00", ends}, {"nan", ends}, {"inf", ends}, {"0x10", ends}}},
        {"PowerLab Chart",
         chartLines(),
         [](const std::string& b) { return ofConversion(ConvertChart(b, TChartSettings{1, 1, 1, 0}, {})); },
         true, "812",
         "800.00 800.00\r\n1612.00 812.00\r\n2412.00 800.00\r\n3202.00 790.00\r\n|",
         // Left out as if it were not there: the 800 after it is no new beat. So is a value no heart
         // makes.
         {{"", {TKind::LeftOut, "800"}},
          {"1e-400", {TKind::NoHeart, "800"}},
          {" 7 ", {TKind::NoHeart, "800"}},
          {"1,5", {TKind::NoHeart, "800"}},
          {"3.", {TKind::NoHeart, "800"}},
          {"12abc", {TKind::LeftOut, "800"}},
          {"20:00:00", {TKind::LeftOut, "800"}},
          {"nan", {TKind::LeftOut, "800"}},
          {"inf", {TKind::LeftOut, "800"}},
          {"0x10", {TKind::LeftOut, "800"}}}},
        {"Text Files, running times",
         runningTimes("Beats", 40, 3, [](int k, const std::string& t) { return std::to_string(k) + " " + t; }),
         [](const std::string& b) { return ofConversion(ConvertText(b, TTextSettings{1, 1, 1, 2}, {})); },
         true, "2616",
         runningIntervals(40, 3, [](double cum, double rr) { return DefaultReal(cum) + " " + WholeText(rr) + "\r\n"; }) + "|",
         {{"", leftOut}, {"12abc", leftOut}, {"20:00:00", leftOut}, {"nan", leftOut}, {"inf", leftOut}, {"0x10", leftOut}},
         true},
        {"MS-Excel, running times",
         // The field past the lines of the entry's sample check.
         runningTimes("Beat,Time", 20, 8, [](int k, const std::string& t) { return std::to_string(k) + "," + t; }),
         [](const std::string& b) { return ofConversion(ConvertCsv(b, TCsvKind::Excel, excelRunning(), {})); },
         true, "6641", runningIntervals(20, 8, [](double cum, double rr) { return UsualLine(cum, rr); }) + "|",
         {{"", leftOut},
          {"12abc", leftOut},
          {"20:00:00", leftOut},
          {"nan", leftOut},
          {"inf", leftOut},
          {"0x10", leftOut},
          {"0:00:02.650", leftOut},
          {"2650e999", {TKind::Refused, "\"2650e999\" is too large to hold"}}},
         true},
        {"Nexfin start time",
         nexfinLines(),
         [](const std::string& b) { return ofConversion(ConvertCsv(b, TCsvKind::Nexfin, nexfinIntervals(), {})); },
         false, "36000000",
         "0/0/00\t10:0:0\r\n" + runningIntervals(21, 0, [](double cum, double rr) { return UsualLine(cum, rr); }) + "|",
         {{"1e-400", tooSmall}}},
        {"Mortara",
         {"x", "x", "x", "Patient demographics", "x", "Record Date: 1/2/2003", "Patient Name: P", "k: v", "k: v",
          "k: v", "k: v", "k: v", "k: v", "k: v", "k: v", "k: v", "k: v", "k: v", "k: v", "k: v", "k: v", "k: v",
          "Num Time label Fail", "---", "1 0 0", "2 800 0", "3 {F} 0", "4 2402 0"},
         [](const std::string& b) {
             return ofConversion(ConvertMortara(b, TMortaraSettings{1000, 1, false, 20}, "src.txt"));
         },
         false, "1612", "1/2/2003\t\r\n" + rri800812790 + "|",
         {{"", {TKind::Any, ""}},
          {"12abc", leftOut},
          {"20:00:00", leftOut},
          {"nan", leftOut},
          {"inf", leftOut},
          {"0x10", leftOut},
          {"1,5", leftOut}}},
    };
}

} // namespace

TEST(NumberFields, EachFieldReadWholeOrTheFileRefusedNamingIt) {
    for (const TFormat& f : formats()) {
        {
            SCOPED_TRACE(std::string(f.Name) + ", written well");
            const TResult well = f.Run(fileOf(f.Lines, &f.Well));
            ASSERT_FALSE(well.Refused) << well.Message;
            EXPECT_EQ(well.Output, f.WellOut);
            EXPECT_TRUE(well.Notes.empty());
        }
        for (const TField& field : fields()) check(f, field.text, ruleFor(f, field));
        // The fields a format adds to the list.
        for (const auto& [text, outcome] : f.Own)
            if (std::none_of(fields().begin(), fields().end(), [&](const TField& x) { return x.text == text; }))
                check(f, text, outcome);
    }
}

// A heading the offset did not skip and a footer under the column are no data lines: lines before the
// first value read and after the last are left out without a word, as they join or move no beat; a
// line between two values is told.
TEST(NumberFields, LinesBeforeTheFirstValueAndAfterTheLastAreHeadingAndFooter) {
    std::string file = "RR interval (ms)\r\n";
    for (int i = 0; i < 40; ++i) file += std::to_string(780 + i * 37 % 50) + "\r\n";
    const TConversion heading = ConvertText(file, TTextSettings{0, 0, 1, 0}, {});
    ASSERT_EQ(heading.Status, TConversion::Converted) << heading.Message;
    EXPECT_TRUE(heading.Notes.empty());
    const TConversion footer = ConvertText(file + "end of list\r\nTotal\r\n", TTextSettings{0, 0, 1, 0}, {});
    ASSERT_EQ(footer.Status, TConversion::Converted) << footer.Message;
    EXPECT_EQ(footer.Rri, heading.Rri);
    EXPECT_TRUE(footer.Notes.empty());
    const TConversion inside = ConvertText(file + "end of list\r\n812\r\nTotal\r\n", TTextSettings{0, 0, 1, 0}, {});
    ASSERT_EQ(inside.Status, TConversion::Converted) << inside.Message;
    EXPECT_EQ(inside.Notes, std::vector<std::string>{"1 line of the file holds no number in Column 1 and was left out: it "
                                                     "is line 42 (\"end of list\"), where \"end\" is no number."});
}

// Every format of the table that leaves out a beat line whose value is no number, written well with a
// footer under its values ("End", "Total", no digit in either): the footer joins no beat, in running
// times neither, and is not told.
TEST(NumberFields, AFooterIsNotTold) {
    const std::vector<std::string> leavingOut = {"Marquette MIB", "Freeze-Framer", "Burdick", "PowerLab Chart",
                                                 "Text Files, running times", "MS-Excel, running times", "Mortara"};
    size_t found = 0;
    for (const TFormat& f : formats()) {
        if (std::find(leavingOut.begin(), leavingOut.end(), f.Name) == leavingOut.end()) continue;
        ++found;
        SCOPED_TRACE(f.Name);
        const std::string well = fileOf(f.Lines, &f.Well);
        const TResult got = f.Run(well + "End\r\nTotal\r\n");
        ASSERT_FALSE(got.Refused) << got.Message;
        EXPECT_EQ(got.Output, f.WellOut);
        EXPECT_TRUE(got.Notes.empty()) << got.Notes.front();
    }
    EXPECT_EQ(found, leavingOut.size());
}
