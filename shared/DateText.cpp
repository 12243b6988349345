/*
 * Reads, moves and writes the dates and clock times of a start line as text. MoveDateText and
 * CheckDateText both rest on readDate, which splits the text into three number fields, settles
 * which is year, month and day, and tests the day against the calendar. MoveDateText then puts the
 * new day back into the same positions, with the same separator and padding, or returns the text
 * untouched with the reason; DateKeptUnmoved and DateKeptNotice turn that reason into a message.
 * The clock functions are independent of the dates and of each other.
 */
#include "shared/DateText.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

namespace shared {

namespace {

// One number of a date as written. Leading zeros count as digits, so "05" is value 5, digits 2,
// leadingZero true; the padding of the moved date is later chosen from these.
struct Field {
    int value = 0;
    int digits = 0;
    bool leadingZero = false;
};

// From digits 2 on the number is padded to two places: 5 becomes "05" with 2 and "5" with 1.
std::string numberText(int value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, digits >= 2 ? "%02d" : "%d", value);
    return buf;
}

// Two-digit years name 1985 to 2084.
constexpr int kFirstTwoDigitYear = 1985, kLastTwoDigitYear = 2084;

// The count of written digits decides, not the value: "99" is 1999 but "0099" is the year 99. The
// window turns at 85, so "85" is 1985 and "84" is 2084.
int yearOf(const Field& fy) {
    if (fy.digits > 2) return fy.value;
    return fy.value >= kFirstTwoDigitYear % 100 ? 1900 + fy.value : 2000 + fy.value;
}

// The calendar type also holds impossible dates such as 29.02.2023, so callers must ask ok()
// before they count with the result.
std::chrono::year_month_day dayOf(const Field& fy, const Field& fm, const Field& fd) {
    namespace c = std::chrono;
    return c::year_month_day{c::year{yearOf(fy)}, c::month{static_cast<unsigned>(fm.value)},
                             c::day{static_cast<unsigned>(fd.value)}};
}

// A date read in its layout: Moved for a day that exists (`day`), else why it cannot be moved.
struct ReadDate {
    // Unreadable from the start, so that readDate can give up with a plain return at any step.
    TDateMove kind = TDateMove::Unreadable;
    std::array<Field, 3> f{};
    // Positions in f of year, month and day. They start as the year-first layout; readDate changes
    // them when the first number does not have four digits.
    size_t yi = 0, mi = 1, di = 2;
    char sep = 0;
    std::string_view tail;
    std::chrono::year_month_day day{};
};

// Works in three stages: find the separator, split the text into fields, then assign the fields.
// The separator is the first character that is no digit, and every later one must match it, so
// "1.2/2004" is refused.
ReadDate readDate(std::string_view date, TDateOrder order) {
    ReadDate r;
    if (date.size() < 5) return r;
    const size_t firstSep = date.find_first_not_of("0123456789");
    r.sep = firstSep == std::string_view::npos ? 0 : date[firstSep];
    const char sep = r.sep;
    if (sep != '.' && sep != '/' && sep != '-') return r;
    std::string_view body = date;
    // The final "." is set aside here and put back by MoveDateText; left in the body it would open
    // a fourth field.
    if (sep == '.' && body.back() == '.') body.remove_suffix(1), r.tail = ".";
    std::array<Field, 3>& f = r.f;
    size_t k = 0;
    // Runs one step past the last character so that the end of the text closes the third field as
    // a separator closes the others.
    for (size_t i = 0; i <= body.size(); ++i) {
        // Anything after a third closed field, even a lone trailing "/", makes the text
        // unreadable.
        if (k >= 3) return r;
        if (i == body.size() || body[i] == sep) {
            if (f[k].digits == 0 || f[k].digits > 4) return r;
            ++k;
            continue;
        }
        const char c = body[i];
        if (c < '0' || c > '9') return r;
        if (f[k].digits == 0 && c == '0') f[k].leadingZero = true;
        f[k].value = f[k].value * 10 + (c - '0');
        ++f[k].digits;
    }
    if (k != 3) return r;

    if (f[0].digits == 4) {
        if (f[1].digits > 2 || f[2].digits > 2) return r;
    } else {
        // Without a four-digit start the year must come last, with two or four digits.
        if (f[0].digits > 2 || f[1].digits > 2 || (f[2].digits != 2 && f[2].digits != 4)) return r;
        r.yi = 2;
        // The writer's order where it is known (a first number above 12 then names no month); else a
        // number above 12 shows the order, else the layout's.
        bool dayFirst = true;
        if (order != TDateOrder::Unknown) {
            dayFirst = order == TDateOrder::DayFirst;
        } else if (f[0].value > 12 && f[1].value <= 12) {
            dayFirst = true;
        } else if (f[1].value > 12 && f[0].value <= 12) {
            dayFirst = false;
        } else if (sep == '.') {
            // "03.05.2004" is 3 May.
            dayFirst = true;
        } else if (sep == '-' && !f[0].leadingZero && !f[1].leadingZero) {
            // "3-5-2004" is 5 March.
            dayFirst = false;
        } else {
            // Either order could be meant; a date that neither names is said to be none.
            if (!dayOf(f[2], f[1], f[0]).ok() && !dayOf(f[2], f[0], f[1]).ok()) r.kind = TDateMove::NoSuchDay;
            // "03/05/2004" leaves here as Unreadable, "13/14/2004" as NoSuchDay because neither
            // order gives a month.
            return r;
        }
        r.di = dayFirst ? 0 : 1;
        r.mi = dayFirst ? 1 : 0;
    }
    r.day = dayOf(f[r.yi], f[r.mi], f[r.di]);
    r.kind = r.day.ok() ? TDateMove::Moved : TDateMove::NoSuchDay;
    return r;
}

} // namespace

