// Arbitrary bytes as the system configuration file: parsed, every key read into the program-wide
// settings (faults fall back on built-in values), the settings written back into the file. An ini
// file nobody wrote into gives back exactly the bytes it was read from.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "analysis/core/SystemConfig.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::ini::IniFile ini;
    ini.loadFromText(bytes);
    if (ini.text() != bytes) std::abort();
    std::vector<std::string> problems;
    ReadSystemKeys(ini, "fuzz.cfg", &problems);
    ComputeDerivedSettings();
    StoreSettingsInto(ini);
    platform::ini::IniFile back;
    back.loadFromText(ini.text());
    problems.clear();
    ReadSystemKeys(back, "fuzz.cfg", &problems);
    return 0;
}
