#include "fileprep/import/DsiAsciiRecord.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>

#include "fileprep/core/Variable.h"
#include "fileprep/import/DsiRecord.h"
#include "fileprep/import/HeaderChecks.h"
#include "shared/DateText.h"

namespace pramo {

namespace {

const char* const kTooShort = "The selected DSI Ponemah ASCII file is too short!";
constexpr double kLimit = 10000;

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The fields of a line, parted by blanks, TABs and line ends.
void splitFields(std::string_view line, std::vector<std::string_view>& f) {
    f.clear();
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && space(line[i])) ++i;
        const std::size_t b = i;
        while (i < line.size() && !space(line[i])) ++i;
        if (i > b) f.push_back(line.substr(b, i - b));
    }
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string_view> f;
    splitFields(line, f);
    return {f.begin(), f.end()};
}

// The numbers of the export: "." or "," as the decimal separator.
shared::FieldNumber number(std::string_view text) { return shared::ReadNumber(text, shared::DecimalMark::PointOrComma); }

// The time field of a line.
shared::FieldNumber timeOf(const std::string& line) {
    const auto f = fields(line);
    return number(f.empty() ? std::string_view() : std::string_view(f[0]));
}

// A line of these fields holds a sample: no NUL, and its first field, the time, is written as a
// number (one too large to hold, "nan" or "inf" too: such a line is no text to pass over).
bool sampleLine(std::string_view line, const std::vector<std::string_view>& f) {
    if (f.empty() || line.find('\0') != std::string_view::npos) return false;
    const shared::NumberFault time = number(f[0]).fault;
    return time != shared::NumberFault::NotANumber && time != shared::NumberFault::Empty;
}

// The n channel values of a data line's fields ("." or "," as decimal separator): the time field
// dropped, channel n takes the rest of the line; with `only` (1-based), that channel alone is read.
// "" or why a value is none, naming line `lineNumber`: "Line 12 holds \"12abc\" as the value of
// channel 2, which is no number." or "Line 12 holds no value of channel 2."
std::string valuesOf(const std::vector<std::string_view>& f, int n, std::vector<double>& out, std::uint64_t lineNumber,
                     int only) {
    out.assign(static_cast<std::size_t>(n), 0.0);
    for (int c = 0; c < n; ++c) {
        if (only > 0 && c + 1 != only) continue;
        const std::size_t i = static_cast<std::size_t>(c) + 1;
        if (i >= f.size())
            return "Line " + std::to_string(lineNumber) + " holds no value of channel " + std::to_string(c + 1) + ".";
        std::string_view text = f[i];
        std::string rest; // the last channel takes the rest of the line
        if (c == n - 1 && i + 1 < f.size()) {
            rest = text;
            for (std::size_t j = i + 1; j < f.size(); ++j) rest += " " + std::string(f[j]);
            text = rest;
        }
        const shared::FieldNumber v = number(text);
        if (!v)
            return "Line " + std::to_string(lineNumber) + " holds " + shared::ShownField(text) + " as the value of channel " +
                   std::to_string(c + 1) + ", which " + shared::NumberFaultText(v.fault) + ".";
        out[static_cast<std::size_t>(c)] = v.value;
    }
    return {};
}

// "" or why a line the conversion begins with cannot be converted: its time or a channel's value is no
// number. `early`: a line before L1, which is one only when laid out as L1 is (as many fields, and a
// time before L1's or none readable); a header line of words and numbers is not.
std::string firstLineFault(const std::string& line, std::uint64_t lineNumber, const std::string& l1, int channels,
                           bool early) {
    std::vector<std::string_view> f, first;
    splitFields(line, f);
    const shared::FieldNumber time = number(f.empty() ? std::string_view() : f[0]);
    if (early) {
        splitFields(l1, first);
        const shared::FieldNumber start = number(first.empty() ? std::string_view() : first[0]);
        if (f.size() != first.size() || (time && start && !(time.value < start.value))) return {};
    }
    if (!time)
        return "Line " + std::to_string(lineNumber) + " holds " + shared::ShownField(f.empty() ? std::string_view() : f[0]) +
               " as its time, which " + shared::NumberFaultText(time.fault) + ".";
    std::vector<double> v;
    return valuesOf(f, channels, v, lineNumber, 0);
}

