#include "shared/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace shared {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != b[i]) return false;
    return true;
}

std::string_view trimmed(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Out of from_chars's range: overflow, or underflow that strtod in the C locale rounds to the
// nearest double (0 or a subnormal). The user's locale must not decide the decimal separator.
double outOfRange(const std::string& plain) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(plain.c_str(), nullptr, cLocale);
}

} // namespace

FieldNumber ReadNumber(std::string_view field, DecimalMark mark) {
    FieldNumber r;
    std::string_view s = trimmed(field);
    if (s.empty()) return r;
    // The plain decimal most fields write ("812", "0.812", "-2.5e-3") is read at once: from_chars
    // takes the same form as the rule below, so a field it reads whole is the number. Anything else
    // (a sign '+', a comma, a word, a number beyond a double) goes the long way.
    if (mark != DecimalMark::Comma) {
        const char* const b = s.data();
        const char* const e = b + s.size();
        const char* d = *b == '-' ? b + 1 : b;
        if (d < e && (isDigit(*d) || (*d == '.' && d + 1 < e && isDigit(d[1])))) {
            // Up to 15 digits about a point: read exactly at once.
            double v = 0;
            if (ReadShortDecimal(d, e, v)) {
                r.value = d == b ? v : -v;
                r.fault = NumberFault::None;
                return r;
            }
            const auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
            if (ec == std::errc() && p == e) {
                r.value = v;
                r.fault = NumberFault::None;
                return r;
            }
        }
    }
    r.fault = NumberFault::NotANumber;
    bool negative = false;
    std::string_view body = s;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (!body.empty() && !isDigit(body.front())) {
        if (equalsNoCase(body, "inf") || equalsNoCase(body, "infinity")) {
            r.fault = NumberFault::Infinite;
            return r;
        }
        if (equalsNoCase(body, "nan") ||
            (body.size() > 4 && equalsNoCase(body.substr(0, 4), "nan(") && body.back() == ')')) {
            r.fault = NumberFault::NaN;
            return r;
        }
    }
    // digits [separator digits] [e [sign] digits], at least one digit before the exponent
    std::size_t i = 0, mantissaDigits = 0, comma = std::string_view::npos;
    while (i < body.size() && isDigit(body[i])) ++i, ++mantissaDigits;
    if (i < body.size()) {
        const char c = body[i];
        const bool sep = (c == '.' && mark != DecimalMark::Comma) || (c == ',' && mark != DecimalMark::Point);
        if (sep) {
            if (c == ',') comma = i;
            ++i;
            while (i < body.size() && isDigit(body[i])) ++i, ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return r;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < body.size() && isDigit(body[i])) ++i, ++expDigits;
        if (expDigits == 0) return r;
    }
    if (i != body.size()) return r;

    // The number as from_chars reads it: the sign if negative, the separator a point. Readers of long
    // files call this for every line, so the text is copied only where a comma must become a point.
    std::string plain;
    std::string_view number = negative ? s : body;
    if (comma != std::string_view::npos) {
        plain.assign(number);
        plain[comma + (negative ? 1 : 0)] = '.';
        number = plain;
    }
    double v = 0;
    const auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (number.data() != plain.data()) plain.assign(number);
        v = outOfRange(plain);
        if (std::isinf(v)) {
            r.fault = NumberFault::TooLarge;
            return r;
        }
        r.underflow = v == 0;
    } else if (ec != std::errc() || p != number.data() + number.size()) {
        return r;
    }
    r.value = v;
    r.fault = NumberFault::None;
    return r;
}

FieldNumber ReadHeldNumber(std::string_view field, DecimalMark mark) {
    FieldNumber r = ReadNumber(field, mark);
    if (r.underflow) r.fault = NumberFault::TooSmall;
    return r;
}

FieldNumber ReadWholeNumber(std::string_view field, double min, double max, DecimalMark mark) {
    FieldNumber r = ReadHeldNumber(field, mark);
    if (!r.ok()) return r;
    if (r.value != std::floor(r.value)) {
        r.fault = NumberFault::NotWhole;
    } else if (r.value < min || r.value > max) {
        r.fault = NumberFault::OutOfRange;
    }
    if (!r.ok()) r.value = 0;
    return r;
}

FieldNumber ReadInteger(std::string_view field, double min, double max) {
    const std::string_view s = trimmed(field);
    std::size_t i = !s.empty() && (s.front() == '+' || s.front() == '-') ? 1 : 0;
    bool digits = i < s.size();
    for (; i < s.size(); ++i) digits = digits && isDigit(s[i]);
    FieldNumber r = ReadNumber(field, DecimalMark::Point);
    if (!r.ok()) return r;
    if (!digits) r.fault = NumberFault::NotWhole;
    else if (r.value < min || r.value > max) r.fault = NumberFault::OutOfRange;
    if (!r.ok()) r.value = 0;
    return r;
}

std::string NumberFaultText(NumberFault fault) {
    switch (fault) {
    case NumberFault::None: return "is a number";
    case NumberFault::Empty: return "is empty";
    case NumberFault::NotANumber: return "is no number";
    case NumberFault::TooLarge: return "is too large to hold";
    case NumberFault::TooSmall: return "is too small to hold";
    case NumberFault::NaN: return "is not a number (nan)";
    case NumberFault::Infinite: return "is infinite";
    case NumberFault::NotWhole: return "is no whole number";
    case NumberFault::OutOfRange: return "lies outside the range it may take";
    }
    return "is no number";
}

std::string DescribeNumberFault(std::string_view field, NumberFault fault) {
    std::string_view s = trimmed(field);
    if (fault == NumberFault::Empty || s.empty()) return "the field is empty";
    return ShownField(s) + " " + NumberFaultText(fault);
}

std::string ShownField(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string shown = "\"";
    shown += text.substr(0, kShown);
    if (text.size() > kShown) shown += "...";
    return shown + "\"";
}

} // namespace shared
