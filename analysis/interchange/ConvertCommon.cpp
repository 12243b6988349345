/*
 * Gives the file converters their common tools: splitting bytes into lines, scaling numbers
 * without binary rounding, wording refusals and notes, judging whether a column can be a heart's
 * data, and writing output lines. A converter takes lines from TLineReader until eof and must then
 * ask stopped, because a binary byte ends the text early. TDecimalGain keeps a scaled value as
 * decimal digits until WholePart cuts it to whole units. TColumnJudge refuses a column whose
 * values or heading do not suit, and ColumnAdvice looks for a setting that would, trying each
 * candidate on the entry's own conversion.
 */
#include "analysis/interchange/ConvertCommon.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analysis/core/EntryTrial.h"
#include "analysis/core/HeartRange.h"
#include "analysis/core/RecordOrTable.h"
#include "platform/sys/Sys.h"
#include "shared/StrCon.h"

namespace tavrin {

TConversion NoticeOf(const TNoticeArgs& args) {
    TConversion c;
    c.Status = TConversion::Notice;
    c.NoticeArgs = args;
    return c;
}

TConversion FailureOf(const std::string& message) {
    TConversion c;
    c.Status = TConversion::Failed;
    c.Message = message;
    return c;
}

// Status and Message are those of a plain failure; the judge below uses this form where another
// column, offset or gain may help.
TConversion DialogRefusalOf(const std::string& message) {
    TConversion c = FailureOf(message);
    c.BackToDialog = true;
    return c;
}

// Runs the whole text through the line reader, so the answer is the one a converter would meet.
bool IsTextThroughout(std::string_view text) {
    TLineReader in(text);
    while (!in.eof()) in.next();
    return !in.stopped();
}

// Looks for the first byte that is no text, block by block, until upTo is covered. scanned_
// remembers how far it got, so no byte is scanned twice however often it is called, and once
// foreign_ is set the search is over.
void TLineReader::scanTo(size_t upTo) {
    // Blocks of a few KiB: a pass without an early exit, which the compiler turns into vector code,
    // tells whether any byte needs a closer look. Lines are short, so a pass a line would cost more
    // than the conversion's own work.
    constexpr size_t kBlock = 4096;
    const size_t size = bytes_.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_.data());
    while (scanned_ < upTo && scanned_ < size && foreign_ == std::string_view::npos) {
        const size_t blockEnd = std::min(size, scanned_ + kBlock);
        unsigned suspect = 0;
        // Bytes of 32 and above pass here without IsTextByte being asked, so the two tests have to
        // agree on them.
        for (size_t i = scanned_; i < blockEnd; ++i)
            suspect |= unsigned(bytes[i] < 32) & unsigned(bytes[i] != '\t') & unsigned(bytes[i] != '\n') &
                       unsigned(bytes[i] != '\f') & unsigned(bytes[i] != '\r');
        // The closer look settles the suspicion: IsTextByte also hears whether the byte is the
        // last of the file, which the fast pass does not consider.
        if (suspect)
            for (size_t i = scanned_; i < blockEnd; ++i)
                if (!IsTextByte(bytes[i], i + 1 == size)) {
                    foreign_ = i;
                    break;
                }
        scanned_ = blockEnd;
    }
}

// Finds the end of the line at pos_ ahead of time, so that the reader knows whether there is a
// next line before it is asked for. It has to run after every change of pos_.
void TLineReader::look() {
    const size_t size = bytes_.size();
    if (end_ > size) end_ = size;
    if (pos_ >= end_) {
        lineEnd_ = pos_;
        return;
    }
    // The search goes to the end of the data, not to end_: end_ limits where a line may start, and
    // a line that starts before it is given whole.
    const void* lf = std::memchr(bytes_.data() + pos_, '\n', size - pos_);
    const size_t stop = lf ? size_t(static_cast<const char*>(lf) - bytes_.data()) : size;
    scanTo(stop);
    // Without a foreign byte foreign_ is npos, the largest size_t, and the test fails. One found
    // further on in the same block does not touch this line yet either.
    if (foreign_ < stop) {
        // The text ends before this line.
        end_ = pos_;
        lineEnd_ = foreign_;
        return;
    }
    lineEnd_ = stop;
}

std::string_view TLineReader::next() {
    if (eof()) return {};
    std::string_view line = bytes_.substr(pos_, lineEnd_ - pos_);
    // Steps over the line feed, or to the end where the last line has none: "a\nb" and "a\nb\n"
    // both leave pos_ at the end of the data after b.
    pos_ = lineEnd_ < bytes_.size() ? lineEnd_ + 1 : bytes_.size();
    ++lines_;
    // One carriage return is dropped, so files with CR LF and with LF alone give the same lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    look();
    return line;
}

// Keeps scanned_, foreign_ and end_, so a second pass ends at the same line and scans nothing
// again.
void TLineReader::rewind() {
    pos_ = 0;
    lines_ = 0;
    met_ = false;
    look();
}

