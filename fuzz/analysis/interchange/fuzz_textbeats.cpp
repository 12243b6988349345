// Arbitrary bytes as a plain text beat export; the first bytes choose the dialog's settings.
#include "FuzzConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    tavrin::TTextSettings s;
    s.Offset = in.take();
    s.Column = in.take() % 32;
    s.DataFormat = in.take() % 3;
    s.Gain = fuzzconv::gainOf(in.take());
    (void)tavrin::TextPreview(in.rest);
    int used = 0;
    fuzzconv::check(tavrin::ConvertText(in.rest, s, {}, &used));
    return 0;
}
