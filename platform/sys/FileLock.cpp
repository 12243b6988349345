#include "platform/sys/FileLock.h"

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

int FileLock::lock(const std::string& path, bool exclusive, std::chrono::milliseconds limit) {
    const int first = lock(path, exclusive, false);
    if (first != EWOULDBLOCK || limit <= std::chrono::milliseconds(0)) return first;
    // flock has no time limit: a thread of its own waits in line (tries between pauses would lose
    // every turn to those waiting in line) on a second descriptor of the same open file. When the
    // time is up this one is closed and the thread left behind; once its flock returns it closes the
    // other, and the lock, if it got it, goes with it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    const int waiter = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (waiter < 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    struct Turn {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        int err = 0;
    };
    auto turn = std::make_shared<Turn>();
    const int how = exclusive ? LOCK_EX : LOCK_SH;
    std::thread([turn, waiter, how] {
        int r = 0;
        while ((r = ::flock(waiter, how)) != 0 && errno == EINTR) {
        }
        const int err = r == 0 ? 0 : errno;
        ::close(waiter); // the lock stays while the other descriptor is open
        std::lock_guard<std::mutex> g(turn->m);
        turn->err = err;
        turn->done = true;
        turn->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> l(turn->m);
    const bool done = turn->cv.wait_for(l, limit, [&] { return turn->done; });
    if (done && turn->err == 0) {
        fd_ = fd;
        return 0;
    }
    ::close(fd);
    return done ? turn->err : EWOULDBLOCK;
}

bool FileLock::isAt(const std::string& path) const {
    struct stat held {}, named {};
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

void FileLock::unlock() {
    if (fd_ < 0) return;
    ::close(fd_); // closing the only descriptor of the open file releases its lock
    fd_ = -1;
}

} // namespace platform::sys
