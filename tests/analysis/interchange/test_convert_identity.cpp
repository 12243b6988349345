// The text and delimited-table converters against the line handling they replaced, kept here as it
// was: each line cleaned and split into new strings, the column's quotes taken out and the comma
// replaced by string functions, the field read whole by a pattern and strtod, the RRI lines written
// through printf; whole parts of scaled values those of the decimals, worked on digit strings; save
// that a running time below the one before starts the count again, with no interval across it. Messy
// lines (blank and TAB runs, quotes, decimal commas, letters, exponents, huge and negative values)
// must give the same RRI bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/interchange/ConvertCommon.h"
#include "analysis/interchange/Parsers.h"
#include "shared/StrCon.h"

using namespace tavrin;

namespace {

// ---- RRI lines through printf -------------------------------------------------------------------

std::string defaultReal(double x) {
    char b[400];
    std::snprintf(b, sizeof b, "%.14E", x);
    std::string m(b);
    const size_t e = m.find('E');
    std::string exp = m.substr(e + 2);
    while (exp.size() < 4) exp = "0" + exp;
    return (m[0] == '-' ? "" : " ") + m.substr(0, e) + "E" + m[e + 1] + exp;
}
std::string whole(double x) {
    double v = std::nearbyint(x);
    if (v == 0) v = 0;
    char b[400];
    std::snprintf(b, sizeof b, "%.0f", v);
    return b;
}
// Every digit of the value, however long: a value is never written as another.
std::string fixed2(double x) {
    char b[400];
    std::snprintf(b, sizeof b, "%.2f", x);
    return std::string(b) == "-0.00" ? "0.00" : b;
}
std::string usualLine(double cum, double rr) { return fixed2(cum) + "\t" + fixed2(rr) + "\r\n"; }

// ---- A field read whole ---------------------------------------------------------------------------

std::string_view trimmedField(std::string_view f) {
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.remove_suffix(1);
    return f;
}

// The number a whole field writes, '.' its decimal point, blanks and TABs around it: the pattern
// [+-]?(digits[.digits] | .digits)([eE][+-]?digits)? checked by hand, then strtod (the tests run
// under the C locale). A number beyond a double's range is none here; the messy lines hold none.
bool readWhole(std::string_view field, double& value) {
    const std::string_view f = trimmedField(field);
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
        return i - from;
    };
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < f.size() && f[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
        ++i;
        if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    if (i != f.size()) return false;
    value = std::strtod(std::string(f).c_str(), nullptr);
    return std::isfinite(value);
}

// ---- Whole parts of the numbers the decimals name ------------------------------------------------

// A decimal as its sign, its digits and the power of ten of the last, worked on strings (no 128-bit
// arithmetic): an exact value for the whole parts the converters take of scaled decimals.
struct Decimal {
    bool negative = false;
    std::string digits = "0"; // no leading zeros
    long exponent = 0;
};

Decimal decimalOf(std::string_view text, long gainPow10) {
    Decimal d;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        d.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const size_t e = text.find_first_of("eE");
    std::string mantissa(text.substr(0, e));
    if (e != std::string_view::npos) d.exponent = std::stol(std::string(text.substr(e + 1)));
    if (const size_t point = mantissa.find('.'); point != std::string::npos) {
        d.exponent -= long(mantissa.size() - point - 1);
        mantissa.erase(point, 1);
    }
    mantissa.erase(0, std::min(mantissa.find_first_not_of('0'), mantissa.size()));
    d.digits = mantissa.empty() ? "0" : mantissa;
    d.exponent += gainPow10;
    return d;
}

// |a| - |b| for digit strings of the same length with |a| >= |b|.
std::string subtractDigits(const std::string& a, const std::string& b) {
    std::string out(a.size(), '0');
    int borrow = 0;
    for (size_t i = a.size(); i-- > 0;) {
        int v = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = v < 0;
        out[i] = char('0' + (v + 10) % 10);
    }
    return out;
}

Decimal difference(Decimal a, Decimal b) {
    for (Decimal* d : {&a, &b}) {
        const long shift = d->exponent - std::min(a.exponent, b.exponent);
        d->digits.append(size_t(shift), '0');
        d->exponent -= shift;
    }
    const size_t n = std::max(a.digits.size(), b.digits.size());
    a.digits.insert(0, n - a.digits.size(), '0');
    b.digits.insert(0, n - b.digits.size(), '0');
    Decimal out;
    out.exponent = a.exponent;
    if (a.negative != b.negative) { // a - b = a + |b| with a's sign
        std::string sum(n + 1, '0');
        int carry = 0;
        for (size_t i = n; i-- > 0;) {
            const int v = (a.digits[i] - '0') + (b.digits[i] - '0') + carry;
            carry = v / 10;
            sum[i + 1] = char('0' + v % 10);
        }
        sum[0] = char('0' + carry);
        out.negative = a.negative;
        out.digits = sum;
    } else if (a.digits >= b.digits) {
        out.negative = a.negative;
        out.digits = subtractDigits(a.digits, b.digits);
    } else {
        out.negative = !a.negative;
        out.digits = subtractDigits(b.digits, a.digits);
    }
    return out;
}

// The whole part toward zero; where the binary value is 2^53 or more in size, that value's.
double wholePart(const Decimal& d, double binary) {
    if (!(std::fabs(binary) < 0x1p53)) return std::trunc(binary);
    std::string whole = d.digits;
    if (d.exponent >= 0) whole.append(size_t(d.exponent), '0');
    else whole = long(whole.size()) > -d.exponent ? whole.substr(0, whole.size() - size_t(-d.exponent)) : "0";
    const double w = std::stod(whole);
    return d.negative ? -w : w;
}

long pow10Of(double gain) { return std::lround(std::log10(gain)); }

// ---- The plain text converter's data loop --------------------------------------------------------

// Outer c trimmed, runs of c made one, a character at a time.
std::string trimAndCollapse(std::string_view text, char c) {
    std::string out;
    for (char ch : text)
        if (ch != c || (!out.empty() && out.back() != c)) out += ch;
    if (!out.empty() && out.back() == c) out.pop_back();
    return out;
}

std::string both(std::string_view line) { return trimAndCollapse(trimAndCollapse(line, ' '), '\t'); }

std::string fieldOf(const std::string& line, char sep, int count, int index) {
    std::string f;
    if (count == 1) f = line;
    else {
        size_t start = 0;
        bool present = true;
        for (int i = 0; i < index; ++i) {
            const size_t at = line.find(sep, start);
            if (at == std::string::npos) {
                present = false;
                break;
            }
            start = at + 1;
        }
        if (present) f = index == count - 1 ? line.substr(start) : line.substr(start, line.find(sep, start) - start);
    }
    return std::string(trimmedField(shared::ReplaceAll(",", ".", shared::RemoveChar(f, '"'))));
}

// The lines from offset on; sep and count as the first data line gives them.
std::string textReference(const std::vector<std::string>& lines, const TTextSettings& st, char sep, int count) {
    const int column = std::min(std::max(st.Column, 0), count - 1);
    std::string rri;
    double C = 0, prev = 0;
    Decimal prevExact;
    bool first = true;
    for (size_t i = size_t(st.Offset); i < lines.size(); ++i) {
        std::string line = both(lines[i]);
        if (sep == '\t') line = shared::RemoveChar(line, ' ');
        double x = 0;
        const std::string f = fieldOf(line, sep, count, column);
        if (!readWhole(f, x)) continue;
        Decimal exact = decimalOf(f, st.DataFormat == 1 ? 0 : pow10Of(st.Gain));
        if (st.DataFormat != 1) x *= st.Gain;
        if (x < 0) {
            x = 1;
            exact = decimalOf("1", 0);
        }
        double rr = 0;
        if (st.DataFormat == 2) {
            // A time below the one before starts the count again, as the first one does.
            if (first || x < prev) {
                prev = x;
                prevExact = exact;
                first = false;
                continue;
            }
            rr = std::min(wholePart(difference(exact, prevExact), x - prev), 3000.0);
        } else if (st.DataFormat == 1) {
            const double v = x > 3000 ? 3000 : x;
            if (v == 0) continue;
            rr = std::trunc(60000.0 / v);
        } else {
            rr = x > 3000 ? 3000 : wholePart(exact, x);
        }
        // No heart makes an interval of 20 ms or less: its line is left out.
        if (st.DataFormat != 2 && rr <= 20) continue;
        C += rr;
        rri += defaultReal(C) + " " + whole(rr) + "\r\n";
        prev = x;
        prevExact = exact;
        first = false;
    }
    return rri;
}

// ---- The delimited-table converter's data loop (Excel and Finometer) -----------------------------

std::vector<std::string> splitFields(std::string_view line, char sep, int n) {
    std::vector<std::string> f(static_cast<size_t>(n));
    std::string_view rest = line;
    for (int i = 0; i < n - 1; ++i) {
        const size_t at = rest.find(sep);
        if (at == std::string_view::npos) {
            f[size_t(i)] = std::string(rest);
            return f;
        }
        f[size_t(i)] = std::string(rest.substr(0, at));
        rest = rest.substr(at + 1);
    }
    f[size_t(n - 1)] = std::string(rest);
    return f;
}

struct Cleaner {
    char sep = ',';
    std::string conversion(std::string_view raw) {
        const std::string line = trimAndCollapse(raw, ' ');
        std::string s;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line.compare(i, 3, "\",\"") == 0) {
                s += ';';
                i += 2;
            } else if (line[i] != '"') {
                s += line[i];
            }
        }
        if (s.find(';') != std::string::npos) sep = ';';
        std::string kept;
        for (char c : s)
            if (!(c == '\t' || c == '"')) kept += c;
        return kept;
    }
};

