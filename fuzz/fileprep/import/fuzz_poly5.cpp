// Arbitrary bytes as a Poly5/TMS32 recording.
#include "ReaderFuzz.h"
#include "fileprep/import/Poly5Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return pramo::FuzzReader<pramo::TPoly5Reader>(data, size);
}
