#include <gtest/gtest.h>

#include <QLineEdit>

#include "platform/sys/PathText.h"
#include "platform/ui/Ui.h"

using platform::ui::fromAnsi;
using platform::ui::fromPath;
using platform::ui::fromShown;
using platform::ui::toAnsi;
using platform::ui::toPath;

// Windows-1252: 0x99 is the trade mark sign, 0x80 the euro sign, 0xE9 e-acute (as Latin-1).
TEST(Ansi, RoundTripsWindows1252) {
    const std::string bytes = "Velantrix\x99 \x80 caf\xE9";
    const QString q = fromAnsi(bytes);
    EXPECT_EQ(q, QString::fromUtf8("Velantrix\u2122 \u20ac caf\u00e9"));
    EXPECT_EQ(toAnsi(q), bytes);
}

// Each byte string read as a text (Windows-1252, byte by byte) and as a path (a well-formed UTF-8
// sequence as its letter, every other byte as Windows-1252). Code points worked out by hand from the
// Windows-1252 chart and the UTF-8 bit patterns (DF 93 = 11011111 10010011 -> U+07D3).
TEST(Ansi, TextsAreWindows1252PathsReadUtf8WhereValid) {
    const struct {
        const char* bytes;
        const char* text; // UTF-8 of the expected text
        const char* path; // UTF-8 of the expected path
    } cases[] = {
        {"Tavrin - M\xC3\xBCller.RRI", "Tavrin - M\u00c3\u00bcller.RRI", "Tavrin - M\u00fcller.RRI"},
        {"/tmp/\xC4\x8C" "as \xC3\xA4 \xC3\xB6/x", "/tmp/\u00c4\u0152as \u00c3\u00a4 \u00c3\u00b6/x",
         "/tmp/\u010cas \u00e4 \u00f6/x"},
        {"caf\xE9 in \xC3\xA4", "caf\u00e9 in \u00c3\u00a4", "caf\u00e9 in \u00e4"},
        {"Gr\xFC\xDF" "e \x84" "a\x93", "Gr\u00fc\u00dfe \u201ea\u201c", "Gr\u00fc\u00dfe \u201ea\u201c"},
        {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\u00e2\u201a\u00ac \u00f0\u0178\u02dc\u20ac", "\u20ac \U0001F600"},
        // Windows-1252 texts whose bytes form UTF-8 sequences.
        {"Station \x84Gru\xDF\x93", "Station \u201eGru\u00df\u201c", "Station \u201eGru\u07d3"},
        {"\xC9\xA0", "\u00c9\u00a0", "\u0260"},
        {"d\xE9j\xE0\xA0\xBB", "d\u00e9j\u00e0\u00a0\u00bb", "d\u00e9j\u083b"},
        // The five bytes Windows-1252 leaves undefined.
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008d\u008f\u0090\u009d", "\u0081\u008d\u008f\u0090\u009d"},
        // Invalid UTF-8: a Latin-1 name, cut and malformed sequences.
        {"M\xFCller.RRI", "M\u00fcller.RRI", "M\u00fcller.RRI"},
        {"end \xC3", "end \u00c3", "end \u00c3"},
        {"\xC3(", "\u00c3(", "\u00c3("},
        {"\xC0\xAF", "\u00c0\u00af", "\u00c0\u00af"},                           // overlong '/'
        {"\xE0\x80\x80", "\u00e0\u20ac\u20ac", "\u00e0\u20ac\u20ac"},           // overlong NUL
        {"\xED\xA0\x80", "\u00ed\u00a0\u20ac", "\u00ed\u00a0\u20ac"},           // a surrogate
        {"\xF4\x90\x80\x80", "\u00f4\u0090\u20ac\u20ac", "\u00f4\u0090\u20ac\u20ac"}, // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", "\u00f8\u02c6\u20ac\u20ac\u20ac", "\u00f8\u02c6\u20ac\u20ac\u20ac"}, // five-byte form
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromAnsi(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
        EXPECT_EQ(toAnsi(fromAnsi(c.bytes)), c.bytes) << c.bytes;
        EXPECT_EQ(fromPath(c.bytes), QString::fromUtf8(c.path)) << c.bytes;
    }
}

// Every byte comes back from a text as it went in, the undefined ones too.
TEST(Ansi, EveryByteRoundTripsAsText) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const QString q = fromAnsi(all);
    EXPECT_EQ(q.size(), 255);
    EXPECT_EQ(toAnsi(q), all);
}

// The first letter toAnsi would write as '?', whole even where it takes two UTF-16 units, and
// shown in a message as itself, or the first line break. Windows-1252 holds the euro sign and the
// five undefined codes.
TEST(Ansi, FirstLetterOutsideWindows1252) {
    const struct {
        const char* text;
        const char* letter;
    } cases[] = {
        {"caf\u00e9 \u20ac \u0081", ""},
        {"\u010cas \u6f22", "\u010c"},
        {"a\U0001F600b\u010c", "\U0001F600"},
        // A line break would make a one-line text two lines of its file.
        {"ID-1\nID-2\u010c", "\n"},
        {"ID-1\rID-2\nID-3", "\r"},
    };
    for (const auto& c : cases) {
        const QString letter = platform::ui::firstLetterOutsideAnsi(QString::fromUtf8(c.text));
        EXPECT_EQ(letter, QString::fromUtf8(c.letter)) << c.text;
        EXPECT_EQ(fromShown("\"" + platform::ui::letterInShown(letter) + "\""), "\"" + QString::fromUtf8(c.letter) + "\"");
    }
}

// A message joins program text and paths: each part is read its own way, and plainText gives the
// bytes without the marks.
TEST(Ansi, ShownTextsDecodeTextAndPathEachTheirWay) {
    using platform::sys::pathInText;
    using platform::sys::plainText;
    const struct {
        std::string bytes;
        const char* shown;
        std::string plain;
    } cases[] = {
        {"Tavrin - " + pathInText("M\xC3\xBCller.RRI"), "Tavrin - M\u00fcller.RRI", "Tavrin - M\xC3\xBCller.RRI"},
        {"Station \x84Gru\xDF\x93: " + pathInText("/a/M\xFCller.rri") + " \xBB" + pathInText("/\xC3\xA4"),
         "Station \u201eGru\u00df\u201c: /a/M\u00fcller.rri \u00bb/\u00e4",
         "Station \x84Gru\xDF\x93: /a/M\xFCller.rri \xBB/\xC3\xA4"},
        {"Gru\xDF\x93 alone", "Gru\u00df\u201c alone", "Gru\xDF\x93 alone"},
        {"cut " + std::string(1, platform::sys::kPathOpen) + "\xC3\xA4", "cut \u00e4", "cut \xC3\xA4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromShown(c.bytes), QString::fromUtf8(c.shown)) << c.plain;
        EXPECT_EQ(plainText(c.bytes), c.plain);
    }
}

// A path in an edit box comes back with its bytes unless the user changed the text.
TEST(Ansi, PathEditKeepsTheBytes) {
    QLineEdit edit;
    const std::string latin1 = "/data/M\xFCller";
    platform::ui::setPathText(edit, latin1);
    EXPECT_EQ(edit.text(), QString::fromUtf8("/data/M\u00fcller"));
    EXPECT_EQ(platform::ui::pathText(edit), latin1);
    edit.setText(QString::fromUtf8("/data/J\u00fcrgen"));
    EXPECT_EQ(platform::ui::pathText(edit), "/data/J\xC3\xBCrgen");
    QLineEdit plain;
    plain.setText(QString::fromUtf8("/x/\u00e4"));
    EXPECT_EQ(platform::ui::pathText(plain), "/x/\xC3\xA4");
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
