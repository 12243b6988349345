#include <gtest/gtest.h>

#include "platform/registry/Registry.h"
#include "support/TestFiles.h"

namespace reg = platform::registry;

namespace {
const std::string kKey = "\\Software\\Velantrix\\Test";
}

// Paths are kept as the letters they name and come back as the file system's bytes; a text keeps
// Windows-1252. A path that an older version kept from Windows-1252 bytes comes back as UTF-8.
TEST(RegistryPaths, PathsComeBackAsFileSystemBytesTextsAsWindows1252) {
    testing_support::TempDir dir;
    reg::setRoot(dir.path());
    const std::string utf8 = "/home/u/\xC4\x8C" "as \xC3\xA4 \xC3\xB6/M\xC3\xBCller.RRI";
    ASSERT_TRUE(reg::writePath(kKey, "File0", utf8));
    ASSERT_TRUE(reg::writeString(kKey, "Name", "M\xFCller"));
    ASSERT_TRUE(reg::writeString(kKey, "Old", "/data/M\xFCller.rri"));
    EXPECT_EQ(reg::readPath(kKey, "File0"), utf8);
    EXPECT_EQ(reg::readString(kKey, "Name"), "M\xFCller");
    EXPECT_EQ(reg::readPath(kKey, "Old"), "/data/M\xC3\xBCller.rri");
    EXPECT_EQ(reg::readPath(kKey, "Missing"), std::nullopt);
    reg::setRoot({});
}
