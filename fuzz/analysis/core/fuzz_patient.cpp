// Arbitrary bytes as a patient record (.rec): twelve lines, none of them longer than the file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analysis/core/RriFile.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TPatientRecord rec = ParsePatientRecord(std::string_view(reinterpret_cast<const char*>(data), size));
    size_t total = 0;
    for (int k = 1; k <= 12; ++k)
        total += rec[k].size();
    if (total > size) std::abort();
    return 0;
}
