#include "platform/sys/FileAccess.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/Sys.h"

namespace platform::sys {

int openRegularFile(const std::string& path, int& err) {
    err = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    struct stat st {};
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
    return "The file " + path + " cannot be opened: " + errorText(err) + ".";
}

int copyFileReason(const std::string& from, const std::string& to) {
    std::string bytes;
    if (const int err = readWholeFile(from, bytes)) return err;
    return writeFileAtomically(to, bytes);
}

} // namespace platform::sys
