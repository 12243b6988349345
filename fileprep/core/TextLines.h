#pragma once
// Text files of the program's own that are read line by line where they lie (a Repository entry's
// beat list and marker file): a piece of the file at a time, so a file of any length takes no more
// memory than a piece, and stopped at the first byte no text holds.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pramo {

// Hands each line of the file (without its LF) to `line` until it returns false, a piece of the
// file at a time. textOnly stops the text at its first byte no text holds (shared::IsTextByte): the
// line it stands in is handed last, with it; an end-of-file mark as the file's last byte ends the
// text. 0, or the errno when the file cannot be read.
int ReadTextLines(const std::string& path, bool textOnly, const std::function<bool(std::string_view)>& line);
// "" or "Line 3 of <what> holds binary data (its character 7 is the byte 0, which no text holds)."
std::string BinaryByteText(std::string_view line, int64_t lineNo, std::string_view what);

} // namespace pramo
