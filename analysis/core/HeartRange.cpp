#include "analysis/core/HeartRange.h"

#include <algorithm>

namespace tavrin {

TIntervalScale IntervalScaleOf(std::vector<double>& values) {
    const auto positive = std::partition(values.begin(), values.end(), [](double v) { return v > 0; });
    if (positive == values.begin()) return TIntervalScale::NoPositive;
    const auto middle = values.begin() + (positive - values.begin()) / 2;
    std::nth_element(values.begin(), middle, positive);
    return *middle < kShortestHeartInterval ? TIntervalScale::TooShort : TIntervalScale::Heart;
}

} // namespace tavrin