TConversion TLineReader::refusal() const {
    return FailureOf("Line " + std::to_string(lines_ + 1) + " holds binary data (its character " +
                     std::to_string(foreign_ - pos_ + 1) + " is the byte " +
                     std::to_string(static_cast<unsigned char>(bytes_[foreign_])) +
                     ", which no text holds); the file cannot be converted.");
}

int TLineReader::percent() const {
    // Adding 0.5 rounds to the nearest percent: 2 of 3 bytes give 67. Empty input counts as done,
    // which avoids a division by zero.
    return bytes_.empty() ? 100 : static_cast<int>(static_cast<double>(pos_) * 100.0 / bytes_.size() + 0.5);
}

std::string_view Cut80(std::string_view line) { return line.substr(0, 80); }

// The limit counts bytes of the line; the " ..." comes on top of it.
std::string PreviewLine(std::string_view line) {
    if (line.size() <= kPreviewLineChars) return std::string(line);
    return std::string(line.substr(0, kPreviewLineChars)) + " ...";
}

// A head taken from a longer file may end in the middle of a line. What follows its last line feed
// is dropped, so no format is judged by half a line; without a line feed nothing is left.
std::string_view WholeLines(std::string_view head, bool wholeFile) {
    if (wholeFile || head.empty()) return head;
    // memrchr: a MiB without a line end is looked at once for each format.
    const void* end = ::memrchr(head.data(), '\n', head.size());
    return end ? head.substr(0, size_t(static_cast<const char*>(end) - head.data()) + 1) : std::string_view();
}

void AppendMarkerLine(std::string& ema, const std::string& time, std::string_view text) {
    ema += time;
    ema += '\t';
    // A line break inside the text would start a new line of the output and split the marker.
    ema += shared::LineBreaksAsBlanks(text);
    ema += "\r\n";
}

void ReserveOutput(std::string& out, size_t sourceBytes, size_t factor) {
    // At most 64 MiB of source are counted: 100 MiB with a factor of 2 reserve 128 MiB. Longer
    // output still grows as usual.
    out.reserve(std::min<size_t>(sourceBytes, size_t(64) << 20) * factor);
}

// Takes off spaces only; tabs stay, unlike in trimmed and FirstField.
std::string_view TrimBlanks(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

// Splits at runs of blanks into exactly n fields. The last one takes the rest of the line with its
// inner blanks, and fields the line lacks come out empty: "a  b c d" with n = 3 gives "a", "b" and
// "c d".
void BlankFields(std::string_view line, std::string_view* fields, size_t n) {
    std::string_view t = TrimBlanks(line);
    for (size_t i = 0; i < n; ++i) {
        if (i + 1 == n) {
            fields[i] = t;
            break;
        }
        const size_t blank = t.find(' ');
        fields[i] = t.substr(0, blank);
        t = blank == std::string_view::npos ? std::string_view() : TrimBlanks(t.substr(blank));
    }
}

TConversion NumberRefusal(int64_t lineNumber, std::string_view line, std::string_view fieldName,
                          std::string_view text, NumberFault fault) {
    return FieldRefusal(lineNumber, line, fieldName, shared::DescribeNumberFault(text, fault));
}

TConversion FieldRefusal(int64_t lineNumber, std::string_view line, std::string_view fieldName, const std::string& why) {
    return FailureOf("Line " + std::to_string(lineNumber) + " (\"" + std::string(line.substr(0, 80)) + "\"), " +
                     std::string(fieldName) + ": " + why + "; the file cannot be converted.");
}

// A field with one of these faults has no value to use, so its line can be skipped. With any fault
// not named here leaveOut refuses the whole file.
bool MayLeaveOut(NumberFault fault) {
    return fault == NumberFault::Empty || fault == NumberFault::NotANumber || fault == NumberFault::NaN ||
           fault == NumberFault::Infinite || fault == NumberFault::TooSmall;
}

void TLinesLeftOut::add(int64_t lineNumber, std::string_view line, std::string_view text, NumberFault fault) {
    // Lines met before the first value is taken, such as headings, are not counted. Afterwards
    // each raises pending_, and the sum is 0 only for the first one, so just that line's number,
    // text and reason are kept.
    if (!taken_ || count_ + pending_++ != 0) return;
    firstLine_ = lineNumber;
    firstText_ = std::string(line.substr(0, 80));
    firstWhy_ = shared::DescribeNumberFault(text, fault);
}

// Gives a refusal when the fault ends the conversion, and nothing when the line may go; the caller
// then skips the line itself. Lines of blanks and tabs alone are not counted.
std::optional<TConversion> TLinesLeftOut::leaveOut(int64_t lineNumber, std::string_view line,
                                                   std::string_view fieldName, std::string_view text,
                                                   NumberFault fault) {
    if (!MayLeaveOut(fault)) return NumberRefusal(lineNumber, line, fieldName, text, fault);
    if (line.find_first_not_of(" \t") != std::string_view::npos) add(lineNumber, line, text, fault);
    return std::nullopt;
}

std::vector<std::string> TLinesLeftOut::notes(const std::string& where, const std::string& more) const {
    // Lines still pending at the end are not in count_ and so not told.
    if (count_ == 0) return {};
    const std::string lines = count_ == 1 ? "1 line of the file holds" : std::to_string(count_) + " lines of the file hold";
    return {lines + " no number " + where + " and " + (count_ == 1 ? "was" : "were") + " left out: " +
            (count_ == 1 ? "it is" : "the first is") + " line " + std::to_string(firstLine_) + " (\"" + firstText_ +
            "\"), where " + firstWhy_ + "." + (more.empty() ? std::string() : " " + more)};
}

std::vector<std::string> ColumnLeftOutNotes(const TLinesLeftOut& leftOut, int column, int dataFormat) {
    // With running times a missing line also changes its neighbour: 800, a gap and 2400 give one
    // interval of 1600, so the note says so.
    return leftOut.notes("in Column " + std::to_string(column),
                         dataFormat == 2 ? "The interval across each runs from the running time before it to the one "
                                           "after it: two beats in one."
                                         : "");
}

// A line of blanks and tabs alone gives an empty field, as both indexes then stand at its end.
std::string_view FirstField(std::string_view line) {
    size_t a = 0;
    while (a < line.size() && (line[a] == ' ' || line[a] == '\t')) ++a;
    size_t b = a;
    while (b < line.size() && line[b] != ' ' && line[b] != '\t') ++b;
    return line.substr(a, b - a);
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text without the blanks, tabs and line ends shared::ReadNumber allows around a number.
std::string_view trimmed(std::string_view t) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}
} // namespace

