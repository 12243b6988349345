// Arbitrary bytes as the first bytes of a file the RRI entry looks at; the first byte says whether
// they are all of it. Every format's recogniser looks at them, as the RRI entry asks each in turn.
#include "FuzzConvert.h"
#include "analysis/interchange/FormatHeads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    const bool whole = in.take() & 1;
    for (const tavrin::TFormatHead& f : tavrin::FormatHeads()) tavrin::ShowsFormat(f, in.rest, whole);
    return 0;
}
