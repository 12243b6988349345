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

// A path that is not UTF-8 (a Latin-1 name from an old archive, a lone continuation byte) comes back
// with its bytes, next to a UTF-8 one that the file keeps as its letters, as earlier versions did;
// such an earlier value written as text reads back as its UTF-8 bytes.
TEST(RegistryPaths, EveryPathComesBackWithItsBytes) {
    testing_support::TempDir dir;
    reg::setRoot(dir.path());
    const std::string cases[] = {
        "/data/M\xFCller.RRI",
        "/data/\x80\x81\xFF x",
        "/data/\xC3",
        "/home/u/\xC4\x8C" "as \xC3\xA4 \xC3\xB6/M\xC3\xBCller.RRI",
        "@ByteArray(x)",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        ASSERT_TRUE(reg::writePath(kKey, "File" + std::to_string(i), cases[i]));
    reg::setRoot({});
    reg::setRoot(dir.path()); // read again from the file
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(reg::readPath(kKey, "File" + std::to_string(i)), cases[i]) << i;
    // The UTF-8 path is in the file as its letters.
    EXPECT_NE(testing_support::readFile(reg::filePath()).find("M\xC3\xBCller.RRI"), std::string::npos);

    testing_support::TempDir older;
    reg::setRoot(older.path());
    testing_support::writeFile(reg::filePath(), "[Software]\nVelantrix\\Test\\File0=/alt/J\xC3\xBCrgen.rri\n");
    EXPECT_EQ(reg::readPath(kKey, "File0"), "/alt/J\xC3\xBCrgen.rri");
    reg::setRoot({});
}
