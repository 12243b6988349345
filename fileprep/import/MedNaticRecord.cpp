#include "fileprep/import/MedNaticRecord.h"

#include <algorithm>

#include "fileprep/core/Variable.h"
#include "platform/sys/Sys.h"

namespace pramo {

namespace {
const char* const kNoRate = "The first line of the med-NATIC file holds no TAB, so it gives no sampling rate.";
}

std::string MedNaticGainRefusal(double minimum, double maximum) {
    return "Invalid GAIN entry!\r\n(GAIN must be in the range " + platform::sys::limitText(minimum) + " - " +
           platform::sys::limitText(maximum) + ")";
}

// Walks from TAB to TAB and leaves exactly n values on success. With n = 3, a time stamp followed
// by the fields "0.001", "" and "0,002" gives 0.001, 0 and 0.002. A line with fewer TABs is filled
// up with zeros, and fields after the n-th are ignored.
std::string MedNaticValues(const std::string& line, int n, std::vector<double>& out, std::uint64_t lineNumber) {
    out.clear();
    std::size_t pos = line.find('\t');
    for (int i = 0; i < n; ++i) {
        std::string_view field;
        if (pos != std::string::npos) {
            const std::size_t end = line.find('\t', pos + 1);
            field = std::string_view(line).substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
            pos = end;
        }
        // A missing value is 0 (the export leaves a value out as an empty field).
        if (field.empty()) {
            out.push_back(0.0);
            continue;
        }
        const shared::FieldNumber v = NumberNoBlanks(field);
        if (!v) {
            // Values read before the bad field are dropped, so a caller cannot take part of a line
            // for the whole.
            out.clear();
            return "Line " + std::to_string(lineNumber) + " holds " + shared::ShownField(field) + " as its value " +
                   std::to_string(i + 1) +
                   ", which " + shared::NumberFaultText(v.fault) + ". The recording cannot be converted.";
        }
        out.push_back(v.value);
    }
    return {};
}

std::string TMedNaticReader::parse(const ByteSource& src, const TConversionSettings&) {
    rate_ = 0;
    stamp_.clear();
    LineReader lines(src);
    const auto first = lines.next();
    if (!first) return "The selected med-NATIC file is empty.";
    firstLineLength_ = first->size() + 1;
    const auto tabs = std::count(first->begin(), first->end(), '\t');
    if (tabs == 0) return kNoRate;
    // The count is tested before it is narrowed to int and stored; a refused rate leaves rate_ at
    // 0, which preview and convert take as no rate.
    if (std::string e = CheckSampleRate(tabs); !e.empty()) return e;
    rate_ = static_cast<int>(tabs);
    // Line 1 is converted though not previewed: its values hold numbers too, or the file is refused
    // before it is shown.
    std::vector<double> v;
    if (std::string why = MedNaticValues(*first, rate_, v, 1); !why.empty()) return why;
    std::string refusal;
    // The rows are thrown away: this pass is made for its refusal text alone.
    previewRows(src, &refusal);
    return refusal;
}

std::vector<std::vector<double>> TMedNaticReader::preview(const ByteSource& src, const TConversionSettings&) {
    return previewRows(src, nullptr);
}

std::vector<std::vector<double>> TMedNaticReader::previewRows(const ByteSource& src, std::string* refusal) {
    std::vector<std::vector<double>> rows(1);
    if (rate_ <= 0) return rows;
    LineReader lines(src);
    lines.next(); // line 1 is converted but not previewed
    std::vector<double> v;
    // 1000 div n lines, at least one, and never more than 1000 samples whatever the rate.
    const int lineCount = std::max(1, kMedNaticPreview / rate_);
    for (int l = 0; l < lineCount; ++l) {
        const auto line = lines.next();
        if (!line) break;
        stamp_ = line->substr(0, line->find('\t'));
        if (std::string why = MedNaticValues(*line, rate_, v, static_cast<std::uint64_t>(l) + 2); !why.empty()) {
            if (refusal) *refusal = std::move(why);
            break;
        }
        // Volts to microvolts, as the conversion writes them: gain and zero line apply to these.
        for (double& x : v) x *= 1000000.0;
        const std::size_t room = kMedNaticPreview - rows[0].size();
        rows[0].insert(rows[0].end(), v.begin(), v.begin() + static_cast<long>(std::min(room, v.size())));
    }
    return rows;
}

TConversionOutcome TMedNaticReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                            const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    if (rate_ <= 0) {
        buf.fail(out, kNoRate);
        return out;
    }
    // A percentage of 4096: an adjustment of 50 adds 2048. It is added last, so neither inversion
    // nor gain changes it.
    const double zero = st.zeroAdjust * 4096.0 / 100.0;
    TProgressCounter bar(progress, src.size());
    LineReader lines(src);
    std::vector<double> v;
    std::uint64_t n = 0;
    while (const auto line = lines.next()) {
        // The counter grows before it is used, so messages count lines from 1. Samples of earlier
        // lines have already been added when a later line is refused.
        if (std::string why = MedNaticValues(*line, rate_, v, ++n); !why.empty()) {
            buf.fail(out, std::move(why));
            return out;
        }
        for (double x : v)
            if (!buf.add((st.invert ? -x : x) * 1000000.0 * st.gain + zero, out)) return out;
        bar.update(lines.position());
    }
    buf.complete(rate_, out);
    return out;
}

} // namespace pramo
