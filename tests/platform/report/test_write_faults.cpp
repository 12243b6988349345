// Write faults for every writer of whole files (the atomic writer, the PDF and BMP writers, the
// registry): a read-only folder, a folder in the target's place, a file-size limit, a symbolic link
// and a read-only target. Each write runs in a child process (this test program started again),
// which sets the size limit or, when run as root, gives up its rights first. Every writer either
// writes the whole file or reports the failure, leaving the old file as it was.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPainter>
#include <QProcess>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/sys/Sys.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

enum class Writer { Atomic, Pdf, Bmp, Registry };
enum class Fault { ReadOnlyFolder, TargetIsFolder, SizeLimit, SymbolicLink, ReadOnlyTarget };

const char* writerName(Writer w) {
    switch (w) {
    case Writer::Atomic: return "atomic";
    case Writer::Pdf: return "pdf";
    case Writer::Bmp: return "bmp";
    case Writer::Registry: return "registry";
    }
    return "";
}

const std::string kRegistryKey = "\\Software\\Velantrix\\WriteFaults";
const std::string kRegistryValue(4000, 'v');

std::string atomicBytes() {
    std::string s(64 * 1024, '\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>('a' + i % 26);
    return s;
}

// The write the child makes; true when the writer reported success, false with its reason.
bool childWrite(Writer w, const std::string& path, std::string& error) {
    switch (w) {
    case Writer::Atomic: {
        const int err = platform::sys::writeFileAtomically(path, atomicBytes());
        error = err ? platform::sys::errorText(err) : "";
        return err == 0;
    }
    case Writer::Pdf: {
        platform::report::Report r(0);
        r.title = "Faults";
        auto& page = r.addPage();
        page.add(platform::report::Label{.rect = {20, 35, 0, 0}, .text = "WRITE FAULTS"});
        return platform::report::writePdf(r, path, 1, &error);
    }
    case Writer::Bmp: {
        platform::chart::Chart c;
        c.resize(640, 400);
        return c.saveBmp(path, &error);
    }
    case Writer::Registry:
        platform::registry::setRoot(fs::path(path).parent_path().string());
        if (platform::registry::writeString(kRegistryKey, "Value", kRegistryValue)) return true;
        error = platform::registry::writeErrorText();
        return false;
    }
    return false;
}

// The new file is there as a whole.
bool wholeNewFile(Writer w, const std::string& path) {
    const std::string b = readFile(path);
    switch (w) {
    case Writer::Atomic:
        return b == atomicBytes();
    case Writer::Pdf:
        return b.rfind("%PDF", 0) == 0 && b.find("%%EOF", b.size() > 16 ? b.size() - 16 : 0) != std::string::npos;
    case Writer::Bmp: {
        if (b.size() < 6 || b.rfind("BM", 0) != 0) return false;
        const auto u = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])); };
        return (u(2) | u(3) << 8 | u(4) << 16 | u(5) << 24) == b.size();
    }
    case Writer::Registry:
        return b.find("Value=" + kRegistryValue) != std::string::npos;
    }
    return false;
}

const char* kOldText = "[General]\r\nold=1\r\n";

} // namespace

// The child's half: does nothing unless started by the table below.
TEST(WriteFaultChild, Write) {
    const char* writer = std::getenv("VX_WF_WRITER");
    if (!writer) GTEST_SKIP() << "only run as a child of WriteFaults";
    if (const char* limit = std::getenv("VX_WF_LIMIT")) {
        const rlimit rl{static_cast<rlim_t>(std::atoll(limit)), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) std::_Exit(4);
    }
    if (std::getenv("VX_WF_DROP") && ::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(4);
    }
    Writer w = Writer::Atomic;
    for (Writer k : {Writer::Atomic, Writer::Pdf, Writer::Bmp, Writer::Registry})
        if (std::string(writer) == writerName(k)) w = k;
    std::string error;
    const bool ok = childWrite(w, std::getenv("VX_WF_PATH"), error);
    std::fputs(error.c_str(), stdout);
    std::fflush(stdout);
    std::_Exit(ok ? 0 : error.empty() ? 3 : 1);
}

