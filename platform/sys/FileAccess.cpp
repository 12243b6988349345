/*
 * Opens, checks and copies files named by the user, and words the messages for failures. Reading
 * goes through openRegularFile, which both the bare check and the copy use. A copy streams into an
 * AtomicFileWriter, and the target is replaced only by the commit after the last piece.
 */
#include "platform/sys/FileAccess.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"

namespace platform::sys {

int openRegularFile(const std::string& path, int& err) {
    err = 0;
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal before the type
    // check refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    struct stat st {};
    // Checks the open descriptor rather than the path, so the answer holds for the very file that
    // will be read.
    if (::fstat(fd, &st) != 0) err = errno;
    else if (S_ISDIR(st.st_mode)) err = EISDIR;
    else if (!S_ISREG(st.st_mode)) err = kNotRegularFile;
    else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        err = errno;
    if (err != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int regularFileError(const std::string& path) {
    int err = 0;
    const int fd = openRegularFile(path, err);
    if (fd >= 0) ::close(fd);
    return err;
}

bool isNotRegularFile(int err) { return err == kNotRegularFile || err == EISDIR; }

std::string cannotOpenText(const std::string& path, int err) {
    return "The file " + pathInText(path) + " cannot be opened: " + errorText(err) + ".";
}

std::string cannotCreateText(const std::string& path, int err) {
    const std::string text = "Cannot create " + pathInText(path) + ": ";
    if (err == ENOENT || err == ENOTDIR) {
        // The system says "not found" of the file to be made; what is missing is its folder.
        namespace fs = std::filesystem;
        // Empty for a bare name such as "a.txt", which then gets the general text below.
        const fs::path folder = fs::path(path).parent_path();
        std::error_code ec;
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            const bool exists = fs::exists(folder, ec);
            return text + "the folder " + pathInText(folder.string()) + (exists ? " is a file, not a folder." : " does not exist.");
        }
    }
    return text + errorText(err) + ".";
}

std::string emptyFileText(const std::string& path) { return "The file " + pathInText(path) + " is empty."; }

int appendFileTo(const std::string& from, AtomicFileWriter& out) {
    int err = 0;
    const int fd = openRegularFile(from, err);
    if (fd < 0) return err;
    try {
        // A failed allocation is caught below, so the descriptor is still closed and the caller
        // gets ENOMEM.
        std::vector<char> piece(kCopyPieceBytes);
        while (err == 0) {
            const ssize_t n = ::read(fd, piece.data(), piece.size());
            if (n == 0) break;
            if (n < 0) {
                // An interrupted read leaves err at 0, so the loop tries again; any other error
                // ends it.
                if (errno != EINTR) err = errno;
                continue;
            }
            err = out.write(std::string_view(piece.data(), static_cast<std::size_t>(n)));
        }
    } catch (const std::bad_alloc&) {
        err = ENOMEM;
    }
    ::close(fd);
    return err;
}

int copyFileReason(const std::string& from, const std::string& to, bool throughLinks) {
    // The source is checked first: a missing one leaves the target untouched.
    if (const int err = regularFileError(from)) return err;
    AtomicFileWriter out;
    if (const int err = out.open(to, throughLinks)) return err;
    // On this return the writer's destructor removes the partial temporary file and the old target
    // stays.
    if (const int err = appendFileTo(from, out)) return err;
    return out.commit();
}

} // namespace platform::sys