namespace {
constexpr int kMaxPow10 = 38; // 10^38 still fits a signed 128-bit number

// The table goes one power beyond kDigitsPow10 because WholePart divides by powers up to 10^38.
constexpr std::array<__int128, kMaxPow10 + 1> kPow10 = [] {
    std::array<__int128, kMaxPow10 + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxPow10; ++i) p[size_t(i)] = p[size_t(i) - 1] * 10;
    return p;
}();
// Digits stay within 10^37, so that the difference of two never overflows. The checks divide
// instead of asking the compiler's overflow built-ins, which need a runtime library under clang.
constexpr int kDigitsPow10 = 37;
constexpr __int128 kDigitsLimit = kPow10[kDigitsPow10];

__int128 magnitude(__int128 v) { return v < 0 ? -v : v; }

// a x b, false when it passes the limit.
bool product(__int128 a, __int128 b, __int128& out) {
    // Dividing first keeps the test itself from overflowing: for whole numbers, |a| x |b| passes
    // the limit exactly when |a| is above the limit divided by |b| and cut. The test for 0 must
    // come first, as it guards the division.
    if (a != 0 && b != 0 && magnitude(a) > kDigitsLimit / magnitude(b)) return false;
    out = a * b;
    return true;
}

// v x 10^n, false when it passes the limit.
bool timesPow10(__int128 v, int64_t n, __int128& out) {
    // Zero fits at any power, so it is settled before n is checked, which would refuse 0 x 10^50.
    if (v == 0) {
        out = 0;
        return true;
    }
    // A negative power would need a division and lose digits, so it is refused as well.
    if (n < 0 || n > kDigitsPow10) return false;
    return product(v, kPow10[size_t(n)], out);
}

// The digits and exponent a text in standard notation names (one shared::ReadNumber took); not
// Exact when they do not fit.
TScaled decimalOf(std::string_view text) {
    // Handed back unchanged where the number does not fit. As a full example, "12.050e1" gives the
    // digits 1205; the three decimals make the exponent -3, the last zero raises it to -2 and e1
    // to -1, so the result is 1205 x 10^-1 = 120.5.
    TScaled d;
    std::string_view t = trimmed(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    __int128 m = 0;
    int64_t exponent = 0, zeros = 0; // zeros: met after a digit, not yet multiplied in
    bool fraction = false;
    size_t i = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (!isDigit(c)) break;
        // Counts zeros after the point too, even before the first other digit: 0.05 becomes 5 x
        // 10^-2.
        if (fraction) --exponent;
        if (c == '0') {
            if (m != 0) ++zeros;
            continue;
        }
        // Zeros are multiplied in only when another digit follows. Trailing ones thus use up no
        // digits: a 1 with fifty zeros fits as 1 x 10^50.
        if (!timesPow10(m, zeros + 1, m)) return d;
        m += c - '0';
        zeros = 0;
    }
    exponent += zeros;
    if (i < t.size()) { // 'e' or 'E', a sign, digits
        // The index needs no check after this step because the text was accepted as a number, so
        // at least one exponent digit follows.
        ++i;
        bool down = false;
        if (t[i] == '+' || t[i] == '-') down = t[i++] == '-';
        int64_t e = 0;
        // The cap keeps a long row of exponent digits from overflowing e.
        for (; i < t.size(); ++i) e = std::min<int64_t>(e * 10 + (t[i] - '0'), 1000000);
        exponent += down ? -e : e;
    }
    // A zero has no scale of its own; "0.000" would otherwise carry -3 and pull down the common
    // exponent in WholePartOfDifference.
    if (m == 0) exponent = 0;
    if (exponent < -1000000 || exponent > 1000000) return d;
    d.Digits = negative ? -m : m;
    d.Exponent = static_cast<int>(exponent);
    d.Exact = true;
    return d;
}
} // namespace

