// Arbitrary bytes as the first bytes of a file the RRI entry looks at; the first byte says whether
// they are all of it. Whatever they hold, at most a format that shows itself is named.
#include <algorithm>

#include "FuzzConvert.h"
#include "analysis/interchange/FormatHeads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    const bool whole = in.take() & 1;
    const tavrin::TInputFormat format = tavrin::FormatOfHead(in.rest, whole);
    const auto& heads = tavrin::FormatHeads();
    if (format != 0 && std::none_of(heads.begin(), heads.end(), [&](const auto& h) { return h.Format == format; }))
        std::abort();
    return 0;
}
