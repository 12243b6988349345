// Programs writing one registry file at the same time take turns, and the scratch files of writing
// and reading do not stay behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <QProcess>

#include "platform/registry/Registry.h"
#include "platform/sys/FileLock.h"
#include "support/TestFiles.h"

namespace reg = platform::registry;
namespace fs = std::filesystem;

namespace {

const std::string kKey = "\\Software\\Velantrix\\LT-Vexa";

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> kRegistryOnly = {"registry.ini", "registry.ini.lock"};

} // namespace

// Three processes write 120 values each into one file at once; each write reports success, and every
// one of the 360 values reads back.
TEST(RegistryWriters, SeveralProcessesAtOnceLoseNoValue) {
    testing_support::TempDir dir;
    const char* tags[] = {"a", "b", "c"};
    constexpr int kEach = 120;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char* tag : tags) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(VX_REGISTRY_WRITER,
                              {QString::fromStdString(dir.path()), tag, QString::number(kEach)});
    }
    for (auto& w : writers) {
        ASSERT_TRUE(w->waitForFinished(300000));
        EXPECT_EQ(w->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(w->exitCode(), 0);
    }
    reg::setRoot(dir.path());
    EXPECT_EQ(reg::valueNames(kKey).size(), std::size(tags) * kEach);
    for (const std::string tag : tags)
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(reg::readString(kKey, tag + std::to_string(i)), tag + "-" + std::to_string(i));
    EXPECT_EQ(namesIn(dir.path()), kRegistryOnly);
    reg::setRoot({});
}

// A look-up reads a copy of the file, in the temporary folder or, where none can be made there (TMPDIR
// names a file, or a folder that is missing), in the registry's folder; the copy is gone when it
// returns.
TEST(RegistryWriters, ALookUpLeavesNoCopyBehind) {
    for (const char* tempDir : {"", "/plain", "/missing"}) {
        SCOPED_TRACE(tempDir);
        testing_support::TempDir dir, temp;
        testing_support::writeFile(temp.file("plain"), "");
        testing_support::ScopedEnv env("TMPDIR", (temp.path() + tempDir).c_str());
        reg::setRoot(dir.path());
        ASSERT_TRUE(reg::writeString(kKey, "Ainst", "1"));
        EXPECT_EQ(reg::readString(kKey, "Ainst"), "1");
        EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"plain"});
        EXPECT_EQ(namesIn(dir.path()), kRegistryOnly);
        reg::setRoot({});
    }
}

// What a writer killed in the middle of a change left (its copies and its unfinished new file) goes
// at the next look-up or write, once no change runs: not while another process holds the lock.
// Other files of the folder stay.
TEST(RegistryWriters, AKilledWritersScratchFilesGoOnceNoWriterHoldsThem) {
    testing_support::TempDir dir;
    reg::setRoot(dir.path());
    ASSERT_TRUE(reg::writeString(kKey, "Ainst", "0"));
    const std::vector<std::string> left = {".registry-4242-1", ".registry-4242-17", ".registry.ini.tmp-a1B2c3"};
    const std::vector<std::string> others = {".registry-old", "registry.ini.bak", "registry.ini.tmp-a1B2c3"};
    const auto plant = [&] {
        for (const auto& n : left) testing_support::writeFile(dir.file(n), "[General]\n");
        for (const auto& n : others) testing_support::writeFile(dir.file(n), "kept");
    };
    std::vector<std::string> clean = others;
    clean.insert(clean.end(), kRegistryOnly.begin(), kRegistryOnly.end());
    std::sort(clean.begin(), clean.end());
    plant();
    {
        // Another process in the middle of its change: what lies there may be its own.
        platform::sys::FileLock writer;
        ASSERT_EQ(writer.lock(reg::filePath() + ".lock"), 0);
        EXPECT_EQ(reg::readString(kKey, "Ainst"), "0");
        for (const auto& n : left) EXPECT_TRUE(fs::exists(dir.file(n))) << n;
    }
    EXPECT_EQ(reg::readString(kKey, "Ainst"), "0");
    EXPECT_EQ(namesIn(dir.path()), clean);
    // Left again while this process runs: the next write removes them.
    plant();
    ASSERT_TRUE(reg::writeString(kKey, "Ainst", "1"));
    EXPECT_EQ(namesIn(dir.path()), clean);
    EXPECT_EQ(reg::readString(kKey, "Ainst"), "1");
    reg::setRoot({});
}
