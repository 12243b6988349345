#include "analysis/core/HeartRange.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
// The median of the positive values; the values are reordered. False when none is positive.
bool positiveMedian(std::vector<double>& values, double& median) {
    const auto positive = std::partition(values.begin(), values.end(), [](double v) { return v > 0; });
    if (positive == values.begin()) return false;
    const auto middle = values.begin() + (positive - values.begin()) / 2;
    std::nth_element(values.begin(), middle, positive);
    median = *middle;
    return true;
}
} // namespace

TIntervalScale IntervalScaleOf(std::vector<double>& values) {
    double median = 0;
    if (!positiveMedian(values, median)) return TIntervalScale::NoPositive;
    return median < kShortestHeartInterval ? TIntervalScale::TooShort : TIntervalScale::Heart;
}

size_t StepsRisingAsBeatTimes(const std::vector<double>& values) {
    constexpr size_t kLeastSteps = 8;
    if (values.size() <= kLeastSteps) return 0;
    size_t rising = 0;
    for (size_t i = 1; i < values.size(); ++i) rising += values[i] > values[i - 1];
    return rising * 10 >= (values.size() - 1) * 9 ? rising : 0;
}

THeartUnit HeartUnitOf(std::vector<double>& values) {
    double median = 0;
    if (!positiveMedian(values, median)) return THeartUnit::NoPositive;
    if (median > kLongestHeartInterval) return THeartUnit::AboveAnyHeart;
    if (median >= kShortestHeartInterval) return THeartUnit::Milliseconds;
    return median * 1000 >= kShortestHeartInterval ? THeartUnit::Seconds : THeartUnit::BelowAnyHeart;
}

std::string AboveAnyHeartText() {
    return "above " + std::to_string(static_cast<int>(kLongestHeartInterval)) +
           " ms (a pause of a minute, which no heart makes while it is recorded)";
}

TCappedIntervals CappedOnConversion(const std::vector<double>& ms) {
    TCappedIntervals c;
    for (const double v : ms)
        if (v > kLongestConvertedInterval) {
            ++c.Count;
            c.LostMs += v - kLongestConvertedInterval;
        }
    return c;
}

std::string AboutHowLongText(double ms) {
    const double s = ms / 1000;
    if (s < 1) return "less than a second";
    if (s < 60) return "about " + std::to_string(static_cast<long long>(std::lround(s))) + " s";
    const long long minutes = std::llround(s / 60);
    return "about " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

} // namespace tavrin
