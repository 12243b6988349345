// The CZF computation: variogram, band sums, read-outs, shading, cursor and entry checks.
// Reference numbers come from czf_reference.py (numpy, formulas written out again) and, for the
// alternating series, by hand: with beats 1000, 1048, 1000, ... the difference at an odd lag is
// +-48 and at an even lag 0, so V[m] = (N - m) * 48^2 / (2N) for odd m and 0 for even m.
#include <cmath>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/spectral/CZFCalc.h"
#include "analysis/spectral/CZFText.h"

using namespace tavrin;

namespace {

std::vector<float> Alternating(int n) {
    std::vector<float> x(n);
    for (int j = 0; j < n; ++j) x[j] = j % 2 == 0 ? 1000.0f : 1048.0f;
    return x;
}

// x[j] = 700 + (7919 j mod 211) + 40 ((j div 3) mod 2), as in czf_reference.py.
std::vector<float> Irregular() {
    std::vector<float> x(1000);
    for (int j = 0; j < 1000; ++j) x[j] = static_cast<float>(700 + (7919 * j) % 211 + 40 * ((j / 3) % 2));
    return x;
}

double Mean(const std::vector<float>& x) {
    return std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
}

void ExpectRel(double actual, double expected, double rel = 1e-12) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * rel) << "expected " << expected;
}

TFrequencyBands Bands() {
    TFrequencyBands b;
    b.Low = {0, 0.003, 0.04, 0.15, 0.4};
    b.High = {0.003, 0.04, 0.15, 0.4, 1};
    b.Enabled = {true, true, true, true, true};
    return b;
}

} // namespace

TEST(CZFCalc, AlternatingBeatsByHand) {
    const auto x = Alternating(410);
    const TCZFVariogram v = ComputeCZFVariogram(x, 1024, 0.5);
    // Step 1/1024; the lags run until f reaches 1 / (2 * 0.5) = 1.
    EXPECT_EQ(v.lagCount, 1024);
    EXPECT_DOUBLE_EQ(v.freqStep, 1.0 / 1024);
    EXPECT_EQ(CZFFoot(v.lagCount, v.freqStep), "(1024 spectral components,   res.=0.00097656 Hz)");
    ExpectRel(v.variogram[1], 409.0 * 2304 / 820);
    EXPECT_EQ(v.variogram[2], 0);
    ExpectRel(v.variogram[7], 403.0 * 2304 / 820);
    EXPECT_EQ(v.variogram[1024], 0); // past the last beat: an empty sum

    // VLF lags 1..40, LF 41..153, HF 154..409.
    const TCZFResults r = CZFBandSums(v);
    auto byHand = [](int from, int to) {
        double s = 0;
        for (int m = from; m <= to; ++m)
            if (m % 2 == 1) s += (410.0 - m) * 2304 / 820;
        return s;
    };
    ExpectRel(r.VLF, byHand(1, 40));
    ExpectRel(r.LF, byHand(41, 153));
    ExpectRel(r.HF, byHand(154, 409));
    ExpectRel(r.VLF, 21916.0975609756, 1e-12);
    ExpectRel(r.LF, 50128.8585365854, 1e-12);
    ExpectRel(r.HF, 46035.0439024390, 1e-12);

    const TCZFReadouts t = CZFReadoutTexts(r, {});
    EXPECT_EQ(t.vlf, "21916.10");
    EXPECT_EQ(t.lf, "50128.86");
    EXPECT_EQ(t.hf, "46035.04");
    EXPECT_EQ(t.total, "118080.00");
    EXPECT_EQ(t.vlfPct, "18.560");
    EXPECT_EQ(t.lfPct, "42.453");
    EXPECT_EQ(t.hfPct, "38.986");
    EXPECT_EQ(t.lfNU, "52.129");
    EXPECT_EQ(t.hfNU, "47.871");
    EXPECT_EQ(t.lfhf, "1.0889");
    EXPECT_EQ(t.vlfRatio, "0.2279");
    const auto memo = CZFReportMemoLines(r, Bands());
    EXPECT_EQ(memo[1], "LF       0.040 - 0.150       50128.859       42.453       52.129");
    EXPECT_EQ(memo[3], "Total                       118080.000");
}

