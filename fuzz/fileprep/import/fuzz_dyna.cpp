// Arbitrary bytes as a Dyna-Vision XML file: header, preview, conversion into memory; and line 8's
// patient attributes taken from the first line of the bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ReaderFuzz.h"
#include "fileprep/import/DynaRecord.h"

using namespace pramo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (DynaPatientLines(text.substr(0, text.find('\n'))).size() > kDynaMaxPatientLines) std::abort();
    TConversionSettings st;
    st.baseline = size % 7 == 0 ? 100 : 0;
    st.gain = 0.01;
    return FuzzReader<TDynaReader>(data, size, st);
}
