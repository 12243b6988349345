// Arbitrary bytes as a GE Marquette MIB export.
#include "FuzzConvert.h"
#include "analysis/interchange/HolterParsers.h"

// No byte is set aside for settings, so the converter sees the whole input; a conversion must also
// set HasRec, which check does not test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    (void)in;
    const tavrin::TConversion c = tavrin::ConvertMarquetteMib(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzzconv::check(c);
    if (c.Status == tavrin::TConversion::Converted && !c.HasRec) std::abort();
    return 0;
}
