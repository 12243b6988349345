// Programs writing one registry file at the same time take turns, and the scratch files of writing
// and reading do not stay behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include <QProcess>

#include "platform/registry/Registry.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/PathText.h"
#include "support/ScriptedUi.h"
#include "support/StoppedRegistryWriter.h"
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

// 1 MB of random bytes: no ini file.
std::string randomBytes() {
    std::mt19937 random(98);
    std::string junk(1 << 20, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    return junk;
}

// Another process writing one value "<tag>0" into the registry in `folder`; its exit code (1 when its
// write failed).
int otherWriter(const std::string& folder, const char* tag) {
    QProcess p;
    p.start(VX_REGISTRY_WRITER, {QString::fromStdString(folder), tag, "1"});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return -1;
    return p.exitCode();
}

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
    // The copies, the lock and the new file QSettings makes beside a copy, the atomic writer's file.
    const std::vector<std::string> left = {".registry-4242-1", ".registry-4242-17", ".registry-4242-17.lock",
                                           ".registry-4242-17.Qx7bZ2", ".registry.ini.tmp-a1B2c3"};
    const std::vector<std::string> others = {".registry-old", "registry.ini.bak", "registry.ini.tmp-a1B2c3",
                                             ".registry-4242-17.lck", ".registry-4242-17.Qx7bZ", ".registry-42x-1.lock"};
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

// A writer stopped while it holds the lock (a debugger, a hung file system) keeps no one waiting for
// ever: a write gives up after the bounded wait and says which file it waited for; the writes after it
// give up without waiting again; a look-up answers, also one that reads its copy in the registry's
// folder. Once the holder is gone, writes go through again.
TEST(RegistryWriters, AStoppedHolderOfTheLockMakesAWriteFailNotWait) {
    testing_support::TempDir dir, temp;
    reg::setRoot(dir.path());
    ASSERT_TRUE(reg::writeString(kKey, "Ainst", "0"));
    {
        testing_support::StoppedRegistryWriter holder(dir.path());
        ASSERT_TRUE(holder.stopped());
        EXPECT_FALSE(reg::writeString(kKey, "Ainst", "1"));
        const std::string said = "The registry file could not be written: " +
                                 platform::sys::pathInText(dir.file("registry.ini.lock")) +
                                 " (another process has held this lock file for more than 3 seconds)";
        EXPECT_EQ(reg::writeErrorText(), said);
        EXPECT_FALSE(reg::writeString(kKey, "Binst", "1"));
        EXPECT_EQ(reg::writeErrorText(), said);
        EXPECT_EQ(reg::readString(kKey, "Ainst"), "0");
        testing_support::ScopedEnv env("TMPDIR", temp.file("missing").c_str());
        EXPECT_EQ(reg::readString(kKey, "Ainst"), "0");
    }
    ASSERT_TRUE(reg::writeString(kKey, "Ainst", "1")) << reg::writeErrorText();
    EXPECT_EQ(reg::readString(kKey, "Ainst"), "1");
    EXPECT_EQ(reg::readString(kKey, "Binst"), std::nullopt);
    EXPECT_EQ(namesIn(dir.path()), kRegistryOnly);
    reg::setRoot({});
}

// A write that fails names the file that stopped it: the lock file when that is what cannot be
// opened, the registry file otherwise.
TEST(RegistryWriters, AFailedWriteNamesTheFileThatStoppedIt) {
    for (const char* folder : {"registry.ini.lock", "registry.ini"}) {
        SCOPED_TRACE(folder);
        testing_support::TempDir dir;
        fs::create_directory(dir.file(folder));
        reg::setRoot(dir.path());
        EXPECT_FALSE(reg::writeString(kKey, "Ainst", "0"));
        EXPECT_EQ(reg::writeErrorText().rfind("The registry file could not be written: " +
                                                  platform::sys::pathInText(dir.file(folder)) + " (",
                                              0),
                  0u)
            << reg::writeErrorText();
        reg::setRoot({});
    }
}

// A registry file that is no ini file (1 MB of random bytes) would fail every write: the first write
// keeps it beside under a name of its own (never over an earlier one), says so once and writes a new
// file. A file that reads stays as it is, its values with it.
TEST(RegistryWriters, AnUnreadableFileIsKeptBesideAndANewOneWritten) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    reg::setRoot(dir.path());
    const std::string junk = randomBytes();
    testing_support::writeFile(dir.file("registry.ini"), junk);
    testing_support::writeFile(dir.file("registry.ini.unreadable"), "an earlier one");
    ASSERT_TRUE(reg::writeString(kKey, "Ainst", "0")) << reg::writeErrorText();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The registry file could not be read: " + dir.file("registry.ini") +
                                       "\nIt was kept as " + dir.file("registry.ini.unreadable-2") +
                                       ", and a new registry file was written in its place.");
    EXPECT_TRUE(testing_support::readFile(dir.file("registry.ini.unreadable-2")) == junk);
    EXPECT_EQ(testing_support::readFile(dir.file("registry.ini.unreadable")), "an earlier one");
    ASSERT_TRUE(reg::writeString(kKey, "Binst", "1")) << reg::writeErrorText();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(reg::valueNames(kKey), (std::vector<std::string>{"Ainst", "Binst"}));

    // A file with a comment and blank lines reads: nothing is set aside.
    testing_support::writeFile(dir.file("registry.ini"), "; kept by hand\r\n\r\n[Software]\r\nVelantrix\\LT-Vexa\\Ainst=7\r\n");
    ASSERT_TRUE(reg::writeString(kKey, "Binst", "2")) << reg::writeErrorText();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(reg::readString(kKey, "Ainst"), "7");
    EXPECT_FALSE(fs::exists(dir.file("registry.ini.unreadable-3")));
    reg::setRoot({});
}

