#pragma once
// A file written piece by piece into a temporary file beside the target and renamed over it only by
// commit(), so a large file can be streamed out in blocks and still never be left half-written.
#include <string>
#include <string_view>

#include "platform/sys/Sys.h" // errorText for the callers' messages

namespace platform::sys {

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    // An unfinished file is removed; the target stays as it was.
    ~AtomicFileWriter();

    // Creates the temporary file; 0 or the errno.
    int open(const std::string& path);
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
