#pragma once
// Reader and writer of ini-style text files. The file's lines are kept in their order, so writing
// the file back changes only the entries that were written; comment lines and lines without "="
// are left out of the look-ups but stay in the file. Texts are 8-bit byte strings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ini {

struct Options {
    bool dropComments = true;           // lines beginning with ";" hold no entry
    bool dropLinesWithoutEquals = true; // a line without "=" holds no entry (else: key with empty value)
    bool trimAroundEquals = true;       // blanks and tabs directly before and after "=" are dropped
    bool stripQuotes = true;            // a value in matching single or double quotes loses them
};

// Decimal integer of 32 bits (leading sign allowed), or hexadecimal after "0x" (up to 32 bits, taken as
// the two's complement pattern); blanks around the number are allowed. Nothing else is a number.
std::optional<int32_t> parseInteger(std::string_view text);


// Splits bytes into lines ended by LF or CR LF. Each line's ending ("\r\n", "\n" or "" for a last line
// without one) is returned in the same place of `ends` when it is given.
std::vector<std::string> splitLines(std::string_view bytes, std::vector<std::string>* ends = nullptr);

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const Options& options) : options_(options) {}

    const Options& options() const { return options_; }
    void setOptions(const Options& options);

    // Replaces the content by the file's; false when the file cannot be read (the content is then empty).
    bool load(const std::string& path);
    void loadFromText(std::string_view bytes);
    void clear();

    // The path last loaded or saved.
    const std::string& path() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // The whole file as it is written.
    std::string text() const;
    bool save(const std::string& path);
    bool save() { return save(path_); }
    // The errno of the last failed save, 0 after a good one.
    int saveError() const { return saveError_; }

    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    // The value of the first entry of the key in the section; names match without regard to case.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    std::string readString(std::string_view section, std::string_view key, const std::string& def) const;
    // A value that is not an integer gives the default; `fault`, when given, then says so as
    // `[section] "key" = "12abc" is no whole number`, and is emptied for a value read or missing.
    int32_t readInteger(std::string_view section, std::string_view key, int32_t def, std::string* fault = nullptr) const;
    // Integers: 0 false, any other value true.
    bool readBool(std::string_view section, std::string_view key, bool def, std::string* fault = nullptr) const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int32_t value);
    void writeBool(std::string_view section, std::string_view key, bool value);

    std::size_t lineCount() const { return lines_.size(); }
    std::string lineText(std::size_t index) const { return lines_.at(index).text; }

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        std::string text;
        Kind kind = Kind::Other;
        std::string name;           // section name (Section) or key (Entry)
        std::string value;          // Entry: the value as read
        std::size_t valueStart = 0; // Entry: where the value's text begins in `text`
        char quote = 0;             // Entry: the quote around the value, 0 for none
        std::string end;            // the line's ending as read: "\r\n", "\n", or "" for an unended last line
    };

    void parse(Line& line) const;
    void insertLine(std::size_t at, const std::string& text);
    // Index of the first entry of the key in the section, or npos.
    std::size_t find(std::string_view section, std::string_view key) const;
    static std::string composeValue(std::string_view value, char quote);

    Options options_;
    std::vector<Line> lines_;
    std::string newline_ = "\r\n"; // ending of lines the object adds: the file's first ending
    std::string path_;
    int saveError_ = 0;
};

} // namespace platform::ini