bool blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

// "5 lines between the data lines hold no time; they were left out. The first is line 12."
std::string leftOutNote(std::uint64_t count, std::uint64_t first) {
    return count == 1 ? "Line " + std::to_string(first) + " holds no time; it was left out."
                      : std::to_string(count) + " lines between the data lines hold no time; they were left out. The "
                                                "first is line " + std::to_string(first) + ".";
}

} // namespace

bool DsiAsciiDataLine(const std::string& line) {
    if (line.find('\0') != std::string::npos) return false;
    std::string r;
    for (char c : line)
        if (c != '\t' && c != ' ' && c != ',' && c != '-' && c != '.') r += c;
    // A wide export's line, its separators gone, is a run of hundreds of digits: a number too large for
    // a double is still written as one.
    const shared::NumberFault f = shared::ReadNumber(r).fault;
    return !r.empty() && (f == shared::NumberFault::None || f == shared::NumberFault::TooLarge);
}

long TDsiAsciiReader::duration() const { return static_cast<long>(RoundHalfEven(end_ - start_)); }

std::string TDsiAsciiReader::parse(const ByteSource& src, const TConversionSettings&) {
    channels_ = 0;
    rate_ = 0;
    fullScale_ = 0;
    if (src.size() < 100) return kTooShort;
    // End time: the first field of the last line of the last 100 bytes that holds a number character,
    // in seconds or as a clock. A field of words gives none (0); one that writes digits but no time is
    // refused, as the duration would be wrong.
    end_ = 0;
    if (const auto tail = src.text(src.size() - 100, 100)) {
        std::istringstream in(*tail);
        std::string last;
        for (std::string l; std::getline(in, l);)
            if (l.find_first_of(" ,-.0123456789") != std::string::npos) last = l;
        const auto f = fields(last);
        if (!f.empty()) {
            const shared::FieldNumber t = shared::ReadClockSeconds(f[0], shared::DecimalMark::PointOrComma);
            const bool words = t.fault == shared::NumberFault::NotANumber && f[0].find_first_of("0123456789") == std::string::npos;
            if (t) end_ = t.value;
            else if (!words)
                return "The last data line of the file gives its time as " + shared::ShownField(f[0]) + ", which " +
                       (t.fault == shared::NumberFault::NotANumber ? std::string("is no number of seconds and no clock time (h:mm:ss)")
                                                                   : shared::NumberFaultText(t.fault)) +
                       ", so the end of the recording is not known.";
        }
    }
    LineReader lines(src);
    bool conversion = false;
    std::uint64_t n = 0; // lines read
    while (const auto l = lines.next()) {
        ++n;
        if (HoldsWord(*l, "Conversion:")) {
            conversion = true;
            break;
        }
    }
    if (!conversion) return "The selected file holds no \"Conversion:\" line.";
    for (int i = 0; i < 3; ++i)
        if (lines.next()) ++n;
    std::optional<std::string> l1, before; // before: the last line before L1 with a time
    std::uint64_t beforeLine = 0;
    std::vector<std::string_view> split;
    for (std::uint64_t at = lines.position(); const auto l = lines.next(); at = lines.position()) {
        ++n;
        if (DsiAsciiDataLine(*l)) {
            l1 = l;
            l1_ = at;
            break;
        }
        splitFields(*l, split);
        if (sampleLine(*l, split)) {
            before = l;
            beforeLine = n;
        }
    }
    if (!l1) return kTooShort;
    std::string reduced;
    for (char c : *l1)
        if (c == ' ' || c == ',' || c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) reduced += c;
    l1Line_ = n;
    const auto count = fields(reduced).size();
    if (count < 2) return "The first data line holds no channel.";
    if (count - 1 > 129) return "The recording has more than 129 channels.";
    channels_ = static_cast<int>(count - 1);
    // L1 is converted though not previewed, and a data line that is no L1 for a value that is no number
    // would be passed over, every sample after it a step early: each is refused naming the value.
    if (before)
        if (std::string why = firstLineFault(*before, beforeLine, *l1, channels_, true); !why.empty()) return why;
    if (std::string why = firstLineFault(*l1, l1Line_, *l1, channels_, false); !why.empty()) return why;
    start_ = timeOf(*l1).value;
    const auto a = lines.next(), b = lines.next();
    if (!a || !b) return kTooShort;
    const shared::FieldNumber ta = timeOf(*a), tb = timeOf(*b);
    if (!ta || !tb) {
        const auto f = fields(!ta ? *a : *b);
        return "The sampling interval cannot be read from the lines after the first data line: line " +
               std::to_string(l1Line_ + (!ta ? 1 : 2)) + " gives the time " +
               shared::DescribeNumberFault(f.empty() ? std::string() : f[0], (!ta ? ta : tb).fault) + ".";
    }
    if (tb.value == ta.value) return "Equal time stamps give no sampling rate.";
    rate_ = static_cast<float>(1.0 / (tb.value - ta.value));
    if (!std::isfinite(rate_)) return "Equal time stamps give no sampling rate.";
    if (std::string e = CheckSampleRate(RoundedRate(rate_)); !e.empty()) return e;
    // The lines the preview shows hold a number for every channel, or the file is refused before it is shown.
    std::string refusal;
    previewRows(src, &refusal);
    return refusal;
}

