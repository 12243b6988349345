// Copying a file through a temporary file beside the target, a piece at a time.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/Sys.h"
#include "support/TestFiles.h"

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;
namespace fs = std::filesystem;
namespace sys = platform::sys;

namespace {

// A sparse file of `size` bytes with the given bytes written at the given offsets.
void writeSparse(const std::string& path, off_t size, const std::vector<std::pair<off_t, std::string>>& marks) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    for (const auto& [at, bytes] : marks)
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

bool sameContent(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> pa(1 << 20), pb(1 << 20);
    while (fa && fb) {
        fa.read(pa.data(), static_cast<std::streamsize>(pa.size()));
        fb.read(pb.data(), static_cast<std::streamsize>(pb.size()));
        if (fa.gcount() != fb.gcount()) return false;
        if (!std::equal(pa.begin(), pa.begin() + fa.gcount(), pb.begin())) return false;
    }
    return fa.eof() && fb.eof();
}

// Names in the folder besides the ones given: a leftover temporary file shows here.
std::vector<std::string> othersIn(const std::string& dir, const std::vector<std::string>& known) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
    }
    return out;
}

} // namespace

TEST(CopyFile, AFileLargerThanAWholeReadIsCopiedByteForByte) {
    TempDir dir;
    // Just over the whole-read limit and not a multiple of a piece: the last piece is short.
    const off_t size = static_cast<off_t>(sys::kMaxReadBytes) + 5;
    const off_t piece = static_cast<off_t>(sys::kCopyPieceBytes);
    writeSparse(dir.file("big"), size,
                {{0, "head"}, {piece - 2, "seam"}, {size / 2, "middle"}, {size - 4, "tail"}});
    writeFile(dir.file("copy"), "an older copy");
    ASSERT_EQ(sys::copyFileReason(dir.file("big"), dir.file("copy")), 0);
    EXPECT_EQ(fs::file_size(dir.file("copy")), static_cast<std::uintmax_t>(size));
    EXPECT_TRUE(sameContent(dir.file("big"), dir.file("copy")));
    EXPECT_TRUE(sys::copyFile(dir.file("big"), dir.file("copy2")));
    EXPECT_TRUE(sameContent(dir.file("big"), dir.file("copy2")));
    EXPECT_EQ(othersIn(dir.path(), {"big", "copy", "copy2"}), std::vector<std::string>{});
}

TEST(CopyFile, FailuresGiveTheReasonAndLeaveTheTargetAsItWas) {
    TempDir dir;
    writeFile(dir.file("src"), "source bytes");
    fs::create_directory(dir.file("folder"));
    struct Row {
        const char* what;
        std::string from, to;
        int err;
    } rows[] = {
        {"missing source", dir.file("none"), dir.file("target"), ENOENT},
        {"source is a folder", dir.file("folder"), dir.file("target"), EISDIR},
        {"target in a missing folder", dir.file("src"), dir.file("nowhere/target"), ENOENT},
        {"target is a folder", dir.file("src"), dir.file("folder"), EISDIR},
    };
    for (const Row& r : rows) {
        writeFile(dir.file("target"), "old target");
        EXPECT_EQ(sys::copyFileReason(r.from, r.to), r.err) << r.what;
        EXPECT_FALSE(sys::copyFile(r.from, r.to)) << r.what;
        EXPECT_EQ(readFile(dir.file("target")), "old target") << r.what;
        EXPECT_EQ(othersIn(dir.path(), {"src", "folder", "target"}), std::vector<std::string>{}) << r.what;
    }
}

TEST(CopyFile, SmallAndEmptyFilesAndTheTargetsPermissions) {
    TempDir dir;
    struct Row {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"text with CR LF and a zero byte", std::string("800.00\t800.00\r\n\0end", 19)},
        {"exactly one piece", std::string(sys::kCopyPieceBytes, '\x5a')},
        {"one piece and one byte", std::string(sys::kCopyPieceBytes, '\x01') + "z"},
    };
    for (const Row& r : rows) {
        writeFile(dir.file("src"), r.bytes);
        writeFile(dir.file("dst"), "old");
        ::chmod(dir.file("dst").c_str(), 0640);
        ASSERT_EQ(sys::copyFileReason(dir.file("src"), dir.file("dst")), 0) << r.what;
        EXPECT_EQ(readFile(dir.file("dst")), r.bytes) << r.what;
        EXPECT_EQ(fs::status(dir.file("dst")).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << r.what;
    }
    // A file copied onto itself stays whole.
    writeFile(dir.file("self"), "same");
    EXPECT_EQ(sys::copyFileReason(dir.file("self"), dir.file("self")), 0);
    EXPECT_EQ(readFile(dir.file("self")), "same");
}

TEST(CopyFile, AppendingToAWriterKeepsWhatCameBeforeAndAfter) {
    TempDir dir;
    writeFile(dir.file("middle"), "MIDDLE");
    sys::AtomicFileWriter out;
    ASSERT_EQ(out.open(dir.file("joined")), 0);
    ASSERT_EQ(out.write("before-"), 0);
    ASSERT_EQ(sys::appendFileTo(dir.file("middle"), out), 0);
    ASSERT_EQ(out.write("-after"), 0);
    EXPECT_FALSE(fs::exists(dir.file("joined"))); // nothing shows before the commit
    ASSERT_EQ(out.commit(), 0);
    EXPECT_EQ(readFile(dir.file("joined")), "before-MIDDLE-after");

    // A missing source fails the append; abandoning leaves no file.
    sys::AtomicFileWriter failed;
    ASSERT_EQ(failed.open(dir.file("never")), 0);
    EXPECT_EQ(sys::appendFileTo(dir.file("none"), failed), ENOENT);
    failed.abandon();
    EXPECT_FALSE(fs::exists(dir.file("never")));
    EXPECT_EQ(othersIn(dir.path(), {"middle", "joined"}), std::vector<std::string>{});
}

// Through a symbolic link a copy replaces the file it points to; told not to, it replaces the link
// with a file and the file it points to, or the place a dangling one names, stays as it was.
TEST(CopyFile, ALinkIsCopiedThroughOrReplacedAsALink) {
    const struct Row {
        const char* what;
        bool throughLinks, dangling;
        bool linkStays;           // else a file stands under its name
        const char* pointedAfter; // what the link pointed to holds afterwards ("" nothing there)
    } rows[] = {
        {"through a link", true, false, true, "new"},
        {"the link replaced", false, false, false, "theirs"},
        {"a dangling link replaced", false, true, false, ""},
    };
    for (const Row& r : rows) {
        TempDir dir;
        writeFile(dir.file("src"), "new");
        if (!r.dangling) writeFile(dir.file("theirs"), "theirs");
        fs::create_symlink("theirs", dir.file("link"));
        ASSERT_EQ(sys::copyFileReason(dir.file("src"), dir.file("link"), r.throughLinks), 0) << r.what;
        EXPECT_EQ(fs::is_symlink(dir.file("link")), r.linkStays) << r.what;
        EXPECT_EQ(readFile(dir.file("link")), "new") << r.what;
        EXPECT_EQ(fs::exists(dir.file("theirs")), *r.pointedAfter != 0) << r.what;
        if (*r.pointedAfter) {
            EXPECT_EQ(readFile(dir.file("theirs")), r.pointedAfter) << r.what;
        }
        EXPECT_EQ(othersIn(dir.path(), {"src", "link", "theirs"}), std::vector<std::string>{}) << r.what;
    }
}
