#include "shared/TextPadding.h"

namespace shared {

std::string_view WithoutPadding(std::string_view bytes) {
    size_t end = bytes.size();
    bool padded = false;
    while (end > 0 && IsPaddingByte(static_cast<unsigned char>(bytes[end - 1]))) {
        const char c = bytes[end - 1];
        padded = padded || c == 0 || c == 26;
        --end;
    }
    // Trailing line ends and blanks alone are the text's own: keep them as they were.
    if (!padded) return bytes;
    // The last line keeps its own line end.
    size_t keep = end;
    if (keep < bytes.size() && bytes[keep] == '\r') ++keep;
    if (keep < bytes.size() && bytes[keep] == '\n') ++keep;
    return bytes.substr(0, keep);
}

} // namespace shared
