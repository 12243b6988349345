#include "fileprep/import/CsvRecord.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "shared/NumberText.h"

namespace pramo {

namespace {

// Column c (0-based) of a line: the text before the c-th separator; "" when the line has fewer.
std::string_view column(std::string_view line, char sep, int c) {
    for (int i = 0; i < c; ++i) {
        const std::size_t at = line.find(sep);
        if (at == std::string_view::npos) return {};
        line.remove_prefix(at + 1);
    }
    return line.substr(0, line.find(sep));
}

// Why column c (0-based) of line n holds no number: "Line 11 holds \"2.5\" in column 2, which is no
// whole number."
std::string columnFault(std::uint64_t n, int c, std::string_view text, shared::NumberFault fault) {
    const std::string where = "Line " + std::to_string(n) + " holds ";
    const std::string column = " in column " + std::to_string(c + 1);
    if (fault == shared::NumberFault::Empty) return where + "no value" + column + ".";
    return where + shared::ShownField(text) + column + ", which " + shared::NumberFaultText(fault) + ".";
}

} // namespace

char CsvSeparator(const std::string& firstLine) { return firstLine.find(';') != std::string::npos ? ';' : ','; }

std::string TCsvReader::readPreview(const ByteSource& src) {
    rows_.assign(static_cast<std::size_t>(columns_), {});
    LineReader lines(src);
    for (int n = 1; n <= kPreviewLength; ++n) {
        const auto line = lines.next();
        if (!line) return "The file holds fewer than " + std::to_string(kPreviewLength) + " sample lines.";
        for (int c = 0; c < columns_; ++c) {
            // The preview reads whole numbers.
            const std::string_view text = column(*line, sep_, c);
            const shared::FieldNumber v = shared::ReadInteger(text, INT32_MIN, INT32_MAX);
            if (!v) return columnFault(static_cast<std::uint64_t>(n), c, text, v.fault);
            rows_[static_cast<std::size_t>(c)].push_back(v.value);
        }
    }
    return {};
}

std::string TCsvReader::parse(const ByteSource& src, const TConversionSettings& st) {
    LineReader lines(src);
    const auto first = lines.next();
    if (!first) return "Selected file is too short!";
    sep_ = CsvSeparator(*first);
    const auto seps = std::count(first->begin(), first->end(), sep_);
    if (seps == 0) return "The first line holds no separator (\",\" or \";\").";
    if (seps + 1 > kCsvMaxColumns)
        return "The file has " + std::to_string(seps + 1) + " columns; at most 16 can be read.";
    columns_ = static_cast<int>(seps) + 1;
    if (std::string e = CheckSampleRate(st.rate); !e.empty()) return e;
    rate_ = st.rate;
    return readPreview(src);
}

std::vector<std::vector<double>> TCsvReader::preview(const ByteSource&, const TConversionSettings&) { return rows_; }

TConversionOutcome TCsvReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                       const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    if (st.channel < 1 || st.channel > columns_) {
        buf.fail(out, "The file has no column " + std::to_string(st.channel) + ".");
        return out;
    }
    const double zero = st.zeroAdjust * 4096.0 / 100.0;
    TProgressCounter bar(progress, src.size());
    LineReader lines(src);
    std::uint64_t n = 0;
    while (const auto line = lines.next()) {
        ++n;
        const std::string_view text = column(*line, sep_, st.channel - 1);
        const shared::FieldNumber v = shared::ReadNumber(text);
        if (!v) {
            buf.fail(out, columnFault(n, st.channel - 1, text, v.fault));
            return out;
        }
        const double x = st.invert ? -v.value : v.value;
        if (!buf.add(x * st.gain + zero, out)) return out;
        if ((n & 0xFFF) == 0) bar.update(lines.position());
    }
    if (n == 0) {
        buf.fail(out, "Selected file is too short!");
        return out;
    }
    buf.complete(rate_, out);
    return out;
}

} // namespace pramo
