#pragma once
// Whether a column of numbers holds a heart's intervals in milliseconds. No heart beats faster than
// kFastestHeartRate, so a column whose intervals mostly lie below kShortestHeartInterval holds
// seconds read as milliseconds. Most, not all: a list of seconds may start with a lead-in of minutes
// or hold one long gap. Also the least line count of the text entry of File > Open, which the
// notices advising it rely on.
#include <cstddef>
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

enum class TIntervalScale {
    NoPositive, // no value lies above 0
    TooShort,   // the median of the positive values lies below kShortestHeartInterval
    Heart,
};
// values: intervals in ms as read; reordered.
TIntervalScale IntervalScaleOf(std::vector<double>& values);

} // namespace tavrin
