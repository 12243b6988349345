#pragma once
// The line and field routines the RRI reader and its record-or-table rule share: lines as the
// reader takes them, trimming, numbers as the reader reads them, and a line as a notice quotes it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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
    bool ended = false;   // the last line read ended with a line break, not with the text
    int64_t count = 0;    // the lines read
    size_t nextLF = 0;    // the first LF at or after pos, once looked for (text.size() for none)
    bool lfFound = false;
    bool next(std::string_view& line) {
        if (pos >= text.size()) return false;
        ++count;
        // memchr over the line alone: a CR is looked for only before the next LF, which is looked for
        // again only once passed, so that a file of LF or of CR line ends is read in one pass.
        if (!lfFound || nextLF < pos) {
            const void* lf = std::memchr(text.data() + pos, '\n', text.size() - pos);
            nextLF = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
            lfFound = true;
        }
        const void* cr = std::memchr(text.data() + pos, '\r', nextLF - pos);
        const size_t e = cr ? static_cast<size_t>(static_cast<const char*>(cr) - text.data()) : nextLF;
        ended = e != text.size();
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
    if (shared::ReadShortDecimal(s.data(), s.data() + s.size(), v)) {
        if (neg) v = -v;
        return true;
    }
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

// Digits grouped by thousands points before a decimal comma ("1.234,50", "12.345,5"): the number
// without its points, or "" for any other text. Groups of other sizes are a number and a mark
// after it ("785.20,0").
inline std::string withoutThousandsPoints(std::string_view s) {
    s = trimBlanks(s);
    const size_t comma = s.find(',');
    if (comma == std::string_view::npos || s.find('.') == std::string_view::npos) return {};
    std::string_view whole = s.substr(0, comma);
    if (!whole.empty() && (whole.front() == '+' || whole.front() == '-')) whole.remove_prefix(1);
    const std::vector<std::string_view> groups = [&] {
        std::vector<std::string_view> g;
        for (size_t at = 0;;) {
            const size_t next = whole.find('.', at);
            g.push_back(whole.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
            if (next == std::string_view::npos) return g;
            at = next + 1;
        }
    }();
    const auto digits = [](std::string_view p) { return std::all_of(p.begin(), p.end(), isDigit); };
    // A first group of 0 is seconds before a mark ("0.812,0").
    if (groups.front().empty() || groups.front().size() > 3 || groups.front().front() == '0' || !digits(groups.front()))
        return {};
    for (size_t i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3 || !digits(groups[i])) return {};
    const std::string_view fraction = s.substr(comma + 1);
    if (fraction.empty() || !digits(fraction)) return {};
    std::string out(s);
    std::erase(out, '.');
    return out;
}

// The number an RR field writes: the whole field, with "." or, after digits alone, "," as its decimal
// point ("812,50"), thousands points before a decimal comma ("1.234,50") too; or such a number
// followed by a mark after a comma or a semicolon ("785.20,0", "812.00;1"). Anything else ("846abc",
// a clock "20:00:00", "0x320", text) is no number.
inline shared::FieldNumber intervalFieldNumber(std::string_view s) {
    shared::FieldNumber n = shared::ReadNumber(s);
    if (n.fault != shared::NumberFault::NotANumber) return n;
    if (const std::string grouped = withoutThousandsPoints(s); !grouped.empty())
        return shared::ReadNumber(grouped, shared::DecimalMark::Comma);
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

// Words that stand for a missing value: the field is an interval left out, not a label.
inline bool isMissingWord(std::string_view f) {
    if (!f.empty() && (f.front() == '+' || f.front() == '-')) f.remove_prefix(1);
    for (const std::string_view missing : {"na", "nan", "inf", "infinity"})
        if (shared::EqualsNoCase(f, missing)) return true;
    return false;
}

// A field after a beat's interval that labels it: its type ("N", "(N)", "Normal"), a WFDB beat symbol
// ("/", "|", "~", "+", "!") or a unit ("ms"): text that holds no digit and stands for no missing value.
inline bool isLabel(std::string_view f) {
    f = trimBlanks(f);
    return !f.empty() && std::none_of(f.begin(), f.end(), isDigit) && !isMissingWord(f);
}

// The grammar of a line of a record. Every step that looks at a line asks readLine, so that a line
// is one thing wherever it stands: the first beat, the beat lines, the open dialog's test of line 2,
// the record-or-table decision and the notices.
//
//   the line                                            kind              for example
//   nothing, or blanks and tabs only                    Blank             ""  " <TAB> "
//   [time ...] interval [labels]                        Beat              "812.00<TAB>790.00"  "1<TAB>N<TAB>812"
//                                                                         "10:25:00.812 790 V"  "0.00<TAB>812,50;1"
//   interval [one mark]                                 Beat, Alone       "790"  "790 V"  "790 (N)"  "790 ms"
//   a time and its separator, nothing after             Lost              "80000481.36<TAB>"  "10:37:14.291 "
//   words first, whatever follows                       Text              "Patient ID: 12345"  "Segment 2"  "Bed 4"
//   "#" first; a number with words and no time          Text              "# note"  "24 HOUR HOLTER"  "12 PVC"
//   time ... a field that begins as a number, is none   NotANumber        "812.00<TAB>846abc"  "0.00<TAB>20:00:00"
//   time ... a number no record holds                   Impossible        "0.00<TAB>1e300"
//
// A time is a field that writes a time or a number (writesTime): elapsed ms or s, minutes, a beat or
// sample number, a clock, a date before a clock; fields may stand between it and the interval (a sample
// number, a beat type).
// Labels follow the interval: fields that hold no digit (a type, a unit, a WFDB beat symbol), and one
// capital glued to it ("812.00N"). One mark is a label of one character, one in parentheses, or "ms".
// Runs of blanks are one separator; the interval is the last field at the file's separator, or at a
// blank or tab where the line has none.
struct TLineRead {
    enum TKind { Blank, Beat, Text, Lost, NotANumber, Impossible };
    TKind Kind = Blank;
    double Value = 0;       // Beat: the interval, ms
    std::string_view Field; // the interval's field; Text and Lost: the line
    bool Alone = false;     // no time before the interval
    bool Labelled = false;  // labels follow the interval
    std::string_view Lead;  // what stands before the interval: its time first
};

inline bool isBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

// Whether the text from `at` begins as a number: a sign, then a digit or a point before a digit.
inline bool beginsAsNumberAt(std::string_view f, size_t at) {
    if (at < f.size() && (f[at] == '+' || f[at] == '-')) ++at;
    return at < f.size() && (isDigit(f[at]) || (f[at] == '.' && at + 1 < f.size() && isDigit(f[at + 1])));
}
inline bool beginsAsNumber(std::string_view f) {
    return beginsAsNumberAt(trimBlanks(f), 0);
}

// Whether a field writes a time or a number, as a beat line's first field does: it begins as a number
// and holds digits and the marks of numbers, clocks and dates alone, an exponent, an ISO date's "T"
// and "Z", and a month's name between a date's marks ("15-Mar-2024"). "24h", "2nd" and "0x320" are
// words.
inline bool writesTime(std::string_view f) {
    if (!beginsAsNumberAt(f, 0)) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (isDigit(c) || c == '.' || c == ',' || c == ':' || c == '/' || c == '-' || c == '+' || c == ';') continue;
        const bool afterDigit = i > 0 && isDigit(f[i - 1]), last = i + 1 == f.size();
        if ((c == 'e' || c == 'E') && afterDigit && !last && (isDigit(f[i + 1]) || f[i + 1] == '-' || f[i + 1] == '+'))
            continue;
        if (c == 'T' && afterDigit && !last && isDigit(f[i + 1])) continue;
        if (c == 'Z' && afterDigit && last) continue;
        size_t j = i;
        while (j < f.size() && letter(f[j])) ++j;
        const bool month = i > 0 && (f[i - 1] == '-' || f[i - 1] == '/' || f[i - 1] == '.') && j < f.size() &&
                           f[j] == f[i - 1] && j - i >= 3 && j - i <= 9;
        if (!month) return false;
        i = j - 1;
    }
    return true;
}

// The first field of a text, past the blanks and tabs before it.
inline std::string_view firstField(std::string_view f) {
    size_t a = 0;
    while (a < f.size() && isBlankOrTab(f[a])) ++a;
    size_t b = a;
    while (b < f.size() && !isBlankOrTab(f[b])) ++b;
    return f.substr(a, b - a);
}

// A line at separator sep (blank or tab), by the grammar above. Plain loops throughout: it reads
// every line of a record, and find_first_of and its kind cost a call per character.
inline TLineRead readLine(std::string_view line, char sep) {
    TLineRead r;
    size_t end = line.size();
    while (end > 0 && isBlankOrTab(line[end - 1])) --end;
    size_t begin = 0;
    while (begin < end && line[begin] == ' ') ++begin;
    if (begin == end) return r;
    std::string_view t(line.data() + begin, end - begin);
    r.Kind = TLineRead::Text;
    r.Field = t;
    if (t.front() == '#') return r;
    // Words first: a title, a heading, a summary or a note, whatever number ends it. Most first fields
    // are digits and a point, told in one look.
    size_t a = 0;
    while (isBlankOrTab(t[a])) ++a;
    size_t b = a;
    while (b < t.size() && (isDigit(t[b]) || t[b] == '.')) ++b;
    if (b < t.size() && !isBlankOrTab(t[b])) {
        while (b < t.size() && !isBlankOrTab(t[b])) ++b;
        if (!writesTime(t.substr(a, b - a))) return r;
    } else if (!beginsAsNumberAt(t, a)) {
        return r;
    }
    const auto lastBlankOrTab = [](std::string_view f) {
        size_t p = f.size();
        while (p > 0 && !isBlankOrTab(f[p - 1])) --p;
        return p == 0 ? std::string_view::npos : p - 1;
    };
    int labels = 0;
    bool oneMark = false;
    // A line that ends in a digit ends in its interval, as nearly every line does.
    if (!isDigit(t.back()))
        for (size_t p = lastBlankOrTab(t); p != std::string_view::npos && isLabel(t.substr(p + 1)); p = lastBlankOrTab(t)) {
            const std::string_view label = trimBlanks(t.substr(p + 1));
            oneMark = label.size() == 1 || (label.size() == 3 && label.front() == '(' && label.back() == ')') ||
                      shared::EqualsNoCase(label, "ms");
            t = trimBlanks(trimEnd(t.substr(0, p)));
            ++labels;
        }
    r.Labelled = labels > 0;
    size_t p = t.size();
    while (p > 0 && t[p - 1] != sep) --p;
    p = p == 0 ? lastBlankOrTab(t) : p - 1;
    // One field and the separator after it: a beat's time whose interval was lost.
    if (p == std::string_view::npos && labels == 0 && end < line.size()) {
        r.Kind = TLineRead::Lost;
        r.Field = std::string_view(line.data() + begin, line.size() - begin);
        return r;
    }
    // An empty time before the separator ("<TAB>812") is a time all the same, as the line's last field
    // is its interval.
    r.Alone = p == std::string_view::npos;
    if (!r.Alone) r.Lead = t.substr(0, p);
    // A number with words after it and no time before it is a title ("24 HOUR HOLTER", "12 PVC"); with
    // one beat's mark ("806 N", "812 /", "812 ms") it is its interval alone, as a number alone is.
    if (r.Alone && labels > 0 && !(labels == 1 && oneMark)) return r;
    std::string_view field = t.substr(p == std::string_view::npos ? 0 : p + 1);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    shared::FieldNumber n = intervalFieldNumber(field);
    if (n.fault == shared::NumberFault::NotANumber && field.size() > 1 && field.back() >= 'A' && field.back() <= 'Z' &&
        (isDigit(field[field.size() - 2]) || field[field.size() - 2] == '.')) {
        const shared::FieldNumber glued = intervalFieldNumber(field.substr(0, field.size() - 1));
        if (glued.fault != shared::NumberFault::NotANumber) n = glued, field.remove_suffix(1), r.Labelled = true;
    }
    if (n.fault == shared::NumberFault::NotANumber || n.fault == shared::NumberFault::Empty) {
        // A clock or a word alone is text; after a time, a field that begins as a number is an interval
        // written wrong.
        if (!r.Alone && beginsAsNumber(field)) r.Kind = TLineRead::NotANumber, r.Field = field;
        return r;
    }
    r.Field = field;
    if (!n.ok() || !(std::fabs(n.value) <= kMaxRRms)) {
        r.Kind = TLineRead::Impossible;
        return r;
    }
    r.Kind = TLineRead::Beat;
    r.Value = n.value;
    return r;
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
