#pragma once
// Arbitrary bytes through one recording reader: header, preview of every channel and conversion of the
// first channels into memory. A refused header or conversion carries a text and leaves no output; a
// conversion that succeeds ends with the trailer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileprep/import/ReaderCore.h"

namespace pramo {

// longestPreview: the most values a preview row may hold (Dataquest's raw preview is longer than the
// others').
template <class Reader>
int FuzzReader(const std::uint8_t* data, std::size_t size, TConversionSettings st = {},
               std::size_t longestPreview = kPreviewLength) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemorySource src(bytes);
    Reader r;
    if (!r.parse(src, st).empty()) return 0;
    for (const auto& row : r.preview(src, st))
        if (row.size() > longestPreview) std::abort();
    for (int ch = 1; ch <= std::min(2, r.channelCount()); ++ch) {
        st.channel = ch;
        st.zeroAdjust = ch == 1 ? 10 : -100;
        st.invert = ch == 2;
        TMemorySampleSink sink;
        const auto out = r.convert(src, st, sink, {});
        if (out.ok) {
            if (sink.words.size() != out.written + 4) std::abort();
            if (sink.words[out.written + 2] != 11 || sink.words[out.written + 3] != 111) std::abort();
        } else if (!sink.words.empty() || out.error.empty()) {
            std::abort();
        }
    }
    return 0;
}

} // namespace pramo
