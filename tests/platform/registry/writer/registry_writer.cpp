// One of several processes writing one registry file at once: writes `count` values "<tag><i>" =
// "<tag>-<i>" one at a time into the registry in `folder`. Exits 1 when a write reports a failure.
//   registry_writer <folder> <tag> <count>
// A writer stopped in the middle of its change: takes the registry's lock, says "held" on its
// output and stops itself (SIGSTOP) with the lock held, until it is killed.
//   registry_writer <folder> hold
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/sys/FileLock.h"

int main(int argc, char** argv) {
    namespace reg = platform::registry;
    if (argc == 3 && std::string(argv[2]) == "hold") {
        reg::setRoot(argv[1]);
        platform::sys::FileLock lock;
        if (lock.lock(reg::filePath() + ".lock") != 0) return 1;
        std::puts("held");
        std::fflush(stdout);
        std::raise(SIGSTOP);
        return 0;
    }
    if (argc != 4) return 2;
    reg::setRoot(argv[1]);
    const std::string tag = argv[2];
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i)
        if (!reg::writeString("\\Software\\Velantrix\\LT-Vexa", tag + std::to_string(i), tag + "-" + std::to_string(i)))
            return 1;
    return 0;
}
