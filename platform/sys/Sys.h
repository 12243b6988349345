#pragma once
// System queries the programs need: memory figures, drive kind, ticks, file copy, version, logarithm.
#include <cstddef>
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

// Copies a file a piece at a time through a temporary file in the target's folder, so its size is
// bounded by neither memory nor the whole-read limit; false on any failure, the target left as it was.
bool copyFile(const std::string& from, const std::string& to);

// Writes a whole file through a temporary file in its folder, synced and renamed over the target,
// so a failure leaves the old file whole. The target keeps its permissions; a symbolic link is
// followed and its target replaced; a read-only target is refused (kReadOnlyFile); the
// folder is synced after the rename. Returns 0 or the errno. With throughLinks false a link of that
// name is replaced by the file, and the file it points to stays.
int writeFileAtomically(const std::string& path, std::string_view bytes, bool throughLinks = true);
// A file-size limit then fails a write with EFBIG instead of ending the program; writers call it.
void ignoreFileSizeSignal();

// What a read refuses besides the errno values: anything but a regular file (a FIFO would hang,
// /dev/zero would never end).
constexpr int kNotRegularFile = -2;
// What a writer refuses besides the errno values: a file whose permissions let nobody write it. The
// system would let it be replaced or removed where its folder allows; its owner asked to keep it.
constexpr int kReadOnlyFile = -3;
// Reads larger than this are refused with EFBIG unless the caller names its own limit.
constexpr std::size_t kMaxReadBytes = std::size_t(64) << 20;
// Reads a whole regular file of at most maxBytes; 0 or the errno (EISDIR for a folder, EFBIG when
// larger, ENOMEM when it does not fit in memory, kNotRegularFile).
int readWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes = kMaxReadBytes);
// The same, nullopt when the file cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

// The reason of a failed read or write, for messages: "File not found", "Access denied", "Not a
// regular file", "File is read-only", else the system's text.
std::string errorText(int err);

// Fixed-point text with `decimals` decimals (0..20) and a point whatever the locale. A value whose
// fixed form would be longer than 40 characters is written in exponent form, so the text is always
// a readable number of bounded length ("inf" and "nan" for values that are not finite).
std::string fixedNumberText(double value, int decimals);
// A limit as a message names it: the decimals it has and no trailing zeros, a point whatever the
// locale ("0.01", "5", "10000"), so that the range a message gives is the one an entry accepts.
std::string limitText(double value);
// What a numeric entry must hold, as its refusal states it: "<subject> must be in the range of <min> to
// <max>", the limits as limitText writes them and followed by " <unit>" when there is one. For an
// entry refused for holding more decimals than the `decimals` it keeps, the rule says so: "<subject>
// must be a whole number in the range of ..." (0 decimals) or "... <max> with at most 2 decimals".
// A negative `decimals` leaves the decimals unsaid (they are not what was refused).
std::string rangeRuleText(const std::string& subject, double min, double max, int decimals = -1,
                          const std::string& unit = {});
// The refusal of a numeric entry: "Invalid <WHAT> entry!\r\n(<rule>)", the rule as rangeRuleText
// states it for <WHAT>: the range for an entry outside it, the decimals too for one with more.
std::string rangeRefusalText(const std::string& what, double min, double max, int decimals = -1);
// The refusal of a text entry of the wrong length (an empty extension): "Invalid <WHAT> entry!\r\n(<WHAT>
// must have <min> to <max> characters)"; for an entry with no upper limit (max 0) and a min of 1,
// "(<WHAT> must not be empty)".
std::string lengthRefusalText(const std::string& what, int min, int max);

// The program's file version ("1.2.3.4"), as the build set it.
std::string fileVersion();

} // namespace platform::sys
