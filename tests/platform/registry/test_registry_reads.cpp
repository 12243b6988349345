#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/registry/Registry.h"
#include "support/TestFiles.h"

namespace reg = platform::registry;

// A file replaced within one tick of the file system's clock keeps its size and time stamp when the
// new value has the length of the old one; the time stamp is set back here to make that tick sure.
TEST(RegistryReads, EveryReadReturnsTheLastValueWrittenHowSoonSoever) {
    testing_support::TempDir dir;
    reg::setRoot(dir.path());
    const std::string key = "\\Software\\Velantrix\\LT-Vexa";
    const auto stamp = [] {
        struct stat st {};
        EXPECT_EQ(::stat(reg::filePath().c_str(), &st), 0);
        return st.st_mtim;
    };
    const auto setStamp = [](timespec t) {
        const timespec both[2] = {t, t};
        ASSERT_EQ(::utimensat(AT_FDCWD, reg::filePath().c_str(), both, 0), 0);
    };

    ASSERT_TRUE(reg::writeString(key, "Binst", "1"));
    ASSERT_TRUE(reg::writeString(key, "Binst", "1"));
    EXPECT_EQ(reg::readString(key, "Binst"), "1");
    const timespec first = stamp();
    ASSERT_TRUE(reg::writeString(key, "Binst", "0"));
    setStamp(first);
    EXPECT_EQ(reg::readString(key, "Binst"), "0");
    EXPECT_EQ(reg::valueNames(key), std::vector<std::string>{"Binst"});

    // The other program's write, read at once.
    const std::string before = testing_support::readFile(reg::filePath());
    std::string changed = before;
    changed.replace(changed.find("Binst=0"), 7, "Binst=7");
    testing_support::writeFile(reg::filePath(), changed);
    setStamp(first);
    EXPECT_EQ(reg::readString(key, "Binst"), "7");
    // A key removed by the other program is gone.
    testing_support::writeFile(reg::filePath(), "[General]\nx=1\n");
    EXPECT_FALSE(reg::keyExists(key));
    EXPECT_EQ(reg::readString(key, "Binst"), std::nullopt);
    reg::setRoot({});
}
