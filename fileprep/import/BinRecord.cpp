#include "fileprep/import/BinRecord.h"

#include <cmath>

namespace pramo {

namespace {
std::uint64_t offsetWords(const TConversionSettings& st) {
    const double o = RoundHalfEven(st.offset);
    return o > 0 ? static_cast<std::uint64_t>(std::min(o, 9.0e18)) : 0;
}
} // namespace

std::string TBinReader::parse(const ByteSource& src, const TConversionSettings& st) {
    rate_ = st.rate;
    if (src.size() / 2 < static_cast<std::uint64_t>(kPreviewLength)) return "Selected file is too short!";
    return CheckSampleRate(st.rate);
}

std::vector<std::vector<double>> TBinReader::preview(const ByteSource& src, const TConversionSettings& st) {
    std::vector<std::vector<double>> rows(1);
    unsigned char b[2 * kPreviewLength];
    const std::uint64_t off = offsetWords(st);
    if (off > src.size() / 2) return rows;
    const std::size_t got = src.read(off * 2, b, sizeof b) / 2;
    for (std::size_t i = 0; i < got; ++i) rows[0].push_back(static_cast<std::int16_t>(b[2 * i] | (b[2 * i + 1] << 8)));
    return rows;
}

TConversionOutcome TBinReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                       const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    if (std::string e = CheckSampleRate(st.rate); !e.empty()) {
        buf.fail(out, e);
        return out;
    }
    const std::uint64_t words = src.size() / 2;
    const std::uint64_t off = offsetWords(st);
    if (off >= words) {
        buf.fail(out, "The offset lies behind the end of the recording.");
        return out;
    }
    const double z = st.zeroAdjust * 4096.0 / 100.0;
    TProgressCounter bar(progress, words - off);
    std::vector<unsigned char> chunk(1 << 17);
    for (std::uint64_t w = off; w < words;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size() / 2, words - w));
        if (!src.readExact(w * 2, chunk.data(), n * 2)) {
            buf.fail(out, "The recording could not be read.");
            return out;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const double x = static_cast<std::int16_t>(chunk[2 * i] | (chunk[2 * i + 1] << 8));
            if (!buf.add((st.invert ? -x : x) * st.gain + z, out)) return out;
        }
        w += n;
        bar.update(w - off);
    }
    buf.complete(st.rate, out);
    return out;
}

} // namespace pramo
