#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "fileprep/core/Turbulence.h"

using namespace pramo;

namespace {

const std::vector<double> twoPvcs{
    810.0, 805.2, 798.7, 802.4, 812.5, 808.3, 801.6, 799.9, 804.1, 806.6,
    560.4, 1102.7, 772.3, 768.8, 781.2, 795.5, 812.9, 826.4, 835.1, 841.7,
    838.2, 830.6, 601.2, 1149.5, 790.4, 780.1, 779.6, 788.3, 799.8, 813.6,
    829.9, 846.2, 851.7, 848.0, 842.5, 837.3, 831.8, 828.4, 826.0, 824.7,
};

std::vector<double> timesOf(const std::vector<double>& rr) {
    std::vector<double> t(rr.size());
    double sum = 0;
    for (std::size_t i = 0; i < rr.size(); ++i) t[i] = (sum += rr[i]) / 1000.0;
    return t;
}

} // namespace

TEST(Turbulence, PvcSearchBoundaries) {
    struct Case {
        const char* what;
        std::size_t i;
        double before, rr, after;
        std::vector<int32_t> found;
    };
    // 30 beats of 800 ms; beat i and its neighbours set as given (pauses chosen so that the pause
    // itself is no PVC).
    const Case cases[] = {
        {"300 ms is the shortest", 10, 800, 300, 600, {10}},
        {"below 300 ms", 10, 800, 299.9, 600, {}},
        {"2000 ms is the longest", 10, 1800, 2000, 2400, {8, 10}}, // 800 before 1800 is one too
        {"above 2000 ms", 10, 1800, 2000.1, 2400, {8}},
        {"at most 200 ms over the one before", 10, 600, 800, 960, {9, 10}}, // 600 itself is one
        {"more than 200 ms over", 10, 599.9, 800, 960, {9}},
        {"pause of exactly 1.2 times", 10, 800, 600, 720, {10}},
        {"pause just short", 10, 800, 600, 719.9, {}},
        {"beat 5 is the first", 5, 800, 600, 720, {5}},
        {"beat 4 is never one", 4, 800, 600, 720, {}},
        {"the last with 15 intervals after it", 14, 800, 600, 720, {14}},
        {"fewer than 15 after it", 15, 800, 600, 720, {}},
        {"the last beat's interval is never one", 28, 800, 600, 720, {}},
    };
    for (const auto& c : cases) {
        std::vector<double> rr(30, 800);
        rr[c.i - 1] = c.before;
        rr[c.i] = c.rr;
        if (c.i + 1 < rr.size()) rr[c.i + 1] = c.after;
        const auto s = PoisciPVC(rr);
        EXPECT_EQ(s.PvcList, c.found) << c.what;
        EXPECT_FALSE(s.Truncated);
    }
    EXPECT_TRUE(PoisciPVC(std::vector<double>(6, 800)).PvcList.empty());
    EXPECT_TRUE(PoisciPVC({}).PvcList.empty());
}

TEST(Turbulence, AtMost10000Pvcs) {
    // A PVC every 3 beats: 600, 720 (the pause), 800.
    std::vector<double> rr(35000, 800);
    for (std::size_t i = 6; i + 1 < rr.size(); i += 3) {
        rr[i] = 600;
        rr[i + 1] = 720;
    }
    const auto s = PoisciPVC(rr);
    EXPECT_TRUE(s.Truncated);
    ASSERT_EQ(s.PvcList.size(), 10000u);
    EXPECT_EQ(s.PvcList.front(), 6);
    EXPECT_EQ(s.PvcList.back(), 6 + 3 * 9999);
}

// Expected figures: numpy.polyfit, tests/fileprep/core/hrt_reference.py.
TEST(Turbulence, TwoPvcsMatchNumpy) {
    const auto time = timesOf(twoPvcs);
    const auto s = PoisciPVC(twoPvcs);
    ASSERT_EQ(s.PvcList, (std::vector<int32_t>{10, 22}));

    auto a = PvcTurbulence(twoPvcs, time, 10);
    EXPECT_NEAR(a.TO, -4.3211026262, 1e-9);
    EXPECT_NEAR(a.TSTime.Slope, 57.8147616005, 1e-6);
    EXPECT_NEAR(a.TSBeat.Slope, 37.86, 1e-9);
    EXPECT_NEAR(a.D, (1102.7 - 560.4) * 0.1, 1e-9);

    auto b = PvcTurbulence(twoPvcs, time, 22);
    EXPECT_NEAR(b.TO, -5.8904602109, 1e-9);
    EXPECT_NEAR(b.TSTime.Slope, 17.7556364661, 1e-6);
    EXPECT_NEAR(b.TSBeat.Slope, 14.59, 1e-9);

    const auto h = HrtOfPvcs(twoPvcs, s.PvcList);
    EXPECT_NEAR(h.TO, -5.1524390244, 1e-9);
    EXPECT_NEAR(h.TS.Slope, 17.55, 1e-9);
    EXPECT_DOUBLE_EQ(h.Mean(0), (560.0 + 601.0) / 2);
    EXPECT_EQ(HrtToLabel(h.TO), "TO = -5.1524 %");
    EXPECT_EQ(HrtTsLabel(h.TS.Slope), "TS = 17.5500 ms/beat");
    EXPECT_EQ(PvcToLabel(2, b.TO), "TO [2] = -5.8905 %");
    EXPECT_EQ(PvcTsTimeLabel(2, b.TSTime.Slope), "TS [2] = 17.7556 ms/s");
    EXPECT_EQ(PvcTsBeatLabel(2, b.TSBeat.Slope), "TS [2] = 14.5900 ms/beat");
    EXPECT_EQ(PvcCountLabel(1, 2), "1 / 2");
}

TEST(Turbulence, OnePvcHrtEqualsItsOwnFiguresFromRoundedIntervals) {
    const std::vector<int32_t> one{10};
    const auto h = HrtOfPvcs(twoPvcs, one);
    EXPECT_NEAR(h.TO, -4.3451272502, 1e-9); // numpy, as above
    EXPECT_NEAR(h.TS.Slope, 37.9, 1e-9);
    std::vector<double> rounded(twoPvcs);
    for (auto& r : rounded) r = std::nearbyint(r);
    const auto p = PvcTurbulence(rounded, timesOf(rounded), 10);
    EXPECT_DOUBLE_EQ(h.TO, p.TO);
    EXPECT_NEAR(h.TS.Slope, p.TSBeat.Slope, 1e-9);
    EXPECT_EQ(PvcCountLabel(1, 1), "1 / 1");
}

TEST(Turbulence, EqualSlopesTakeTheFirstWindow) {
    // Flat after the PVC: every window has slope 0.
    std::vector<double> rr(30, 800);
    rr[10] = 500;
    rr[11] = 1000;
    const auto p = PvcTurbulence(rr, timesOf(rr), 10);
    EXPECT_EQ(p.TSBeat.Window, 1);
    EXPECT_EQ(p.TSTime.Window, 2);
    EXPECT_EQ(p.TSBeat.Slope, 0);
    EXPECT_EQ(HrtOfPvcs(rr, std::vector<int32_t>{10}).TS.Window, 2);
}
