// Arbitrary bytes as a Zephyr BioHarness CSV file.
#include "FuzzConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzconv::check(tavrin::ConvertZephyr(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
