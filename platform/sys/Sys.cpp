#include "platform/sys/Sys.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/FileAccess.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "vx_version.h"

namespace platform::sys {

MemoryStatus parseMeminfo(const std::string& text) {
    std::istringstream in(text);
    std::string key;
    std::uint64_t value = 0, total = 0, avail = 0;
    bool haveAvail = false;
    std::string unit;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        if (!(ls >> key >> value)) continue;
        if (key == "MemTotal:") total = value;
        if (key == "MemAvailable:") {
            avail = value;
            haveAvail = true;
        }
    }
    MemoryStatus s;
    s.totalPhysBytes = total * 1024;
    if (total > 0 && haveAvail && avail <= total)
        s.memoryLoadPercent = static_cast<int>((total - avail) * 100 / total);
    return s;
}

MemoryStatus memoryStatus() {
    std::ifstream f("/proc/meminfo");
    std::ostringstream s;
    s << f.rdbuf();
    return parseMeminfo(s.str());
}

bool isCdRom(const std::string& path) {
    struct statfs st {};
    if (statfs(path.c_str(), &st) != 0) {
        const auto parent = std::filesystem::path(path).parent_path();
        if (parent.empty() || statfs(parent.c_str(), &st) != 0) return false;
    }
    constexpr long kIso9660 = 0x9660;
    constexpr long kUdf = 0x15013346;
    return st.f_type == kIso9660 || st.f_type == kUdf;
}

std::uint64_t tickCount() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool copyFile(const std::string& from, const std::string& to) { return copyFileReason(from, to) == 0; }


void ignoreFileSizeSignal() {
    static const bool ignored = (std::signal(SIGXFSZ, SIG_IGN), true);
    (void)ignored;
}

int writeFileAtomically(const std::string& path, std::string_view bytes, bool throughLinks) {
    AtomicFileWriter file;
    if (const int err = file.open(path, throughLinks)) return err;
    if (const int err = file.write(bytes)) return err;
    return file.commit();
}



int readWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    int err = 0;
    const int fd = openRegularFile(path, err);
    if (fd < 0) return err;
    struct stat st {};
    if (::fstat(fd, &st) != 0) err = errno;
    else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) err = EFBIG;
    try {
        if (err == 0) bytes.reserve(static_cast<size_t>(st.st_size));
        char buf[1 << 16];
        while (err == 0) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n == 0) break;
            if (n < 0) {
                if (errno != EINTR) err = errno;
                continue;
            }
            // The file may grow while it is read.
            if (bytes.size() + static_cast<size_t>(n) > maxBytes)
                err = EFBIG;
            else
                bytes.append(buf, static_cast<size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        err = ENOMEM;
    }
    ::close(fd);
    if (err != 0) {
        bytes.clear();
        bytes.shrink_to_fit();
    }
    return err;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::string bytes;
    if (readWholeFile(path, bytes) != 0) return std::nullopt;
    return bytes;
}


std::string errorText(int err) {
    switch (err) {
    case ENOENT:
        return "File not found";
    case EACCES:
    case EPERM:
        return "Access denied";
    case kNotRegularFile:
        return "Not a regular file (a pipe, device or socket)";
    case kReadOnlyFile:
        return "File is read-only";
    case ENOMEM:
        return "Not enough memory to read the file";
    default:
        return std::strerror(err);
    }
}

std::string fixedNumberText(double value, int decimals) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    decimals = std::clamp(decimals, 0, 20);
    char buf[64];
    constexpr std::size_t kFixedMax = 40;
    auto r = std::to_chars(buf, buf + kFixedMax, value, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) return std::string(buf, r.ptr);
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

std::string limitText(double value) {
    std::string t = fixedNumberText(value, 6);
    if (t.find('.') != std::string::npos && t.find('e') == std::string::npos) {
        t.erase(t.find_last_not_of('0') + 1);
        if (t.back() == '.') t.pop_back();
    }
    return t;
}

std::string rangeRuleText(const std::string& subject, double min, double max, int decimals, const std::string& unit) {
    std::string t = subject + (decimals == 0 ? " must be a whole number in the range of " : " must be in the range of ") +
                    limitText(min) + " to " + limitText(max);
    if (!unit.empty()) t += " " + unit;
    if (decimals > 0) t += " with at most " + std::to_string(decimals) + (decimals == 1 ? " decimal" : " decimals");
    return t;
}

std::string rangeRefusalText(const std::string& what, double min, double max, int decimals) {
    return "Invalid " + what + " entry!\r\n(" + rangeRuleText(what, min, max, decimals) + ")";
}

std::string lengthRefusalText(const std::string& what, int min, int max) {
    if (max <= 0 && min == 1) return "Invalid " + what + " entry!\r\n(" + what + " must not be empty)";
    return "Invalid " + what + " entry!\r\n(" + what + " must have " + std::to_string(min) + " to " +
           std::to_string(max) + " characters)";
}

std::string fileVersion() { return VX_FILE_VERSION; }

} // namespace platform::sys
