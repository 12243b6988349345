// Arbitrary bytes as a Data Translation RAW recording; the first byte picks the channel count and the
// offset, the rest is the file.
#include "ReaderFuzz.h"
#include "fileprep/import/RawRecord.h"

namespace {
struct Raw5 : pramo::TRawReader {
    Raw5() : pramo::TRawReader(5) {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pramo::TConversionSettings st;
    st.rate = 500;
    st.offset = size ? data[0] % 9 : 0;
    return pramo::FuzzReader<Raw5>(data, size, st);
}
