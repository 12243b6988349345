#include "fileprep/import/EcgText.h"

#include "fileprep/import/ReaderCore.h"

namespace pramo {

TEcgTextResult SaveEcgAsText(const ByteSource& src, std::int32_t fallbackRate, const std::string& path) {
    TEcgTextResult r;
    const std::uint64_t words = src.size() / 2;
    std::uint64_t samples = words;
    std::int32_t rate = fallbackRate;
    if (words >= 4) {
        unsigned char t[8];
        if (src.readExact((words - 4) * 2, t, 8)) {
            auto w = [&](int i) { return static_cast<std::int16_t>(t[2 * i] | (t[2 * i + 1] << 8)); };
            if (w(2) == kTrailerMark1 && w(3) == kTrailerMark2) {
                rate = w(0);
                samples = words - 4;
            }
        }
    }
    if (!CheckSampleRate(rate).empty()) {
        r.error = "The sample file carries no usable sampling rate.";
        return r;
    }
    AtomicFileWriter out(path);
    if (!out.ok()) {
        r.error = "Cannot create " + path + ": " + ErrorText(out.error());
        return r;
    }
    std::vector<unsigned char> block(1 << 16);
    std::string text;
    for (std::uint64_t i = 0; i < samples;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size() / 2, samples - i));
        if (!src.readExact(i * 2, block.data(), n * 2)) {
            r.error = "The sample file could not be read.";
            return r;
        }
        text.clear();
        for (std::size_t k = 0; k < n; ++k) {
            const auto v = static_cast<std::int16_t>(block[2 * k] | (block[2 * k + 1] << 8));
            text += FloatToFixed(static_cast<double>(i + k + 1) / rate, 4);
            text += '\t';
            text += std::to_string(v);
            text += "\r\n";
        }
        if (!out.write(text)) break;
        i += n;
    }
    if (!out.commit()) {
        r.error = "Cannot write " + path + ": " + ErrorText(out.error());
        return r;
    }
    r.ok = true;
    r.rate = rate;
    r.lines = samples;
    return r;
}

} // namespace pramo
