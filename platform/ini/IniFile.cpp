/*
 * Holds an ini file as a list of lines, each with its raw text, its ending and what was read out
 * of that text. Loading splits the bytes and passes each line through parse, which sorts it into
 * section, entry or other; look-ups then scan the list from the top, with no index beside it.
 * Writing edits a line's raw text or inserts a new line and parses that line again, so the raw
 * text is the master and the parsed fields follow from it. text() joins the raw parts for saving.
 */
#include "platform/ini/IniFile.h"

#include "platform/sys/Sys.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>


namespace platform::ini {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds only the letters A to Z, whatever the locale; bytes above 127 must match exactly, so
// accented letters in names stay case-sensitive.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

} // namespace

// The whole trimmed text must be used up by the number, so "12abc" and an empty text give nullopt.
std::optional<int32_t> parseInteger(std::string_view text) {
    std::string_view s = trimBlanks(text);
    // A bare "0x" is too short for this branch and fails below, where the decimal reading stops at
    // the "x". A sign before "0x" fails the same way.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        std::string_view digits = s.substr(2);
        uint64_t v = 0;
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
        if (ec != std::errc() || p != digits.data() + digits.size() || v > 0xFFFFFFFFull) return std::nullopt;
        // The bit pattern is kept: "0xFFFFFFFF" gives -1 and "0x80000000" gives INT32_MIN.
        return static_cast<int32_t>(static_cast<uint32_t>(v));
    }
    // std::from_chars takes a minus but no plus, so the plus is removed here. The second sign must
    // be refused by hand, or "+-5" would be read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

// Bytes ending in a line break give no extra empty line after it, and empty input gives no lines.
// "a\r\nb" gives "a" and "b" with the endings "\r\n" and "". A CR without an LF after it stays in
// the line's text.
std::vector<std::string> splitLines(std::string_view bytes, std::vector<std::string>* ends) {
    std::vector<std::string> lines;
    if (ends) ends->clear();
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t nl = bytes.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            if (ends) ends->emplace_back();
            break;
        }
        std::size_t stop = nl;
        // The test against start keeps an empty line from looking at the byte before it, which at
        // the very beginning would lie outside the buffer.
        const bool crlf = stop > start && bytes[stop - 1] == '\r';
        if (crlf) --stop;
        lines.emplace_back(bytes.substr(start, stop - start));
        if (ends) ends->emplace_back(crlf ? "\r\n" : "\n");
        start = nl + 1;
    }
    return lines;
}

// The raw texts do not depend on the options, so parsing them again is enough; nothing has to be
// reloaded.
void IniFile::setOptions(const Options& options) {
    options_ = options;
    for (Line& l : lines_)
        parse(l);
}

// Derives all other fields from line.text, leaving line.end alone. The fields are reset first
// because the same line is parsed again after a write or a change of options.
void IniFile::parse(Line& line) const {
    line.kind = Kind::Other;
    line.name.clear();
    line.value.clear();
    line.valueStart = 0;
    line.quote = 0;
    const std::string& t = line.text;
    std::size_t p = 0;
    while (p < t.size() && isBlank(t[p]))
        ++p;
    // Text after the "]" is ignored. Without a "]" the line goes on as a possible entry, so "[a=b"
    // has the key "[a".
    if (p < t.size() && t[p] == '[') {
        const std::size_t close = t.find(']', p + 1);
        if (close != std::string::npos) {
            line.kind = Kind::Section;
            line.name = std::string(trimBlanks(std::string_view(t).substr(p + 1, close - p - 1)));
            return;
        }
    }
    if (options_.dropComments && p < t.size() && t[p] == ';') return;
    // The first "=" divides the line: "a=b=c" has the key "a" and the value "b=c".
    const std::size_t eq = t.find('=');
    if (eq == std::string::npos) {
        if (options_.dropLinesWithoutEquals) return;
        const std::string_view key = trimBlanks(t);
        if (key.empty()) return;
        line.kind = Kind::Entry;
        line.name = std::string(key);
        // The value starts at the end of the text; together with the absent "=" this tells
        // writeString to add one.
        line.valueStart = t.size();
        return;
    }
    std::string_view key = std::string_view(t).substr(0, eq);
    while (!key.empty() && isBlank(key.front()))
        key.remove_prefix(1);
    if (options_.trimAroundEquals)
        while (!key.empty() && isBlank(key.back()))
            key.remove_suffix(1);
    if (key.empty()) return;
    std::size_t vs = eq + 1;
    if (options_.trimAroundEquals)
        while (vs < t.size() && isBlank(t[vs]))
            ++vs;
    std::string_view raw = std::string_view(t).substr(vs);
    line.kind = Kind::Entry;
    line.name = std::string(key);
    // Taken before the quotes are stripped, so it points at the opening quote. For `key = "ab"` it
    // is 6, the value is `ab`, and a rewrite replaces everything from the quote on.
    line.valueStart = vs;
    if (options_.stripQuotes && raw.size() >= 2 && isQuote(raw.front()) && raw.back() == raw.front()) {
        line.quote = raw.front();
        raw = raw.substr(1, raw.size() - 2);
    }
    line.value = std::string(raw);
}

bool IniFile::load(const std::string& path) {
    // Set even when reading fails, so a later save() without a path goes to this file.
    path_ = path;
    const auto bytes = platform::sys::readWholeFile(path);
    if (!bytes) {
        lines_.clear();
        return false;
    }
    loadFromText(*bytes);
    return true;
}

