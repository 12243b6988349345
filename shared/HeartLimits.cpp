/*
 * Words the shortest-interval limit from the constants themselves, 60000 / 3000 = 20 ms, so the
 * message follows them.
 */
#include "shared/HeartLimits.h"

namespace shared {

std::string BelowAnyHeartText() {
    return "below " + std::to_string(static_cast<int>(kShortestHeartInterval)) + " ms (a heart rate above " +
           std::to_string(static_cast<int>(kFastestHeartRate)) + " beats a minute, which no heart reaches)";
}

} // namespace shared
