#include "analysis/core/RriFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/core/HeartRange.h"
#include "analysis/core/RecordOrTable.h"
#include "analysis/core/RriText.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "shared/DateText.h"
#include "shared/NumberText.h"
#include "shared/SideFiles.h"
#include "shared/StrCon.h"
#include "shared/TextPadding.h"

namespace tavrin {

using namespace rritext;

namespace {

namespace fs = std::filesystem;

constexpr char kTimeSeparator = ':';
// A marker lies within the longest record: every beat a day long.
constexpr double kMaxMarkerMs = shared::kLatestRecordTime;
static_assert(kMaxMarkerMs == kMaxRRms * (kMaxBeatIndex + 1));

std::string beforeFirst(std::string_view s, char sep) {
    const size_t p = s.find(sep);
    return std::string(p == std::string_view::npos ? s : s.substr(0, p));
}

std::string afterFirst(std::string_view s, char sep) {
    const size_t p = s.find(sep);
    return p == std::string_view::npos ? std::string() : std::string(s.substr(p + 1));
}

// How many lines a refusal reads past titles for the line that shows what the file holds instead of
// beat lines.
constexpr int64_t kForeignLook = 100;

std::string oneColumnText(int64_t lineNo, std::string_view line) {
    return "Line " + std::to_string(lineNo) + " holds one column, " + quotedLine(line) + ", where " + kBeatLineForm;
}

// What a refused file holds where its beat lines should be, as other programs write such files: a
// number alone on a line (a list of intervals, under a title or a start line or not), or fields
// separated by "," or ";" (a table of a spreadsheet or an analysis package).
struct TForeignLine {
    enum TShape { None, OneColumn, Table };
    TShape Shape = None;
    int64_t Line = 0; // 1-based
    std::string Text; // trimmed and collapsed
    char Separator = 0;
};

// A line of a table: two or more fields at sep, the last a number ("," may be its decimal point
// when sep is ";"), no field after the first holding a blank or a tab ("0,00 812,50" is a beat line
// with decimal commas, not a table). Spreadsheets may end a row with separators.
bool isTableLine(std::string_view t, char sep) {
    while (!t.empty() && (t.back() == sep || t.back() == ' ')) t.remove_suffix(1);
    size_t at = t.find(sep);
    if (at == std::string_view::npos) return false;
    std::string_view field;
    while (at != std::string_view::npos) {
        const size_t next = t.find(sep, at + 1);
        field = trimBlanks(next == std::string_view::npos ? t.substr(at + 1) : t.substr(at + 1, next - at - 1));
        // A quoted field is one field, blanks and all ("Avg HR", "135"), as sports sites export them; so
        // is a date and a clock.
        const bool quoted = field.size() >= 2 && field.front() == '"' && field.back() == '"';
        if (quoted) field = field.substr(1, field.size() - 2);
        else if (field.find_first_of(" \t") != std::string_view::npos && !IsDateAndClock(field)) return false;
        at = next;
    }
    double v = 0;
    return sep == ';' ? tryAnySep(field).has_value() : readFullNumber(field, v);
}

// The first of lines first..last that is a beat line, a number alone or a table line; lines of words
// before it are titles. "1,790" is a number with a decimal comma unless a title is a row of column
// names separated by commas ("time,rri").
TForeignLine foreignLine(std::string_view text, int64_t first, int64_t last) {
    LineReader rd{WithoutByteOrderMark(text)};
    std::string_view raw;
    bool namesByComma = false;
    for (int64_t n = 1; n <= last && rd.next(raw); ++n) {
        if (n < first) continue;
        const std::string t = trimCollapse(raw);
        // Comment lines, as many tools write above their columns, are titles whatever they hold.
        if (t.empty() || t.front() == '#') continue;
        const bool blank = t.find_first_of(" \t") != std::string::npos;
        if (!blank && tryAnySep(t)) {
            if (namesByComma && t.find(',') != std::string::npos) return {TForeignLine::Table, n, t, ','};
            return {TForeignLine::OneColumn, n, t, 0};
        }
        for (const char sep : {';', ','})
            if (isTableLine(t, sep)) return {TForeignLine::Table, n, t, sep};
        if (blank) {
            const TLineRead l = readLine(t, t[t.find_last_of(" \t")]);
            if (l.Kind == TLineRead::Beat && !l.Alone) return {}; // a beat line
            // An interval alone with its beat's mark ("806 N"): a list as numbers alone are.
            if (l.Kind == TLineRead::Beat) return {TForeignLine::OneColumn, n, t, 0};
        }
        namesByComma = namesByComma || (!blank && t.find(',') != std::string::npos);
    }
    return {};
}

std::string impossibleRRText(int64_t lineNo, std::string_view field) {
    return "Line " + std::to_string(lineNo) + " holds the RR interval \"" + std::string(field.substr(0, 40)) +
           "\", which no record can hold (at most 86400000 ms).";
}

// A header field holds a time when it is no number, has ":" or ".", and at most two characters
// follow the last occurrence of its first non-digit character. A time begins with its hour: a
// heading's "No." is none.
bool headerTimeTest(std::string_view f) {
    double v = 0;
    if (f.empty() || !isDigit(f.front()) || readFullNumber(f, v)) return false;
    if (f.find(':') == std::string_view::npos && f.find('.') == std::string_view::npos) return false;
    const auto it = std::find_if(f.begin(), f.end(), [](char c) { return !isDigit(c); });
    const size_t last = f.rfind(*it);
    return f.size() - last - 1 <= 2;
}

std::string withTimeSeparators(std::string_view f) {
    std::string out(f);
    for (char& c : out)
        if (!isDigit(c) && c != 'A' && c != 'P' && c != 'M' && c != ' ') c = kTimeSeparator;
    return out;
}

// StrToInt-like: an optional sign and digits, within 32 bits.
bool isWholeNumber(std::string_view s) {
    if (s.empty()) return false;
    size_t i = (s.front() == '+' || s.front() == '-') ? 1 : 0;
    if (i >= s.size()) return false;
    if (!std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), isDigit)) return false;
    long long v = 0;
    const char* b = s.data() + i;
    const auto [p, ec] = std::from_chars(b, s.data() + s.size(), v);
    if (ec != std::errc()) return false;
    return s.front() == '-' ? -v >= std::numeric_limits<int32_t>::min()
                            : v <= std::numeric_limits<int32_t>::max();
}

inline float advanceTime(float t, float rr) {
    return static_cast<float>(static_cast<double>(t) + static_cast<double>(rr) / 1000.0);
}

std::string errorText(int err) {
    return platform::sys::errorText(err);
}

void appendFixed2(std::string& out, double v) {
    out += platform::sys::fixedNumberText(v, 2);
}

// An RR value with two decimals; one so small that this reads as 0 (a beat the reader would skip
// or drop) in its shortest exact form.
void appendRR(std::string& out, double v) {
    const std::string t = platform::sys::fixedNumberText(v, 2);
    if (v == 0 || (t != "0.00" && t != "-0.00")) {
        out += t;
        return;
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ec == std::errc() ? r.ptr : buf);
}

// One beat line of Save As: the time in the layout of the loaded file, a blank, the RR.
void appendBeatLine(std::string& out, double t, double rr, const TRriHeader& header) {
    if (header.WritesClockTimes())
        out += ClockTimeText(t / 86400.0 + header.RecordingTimeValue, true);
    else
        appendFixed2(out, t * 1000.0);
    out += ' ';
    appendRR(out, rr);
    out += "\r\n";
}

TCharSet charSetOf(std::string_view chars) {
    TCharSet set;
    for (unsigned char c : chars)
        set.set(c);
    return set;
}

