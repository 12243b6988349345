// Arbitrary bytes as a Polar HRM file; the first byte chooses RR intervals or heart rates.
#include "FuzzConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    const bool heartRate = in.take() & 1;
    (void)tavrin::PolarPreview(in.rest);
    fuzzconv::check(tavrin::ConvertPolar(in.rest, heartRate));
    return 0;
}
