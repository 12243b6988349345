// Arbitrary bytes as a Freeze-Framer DAT file.
#include "FuzzConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzconv::check(tavrin::ConvertFreezeFramer(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
