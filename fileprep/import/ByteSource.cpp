#include "fileprep/import/ByteSource.h"

#include "platform/sys/FileAccess.h"
#include "platform/sys/Sys.h"
#include "shared/TextPadding.h"

#include <algorithm>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pramo {

std::optional<std::uint16_t> ByteSource::u16(std::uint64_t offset) const {
    unsigned char b[2];
    if (!readExact(offset, b, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::optional<std::uint32_t> ByteSource::u32(std::uint64_t offset) const {
    unsigned char b[4];
    if (!readExact(offset, b, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::optional<std::string> ByteSource::text(std::uint64_t offset, std::size_t n) const {
    std::string s(n, '\0');
    if (!readExact(offset, s.data(), n)) return std::nullopt;
    return s;
}

std::uint64_t TextEnd(const ByteSource& src) {
    std::string block(std::size_t(1) << 16, '\0');
    std::uint64_t end = src.size();
    while (end > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), end));
        if (!src.readExact(end - n, block.data(), n)) return src.size();
        const std::string_view text = shared::WithoutPadding(std::string_view(block.data(), n));
        // A block of padding alone: the text ends further back.
        if (std::all_of(text.begin(), text.end(), [](char c) { return shared::IsPaddingByte(static_cast<unsigned char>(c)); })) {
            end -= n;
            continue;
        }
        end -= n - text.size();
        break;
    }
    return end;
}

std::size_t MemorySource::read(std::uint64_t offset, void* dst, std::size_t n) const {
    // An empty read may come with no buffer at all (an empty vector's data()).
    if (offset >= bytes_.size() || n == 0) return 0;
    const std::size_t k = std::min<std::uint64_t>(n, bytes_.size() - offset);
    std::memcpy(dst, bytes_.data() + offset, k);
    return k;
}

FileSource::FileSource(const std::string& path) {
    // A FIFO or device is refused at once instead of being waited on.
    fd_ = platform::sys::openRegularFile(path, error_);
    if (fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        error_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FileSource::read(std::uint64_t offset, void* dst, std::size_t n) const {
    if (fd_ < 0 || offset >= size_) return 0;
    std::size_t got = 0;
    auto* p = static_cast<char*>(dst);
    while (got < n) {
        const ssize_t r = ::pread(fd_, p + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            break;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

bool LineReader::fill() {
    constexpr std::size_t kChunk = 1 << 16;
    const std::uint64_t at = bufStart_ + buf_.size();
    if (at >= src_.size()) return false;
    const std::size_t old = buf_.size();
    buf_.resize(old + kChunk);
    const std::size_t got = src_.read(at, buf_.data() + old, kChunk);
    buf_.resize(old + got);
    return got > 0;
}

std::optional<std::string> LineReader::next() {
    if (pos_ >= src_.size()) return std::nullopt;
    // The buffer holds the bytes from bufStart_ on; a line is taken from where it begins in it, so
    // that no line moves the bytes after it.
    if (pos_ < bufStart_ || pos_ > bufStart_ + buf_.size()) {
        buf_.clear();
        bufStart_ = pos_;
    }
    std::size_t from = static_cast<std::size_t>(pos_ - bufStart_);
    std::string line;
    for (;;) {
        const std::size_t nl = buf_.find('\n', from);
        const std::size_t take = (nl == std::string::npos ? buf_.size() : nl) - from;
        if (line.size() < kMaxLine) line.append(buf_, from, std::min(take, kMaxLine - line.size()));
        if (nl != std::string::npos) {
            pos_ = bufStart_ + nl + 1;
            break;
        }
        bufStart_ += buf_.size();
        buf_.clear();
        from = 0;
        if (!fill()) {
            pos_ = bufStart_;
            break;
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string FloatToFixed(double value, int decimals) {
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

double RoundHalfEven(double value) { return std::nearbyint(value); }

} // namespace pramo
