// Arbitrary bytes as a Custo med recording: parse, preview of every lead, conversion into memory. A
// recording needs 60000 frames, more than a fuzz input holds, so an input whose first byte is odd is
// repeated up to that length: the frames' contents then reach the preview and the conversion.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileprep/import/CustoRecord.h"

using namespace pramo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1)) {
        const std::string one = bytes;
        while (bytes.size() < kCustoMinFrames * 36) bytes += one;
        size = bytes.size();
    }
    MemorySource src(bytes);
    TCustoReader r;
    TConversionSettings st;
    st.channel = static_cast<int>(size % 13);
    st.gain = 2.5;
    st.zeroAdjust = 40;
    st.invert = size % 2 == 0;
    if (!r.parse(src, st).empty()) {
        TMemorySampleSink sink;
        if (r.convert(src, st, sink, {}).ok || !sink.words.empty()) std::abort();
        return 0;
    }
    const auto rows = r.preview(src, st);
    if (rows.size() != 12) std::abort();
    TMemorySampleSink sink;
    const auto out = r.convert(src, st, sink, {});
    if (out.ok != (sink.words.size() == size / 36 + 4)) std::abort();
    return 0;
}
