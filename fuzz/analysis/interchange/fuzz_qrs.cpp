// Arbitrary bytes as a GE Marquette QRS beat file.
#include "FuzzConvert.h"
#include "analysis/interchange/HolterParsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    (void)in;
    fuzzconv::check(tavrin::ConvertMarquetteQrs(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
