#pragma once
// How fast a heart beats at most, which both programs hold every interval to: the analysis program's
// readers to tell seconds from milliseconds, the beat editor to refuse a beat no heart could make.
#include <string>

namespace shared {

// Beats a minute: the fastest hearts known (shrews, hummingbirds) beat about half as fast.
constexpr double kFastestHeartRate = 3000;
constexpr double kShortestHeartInterval = 60000.0 / kFastestHeartRate; // ms

// "below 20 ms (a heart rate above 3000 beats a minute, which no heart reaches)"
std::string BelowAnyHeartText();

} // namespace shared
