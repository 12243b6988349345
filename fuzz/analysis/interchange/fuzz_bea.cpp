// Arbitrary bytes as a Philips Zymed BEA beat list; the first bytes choose the settings.
#include "FuzzConvert.h"
#include "analysis/interchange/HolterParsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    const uint8_t k = in.take();
    const tavrin::TBeaSettings s{bool(k & 1), bool(k & 2), bool(k & 4), bool(k & 8), 5 + in.take() % 96};
    (void)tavrin::BeaPreview(in.rest);
    fuzzconv::check(tavrin::ConvertBea(in.rest, s));
    return 0;
}