TEST(CZFCalc, EnoughBeatsForTheHFBand) {
    // N must exceed 0.4 Hz x 1024 ms = 409.6.
    EXPECT_FALSE(CZFSufficient(409, 0.4, 1024));
    EXPECT_TRUE(CZFSufficient(410, 0.4, 1024));
    EXPECT_FALSE(CZFSufficient(0, 0.4, 0));
}

TEST(CZFCalc, IrregularSeriesEqualsTheNumpyReference) {
    const auto x = Irregular();
    const double mean = Mean(x);
    ASSERT_DOUBLE_EQ(mean, 824.709);
    const TCZFVariogram v = ComputeCZFVariogram(x, mean, 0.5);
    EXPECT_EQ(v.lagCount, 825);
    ExpectRel(v.variogram[1], 5818.153);
    ExpectRel(v.variogram[2], 1815.8585);
    ExpectRel(v.variogram[7], 4783.6215);
    ExpectRel(v.variogram[100], 1962.982);
    ExpectRel(v.variogram[825], 453.0075);
    EXPECT_EQ(CZFResolutionText(v.freqStep), "0.00121255");
    const TCZFResults r = CZFBandSums(v);
    ExpectRel(r.VLF, 130091.4205, 1e-12);
    ExpectRel(r.LF, 348235.6665, 1e-12);
    ExpectRel(r.HF, 655354.6730, 1e-12);
    const TCZFReadouts t = CZFReadoutTexts(r, {0, 260182.841, 348235.6665, 0, 0});
    EXPECT_EQ(t.vlfPct, "11.475");
    EXPECT_EQ(t.lfNU, "34.699");
    EXPECT_EQ(t.lfhf, "0.5314");
    EXPECT_EQ(t.vlfRatio, "0.1296");
    // FFT area over the CZF sum; a zero FFT area has no ratio.
    EXPECT_EQ(t.fftRatio[0], "2.0000");
    EXPECT_EQ(t.fftRatio[1], "1.0000");
    EXPECT_EQ(t.fftRatio[2], "---");
}

TEST(CZFCalc, EdgesOfTheLagRange) {
    // A mean RR so long that 1 / (2 step) is not met within the 15,000 lags stops there.
    const auto x = Alternating(20);
    EXPECT_EQ(ComputeCZFVariogram(x, 40000, 0.5).lagCount, kCZFMaxLags);
    // No beats or no mean: no lags, nothing divided.
    EXPECT_EQ(ComputeCZFVariogram({}, 1000, 0.5).lagCount, 1000);
    EXPECT_EQ(ComputeCZFVariogram({}, 1000, 0.5).variogram[5], 0);
    EXPECT_EQ(ComputeCZFVariogram(x, 0, 0.5).lagCount, 0);
}

TEST(CZFCalc, ZeroSumsGiveDashesNotNaN) {
    const TCZFReadouts t = CZFReadoutTexts({}, {0, 1, 1, 1, 0});
    EXPECT_EQ(t.total, "0.00");
    for (const std::string* s : {&t.vlfPct, &t.lfPct, &t.hfPct, &t.lfNU, &t.hfNU, &t.lfhf, &t.vlfRatio,
                                 &t.fftRatio[0], &t.fftRatio[1], &t.fftRatio[2]})
        EXPECT_EQ(*s, "---");
    // Only HF zero: LF/HF has no value, the shares have.
    const TCZFReadouts u = CZFReadoutTexts({1, 1, 0}, {});
    EXPECT_EQ(u.lfhf, "---");
    EXPECT_EQ(u.lfNU, "100.000");
    const auto memo = CZFReportMemoLines({}, Bands());
    EXPECT_EQ(memo[0], "VLF      0.003 - 0.040           0.000          ---");
    EXPECT_EQ(memo[3], "Total                            0.000");
}

