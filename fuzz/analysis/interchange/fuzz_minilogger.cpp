// Arbitrary bytes as a Mini Mitter ML2000 file; the first bytes choose offset and column.
#include "FuzzConvert.h"
#include "analysis/interchange/HolterParsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    const int offset = in.take() % 16;
    const int column = in.take() % 8;
    (void)tavrin::MiniLoggerPreview(in.rest);
    fuzzconv::check(tavrin::ConvertMiniLogger(in.rest, offset, column));
    return 0;
}
