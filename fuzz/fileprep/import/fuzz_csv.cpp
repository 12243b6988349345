// Arbitrary bytes as a Cardiax CSV export.
#include "ReaderFuzz.h"
#include "fileprep/import/CsvRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pramo::TConversionSettings st;
    st.rate = 500;
    return pramo::FuzzReader<pramo::TCsvReader>(data, size, st);
}