TMovedDate MoveDateText(std::string_view date, long long days, TDateOrder order, bool fourDigitYear) {
    // Carries the original text from the start, so each return before the end hands the date back
    // unchanged.
    TMovedDate r{TDateMove::Unreadable, std::string(date)};
    // Decided before any reading: with no days to move even an unreadable text counts as Moved,
    // and fourDigitYear has no effect.
    if (days == 0) {
        r.Kind = TDateMove::Moved;
        return r;
    }
    // A real date needs at least one digit from 1 to 9; "00.00.00" and "xx/xx/xx" have none.
    bool anyDay = false;
    for (char c : date)
        if (c >= '1' && c <= '9') anyDay = true;
    // The converters' placeholders for a source without a date.
    if (!anyDay || date == "1/1/00") {
        r.Kind = TDateMove::NoDate;
        return r;
    }
    const ReadDate d = readDate(date, order);
    if (d.kind != TDateMove::Moved) {
        r.Kind = d.kind;
        return r;
    }
    namespace c = std::chrono;
    // Counting in days since the epoch carries over month ends and leap days: 28.02.2004 moved by
    // 2 is 01.03.2004.
    const c::year_month_day to{c::sys_days{d.day} + c::days{days}};
    const int toYear = static_cast<int>(to.year());
    // A year outside 1000 to 9999 would not fill exactly four digits, so the text is kept and the
    // kind stays Unreadable.
    if (!to.ok() || toYear < 1000 || toYear > 9999) return r;
    const Field &fy = d.f[d.yi], &fm = d.f[d.mi], &fd = d.f[d.di];
    const bool twoDigitYear = fy.digits == 2 && !fourDigitYear;
    // Written with two digits, a year past the window would read back a century away.
    if (twoDigitYear && (toYear < kFirstTwoDigitYear || toYear > kLastTwoDigitYear)) {
        r.Kind = TDateMove::PastTwoDigitYears;
        return r;
    }
    // Day and month with leading zeros when the date shows them, without when it shows a lone digit;
    // two-digit day and month tell nothing, and only Pramo's month-first "-" layout goes without.
    bool padded = !(d.sep == '-' && d.mi == 0);
    // A leading zero in either field outweighs a lone digit in the other: "3.05.2004" moved by 1
    // becomes "04.05.2004".
    if (fd.leadingZero || fm.leadingZero) padded = true;
    else if (fd.digits == 1 || fm.digits == 1) padded = false;
    // Indexed by written position, so each part returns to the place it was read from.
    std::array<std::string, 3> out;
    // "31.12.99" moved by 1 reaches 2000, which is inside the window and is written "00".
    out[d.yi] = twoDigitYear ? numberText(toYear % 100, 2) : std::to_string(toYear);
    out[d.mi] = numberText(static_cast<int>(static_cast<unsigned>(to.month())), padded ? 2 : 1);
    out[d.di] = numberText(static_cast<int>(static_cast<unsigned>(to.day())), padded ? 2 : 1);
    r.Kind = TDateMove::Moved;
    r.Text = out[0] + d.sep + out[1] + d.sep + out[2] + std::string(d.tail);
    return r;
}

TDateMove CheckDateText(std::string_view date, TDateOrder order) { return readDate(date, order).kind; }

// NoDate is left out because a placeholder has no day that could have been moved.
bool DateKeptUnmoved(TDateMove kind) {
    return kind == TDateMove::Unreadable || kind == TDateMove::NoSuchDay || kind == TDateMove::PastTwoDigitYears;
}