// Why the bytes are no text of one byte a letter: UTF-16 (told by their first 4 KiB), or a line that
// holds a byte no text holds, named where it starts (padding after the text aside, as text files are
// padded: shared::WithoutPadding); "" for such a text.
std::string notTextRefusal(std::string_view text) {
    const std::string_view head = text.substr(0, 4096);
    const auto starts = [&](std::string_view bom) { return head.substr(0, bom.size()) == bom; };
    std::size_t nul[2] = {0, 0};
    for (std::size_t i = 0; i < head.size(); ++i)
        if (head[i] == '\0') ++nul[i % 2];
    // ASCII in UTF-16 puts a byte 0 beside every letter, always on the same side.
    const std::size_t pairs = head.size() / 2;
    const bool utf16 = starts("\xFF\xFE") || starts("\xFE\xFF") ||
                       (pairs > 0 && (nul[0] == 0 || nul[1] == 0) && std::max(nul[0], nul[1]) * 2 >= pairs);
    if (utf16)
        return "The file is text in UTF-16, two bytes a letter, where a text of one byte a letter (ASCII, UTF-8 "
               "or Windows-1252) was expected. Save it again as such a text in the program that wrote it.";
    text = shared::WithoutPadding(text);
    // An end-of-file mark is padding here, so none stands as the text's last byte.
    const auto foreign = std::find_if(text.begin(), text.end(),
                                      [](char c) { return !shared::IsTextByte(static_cast<unsigned char>(c), false); });
    if (foreign == text.end()) return {};
    const auto at = static_cast<size_t>(foreign - text.begin());
    LineReader rd{text};
    std::string_view line;
    int64_t lineNo = 0;
    while (rd.next(line) && line.data() + line.size() < text.data() + at) ++lineNo;
    return "Line " + std::to_string(lineNo + 1) + " holds binary data (its character " +
           std::to_string(at - static_cast<size_t>(line.data() - text.data()) + 1) + " is the byte " +
           std::to_string(static_cast<unsigned char>(*foreign)) +
           ", which no text holds), where a text file of beat lines was expected.";
}

// ---- What a refused file holds instead of beat lines --------------------------------------------

// The values from `from` on in ms.
std::vector<double> inMilliseconds(const std::vector<double>& values, bool seconds, size_t from) {
    std::vector<double> ms(values.begin() + static_cast<std::ptrdiff_t>(std::min(from, values.size())), values.end());
    if (seconds)
        for (double& v : ms) v *= 1000;
    return ms;
}

// Tells what most of a list's intervals (`most`: what they are) are: ms, seconds or no heart's.
void judgeIntervals(TBeatList& list, const std::vector<double>& intervals, const char* most) {
    std::vector<double> sorted = intervals;
    const THeartUnit unit = HeartUnitOf(sorted);
    const std::string these = std::string(" most ") + most + " lie ";
    list.Seconds = unit == THeartUnit::Seconds;
    list.NoHeart = unit == THeartUnit::BelowAnyHeart || unit == THeartUnit::AboveAnyHeart;
    if (list.Seconds) list.Reason += " Read as milliseconds," + these + BelowAnyHeartText() + ": they are seconds.";
    if (unit == THeartUnit::BelowAnyHeart)
        list.Reason += " Read as milliseconds or as seconds," + these + BelowAnyHeartText() +
                       ": no reading makes them a heart's intervals.";
    if (unit == THeartUnit::AboveAnyHeart)
        list.Reason += " Read as milliseconds," + these + AboveAnyHeartText() + ": no reading makes them a heart's intervals.";
}

// The list that starts at f: intervals, or beat times where nine numbers in ten or more lie above the
// one before (as beat-detection toolkits write them), judged by what most of its numbers are.
TBeatList describeList(std::string_view text, const TForeignLine& f) {
    TBeatList list;
    list.Line = f.Line;
    int64_t shownLine = f.Line;
    std::string shown = f.Text;
    std::vector<double> values;
    LineReader rd{WithoutByteOrderMark(text)};
    std::string_view raw;
    for (int64_t n = 1; rd.next(raw); ++n) {
        if (n < f.Line) continue;
        const std::string t = trimCollapse(raw);
        std::optional<double> v;
        if (t.find_first_of(" \t") == std::string::npos) v = tryAnySep(t);
        else if (const TLineRead l = readLine(t, ' '); l.Kind == TLineRead::Beat && l.Alone) v = l.Value; // "806 N"
        if (!v) continue;
        // A list from line 1 on is shown by its line 2, which the open dialog's test looks at.
        if (n == 2 && f.Line == 1) shownLine = 2, shown = t;
        values.push_back(*v);
    }
    std::vector<double> steps;
    for (size_t i = 1; i < values.size(); ++i) steps.push_back(values[i] - values[i - 1]);
    list.Reason = oneColumnText(shownLine, shown);
    // A heading above the list that names heart rates ("HR", "bpm") tells what its numbers are.
    if (f.Line > 1) {
        LineReader above{WithoutByteOrderMark(text)};
        std::string_view heading;
        for (int64_t n = 1; n < f.Line && above.next(heading);) ++n;
        if (IsLineOfWords(heading) && HeartNameOf(heading) == THeartName::HeartRates) {
            list.Kind = TBeatList::HeartRates;
            list.NoHeart = std::none_of(values.begin(), values.end(), [](double v) { return v > 0; });
            list.Reason += " Its heading, " + quotedLine(trimCollapse(heading)) +
                           ", names heart rates: the list holds heart rates, not RR intervals (a list of heart rates "
                           "alone is no record file).";
            return list;
        }
    }
    if (StepsRisingAsBeatTimes(values) > 0) {
        list.Kind = TBeatList::BeatTimes;
        list.Reason += " Its numbers rise from line to line: they are the times of the beats, and their RR intervals "
                       "are missing (a list of beat times alone is no record file).";
        judgeIntervals(list, steps, "steps from one to the next");
        list.Capped = CappedOnConversion(inMilliseconds(steps, list.Seconds, 0));
        return list;
    }
    list.Reason += " The start or time column is missing (a list of intervals alone is no record file).";
    if (std::none_of(values.begin(), values.end(), [](double v) { return v > 0; })) {
        list.Kind = TBeatList::NoPositive;
        list.Reason += " No number of the list lies above 0: it holds no interval.";
        return list;
    }
    list.Kind = TBeatList::Intervals;
    // A list of the times between annotations starts with the time from the start of the recording to
    // the first beat, often minutes.
    judgeIntervals(list, values, "of its intervals");
    const double first = values.front() * (list.Seconds ? 1000.0 : 1.0);
    list.LeadIn = values.size() > 1 && first > kLongestHeartInterval && !list.NoHeart;
    if (list.LeadIn)
        list.Reason += " Its first number, " + quotedLine(f.Text) + ", is longer than any beat: the time before the first one.";
    list.Capped = CappedOnConversion(inMilliseconds(values, list.Seconds, list.LeadIn ? 1 : 0));
    return list;
}

// The entries that read the table whose line f is.
TRriReadResult tableRefusal(const TForeignLine& f) {
    return TableRowsRefusal(f.Line, f.Text, f.Separator);
}

TRriReadResult listRefusal(std::string_view text, const TForeignLine& f, TRriError error) {
    TRriReadResult r;
    r.Error = error;
    r.List = describeList(text, f);
    r.Message = r.List.Reason;
    return r;
}

// Neither of the first two lines holds a blank or a tab.
TRriReadResult refusalWithoutSeparator(std::string_view text, const std::string& l1, const std::string& l2, bool has2) {
    const TForeignLine f = foreignLine(text, 1, kForeignLook);
    if (f.Shape == TForeignLine::Table) return tableRefusal(f);
    if (f.Shape == TForeignLine::OneColumn) return listRefusal(text, f, TRriError::NoSeparator);
    TRriReadResult r;
    r.Error = TRriError::NoSeparator;
    const std::string lineNo = std::to_string(has2 ? 2 : 1);
    const std::string& l = has2 ? l2 : l1;
    r.Message = l.empty() ? "Line " + lineNo + " is empty where " + kBeatLineForm
                          : "Line " + lineNo + " holds " + quotedLine(l) + " where " + kBeatLineForm +
                                " It holds neither a blank nor a tab.";
    return r;
}

