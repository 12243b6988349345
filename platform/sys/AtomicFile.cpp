#include "platform/sys/AtomicFile.h"

#include "platform/sys/Sys.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sys {

int resolveLinks(const std::string& path, std::string& out) {
    namespace fs = std::filesystem;
    fs::path p(path);
    for (int depth = 0; depth < 40; ++depth) {
        struct stat ls {};
        if (::lstat(p.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode)) {
            out = p.string();
            return 0;
        }
        std::error_code ec;
        const fs::path link = fs::read_symlink(p, ec);
        if (ec) return ec.value();
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    return ELOOP;
}

int replaceError(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return 0;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if ((st.st_mode & 0222) == 0) return kReadOnlyFile;
    // The system's reason: a read-only file system is EROFS, not a permission.
    return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

int folderChangeError(const std::string& folder) {
    // AT_EACCESS: as the writer's own calls are checked, not with the real user's rights.
    return ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

namespace {

void syncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // the rename is done; a folder that cannot be synced changes nothing of it
    ::close(fd);
}

} // namespace

AtomicFileWriter::~AtomicFileWriter() { abandon(); }

int AtomicFileWriter::open(const std::string& path, bool throughLinks) {
    namespace fs = std::filesystem;
    abandon();
    err_ = 0;
    if (path.empty()) return ENOENT;
    ignoreFileSizeSignal();
    // Through a symbolic link the link's target is replaced, not the link.
    std::string real = path;
    if (throughLinks) {
        if (const int err = resolveLinks(path, real)) return err;
    }
    const fs::path target(real);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The new file keeps the old one's permissions; a new file gets the usual ones. A folder or a
    // read-only file is not replaced.
    if (const int err = replaceError(real)) return err;
    struct stat st {};
    mode_t mode = 0;
    if (::lstat(real.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    std::string tmp = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return errno;
    if (::fchmod(fd, mode) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return err;
    }
    path_ = real;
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

int AtomicFileWriter::commit(bool durable) {
    if (fd_ < 0) return err_ ? err_ : EBADF;
    int err = err_;
    if (err == 0 && durable && ::fsync(fd_) != 0) err = errno;
    if (::close(fd_) != 0 && err == 0) err = errno;
    fd_ = -1;
    if (err == 0 && ::rename(tmp_.c_str(), path_.c_str()) != 0) err = errno;
    if (err != 0)
        ::unlink(tmp_.c_str());
    else if (durable)
        syncFolder(std::filesystem::path(path_).has_parent_path() ? std::filesystem::path(path_).parent_path().string()
                                                                  : std::string("."));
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
