#include "platform/sys/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sys {

std::string ioErrorText(int err) {
    switch (err) {
    case ENOENT:
        return "File not found";
    case EACCES:
    case EPERM:
        return "Access denied";
    default:
        return std::strerror(err);
    }
}

AtomicFileWriter::~AtomicFileWriter() { abandon(); }

int AtomicFileWriter::open(const std::string& path) {
    namespace fs = std::filesystem;
    abandon();
    err_ = 0;
    if (path.empty()) return ENOENT;
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmp = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return errno;
    struct stat st {};
    mode_t mode = 0;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return err;
    }
    path_ = path;
    tmp_ = tmp;
    fd_ = fd;
    return 0;
}

int AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) return err_ ? err_ : EBADF;
    if (err_) return err_;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err_ = errno;
            return err_;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

int AtomicFileWriter::commit() {
    if (fd_ < 0) return err_ ? err_ : EBADF;
    int err = err_;
    if (err == 0 && ::fsync(fd_) != 0) err = errno;
    if (::close(fd_) != 0 && err == 0) err = errno;
    fd_ = -1;
    if (err == 0 && ::rename(tmp_.c_str(), path_.c_str()) != 0) err = errno;
    if (err != 0) ::unlink(tmp_.c_str());
    tmp_.clear();
    err_ = err;
    return err;
}

void AtomicFileWriter::abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(tmp_.c_str());
    fd_ = -1;
    tmp_.clear();
}

} // namespace platform::sys