// No line ends in an RR above 0. A list or a table under a title or a start line: the title gave the
// blank taken as the separator.
TRriReadResult refusalWithoutPositive(std::string_view text, bool hasHeader, int64_t firstBeatLine,
                                      std::string_view firstBeat) {
    const int64_t from = hasHeader ? 2 : 1;
    const TForeignLine f = foreignLine(text, from, from + kForeignLook - 1);
    if (f.Shape == TForeignLine::Table) return tableRefusal(f);
    if (f.Shape == TForeignLine::OneColumn) return listRefusal(text, f, TRriError::NoPositiveValue);
    TRriReadResult r;
    r.Error = TRriError::NoPositiveValue;
    r.Message = firstBeatLine == 0
                    ? std::string(hasHeader ? "The file holds nothing after its start line" : "The file holds only blank lines") +
                          ", where " + kBeatLineForm
                    : "Line " + std::to_string(firstBeatLine) + " holds " + quotedLine(firstBeat) + " where " +
                          kBeatLineForm + " No line ends in an RR interval above 0 ms.";
    return r;
}

} // namespace

// ---- RRI file -----------------------------------------------------------------------------------

namespace {
// The header tests of line 1 (trimmed and collapsed; sep its separator or 0): date first, then time
// first; when both pass the second wins. A header has at most two fields, so a beat line of three
// fields ("1 0.00 812.00") is never taken for one. False when the file is refused; r says why.
// Where the fraction of a start time's seconds begins ("10:37:14.291", as Save As writes a start to
// the millisecond): the "." or "," after h:mm:ss; npos for a field of no such time.
size_t secondsFractionAt(std::string_view f) {
    const size_t point = f.find_first_of(".,");
    if (point == std::string_view::npos || point + 1 == f.size()) return std::string_view::npos;
    const std::string_view hms = f.substr(0, point), fraction = f.substr(point + 1);
    const auto parts = splitAt(hms, ':');
    const bool clock = parts.size() == 3 && parts[0].size() <= 2 && parts[1].size() == 2 && parts[2].size() == 2 &&
                       std::all_of(parts.begin(), parts.end(), [](std::string_view p) {
                           return !p.empty() && std::all_of(p.begin(), p.end(), isDigit);
                       });
    return clock && fraction.size() <= 9 && std::all_of(fraction.begin(), fraction.end(), isDigit) ? point
                                                                                                    : std::string_view::npos;
}

bool readHeader(std::string_view text, const std::string& l1, char sep, TRriReadResult& r) {
    TRriHeader& h = r.Content.Header;
    auto take = [&](const std::string& timeField, std::string date, bool timeFirst, size_t fractionAt) {
        h.HasHeaderLine = true;
        h.HeaderSeparator = sep ? sep : ' ';
        h.TimeFirst = timeFirst;
        const std::string hms = withTimeSeparators(timeField.substr(0, fractionAt));
        h.RecordingTime = hms;
        const auto v = ParseTimeOfDay(hms);
        if (!v) {
            // "0.812,812.0" and "0,00;1114,00" look like a start time; they are the first row of a table.
            if (const TForeignLine f = foreignLine(text, 1, 1); f.Shape == TForeignLine::Table) {
                r = tableRefusal(f);
                return false;
            }
            r.Error = TRriError::BadTime;
            // The header is the first line; the reader adds the file, as for a refused interval.
            r.Message = "Line 1: '" + h.RecordingTime + "' is not a valid time";
            return false;
        }
        h.RecordingTimeValue = *v;
        if (fractionAt != std::string::npos) {
            const std::string fraction = timeField.substr(fractionAt + 1);
            h.RecordingTime += "." + fraction;
            h.RecordingTimeValue += std::stod("0." + fraction) / 86400.0;
        }
        h.RecordingDate = std::move(date);
        return true;
    };
    const bool atMostTwoFields = !sep || std::count(l1.begin(), l1.end(), sep) <= 1;
    if (!atMostTwoFields) return true;
    // A line the grammar reads as a beat line is one: "10:37:14.291<TAB>812 N" starts the beats.
    if (const TLineRead l = readLine(l1, sep ? sep : ' '); l.Kind == TLineRead::Beat && !l.Alone) return true;
    // A clock beside a number is a beat line ("08:06:57<TAB>695"): a start line's date is no number.
    const auto aDate = [](std::string_view f) {
        const shared::NumberFault fault = intervalFieldNumber(f).fault;
        return fault == shared::NumberFault::Empty || fault == shared::NumberFault::NotANumber;
    };
    // A start time to the millisecond stands beside a date: a clock beside a type is a beat line.
    const auto aDay = [&](std::string_view f) { return aDate(f) && std::any_of(f.begin(), f.end(), isDigit); };
    const std::string fieldA = sep ? beforeFirst(l1, sep) : l1;
    const std::string fieldB = sep ? afterFirst(l1, sep) : std::string();
    const size_t fractionA = secondsFractionAt(fieldA), fractionB = secondsFractionAt(fieldB);
    if (headerTimeTest(fieldB) && aDate(fieldA) && !take(fieldB, fieldA, false, std::string::npos)) return false;
    if (fractionB != std::string::npos && aDay(fieldA) && !take(fieldB, fieldA, false, fractionB)) return false;
    if (fractionA != std::string::npos && aDay(fieldB)) return take(fieldA, fieldB, true, fractionA);
    return !headerTimeTest(fieldA) || !aDate(fieldB) || take(fieldA, fieldB, true, std::string::npos);
}

// A row of units under the names ("(s)<TAB>(bpm)", "[ms]"): the names above stay the heading.
bool isLineOfUnits(std::string_view line) {
    const std::string t = trimCollapse(line);
    bool any = false;
    for (size_t at = 0; at < t.size();) {
        const size_t end = std::min(t.find_first_of(" \t,;", at), t.size());
        if (end > at) {
            const std::string_view w(t.data() + at, end - at);
            if (!((w.front() == '(' && w.back() == ')') || (w.front() == '[' && w.back() == ']'))) return false;
            any = true;
        }
        at = end + 1;
    }
    return any;
}

// The times of a record's beat lines as far as it has read them, where they are numbers: the first
// beat's and the last's as written, and the sum of the intervals read since the first (ms).
struct TTimeReached {
    std::optional<double> First, Last;
    double Sum = 0;
};

// Whether a number alone (field) after beat lines that give their time is the time of a beat whose
// interval was lost: past the last beat line's time by more than any heart's interval, or the time
// the record has reached, the first beat's time and the intervals' sum, in ms or in s (a time taken
// at each beat's start). A number alone that may be an interval stays one; beat numbers before the
// intervals reach no such time.
bool lostTime(std::string_view field, const TTimeReached& t) {
    const std::optional<double> v = tryAnySep(field);
    if (!t.Last || !v || !(*v > 0)) return false;
    if (*v > kLongestHeartInterval && *v >= *t.Last) return true;
    const double step = 1; // ms, or a ms of seconds
    return t.First &&
           (std::fabs(*v - (*t.First + t.Sum)) <= step || std::fabs(*v - (*t.First + t.Sum / 1000)) <= step / 1000);
}

// The beat lines after beat 0 (line lineNo): their RRs appended to c up to `room` beats, and the
// times rebuilt from them.
struct TBeatLines {
    int64_t LastLine = 0;       // the line read last
    int64_t LeftOut = 0;        // beat lines beyond the room
    int64_t NumbersAlone = 0;   // lines of a number alone, no time before it: their intervals
    double LastValue = 0;       // the RR of the last line
    bool Bad = false;           // LastLine holds an RR no record can hold, BadField; reading stopped there
    std::string_view BadField;
    int64_t TextLine = 0;       // the first line whose interval field begins as a number and is none, a beat after it
    std::string_view TextField;
};
TBeatLines readBeatLines(LineReader& rd, char sep, size_t room, int64_t lineNo, TRriContent& c, TRecordOrTable& rows,
                         TTimeReached reached) {
    TBeatLines read;
    read.LastValue = c.RR.back();
    float t = c.Time.back();
    std::string_view line;
    // What was read before the lines of text since the last beat (and the lines of 0 ms right before
    // them): where the record ends if no interval follows.
    struct TReadSoFar {
        TBeatLines Read;
        size_t Beats = 0;
        int64_t NonPositive = 0;
        TToldLines Short;
    } beforeText, beforeZeros;
    bool zeros = false;   // the lines since beforeZeros give 0 ms
    bool pending = false; // lines of text since the last beat, beforeText taken before them
    TToldLines text;      // those lines
    int64_t badLine = 0;  // the first of them whose interval field begins as a number and is none
    std::string_view badField;
    std::string_view lastLead; // of the last beat line that has a time, read where a number alone follows
    while (rd.next(line)) {
        ++lineNo;
        TLineRead l = readLine(line, sep);
        if ((l.Kind == TLineRead::Beat || l.Kind == TLineRead::Impossible) && l.Alone && !l.Labelled) {
            if (!lastLead.empty()) reached.Last = tryAnySep(firstField(lastLead));
            if (lostTime(l.Field, reached)) l.Kind = TLineRead::Lost, l.Field = trimBlanks(trimEnd(line));
        }
        if (l.Kind == TLineRead::Impossible) {
            read.Bad = true;
            read.BadField = l.Field;
            break;
        }
        // A beat's time without its interval is passed over and told, wherever it stands: the last line
        // of a file cut short while it was written too.
        if (l.Kind == TLineRead::Lost) {
            c.Lost.add(lineNo, l.Field, 0);
            rows.row(line, 0, l.Field);
            continue;
        }
        // Text between beats (a comment, a section line, a rule, a title) is passed over and told; text
        // after the last beat (a closing rule or title of the program that wrote it) ends the record.
        if (l.Kind == TLineRead::Text || l.Kind == TLineRead::NotANumber) {
            if (!pending) {
                pending = true;
                beforeText = zeros ? beforeZeros : TReadSoFar{read, c.RR.size(), c.NonPositiveCount, c.Short};
                if (!zeros) beforeText.Read.LastLine = lineNo - 1;
            }
            // Judged with the rows all the same, as a row without an interval: a time column goes on
            // over it.
            rows.row(line, 0, l.Field);
            if (l.Kind == TLineRead::Text) text.add(lineNo, l.Field, 0);
            else if (badLine == 0) badLine = lineNo, badField = l.Field;
            continue;
        }
        const double valueBefore = read.LastValue;
        read.LastValue = l.Value;
        reached.Sum += l.Value;
        if (!l.Alone) lastLead = l.Lead;
        rows.row(line, l.Value, l.Field);
        if (l.Value == 0) {
            if (!zeros) {
                beforeZeros = {read, c.RR.size(), c.NonPositiveCount, c.Short};
                beforeZeros.Read.LastValue = valueBefore;
                beforeZeros.Read.LastLine = lineNo - 1;
            }
            zeros = true;
        } else {
            zeros = false;
            if (pending) {
                if (badLine != 0 && read.TextLine == 0) read.TextLine = badLine, read.TextField = badField;
                c.TextPassed.join(text);
                text = {};
                badLine = 0;
                pending = false;
            }
        }
        read.NumbersAlone += l.Alone;
        if (c.RR.size() >= room) {
            ++read.LeftOut;
            continue;
        }
        const float rr = static_cast<float>(l.Value);
        t = advanceTime(t, rr);
        c.RR.push_back(rr);
        c.Time.push_back(t);
        if (!(rr > 0) && c.NonPositiveCount++ == 0) {
            c.FirstNonPositiveLine = lineNo;
            c.FirstNonPositiveField.assign(l.Field.substr(0, 40));
            c.FirstNonPositiveValue = rr;
        }
        if (rr > 0 && rr < kShortestHeartInterval) c.Short.add(lineNo, l.Field, rr);
    }
    read.LastLine = lineNo;
    if (read.Bad || !pending) return read;
    // No interval follows the text: the record ends before it (and the lines of 0 ms right before it),
    // none of the lines from there on a beat of 0 ms.
    c.RR.resize(beforeText.Beats);
    c.Time.resize(beforeText.Beats);
    c.NonPositiveCount = beforeText.NonPositive;
    c.Short = beforeText.Short;
    if (c.NonPositiveCount == 0) {
        c.FirstNonPositiveLine = 0;
        c.FirstNonPositiveField.clear();
        c.FirstNonPositiveValue = 0;
    }
    beforeText.Read.TextLine = read.TextLine;
    beforeText.Read.TextField = read.TextField;
    return beforeText.Read;
}
} // namespace

