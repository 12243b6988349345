#include "platform/sys/Sys.h"

#include "platform/sys/AtomicFile.h"

#include <chrono>
#include <cmath>
#include <cstdio>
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

bool copyFile(const std::string& from, const std::string& to) {
    std::string bytes;
    return readWholeFile(from, bytes) == 0 && writeFileAtomically(to, bytes) == 0;
}

int writeFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFileWriter file;
    if (const int err = file.open(path)) return err;
    if (const int err = file.write(bytes)) return err;
    return file.commit();
}

int readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            return EISDIR;
        }
        if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
    }
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            bytes.clear();
            return err;
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return 0;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::string bytes;
    if (readWholeFile(path, bytes) != 0) return std::nullopt;
    return bytes;
}

std::string fileVersion() { return VX_FILE_VERSION; }

double logE(double x) {
    if (!(x > 0)) throw std::domain_error("Value must be > 0");
    return std::log(x);
}

double log10Checked(double x) {
    if (!(x > 0)) throw std::domain_error("Value must be > 0");
    return std::log10(x);
}

} // namespace platform::sys
