#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "analysis/core/HeartRange.h"

using namespace tavrin;

// Every value counts against 20 ms to 60000 ms: a heart's in ms where at least half lie there, in s
// where at least half of them times 1000 do; else what most are instead.
TEST(HeartRange, TheUnitIsThatInWhichMostAreAHeartsIntervals) {
    const struct {
        const char* name;
        std::vector<double> values;
        THeartUnit unit;
    } cases[] = {
        {"milliseconds", {812, 790, 4500, 0}, THeartUnit::Milliseconds},
        {"a minute at most", {60000, 60000, 1}, THeartUnit::Milliseconds},
        {"the limit at half", {19.99, 20, 20}, THeartUnit::Milliseconds},
        {"seconds", {0.812, 0.79, 45.2}, THeartUnit::Seconds},
        {"seconds after a lead-in of minutes", {225.8, 0.812, 0.79, 0.805, 0.843}, THeartUnit::Seconds},
        {"seconds down to 20 ms", {0.02, 0.02, 0.01}, THeartUnit::Seconds},
        {"below any heart's even as seconds", {0.019, 0.019, 5}, THeartUnit::BelowAnyHeart},
        {"above a minute", {60001, 9e290, 812}, THeartUnit::AboveAnyHeart},
        {"milliseconds among more zeros", {0, 0, -0.0, 812, 790}, THeartUnit::NoPositive},
        {"nothing above 0", {0, -812}, THeartUnit::NoPositive},
        {"no values", {}, THeartUnit::NoPositive},
    };
    for (const auto& c : cases) EXPECT_EQ(HeartUnitOf(c.values), c.unit) << c.name;
}

// Each series read with gains 1e-4 to 1e4, one letter a gain: H a heart's, T beat times, B most
// below 20 ms, A most above 60000 ms, Z most at 0 or below. By hand from each series' range: 780 to
// 860 ms lie within a heart's for gains 0.1 to 10 (7.8 ms at 0.01, 78000 ms at 100); seconds 1000
// times as high; the recovery (400 to 890 ms) at 100 has 21 of its 50 within, 29 above; heart rates
// take no gain (60 to 178 a minute: 337 to 1000 ms); 0.78 to 0.86 read as rates are 70 to 77 s.
// Rising lists: beat times from the start spread over 7.5 times their tenth value (more than a few
// times); times of day lie at 37800 ms as read with gain 1, which no heart's steadily rising
// intervals reach; the recovery and the ramp (within 2.3 times) are no beat times at any gain.
TEST(HeartRange, AColumnIsJudgedOnBothSidesOfAHeartsRangeAtEveryGain) {
    const std::vector<double> gains = {1e-4, 1e-3, 0.01, 0.1, 1, 10, 100, 1000, 1e4};
    const double rest[] = {812, 790, 805, 843, 780, 860, 801, 825};
    std::vector<double> restMs, restS, runningS, runningThrice, recovery, artefact, ramp, beatTimes, dayTimes;
    double t = 37800.805;
    for (int i = 0; i < 50; ++i) {
        restMs.push_back(rest[i % 8]);
        restS.push_back(rest[i % 8] / 1000);
        runningS.push_back((runningS.empty() ? 0 : runningS.back()) + rest[i % 8] / 1000);
        for (int k = 0; k < 3; ++k) runningThrice.push_back(runningS.back());
        recovery.push_back(400 + 10 * i);
        ramp.push_back(60 + 2 * i);
        beatTimes.push_back(0.8 * (i + 1));
        dayTimes.push_back(t += rest[i % 8] / 1000);
    }
    for (int i = 0; i <= 30; ++i) artefact.push_back(i == 12 ? 4500 : 800 + i);
    const struct {
        const char* name;
        const std::vector<double>& values;
        TColumnData data;
        const char* verdicts;
    } cases[] = {
        {"resting, ms", restMs, TColumnData::RRIntervals, "BBBHHHAAA"},
        {"resting, s", restS, TColumnData::RRIntervals, "BBBBBBHHH"},
        {"resting, s, as running times", runningS, TColumnData::RunningTimes, "BBBBBBHHH"},
        {"running times that each stand three times", runningThrice, TColumnData::RunningTimes, "ZZZZZZZZZ"},
        {"recovery, ms", recovery, TColumnData::RRIntervals, "BBBHHHAAA"},
        {"slowly lengthening with an artefact, ms", artefact, TColumnData::RRIntervals, "BBBHHHAAA"},
        {"ramp test, heart rates", ramp, TColumnData::HeartRates, "HHHHHHHHH"},
        {"resting, s, as heart rates", restS, TColumnData::HeartRates, "AAAAAAAAA"},
        {"beat times from the start, s", beatTimes, TColumnData::RRIntervals, "TTTTTTTTT"},
        {"times of day, s", dayTimes, TColumnData::RRIntervals, "TTTTTTTTT"},
    };
    auto letter = [](TColumnVerdict::TKind kind) {
        switch (kind) {
        case TColumnVerdict::Heart: return 'H';
        case TColumnVerdict::BeatTimes: return 'T';
        case TColumnVerdict::BelowAnyHeart: return 'B';
        case TColumnVerdict::AboveAnyHeart: return 'A';
        case TColumnVerdict::MostNotAbove0: return 'Z';
        default: return '?';
        }
    };
    for (const auto& c : cases) {
        std::string got;
        for (const double g : gains) got += letter(JudgeColumn(c.values, c.data, g).Kind);
        EXPECT_EQ(got, c.verdicts) << c.name;
    }
    EXPECT_EQ(JudgeColumn(beatTimes, TColumnData::RRIntervals, 1).Rising, 49u);
    // The gain named in a refusal: seconds at 1000, ms at 1; zeros at none.
    EXPECT_EQ(HeartGainOf(restS, TColumnData::RRIntervals), 1000);
    EXPECT_EQ(HeartGainOf(restMs, TColumnData::RRIntervals), 1);
    EXPECT_EQ(HeartGainOf(dayTimes, TColumnData::RunningTimes), 1000);
    EXPECT_EQ(HeartGainOf(runningThrice, TColumnData::RunningTimes), 0);
}

