// Arbitrary bytes as a Dataquest A.R.T. recording.
#include "ReaderFuzz.h"
#include "fileprep/import/DquestRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Its preview holds up to 10001 raw values, one segment of the filter's span.
    return pramo::FuzzReader<pramo::TDquestReader>(data, size, {}, 10001);
}
