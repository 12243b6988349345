#pragma once
// Reading the number a field of a file writes: the whole field as one number, or why it is none.
// Readers of both programs take a file's numbers through here, so that no value a file holds is
// silently replaced by 0, a default or its leading digits; a caller that gets a fault refuses the
// file naming the line or field (DescribeNumberFault) or, for an option, keeps its built-in value.
#include <string>
#include <string_view>

namespace shared {

enum class NumberFault {
    None,
    Empty,      // nothing but blanks
    NotANumber, // "12abc", "20:00:00", "0x10", "1,5" where a point is the decimal separator
    TooLarge,   // a number beyond a double's range ("1e999", a 400-digit number)
    TooSmall,   // a number other than 0 that a double holds only as 0 ("1e-400"), where it may not be 0
    NaN,        // "nan"
    Infinite,   // "inf", "-infinity"
    NotWhole,   // a whole number was asked for and the field writes a fraction ("10.5")
    OutOfRange, // a whole number beyond the range the caller holds it to
};

struct FieldNumber {
    double value = 0;
    NumberFault fault = NumberFault::Empty;
    // The field writes a number other than 0 too small to hold: value is 0 with its sign.
    bool underflow = false;
    bool ok() const { return fault == NumberFault::None; }
    explicit operator bool() const { return ok(); }
};

// How the decimal separator is written.
enum class DecimalMark {
    Point,      // "1.5"
    Comma,      // "1,5": a comma is the decimal separator, a point is no part of a number
    PointOrComma, // either, one of them at most ("1.5" and "1,5" alike)
};

// Digits with a point among them at most ("812", "812.25", ".5", "812."), up to 15 digits, from d to e:
// their value, the digits over a power of ten, each exact in a double, so one division rounds it as
// from_chars would. False for any other text, which the caller reads the long way.
inline bool ReadShortDecimal(const char* d, const char* e, double& v) {
    static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    unsigned long long digits = 0;
    int count = 0, decimals = -1;
    for (const char* q = d; q < e; ++q) {
        if (*q >= '0' && *q <= '9') {
            digits = digits * 10 + static_cast<unsigned long long>(*q - '0');
            ++count;
            decimals += decimals >= 0;
        } else if (*q == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (count == 0 || count > 15) return false;
    v = decimals > 0 ? static_cast<double>(digits) / kTens[decimals] : static_cast<double>(digits);
    return true;
}

// The number the whole field writes. Blanks and tabs around it are no part of it (" 7 " is 7); a
// sign, digits with one decimal separator at most and an exponent are ("+3.", ".5", "-2e-3"). A
// number too small to hold ("1e-400") reads as 0 with its sign, the nearest a double holds, and says
// so (underflow); one too large is TooLarge, never a largest value. Hexadecimal, digit groups and
// words are no numbers.
FieldNumber ReadNumber(std::string_view field, DecimalMark mark = DecimalMark::Point);

// The same, where a value read as 0 would say what the field does not: a number too small to hold is
// TooSmall (value 0), not 0. A beat's value that underflows is no 0 the file wrote.
FieldNumber ReadHeldNumber(std::string_view field, DecimalMark mark = DecimalMark::Point);

// A whole number the field writes within [min, max]: "10", "10.0" and "1e2" are whole, "10.5" is
// NotWhole, a whole number outside the range OutOfRange, "1e-400" TooSmall (it is no whole 0).
// Formats whose rule asks for digits alone check that themselves.
FieldNumber ReadWholeNumber(std::string_view field, double min, double max,
                            DecimalMark mark = DecimalMark::Point);

// A whole number written in digits alone, as formats whose counts are integers write them: blanks
// around it and a sign are allowed, nothing else ("10", " -1 ", "+7"). A number written otherwise
// ("10.0", "1e2", "1e308") is NotWhole, one outside [min, max] OutOfRange; a field that is no
// number at all has ReadNumber's fault ("12abc", "inf", a 400-digit number is TooLarge).
FieldNumber ReadInteger(std::string_view field, double min, double max);

// The fault as words after a field's name: "is empty", "is no number", "is too large to hold",
// "is too small to hold", "is not a number (nan)", "is infinite", "is no whole number", "lies outside min to max".
std::string NumberFaultText(NumberFault fault);

// `"12abc" is no number`: the field's text (trimmed, shown as ShownField shows it) and its fault,
// for a refusal that names where it stands: "Line 12: \"12abc\" is no number".
std::string DescribeNumberFault(std::string_view field, NumberFault fault);

// A field's text as a message quotes it: in double quotes, cut after 40 bytes with "..." marking the
// cut, so that a long line cannot flood the message. Blanks are kept; a caller that shows the field
// trimmed trims it first.
std::string ShownField(std::string_view text);

} // namespace shared