TRriReadResult ParseRriText(std::string_view text, int32_t maxBeatIndex) {
    TRriReadResult r;
    text = WithoutByteOrderMark(text);
    TRriContent& c = r.Content;
    TRriHeader& h = c.Header;
    // A line that is no text is refused where it starts; no beat is read from binary bytes.
    if (std::string notText = notTextRefusal(text); !notText.empty()) {
        r.Error = TRriError::NotText;
        r.Message = std::move(notText);
        return r;
    }
    text = shared::WithoutPadding(text);

    // Probe the first two lines for the separator, a header and a clock-time column.
    const TRriFirstLines head = RriFirstLines(text);
    const std::string l1 = head.HasFirst ? trimCollapse(head.First) : std::string();
    char sep = 0;
    if (l1.find(' ') != std::string::npos) sep = ' ';
    if (l1.find('\t') != std::string::npos) sep = '\t';
    if (!readHeader(text, l1, sep, r)) return r;

    const std::string l2 = head.HasSecond ? trimCollapse(head.Second) : std::string();
    if (l2.find(' ') != std::string::npos) sep = ' ';
    if (l2.find('\t') != std::string::npos) sep = '\t';
    if (!l2.empty()) {
        double v = 0;
        if (!readFullNumber(sep ? beforeFirst(l2, sep) : l2, v)) h.ClockTimeColumn = true;
    }
    if (!sep) return refusalWithoutSeparator(text, l1, l2, head.HasSecond);

    // Trailing blank lines belong to no beat.
    const size_t lastChar = text.find_last_not_of(" \t\r\n\f\v");
    if (lastChar == std::string_view::npos) return refusalWithoutPositive(text, h.HasHeaderLine, 0, {});
    size_t bodyEnd = text.find_first_of("\r\n", lastChar);
    if (bodyEnd == std::string_view::npos) bodyEnd = text.size();
    LineReader rd{text.substr(0, bodyEnd)};
    std::string_view line;
    int64_t lineNo = 0;
    if (h.HasHeaderLine && rd.next(line)) ++lineNo;
    auto refuse = [&](std::string_view field) {
        r.Error = TRriError::BadValue;
        r.Message = impossibleRRText(lineNo, field);
        c.RR.clear();
        c.Time.clear();
        return r;
    };
    std::string_view field;

    // Beat 0 is the first positive RR; leading zero or negative values are skipped.
    double v = 0;
    bool found = false;
    TTimeReached reached;
    int64_t firstBeatLine = 0, headingLine = 0;
    std::string_view firstBeat, heading;
    while (rd.next(line)) {
        ++lineNo;
        if (firstBeatLine == 0) {
            firstBeatLine = lineNo;
            firstBeat = line;
        }
        const TLineRead l = readLine(line, sep);
        field = l.Field;
        // A number alone before the first beat is a title's ("2" channels) or a count's.
        if (l.Kind == TLineRead::Impossible && !l.Alone) return refuse(field);
        v = l.Kind == TLineRead::Beat && !l.Alone ? l.Value : 0;
        if (v > 0) {
            found = true;
            if (const std::string_view t = firstField(l.Lead); !t.empty()) {
                const std::optional<double> time = tryAnySep(t);
                reached = {time, time, v};
            }
            break;
        }
        // The last line of words above the first beat may name the columns.
        if (IsLineOfWords(line)) {
            if (!isLineOfUnits(line)) headingLine = lineNo, heading = line;
        }
        // A line of numbers that gives no interval above 0 still counts as one; a title does not.
        else if (l.Kind != TLineRead::Text && l.Kind != TLineRead::Blank)
            ++c.LeadingNotAbove0;
    }
    if (!found) return refusalWithoutPositive(text, h.HasHeaderLine, firstBeatLine, firstBeat);
    const int64_t firstRow = lineNo;
    const std::string_view firstRowLine = line;
    // As many beats as line ends, of either kind.
    const auto lineEnds = static_cast<size_t>(std::max(std::count(text.begin(), text.end(), '\n'),
                                                       std::count(text.begin(), text.end(), '\r')));
    const size_t estimate = std::min<size_t>(lineEnds + 1, static_cast<size_t>(maxBeatIndex) + 1);
    c.RR.reserve(estimate);
    c.Time.reserve(estimate);
    c.RR.push_back(static_cast<float>(v));
    c.Time.push_back(0.0f);
    {
        // Fields as runs between separators, as a reader of columns counts them, up to the interval's.
        std::string_view t = trimBlanks(trimEnd(line));
        t = t.substr(0, static_cast<size_t>(field.data() - t.data()) + field.size());
        for (size_t i = 0; i < t.size(); ++i)
            c.RRColumn += t[i] != sep && (i == 0 || t[i - 1] == sep);
    }
    TRecordOrTable rows(text, sep, firstRow, firstRowLine, headingLine, heading);
    rows.row(firstRowLine, v, field);
    const TBeatLines rest = readBeatLines(rd, sep, static_cast<size_t>(maxBeatIndex) + 1, lineNo, c, rows, reached);
    if (rest.Bad) {
        lineNo = rest.LastLine;
        return refuse(rest.BadField);
    }
    if (auto table = rows.verdict()) return *table;
    if (!h.HasHeaderLine) {
        if (const std::optional<TRowClock> clock = rows.firstClock()) {
            // As a start line gives it; written back as one, time first, which reads back whatever the
            // date's layout ("16.10.23" first would read as the time).
            h.StartFromBeatLine = true;
            h.RecordingTimeValue = clock->Ms / 86400000.0;
            h.RecordingTime = ClockTimeText(h.RecordingTimeValue, clock->Fraction);
            h.RecordingDate = clock->Date;
            h.TimeFirst = true;
            h.HeaderSeparator = ' ';
        }
    }
    // Most lines a number alone, and at least a few: a list under a head whose last word is a number
    // ("Version 4.0").
    if (rest.NumbersAlone >= 3 && rest.NumbersAlone * 2 > rest.LastLine - lineNo) {
        const TForeignLine f = foreignLine(text, lineNo + 1, lineNo + kForeignLook);
        if (f.Shape == TForeignLine::OneColumn) return listRefusal(text, f, TRriError::NoSeparator);
    }
    // A beat's interval written as text ("846abc", a clock, a word) is no value to guess: 0, its
    // leading digits or leaving the line out would each change the record without a word.
    if (rest.TextLine != 0) {
        r.Error = TRriError::BadValue;
        r.Message = "Line " + std::to_string(rest.TextLine) + " holds the RR interval \"" +
                    std::string(rest.TextField.substr(0, 40)) +
                    "\", which is no number: each beat line ends in its RR interval in ms.";
        c.RR.clear();
        c.Time.clear();
        return r;
    }
    int64_t extra = rest.LeftOut;
    // A last line with RR 0 adds no beat.
    if (extra == 0) {
        if (c.RR.size() > 1 && c.RR.back() == 0) {
            c.RR.pop_back();
            c.Time.pop_back();
            if (--c.NonPositiveCount == 0) c.FirstNonPositiveLine = 0;
        }
    } else if (static_cast<float>(rest.LastValue) == 0) {
        --extra;
    }
    c.BeatsLeftOut = extra;
    // The lines of the file: those read, and the blank ones after the last that the reader passed by
    // (the first line end there closes the last line read).
    LineReader tail{text.substr(bodyEnd)};
    for (std::string_view line; tail.next(line);) {}
    c.LineCount = rd.count + std::max<int64_t>(tail.count - 1, 0);
    return r;
}

