#pragma once
// How fast a heart beats at most, which both programs hold every interval to: the analysis program's
// readers to tell seconds from milliseconds, the beat editor to refuse a beat no heart could make;
// and the longest interval and beat time a record holds, which its readers and writers hold to.
#include <string>

namespace shared {

// Beats a minute: the fastest hearts known (shrews, hummingbirds) beat about half as fast.
constexpr double kFastestHeartRate = 3000;
constexpr double kShortestHeartInterval = 60000.0 / kFastestHeartRate; // ms

// The longest RR interval a record can hold: a day.
constexpr double kLongestRecordInterval = 86400000.0; // ms
// The latest beat time (and marker time) a record can hold: every one of its 1,000,001 beats a day
// long.
constexpr double kLatestRecordTime = kLongestRecordInterval * 1000001; // ms

// "below 20 ms (a heart rate above 3000 beats a minute, which no heart reaches)"
std::string BelowAnyHeartText();

} // namespace shared
