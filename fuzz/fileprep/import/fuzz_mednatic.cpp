// Arbitrary bytes as a med-NATIC text file: rate, preview, conversion into memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileprep/import/MedNaticRecord.h"

using namespace pramo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemorySource src(bytes);
    TMedNaticReader r;
    TConversionSettings st;
    st.gain = 0.001;
    // Inputs of odd size are converted inverted, so both polarities get exercised without spending
    // a byte of the file.
    st.invert = size % 2 == 1;
    if (!r.parse(src, st).empty()) return 0;
    const auto rows = r.preview(src, st);
    if (rows.size() != 1 || rows[0].size() > 1000) std::abort();
    TMemorySampleSink sink;
    const auto out = r.convert(src, st, sink, {});
    // The sink holds written plus four words after success, 504 for 500 samples, and nothing at
    // all after a refusal.
    if (out.ok ? sink.words.size() != out.written + 4 : !sink.words.empty()) std::abort();
    return 0;
}
