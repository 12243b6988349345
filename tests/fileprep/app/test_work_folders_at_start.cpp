// A start of the program removes the work folder (the prepared recording in the temporary folder) a
// program ended by a signal left, and never the one of a program that runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include <QProcess>

#include "../core/PramoFixture.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> workFolders() {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        if (e.path().filename().string().rfind("pramo-", 0) == 0) out.insert(e.path().string());
    return out;
}

// Starts the shipped program and waits until its work folder is there: its path, or "".
std::string startPramo(QProcess& p) {
    const std::set<std::string> before = workFolders();
    p.start(VX_PRAMO_EXE, {});
    if (!p.waitForStarted(60000)) return {};
    for (int i = 0; i < 6000; ++i) {
        for (const std::string& f : workFolders())
            if (before.count(f) == 0 && fs::exists(f + "/pramo.lock")) return f;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

} // namespace

class WorkFoldersAtStart : public PramoFixture {};

TEST_F(WorkFoldersAtStart, AKilledProgramsFolderGoesARunningOnesStays) {
    QProcess killed, running;
    const std::string left = startPramo(killed);
    ASSERT_FALSE(left.empty());
    testing_support::writeFile(left + "/" + pramo::kSampleFile, std::string(4096, 'x'));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(60000));
    ASSERT_TRUE(fs::exists(left));
    const std::string used = startPramo(running);
    ASSERT_FALSE(used.empty());

    start();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(used + "/pramo.lock"));
    EXPECT_TRUE(fs::exists(pramo::WorkDir));

    // Once that one is killed too, the next start takes its folder.
    running.kill();
    ASSERT_TRUE(running.waitForFinished(60000));
    closeForm();
    start();
    EXPECT_FALSE(fs::exists(used));
    EXPECT_TRUE(fs::exists(pramo::WorkDir));
}
