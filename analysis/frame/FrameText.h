#pragma once
// Number and range texts every analysis window writes the same way: printf-style fixed notation,
// durations and clock times as H:MM:SS, and the "Analysis from ... to ..." title of the selection.
#include <string>

namespace tavrin {

// printf-style fixed notation: no field width, and right-aligned in `width` characters.
std::string FixedText(double value, int decimals);
std::string FixedField(double value, int width, int decimals);

// Whole seconds as H:MM:SS; the hours are not folded at a day (50 hours read 50:00:00).
std::string DurationHms(double seconds);
// Clock time of a day fraction as H:MM:SS (hours without a leading zero, running on past 24).
std::string ClockHms(double dayFraction);

struct THistTitleTexts {
    std::string from, to, duration;
    std::string title; // "Analysis from ... to ..." with " (duration= ...)" when asked for
};
// The selection [selStart, selEnd] (s) as clock times and H:MM:SS (hours in full) on an h:m:s axis,
// else as seconds with one decimal and " s".
THistTitleTexts MakeHistTitleTexts(double selStart, double selEnd, double recordingStartTime,
                                   bool timeAxisHMS, bool withDuration);

} // namespace tavrin
