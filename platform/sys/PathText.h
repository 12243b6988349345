#pragma once
// A text that names a file joins two kinds of bytes: the program's own text (Windows-1252) and the
// path (the file system's bytes, UTF-8 where they are valid). pathInText puts a path between SO and
// SI, the control codes that switch character sets, so that whatever shows the text decodes each
// part its own way (platform::ui::fromShown). Such a text is for showing only: plainText gives its
// bytes without the marks, as a log, a test or a file wants them.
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

inline std::string plainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != kPathOpen && c != kPathClose) out += c;
    return out;
}

} // namespace platform::sys
