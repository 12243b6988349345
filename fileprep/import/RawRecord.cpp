#include "fileprep/import/RawRecord.h"

#include <cmath>

#include "platform/sys/Sys.h"

namespace pramo {

std::string RawCheckEcgChannel(int channel, int channelCount) {
    if (channel >= 1 && channel <= channelCount) return {};
    return platform::sys::rangeRefusalText("ECG CHANNEL", 1, channelCount);
}

std::uint64_t TRawReader::dataStart(const TConversionSettings& st) const {
    // An odd offset in bytes goes down to the whole word before it.
    return static_cast<std::uint64_t>(st.offset) / 2 * 2;
}

std::string TRawReader::parse(const ByteSource& src, const TConversionSettings& st) {
    if (channels_ < kRawMinChannels || channels_ > kRawMaxChannels)
        return platform::sys::rangeRefusalText("NUMBER OF CHANNELS", kRawMinChannels, kRawMaxChannels);
    if (!(st.offset >= 0 && st.offset <= kRawMaxOffset)) return platform::sys::rangeRefusalText("OFFSET", 0, kRawMaxOffset);
    if (st.rate < kRawMinRate || st.rate > kRawMaxRate)
        return platform::sys::rangeRefusalText("SAMPLING RATE", kRawMinRate, kRawMaxRate);
    rate_ = st.rate;
    if (src.size() < dataStart(st) + 2u * static_cast<unsigned>(channels_)) return "Selected file is too short!";
    return {};
}

std::vector<std::vector<double>> TRawReader::preview(const ByteSource& src, const TConversionSettings& st) {
    const std::size_t n = static_cast<std::size_t>(channels_);
    std::vector<std::vector<double>> rows(n);
    std::vector<unsigned char> b(static_cast<std::size_t>(kRawPreviewFrames) * n * 2);
    const std::size_t frames = src.read(dataStart(st), b.data(), b.size()) / (2 * n);
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < n; ++c) {
            const unsigned char* p = &b[2 * (f * n + c)];
            rows[c].push_back(static_cast<std::int16_t>(p[0] | (p[1] << 8)));
        }
    return rows;
}

TConversionOutcome TRawReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                       const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    if (std::string e = RawCheckEcgChannel(st.channel, channels_); !e.empty()) {
        buf.fail(out, e);
        return out;
    }
    if (!std::isfinite(st.gain)) {
        buf.fail(out, "Invalid GAIN entry!");
        return out;
    }
    const std::uint64_t start = dataStart(st);
    const std::size_t n = static_cast<std::size_t>(channels_);
    const std::uint64_t frames = src.size() > start ? (src.size() - start) / (2 * n) : 0;
    if (frames == 0) {
        buf.fail(out, "Selected file is too short!");
        return out;
    }
    const std::size_t sel = static_cast<std::size_t>(st.channel - 1);
    TProgressCounter bar(progress, frames);
    const std::size_t perChunk = (1u << 20) / (2 * n);
    std::vector<unsigned char> b;
    for (std::uint64_t f = 0; f < frames; f += perChunk) {
        const std::size_t m = static_cast<std::size_t>(std::min<std::uint64_t>(perChunk, frames - f));
        b.resize(m * n * 2);
        if (!src.readExact(start + f * n * 2, b.data(), b.size())) {
            buf.fail(out, "The recording could not be read.");
            return out;
        }
        for (std::size_t i = 0; i < m; ++i) {
            const unsigned char* p = &b[2 * (i * n + sel)];
            if (!buf.add(static_cast<std::int16_t>(p[0] | (p[1] << 8)) * st.gain, out)) return out;
        }
        bar.update(f + m);
    }
    if (!buf.complete(rate_, out)) return out;
    const std::uint64_t rest = (src.size() - start) % (2 * n);
    if (rest != 0) {
        out.leftOut = rest / 2;
        out.note = "The recording ends inside a frame: its last " + std::to_string(rest) + " bytes were left out.";
    }
    return out;
}

} // namespace pramo
