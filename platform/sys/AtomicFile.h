#pragma once
// A file written piece by piece into a temporary file beside the target and renamed over it only by
// commit(), so a large file can be streamed out in blocks and still never be left half-written.
#include <string>
#include <string_view>

#include "platform/sys/Sys.h" // errorText for the callers' messages

namespace platform::sys {

// The file a path finally names, symbolic links followed (a dangling link names where it points);
// 0 or the errno (ELOOP).
int resolveLinks(const std::string& path, std::string& out);
// 0 or why the writer will not replace what lies at path (a link is not followed): a folder (EISDIR),
// a read-only file (kReadOnlyFile) or one the system keeps from being written (its errno: EACCES for
// another's file, EROFS on a read-only file system). Nothing there, or a link: 0.
int replaceError(const std::string& path);
// 0 or why no file can be made, renamed into place or removed in the folder by the calling thread
// (its effective ids and capabilities): the writer needs all three even to replace a writable file.
int folderChangeError(const std::string& folder);

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    // An unfinished file is removed; the target stays as it was.
    ~AtomicFileWriter();

    // Creates the temporary file; 0 or the errno. Through a symbolic link the file it points to is
    // replaced, unless throughLinks is false: then the link itself is (the file it points to stays).
    int open(const std::string& path, bool throughLinks = true);
    // Appends bytes; 0 or the errno. After a failure every later call fails with the same errno.
    int write(std::string_view bytes);
    // Syncs, closes and renames over the target (keeping its permissions); 0 or the errno. A scratch
    // file made again from its source is not synced: the rename alone keeps a half file from showing.
    int commit(bool durable = true);
    // Drops what was written.
    void abandon();
    bool isOpen() const { return fd_ >= 0; }

private:
    std::string path_, tmp_;
    int fd_ = -1;
    int err_ = 0;
};

} // namespace platform::sys