std::vector<std::vector<double>> TDsiAsciiReader::preview(const ByteSource& src, const TConversionSettings&) {
    return previewRows(src, nullptr);
}

std::vector<std::vector<double>> TDsiAsciiReader::previewRows(const ByteSource& src, std::string* refusal) {
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(channels_));
    if (channels_ == 0) return rows;
    LineReader lines(src, l1_);
    lines.next(); // L1 is not previewed
    std::uint64_t n = l1Line_;
    std::vector<double> v;
    std::vector<std::string_view> f;
    while (rows[0].size() < static_cast<std::size_t>(kPreviewLength)) {
        const auto l = lines.next();
        if (!l) break;
        ++n;
        splitFields(*l, f);
        if (!sampleLine(*l, f)) continue;
        if (std::string why = valuesOf(f, channels_, v, n, 0); !why.empty()) {
            if (refusal) *refusal = std::move(why);
            break;
        }
        for (int c = 0; c < channels_; ++c) rows[static_cast<std::size_t>(c)].push_back(v[static_cast<std::size_t>(c)]);
    }
    return rows;
}

TConversionOutcome TDsiAsciiReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                            const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    if (channels_ == 0) {
        buf.fail(out, kTooShort);
        return out;
    }
    const int c = (st.channel >= 1 && st.channel <= channels_) ? st.channel - 1 : 0;
    double fs = fullScale_;
    if (!(fs > 0)) fs = TDsiReader::FullScaleOf(preview(src, st)[static_cast<std::size_t>(c)]);
    const double zero = st.zeroAdjust * fs / 100.0;
    TProgressCounter bar(progress, src.size() - l1_);
    LineReader lines(src, l1_); // from L1: header lines of digits (dates) are no samples
    std::vector<double> v;
    std::vector<std::string_view> f;
    std::uint64_t n = l1Line_ - 1, passed = 0, firstPassed = 0, leftOut = 0, firstLeftOut = 0;
    while (const auto l = lines.next()) {
        ++n;
        splitFields(*l, f);
        // A line without a time holds no sample; one of text between data lines is told of, since
        // the samples after it come a step earlier than their lines.
        if (!sampleLine(*l, f)) {
            if (!blank(*l) && passed++ == 0) firstPassed = n;
            continue;
        }
        if (passed > 0) {
            if (leftOut == 0) firstLeftOut = firstPassed;
            leftOut += passed;
            passed = 0;
        }
        // A value that is no number stops the conversion: left out, it would move every later sample.
        if (std::string why = valuesOf(f, channels_, v, n, c + 1); !why.empty()) {
            buf.fail(out, why + " The recording cannot be converted.");
            return out;
        }
        // Limited, not dropped: a dropped sample would move every later one earlier in time.
        double x = std::clamp(v[static_cast<std::size_t>(c)], -kLimit, kLimit);
        if (st.invert) x = -x;
        if (!buf.add((x * st.gain + zero) * 4096.0 / fs, out)) return out;
        bar.update(lines.position() - l1_);
    }
    if (!buf.complete(static_cast<std::int32_t>(RoundedRate(rate_)), out)) return out;
    if (leftOut > 0) out.note = leftOutNote(leftOut, firstLeftOut);
    return out;
}

} // namespace pramo
