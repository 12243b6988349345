#pragma once
// The prepared ECG (the sample file) as a two-column text file: the time of each sample in seconds
// with 4 decimals (sample i at i / rate, the first at one sampling interval), a TAB and the value.
#include <cstdint>
#include <string>

#include "fileprep/import/ByteSource.h"

namespace pramo {

struct TEcgTextResult {
    bool ok = false;
    std::string error;
    std::int32_t rate = 0;
    std::uint64_t lines = 0;
};

// A sample file with a trailer gives its rate and leaves the trailer out; one without takes
// `fallbackRate` (the multichannel files' rate) and keeps all its samples. Written through a
// temporary file, so a failure leaves no partial text file.
TEcgTextResult SaveEcgAsText(const ByteSource& sampleFile, std::int32_t fallbackRate, const std::string& path);

} // namespace pramo
