// Arbitrary bytes as a Mortara XML record: header check, leads, preview and conversion into memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileprep/import/MortaraRecord.h"

using namespace pramo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemorySource src(bytes);
    TMortaraReader r;
    TConversionSettings st;
    st.gain = 0.01;
    st.invert = size % 2 == 1;
    // A reader that refused the header must refuse to convert as well, and must do so before any
    // word reaches the sink.
    if (!r.parse(src, st).empty()) {
        TMemorySampleSink sink;
        if (r.convert(src, st, sink, {}).ok || !sink.words.empty()) std::abort();
        return 0;
    }
    const auto rows = r.preview(src, st);
    // There is one row per channel, at least one and at most kMortaraMaxLeads; each row has the
    // full preview length.
    if (rows.empty() || rows.size() > kMortaraMaxLeads || static_cast<int>(rows.size()) != r.channelCount()) std::abort();
    for (const auto& row : rows)
        if (row.size() != static_cast<std::size_t>(kMortaraPreview)) std::abort();
    // One parsed reader serves all leads in turn; a fresh sink for each keeps the word count
    // separate.
    for (int ch = 1; ch <= r.channelCount(); ++ch) {
        st.channel = ch;
        TMemorySampleSink sink;
        const auto out = r.convert(src, st, sink, {});
        if (out.ok ? sink.words.size() != out.written + 4 : (!sink.words.empty() || out.error.empty())) std::abort();
    }
    return 0;
}