void IniFile::loadFromText(std::string_view bytes) {
    std::vector<std::string> ends;
    const std::vector<std::string> texts = splitLines(bytes, &ends);
    lines_.clear();
    lines_.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Line l;
        l.text = texts[i];
        l.end = ends[i];
        parse(l);
        lines_.push_back(std::move(l));
    }
    // A text that is empty or has a single unended line offers no ending to copy, so CR LF is
    // used.
    newline_ = (!ends.empty() && !ends.front().empty()) ? ends.front() : std::string("\r\n");
}

void IniFile::clear() {
    lines_.clear();
    newline_ = "\r\n";
}

std::string IniFile::text() const {
    std::string out;
    for (const Line& l : lines_) {
        out += l.text;
        out += l.end;
    }
    return out;
}

bool IniFile::save(const std::string& path) {
    saveError_ = platform::sys::writeFileAtomically(path, text());
    if (saveError_ != 0) return false;
    // Changed only after a successful write; a failed save to another path leaves the object tied
    // to the old one.
    path_ = path;
    return true;
}

// Each header switches inSection afresh, so a section that appears in several blocks is searched
// through all of them and the earliest match wins.
std::size_t IniFile::find(std::string_view section, std::string_view key) const {
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.kind == Kind::Section)
            inSection = equalsNoCase(l.name, section);
        else if (l.kind == Kind::Entry && inSection && equalsNoCase(l.name, key))
            return i;
    }
    return std::string::npos;
}

bool IniFile::sectionExists(std::string_view section) const {
    for (const Line& l : lines_)
        if (l.kind == Kind::Section && equalsNoCase(l.name, section)) return true;
    return false;
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    return find(section, key) != std::string::npos;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    const std::size_t i = find(section, key);
    if (i == std::string::npos) return std::nullopt;
    return lines_[i].value;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                const std::string& def) const {
    auto v = value(section, key);
    return v ? *v : def;
}

int32_t IniFile::readInteger(std::string_view section, std::string_view key, int32_t def, std::string* fault) const {
    if (fault) fault->clear();
    auto v = value(section, key);
    if (!v) return def;
    auto n = parseInteger(*v);
    if (!n && fault)
        *fault = "[" + std::string(section) + "] \"" + std::string(key) + "\" = \"" + *v + "\" is no whole number";
    return n ? *n : def;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def, std::string* fault) const {
    // The default travels as 1 or 0, so a missing key or a value that is no integer returns it
    // unchanged.
    return readInteger(section, key, def ? 1 : 0, fault) != 0;
}

std::string IniFile::composeValue(std::string_view value, char quote) {
    std::string v(value);
    // A line holds one entry; line breaks inside a value would split it.
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    if (quote) return quote + v + quote;
    return v;
}

// `at` may be at most the number of lines. Inserting moves the lines behind it, so indexes and
// references taken before are no longer valid.
void IniFile::insertLine(std::size_t at, const std::string& text) {
    // An unended last line must get an ending first, or the new text would run on in the same
    // line.
    if (at == lines_.size() && !lines_.empty() && lines_.back().end.empty()) lines_.back().end = newline_;
    Line l;
    l.text = text;
    l.end = newline_;
    parse(l);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(l));
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    // Quotes keep a value whose blanks or quotes the reading rules would otherwise take away.
    auto quoteFor = [&](char existing) -> char {
        // A quote already in the file is kept, even around a value that becomes empty.
        if (existing) return existing;
        if (value.empty()) return 0;
        // Only leading blanks need this: parse leaves blanks at the end of a value alone.
        const bool leadingBlank = options_.trimAroundEquals && isBlank(value.front());
        // The value 'a' is written as "'a'"; reading strips only the outer pair and returns it
        // with its own quotes.
        const bool looksQuoted = options_.stripQuotes && value.size() >= 2 && isQuote(value.front()) &&
                                 value.back() == value.front();
        return (leadingBlank || looksQuoted) ? '"' : 0;
    };

    const std::size_t i = find(section, key);
    if (i != std::string::npos) {
        Line& l = lines_[i];
        if (l.value == value) return; // unchanged lines stay byte for byte as read
        const char q = quoteFor(l.quote);
        // Keeps the key's spelling, its indent and the blanks around "=" as they stand in the
        // file.
        std::string prefix = l.text.substr(0, l.valueStart);
        if (l.valueStart == l.text.size() && l.text.find('=') == std::string::npos) prefix += "=";
        l.text = prefix + composeValue(value, q);
        parse(l);
        return;
    }
    const std::string entry = std::string(key) + "=" + composeValue(value, quoteFor(0));

    // After the last entry of the section's first block, or right after its header.
    std::size_t header = std::string::npos;
    for (std::size_t k = 0; k < lines_.size(); ++k)
        if (lines_[k].kind == Kind::Section && equalsNoCase(lines_[k].name, section)) {
            header = k;
            break;
        }
    if (header == std::string::npos) {
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        insertLine(lines_.size(), entry);
        return;
    }
    // Comments and empty lines at the end of the block stay below the new entry. With the header
    // at 0, an entry at 1, an empty line at 2 and the next header at 3, it goes in at 2.
    std::size_t at = header + 1;
    for (std::size_t k = header + 1; k < lines_.size() && lines_[k].kind != Kind::Section; ++k)
        if (lines_[k].kind == Kind::Entry) at = k + 1;
    insertLine(at, entry);
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int32_t value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

} // namespace platform::ini
