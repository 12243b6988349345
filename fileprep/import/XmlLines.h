#pragma once
// Line and tag scanning of the XML recording formats (Dyna-Vision, Mortara). Both read their files
// line by line and find elements by the text of a line, not by an XML parser: a fast line scanner that
// hands out views into a large buffer (recordings of hours run to hundreds of megabytes), and the few
// text rules the formats use to take a line apart.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileprep/import/ByteSource.h"

namespace pramo {

// Lines of a source from a byte offset on, ended by LF, CR LF or the end. A line is a view valid until
// the next call. A line longer than kMaxLine keeps its first kMaxLine bytes. Each byte is read and
// looked at once, so scanning is linear in the size of the source.
class TLineScanner {
public:
    static constexpr std::size_t kMaxLine = 1 << 20;
    explicit TLineScanner(const ByteSource& src, std::uint64_t start = 0);
    // The next line, or false at the end of the source.
    bool next(std::string_view& line);
    // Lines handed out so far.
    std::uint64_t count() const { return count_; }
    // Offset just after the last line handed out (its line end included).
    std::uint64_t position() const { return pos_; }
    // Whether the last line handed out ended with a line end (false for a line cut by the end of the file).
    bool lastEnded() const { return ended_; }
    bool atEnd() const { return pos_ >= src_.size(); }

private:
    bool refill();
    const ByteSource& src_;
    std::vector<char> buf_;
    std::size_t begin_ = 0, end_ = 0; // unread bytes of buf_
    std::uint64_t bufPos_;            // source offset of buf_[end_]
    std::uint64_t pos_;
    std::uint64_t count_ = 0;
    bool ended_ = true;
    std::string long_;
};

// The text after the first double quote and, of that, the text before the next one (all of the rest
// when there is none); empty when the line holds no double quote.
std::string_view FirstQuoted(std::string_view line);
// The line without its leading and trailing TABs.
std::string_view TrimTabs(std::string_view line);
// The line without its leading and trailing blanks and TABs.
std::string_view TrimBlanks(std::string_view line);
// The name of the element the line opens: the text between its first "<" and the first blank after it.
std::string_view ElementName(std::string_view line);
// The value of attribute `name` (name="value", the name after a blank or TAB); nothing when the line
// has no such attribute or its value has no closing quote.
std::optional<std::string_view> AttributeValue(std::string_view line, std::string_view name);

// Whether the line, reduced to its blanks and small letters a..z (and "/" when keepSlash), holds the
// word bounded by blanks or the ends. `scratch` is reused between calls so a scan allocates nothing.
bool ReducedHoldsWord(std::string_view line, std::string_view word, bool keepSlash, std::string& scratch);

// Splits a line at each single blank: empty tokens come from leading, trailing or doubled blanks.
template <typename Each> void ForEachBlankToken(std::string_view line, Each each) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t b = line.find(' ', start);
        if (b == std::string_view::npos) {
            each(line.substr(start));
            return;
        }
        each(line.substr(start, b - start));
        start = b + 1;
    }
}

// A token of optional "-" or "+" and digits as an integer (up to 18 digits); nothing otherwise.
std::optional<std::int64_t> PlainInteger(std::string_view token);

} // namespace pramo
