#pragma once
// Where a text file's text ends. Old tools, disk images and transfers pad a text after its last line
// with NUL bytes, a DOS end-of-file mark (26), line ends or blanks; that padding is no line of it.
// A byte no text holds anywhere before it still makes the file no text.
#include <string_view>

namespace shared {

// True for a byte that may only stand in such padding or in the text's white space.
constexpr bool IsPaddingByte(unsigned char byte) {
    return byte == 0 || byte == 26 || byte == '\n' || byte == '\r' || byte == ' ' || byte == '\t';
}

// The bytes up to where nothing but padding follows, with the line end of the last line kept as it
// stands (LF, CR LF or CR). A text without padding comes back whole.
std::string_view WithoutPadding(std::string_view bytes);

} // namespace shared
