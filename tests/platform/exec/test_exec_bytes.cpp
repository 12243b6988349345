#include <filesystem>

#include <QTest>
#include <gtest/gtest.h>

#include "platform/exec/Exec.h"
#include "support/TestFiles.h"

namespace exec = platform::exec;

// Arguments and the working folder reach the program as the bytes given, whether they are UTF-8 or
// not (a Latin-1 name from an old archive), waited for or not; a shell writes what it got.
TEST(ExecBytes, ArgumentsAndFolderReachTheProgramAsTheirBytes) {
    testing_support::TempDir dir;
    const std::string out = dir.path() + "/out";
    const struct {
        std::string arg, folder;
    } cases[] = {
        {"M\xFCller.rri", "W\xFC"},
        {"\xC4\x8C" "as \xC3\xA4", "\xC4\x8C" "as"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        for (const bool wait : {true, false}) {
            SCOPED_TRACE(c.arg + (wait ? " waited" : " detached"));
            const std::string folder = dir.path() + "/" + c.folder;
            std::filesystem::create_directories(folder);
            std::filesystem::remove(out);
            const exec::Result r = exec::start(
                "/bin/sh", {"-c", "printf '%s|%s' \"$1\" \"$(pwd)\" > \"$2.part\" && mv \"$2.part\" \"$2\"", "sh", c.arg, out},
                wait, folder);
            EXPECT_TRUE(r.started);
            if (wait) {
                EXPECT_EQ(r.exitCode, 0);
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(out); }, 5000));
            EXPECT_EQ(testing_support::readFile(out), c.arg + "|" + folder);
        }
}

// The exit code comes back, and a program that cannot be started says so.
TEST(ExecBytes, ExitCodeAndAProgramThatIsNotThere) {
    const exec::Result r = exec::start("/bin/sh", {"-c", "exit 3", "sh", "M\xFCller"}, true);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(exec::start("/nonexistent/M\xFCller", {}, true).started);
    EXPECT_FALSE(exec::start("/nonexistent/M\xFCller", {}, false).started);
}

// A detached start returns while the program still runs, also when its path is not UTF-8 (started
// from its bytes, not through QProcess). The program waits for a file the test makes only after the
// start returned; had the start waited for the program, the program would have given up by then.
TEST(ExecBytes, DetachedStartOfANonUtf8PathDoesNotWaitForTheProgram) {
    testing_support::TempDir dir;
    const std::string folder = dir.path() + "/W\xFC";
    std::filesystem::create_directories(folder);
    const std::string program = folder + "/wait f\xFCr go";
    testing_support::writeFile(program, "#!/bin/sh\n"
                                        "i=0\n"
                                        "while [ ! -e \"$1/go\" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n"
                                        "if [ -e \"$1/go\" ]; then r='went on'; else r='gave up'; fi\n"
                                        "printf '%s' \"$r\" > \"$1/done.part\" && mv \"$1/done.part\" \"$1/done\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const exec::Result r = exec::start(program, {dir.path()}, false);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(std::filesystem::exists(dir.file("done"))) << "the start waited for the program to end";
    testing_support::writeFile(dir.file("go"), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(dir.file("done")); }, 30000));
    EXPECT_EQ(testing_support::readFile(dir.file("done")), "went on");
}
