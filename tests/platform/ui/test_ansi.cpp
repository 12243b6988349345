#include <gtest/gtest.h>

#include "platform/ui/Ui.h"

using platform::ui::fromAnsi;
using platform::ui::fromPath;
using platform::ui::toAnsi;
using platform::ui::toPath;

// Windows-1252: 0x99 is the trade mark sign, 0x80 the euro sign, 0xE9 e-acute (as Latin-1).
TEST(Ansi, RoundTripsWindows1252) {
    const std::string bytes = "Velantrix\x99 \x80 caf\xE9";
    const QString q = fromAnsi(bytes);
    EXPECT_EQ(q, QString::fromUtf8("Velantrix\u2122 \u20ac caf\u00e9"));
    EXPECT_EQ(toAnsi(q), bytes);
}

// A text that carries a path: a well-formed multi-byte UTF-8 sequence is the letter it encodes, every
// other byte a Windows-1252 one. Code points worked out by hand from the byte patterns.
TEST(Ansi, ReadsWellFormedUtf8SequencesAsTheirLetters) {
    const struct {
        const char* bytes;
        const char* shown; // UTF-8 of the expected text
    } cases[] = {
        {"Tavrin - M\xC3\xBCller.RRI", "Tavrin - M\u00fcller.RRI"},
        {"/tmp/\xC4\x8C" "as \xC3\xA4 \xC3\xB6/x", "/tmp/\u010cas \u00e4 \u00f6/x"},
        {"caf\xE9 in \xC3\xA4", "caf\u00e9 in \u00e4"},               // both in one text
        {"Gr\xFC\xDF" "e \x84" "a\x93", "Gr\u00fc\u00dfe \u201ea\u201c"}, // 1252 only
        {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\u20ac \U0001F600"},          // three and four bytes
        {"end \xC3", "end \u00c3"},                                      // cut off at the end
        {"\xC3(", "\u00c3("},                                            // no continuation byte
        {"\xC0\xAF", "\u00c0\u00af"},                                    // overlong '/'
        {"\xE0\x80\x80", "\u00e0\u20ac\u20ac"},                          // overlong NUL
        {"\xED\xA0\x80", "\u00ed\u00a0\u20ac"},                          // a surrogate
        {"\xF4\x90\x80\x80", "\u00f4\u0090\u20ac\u20ac"},                // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", "\u00f8\u02c6\u20ac\u20ac\u20ac"},      // five-byte form
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromAnsi(c.bytes), QString::fromUtf8(c.shown)) << c.bytes;
        EXPECT_EQ(fromPath(c.bytes), QString::fromUtf8(c.shown)) << c.bytes;
    }
}

// Paths go back as the file system names files: UTF-8, whatever the letters; a path an older version
// kept in Windows-1252 comes back as the UTF-8 name of its letters.
TEST(Ansi, PathsRoundTripAsFileSystemBytes) {
    const std::string utf8 = "/home/u/\xC4\x8C" "as \xC3\xA4 \xC3\xB6/M\xC3\xBCller.RRI";
    EXPECT_EQ(toPath(fromPath(utf8)), utf8);
    EXPECT_EQ(toPath(QString::fromUtf8("/x/\u010cas/\u00e9\u20ac")), "/x/\xC4\x8C" "as/\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(toPath(fromPath("/x/M\xFCller.rri")), "/x/M\xC3\xBCller.rri");
    // A text keeps Windows-1252: a letter it has goes to its byte, one it lacks to '?'.
    EXPECT_EQ(toAnsi(QString::fromUtf8("M\u00fcller \u010c")), "M\xFCller ?");
}