struct CsvResult {
    std::string rri, ema;
    bool tooManyMarks = false;
};

// fino: the lines' separator is sep and the marker column counts; otherwise Excel starting at sep.
CsvResult csvReference(const std::vector<std::string>& lines, const TCsvSettings& st, bool fino, char sep, int n) {
    CsvResult r;
    Cleaner cl{sep};
    double cum = 0, prev = 0;
    Decimal prevExact;
    bool havePrev = false;
    int marks = 0;
    for (size_t i = size_t(st.Offset); i < lines.size(); ++i) {
        std::vector<std::string> f;
        if (fino) {
            std::string s = trimAndCollapse(lines[i], ' ');
            for (char& c : s)
                if (c == sep) c = '\t';
            f = splitFields(s, '\t', n);
        } else {
            const char before = cl.sep; // the line that switches to ';' is split at the separator before it
            f = splitFields(cl.conversion(lines[i]), before, n);
        }
        for (auto& x : f)
            for (char& c : x)
                if (c == ',') c = '.';
        double v = 0;
        if (!(st.Column <= n && readWhole(f[size_t(st.Column - 1)], v))) continue;
        const double raw = v;
        if (st.DataFormat != 1) v *= st.Gain;
        if (!(v >= 0)) v = 1.0;
        bool beat = false;
        if (st.DataFormat == 2) {
            const double now = fino ? raw * st.Gain : v;
            const Decimal nowExact = fino || raw * st.Gain >= 0 ? decimalOf(trimmedField(f[size_t(st.Column - 1)]), pow10Of(st.Gain))
                                                                : decimalOf("1", 0);
            // A time below the one before starts the count again: no interval across it.
            if (havePrev && now >= prev) {
                const double rr = std::min(wholePart(difference(nowExact, prevExact), now - prev), 3000.0);
                cum += rr;
                r.rri += usualLine(cum, rr);
                beat = true;
            }
            prev = now;
            prevExact = nowExact;
            havePrev = true;
        } else {
            if (v > 3000) v = 3000;
            if (st.DataFormat == 1) {
                if (v == 0) continue;
                v = 60000.0 / v;
            }
            // No heart makes an interval of 20 ms or less: its line is left out.
            if (v <= 20) continue;
            cum += v;
            r.rri += usualLine(cum, v);
            havePrev = true;
            beat = true;
        }
        if (beat && fino && st.MarkersOn && st.MarkerColumn <= n && !f[size_t(st.MarkerColumn - 1)].empty()) {
            ++marks;
            r.ema += whole(cum) + "\t" + f[size_t(st.MarkerColumn - 1)].substr(0, 80) + "\r\n";
        }
    }
    r.tooManyMarks = marks > 100;
    if (r.tooManyMarks) r.ema.clear();
    return r;
}

