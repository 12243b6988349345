#pragma once
// The date text of a record's start line, moved by whole days in the layout it was written in, so
// that a start line written for a later moment names that moment's day; and the time a field writes,
// as seconds or as a clock.
#include <optional>
#include <string>
#include <string_view>

#include "shared/NumberText.h"

namespace shared {

enum class TDateMove {
    Moved,      // Text holds the date days later (or the date itself when days is 0)
    NoDate,     // a placeholder that names no day ("1/1/00", "0/0/00", "xx/xx/xx", empty): kept
    Unreadable, // a day is named in a layout that cannot be told apart: kept
    NoSuchDay,  // read in its layout, the date names a day that does not exist (29.02.2023): kept
    PastTwoDigitYears, // the day moved to lies outside the years a two-digit year names: kept
};

// The order of day and month that the writer of a date is known to use, where it is known.
enum class TDateOrder {
    Unknown,
    DayFirst,
    MonthFirst,
};

struct TMovedDate {
    TDateMove Kind = TDateMove::Unreadable;
    std::string Text; // the moved date, or the text as it stands
};

// Three numbers joined by one of ".", "/", "-" (a "." may also end the text): year first when the
// first has four digits; otherwise `order` decides where the writer's order is known (a month-first
// "13/05/2004" names no day); else a number above 12 shows which of the first two is the day, and when
// both could be either a "." date is day
// first (as EDF and European dates write it) and a "-" date without leading zeros month first (as
// Pramo writes SON and Poly5 dates). A "/" date is written day first by some writers and month first
// by others (a Mortara listing's "03/05/2004"), and a "-" date with a leading zero is not Pramo's
// layout: without a known order both are left Unreadable. Two-digit years stay two digits (85-99 read
// as the 1900s, 00-84 as the 2000s), so a day moved outside 1985-2084 is not written; day and month
// keep the leading zeros the date shows (or, with none shown, those of its layout).
// fourDigitYear writes a two-digit year with four digits.
TMovedDate MoveDateText(std::string_view date, long long days, TDateOrder order = TDateOrder::Unknown,
                        bool fourDigitYear = false);

// The date read as MoveDateText reads it, placeholders included ("00.00.00" names no day): Moved
// where it names a day that exists, else Unreadable or NoSuchDay.
TDateMove CheckDateText(std::string_view date, TDateOrder order = TDateOrder::Unknown);

// A date of that kind is kept where it should have moved, and the writer says so.
bool DateKeptUnmoved(TDateMove kind);

// What a writer says when it keeps a date (`why`: a kind DateKeptUnmoved names) that it should have
// moved on by `days`; with days 0, that it keeps a date that does not exist.
std::string DateKeptNotice(std::string_view date, long long days, TDateMove why);

// The time a field writes, in seconds: a number of seconds (ReadNumber with `mark`: "69.998") or a
// clock of hours, minutes and seconds ("00:01:09.998", "25:00:00"): hours and minutes in digits,
// minutes below 60, seconds a number from 0 to below 60 that begins with a digit and may carry a
// fraction. A clock that breaks these rules is NotANumber; a field without ":" has ReadNumber's fault.
FieldNumber ReadClockSeconds(std::string_view field, DecimalMark mark = DecimalMark::Point);

// A clock time of a source's start line: hours, minutes and seconds in digits, separated by ":" (or
// by ".", as some writers put it, the same each time), the seconds optional (0) and a fraction of
// them after "." or "," dropped. Hours lie below 24, minutes and seconds below 60. With the marker
// "PM" an hour of 1 to 11 is in the afternoon, with "AM" the hour 12 is midnight; any other marker
// changes nothing. Nothing where a part is missing, holds other characters ("3x", "O5"), is joined
// by another character ("1,5", "0x10", "9h05": no clock writes them) or lies out of range.
struct TClockTime {
    int Hour = 0, Minute = 0, Second = 0;
};
std::optional<TClockTime> ReadClockText(std::string_view clock, std::string_view marker = {});
// "h:mm:ss", the hour without a leading zero.
std::string ClockText(const TClockTime& clock);

} // namespace shared
