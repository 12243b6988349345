/*
 * Turns headerless 16-bit samples into preview rows and the sample file. parse() must succeed
 * first: it fixes the rate and the byte offset that the other methods use, while the gain is taken
 * from the settings at each call. Preview and conversion share emblaSample, so the preview shows
 * the values that will be written.
 */
#include "fileprep/import/EmblaRecord.h"

#include <algorithm>

namespace pramo {

namespace {
// The cast to 16 bits restores the sign: bytes FE FF make 65534, which becomes -2, and a gain of
// 1.5 gives -3.
std::int32_t emblaSample(const unsigned char* p, double gain) {
    const auto x = static_cast<std::int16_t>(p[0] | (p[1] << 8));
    return ClampConverted(static_cast<std::int64_t>(RoundHalfEven(x * gain)));
}
} // namespace

std::string TEmblaReader::parse(const ByteSource& src, const TConversionSettings& st) {
    if (std::string e = CheckSampleRate(st.rate); !e.empty()) return e;
    if (std::string e = CheckConverterEntries(st.offset, st.gain); !e.empty()) return e;
    rate_ = st.rate;
    // Two bytes a sample: an offset of 100 samples is byte 200, and with 10000 preview samples the
    // file needs 20200 bytes.
    offset_ = 2 * static_cast<std::uint64_t>(st.offset);
    if (src.size() < offset_ + 2 * kConverterPreview) return "The file ends before the offset and the 10000 samples of the preview.";
    return {};
}

std::vector<double> TEmblaReader::previewValues(const ByteSource& src, const TConversionSettings& st) const {
    std::vector<unsigned char> b(2 * kConverterPreview);
    if (!src.readExact(offset_, b.data(), b.size())) return {};
    std::vector<double> v;
    v.reserve(kConverterPreview);
    for (std::size_t k = 0; k + 1 < b.size(); k += 2) v.push_back(emblaSample(&b[k], st.gain));
    return v;
}

std::vector<std::vector<double>> TEmblaReader::preview(const ByteSource& src, const TConversionSettings& st) {
    std::vector<double> v = previewValues(src, st);
    if (v.empty()) return {};
    v.resize(kPreviewLength);
    return {std::move(v)};
}

TConversionOutcome TEmblaReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                         const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    // The comparison keeps the unsigned subtraction from wrapping; an odd last byte is dropped by
    // the division.
    const std::uint64_t samples = src.size() > offset_ ? (src.size() - offset_) / 2 : 0;
    if (samples == 0) {
        buf.fail(out, "The file holds no sample after the offset.");
        return out;
    }
    TProgressCounter bar(progress, samples);
    constexpr std::uint64_t kChunk = 1 << 19;
    std::vector<unsigned char> b;
    for (std::uint64_t at = 0; at < samples; at += kChunk) {
        // Reading in pieces of 524288 samples, 1 MiB, bounds the memory; the last piece may be
        // shorter.
        const std::size_t m = static_cast<std::size_t>(std::min(kChunk, samples - at));
        b.resize(2 * m);
        if (!src.readExact(offset_ + 2 * at, b.data(), b.size())) {
            buf.fail(out, "The recording could not be read.");
            return out;
        }
        for (std::size_t i = 0; i < m; ++i)
            if (!buf.push(static_cast<std::int16_t>(emblaSample(&b[2 * i], st.gain)), out)) return out;
        bar.update(at + m);
    }
    buf.complete(rate_, out);
    return out;
}

} // namespace pramo
