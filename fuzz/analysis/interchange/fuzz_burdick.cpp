// Arbitrary bytes as a Burdick TXB table; the first bytes choose the settings.
#include "FuzzConvert.h"
#include "analysis/interchange/HolterParsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    tavrin::TBurdickSettings s;
    s.Offset = in.take() % 8;
    s.Column = in.take() % 6;
    s.Gain = fuzzconv::gainOf(in.take());
    s.EcgFormat = in.take() & 1;
    const uint8_t ect = in.take();
    s.RemoveEctopics = ect & 1;
    s.MaxDRRI = 1 + (ect >> 1) % 100;
    (void)tavrin::BurdickPreview(in.rest);
    fuzzconv::check(tavrin::ConvertBurdick(in.rest, s));
    return 0;
}