TEST(CZFCalc, ShadingAndCursorStayWithinTheLags) {
    const auto x = Alternating(410);
    const TCZFVariogram v = ComputeCZFVariogram(x, 1024, 0.5);
    // LF shading: lags above 0.04 Hz (41..) through the first at or above 0.15 Hz (154).
    const TCZFBandPoints lf = CZFBandPoints(v, 0.04, 0.15);
    ASSERT_EQ(lf.x.size(), 114u);
    EXPECT_DOUBLE_EQ(lf.x.front(), 41.0 / 1024);
    EXPECT_DOUBLE_EQ(lf.x.back(), 154.0 / 1024);
    // A band beyond the last lag ends at it.
    const TCZFBandPoints high = CZFBandPoints(v, 0.9, 5);
    EXPECT_DOUBLE_EQ(high.x.back(), 1.0);
    // The cursor reads lag Trunc(f / step) + 1.
    EXPECT_EQ(CZFCursorValue(v, 0.0), "1149.19");
    EXPECT_EQ(CZFCursorValue(v, 6.5 / 1024), "1132.33");
    EXPECT_EQ(CZFCursorValue(v, 1023.5 / 1024), "0.00");
    EXPECT_EQ(CZFCursorValue(v, 1.0), "");
    EXPECT_EQ(CZFCursorValue(v, -0.01), "");
}

TEST(CZFCalc, AxisEntries) {
    TOptionSet co{};
    co[204] = co[241] = 1;
    co[109] = 0;
    co[47] = 500000000; // 5000 ms*ms
    co[141] = 0;
    co[155] = 50;
    TCZFAxisEntries e = CZFAxisEntriesFrom(co);
    EXPECT_TRUE(e.AutoVar);
    EXPECT_DOUBLE_EQ(e.VarMax, 5000);
    EXPECT_DOUBLE_EQ(e.FreqMax, 0.5);
    EXPECT_FALSE(CheckCZFAxisEntries(e));
    struct Case {
        double varMin, varMax, freqMin, freqMax;
        const char* why;
    };
    const Case cases[] = {
        {10, 10, 0, 0.5, "Invalid RATIO SCALE entry!   (max<min)"},
        {0, 100, 0.4, 0.2, "Invalid CCV SCALE entry!   (max<min)"},
        {0, 21474.84, 0, 0.5, "Invalid MAXIMUM entry!"},
        {21475, 30000, 0, 0.5, "Invalid MAXIMUM entry!"},
        {21474.84, 21474.83, 0, 0.5, "Invalid MINIMUM entry!"},
        {0, 21474.83, 0, 0.5, nullptr},
    };
    for (const Case& c : cases) {
        e.AutoVar = e.AutoFreq = false;
        e.VarMin = c.varMin;
        e.VarMax = c.varMax;
        e.FreqMin = c.freqMin;
        e.FreqMax = c.freqMax;
        const auto why = CheckCZFAxisEntries(e);
        if (c.why) {
            EXPECT_EQ(why.value_or(""), c.why) << c.varMax;
        } else {
            EXPECT_FALSE(why) << *why;
        }
    }
    StoreCZFAxisEntries(e, co);
    EXPECT_EQ(co[204], 0);
    EXPECT_EQ(co[47], 2147483000);
    EXPECT_EQ(co[155], 50);
}

TEST(CZFCalc, BandChecksInTheirOrder) {
    struct Case {
        int band;
        bool low;
        double value;
        const char* why;
    };
    const Case cases[] = {
        {1, true, 0.05, "Invalid VLF SCALE entry!   (max<min)"},
        {1, true, 0.002, "Invalid VLF SCALE entry!   (max<min))"},
        {2, false, 0.03, "Invalid  LF SCALE entry!   (max<min)"},
        {2, true, 0.03, "Invalid  LF SCALE entry!   (f_LF_min < f_VLF_max)"},
        {3, false, 0.1, "Invalid  HF SCALE entry!   (max<min)"},
        {3, true, 0.1, "Invalid  HF SCALE entry!   (f_HF_min < f_LF_max)"},
    };
    EXPECT_FALSE(CheckCZFBands(Bands()));
    for (const Case& c : cases) {
        TFrequencyBands b = Bands();
        (c.low ? b.Low : b.High)[c.band] = c.value;
        EXPECT_EQ(CheckCZFBands(b).value_or(""), c.why);
    }
    // The VHF band takes no part.
    TFrequencyBands b = Bands();
    b.Low[4] = 0.1;
    EXPECT_FALSE(CheckCZFBands(b));
}