// The converters' judge: a heart's intervals lie from 20 ms to below the 3000-ms cut, at least half of
// them; running times rise at nine steps in ten or more. The reader's judge keeps its minute.
TEST(HeartRange, TheConvertersJudgeEndsAHeartsRangeBelowTheCutAndWantsRisingTimes) {
    auto rising = [](int steps, int still) {
        std::vector<double> t = {0};
        for (int i = 0; i < steps; ++i) t.push_back(i < still ? t.back() - (i % 2 ? 0 : 500) : t.back() + 800);
        return t;
    };
    const struct {
        const char* name;
        std::vector<double> values;
        TColumnData data;
        TColumnVerdict::TKind kind;
        size_t still = 0;
    } cases[] = {
        {"half below the cut", {2999.9, 2999.9, 3000, 3000}, TColumnData::RRIntervals, TColumnVerdict::Heart},
        {"most at the cut", {2999.9, 3000, 3000}, TColumnData::RRIntervals, TColumnVerdict::AtOrAboveCut},
        {"most above a minute", {3000, 60001, 60001}, TColumnData::RRIntervals, TColumnVerdict::AboveAnyHeart},
        {"most no heart's on no one side", {0, 10, 3000, 800}, TColumnData::RRIntervals, TColumnVerdict::NoHeart},
        // Rates of 20 a minute or less are intervals of 3000 ms or more.
        {"rates at 20 a minute", {20, 20, 75}, TColumnData::HeartRates, TColumnVerdict::AtOrAboveCut},
        {"times falling at one step in ten", rising(10, 1), TColumnData::RunningTimes, TColumnVerdict::Heart},
        {"times falling or standing at two in ten", rising(10, 2), TColumnData::RunningTimes,
         TColumnVerdict::NoRunningTime, 2},
        {"times standing at every step", {5, 5, 5}, TColumnData::RunningTimes, TColumnVerdict::NoRunningTime, 2},
    };
    for (const auto& c : cases) {
        const TColumnVerdict v = JudgeConversion(c.values, c.data, 1);
        EXPECT_EQ(v.Kind, c.kind) << c.name;
        EXPECT_EQ(v.Still, c.still) << c.name;
    }
    EXPECT_EQ(JudgeColumn({2999.9, 3000, 3000}, TColumnData::RRIntervals, 1).Kind, TColumnVerdict::Heart);
    EXPECT_EQ(JudgeColumn({5, 5, 5}, TColumnData::RunningTimes, 1000).Kind, TColumnVerdict::NoPositive);
    // The settings advised: those whose record is plainly a human heart's, in their order. By hand:
    // gain 1000 gives 790 to 812 ms, 1500 gives 1185 to 1218 ms; 2500 gives 1975 to 2030 ms, which
    // the judge takes (below the cut) but two of three lie above 2000 ms; 40 gives 32 ms; heart rates
    // of 0.8 a minute are intervals of 74 s.
    const std::vector<double> seconds = {0.812, 0.79, 0.805};
    const auto hearts = HeartSettings(seconds, {{TColumnData::RRIntervals, 1},
                                                {TColumnData::RRIntervals, 1000},
                                                {TColumnData::RRIntervals, 40},
                                                {TColumnData::RRIntervals, 2500},
                                                {TColumnData::RRIntervals, 1500},
                                                {TColumnData::HeartRates, 1}});
    ASSERT_EQ(hearts.size(), 2u);
    EXPECT_EQ(hearts[0].Gain, 1000);
    EXPECT_EQ(hearts[1].Gain, 1500);
    EXPECT_EQ(JudgeConversion(seconds, TColumnData::RRIntervals, 2500).Kind, TColumnVerdict::Heart);
    EXPECT_FALSE(PlainlyHumanHeart(seconds, TColumnData::RRIntervals, 2500));
}