TRriReadResult ReadRriFile(const std::string& path, int32_t maxBeatIndex) {
    TRriReadResult r;
    try {
        std::string bytes;
        if (const int err = platform::sys::readWholeFile(path, bytes, kMaxRriFileBytes)) {
            r.Error = err == ENOMEM ? TRriError::NoMemory : TRriError::CannotOpen;
            r.Message = (err == EFBIG ? std::string("File too large: a record file holds at most 64 MB")
                                      : errorText(err)) +
                        "\n" + platform::sys::pathInText(path);
            return r;
        }
        r = ParseRriText(bytes, maxBeatIndex);
        if (r.Error == TRriError::BadValue || r.Error == TRriError::BadTime)
            r.Message += "\n" + platform::sys::pathInText(path);
    } catch (const std::bad_alloc&) {
        r = TRriReadResult{};
        r.Error = TRriError::NoMemory;
        r.Message = errorText(ENOMEM) + "\n" + platform::sys::pathInText(path);
    }
    return r;
}

namespace {
// " 2 more lines hold such an interval.": one, the first, told already.
std::string moreLines(int64_t count, const char* one, const char* many) {
    if (count <= 1) return {};
    const int64_t more = count - 1;
    return " " + std::to_string(more) + (more == 1 ? " more line " + std::string(one) : " more lines " + std::string(many)) + ".";
}
// A value as the notices quote what it was read as: "0", "-780.5", "0.5".
std::string readAsText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value == 0 ? 0.0 : value);
    return text;
}
} // namespace

std::string NonPositiveRRNotice(const TRriContent& c) {
    if (c.NonPositiveCount <= 0) return {};
    // A blank line between beats is a beat of 0 ms, as an empty interval reads.
    const std::string first = c.FirstNonPositiveField.empty()
                                  ? " is blank: it was read as a beat of 0 ms."
                                  : " holds the RR interval \"" + c.FirstNonPositiveField +
                                        "\", which is no positive number of milliseconds: it was read as " +
                                        readAsText(c.FirstNonPositiveValue) + " ms.";
    return "Line " + std::to_string(c.FirstNonPositiveLine) + first +
           moreLines(c.NonPositiveCount, "holds such an interval", "hold such an interval") +
           "\nStatistics and spectra of a selection that holds one are refused.";
}

std::string RecordReadNotice(const TRriContent& c) {
    std::string text = NonPositiveRRNotice(c);
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "\n") + part; };
    if (c.Short.Count > 0)
        add("Line " + std::to_string(c.Short.FirstLine) + " holds the RR interval \"" + c.Short.FirstText + "\", which is " +
            BelowAnyHeartText() + ": it was read as " + readAsText(c.Short.FirstValue) + " ms." +
            moreLines(c.Short.Count, "holds such an interval", "hold such an interval") +
            " The tachogram passes such a beat by.");
    if (c.Lost.Count > 0)
        add("Line " + std::to_string(c.Lost.FirstLine) + " holds " + quotedLine(c.Lost.FirstText) +
            ", the time of a beat without its RR interval: it was passed over." +
            moreLines(c.Lost.Count, "holds such a time", "hold such a time"));
    if (c.TextPassed.Count > 0)
        add("Line " + std::to_string(c.TextPassed.FirstLine) + " holds " + quotedLine(c.TextPassed.FirstText) +
            " between beats, no RR interval: it was passed over." +
            moreLines(c.TextPassed.Count, "of text between beats was passed over", "of text between beats were passed over"));
    return text;
}

void CommitRriContent(const TRriContent& c) {
    TBeatSeries& b = Beats();
    const size_t n = c.RR.size();
    if (b.BeatRR.size() < n) b.BeatRR.resize(n);
    if (b.BeatTime.size() < n) b.BeatTime.resize(n);
    std::copy(c.RR.begin(), c.RR.end(), b.BeatRR.begin());
    std::copy(c.Time.begin(), c.Time.end(), b.BeatTime.begin());
    b.BeatCount = static_cast<int32_t>(n) - 1;
    HasHeaderLine = c.Header.HasHeaderLine;
    ClockTimeColumn = c.Header.ClockTimeColumn;
    StartFromBeatLine = c.Header.StartFromBeatLine;
    HeaderSeparator = c.Header.HeaderSeparator;
    TimeFirst = c.Header.TimeFirst;
    RecordingDate = c.Header.RecordingDate;
    RecordingTime = c.Header.RecordingTime;
    RecordingTimeValue = c.Header.RecordingTimeValue;
    RecordingDateOrder = c.Header.DateOrder;
    RecordingStartTime = RecordingTimeValue;
    ShownStatsNotice.clear();
}