// ---- Messy lines ----------------------------------------------------------------------------------

const char* const kTokens[] = {"812",   "812,5", "0,813", "-3",   "4500", "1e3",  "2.5E-1", "x",      "",
                               "12a",   "+7",    "1,2,3", "\"9\"", "1.5.5", "3000.9", "1e300", "0",   "790",
                               "805.25", "E",     "-",     "1e",   "0.0001", "99999999999999999999"};
const char* const kGaps[] = {"", " ", "  ", "\t", " \t ", "\t\t"};

struct Messy {
    std::mt19937 rng{20261214};
    // Running times (ms from a start) instead of intervals where not below 0, written in s or ms;
    // anything comes one time in `junk`, so that most steps between them stay a heart's.
    long long runningMs = -1;
    bool inSeconds = false;
    int junk = 3;
    // Plausible values: intervals of 700 to 999 ms, or heart rates.
    int from = 700, span = 300;
    int pick(int n) { return int(rng() % unsigned(n)); }
    // Mostly plausible values, now and then anything.
    std::string token() {
        if (pick(junk) == 0) return kTokens[pick(std::size(kTokens))];
        if (runningMs < 0) return std::to_string(from + pick(span));
        runningMs += 700 + pick(300);
        if (!inSeconds) return std::to_string(runningMs);
        const std::string ms = std::to_string(1000 + runningMs % 1000);
        return std::to_string(runningMs / 1000) + "." + ms.substr(1);
    }
    std::string gap() { return pick(4) ? "" : kGaps[pick(std::size(kGaps))]; }
    std::string line(int fields, const std::string& sep) {
        std::string s = gap();
        for (int i = 0; i < fields; ++i) s += (i ? gap() + sep + gap() : "") + token();
        return s + gap();
    }
};

