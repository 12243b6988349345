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

// Whether a byte belongs to a text: any but NUL and the control characters other than tab, line
// feed, form feed and carriage return. Bytes 128-255 are letters of Windows-1252. A DOS end-of-file
// mark (26) as the source's last byte is what old programs end their texts with.
constexpr bool IsTextByte(unsigned char byte, bool lastOfSource) {
    if (byte >= 32 || byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r') return true;
    return byte == 26 && lastOfSource;
}

// The bytes up to where nothing but padding follows, with the line end of the last line kept as it
// stands (LF, CR LF or CR). A text without padding comes back whole.
std::string_view WithoutPadding(std::string_view bytes);

} // namespace shared