// to_chars writes the shortest decimal that reads back as the same double, so a gain of 0.1 counts
// as exactly 1 x 10^-1 and not as the binary value beside it. A gain that is not finite gets no
// digits, and read then gives the binary product alone.
TDecimalGain::TDecimalGain(double gain) : gain_(gain) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, gain);
    if (std::isfinite(gain) && r.ec == std::errc()) digits_ = decimalOf(std::string_view(buf, size_t(r.ptr - buf)));
}

// Fills out with the binary product first and then, if digits and gain both fit, with the exact
// one: "0.803" with Gain 1000 is 803 x 10^-3 times 1 x 10^3, so Digits is 803 and Exponent 0. On a
// fault out is left as it was.
FieldNumber TDecimalGain::read(std::string_view text, TScaled& out) const {
    const FieldNumber n = shared::ReadNumber(text);
    if (!n) return n;
    out = TScaled{};
    out.Value = n.value * gain_;
    out.Read = n.value;
    if (!digits_.Exact) return n;
    const TScaled d = decimalOf(text);
    if (!d.Exact || !product(d.Digits, digits_.Digits, out.Digits)) return n;
    out.Exponent = d.Exponent + digits_.Exponent;
    // Set last, so that each earlier return leaves Value as the one to use.
    out.Exact = true;
    return n;
}

// Beyond 2^53 the two doubles may round, while the digits stay exact.
TScaled ScaledWhole(int64_t value) {
    return TScaled{static_cast<double>(value), static_cast<double>(value), value, 0, true};
}

namespace {
// From 2^53 on a double holds no odd whole number: no millisecond can be kept, the binary value stands.
bool beyondWholeNumbers(double v) { return !(std::fabs(v) < 0x1p53); }
} // namespace

// Cuts toward zero on the decimal digits, because the binary product can fall just short of a
// whole number: 1.005 x 1000 is 1004.9999999999999 as a double and would be cut to 1004, while the
// digits give 1005.
double WholePart(const TScaled& x) {
    // NaN counts as beyond the limit too, since the helper negates a less-than, and so ends in
    // trunc.
    if (!x.Exact || beyondWholeNumbers(x.Value)) return std::trunc(x.Value);
    if (x.Exponent >= 0) {
        __int128 w = 0;
        return timesPow10(x.Digits, x.Exponent, w) ? static_cast<double>(w) : std::trunc(x.Value);
    }
    // Such a value is below 1 in size, and the power table has no entry for the exponent.
    if (x.Exponent < -kMaxPow10) return 0; // |Digits| < 10^39
    // Whole-number division cuts toward zero just as trunc does: -1205 x 10^-1 gives -120.
    return static_cast<double>(x.Digits / kPow10[size_t(-x.Exponent)]);
}

// Brings both values to the smaller exponent before it subtracts, so nothing is rounded in
// between: 1612.5 less 812.25 becomes 161250 - 81225 = 80025 at 10^-2, which is cut to 800. Where
// the scaling does not fit, the binary difference is cut.
double WholePartOfDifference(const TScaled& later, const TScaled& earlier) {
    if (later.Exact && earlier.Exact && !beyondWholeNumbers(later.Value - earlier.Value)) {
        const int e = std::min(later.Exponent, earlier.Exponent);
        __int128 a = 0, b = 0;
        if (timesPow10(later.Digits, int64_t(later.Exponent) - e, a) &&
            timesPow10(earlier.Digits, int64_t(earlier.Exponent) - e, b))
            return WholePart(TScaled{later.Value - earlier.Value, 0, a - b, e, true});
    }
    return std::trunc(later.Value - earlier.Value);
}


// ---- A column read as beats ---------------------------------------------------------------------

namespace {
// Any number other than 1 and 2 means RR intervals. The two conversions back to a format number in
// ColumnAdvice have to match this one.
TColumnData dataOf(int format) {
    return format == 2 ? TColumnData::RunningTimes : format == 1 ? TColumnData::HeartRates : TColumnData::RRIntervals;
}

// " with Gain 1000", or "" where the gain read is the one.
std::string withGain(double gain, double read) {
    return gain == read ? std::string() : " with Gain " + platform::sys::limitText(gain);
}

// The data format as the dialogs name it, with the gain where it takes one: "as Running Time with
// Gain 1000", "as Heart Rate".
std::string asSetting(const TColumnSetting& s, double read) {
    switch (s.Data) {
    case TColumnData::RunningTimes: return "as Running Time" + withGain(s.Gain, read);
    case TColumnData::HeartRates: return "as Heart Rate";
    default: return "as RR Intervals" + withGain(s.Gain, read);
    }
}
} // namespace

namespace {
// Set while the readings of an advice are followed: their own refusals name no advice of their own,
// which would follow readings again.
thread_local int following = 0;
} // namespace

