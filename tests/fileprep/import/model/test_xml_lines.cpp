/*
 * Checks a scanner that hands out the lines of a byte source, and the small text functions that
 * take such lines apart. A helper feeds a text through a MemorySource, collects each line with its
 * end mark and byte position, and checks the end state on every run, so the scanner tests need
 * only compare lists. The text functions get literal input, much of it with a quote, digit or name
 * that is missing or incomplete.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileprep/import/XmlLines.h"

using namespace pramo;

namespace {

struct Scanned {
    std::vector<std::string> lines;
    std::vector<bool> ended;
    std::vector<std::uint64_t> positions;
};

// start is the byte offset at which scanning begins. next has to come first in each round, since
// lastWhole and position describe the line it has just given.
Scanned scan(const std::string& text, std::uint64_t start = 0) {
    MemorySource src(text);
    TLineScanner s(src, start);
    Scanned out;
    for (std::string_view line; s.next(line);) {
        out.lines.emplace_back(line);
        out.ended.push_back(s.lastWhole());
        out.positions.push_back(s.position());
    }
    EXPECT_TRUE(s.atEnd());
    EXPECT_EQ(s.count(), out.lines.size());
    return out;
}

} // namespace

TEST(XmlLines, LineEndsPositionsAndTheLastLine) {
    const Scanned a = scan("one\r\ntwo\n\nlast");
    EXPECT_EQ(a.lines, (std::vector<std::string>{"one", "two", "", "last"}));
    EXPECT_EQ(a.ended, (std::vector<bool>{true, true, true, false}));
    // A position is the offset behind the line and its end: 3 + 2 = 5, 5 + 4 = 9, then 10 for the
    // empty line and 14 at the end of the text.
    EXPECT_EQ(a.positions, (std::vector<std::uint64_t>{5, 9, 10, 14}));
    EXPECT_EQ(scan("one\r\ntwo\n\nlast", 5).lines, (std::vector<std::string>{"two", "", "last"}));
    EXPECT_TRUE(scan("").lines.empty());
    EXPECT_EQ(scan("x\n").lines, (std::vector<std::string>{"x"}));
}

// Lines across the scanner's chunks, and a line longer than it keeps, compared with a plain split.
TEST(XmlLines, ChunksAndOverlongLines) {
    std::string text;
    std::vector<std::string> want;
    for (int i = 0; i < 700; ++i) {
        want.push_back(std::string(static_cast<std::size_t>(i * 7 % 1500), static_cast<char>('a' + i % 26)));
        text += want.back() + (i % 3 ? "\n" : "\r\n");
    }
    // The two letters show where the kept part stops: the last h is still kept, a z would be one
    // byte too many.
    const std::string huge = std::string(TLineScanner::kMaxLine, 'h') + std::string(1500000, 'z');
    text += huge + "\nafter\n";
    want.push_back(std::string(TLineScanner::kMaxLine, 'h'));
    want.push_back("after");
    const Scanned s = scan(text);
    ASSERT_EQ(s.lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(s.lines[i], want[i]) << i;
    // The dropped tail still counts, or positions after an overlong line would be too small.
    EXPECT_EQ(s.positions.back(), text.size());
    EXPECT_FALSE(s.ended[700]); // the overlong line is kept in part
    EXPECT_TRUE(s.ended[701]);
}

TEST(XmlLines, TextRules) {
    EXPECT_EQ(FirstQuoted("<a b=\"1.01\" c=\"x\">"), "1.01");
    // A missing closing quote gives the rest of the text here, while AttributeValue below gives
    // nothing.
    EXPECT_EQ(FirstQuoted("<a b=\"open"), "open");
    EXPECT_EQ(FirstQuoted("none"), "");
    EXPECT_EQ(TrimTabs("\t\t<m>\t"), "<m>");
    EXPECT_EQ(TrimTabs(" <m>"), " <m>");
    EXPECT_EQ(ElementName("\t\t<realtime I=\"1\" />"), "realtime");
    EXPECT_EQ(ElementName("text"), "");

    const std::string line = "<realtime II=\"5\" I=\"3\" aVI=\"9\"\tV1=\"-2\" V2=\"7";
    EXPECT_EQ(AttributeValue(line, "I"), std::optional<std::string_view>("3")); // not the end of "II" or "aVI"
    EXPECT_EQ(AttributeValue(line, "II"), std::optional<std::string_view>("5"));
    EXPECT_EQ(AttributeValue(line, "V1"), std::optional<std::string_view>("-2")); // after a TAB
    EXPECT_FALSE(AttributeValue(line, "V2"));                                      // no closing quote
    EXPECT_FALSE(AttributeValue(line, "V3"));

    std::string scratch;
    struct Case {
        const char* line;
        const char* word;
        bool slash, holds;
    } cases[] = {{"  <digits>", "digits", false, true},     {"  </digits>", "digits", false, true},
                 {"  </digits>", "/digits", true, true},     {"  <digits>", "/digits", true, false},
                 {"<code code=\"X\"/>", "code", false, true}, {"<codeSystem/>", "code", false, false},
                 {"1 2 3", "digits", false, false},          {"<DIGITS>", "digits", false, false}};
    // A word without a slash matches the opening and the closing tag, one with a slash only the
    // closing tag. The name must be complete and in the same case.
    for (const Case& c : cases) EXPECT_EQ(ReducedHoldsWord(c.line, c.word, c.slash, scratch), c.holds) << c.line << " " << c.word;

    struct Int {
        const char* text;
        std::optional<std::int64_t> value;
    } ints[] = {{"12", 12}, {"-7", -7}, {"+3", 3}, {"", std::nullopt}, {"-", std::nullopt}, {"1.5", std::nullopt},
                {"12a", std::nullopt}, {"1234567890123456789", std::nullopt}};
    // The last text has 19 digits and its value would still fit in 64 bits, yet it is refused.
    for (const Int& i : ints) EXPECT_EQ(PlainInteger(i.text), i.value) << i.text;

    std::vector<std::string> tokens;
    // Each blank separates two tokens and empty ones are kept, so four blanks give five tokens.
    ForEachBlankToken(" a  b ", [&](std::string_view t) { tokens.emplace_back(t); });
    EXPECT_EQ(tokens, (std::vector<std::string>{"", "a", "", "b", ""}));
}
