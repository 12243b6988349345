// Arbitrary bytes as a Philips Zymed TXT listing; the first bytes choose heart rates and the scale.
#include "FuzzConvert.h"
#include "analysis/interchange/HolterParsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    const bool heartRate = in.take() & 1;
    const double scale = fuzzconv::gainOf(in.take());
    (void)tavrin::ZymedTxtPreview(in.rest);
    fuzzconv::check(tavrin::ConvertZymedTxt(in.rest, heartRate, scale));
    return 0;
}