// Lists candidate settings, lets HeartSettings pick those that suit the values, has the entry's
// own conversion confirm them where how.Follows is set, and words what is left. An empty text
// means that there is nothing to advise.
std::string ColumnAdvice(const std::vector<double>& values, const TColumnReading& how) {
    const TColumnData data = dataOf(how.DataFormat);
    // The data format read at the gains tables are written in, then the other data formats the entry
    // offers at the gain read, 1 and 1000 (heart rates take none).
    std::vector<TColumnSetting> candidates;
    // Spans ("Interval" alone) are no rates, whatever their values read as.
    const bool spans = HeartNameOf(how.Heading) == THeartName::Spans;
    // Passes over the setting just read, doubles and what the entry does not take. Heart rates
    // count as doubles whatever their gain, so only the first is kept.
    auto add = [&](TColumnData d, double g) {
        if (d == data && g == how.Gain) return;
        if (d == TColumnData::HeartRates && spans) return;
        for (const TColumnSetting& c : candidates)
            if (c.Data == d && (c.Gain == g || d == TColumnData::HeartRates)) return;
        const int format = d == TColumnData::RunningTimes ? 2 : d == TColumnData::HeartRates ? 1 : 0;
        if (how.Takes && !how.Takes(format, g)) return;
        candidates.push_back({d, g});
    };
    // The format already in use goes first, because the wording below looks at the front of the
    // list to see whether another gain is enough.
    for (const double g : {1.0, 1000.0})
        if (data != TColumnData::HeartRates) add(data, g);
    std::vector<TColumnData> others;
    for (const TColumnData d : {TColumnData::RRIntervals, TColumnData::RunningTimes, TColumnData::HeartRates})
        if (d != data && (d != TColumnData::RunningTimes || how.RunningTimes)) others.push_back(d);
    // The gain read goes first and so is preferred in the text. If it is 1 or 1000, the repeated
    // setting is dropped by add.
    for (const TColumnData d : others)
        for (const double g : {how.Gain, 1.0, 1000.0}) add(d, g);
    std::vector<TColumnSetting> hearts = HeartSettings(values, candidates, how.Written);
    // What the values promise, the entry's own conversion must keep: it leaves out values no heart
    // makes, cuts long intervals and writes whole ms or hundredths; every reading named is followed.
    if (how.Follows) {
        // Following a reading runs a conversion that may refuse and so come back here; stopping at
        // once keeps this to one level.
        if (following > 0) return {};
        ++following;
        std::erase_if(hearts, [&](const TColumnSetting& h) {
            const int format = h.Data == TColumnData::RunningTimes ? 2 : h.Data == TColumnData::HeartRates ? 1 : 0;
            return !how.Follows(format, h.Gain);
        });
        --following;
    }
    if (hearts.empty()) return {};
    // Counts on hearts keeping the order of the candidates. When the front has the data format in
    // use, a new gain suffices and no other format is named.
    if (hearts.front().Data == data) return "Read them with Gain " + platform::sys::limitText(hearts.front().Gain) + ".";
    // Each other data format that reads them, at the first gain that does.
    std::string text;
    // Two formats may be joined, as in "Read them as Running Time with Gain 1000 or as Heart
    // Rate."
    for (const TColumnData d : others) {
        const auto s = std::find_if(hearts.begin(), hearts.end(), [d](const TColumnSetting& h) { return h.Data == d; });
        if (s != hearts.end()) text += (text.empty() ? "Read them " : " or ") + asSetting(*s, how.Gain);
    }
    return text + ".";
}

// Takes the names from line number offset, the last one skipped. The line above may hold names
// over units, and the first data line tells how many fields there are. The list is empty when no
// usable names are found.
std::vector<std::string> ColumnNamesOf(std::string_view bytes, int64_t offset, char sep) {
    if (offset < 1) return {};
    TLineReader in(bytes);
    std::string_view above, heading, row;
    for (int64_t i = 1; i <= offset + 1 && !in.eof(); ++i) {
        const std::string_view line = in.next();
        if (i == offset - 1) above = line;
        else if (i == offset) heading = line;
        else if (i == offset + 1) row = line;
    }
    const auto numberIn = [](const std::vector<std::string_view>& names) {
        return std::any_of(names.begin(), names.end(), [](std::string_view n) {
            return shared::ReadNumber(n, DecimalMark::PointOrComma).ok();
        });
    };
    const std::vector<std::string_view> names = HeadingNames(heading, sep);
    // "# unit: ms" is a comment; "#" alone names a column.
    const auto comment = [](std::string_view line, const std::vector<std::string_view>& names) {
        return TrimBlanks(line).starts_with('#') && names.front() != "#";
    };
    // A line of one name with a digit over a single column is a title ("Lap 2", "Version 4.0").
    const bool title = names.size() == 1 && std::any_of(names[0].begin(), names[0].end(), [](char ch) {
        return ch >= '0' && ch <= '9';
    });
    // The test for an empty list must stay first, since comment looks at the first name.
    if (names.empty() || title || comment(heading, names)) return {};
    // Names and fields may differ in number, so NameOfField gets both counts, and the list below
    // has room for the larger one.
    const size_t fields = row.empty() ? names.size() : HeadingNames(row, sep).size();
    // Names over units: a line above that names as many columns.
    std::vector<std::string_view> upper;
    if (names.size() >= 2 && offset >= 2) upper = HeadingNames(above, sep);
    // An upper line of another length, with a number in it or written as a comment is no row of
    // names, and the lower names then stand alone. Comparing the lengths first also makes sure
    // that comment never gets an empty list.
    if (upper.size() != names.size() || numberIn(upper) || comment(above, upper)) upper.clear();
    std::vector<std::string> out(std::max(fields, names.size()));
    bool any = false;
    for (size_t k = 0; k < out.size(); ++k) {
        const std::string_view name = NameOfField(names, fields, k);
        std::string_view over = upper.empty() ? std::string_view{} : NameOfField(upper, fields, k);
        // "RR" above "ms" gives "RR (ms)"; where one of the two is empty, the other stands alone.
        out[k] = over.empty() ? std::string(name) : name.empty() ? std::string(over) : std::string(over) + " (" + std::string(name) + ")";
        any = any || !out[k].empty();
    }
    // A list of nothing but empty names is the same as none, so callers need to test only for an
    // empty list.
    if (!any) out.clear();
    return out;
}

