// One of several processes writing one registry file at once: writes `count` values "<tag><i>" =
// "<tag>-<i>" one at a time into the registry in `folder`. Exits 1 when a write reports a failure.
//   registry_writer <folder> <tag> <count>
#include <cstdlib>
#include <string>

#include "platform/registry/Registry.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    namespace reg = platform::registry;
    reg::setRoot(argv[1]);
    const std::string tag = argv[2];
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i)
        if (!reg::writeString("\\Software\\Velantrix\\LT-Vexa", tag + std::to_string(i), tag + "-" + std::to_string(i)))
            return 1;
    return 0;
}
