// Arbitrary bytes as a Del Mar Reynolds text beat file; the first byte chooses the classes removed.
#include "FuzzConvert.h"
#include "analysis/interchange/HolterParsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    const uint8_t k = in.take();
    const tavrin::TReynoldsSettings s{bool(k & 1), bool(k & 2), bool(k & 4), bool(k & 8)};
    (void)tavrin::ReynoldsTxtPreview(in.rest);
    fuzzconv::check(tavrin::ConvertReynoldsTxt(in.rest, s));
    return 0;
}