// A file the settings library reads without a fault but whose values do not read back as they were
// read (a point whose x is not a number, as Qt itself writes one, is unequal to itself) is told only
// by the check after the write: it is kept beside and a new file written, as an unreadable one is.
TEST(RegistryWriters, AFileThatDoesNotReadBackIsKeptBesideToo) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    reg::setRoot(dir.path());
    const std::string odd = "[Software]\r\nVelantrix\\LT-Vexa\\Ainst=7\r\n"
                            "Velantrix\\LT-Vexa\\Where=@Variant(\\0\\0\\0\\x1a\\x7f\\xf8\\0\\0\\0\\0\\0\\0?\\xf0"
                            "\\0\\0\\0\\0\\0\\0)\r\n";
    testing_support::writeFile(dir.file("registry.ini"), odd);
    EXPECT_EQ(reg::readString(kKey, "Ainst"), "7"); // it reads
    ASSERT_TRUE(reg::writeString(kKey, "Binst", "1")) << reg::writeErrorText();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The registry file could not be read: " + dir.file("registry.ini") +
                                       "\nIt was kept as " + dir.file("registry.ini.unreadable") +
                                       ", and a new registry file was written in its place.");
    EXPECT_EQ(testing_support::readFile(dir.file("registry.ini.unreadable")), odd);
    EXPECT_EQ(reg::valueNames(kKey), (std::vector<std::string>{"Binst"}));
    reg::setRoot({});
}

// The warning of an unreadable file comes once the write has released the lock: while it waits for
// its OK, another process writes (with the lock still held it would give up after its wait), and the
// file holds both writes' values.
TEST(RegistryWriters, TheWarningOfAnUnreadableFileKeepsNoOtherWriterWaiting) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    reg::setRoot(dir.path());
    testing_support::writeFile(dir.file("registry.ini"), randomBytes());
    int other = -2;
    ui.whileShown = [&](const testing_support::ShownMessage&) { other = otherWriter(dir.path(), "B"); };
    ASSERT_TRUE(reg::writeString(kKey, "Ainst", "0")) << reg::writeErrorText();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Warning);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(reg::valueNames(kKey), (std::vector<std::string>{"Ainst", "B0"}));
    EXPECT_EQ(reg::readString(kKey, "B0"), "B-0");
    reg::setRoot({});
}

// A holder that kept the lock past the bounded wait is not waited for again: the next write gives up
// at once, though the lock comes free a second later (a write that waited would have it then). Once
// this process has had the lock again, a holder is waited for again.
TEST(RegistryWriters, ALockThatTimedOutIsNotWaitedForAgainUntilItIsHad) {
    using namespace std::chrono_literals;
    testing_support::TempDir dir;
    reg::setRoot(dir.path());
    const std::string lockPath = reg::filePath() + ".lock";
    ASSERT_TRUE(reg::writeString(kKey, "Ainst", "0"));
    platform::sys::FileLock holder; // another open of the lock file: flock sets it against this process's
    const auto letGoInASecond = [&] {
        return std::thread([&] {
            std::this_thread::sleep_for(1s);
            holder.unlock();
        });
    };
    ASSERT_EQ(holder.lock(lockPath), 0);
    EXPECT_FALSE(reg::writeString(kKey, "Ainst", "1")); // after the bounded wait
    std::thread release = letGoInASecond();
    EXPECT_FALSE(reg::writeString(kKey, "Ainst", "2"));
    release.join();
    // The first write's waiter, left in line, takes the freed lock and lets it go at once.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(reg::readString(kKey, "Ainst"), "0");
    ASSERT_TRUE(reg::writeString(kKey, "Ainst", "3")) << reg::writeErrorText();
    ASSERT_EQ(holder.lock(lockPath), 0);
    release = letGoInASecond();
    EXPECT_TRUE(reg::writeString(kKey, "Ainst", "4")) << reg::writeErrorText();
    release.join();
    EXPECT_EQ(reg::readString(kKey, "Ainst"), "4");
    reg::setRoot({});
}
