// Arbitrary bytes as an option file: the 320 values read (faults fall back on the built-in set),
// written and read back to the same values without a fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/core/OptionFiles.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TOptionSet builtIn = BuiltInOptionSet(1);
    const OptionFileRead first = ReadOptionText(std::string(reinterpret_cast<const char*>(data), size), builtIn);
    const OptionFileRead again = ReadOptionText(FormatOptionFile(first.values), builtIn);
    if (!again.problems.empty() || again.values != first.values) std::abort();
    return 0;
}
