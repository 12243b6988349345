#include "fileprep/core/TextLines.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/FileAccess.h"
#include "shared/TextPadding.h"

namespace pramo {

std::string BinaryByteText(std::string_view line, int64_t lineNo, std::string_view what) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (const auto b = static_cast<unsigned char>(line[i]); !shared::IsTextByte(b, false))
            return "Line " + std::to_string(lineNo) + " of " + std::string(what) + " holds binary data (its character " +
                   std::to_string(i + 1) + " is the byte " + std::to_string(b) + ", which no text holds).";
    return {};
}

int ReadTextLines(const std::string& path, bool textOnly, const std::function<bool(std::string_view)>& line) {
    int err = 0;
    // Never a FIFO's wait.
    const int fd = platform::sys::openRegularFile(path, err);
    if (fd < 0) return err;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    const auto size = static_cast<uint64_t>(st.st_size);
    std::string piece;
    std::vector<char> buf(std::size_t(1) << 22);
    uint64_t offset = 0;
    bool more = true;
    while (more) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            break;
        }
        auto got = static_cast<std::size_t>(n);
        more = got != 0;
        if (textOnly) {
            // The text stops at the first byte no text holds: the line it stands in is the last one read.
            for (std::size_t i = 0; i < got; ++i)
                if (!shared::IsTextByte(static_cast<unsigned char>(buf[i]), offset + i + 1 == size)) {
                    got = i + 1;
                    more = false;
                    break;
                }
            // An end-of-file mark ends the text.
            if (more && got > 0 && offset + got == size && buf[got - 1] == 26) --got;
        }
        offset += got;
        // The part carried from the last read holds no line end: look only in what was read now, so a
        // long line is not searched again at every read.
        std::size_t from = 0, look = piece.size();
        piece.append(buf.data(), got);
        for (std::size_t nl; (nl = piece.find('\n', look)) != std::string::npos; from = look = nl + 1)
            if (!line(std::string_view(piece).substr(from, nl - from))) {
                ::close(fd);
                return 0;
            }
        piece.erase(0, from);
    }
    ::close(fd);
    if (err) return err;
    if (!piece.empty()) line(piece);
    return 0;
}

} // namespace pramo