TEST(WriteFaults, EachWriterWritesTheWholeFileOrSaysSoAndKeepsTheOld) {
    struct Case {
        Fault fault;
        const char* name;
        bool written; // expected: the whole file written (else the failure reported)
    } faults[] = {
        {Fault::ReadOnlyFolder, "read-only folder", false},
        {Fault::TargetIsFolder, "target is a folder", false},
        {Fault::SizeLimit, "file-size limit", false},
        {Fault::SymbolicLink, "symbolic link", true},
        {Fault::ReadOnlyTarget, "read-only target", false},
    };
    for (Writer w : {Writer::Atomic, Writer::Pdf, Writer::Bmp, Writer::Registry}) {
        for (const Case& c : faults) {
            SCOPED_TRACE(std::string(writerName(w)) + ", " + c.name);
            TempDir tmp;
            fs::permissions(tmp.path(), fs::perms(0755));
            const std::string dir = tmp.file("d");
            fs::create_directory(dir);
            fs::permissions(dir, fs::perms(0777));
            const std::string target = dir + (w == Writer::Registry ? "/registry.ini" : "/out");
            const std::string real = dir + "/real";

            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VX_WF_WRITER", writerName(w));
            env.insert("VX_WF_PATH", QString::fromStdString(target));
            switch (c.fault) {
            case Fault::ReadOnlyFolder:
                writeFile(target, kOldText);
                fs::permissions(dir, fs::perms(0555));
                env.insert("VX_WF_DROP", "1");
                break;
            case Fault::TargetIsFolder:
                fs::create_directory(target);
                break;
            case Fault::SizeLimit:
                writeFile(target, kOldText);
                env.insert("VX_WF_LIMIT", "1024");
                break;
            case Fault::SymbolicLink:
                writeFile(real, kOldText);
                fs::create_symlink("real", target);
                break;
            case Fault::ReadOnlyTarget:
                writeFile(target, kOldText);
                fs::permissions(target, fs::perms(0444));
                env.insert("VX_WF_DROP", "1");
                break;
            }

            QProcess child;
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=WriteFaultChild.Write", "--gtest_brief=1"});
            ASSERT_TRUE(child.waitForFinished(120000));
            // Killed by no signal (a file-size limit must not end the program) and never a
            // failure without its reason.
            ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
            const int code = child.exitCode();
            ASSERT_TRUE(code == 0 || code == 1) << code << child.readAllStandardError().toStdString();
            EXPECT_EQ(code == 0, c.written);

            fs::permissions(dir, fs::perms(0777));
            if (code == 0) {
                EXPECT_TRUE(wholeNewFile(w, target));
            } else if (c.fault == Fault::TargetIsFolder) {
                EXPECT_TRUE(fs::is_directory(target));
            } else {
                EXPECT_EQ(readFile(target), kOldText);
            }
            if (c.fault == Fault::SymbolicLink && w != Writer::Registry) {
                // Written through the link: the link stays and its target holds the file.
                EXPECT_TRUE(fs::is_symlink(target));
                EXPECT_TRUE(wholeNewFile(w, real));
            }
            if (c.fault == Fault::ReadOnlyTarget) {
                EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0444));
            }
            // No temporary file is left behind; the registry's lock file stays for the next writer.
            for (const auto& e : fs::directory_iterator(dir)) {
                const std::string n = e.path().filename().string();
                EXPECT_TRUE(n == "out" || n == "real" || n == "registry.ini" ||
                            (w == Writer::Registry && n == "registry.ini.lock"))
                    << n;
            }
        }
    }
}

// The registry's folder does not exist yet and its parent refuses a new entry (the user's settings
// folder is read-only): the reason named is the refused permission, not a file not found.
TEST(WriteFaults, RegistryNamesTheFolderItCannotMake) {
    TempDir tmp;
    fs::permissions(tmp.path(), fs::perms(0755));
    const std::string parent = tmp.file("config");
    fs::create_directory(parent);
    fs::permissions(parent, fs::perms(0555));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VX_WF_WRITER", "registry");
    env.insert("VX_WF_PATH", QString::fromStdString(parent + "/Velantrix/registry.ini"));
    env.insert("VX_WF_DROP", "1");
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WriteFaultChild.Write", "--gtest_brief=1"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string said = child.readAllStandardOutput().toStdString();
    fs::permissions(parent, fs::perms(0755));
    ASSERT_EQ(child.exitCode(), 1) << said << child.readAllStandardError().toStdString();
    EXPECT_NE(said.find("the folder " + parent + "/Velantrix cannot be made: Access denied"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("File not found"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(parent + "/Velantrix"));
}

TEST(WriteFaults, AtomicWriterKeepsTheModeOfTheFileItReplaces) {
    TempDir tmp;
    const std::string path = tmp.file("f");
    writeFile(path, "old");
    fs::permissions(path, fs::perms(0640));
    ASSERT_EQ(platform::sys::writeFileAtomically(path, "new"), 0);
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
}

// On a read-only file system the writer gives the system's reason, not "Access denied". The child
// runs in a mount namespace of its own (unshare) on a tmpfs remounted read-only; without the rights
// to do that the test is skipped.
TEST(WriteFaults, ReadOnlyFileSystemIsNamed) {
    TempDir tmp;
    const std::string mnt = tmp.file("ro");
    fs::create_directory(mnt);
    const std::string target = mnt + "/out";
    const std::string script = "mount -t tmpfs tmpfs '" + mnt + "' && printf old > '" + target + "' && mount -o remount,ro '" +
                               mnt + "' && echo mounted >&2 || exit 97; exec \"$0\" --gtest_filter=WriteFaultChild.Write --gtest_brief=1";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VX_WF_WRITER", "atomic");
    env.insert("VX_WF_PATH", QString::fromStdString(target));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start("unshare", {"-m", "sh", "-c", QString::fromStdString(script), QCoreApplication::applicationFilePath()});
    if (!child.waitForStarted()) GTEST_SKIP() << "no unshare";
    ASSERT_TRUE(child.waitForFinished(120000));
    if (child.readAllStandardError().indexOf("mounted") < 0) GTEST_SKIP() << "no rights to mount";
    const std::string out = child.readAllStandardOutput().toStdString();
    EXPECT_EQ(child.exitCode(), 1) << out;
    EXPECT_NE(out.find("Read-only file system"), std::string::npos) << out;
    EXPECT_EQ(out.find("Access denied"), std::string::npos) << out;
}
