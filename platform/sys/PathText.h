#pragma once
// A text that names a file joins two kinds of bytes: the program's own text (Windows-1252) and the
// path (the file system's bytes, UTF-8 where they are valid). pathInText puts a path between SO and
// SI, the control codes that switch character sets, so that whatever shows the text decodes each
// part its own way (platform::ui::fromShown). Such a text is for showing only: plainText gives its
// bytes without the marks, as a log, a test or a file wants them.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::sys {

inline constexpr char kPathOpen = '\x0E';
inline constexpr char kPathClose = '\x0F';

inline std::string pathInText(std::string_view path) {
    std::string out;
    out.reserve(path.size() + 2);
    out += kPathOpen;
    // A mark inside the name would end it early; the byte shows as nothing in either decoding.
    for (const char c : path)
        if (c != kPathOpen && c != kPathClose) out += c;
    out += kPathClose;
    return out;
}

// Length of the well-formed multi-byte UTF-8 sequence at the start of `s` and its code point in `cp`;
// 0 when there is none (a lone byte, an overlong form, a surrogate, beyond U+10FFFF).
inline std::size_t utf8Sequence(std::string_view s, char32_t& cp) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (s.empty()) return 0;
    const unsigned char lead = b(0);
    std::size_t n = 0;
    if (lead >= 0xC2 && lead <= 0xDF) { n = 2; cp = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { n = 3; cp = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { n = 4; cp = lead & 0x07; }
    else return 0;
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Whether a path is UTF-8 throughout, as Qt's file names must be to name it unchanged.
inline bool isUtf8(std::string_view path) {
    for (std::size_t i = 0; i < path.size();) {
        char32_t cp = 0;
        if (static_cast<unsigned char>(path[i]) < 0x80) ++i;
        else if (const std::size_t n = utf8Sequence(path.substr(i), cp); n > 0) i += n;
        else return false;
    }
    return true;
}

// The first `letters` letters of a path or a part of one (a file-name extension cut to its length):
// a well-formed UTF-8 sequence counts as one letter and is never cut, any other byte as one.
inline std::string_view leadingLetters(std::string_view path, std::size_t letters) {
    std::size_t i = 0;
    for (; letters > 0 && i < path.size(); --letters) {
        char32_t cp = 0;
        const std::size_t n = static_cast<unsigned char>(path[i]) < 0x80 ? 0 : utf8Sequence(path.substr(i), cp);
        i += n > 0 ? n : 1;
    }
    return path.substr(0, i);
}

inline std::string plainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != kPathOpen && c != kPathClose) out += c;
    return out;
}

} // namespace platform::sys
