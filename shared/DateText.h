#pragma once
// The date text of a record's start line, moved by whole days in the layout it was written in, so
// that a start line written for a later moment names that moment's day.
#include <string>
#include <string_view>

namespace shared {

enum class TDateMove {
    Moved,      // Text holds the date days later (or the date itself when days is 0)
    NoDate,     // a placeholder that names no day ("1/1/00", "0/0/00", "xx/xx/xx", empty): kept
    Unreadable, // a day is named in a layout that cannot be told apart: kept
};

struct TMovedDate {
    TDateMove Kind = TDateMove::Unreadable;
    std::string Text; // the moved date, or the text as it stands
};

// Three numbers joined by one of ".", "/", "-" (a "." may also end the text): year first when the
// first has four digits; otherwise day first with "." and "/" (as EDF, the Holter converters and
// European dates write it) and month first with "-" (as Pramo writes SON and Poly5 dates), unless a
// number above 12 shows the other order. A "-" date whose day and month could be either, written
// with a leading zero, is not the month-first layout Pramo writes and is left Unreadable. Two-digit
// years stay two digits (85-99 read as the 1900s); day and month keep the leading zeros the date shows
// (or, with none shown, those of its layout).
// fourDigitYear writes a two-digit year with four digits.
TMovedDate MoveDateText(std::string_view date, long long days, bool fourDigitYear = false);

// What a writer says when it keeps an Unreadable date that it should have moved on by `days`.
std::string DateKeptNotice(std::string_view date, long long days);

} // namespace shared
