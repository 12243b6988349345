#pragma once
// Whether a column of numbers holds a heart's intervals in milliseconds. No heart beats faster than
// kFastestHeartRate, so a column whose intervals mostly lie below kShortestHeartInterval holds
// seconds read as milliseconds. Most, not all: a list of seconds may start with a lead-in of minutes
// or hold one long gap. Also the least line count of the text entry of File > Open, which the
// notices advising it rely on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/HeartLimits.h"

namespace tavrin {

using shared::kFastestHeartRate;
using shared::kShortestHeartInterval;
using shared::BelowAnyHeartText;

// No heart pauses a minute while it is recorded: a longer first number of a list is the time from
// the start of the recording to its first beat.
constexpr double kLongestHeartInterval = 60000; // ms

// The text entry of File > Open reads a file of at least so many lines.
constexpr std::size_t kTextEntryLeastLines = 33;

// The text, MS-Excel and Nexfin entries of File > Open write a longer interval as this.
constexpr double kLongestConvertedInterval = 3000; // ms

enum class TIntervalScale {
    NoPositive, // no value lies above 0
    TooShort,   // the median of the positive values lies below kShortestHeartInterval
    Heart,
};
// values: intervals in ms as read; reordered.
TIntervalScale IntervalScaleOf(std::vector<double>& values);

// Beat times nearly always rise from one to the next (a repeated time, two lines swapped or a second
// part counted from 0 aside); a heart's intervals rise about as often as they fall. The number of
// steps of values that rise, where nine in ten or more of at least 8 steps do; 0 otherwise.
size_t StepsRisingAsBeatTimes(const std::vector<double>& values);

// The unit in which most positive values (their median) are a heart's intervals: milliseconds,
// seconds where they lie below any heart's as ms, or none where they lie below any heart's even as
// seconds or above the longest pause.
enum class THeartUnit { NoPositive, Milliseconds, Seconds, BelowAnyHeart, AboveAnyHeart };
// values: reordered.
THeartUnit HeartUnitOf(std::vector<double>& values);

// "above 60000 ms (a pause of a minute, which no heart makes while it is recorded)"
std::string AboveAnyHeartText();

// The intervals (ms) an entry writes as kLongestConvertedInterval, and by how much that shortens
// the record.
struct TCappedIntervals {
    int64_t Count = 0;
    double LostMs = 0;
};
TCappedIntervals CappedOnConversion(const std::vector<double>& ms);
// "about 169 minutes", "about 12 s", "less than a second"
std::string AboutHowLongText(double ms);

} // namespace tavrin
