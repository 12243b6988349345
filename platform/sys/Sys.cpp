#include "platform/sys/Sys.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/statfs.h>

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
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(to);
    fs::path tmp = target;
    tmp += ".part";
    if (!fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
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
