// Arbitrary bytes as the registry file: every value the programs read is looked up. Two folders
// take turns so that each input is read afresh.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/registry/Registry.h"

namespace reg = platform::registry;

namespace {
// A folder of the run's own, removed when the run ends.
struct RunFolder {
    std::string path;
    RunFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "vx-fuzz-registry-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        path = name;
    }
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const RunFolder base;
    static int turn = 0;
    const std::string folder = base.path + (turn++ % 2 ? "/a" : "/b");
    std::filesystem::create_directories(folder);
    {
        std::ofstream f(folder + "/registry.ini", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    reg::setRoot(folder);
    for (const char* edition : {"Vexa", "SA-Vexa", "LT-Vexa"}) {
        const std::string key = reg::editionKey(edition);
        if (!reg::keyExists(key)) continue;
        for (const std::string& name : reg::valueNames(key))
            reg::readString(key, name);
        for (const std::string& name : reg::valueNames(key + "\\HistoryList"))
            reg::readString(key + "\\HistoryList", name);
    }
    reg::readString(reg::makerKey(), "ProgramDir");
    return 0;
}
