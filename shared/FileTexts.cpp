/*
 * Tests whether a file can be read and formats memory sizes, memory load and the version as
 * display text, without shared state.
 */
#include "shared/FileTexts.h"

#include <filesystem>
#include <fstream>

#include "platform/sys/FileAccess.h"
#include "platform/sys/Sys.h"

namespace shared {

bool FileReadable(const std::string& FileName) {
    // Opened without waiting: a FIFO or device is not readable as a file.
    return !FileName.empty() && platform::sys::regularFileError(FileName) == 0;
}

namespace {
// Sets the separator wherever the digits left are a multiple of three: 1234567 gets it before the
// 2 and the 5.
std::string withThousands(unsigned long long v, char separator) {
    const std::string digits = std::to_string(v);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(separator);
        out.push_back(digits[i]);
    }
    return out;
}
} // namespace

std::string FormatPhysicalMemory(unsigned long long totalBytes, char thousandsSeparator) {
    // Shifting by 10 divides by 1024 and drops the remainder.
    return withThousands(totalBytes >> 10, thousandsSeparator) + " kB";
}

std::string FormatMemoryLoad(int percent) { return std::to_string(percent) + " %"; }

std::string VersionFromFileVersion(const std::string& fileVersion) {
    const auto p = fileVersion.rfind('.');
    return p == std::string::npos ? fileVersion : fileVersion.substr(0, p);
}

} // namespace shared
