// Arbitrary bytes as a WAV heart-sound recording: header, preview with its heart-sound search at two
// smoothing widths, conversion into memory (an envelope without trailer and the beat list).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileprep/import/WavRecord.h"

using namespace pramo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemorySource src(bytes);
    TWavReader r;
    r.setWindows(WavWindowsOrDefaults(static_cast<int>(size % 7), static_cast<int>(size % 5), 0));
    TConversionSettings st;
    if (!r.parse(src, st).empty()) {
        TMemorySampleSink sink;
        if (r.convert(src, st, sink, {}).ok || !sink.words.empty()) std::abort();
        return 0;
    }
    const auto rows = r.preview(src, st);
    if (rows.size() != 1 || rows[0].size() > static_cast<std::size_t>(kWavPreviewSamples)) std::abort();
    r.setSmoothing(size % 2 ? 4 : kWavMaxSmooth);
    r.findHeartSounds();
    const TWavPreview& p = r.shownPreview();
    if (p.envelope.size() != p.rounded.size() || p.envelope.size() > 5500) std::abort();
    for (std::int32_t e : p.rounded)
        if (e < 0) std::abort();
    TMemorySampleSink sink;
    const auto out = r.convert(src, st, sink, {});
    if (out.ok ? sink.words.size() != out.written || r.beatList().empty() : !sink.words.empty()) std::abort();
    for (std::int16_t w : sink.words)
        if (w < 0) std::abort();
    return 0;
}
