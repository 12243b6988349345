// A start of the shipped program removes what a program killed while it wrote the registry left in
// the registry's folder, and nothing else there.
#include <gtest/gtest.h>

#include <filesystem>

#include "../core/PramoFixture.h"

namespace fs = std::filesystem;

class RegistryAtStart : public PramoFixture {};

TEST_F(RegistryAtStart, AKilledWritersScratchFilesAreGone) {
    const char* left[] = {".registry-31337-4", ".registry-31337-4.lock", ".registry-31337-4.b7Kq2Z",
                          ".registry.ini.tmp-Zx81Qa"};
    const char* others[] = {"notes.txt", ".registry-copy"};
    for (const char* n : left) testing_support::writeFile(reg.file(n), "[General]\n");
    for (const char* n : others) testing_support::writeFile(reg.file(n), "kept");
    start();
    for (const char* n : left) EXPECT_FALSE(fs::exists(reg.file(n))) << n;
    for (const char* n : others) EXPECT_TRUE(fs::exists(reg.file(n))) << n;
    EXPECT_EQ(platform::registry::readString("\\Software\\Velantrix\\LT-Vexa", "Binst"), "0");
}
