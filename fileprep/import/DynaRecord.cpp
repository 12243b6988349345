/*
 * Reads Dyna-Vision recordings line by line, without building an XML tree. parse() takes the
 * header from fixed lines, then the 12 channel descriptions, notes where the measurement section
 * starts and collects the first samples. preview() only shifts those samples by the baseline,
 * while convert() scans the section again from the noted position and passes one channel to the
 * sink. A refused file leaves the header empty, so convert() then fails instead of using old
 * values.
 */
#include "fileprep/import/DynaRecord.h"

#include <algorithm>
#include <climits>

#include "fileprep/core/Variable.h"
#include "fileprep/import/XmlLines.h"
#include "platform/sys/PathText.h"
#include "shared/NumberText.h"

namespace pramo {

namespace {

const char* const kTooShort = "Data file is too short.";
const char* const kNoHeader = "The recording's header has not been read.";

// Line numbers in messages count from 1.
std::string sampleLineFault(std::uint64_t lineNumber, const std::string& id, std::string_view line) {
    // Meant for a line on which sampleValue() has failed: the attribute is looked up again to tell
    // a missing value from one that is no 32-bit integer.
    const std::string where = "Line " + std::to_string(lineNumber) + " of the file holds ";
    const auto v = AttributeValue(line, id);
    if (!v) return where + "no integer value of channel \"" + id + "\".";
    return where + shared::ShownField(*v) + " as the value of channel \"" + id + "\", which " +
           shared::NumberFaultText(shared::ReadInteger(*v, INT32_MIN, INT32_MAX).fault) + ".";
}

// Without the opening character the result is empty; without the closing one it is the rest of the
// text. The result is a view and must not outlive `s`.
std::string_view between(std::string_view s, char open, char close) {
    const std::size_t a = s.find(open);
    if (a == std::string_view::npos) return {};
    const std::string_view rest = s.substr(a + 1);
    return rest.substr(0, rest.find(close));
}

// substr throws when the start lies beyond the end, so a short text gives "" here: a time of
// "1345" ends up as "13:45:".
std::string part(std::string_view s, std::size_t from, std::size_t n) {
    return from < s.size() ? std::string(s.substr(from, n)) : std::string();
}

// The value of a channel's attribute on a sample line as an integer.
std::optional<std::int32_t> sampleValue(std::string_view line, const std::string& id) {
    const auto v = AttributeValue(line, id);
    if (!v) return std::nullopt;
    const shared::FieldNumber n = shared::ReadInteger(*v, INT32_MIN, INT32_MAX);
    // The limits given to ReadInteger make the narrowing cast lossless.
    return n ? std::optional<std::int32_t>(static_cast<std::int32_t>(n.value)) : std::nullopt;
}

bool isSampleLine(std::string_view line) { return ElementName(line) == "realtime"; }

} // namespace

// Takes either decimal mark, so "500.5" and "500,5" give the same rate.
shared::FieldNumber DynaRate(std::string_view text) { return shared::ReadNumber(text, shared::DecimalMark::PointOrComma); }

std::vector<std::string> DynaPatientLines(std::string_view line) {
    std::vector<std::string> out;
    const auto quotes = static_cast<std::size_t>(std::count(line.begin(), line.end(), '"'));
    // Two quotes enclose one value, so 5 quotes count as 2 attributes; the number of lines is
    // capped as well.
    const std::size_t n = std::min<std::size_t>(quotes / 2, kDynaMaxPatientLines);
    std::string_view r = line;
    for (std::size_t k = 0; k < n; ++k) {
        // The name is what stands between the first blank and the first "=". From <a id="7"
        // sex="F"/> the first round makes "  id = 7", and the second starts at the blank before
        // sex and makes "  sex = F".
        const std::size_t blank = r.find(' '), eq = r.find('=');
        const std::string_view name =
            blank != std::string_view::npos && eq != std::string_view::npos && eq > blank ? r.substr(blank + 1, eq - blank - 1)
                                                                                          : std::string_view();
        out.push_back("  " + std::string(name) + " = " + std::string(FirstQuoted(r)));
        const std::size_t q1 = r.find('"');
        const std::size_t q2 = q1 == std::string_view::npos ? q1 : r.find('"', q1 + 1);
        r = q2 == std::string_view::npos ? std::string_view() : r.substr(q2 + 1);
    }
    return out;
}

std::string TDynaReader::parse(const ByteSource& src, const TConversionSettings& st) {
    // readHeader() can refuse at many points with its results half filled; clearing them here
    // covers every one.
    std::string e = readHeader(src, st);
    if (!e.empty()) {
        // A refused file converts nothing, whatever was read before the refusal.
        header_ = {};
        samples_.assign(kDynaChannels, {});
    }
    return e;
}

std::string TDynaReader::readHeader(const ByteSource& src, const TConversionSettings&) {
    header_ = {};
    samples_.assign(kDynaChannels, {});
    std::string_view line;
    {
        // A first pass with its own scanner only counts lines and stops at the minimum, so a short
        // file is refused before anything is taken from it.
        TLineScanner count(src);
        while (count.count() < kDynaMinLines && count.next(line)) {
        }
        if (count.count() < kDynaMinLines) return kTooShort;
    }
    TLineScanner lines(src);
    std::array<std::string, 8> head;
    for (auto& h : head) {
        if (!lines.next(line)) return kTooShort;
        // Copied, because `line` is a view that each next() sets anew, and all eight lines are
        // needed after the loop.
        h = line;
    }
    TDynaHeader& h = header_;
    h.version = std::string(FirstQuoted(head[2]));
    const std::string_view date = between(head[4], '>', '_');
    h.date = part(date, 0, 4) + "/" + part(date, 4, 2) + "/" + part(date, 6, 2);
    const std::string_view time = between(head[4], '_', '<');
    h.time = part(time, 0, 2) + ":" + part(time, 2, 2) + ":" + part(time, 4, 2);
    const shared::FieldNumber rate = DynaRate(FirstQuoted(head[6]));
    if (!rate)
        return "The sampling rate on line 7 of the file (\"" + std::string(FirstQuoted(head[6])) + "\") " +
               shared::NumberFaultText(rate.fault) + ".";
    // The negation catches NaN along with zero and negative rates; CheckSampleRate(0) supplies the
    // text.
    if (!(rate.value > 0)) return CheckSampleRate(0);
    // Capped before the cast, since converting a double beyond the 64-bit range is undefined. Only
    // the check uses the rounded rate; the header keeps the exact one.
    if (std::string e = CheckSampleRate(static_cast<std::int64_t>(RoundHalfEven(std::min(rate.value, 1e9)))); !e.empty())
        return e;
    h.rate = rate.value;
    h.patient = DynaPatientLines(head[7]);

    bool found = false;
    while (!found && lines.next(line)) found = TrimTabs(line) == "<realtime_signals>";
    // The line right after the tag is read and passed over, so the channel descriptions begin on
    // the second line behind it.
    if (!found || !lines.next(line)) return "The file holds no description of its channels (\"<realtime_signals>\").";
    for (int k = 0; k < kDynaChannels; ++k) {
        if (!lines.next(line)) return "The file ends before the description of its 12 channels.";
        TDynaChannel& c = h.channels[static_cast<std::size_t>(k)];
        c.id = std::string(FirstQuoted(line));
        // The ID is the attribute name under which the channel's values are looked up on the
        // sample lines, so it cannot be empty.
        if (c.id.empty()) return "Channel " + std::to_string(k + 1) + " of the file has no ID.";
        // The description is the last attribute, closed by a quote, a blank and "/>".
        const std::size_t close = line.rfind("\" />");
        // Searching backwards finds the opening quote of the last attribute; close > 0 keeps close
        // - 1 from wrapping around.
        if (close != std::string_view::npos && close > 0) {
            const std::size_t open = line.rfind('"', close - 1);
            if (open != std::string_view::npos) c.description = std::string(line.substr(open + 1, close - open - 1));
        }
        c.unit = std::string(AttributeValue(line, "unit").value_or(""));
    }

    found = false;
    while (!found && lines.next(line)) found = TrimTabs(line) == "<measurement>";
    if (!found) return "The file holds no measurement section (\"<measurement>\").";
    h.measurementStart = lines.position();
    h.measurementLine = lines.count();

    // The first channel's size stands for all of them, since each accepted line adds one value to
    // every channel.
    while (samples_[0].size() < static_cast<std::size_t>(kDynaPreview) && lines.next(line)) {
        if (TrimTabs(line) == "</measurement>") break;
        if (!isSampleLine(line)) continue;
        // Tested before the values are read, so a cut line merely ends the preview, whereas a
        // whole line with a bad value refuses the file.
        if (!lines.lastWhole()) break; // cut by the end of the file or too long
        for (int k = 0; k < kDynaChannels; ++k) {
            const std::string& id = h.channels[static_cast<std::size_t>(k)].id;
            const auto v = sampleValue(line, id);
            if (!v) return sampleLineFault(lines.count(), id, line);
            samples_[static_cast<std::size_t>(k)].push_back(*v);
        }
    }
    return {};
}

std::vector<std::vector<double>> TDynaReader::preview(const ByteSource&, const TConversionSettings& st) {
    // Works on a copy, so samples_ keeps the raw values and another baseline can be applied later
    // without reading the file again.
    auto rows = samples_;
    for (auto& row : rows)
        for (double& v : row) v -= st.baseline;
    return rows;
}

TConversionOutcome TDynaReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                        const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    // An offset of 0 means that no header was accepted, since the section can start only behind
    // the header lines.
    if (header_.rate <= 0 || header_.measurementStart == 0) {
        buf.fail(out, kNoHeader);
        return out;
    }
    const int channel = st.channel >= 1 && st.channel <= kDynaChannels ? st.channel : 1;
    const std::string& id = header_.channels[static_cast<std::size_t>(channel - 1)].id;
    // The adjustment is a percentage of 2048, so 50 shifts the output by 1024.
    const double zero = st.zeroAdjust * 2048.0 / 100.0;
    TProgressCounter bar(progress, src.size());
    // The section is found by the same trimmed match as the preview: parse() kept where it starts.
    TLineScanner lines(src, header_.measurementStart);
    std::string_view line;
    while (lines.next(line)) {
        if (TrimTabs(line) == "</measurement>") break;
        if (!isSampleLine(line)) continue;
        // The samples before a cut line are kept: the loop ends with a note, and the conversion is
        // still completed below.
        if (!lines.lastWhole()) {
            out.note = "A sample line is not whole (the file ends inside it, or it is too long); the conversion "
                       "stopped before it.";
            break;
        }
        const auto v = sampleValue(line, id);
        if (!v) {
            buf.fail(out, sampleLineFault(header_.measurementLine + lines.count(), id, line));
            return out;
        }
        // The order matters: baseline, inversion, gain, then zero adjustment. A raw 130 with
        // baseline 100, inverted, with gain 2 and an adjustment of 50 gives -30 x 2 + 1024 = 964.
        double x = static_cast<double>(*v) - st.baseline;
        if (st.invert) x = -x;
        if (!buf.add(x * st.gain + zero, out)) return out;
        bar.update(lines.position());
    }
    // The rate is rounded to a whole number only here; the information page shows it unrounded.
    buf.complete(static_cast<std::int32_t>(RoundHalfEven(header_.rate)), out);
    return out;
}

TInfoPage DynaInfo(const TDynaHeader& h, int channel, const std::string& fileName, const std::string& fileDate,
                   const std::string& fileTime) {
    TInfoPage p;
    const auto slash = fileName.find_last_of("/\\");
    p.name = platform::sys::pathInText(slash == std::string::npos ? fileName : fileName.substr(slash + 1));
    p.selected = "Selected channel  =  " + std::to_string(channel);
    p.file = {{"File Created (date)", fileDate},
              {"File Created (time)", fileTime},
              {"Record Created (date)", h.date},
              {"Record Created (time)", h.time},
              {"XML version", h.version},
              {"Number of ECG channels", "12"},
              {"Sampling frequency", FloatToCfgText(h.rate) + " Hz"}};
    // A channel number out of range falls back to the first description, which keeps the index
    // within the array.
    const TDynaChannel& c = h.channels[static_cast<std::size_t>(channel >= 1 && channel <= kDynaChannels ? channel - 1 : 0)];
    p.channel = {{"Signal Name", c.id}, {"Description", c.description}, {"Units", c.unit}};
    p.memo = h.patient;
    return p;
}

} // namespace pramo
