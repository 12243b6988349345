#include "platform/sys/FileLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::sys {

int FileLock::lock(const std::string& path, bool exclusive, bool wait) {
    unlock();
    // Read-only is enough to lock; the lock file never holds anything.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    const int how = (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
    int r = 0;
    while ((r = ::flock(fd, how)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    fd_ = fd;
    return 0;
}

void FileLock::unlock() {
    if (fd_ < 0) return;
    ::close(fd_); // closing the only descriptor of the open file releases its lock
    fd_ = -1;
}

} // namespace platform::sys
