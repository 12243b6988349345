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

// The median of the values above 0: 20 ms to 60000 ms is a heart's in ms; below, a heart's in s down
// to 0.02 (20 ms); above a minute or below 0.02 none.
TEST(HeartRange, TheUnitIsThatInWhichMostAreAHeartsIntervals) {
    const struct {
        const char* name;
        std::vector<double> values;
        THeartUnit unit;
    } cases[] = {
        {"milliseconds", {812, 790, 4500, 0}, THeartUnit::Milliseconds},
        {"a minute at most", {60000, 60000, 1}, THeartUnit::Milliseconds},
        {"seconds", {0.812, 0.79, 45.2}, THeartUnit::Seconds},
        {"seconds down to 20 ms", {0.02, 0.02, 0.01}, THeartUnit::Seconds},
        {"below any heart's even as seconds", {0.019, 0.019, 5}, THeartUnit::BelowAnyHeart},
        {"above a minute", {60001, 9e290, 812}, THeartUnit::AboveAnyHeart},
        {"nothing above 0", {0, -812}, THeartUnit::NoPositive},
    };
    for (auto c : cases) EXPECT_EQ(HeartUnitOf(c.values), c.unit) << c.name;
}
