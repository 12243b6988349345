// Arbitrary bytes as a DSI Ponemah ASCII export: header, preview, conversion into memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileprep/import/DsiAsciiRecord.h"

using namespace pramo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemorySource src(bytes);
    TDsiAsciiReader r;
    TConversionSettings st;
    // The size picks channel 0, 1 or 2, so the reader also meets a channel number below the first.
    st.channel = static_cast<int>(size % 3);
    if (!r.parse(src, st).empty()) return 0;
    const auto rows = r.preview(src, st);
    if (rows.size() != static_cast<std::size_t>(r.channelCount())) std::abort();
    TMemorySampleSink sink;
    const auto out = r.convert(src, st, sink, {});
    // Success means four words beyond the samples counted in written, so 100 samples make 104
    // words; failure must leave the sink empty.
    if (out.ok ? sink.words.size() != out.written + 4 : !sink.words.empty()) std::abort();
    return 0;
}
