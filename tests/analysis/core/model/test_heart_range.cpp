#include <gtest/gtest.h>

#include "analysis/core/HeartRange.h"

using namespace tavrin;

// The median of the values above 0 against 60000 / 3000 = 20 ms.
TEST(HeartRange, MostIntervalsDecide) {
    const struct {
        const char* name;
        std::vector<double> values;
        TIntervalScale scale;
    } cases[] = {
        {"seconds after a lead-in of minutes", {225.8, 0.812, 0.79, 0.805, 0.843}, TIntervalScale::TooShort},
        {"seconds with one long gap", {0.812, 0.79, 45.2, 0.805}, TIntervalScale::TooShort},
        {"milliseconds with zeros among them", {0, 0, 0, 812, 790}, TIntervalScale::Heart},
        {"the median just at the limit", {19.99, 20, 20}, TIntervalScale::Heart},
        {"nothing above 0", {0, -3, 0}, TIntervalScale::NoPositive},
        {"no values", {}, TIntervalScale::NoPositive},
    };
    for (auto c : cases) EXPECT_EQ(IntervalScaleOf(c.values), c.scale) << c.name;
}
