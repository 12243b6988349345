#include "fileprep/import/DsiAsciiRecord.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "fileprep/core/Variable.h"
#include "fileprep/import/DsiRecord.h"
#include "fileprep/import/HeaderChecks.h"

namespace pramo {

namespace {

const char* const kTooShort = "The selected DSI Ponemah ASCII file is too short!";
constexpr double kLimit = 10000;

std::vector<std::string> fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    return f;
}

std::optional<double> timeOf(const std::string& line) {
    const auto f = fields(line);
    if (f.empty()) return std::nullopt;
    std::string t = f[0];
    std::replace(t.begin(), t.end(), ',', '.');
    return ParseDecimal(t);
}

} // namespace

bool DsiAsciiDataLine(const std::string& line) {
    if (line.find('\0') != std::string::npos) return false;
    std::string r;
    for (char c : line)
        if (c != '\t' && c != ' ' && c != ',' && c != '-' && c != '.') r += c;
    return !r.empty() && ParseDecimal(r).has_value();
}

void DsiAsciiValues(const std::string& line, int n, std::vector<double>& out) {
    out.assign(static_cast<std::size_t>(n), 0.0);
    const auto f = fields(line);
    for (int c = 0; c < n; ++c) {
        const std::size_t i = static_cast<std::size_t>(c) + 1;
        if (i >= f.size()) break;
        std::string text = f[i];
        if (c == n - 1) // the last channel takes the rest of the line
            for (std::size_t j = i + 1; j < f.size(); ++j) text += " " + f[j];
        out[static_cast<std::size_t>(c)] = StrToFloatNoBlanks(text);
    }
}

long TDsiAsciiReader::duration() const { return static_cast<long>(RoundHalfEven(end_ - start_)); }

std::string TDsiAsciiReader::parse(const ByteSource& src, const TConversionSettings&) {
    channels_ = 0;
    rate_ = 0;
    fullScale_ = 0;
    if (src.size() < 100) return kTooShort;
    // End time: the first field of the last line of the last 100 bytes that holds a number character.
    end_ = 0;
    if (const auto tail = src.text(src.size() - 100, 100)) {
        std::istringstream in(*tail);
        std::string last;
        for (std::string l; std::getline(in, l);)
            if (l.find_first_of(" ,-.0123456789") != std::string::npos) last = l;
        const auto f = fields(last);
        if (!f.empty()) {
            std::string t;
            for (char c : f[0])
                if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ',') t += c == ',' ? '.' : c;
            end_ = ParseDecimal(t).value_or(0);
        }
    }
    LineReader lines(src);
    bool conversion = false;
    while (const auto l = lines.next())
        if (HoldsWord(*l, "Conversion:")) {
            conversion = true;
            break;
        }
    if (!conversion) return "The selected file holds no \"Conversion:\" line.";
    for (int i = 0; i < 3; ++i) lines.next();
    std::optional<std::string> l1;
    for (std::uint64_t at = lines.position(); const auto l = lines.next(); at = lines.position())
        if (DsiAsciiDataLine(*l)) {
            l1 = l;
            l1_ = at;
            break;
        }
    if (!l1) return kTooShort;
    std::string reduced;
    for (char c : *l1)
        if (c == ' ' || c == ',' || c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) reduced += c;
    const auto n = fields(reduced).size();
    if (n < 2) return "The first data line holds no channel.";
    if (n - 1 > 129) return "The recording has more than 129 channels.";
    channels_ = static_cast<int>(n - 1);
    start_ = timeOf(*l1).value_or(0);
    const auto a = lines.next(), b = lines.next();
    if (!a || !b) return kTooShort;
    const auto ta = timeOf(*a), tb = timeOf(*b);
    if (!ta || !tb) return "The sampling interval cannot be read from the lines after the first data line.";
    if (*tb == *ta) return "Equal time stamps give no sampling rate.";
    rate_ = static_cast<float>(1.0 / (*tb - *ta));
    if (!std::isfinite(rate_)) return "Equal time stamps give no sampling rate.";
    return CheckSampleRate(RoundedRate(rate_));
}

std::vector<std::vector<double>> TDsiAsciiReader::preview(const ByteSource& src, const TConversionSettings&) {
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(channels_));
    if (channels_ == 0) return rows;
    LineReader lines(src, l1_);
    lines.next(); // L1 is not previewed
    std::vector<double> v;
    while (rows[0].size() < static_cast<std::size_t>(kPreviewLength)) {
        const auto l = lines.next();
        if (!l) break;
        DsiAsciiValues(*l, channels_, v);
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
    while (const auto l = lines.next()) {
        if (!DsiAsciiDataLine(*l)) continue;
        DsiAsciiValues(*l, channels_, v);
        // Limited, not dropped: a dropped sample would move every later one earlier in time.
        double x = std::clamp(v[static_cast<std::size_t>(c)], -kLimit, kLimit);
        if (st.invert) x = -x;
        if (!buf.add((x * st.gain + zero) * 4096.0 / fs, out)) return out;
        bar.update(lines.position() - l1_);
    }
    buf.complete(static_cast<std::int32_t>(RoundedRate(rate_)), out);
    return out;
}

} // namespace pramo
