#include "fileprep/import/VitaportRecord.h"

#include <algorithm>
#include <cmath>

namespace pramo {

std::int32_t ClampConverted(std::int64_t v) {
    if (v > 32767) return 32766;
    if (v < -32767) return -32766;
    return static_cast<std::int32_t>(v);
}

std::string CheckConverterEntries(double offset, double gain) {
    if (!(offset >= 0 && offset <= 10000) || offset != std::floor(offset))
        return "Invalid OFFSET entry!\r\n(OFFSET must be: 0 to 10000)";
    if (!(gain > 0) || !std::isfinite(gain)) return "Invalid GAIN entry!\r\n(GAIN must be > 0 )";
    return {};
}

int VitaportDivisor(int formatItem) { return formatItem == 1 ? 16 : 1; }

std::int32_t VitaportSample(unsigned char high, unsigned char low, double gain, int divisor) {
    const std::int64_t v = high * 256 + low - divisor * 2048;
    const auto r = static_cast<std::int64_t>(RoundHalfEven(static_cast<double>(v) * gain));
    return ClampConverted(r / divisor);
}

std::string TVitaportReader::parse(const ByteSource& src, const TConversionSettings& st) {
    if (st.rate != 256 && st.rate != 512 && st.rate != 1024) return "The sampling rate must be 256, 512 or 1024 Hz.";
    if (divisor_ != 1 && divisor_ != 16) return "The sample format must be 12 or 16 bit.";
    if (std::string e = CheckConverterEntries(st.offset, st.gain); !e.empty()) return e;
    rate_ = st.rate;
    offset_ = static_cast<std::uint64_t>(st.offset);
    if (src.size() < offset_ + kConverterPreview) return "The file ends before the offset and the 10000 bytes of the preview.";
    return {};
}

std::vector<double> TVitaportReader::previewValues(const ByteSource& src, const TConversionSettings& st) const {
    std::vector<unsigned char> b(kConverterPreview);
    if (!src.readExact(offset_, b.data(), b.size())) return {};
    std::vector<double> v;
    v.reserve(kConverterPreview / 2);
    for (std::size_t k = 0; k + 1 < b.size(); k += 2) v.push_back(VitaportSample(b[k], b[k + 1], st.gain, divisor_));
    return v;
}

std::vector<std::vector<double>> TVitaportReader::preview(const ByteSource& src, const TConversionSettings& st) {
    std::vector<double> v = previewValues(src, st);
    if (v.empty()) return {};
    v.resize(std::min<std::size_t>(v.size(), kPreviewLength));
    return {std::move(v)};
}

TConversionOutcome TVitaportReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                            const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    const std::uint64_t pairs = src.size() > offset_ ? (src.size() - offset_) / 2 : 0;
    if (pairs == 0) {
        buf.fail(out, "The file holds no sample after the offset.");
        return out;
    }
    TProgressCounter bar(progress, rate_ == 1024 ? pairs / 2 : pairs);
    constexpr std::uint64_t kChunk = 1 << 19; // pairs per read
    std::vector<unsigned char> b;
    std::int32_t previous = 0;
    for (std::uint64_t at = 0; at < pairs; at += kChunk) {
        const std::size_t m = static_cast<std::size_t>(std::min(kChunk, pairs - at));
        b.resize(2 * m);
        if (!src.readExact(offset_ + 2 * at, b.data(), b.size())) {
            buf.fail(out, "The recording could not be read.");
            return out;
        }
        for (std::size_t i = 0; i < m; ++i) {
            const std::uint64_t j = at + i;
            if (rate_ == 1024 && j % 2 == 1) continue; // every second sample is dropped
            const std::int32_t c = VitaportSample(b[2 * i], b[2 * i + 1], st.gain, divisor_);
            if (rate_ == 256 && j > 0 && !buf.push(static_cast<std::int16_t>(previous + (c - previous) / 2), out)) return out;
            if (!buf.push(static_cast<std::int16_t>(c), out)) return out;
            previous = c;
        }
        bar.update(rate_ == 1024 ? (at + m) / 2 : at + m);
    }
    buf.complete(kVitaportOutputRate, out);
    return out;
}

} // namespace pramo
