// Arbitrary bytes as an EDF recording: header, preview of every signal and conversion of the first
// two signals in both byte orders, into memory. A conversion that succeeds holds whole records and
// ends with the trailer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileprep/import/EdfRecord.h"

using namespace pramo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemorySource src(bytes);
    TEdfReader r;
    TConversionSettings st;
    if (!r.parse(src, st).empty()) return 0;
    const TEdfHeader& h = r.header();
    if (h.signalCount < 1 || h.signalCount > 36 || h.channels.size() != static_cast<std::size_t>(h.signalCount)) std::abort();
    st.offset = size % 3;
    // The clock from the first sample: any onset, date and time text gives a text or nothing.
    if (const auto c = EdfStartClock(h, r.startShift(st.offset), true); c && (c->millisecond < 0 || c->millisecond > 999))
        std::abort();
    (void)EdfStartText(h);
    for (bool little : {true, false}) {
        st.littleEndian = little;
        const auto rows = r.preview(src, st);
        for (const auto& row : rows)
            if (row.size() > 4000) std::abort();
        for (int ch = 1; ch <= std::min(2, h.signalCount); ++ch) {
            st.channel = ch;
            st.zeroAdjust = little ? 10 : -100;
            TMemorySampleSink sink;
            const auto out = r.convert(src, st, sink, {});
            if (out.ok) {
                const auto k = static_cast<std::uint64_t>(h.channels[static_cast<std::size_t>(ch - 1)].samplesPerRecord);
                if (out.written % k != 0 || sink.words.size() != out.written + 4) std::abort();
                if (sink.words[out.written + 2] != 11 || sink.words[out.written + 3] != 111) std::abort();
            } else if (!sink.words.empty() || out.error.empty()) {
                std::abort();
            }
        }
    }
    return 0;
}
