#pragma once
// The line and field routines the RRI reader and its record-or-table rule share: lines as the
// reader takes them, trimming, numbers as the reader reads them, and a line as a notice quotes it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/RriFile.h"
#include "shared/NumberText.h"
#include "shared/StrCon.h"

namespace tavrin::rritext {

// Lines of a text. A line ends at LF, at a run of CRs followed by LF (CR LF, and CR CR LF as some
// tools write), or at a CR followed by anything else (files with CR line ends); a final line break
// adds no empty line.
struct LineReader {
    std::string_view text;
    size_t pos = 0;
    bool ended = false; // the last line read ended with a line break, not with the text
    bool next(std::string_view& line) {
        if (pos >= text.size()) return false;
        // A plain scan: find_first_of looks for each byte in the set of two, a call per byte.
        size_t e = pos;
        while (e < text.size() && text[e] != '\n' && text[e] != '\r') ++e;
        if (e == text.size()) e = std::string_view::npos;
        ended = e != std::string_view::npos;
        if (!ended) {
            line = text.substr(pos);
            pos = text.size();
            return true;
        }
        line = text.substr(pos, e - pos);
        size_t last = e;
        if (text[e] == '\r') {
            const size_t k = text.find_first_not_of('\r', e);
            if (k != std::string_view::npos && text[k] == '\n') last = k;
        }
        pos = last + 1;
        return true;
    }
};

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

inline std::string_view trimBlanks(std::string_view s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// A line's end without the blanks and tabs after its last field: spreadsheets end every line with
// a separator, which reads like a trailing blank, not like an empty last field.
inline std::string_view trimEnd(std::string_view s) {
    // A plain loop: find_last_not_of looks for each byte in the set of two, a call per byte.
    size_t b = s.size();
    while (b > 0 && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(0, b);
}

// Leading blanks and trailing blanks and tabs removed, inner runs of blanks reduced to one.
inline std::string trimCollapse(std::string_view s) {
    s = trimBlanks(trimEnd(s));
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(s[i]);
    }
    return out;
}

// The whole text (blanks around allowed) as a decimal number with "." as decimal point.
inline bool readFullNumber(std::string_view s, double& v) {
    s = trimBlanks(s);
    if (s.empty()) return false;
    bool neg = false;
    if (s.front() == '+' || s.front() == '-') {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !(isDigit(s.front()) || (s.front() == '.' && s.size() > 1 && isDigit(s[1]))))
        return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    if (neg) v = -v;
    return true;
}

// Reads with "." as decimal point and, failing that, with the other separator.
inline std::optional<double> tryAnySep(std::string_view s) {
    double v = 0;
    if (readFullNumber(s, v)) return v;
    std::string second;
    if (s.find('.') != std::string_view::npos) {
        second.assign(s);
        std::replace(second.begin(), second.end(), '.', ',');
    }
    if (s.find(',') != std::string_view::npos) {
        second.assign(s);
        std::replace(second.begin(), second.end(), ',', '.');
    }
    if (!second.empty() && readFullNumber(second, v)) return v;
    return std::nullopt;
}

// The number an RR field writes: the whole field, with "." or, after digits alone, "," as its decimal
// point ("812,50"); or such a number followed by a mark after a comma or a semicolon ("785.20,0",
// "812.00;1"). Anything else ("846abc", a clock "20:00:00", "0x320", text) is no number.
inline shared::FieldNumber intervalFieldNumber(std::string_view s) {
    shared::FieldNumber n = shared::ReadNumber(s);
    if (n.fault != shared::NumberFault::NotANumber) return n;
    // The number before a mark: up to the first ";", or up to the first "," that is no decimal comma
    // (one after digits alone and before a digit), where the next "," then ends it.
    const size_t semicolon = s.find(';');
    std::string_view head = s.substr(0, semicolon);
    const size_t comma = head.find(',');
    if (comma == std::string_view::npos && semicolon == std::string_view::npos) return n;
    bool decimalComma = false;
    if (comma != std::string_view::npos) {
        std::string_view before = trimBlanks(head.substr(0, comma));
        if (!before.empty() && (before.front() == '+' || before.front() == '-')) before.remove_prefix(1);
        decimalComma = !before.empty() && std::all_of(before.begin(), before.end(), isDigit) && comma + 1 < head.size() &&
                       isDigit(head[comma + 1]);
        head = decimalComma ? head.substr(0, head.find(',', comma + 1)) : head.substr(0, comma);
    }
    n = shared::ReadNumber(head, decimalComma ? shared::DecimalMark::Comma : shared::DecimalMark::Point);
    // A mark after nothing is no number either.
    if (n.fault == shared::NumberFault::Empty) n.fault = shared::NumberFault::NotANumber;
    return n;
}

// The RR value of a field (above): a field that is no number reads as 0. False for a value no record
// can hold: not finite ("inf", "nan", beyond the double range) or longer than a day.
inline bool intervalNumber(std::string_view s, double& out) {
    out = 0;
    const shared::FieldNumber n = intervalFieldNumber(s);
    if (n.fault == shared::NumberFault::Empty || n.fault == shared::NumberFault::NotANumber) return true;
    if (!n.ok() || !(std::fabs(n.value) <= kMaxRRms)) return false;
    out = n.value;
    return true;
}

// A beat's type in a field of its own after the interval ("N", "V", "SVE"): one to three letters.
// Words that stand for a missing value are none: the field before them is no interval.
inline constexpr size_t kLongestBeatLabel = 3;
inline bool isBeatLabel(std::string_view f) {
    f = trimBlanks(f);
    if (f.empty() || f.size() > kLongestBeatLabel) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!std::all_of(f.begin(), f.end(), letter)) return false;
    for (const std::string_view missing : {"na", "nan", "inf"})
        if (shared::EqualsNoCase(f, missing)) return false;
    return true;
}

// The field of a trimmed line that holds its RR interval at separator sep: the last, or the one
// before it where the last is a beat label after two fields at least (a time and an interval; in a
// line of two fields the text is the interval, which reads as 0). The whole line where it holds no
// separator.
inline std::string_view intervalField(std::string_view line, char sep) {
    const size_t p = line.rfind(sep);
    if (p == std::string_view::npos) return line;
    if (!isBeatLabel(line.substr(p + 1))) return line.substr(p + 1);
    std::string_view before = line.substr(0, p);
    // Runs of blanks are one separator; two tabs hold an empty field.
    if (sep == ' ') before = trimBlanks(before);
    const size_t q = before.rfind(sep);
    return q == std::string_view::npos ? line.substr(p + 1) : before.substr(q + 1);
}

// The RR value of a beat line: its interval field (above) of the trimmed line. False for an
// impossible value; `field` then holds its text.
inline bool lineValue(std::string_view line, char sep, double& v, std::string_view& field) {
    v = 0;
    line = trimBlanks(trimEnd(line));
    field = intervalField(line, sep);
    // A line without a separator is its own field and gives no interval.
    if (field.size() == line.size()) return true;
    return intervalNumber(field, v);
}


// A line of the file as a notice quotes it: tabs shown as such, long lines cut.
inline std::string quotedLine(std::string_view line) {
    std::string out;
    for (char c : line.substr(0, 60)) {
        if (c == '\t')
            out += "<TAB>";
        else
            out += c;
    }
    return "\"" + out + (line.size() > 60 ? "...\"" : "\"");
}

// What a beat line holds, for the notices that say what was expected.
inline constexpr const char* kBeatLineForm =
    "a beat line was expected: the time of the beat (elapsed ms such as 812.00, or a clock time), a blank or "
    "a tab, and the RR interval in milliseconds.";

inline std::vector<std::string_view> splitAt(std::string_view t, char sep) {
    std::vector<std::string_view> fields;
    for (size_t at = 0;;) {
        const size_t next = t.find(sep, at);
        fields.push_back(t.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) return fields;
        at = next + 1;
    }
}

} // namespace tavrin::rritext