// Columns count from 1; 0 and numbers past the list give an empty name.
std::string ColumnNameAt(const std::vector<std::string>& names, int column) {
    return column >= 1 && size_t(column) <= names.size() ? names[size_t(column - 1)] : std::string();
}

// Judges the text that was written, not the values read, so what the conversion cut or rounded
// counts as well. rr may be null and is filled only when the answer is true.
bool WritesHeartsRecord(const TConversion& c, std::vector<double>* rr) {
    if (c.Status != TConversion::Converted) return false;
    const TConvertedRecord v = JudgeConvertedRri(c.Rri);
    if (v.Kind != TConvertedRecord::Loads) return false;
    const std::vector<double> record(v.Read.Content.RR.begin(), v.Read.Content.RR.end());
    if (!PlainlyHumanHeart(record, TColumnData::RRIntervals, 1)) return false;
    if (rr) *rr = record;
    return true;
}

// Only counts the interval and the time lost by cutting it; the caller shortens the value when
// this is true. An interval exactly at the limit is not cut.
bool TColumnJudge::cut(double rr) {
    if (!(rr > kLongestConvertedInterval)) return false;
    ++cut_.Count;
    cut_.LostMs += rr - kLongestConvertedInterval;
    return true;
}

// Gives nothing when the column may be converted. An empty column is refused first, then the
// values are judged, and even values fit for a heart are refused under a heading that names
// something else. Every refusal here sends the user back to the dialog.
std::optional<TConversion> TColumnJudge::refusal() const {
    const TColumnData data = dataOf(how_.DataFormat);
    const std::string column = "Column " + std::to_string(how_.Column);
    const bool rates = data == TColumnData::HeartRates, times = data == TColumnData::RunningTimes;
    const std::string held = times ? "running times" : rates ? "heart rates" : "RR intervals";
    // A column of no number writes nothing: said, not left to a record of no beat.
    if (values_.empty())
        return DialogRefusalOf("No line after the offset holds a number in " + column +
                               ": choose the offset and the column that hold the " + held + ".");
    // A column whose heading names something else holds no heart's data, whatever its values read as.
    const bool namedOther = HeartNameOf(how_.Heading) == THeartName::Other;
    const TColumnVerdict verdict = JudgeConversion(values_, data, how_.Gain, how_.Written);
    if (verdict.Kind == TColumnVerdict::Heart) {
        if (!namedOther) return std::nullopt;
        return DialogRefusalOf(column + " is headed \"" + how_.Heading +
                               "\", which names no heart's data: choose the column of the heart rates or RR intervals.");
    }
    // values_ is not empty at this point, so the subtraction cannot wrap around.
    const std::string steps = " of their " + std::to_string(values_.size() - 1) + " steps";
    std::string text;
    // This verdict and the next speak of the steps between the column's own values, so their texts
    // name no gain.
    if (verdict.Kind == TColumnVerdict::BeatTimes) {
        text = "Read as " + held + ", the values of " + column + " rise from line to line at " +
               std::to_string(verdict.Rising) + steps + ", as the times of beats do: a heart's intervals rise and fall.";
    } else if (verdict.Kind == TColumnVerdict::NoRunningTime) {
        text = "Read as running times, the values of " + column + " fall or stand still at " +
               std::to_string(verdict.Still) + steps + ", where running times rise from line to line.";
    } else {
        const std::string what = times ? "steps between the running times" : rates ? "intervals of the heart rates" : "RR intervals";
        // Heart rates take no gain, so the text names one only for the other two formats.
        text = (rates ? std::string("Read as heart rates") : "Read with Gain " + platform::sys::limitText(how_.Gain)) + ", ";
        switch (verdict.Kind) {
        case TColumnVerdict::NoPositive: text += "none of the " + what + " of " + column + " lies above 0 ms"; break;
        case TColumnVerdict::MostNotAbove0: text += "most of the " + what + " of " + column + " lie at 0 ms or below"; break;
        case TColumnVerdict::BelowAnyHeart: text += "most of the " + what + " of " + column + " lie " + BelowAnyHeartText(); break;
        case TColumnVerdict::AboveAnyHeart: text += "most of the " + what + " of " + column + " lie " + AboveAnyHeartText(); break;
        case TColumnVerdict::BelowHumanHeart: text += "most of the " + what + " of " + column + " lie " + BelowHumanHeartText(); break;
        case TColumnVerdict::AtOrAboveCut: text += "most of the " + what + " of " + column + " lie " + AtOrAboveCutText(); break;
        case TColumnVerdict::OneValue:
            text += std::to_string(verdict.Same) + " of the " + std::to_string(verdict.Intervals) + " " + what + " of " +
                    column + " are " + platform::sys::limitText(verdict.Value) +
                    " ms: one interval for nearly every beat, where a heart's vary from beat to beat";
            break;
        case TColumnVerdict::FewValues:
            text += "the " + std::to_string(verdict.Intervals) + " " + what + " of " + column + " take only " +
                    std::to_string(verdict.Values) + (verdict.Values == 1 ? " value" : " values") + " and keep the one before at " +
                    std::to_string(verdict.Still) + " of their " + std::to_string(verdict.Intervals - 1) +
                    " steps: a few values repeated, where a heart's vary from beat to beat";
            break;
        case TColumnVerdict::OneWay:
            text += "the " + what + " of " + column + (verdict.Falling ? " fall" : " rise") + " at " +
                    std::to_string(verdict.Rising) + " of the " + std::to_string(verdict.Changes) +
                    " steps where they change: a line that runs one way, where a heart's intervals rise and fall from "
                    "beat to beat";
            break;
        default:
            // Names all three ranges together, for a verdict that none of the cases above words.
            text += "most of the " + what + " of " + column + " lie at 0 ms or below, " + BelowHumanHeartText() + " or " +
                    AtOrAboveCutText();
        }
        text += ".";
    }
    // Only a reading whose record is plainly a human heart's is advised, and none of a column whose
    // heading names something else: its values may lie in a heart's range all the same.
    if (namedOther)
        return DialogRefusalOf(text + " Its heading, \"" + how_.Heading +
                               "\", names no heart's data: choose the column that holds the " + held + ".");
    const std::string advice = ColumnAdvice(values_, how_);
    if (!advice.empty()) text += " " + advice;
    else if (verdict.Kind == TColumnVerdict::BeatTimes || verdict.Kind == TColumnVerdict::NoRunningTime)
        text += " Choose the column that holds the " + held + ".";
    else
        text += " No data format the entry reads, at Gain 1 or 1000, makes them a heart's: choose the column that holds the " + held + ".";
    return DialogRefusalOf(text);
}