bool RriSecondLinePasses(std::string_view line) {
    return RriSecondLineRefusal(line, true).empty();
}

namespace {
// h:mm:ss with an optional fraction of a second, as a beat's time column writes it.
bool isClockField(std::string_view f) {
    const auto parts = splitAt(f, ':');
    if (parts.size() != 3) return false;
    const auto digits = [](std::string_view p) { return !p.empty() && p.size() <= 2 && std::all_of(p.begin(), p.end(), isDigit); };
    const std::string_view sec = parts[2];
    const size_t point = sec.find_first_of(".,");
    return digits(parts[0]) && digits(parts[1]) && digits(sec.substr(0, point)) &&
           (point == std::string_view::npos ||
            (point + 1 < sec.size() && std::all_of(sec.begin() + static_cast<std::ptrdiff_t>(point) + 1, sec.end(), isDigit)));
}
} // namespace

std::string RriSecondLineRefusal(std::string_view line, bool present) {
    if (!present) return std::string("The file ends after line 1; on line 2 ") + kBeatLineForm;
    std::string t = trimCollapse(line);
    std::replace(t.begin(), t.end(), ' ', '\t');
    auto cut = [](std::string f) { return beforeFirst(beforeFirst(f, ','), '.'); };
    // The second field ends at the next tab: "00:01:00<TAB>121<TAB>150" holds the number 121 there.
    const std::string a = beforeFirst(t, '\t'), b = beforeFirst(afterFirst(t, '\t'), '\t');
    if (isWholeNumber(cut(a)) || isWholeNumber(cut(b))) return {};
    // A beat's clock time, after a date or not, beside a type or a separator before the interval.
    if (isClockField(a) || isClockField(b)) return {};
    // Any line the reader reads as a beat's ("00:00.751<TAB>N<TAB>815", "<TAB>812;1").
    if (readLine(line, line.find('\t') != std::string_view::npos ? '\t' : ' ').Kind == TLineRead::Beat) return {};
    if (t.empty()) return std::string("Line 2 is empty where ") + kBeatLineForm;
    return "Line 2 holds " + quotedLine(trimCollapse(line)) + " where " + kBeatLineForm +
           " Neither its first nor its second column is a number.";
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
    return text;
}

TRriFirstLines RriFirstLines(std::string_view text) {
    TRriFirstLines h;
    LineReader rd{WithoutByteOrderMark(text)};
    h.HasFirst = rd.next(h.First);
    h.HasSecond = h.HasFirst && rd.next(h.Second);
    return h;
}

bool RriTextPassesContentTest(std::string_view text) {
    return RriContentTestRefusal(text).empty();
}

std::string RriContentTestRefusal(std::string_view text, TTableReader* table, TTableColumn* column) {
    const TRriFirstLines head = RriFirstLines(text);
    std::string why = RriSecondLineRefusal(head.Second, head.HasSecond);
    if (table) *table = TTableReader::None;
    if (column) *column = {};
    if (why.empty()) return why;
    // Lines of another encoding or of binary bytes say nothing; the bytes say what the file is.
    if (std::string notText = notTextRefusal(text); !notText.empty()) return notText;
    // Past a title, a row of names or of units on line 2: the rows say what the file is.
    const bool wordsOnLine2 = !trimBlanks(trimEnd(head.Second)).empty();
    TRriReadResult r;
    const TForeignLine f = foreignLine(text, 1, wordsOnLine2 ? kForeignLook : 2);
    if (f.Shape == TForeignLine::Table) r = tableRefusal(f);
    else if (f.Shape == TForeignLine::None && wordsOnLine2) r = ParseRriText(text);
    // Text or a lost time right after the first beat, which the reader passes over.
    if (r.ok() && (r.Content.TextPassed.FirstLine == 2 || r.Content.Lost.FirstLine == 2)) return {};
    if (r.Error != TRriError::ForeignTable) return why;
    if (table) *table = r.Table;
    if (column) *column = r.TableColumn;
    return r.Message;
}

TBeatList BeatListOf(std::string_view text) {
    if (!notTextRefusal(text).empty()) return {};
    const TForeignLine f = foreignLine(text, 1, kForeignLook);
    return f.Shape == TForeignLine::OneColumn ? describeList(text, f) : TBeatList{};
}

THeartUnit HeartUnitOfRecord(const TRriContent& c) {
    // Counted where the intervals lie: a day's record is loaded often.
    THeartUnitCounts counts;
    for (int64_t i = 0; i < c.LeadingNotAbove0; ++i) counts.add(0);
    for (const float v : c.RR) counts.add(v);
    return HeartUnitOf(counts);
}

namespace {
// Whether the bytes read so far hold the file's first two lines as the whole file would: both ended,
// and the second not by CRs at the very end, which the next bytes could still turn into a CR LF.
// Fed each read in turn, it looks at every byte once. Line ends as the reader takes them: LF; a run
// of CRs followed by LF is one line end; a run of CRs followed by anything else is one line end per
// CR. A run of CRs is counted once the byte after it is known.
class FirstTwoLines {
public:
    bool feed(std::string_view bytes) {
        for (char c : bytes) {
            if (ends_ >= 2) break;
            if (c == '\r') {
                ++crs_;
            } else {
                ends_ += c == '\n' ? 1 : crs_;
                crs_ = 0;
            }
        }
        return ends_ >= 2;
    }

private:
    std::size_t ends_ = 0; // line ends settled so far
    std::size_t crs_ = 0;  // CRs in the run not yet settled
};
} // namespace

bool PassesRriContentTest(const std::string& path, std::string* refusal, TTableReader* table, TTableColumn* column) {
    // Only the first two lines are looked at, however long they are: read through the non-blocking
    // open until they are whole (a record file is never larger than the reader takes). Each read is
    // scanned once, so a file without a line break costs what reading it costs.
    int err = 0;
    const int fd = platform::sys::openRegularFile(path, err);
    if (fd < 0) {
        if (refusal) *refusal = platform::sys::errorText(err);
        return false;
    }
    std::string head;
    FirstTwoLines lines;
    char buf[1 << 16];
    bool whole = false;
    while (head.size() < kMaxRriFileBytes && !whole) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        head.append(buf, static_cast<std::size_t>(n));
        whole = lines.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    }
    ::close(fd);
    std::string why = RriContentTestRefusal(head, table, column);
    if (refusal) *refusal = why;
    return why.empty();
}

std::optional<double> ParseTimeOfDay(std::string_view text) {
    std::string_view s = trimBlanks(text);
    int half = 0; // 1 AM, 2 PM
    if (s.size() >= 2 && (s.substr(s.size() - 2) == "AM" || s.substr(s.size() - 2) == "PM")) {
        half = s[s.size() - 2] == 'A' ? 1 : 2;
        s = trimBlanks(s.substr(0, s.size() - 2));
    }
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t pos = 0;
    while (true) {
        const size_t e = std::min(s.find(kTimeSeparator, pos), s.size());
        const std::string_view p = s.substr(pos, e - pos);
        if (count == 3 || p.empty() || p.size() > 2 || !std::all_of(p.begin(), p.end(), isDigit))
            return std::nullopt;
        parts[count++] = std::stoi(std::string(p));
        if (e == s.size()) break;
        pos = e + 1;
    }
    if (count < 2 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    int hour = parts[0];
    if (half) {
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + (half == 2 ? 12 : 0);
    } else if (hour > 23) {
        return std::nullopt;
    }
    return (hour * 3600.0 + parts[1] * 60.0 + parts[2]) / 86400.0;
}

std::string ClockTimeText(double days, bool withMilliseconds) {
    constexpr double kDay = 86400000;
    // The day part goes first, in floating point, so that no value leaves the integer range.
    double dayMs = std::fmod(std::nearbyint(days * kDay), kDay);
    if (!std::isfinite(dayMs)) dayMs = 0;
    if (dayMs < 0) dayMs += kDay;
    const int64_t ms = std::min(static_cast<int64_t>(dayMs), static_cast<int64_t>(kDay) - 1);
    char buf[32];
    const int h = static_cast<int>(ms / 3600000), m = static_cast<int>(ms / 60000 % 60),
              s = static_cast<int>(ms / 1000 % 60), z = static_cast<int>(ms % 1000);
    if (withMilliseconds)
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d.%03d", h, m, s, z);
    else
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, m, s);
    return buf;
}

