#include <tuple>

#include <gtest/gtest.h>

#include "analysis/core/TachoText.h"

using namespace tavrin;

// Expected texts worked out by hand from the day fractions.
TEST(TachoText, ClockAndDurationTexts) {
    EXPECT_EQ(HmsText((9 * 3600 + 5 * 60 + 7) / 86400.0), "9:5:7");
    // A record starting at 23:59:30 shows 24:0:30 one minute later: the hours run on past midnight.
    EXPECT_EQ(HmsText((23 * 3600 + 59 * 60 + 30 + 60) / 86400.0), "24:0:30");
    EXPECT_EQ(DurationHmsText(25 * 3600 + 61), "25:1:1");
    EXPECT_EQ(DurationHmsText(50 * 3600), "50:0:0");

    const RangeTexts s = MakeRangeTexts(10, 100.25, 0, false);
    EXPECT_EQ(s.from, "10.0 s");
    EXPECT_EQ(s.to, "100.2 s"); // printf rounds the binary value 100.25 to even
    EXPECT_EQ(s.duration, "90.2 s");
    EXPECT_EQ(ReadoutText(s.from), "10.0");

    // Clock time 22:00:00, two hours and a half shown from 1 h on.
    const RangeTexts h = MakeRangeTexts(3600, 3600 + 9000, 22.0 / 24.0, true);
    EXPECT_EQ(h.from, "23:0:0");
    EXPECT_EQ(h.to, "25:30:0");
    EXPECT_EQ(h.duration, "2:30:0");
    EXPECT_EQ(ReadoutText(h.to), "25:30:0");
}

TEST(TachoText, AxisMappingOfSamples) {
    // Sample i lies at (i + 1) * step; x in seconds adds the start offset, in h:m:s a day fraction.
    const double start = 0.5; // 12:00
    EXPECT_DOUBLE_EQ(AxisX((9 + 1) * 0.5, start, false), 43200 + 5);
    EXPECT_DOUBLE_EQ(AxisX((9 + 1) * 0.5, start, true), 0.5 + 5 / 86400.0);
    EXPECT_DOUBLE_EQ(AxisX(1.0, 0, false), 1.0);
}

TEST(TachoText, OverlapAndSegmentTexts) {
    EXPECT_EQ(OverlapText(false, 50, 300), "None");
    EXPECT_EQ(OverlapText(true, 50, 300), "50% (150 s)");
    EXPECT_EQ(OverlapText(true, 75, 300), "25% (75 s)");
    EXPECT_EQ(SegmentLengthText(300, false), "300");
    EXPECT_EQ(SegmentLengthText(3725, true), "1:2:5");
}

TEST(TachoText, YAxisRule) {
    const float rr[] = {800, 1000, 600, 750};
    const AxisScale manual = YAxisRule(false, 300, 1500, rr, 4, false);
    EXPECT_EQ(manual.min, 300);
    EXPECT_EQ(manual.max, 1500);
    EXPECT_EQ(manual.increment, 120);
    const AxisScale autoRr = YAxisRule(true, 0, 0, rr, 4, false);
    EXPECT_EQ(autoRr.min, 600);
    EXPECT_EQ(autoRr.max, 1000);
    EXPECT_EQ(autoRr.increment, 40);
    // Heart rate 60000 / RR: 100 bpm at 600 ms, 60 bpm at 1000 ms; increment Round(4) = 4.
    const AxisScale autoHr = YAxisRule(true, 0, 0, rr, 4, true);
    EXPECT_DOUBLE_EQ(autoHr.min, 60);
    EXPECT_DOUBLE_EQ(autoHr.max, 100);
    EXPECT_EQ(autoHr.increment, 4);
    // Halves round to even: a span of 25 gives 2, of 35 gives 4.
    EXPECT_EQ(YAxisRule(false, 0, 25, rr, 0, false).increment, 2);
    EXPECT_EQ(YAxisRule(false, 0, 35, rr, 0, false).increment, 4);
    // Equal values: a tenth of the value either side (hand calculation). 800 ms: 720..880, increment 16;
    // 75 bpm: 67.5..82.5, increment Round(1.5) = 2.
    const float flat[] = {800, 800, 800};
    for (const auto& [hr, min, max, increment] : {std::tuple{false, 720.0, 880.0, 16.0}, {true, 67.5, 82.5, 2.0}}) {
        const AxisScale a = YAxisRule(true, 300, 1500, flat, 3, hr);
        EXPECT_DOUBLE_EQ(a.min, min) << hr;
        EXPECT_DOUBLE_EQ(a.max, max) << hr;
        EXPECT_EQ(a.increment, increment) << hr;
    }
}

TEST(TachoText, SegmentMarksAndStepNormalising) {
    const auto t = SegmentMarkTimes(50, 300, 1000);
    EXPECT_EQ(t, (std::vector<double>{0, 150, 300, 450, 600, 750, 900}));
    EXPECT_TRUE(SegmentMarkTimes(0, 300, 1000).empty());
    // One second at 10 %: the step rises until Round(s / 100) >= 1; Round(0.50) is 0 (half to even),
    // so it stops at 51.
    EXPECT_EQ(NormaliseSegmentOverlap(10, 1), 51);
    EXPECT_EQ(NormaliseSegmentOverlap(50, 300), 50);
    EXPECT_EQ(CsvSeparatorFor("24,682,160 kB"), ",");
    EXPECT_EQ(CsvSeparatorFor("999 kB"), ";");
}

TEST(TachoText, NearestEventMarkerAndListLines) {
    // Markers at 100, 200 and 400 s: half-way bounds at 150 and 300 s (offset 1000 s).
    const double times[] = {0, 100, 200, 400};
    struct Case {
        double x;
        int marker;
    };
    const Case cases[] = {{1000, 1}, {1150, 1}, {1150.1, 2}, {1299.9, 2}, {1300.1, 3}, {5000, 3}};
    for (const auto& c : cases) EXPECT_EQ(NearestEventMarker(c.x, 1000, times, 3), c.marker) << c.x;
    EXPECT_EQ(NearestEventMarker(5000, 1000, times, 1), 1);
    EXPECT_EQ(NearestEventMarker(5000, 1000, times, 0), 1);

    // 3723 s in elapsed time reads 1:2:3:0 on an h:m:s axis; 10:00 start adds the clock time.
    EXPECT_EQ(MarkerListLine(3723, "Sleep", 0, true), "  1:2:3:0\t-  Sleep");
    EXPECT_EQ(MarkerListLine(3723.25, "Sleep", 10.0 / 24, true), "  11:2:3:250\t-  Sleep");
    EXPECT_EQ(MarkerListLine(3723.25, "Sleep", 0, false), "  3723.2\t-  Sleep");
}