std::vector<std::string> TColumnJudge::notes() const {
    std::vector<std::string> notes;
    if (cut_.Count != 0) notes.push_back(CutIntervalsText(cut_, cut_.Count == 1 ? "RR interval read" : "RR intervals read"));
    if (restarts_ != 0) {
        const std::string column = "Column " + std::to_string(how_.Column);
        // Each restart begins a new part, so two restarts make three parts.
        notes.push_back(
            "The running times of " + column + " start again below the time before " +
            (restarts_ == 1 ? "at line " + std::to_string(firstRestart_)
                            : std::to_string(restarts_) + " times, first at line " + std::to_string(firstRestart_)) +
            ": the record joins the " + std::to_string(restarts_ + 1) +
            " parts, each time after a restart starting the count again as the first one does, with no interval "
            "across a restart.");
    }
    return notes;
}

namespace {
// Writes the value with two decimals and gives the place behind the last character; no closing
// zero is added.
char* fixed2(char* at, char* end, double value) {
    // Hundredths that are whole (the usual case) are written as an integer: much faster.
    const double v100 = value * 100;
    // The bound is tested first, so the cast cannot overflow, and NaN and infinity fail it. Below
    // 9e15, which is under 2^53, a double holds whole numbers exactly: 812.5 becomes 81250 and is
    // written as 812, 5 and 0.
    if (std::fabs(v100) < 9e15 && v100 == static_cast<double>(static_cast<long long>(v100))) {
        long long k = static_cast<long long>(v100);
        if (k < 0) {
            *at++ = '-';
            k = -k;
        }
        at = std::to_chars(at, end, k / 100).ptr;
        *at++ = '.';
        *at++ = static_cast<char>('0' + k % 100 / 10);
        *at++ = static_cast<char>('0' + k % 10);
        return at;
    }
    const auto r = std::to_chars(at, end, value, std::chars_format::fixed, 2);
    // The buffers hold any double's digits; should one not, the value stands in its exponent form.
    if (r.ec != std::errc()) return std::to_chars(at, end, value, std::chars_format::scientific, 2).ptr;
    // A small negative value such as -0.001 rounds to "-0.00"; without its sign it reads like any
    // other zero.
    if (r.ptr - at == 5 && std::memcmp(at, "-0.00", 5) == 0) {
        std::memcpy(at, "0.00", 4);
        return at + 4;
    }
    return r.ptr;
}
} // namespace