// ---- Event markers ------------------------------------------------------------------------------

std::string KeepCharsInSet(std::string_view text, const TCharSet& set) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (set.test(static_cast<unsigned char>(c))) out.push_back(c);
    return out;
}

TMarkerContent ParseMarkerText(std::string_view text, int maxMarkers) {
    static const TCharSet allowed =
        charSetOf(" ()+,-.0123456789:;ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    TMarkerContent m;
    LineReader rd{WithoutByteOrderMark(text)};
    std::string_view line;
    int64_t lineNo = 0;
    while (rd.next(line)) {
        ++lineNo;
        if (std::none_of(line.begin(), line.end(), isDigit)) continue;
        // A time written in the default real layout begins with a blank.
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        std::string label;
        // The time in ms before the first blank or tab (a bare number is a marker without text), read
        // whole with "." or "," as decimal separator. A line with a digit is a marker: a time that is
        // no number ("60000abc", "00:01:00", "0xEA60") refuses the file, never puts it at 0 s.
        const size_t sep = line.find_first_of(" \t");
        const std::string_view timeText = line.substr(0, sep);
        if (sep != std::string_view::npos)
            label = KeepCharsInSet(trimCollapse(line.substr(sep + 1, kMarkerTextMax)), allowed);
        const shared::FieldNumber n = shared::ReadNumber(timeText, shared::DecimalMark::PointOrComma);
        if (!n) {
            m = TMarkerContent{};
            m.Refusal = "Line " + std::to_string(lineNo) + " of the marker file: its time " +
                        shared::DescribeNumberFault(timeText, n.fault) + ".";
            return m;
        }
        const double time = n.value;
        // The same bound as the beats: a time no record can reach refuses the file.
        if (!(std::fabs(time) <= kMaxMarkerMs)) {
            const std::string_view field = timeText.substr(0, 40);
            m = TMarkerContent{};
            m.Refusal = "Line " + std::to_string(lineNo) + " of the marker file holds the time \"" +
                        std::string(field) + "\", which no record can reach.";
            return m;
        }
        if (static_cast<int>(m.Times.size()) >= maxMarkers) {
            ++m.LeftOut;
            continue;
        }
        m.Times.push_back(time / 1000.0);
        m.Texts.push_back(std::move(label));
    }
    return m;
}

bool ReadMarkerFile(const std::string& path, TMarkerContent& out, std::string* message) {
    std::string bytes;
    if (auto err = ReadWholeFile(path, bytes)) {
        if (message) *message = *err;
        return false;
    }
    out = ParseMarkerText(bytes);
    if (!out.Refusal.empty()) {
        if (message) *message = out.Refusal + "\n" + platform::sys::pathInText(path);
        return false;
    }
    return true;
}

void CommitMarkers(const TMarkerContent& m) {
    TEventMarkerList& list = EventMarkers();
    const int n = static_cast<int>(std::min<size_t>(m.Times.size(), kMaxMarkers));
    for (int i = 1; i <= n; ++i) {
        list.Times[i] = m.Times[i - 1];
        list.Texts[i] = m.Texts[i - 1];
    }
    for (int i = n + 1; i <= kMaxMarkers && !list.Texts[i].empty(); ++i)
        list.Texts[i].clear();
    list.Count = n;
}

// ---- Patient record -----------------------------------------------------------------------------

TPatientRecord ParsePatientRecord(std::string_view text) {
    TPatientRecord rec{};
    LineReader rd{text};
    std::string_view line;
    for (int k = 1; k <= 12 && rd.next(line); ++k)
        rec[k].assign(line);
    return rec;
}

namespace {
// A line of a patient record as it names someone: runs of blanks as one, no control characters.
std::string namingLine(const TPatientRecord& record, int k) {
    std::string t = shared::TrimAndCollapse(record[size_t(k)], ' ');
    std::erase_if(t, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return t;
}
} // namespace

bool NamesAnotherPatient(const TPatientRecord& record, const TPatientRecord& source) {
    enum { Name = 1, Id = 2, Birth = 3 };
    auto both = [&](int k) { return !namingLine(record, k).empty() && !namingLine(source, k).empty(); };
    auto same = [&](int k) { return shared::EqualsNoCase(namingLine(record, k), namingLine(source, k)); };
    if (both(Id)) return !same(Id);
    if (both(Name)) return !same(Name) && !(both(Birth) && same(Birth));
    return false;
}

std::string PatientNamed(const TPatientRecord& record) {
    const std::string name = namingLine(record, 1), id = namingLine(record, 2);
    if (id.empty()) return name;
    return name.empty() ? "ID " + id : name + " (ID " + id + ")";
}

std::string UpdatedPatientRecordText(std::string_view old, const TPatientRecord& record,
                                     const std::array<bool, 13>& changed) {
    struct Line {
        std::string text, end;
    };
    std::vector<Line> lines;
    LineReader rd{old};
    for (std::string_view line; rd.next(line);) {
        const size_t endStart = static_cast<size_t>(line.data() - old.data()) + line.size();
        lines.push_back({std::string(line), std::string(old.substr(endStart, rd.pos - endStart))});
    }
    const std::string lineEnd = !lines.empty() && !lines.front().end.empty() ? lines.front().end : "\r\n";
    // A file written holds the twelve lines at least.
    if (std::find(changed.begin() + 1, changed.end(), true) != changed.end() && lines.size() < 12) {
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = lineEnd;
        lines.resize(12, Line{{}, lineEnd});
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        out += k <= 12 && changed[k] ? record[k] : lines[i].text;
        out += lines[i].end;
    }
    return out;
}

// ---- Saving -------------------------------------------------------------------------------------

TSaveRange SaveRangeOf(bool zoomed, int32_t analysedFirst, int32_t analysedLast, double step) {
    TSaveRange r;
    if (!zoomed) return r;
    // The time (i + 1) * step of the first and last analysed sample, raised to a whole second.
    auto wholeSecond = [step](int32_t i) { return std::ceil((static_cast<double>(i) + 1) * step - 1e-9); };
    r.Whole = false;
    r.Lo = wholeSecond(analysedFirst);
    r.Hi = wholeSecond(analysedLast);
    return r;
}

namespace {

std::string headerLineOf(const TRriHeader& header, const std::string& date, const std::string& clock) {
    std::string line = header.TimeFirst ? clock : date;
    line += header.HeaderSeparator;
    line += header.TimeFirst ? date : clock;
    return line;
}

// The line reads back as this date beside this clock time (a "." date of two-digit year can read as
// a time of day instead).
bool readsBackAs(const std::string& line, const std::string& date, double clockDays) {
    const TRriReadResult r = ParseRriText(line + "\r\n0.00 1000.00\r\n1000.00 1000.00\r\n");
    return r.ok() && r.Content.Header.HasHeaderLine && r.Content.Header.RecordingDate == date &&
           std::fabs(r.Content.Header.RecordingTimeValue - clockDays) < 0.5 / 86400.0;
}

} // namespace

TRriStartLine RriStartLine(const TRriHeader& header, double firstBeatSeconds) {
    // The clock of the first beat as ClockTimeText writes it, to the millisecond, and its day.
    const double ms = std::nearbyint((firstBeatSeconds / 86400.0 + header.RecordingTimeValue) * 86400000.0);
    const double dayCount = std::isfinite(ms) ? std::floor(ms / 86400000.0) : 0;
    // To the millisecond where the record's start has one (a clock of the beat lines), so that the
    // saved record starts where this one does; else in whole seconds, as start lines are written.
    const bool fraction = std::fmod(std::nearbyint(header.RecordingTimeValue * 86400000.0), 1000.0) != 0;
    const std::string clock = ClockTimeText(ms / 86400000.0, fraction);
    TRriStartLine out;
    const long long days = std::fabs(dayCount) < 1e7 ? static_cast<long long>(dayCount) : 0;
    const shared::TMovedDate moved = shared::MoveDateText(header.RecordingDate, days, header.DateOrder);
    out.Text = headerLineOf(header, moved.Text, clock);
    if (shared::DateKeptUnmoved(moved.Kind)) {
        out.Notice = shared::DateKeptNotice(header.RecordingDate, days, moved.Kind);
    } else if (moved.Kind == shared::TDateMove::Moved && days != 0) {
        const std::optional<double> clockValue = (ms - dayCount * 86400000.0) / 86400000.0;
        if (!readsBackAs(out.Text, moved.Text, *clockValue)) {
            // Widened to four digits, the year no longer reads as the seconds of a time.
            const shared::TMovedDate wide =
                shared::MoveDateText(header.RecordingDate, days, header.DateOrder, true);
            const std::string line = headerLineOf(header, wide.Text, clock);
            if (wide.Kind == shared::TDateMove::Moved && readsBackAs(line, wide.Text, *clockValue)) {
                out.Text = line;
                out.Notice = "The start date was written as \"" + wide.Text + "\": as \"" + moved.Text +
                             "\", in the layout it was read with, it would read back as a time of day.";
            }
        }
    }
    return out;
}

std::string FormatRriFile(const float* rr, const float* time, int32_t beatCount, const TRriHeader& header,
                          const TSaveRange& range, std::string* notice) {
    std::string out;
    out.reserve(static_cast<size_t>(std::max(beatCount + 1, 0)) * 20 + 64);
    bool first = true;
    int32_t lastWritten = -1;
    for (int32_t i = 0; i <= beatCount; ++i) {
        const double t = time[i];
        if (!range.Whole && !(range.Lo <= t && t <= range.Hi)) continue;
        if (first && header.WritesStartLine()) {
            // In the order and with the separator it was read with: a date holding blanks or
            // looking like a time would otherwise read back as a beat or as the start time. The
            // date is that of the first beat written, which a stretch past midnight moves on.
            const TRriStartLine line = RriStartLine(header, t);
            out += line.Text;
            out += "\r\n";
            if (notice) *notice = line.Notice;
        }
        first = false;
        appendBeatLine(out, t, rr[i], header);
        lastWritten = i;
    }
    // The reader drops a last line of RR 0, so a record that ends in a beat of RR 0 gets one more
    // such line and reads back with the same beats.
    if (lastWritten >= 0 && rr[lastWritten] == 0) appendBeatLine(out, time[lastWritten], 0, header);
    return out;
}

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes) {
    if (const int err = platform::sys::writeFileAtomically(path, bytes)) return errorText(err) + "\n" + platform::sys::pathInText(path);
    return std::nullopt;
}

std::string FormatMarkerStretch(const TEventMarkerList& markers, double from, double to) {
    std::string out;
    for (int i = 1; i <= markers.Count && i <= kMaxMarkers; ++i) {
        const double t = markers.Times[static_cast<size_t>(i)];
        if (!(from <= t && t <= to)) continue;
        appendFixed2(out, (t - from) * 1000.0);
        out += '\t';
        out += markers.Texts[static_cast<size_t>(i)];
        out += "\r\n";
    }
    return out;
}

std::optional<std::string> SaveRecordAs(const std::string& path, const TSaveRange& range, std::string* notice,
                                        std::string* sideProblem) {
    TRriHeader h;
    h.HasHeaderLine = HasHeaderLine;
    h.ClockTimeColumn = ClockTimeColumn;
    h.StartFromBeatLine = StartFromBeatLine;
    h.HeaderSeparator = HeaderSeparator;
    h.TimeFirst = TimeFirst;
    h.RecordingDate = RecordingDate;
    h.RecordingTime = RecordingTime;
    h.RecordingTimeValue = RecordingTimeValue;
    h.DateOrder = RecordingDateOrder;
    const TBeatSeries& b = Beats();
    if (auto err = WriteFileAtomically(
            path, FormatRriFile(b.BeatRR.data(), b.BeatTime.data(), b.BeatCount, h, range, notice)))
        return err;
    const shared::TSideFilesResult sides = shared::SaveSideFiles(path, RecordSideFiles(path, range));
    if (sideProblem) *sideProblem = sides.Problem;
    return std::nullopt;
}

TBeatSpan SavedBeatSpan(const TSaveRange& range) {
    const TBeatSeries& b = Beats();
    TBeatSpan span;
    for (int32_t i = 0; i <= b.BeatCount; ++i) {
        const double t = b.BeatTime[static_cast<size_t>(i)];
        if (!range.Whole && !(range.Lo <= t && t <= range.Hi)) continue;
        if (span.First < 0) span.First = t;
        span.Last = t;
    }
    return span;
}

std::vector<shared::TSideFile> RecordSideFiles(const std::string& path, const TSaveRange& range) {
    using shared::TSideAction;
    shared::TSideFile markers = shared::MarkerSideFile(), patient = shared::PatientSideFile();
    std::error_code ec;
    const bool ownFile = !RriFileName.empty() && fs::equivalent(path, RriFileName, ec);
    const bool hasMarkers = MarkerFileExists && !MarkerFilePath.empty();
    // The markers go with the beats: those between the first and the last beat saved, timed from the
    // first as the reader times its beats.
    const auto [first, last] = SavedBeatSpan(range);
    // An edited record may have lost its end, and with it markers of the file it was read from.
    bool allInside = true;
    const TEventMarkerList& list = EventMarkers();
    for (int i = 1; i <= list.Count && i <= kMaxMarkers; ++i)
        allInside = allInside && first <= list.Times[static_cast<size_t>(i)] && list.Times[static_cast<size_t>(i)] <= last;
    // The whole record as read takes its marker file as it is; over its own file it keeps it.
    const bool asRead = range.Whole && (!DataEdited || allInside);
    if (ownFile && (asRead || !hasMarkers)) {
        markers.Action = TSideAction::Keep;
    } else if (hasMarkers && asRead) {
        markers.Action = TSideAction::Write;
        markers.CopyFrom = MarkerFilePath;
    } else if (hasMarkers) {
        markers.Bytes = first < 0 ? std::string() : FormatMarkerStretch(list, first, last);
        markers.Action = markers.Bytes.empty() ? TSideAction::Remove : TSideAction::Write;
    }
    if (ownFile) {
        patient.Action = TSideAction::Keep;
    } else if (FileReadable(RecFileName)) {
        patient.Action = TSideAction::Write;
        patient.CopyFrom = RecFileName;
    }
    return {markers, patient};
}

// ---- Files and names ----------------------------------------------------------------------------

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& bytes) {
    if (const int err = platform::sys::readWholeFile(path, bytes)) return errorText(err) + "\n" + platform::sys::pathInText(path);
    return std::nullopt;
}


std::string CompanionFile(const std::string& path, const std::string& ext3) {
    const std::vector<std::string> found = shared::SideFilesOf(path, ext3);
    return found.empty() ? shared::SideFileName(path, ext3) : found.front();
}

std::string FileNamePart(const std::string& path) {
    const size_t p = path.rfind('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string FolderPart(const std::string& path) {
    const size_t p = path.rfind('/');
    if (p == std::string::npos) return {};
    return p == 0 ? std::string("/") : path.substr(0, p);
}

std::string CommandLineRriPath(const std::vector<std::string>& args) {
    if (args.empty() || args.front().empty()) return {};
    std::string s;
    for (const auto& a : args)
        s += a + ' ';
    s.erase(s.rfind(' '));
    return s;
}

} // namespace tavrin