// A human heart's record: most intervals from 250 ms (240 a minute) to below the cut, not one value for
// nearly every beat (19 in 20), not a few values that mostly stand still (6 values at most, 7 steps in
// 8), and not a line running one way (9 in 10 of the steps that change, 8 of them at least). The cases
// are 40 values unless said; each series written out by hand:
// - a paced heart at 70 a minute from an ECG sampled at 250 Hz: 857 ms is 214.25 samples, so three
//   intervals of 214 samples (856 ms) and one of 215 (860 ms) in turn: 30 of 40 one value;
// - a paced heart at 60 a minute at 360 Hz: 360 samples (1000 ms) with the R wave found a sample
//   early or late at one beat in five: 24 of 40 one value;
// - a quiet heart (a transplanted one): 900 ms, varying by 1 to 3 ms;
// - a bradycardic heart: 1500 to 1572 ms, rising at six beats in seven, in ms and in s;
// - a quiet heart at 128 Hz, 100 beats: 61 of them at 128 samples (1000 ms), the others a sample
//   shorter or longer (992.1875, 1007.8125 ms) in the order i x 7 modulo 100 gives;
// - a ramp test's heart rates, 100 beats: 80 a minute rising by a half at every beat, with a
//   jitter of 0, +3, -1, +2 in turn: the rates rise and fall at every other step;
// - 360.0 to 360.9 ms (up by 0.3 at seven steps in ten, down by 0.7 at three), written in whole ms
//   by Text Files: 360 ms at every beat;
// - row numbers 54 to 329 read as heart rates: 276 intervals falling at every beat;
// - interval numbers 1, 2 and 3 (14, 13 and 13 lines) read with gain 1000: 1000, 2000 and 3000 ms;
// - a clock's elapsed seconds once a second, 100 lines, with four samples left out (steps of 2 s) and
//   one pause of 31 s, read as running times with gain 1000: 94 of 99 steps of 1000 ms, 10 steps of
//   the 98 change;
// - a body temperature, 36.3 to 36.7 rising by 0.1 every 12 lines (60), read as heart rates: five
//   intervals from 1634.88 to 1652.89 ms, 4 of the 59 steps change;
// - heart rates 55 to 94 read as RR intervals: 55 to 94 ms;
// - a heart at the human range's edge: intervals of 250 ms at half of the beats, 249.9 at the rest;
// - row numbers read as running times with gain 1000: 39 steps of exactly 1000 ms;
// - a clock's seconds with one second left out: 38 steps of 1000 ms and one of 2000 ms;
// - 38 of 40 intervals of 800 ms (19 in 20), and 37 of 40 (under 19 in 20) changing at 4 of 39 steps;
// - a room's 20 degrees read as heart rates: 3000 ms each, at the cut;
// - heart rates of 0 (no strap worn) on 30 lines, 60 to 69 on 10: the rates of 0 write no interval,
//   the 10 others 870 to 1000 ms; rates of 0 alone write none at all.
TEST(HeartRange, TheConvertersJudgeTakesOnlyAHumanHeartsRecord) {
    auto series = [](const std::function<double(int)>& value, int count = 40) {
        std::vector<double> v;
        for (int i = 0; i < count; ++i) v.push_back(value(i));
        return v;
    };
    const double jitter[] = {0, 3, -1, 2};
    const double quiet[] = {900, 901, 899, 902, 900, 898, 901, 903, 900, 899};
    const struct {
        const char* name;
        std::vector<double> values;
        TColumnData data;
        double gain;
        TColumnVerdict::TKind kind;
        size_t same = 0; // one value's count, the few values' number, or the steps running one way
        double value = 0;
        TWrittenMs written = TWrittenMs::Hundredths;
    } cases[] = {
        {"paced, 250 Hz", series([](int i) { return i % 4 == 3 ? 860.0 : 856.0; }), TColumnData::RRIntervals, 1,
         TColumnVerdict::Heart},
        {"paced, 360 Hz", series([](int i) { return i % 5 == 1 ? 997.2 : i % 5 == 3 ? 1002.8 : 1000.0; }),
         TColumnData::RRIntervals, 1, TColumnVerdict::Heart},
        {"quiet", series([&](int i) { return quiet[i % 10]; }), TColumnData::RRIntervals, 1, TColumnVerdict::Heart},
        {"bradycardic", series([](int i) { return 1500.0 + 12 * (i % 7); }), TColumnData::RRIntervals, 1, TColumnVerdict::Heart},
        {"quiet, 128 Hz", series([](int i) { return i * 7 % 100 < 61 ? 1000 : i * 7 % 2 ? 992.1875 : 1007.8125; }, 100),
         TColumnData::RRIntervals, 1, TColumnVerdict::Heart},
        {"ramp test", series([&](int i) { return 80 + i / 2.0 + jitter[i % 4]; }, 100), TColumnData::HeartRates, 1,
         TColumnVerdict::Heart},
        {"360 ms as written", series([](int i) { return 360 + (i * 3 % 10) / 10.0; }), TColumnData::RRIntervals, 1,
         TColumnVerdict::OneValue, 40, 360, TWrittenMs::Whole},
        {"360 ms to the hundredth", series([](int i) { return 360 + (i * 3 % 10) / 10.0; }), TColumnData::RRIntervals, 1,
         TColumnVerdict::Heart},
        {"row numbers as heart rates", series([](int i) { return 54.0 + i; }, 276), TColumnData::HeartRates, 1,
         TColumnVerdict::OneWay, 275},
        {"interval numbers", series([](int i) { return i < 14 ? 1.0 : i < 27 ? 2.0 : 3.0; }), TColumnData::RRIntervals, 1000,
         TColumnVerdict::FewValues, 3},
        {"elapsed seconds", series([](int i) { return i + (i > 10) + (i > 30) + (i > 50) + (i > 70) + 30.0 * (i > 60); }, 100),
         TColumnData::RunningTimes, 1000, TColumnVerdict::FewValues, 3},
        {"a body temperature as heart rates", series([](int i) { return 36.3 + 0.1 * (i / 12); }, 60),
         TColumnData::HeartRates, 1, TColumnVerdict::FewValues, 5},
        {"bradycardic, s", series([](int i) { return (1500.0 + 12 * (i % 7)) / 1000; }), TColumnData::RRIntervals, 1000,
         TColumnVerdict::Heart},
        {"heart rates as RR", series([](int i) { return 55.0 + i; }), TColumnData::RRIntervals, 1,
         TColumnVerdict::BelowHumanHeart},
        {"at 250 ms at half", series([](int i) { return i % 2 ? 250.0 : 249.9; }), TColumnData::RRIntervals, 1,
         TColumnVerdict::Heart},
        {"below 250 ms at more than half", series([](int i) { return i % 3 ? 249.9 : 250.0; }), TColumnData::RRIntervals, 1,
         TColumnVerdict::BelowHumanHeart},
        {"row numbers as running times", series([](int i) { return i + 1.0; }), TColumnData::RunningTimes, 1000,
         TColumnVerdict::OneValue, 39, 1000},
        {"seconds with one left out", series([](int i) { return i < 20 ? i : i + 1.0; }), TColumnData::RunningTimes, 1000,
         TColumnVerdict::OneValue, 38, 1000},
        {"19 in 20 one value", series([](int i) { return i % 20 == 7 ? 812.0 : 800.0; }), TColumnData::RRIntervals, 1,
         TColumnVerdict::OneValue, 38, 800},
        {"under 19 in 20 one value", series([](int i) { return i % 20 == 7 || i == 8 ? 812.0 : 800.0; }),
         TColumnData::RRIntervals, 1, TColumnVerdict::FewValues, 2},
        {"20 degrees as heart rates", series([](int) { return 20.0; }), TColumnData::HeartRates, 1,
         TColumnVerdict::AtOrAboveCut},
        {"heart rates of 0 at most lines", series([](int i) { return i < 30 ? 0.0 : 30.0 + i; }), TColumnData::HeartRates, 1,
         TColumnVerdict::Heart},
        {"heart rates of 0 alone", series([](int) { return 0.0; }), TColumnData::HeartRates, 1, TColumnVerdict::NoPositive},
    };
    for (const auto& c : cases) {
        const TColumnVerdict v = JudgeConversion(c.values, c.data, c.gain, c.written);
        EXPECT_EQ(v.Kind, c.kind) << c.name;
        EXPECT_EQ(c.kind == TColumnVerdict::FewValues ? v.Values : c.kind == TColumnVerdict::OneWay ? v.Rising : v.Same,
                  c.same)
            << c.name;
        EXPECT_EQ(v.Value, c.value) << c.name;
        // An advice names no record with one value at most beats: the paced hearts' and the quiet
        // heart's 61 in 100 convert, but are not advised.
        const std::set<std::string> mostOneValue = {"paced, 250 Hz", "paced, 360 Hz", "quiet, 128 Hz"};
        EXPECT_EQ(PlainlyHumanHeart(c.values, c.data, c.gain, c.written),
                  c.kind == TColumnVerdict::Heart && !mostOneValue.contains(c.name))
            << c.name;
        // The reader's judge keeps its range: 20 ms to a minute, however the values beat.
        if (c.kind != TColumnVerdict::Heart && c.kind != TColumnVerdict::AtOrAboveCut && c.kind != TColumnVerdict::NoPositive) {
            EXPECT_EQ(JudgeColumn(c.values, c.data, c.gain).Kind, TColumnVerdict::Heart) << c.name;
        }
    }
}

TEST(HeartRange, DurationTextOfAnyLength) {
    // By hand: 12.5 s; 2 h 49 min 24 s = 10164 s; 1e300 ms is far past any count of whole seconds.
    EXPECT_EQ(DurationText(12500), "12.5 s");
    EXPECT_EQ(DurationText(10164000), "2 h 49 min 24 s");
    const std::string huge = DurationText(1e300);
    EXPECT_EQ(huge.substr(0, 5), "27777");
    EXPECT_NE(huge.find(" h 0 min 0 s"), std::string::npos) << huge;
    EXPECT_EQ(huge.find('-'), std::string::npos) << huge;
}
