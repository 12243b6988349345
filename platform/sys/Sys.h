#pragma once
// System queries the programs need: memory figures, drive kind, ticks, file copy, version, logarithm.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sys {

struct MemoryStatus {
    std::uint64_t totalPhysBytes = 0;
    int memoryLoadPercent = 0; // share of physical memory in use
};
MemoryStatus memoryStatus();
// Parses the text of /proc/meminfo; kept apart so it can be tested with made-up figures.
MemoryStatus parseMeminfo(const std::string& text);

// True when the file system holding the path is an optical disc (read-only media).
bool isCdRom(const std::string& path);

// Milliseconds since an arbitrary start, monotonic.
std::uint64_t tickCount();

// Copies a file through a temporary file in the target's folder; false on any failure, the target
// left as it was.
bool copyFile(const std::string& from, const std::string& to);

// Writes a whole file through a temporary file in its folder, synced and renamed over the target,
// so a failure leaves the old file whole. The target keeps its permissions. Returns 0 or the errno.
int writeFileAtomically(const std::string& path, std::string_view bytes);
// Reads a whole file; 0 or the errno (EISDIR for a folder).
int readWholeFile(const std::string& path, std::string& bytes);
// The same, nullopt when the file cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

// The program's file version ("1.2.3.4"), as the build set it.
std::string fileVersion();

// Natural and base-10 logarithms that refuse values not above 0 with "Value must be > 0".
double logE(double x);
double log10Checked(double x);

} // namespace platform::sys
