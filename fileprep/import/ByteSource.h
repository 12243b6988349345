#pragma once
// What the recording readers read from: a byte source that answers reads at an offset (a file or
// bytes in memory, so checks and parsers run the same over a file and over a test's truncated copy),
// and text lines taken from such a source. The numbers a text writes are read by shared/NumberText.h.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace pramo {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies up to n bytes from offset into dst; the number copied (fewer at the end, 0 past it).
    virtual std::size_t read(std::uint64_t offset, void* dst, std::size_t n) const = 0;

    // Exactly n bytes or false.
    bool readExact(std::uint64_t offset, void* dst, std::size_t n) const { return read(offset, dst, n) == n; }
    std::optional<std::uint16_t> u16(std::uint64_t offset) const;
    std::optional<std::uint32_t> u32(std::uint64_t offset) const;
    // n bytes as text, or nothing when the source ends before them.
    std::optional<std::string> text(std::uint64_t offset, std::size_t n) const;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t read(std::uint64_t offset, void* dst, std::size_t n) const override;

private:
    std::string_view bytes_;
};

// A regular file opened read-only; ok() is false when it cannot be opened (or is a folder).
class FileSource : public ByteSource {
public:
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool ok() const { return fd_ >= 0; }
    // The errno of a failed open (or kNotRegularFile, EISDIR); 0 when open.
    int error() const { return error_; }
    std::uint64_t size() const override { return size_; }
    std::size_t read(std::uint64_t offset, void* dst, std::size_t n) const override;
    // True when a read failed for another reason than the end of the file.
    bool failed() const { return failed_; }

private:
    int fd_ = -1;
    int error_ = 0;
    std::uint64_t size_ = 0;
    mutable bool failed_ = false;
};

// Text lines of a source, ended by LF, CR LF or the end; a line longer than kMaxLine keeps its first
// kMaxLine bytes, so a foreign binary file cannot make one line take the memory.
class LineReader {
public:
    static constexpr std::size_t kMaxLine = 1 << 20;
    explicit LineReader(const ByteSource& src, std::uint64_t start = 0) : src_(src), pos_(start) {}
    // The next line, or nothing at the end of the source.
    std::optional<std::string> next();
    bool atEnd() const { return pos_ >= src_.size(); }
    std::uint64_t position() const { return pos_; }

private:
    bool fill();
    const ByteSource& src_;
    std::uint64_t pos_;
    std::string buf_;
    std::uint64_t bufStart_ = 0;
};

// Where the text of a source ends: what follows is padding (NUL bytes, end-of-file marks, line ends
// and blanks after its last line, shared::WithoutPadding), no part of it.
std::uint64_t TextEnd(const ByteSource& src);

// Fixed-point text with the given decimals and ".".
std::string FloatToFixed(double value, int decimals);

// Round to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

// Little-endian numbers of a buffer already read.
inline std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline float LeF32(const unsigned char* p) {
    const std::uint32_t u = Le32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
inline double LeF64(const unsigned char* p) {
    const std::uint64_t u = Le32(p) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

} // namespace pramo