std::string DateKeptNotice(std::string_view date, long long days, TDateMove why) {
    const long long n = days < 0 ? -days : days;
    std::string text = "The start date \"" + std::string(date) + "\" was kept as it stands: ";
    // Any kind other than the two named here gets the sentence about the layout.
    text += why == TDateMove::NoSuchDay            ? "that date does not exist"
            : why == TDateMove::PastTwoDigitYears ? "its two-digit year names only the years 1985 to 2084"
                                                   : "its layout does not show which number is the day, the month and the year";
    if (days == 0) return text + ".";
    return text + ", so it could not be moved " + (days < 0 ? "back" : "on") + " by " + std::to_string(n) +
           (n == 1 ? " day" : " days") + " to the day of the start time written beside it.";
}

FieldNumber ReadClockSeconds(std::string_view field, DecimalMark mark) {
    const auto first = field.find_first_not_of(" \t");
    const auto last = field.find_last_not_of(" \t");
    const std::string_view t = first == std::string_view::npos ? std::string_view() : field.substr(first, last - first + 1);
    const auto c1 = t.find(':');
    // Without a colon the field is a plain number, and ReadNumber alone decides its value and
    // fault.
    if (c1 == std::string_view::npos) return ReadNumber(field, mark);
    const auto c2 = t.find(':', c1 + 1);
    FieldNumber none;
    none.fault = NumberFault::NotANumber;
    // Exactly two colons are required; "01:09" is refused because it does not say whether it means
    // hours or minutes.
    if (c2 == std::string_view::npos || t.find(':', c2 + 1) != std::string_view::npos) return none;
    const std::string_view hours = t.substr(0, c1), minutes = t.substr(c1 + 1, c2 - c1 - 1), seconds = t.substr(c2 + 1);
    // Gives -1 for an empty, overlong or non-digit part, which no valid part can equal. It counts
    // in double, so nine digits of hours can be multiplied by 3600 without overflow.
    const auto digits = [](std::string_view d, std::size_t most) {
        if (d.empty() || d.size() > most) return -1.0;
        double v = 0;
        for (const char c : d) {
            if (c < '0' || c > '9') return -1.0;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    const double h = digits(hours, 9), m = digits(minutes, 2);
    const FieldNumber s = ReadNumber(seconds, mark);
    // The test of the first character refuses seconds such as "+5" or ".5", which ReadNumber would
    // accept.
    if (h < 0 || m < 0 || m >= 60 || !s || seconds.empty() || seconds[0] < '0' || seconds[0] > '9' || s.value >= 60)
        return none;
    FieldNumber r;
    // "00:01:09.998" gives 0 + 60 + 9.998 = 69.998.
    r.value = h * 3600 + m * 60 + s.value;
    r.fault = NumberFault::None;
    return r;
}

// Each round reads one part of one or two digits, then the character after it. The text must end
// after a part or in a fraction, so "9:05:" fails on the empty part that follows its last colon.
std::optional<TClockTime> ReadClockText(std::string_view clock, std::string_view marker) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t at = 0;
    char separator = 0;
    while (true) {
        const size_t from = at;
        while (at < clock.size() && isDigit(clock[at])) ++at;
        if (at == from || at - from > 2 || count == 3) return std::nullopt;
        parts[count++] = (clock[from] - '0') * (at - from == 2 ? 10 : 1) + (at - from == 2 ? clock[from + 1] - '0' : 0);
        if (at == clock.size()) break;
        // A fraction of a second is dropped.
        if (count == 3 && (clock[at] == '.' || clock[at] == ',') && at + 1 < clock.size() &&
            std::all_of(clock.begin() + long(at) + 1, clock.end(), isDigit))
            break;
        // The first separator binds the next one: "12:30.15" is refused.
        if (separator == 0) separator = clock[at];
        if (clock[at] != separator || (separator != ':' && separator != '.')) return std::nullopt;
        ++at;
    }
    // Seconds may be missing and stay 0; a lone hour is no clock.
    if (count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    TClockTime t{parts[0], parts[1], parts[2]};
    // 12 PM stays 12, and an hour already above 12 is left as it is. The marker must match in
    // capitals.
    if (marker == "PM" && t.Hour >= 1 && t.Hour <= 11) t.Hour += 12;
    if (marker == "AM" && t.Hour == 12) t.Hour = 0;
    return t;
}

std::string ClockText(const TClockTime& clock) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", clock.Hour, clock.Minute, clock.Second);
    return buf;
}

} // namespace shared
