#pragma once
// An advisory lock (flock) on a file that stands beside another, so that the programs changing that
// other take turns: each holds it across its read, change and rename. The system releases it when the
// process holding it ends, however it ends, so a killed program never leaves it taken.
#include <chrono>
#include <string>

namespace platform::sys {

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the lock file (made when missing) and takes the lock, waiting while another holds it (an
    // exclusive lock waits for every holder, a shared one only for an exclusive holder); 0 or the errno.
    // With wait false a lock another holds is not waited for: EWOULDBLOCK.
    int lock(const std::string& path, bool exclusive = true, bool wait = true);
    // The same waiting at most `limit` for a holder (one stopped or hung would keep the caller waiting
    // for ever): EWOULDBLOCK when the lock is still held then.
    int lock(const std::string& path, bool exclusive, std::chrono::milliseconds limit);
    void unlock();
    bool held() const { return fd_ >= 0; }
    // True while the path still names the file this lock is held on (not removed or replaced since).
    bool isAt(const std::string& path) const;

private:
    int fd_ = -1;
};

} // namespace platform::sys