// Messy lines whose plausible values are running times from `startMs` on.
Messy running(long long startMs, bool inSeconds) {
    Messy m;
    m.runningMs = startMs;
    m.inSeconds = inSeconds;
    m.junk = 10;
    return m;
}

// "" when equal, else the first line that differs in both texts (the whole texts are too long to show).
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t start = a.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    return "line " + std::to_string(std::count(a.begin(), a.begin() + long(from), '\n') + 1) + ": \"" +
           a.substr(from, a.find('\n', from) - from) + "\" against \"" + b.substr(from, b.find('\n', from) - from) + "\"";
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

} // namespace

TEST(ConvertIdentity, TextLinesGiveTheBytesOfThePlainLineHandling) {
    struct Case {
        const char* name;
        std::string sep;
        char kindSep; // what the first data line makes of it
        int count;
        TTextSettings settings;
    } cases[] = {
        {"blanks, intervals", " ", ' ', 3, {1, 1, 1, 0}},
        // The first column: every line's times advance over its two to four fields, so that most steps
        // from line to line stay below 3000 ms.
        {"blanks, running times in seconds", " ", ' ', 3, {1, 0, 1000, 2}},
        // The first column: the last one takes the rest of a longer line, whose heart rates run into one.
        {"TABs, heart rate", "\t", '\t', 2, {1, 0, 1, 1}},
        {"commas, last column", ",", ',', 4, {1, 9, 1, 0}},
        // A gain below 1 on values that it leaves a human heart's intervals (7000 to 9999 times 0.1):
        // one leaving them shorter is refused.
        {"semicolons, a gain below 1", ";", ';', 2, {1, 0, 0.1, 0}},
        {"one column", "", 0, 1, {1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        Messy m;
        if (c.settings.DataFormat == 1) m.from = 50, m.span = 100;
        if (c.settings.Gain < 1) m.from = 7000, m.span = 3000;
        if (c.settings.DataFormat == 2) {
            m = running(801000, true);
            // Each numeric junk value is a step back among the times: no more than one in ten may be.
            m.junk = 20;
        }
        std::vector<std::string> lines = {"Beat export"};
        std::string first;
        for (int i = 0; i < c.count; ++i) first += (i ? c.sep : "") + std::to_string(800 + i);
        lines.push_back(first);
        for (int i = 0; i < 3000; ++i) lines.push_back(c.count == 1 ? m.token() : m.line(c.count + m.pick(3) - 1, c.sep));
        const TConversion r = ConvertText(joined(lines), c.settings, {});
        ASSERT_EQ(r.Status, TConversion::Converted) << c.name << ": " << r.Message;
        const std::string expected = textReference(lines, c.settings, c.kindSep, c.count);
        EXPECT_GT(expected.size(), 1200u * 20) << c.name; // a line in three lacks the third column
        EXPECT_EQ(firstDifference(r.Rri, expected), "") << c.name;
    }
}

TEST(ConvertIdentity, TableLinesGiveTheBytesOfThePlainLineHandling) {
    auto settings = [](int column, int format, double gain, bool markers) {
        TCsvSettings s;
        s.Offset = 1;
        s.Column = column;
        s.DataFormat = format;
        s.Gain = gain;
        s.MarkerColumn = 3;
        s.MarkersOn = markers;
        return s;
    };
    struct Case {
        const char* name;
        TCsvKind kind;
        std::string sep;
        int columns;
        TCsvSettings settings;
    } cases[] = {
        {"Excel, commas", TCsvKind::Excel, ",", 3, settings(2, 0, 1, false)},
        {"Excel, quoted fields turn it to semicolons", TCsvKind::Excel, "\",\"", 3, settings(1, 2, 1, false)},
        {"Excel, semicolons, heart rate", TCsvKind::Excel, ";", 3, settings(2, 1, 1, false)},
        {"Finometer, semicolons, marks", TCsvKind::Finometer, ";", 3, settings(2, 0, 1, true)},
        {"Finometer, TABs, running seconds", TCsvKind::Finometer, "\t", 3, settings(1, 2, 1000, true)},
    };
    for (const auto& c : cases) {
        const bool fino = c.kind == TCsvKind::Finometer;
        Messy m;
        if (c.settings.DataFormat == 1) m.from = 50, m.span = 100;
        // After the start lines' times: 28829 s, or ms.
        if (c.settings.DataFormat == 2) m = running(c.settings.Gain == 1 ? 28829 : 28829000, c.settings.Gain != 1);
        const char sep = c.sep.size() == 1 ? c.sep[0] : ',';
        // A plain start, so that the separator and the sample check see well-formed lines.
        std::vector<std::string> lines = {fino ? "Time" + c.sep + "RR" + c.sep + "Mark" : "a,b,c"};
        for (int i = 0; i < 30; ++i) {
            const std::string one = c.sep.size() == 1 ? c.sep : ",";
            lines.push_back(std::to_string(28800 + i) + one + std::to_string(800 + i % 7) + one + "1");
        }
        for (int i = 0; i < 3000; ++i) {
            // Finometer: time and value, now and then a mark.
            std::string l = m.line(fino ? 2 : c.columns + m.pick(3) - 1, c.sep);
            if (fino && m.pick(40) == 0) l += c.sep + "mark," + std::to_string(i);
            lines.push_back(l);
        }
        bool off = false;
        const TConversion r = ConvertCsv(joined(lines), c.kind, c.settings, {}, &off);
        ASSERT_EQ(r.Status, TConversion::Converted) << c.name << r.Message;
        const CsvResult expected = csvReference(lines, c.settings, fino, sep, c.columns);
        EXPECT_GT(expected.rri.size(), 2000u * 8) << c.name;
        // The Finometer file opens with its start time.
        const std::string rri = fino ? r.Rri.substr(r.Rri.find('\n') + 1) : r.Rri;
        EXPECT_EQ(firstDifference(rri, expected.rri), "") << c.name;
        EXPECT_EQ(firstDifference(r.Ema, expected.ema), "") << c.name;
        EXPECT_EQ(off, expected.tooManyMarks) << c.name;
    }
}