void AppendUsualLine(std::string& out, double cumulative, double rr) {
    // Room for any double with two decimals (a sign, 309 digits, the point and 2) twice.
    char buf[660];
    char* p = fixed2(buf, buf + 320, cumulative);
    *p++ = '\t';
    // A number takes at most 313 characters, so both and the tab end by 627, and the bytes from
    // 650 on stay free for the line end.
    p = fixed2(p, buf + 650, rr);
    *p++ = '\r';
    *p++ = '\n';
    out.append(buf, size_t(p - buf));
}

void ReserveRriLines(std::string& rri, std::string_view source) {
    // One is added for a last line without a line feed.
    const auto lines = static_cast<std::size_t>(std::count(source.begin(), source.end(), '\n')) + 1;
    // A long sampled export has few beats for its lines: never ask for more than a million beats' room.
    rri.reserve(rri.size() + std::min<std::size_t>(lines, 1000000) * 32);
}

void AppendWholeText(std::string& out, double value) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    double v = std::nearbyint(value);
    if (v == 0) v = 0; // no "-0"
    char buf[400];
    // Values that fit a 64-bit integer have the same digits written as one: much faster.
    const auto r = std::fabs(v) < 9e18 ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v))
                                       : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
    if (r.ec == std::errc()) out.append(buf, r.ptr);
    else out += '0';
}

std::string WholeText(double value) {
    std::string s;
    AppendWholeText(s, value);
    return s;
}

std::string Fixed2(double value) {
    char buf[320];
    return std::string(buf, fixed2(buf, buf + sizeof buf, value));
}

std::string UsualLine(double cumulative, double rr) {
    std::string s;
    AppendUsualLine(s, cumulative, rr);
    return s;
}

std::string IntegerLine(int64_t cumulative, int64_t rr, char separator) {
    return std::to_string(cumulative) + separator + std::to_string(rr) + "\r\n";
}

// Writes a blank or a minus, one digit, the point, 14 decimals and an exponent of at least four
// digits: 812 gives " 8.12000000000000E+0002". Both branches must keep to this layout.
void AppendDefaultReal(std::string& out, double value) {
    char buf[64];
    char* end;
    // Whole values (the usual sums of whole milliseconds) are laid out by hand: much faster.
    if (std::fabs(value) < 1e15 && value == static_cast<double>(static_cast<long long>(value))) {
        char digits[24]{};
        const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::fabs(value)));
        // The bound of 1e15 ensures this, so the digits after the first fit the 14 decimals, and
        // the exponent is at most 14.
        const int n = static_cast<int>(r.ptr - digits); // at most 15
        char* p = buf;
        *p++ = value < 0 ? '-' : ' ';
        *p++ = digits[0];
        *p++ = '.';
        std::memset(p, '0', 14);
        std::memcpy(p, digits + 1, size_t(n - 1));
        p += 14;
        const int exp = value == 0 ? 0 : n - 1;
        std::memcpy(p, "E+0000", 6);
        p[5] = static_cast<char>('0' + exp % 10);
        p[4] = static_cast<char>('0' + exp / 10 % 10);
        out.append(buf, size_t(p + 6 - buf));
        return;
    }
    buf[0] = ' ';
    const auto r = std::to_chars(buf + 1, buf + sizeof buf, value, std::chars_format::scientific, 14);
    end = r.ptr;
    char* e = std::find(buf + 1, end, 'e');
    // A negative number brings its own sign, so the blank in front is skipped.
    char* from = buf[1] == '-' ? buf + 1 : buf;
    // Infinity and NaN have no exponent part and are written as they stand.
    if (e == end) {
        out.append(from, size_t(end - from));
        return;
    }
    out.append(from, size_t(e - from));
    out += 'E';
    out += e[1];
    // Pads the exponent to four digits, as to_chars writes as few as two: e-05 becomes E-0005.
    out.append(size_t(std::max<std::ptrdiff_t>(0, 4 - (end - (e + 2)))), '0');
    out.append(e + 2, size_t(end - (e + 2)));
}

std::string DefaultReal(double value) {
    std::string s;
    AppendDefaultReal(s, value);
    return s;
}

// Folds a time into one day and writes it without leading zeros: 90061000 ms are 90061 s, less a
// day 3661 s, and so 1:1:1. Negative times count back from midnight: -1000 ms gives 23:59:59.
std::string DayClockText(double milliseconds) {
    double seconds = std::floor(milliseconds / 1000);
    // Must come before fmod, which gives NaN for infinity, and a NaN must not reach the cast to
    // long.
    if (!std::isfinite(seconds)) seconds = 0;
    seconds = std::fmod(seconds, 86400);
    if (seconds < 0) seconds += 86400;
    const auto s = static_cast<long>(seconds);
    return std::to_string(s / 3600) + ":" + std::to_string(s / 60 % 60) + ":" + std::to_string(s % 60);
}

std::string RriOutputPath(const std::string& sourcePath) {
    const size_t slash = sourcePath.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = sourcePath.rfind('.');
    // A dot before the file name belongs to a folder: "a.b/c" becomes "a.b/c.RRI", while "a/b.txt"
    // becomes "a/b.RRI".
    if (dot == std::string::npos || dot < nameStart) return sourcePath + ".RRI";
    return sourcePath.substr(0, dot) + ".RRI";
}

} // namespace tavrin
