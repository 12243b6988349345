// The autoregressive spectrum's computation: Burg's fit, the model PSD, the grid and the band walk.
// Reference numbers come from ar_reference.py (an independent Burg in lattice form with a Levinson
// update, exact sums) over the fixture it writes, or from hand calculations in the comments.
#include <cmath>
#include <complex>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/spectral/ARCalc.h"

using namespace tavrin;

namespace {

std::vector<double> Ar2Fixture() {
    std::ifstream in(std::string(VX_FIXTURES_DIR) + "/spectral/ar2_1024.txt");
    std::vector<double> x;
    double v;
    while (in >> v) x.push_back(v);
    const double mean = std::accumulate(x.begin(), x.end(), 0.0) / x.size();
    for (double& s : x) s -= mean;
    return x;
}

void ExpectRel(double actual, double expected, double rel) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * rel) << "expected " << expected;
}

} // namespace

TEST(ARCalc, MemcofOrderOneByHand) {
    // x = 1, 2, -1, -2: p = 10, pm = 2.5; num = 1*2 + 2*(-1) + (-1)*(-2) = 2, den = 5 + 5 + 5 = 15;
    // d1 = 4/15, pm = 2.5 * (1 - 16/225) = 2.3222222...
    const std::vector<double> x = {1, 2, -1, -2};
    const TARModel m = Memcof(x, 1);
    ASSERT_EQ(m.order, 1);
    EXPECT_DOUBLE_EQ(m.d[0], 4.0 / 15.0);
    EXPECT_NEAR(m.pm, 2.3222222222222222, 1e-15);
}

TEST(ARCalc, MemcofMatchesReferenceBurg) {
    const auto x = Ar2Fixture();
    ASSERT_EQ(x.size(), 1024u);
    struct Case {
        int order;
        double pm;
        std::vector<double> d;
    };
    const std::vector<Case> cases = {
        {2, 0.0024983902587348279, {0.59186558794382949, -0.30430974128908339}},
        {10,
         0.0024638769123111462,
         {0.5662439027785231, -0.25223584006508792, -0.095286573440179712, 0.027899554921303023,
          -0.042679070678253807, 0.032438668224190476, 0.014808012706734482, -0.0009503956485422925,
          -0.025364069168155388, 0.063605965498119088}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        const TARModel m = Memcof(x, c.order);
        ASSERT_EQ(m.order, c.order);
        ExpectRel(m.pm, c.pm, 1e-9);
        for (int k = 0; k < c.order; ++k) ExpectRel(m.d[k], c.d[k], 1e-9);
    }
}

TEST(ARCalc, EvlmemIsTheModelPsdOnTheGrid) {
    // The PSD from the reference coefficients at points 1, 25, 60, 100 of a 100-point grid
    // (fdt = i * 0.5 / 100), and the same formula over the reference coefficients here.
    TARModel ref;
    ref.pm = 0.0024638769123111462;
    ref.d = {0.5662439027785231, -0.25223584006508792, -0.095286573440179712, 0.027899554921303023,
             -0.042679070678253807, 0.032438668224190476, 0.014808012706734482, -0.0009503956485422925,
             -0.025364069168155388, 0.063605965498119088};
    ref.order = 10;
    const std::vector<std::pair<int, double>> expected = {
        {1, 0.0048375024337781441}, {25, 0.0081378620015526652}, {60, 0.0017492445861621746},
        {100, 0.0010295761027358445}};
    const TARGrid g = ARComputeGrid(ref, 0.5, 100, 0.0, 1.0);
    ASSERT_EQ(g.count, 100);
    ASSERT_EQ(g.psd.size(), 101u);
    for (auto [i, v] : expected) {
        ExpectRel(Evlmem(i * 0.5 / 100, ref), v, 1e-9);
        ExpectRel(g.psd[i], v, 1e-9);
    }
    // Point 0: pm / (1 - sum d)^2.
    const double s = 1 - std::accumulate(ref.d.begin(), ref.d.end(), 0.0);
    ExpectRel(g.psd[0], ref.pm / (s * s), 1e-12);
}

TEST(ARCalc, AreaOfTheModelIsTheVarianceInMs2) {
    // One band over 0..1 Hz at 0.5 s: the one-sided PSD integrates to the series' variance
    // (3467.334772 ms^2 by the reference script).
    const auto x = Ar2Fixture();
    for (int order : {2, 10}) {
        const TARGrid g = ARComputeGrid(Memcof(x, order), 0.5, 100, 0.0, 1.0);
        TARPassInput in;
        in.grid = &g;
        in.pointsPerHz = 100;
        in.bands.Enabled = {true, false, false, false, false};
        in.bands.High[0] = 1.0;
        const TARPass p = ComputeARPass(in);
        EXPECT_NEAR(p.results.Power[0], 3467.334772, 3467.334772 * 0.02) << order;
        EXPECT_NEAR(p.results.TotalPowerNU, 100.0, 1.5) << order; // limit 0: everything but point 0
    }
}

TEST(ARCalc, BandWalkTakesTheFirstPointAboveTheUpperLimit) {
    // PSD[i] = i at 100 points per Hz, band 0.04-0.15: points 4..16, trapezoids of a straight line
    // = (16^2 - 4^2) / 2 * 0.01 = 1.2 (x 1e6 in ms^2), peak at the last point 0.16 Hz.
    TARGrid g;
    g.count = 100;
    g.freqStep = 0.01;
    g.psd.resize(101);
    for (int i = 0; i <= 100; ++i) g.psd[i] = i;
    g.max = 100;
    g.min = 1;
    g.nuTotal = 5050 - 3; // points at or above 0.04 Hz (1 + 2 + 3 left out)
    TARPassInput in;
    in.grid = &g;
    in.pointsPerHz = 100;
    in.bands.Enabled = {false, false, true, false, false};
    in.bands.Low[2] = 0.04;
    in.bands.High[2] = 0.15;
    TARPass p = ComputeARPass(in);
    ASSERT_EQ(p.areaX[2].size(), 13u);
    EXPECT_DOUBLE_EQ(p.areaX[2].front(), 0.04);
    EXPECT_DOUBLE_EQ(p.areaX[2].back(), 0.16);
    EXPECT_NEAR(p.results.Power[2], 1.2e6, 1e-6);
    EXPECT_DOUBLE_EQ(p.results.PeakFreq[2], 0.16);
    EXPECT_EQ(p.results.PeakFreq[0], 0); // a band switched off has no peak
    EXPECT_EQ(p.results.Power[0], 0);
    const double nuAbs = p.results.PowerNU[2];
    EXPECT_NEAR(nuAbs, 1.2 / (5047 * 0.01 / 100), 1e-9);

    // The same in normalised units: PowerNU and Power unchanged.
    in.normalizedUnits = true;
    p = ComputeARPass(in);
    EXPECT_NEAR(p.results.PowerNU[2], nuAbs, 1e-9);
    EXPECT_NEAR(p.results.Power[2], 1.2e6, 1e-3);
    EXPECT_EQ(p.spectrumMax, std::nearbyint(100 / (p.nuDivisor * 10)) * 10);

    // A walk past the grid stops at point K.
    in.normalizedUnits = false;
    in.bands.High[2] = 5.0;
    p = ComputeARPass(in);
    EXPECT_DOUBLE_EQ(p.areaX[2].back(), 1.0);
    EXPECT_DOUBLE_EQ(p.results.PeakFreq[2], 1.0);
}

TEST(ARCalc, ZeroDivisorsAndConstantSeries) {
    // A constant series: the mean removed leaves zeros; the first denominator is 0, order 0 is kept.
    const std::vector<double> zeros(64, 0.0);
    const TARModel m = Memcof(zeros, 10);
    EXPECT_EQ(m.order, 0);
    EXPECT_EQ(m.pm, 0);
    // The order is limited to n - 1.
    const std::vector<double> x = {1, 2, -1, -2};
    EXPECT_EQ(Memcof(x, 10).order, 3);
    // Nothing at or above the n.u. limit: absolute units, n.u. values 0, no NaN.
    const TARGrid g = ARComputeGrid(m, 0.5, 100, 0.0, 1.0);
    TARPassInput in;
    in.grid = &g;
    in.pointsPerHz = 100;
    in.normalizedUnits = true;
    in.bands.Enabled = {true, true, true, true, true};
    in.bands.High = {0.003, 0.04, 0.15, 0.4, 1.0};
    const TARPass p = ComputeARPass(in);
    EXPECT_TRUE(p.nuUndefined);
    EXPECT_EQ(p.nuDivisor, 1.0);
    EXPECT_EQ(p.results.TotalPower, 0);
    EXPECT_EQ(p.results.TotalPowerNU, 0);
}

TEST(ARCalc, SampleCountGridAndFoot) {
    EXPECT_EQ(ARSampleCountFor(1024), 1024);
    EXPECT_EQ(ARSampleCountFor(1023), 512);
    EXPECT_EQ(ARSampleCountFor(64), 64);
    EXPECT_EQ(ARSampleCountFor(0), 0);
    EXPECT_EQ(ARGridCount(0.5, 100), 100);
    EXPECT_EQ(ARGridCount(0.1, 100), 500);
    EXPECT_EQ(ARFoot(1024, 10, 0.01), "(1024 data points,   order = 10   res.=0.0100 Hz)");
    // Input: ms to s, mean removed; 1000, 1200 -> mean 1.1 s, samples -0.1, 0.1.
    const std::vector<float> rr = {5, 1000, 1200, 7};
    const TARInput in = ARInput(rr, 1, 2);
    EXPECT_DOUBLE_EQ(in.mean, 1.1);
    ASSERT_EQ(in.samples.size(), 2u);
    EXPECT_NEAR(in.samples[0], -0.1, 1e-15);
    EXPECT_NEAR(in.samples[1], 0.1, 1e-15);
}

#include "analysis/spectral/ARText.h"

TEST(ARText, ExportsWrittenByHand) {
    TARExportInput in;
    in.dataFileName = "rec.rri";
    in.from = "0.0 s";
    in.to = "512.0 s";
    in.duration = "512.0 s";
    in.sampleCount = 1024;
    in.order = 10;
    in.freqStep = 0.01;
    in.frequency = {0.01, 0.02};
    in.values = {0.5, 0.25};
    in.bands.Enabled = {false, false, true, true, false};
    in.bands.Low = {0, 0, 0.04, 0.15, 0};
    in.bands.High = {0, 0, 0.15, 0.4, 0};
    in.meanRR = 1000;
    in.results.Power = {0, 0, 400, 100, 0};
    in.results.PowerNU = {0, 0, 80, 20, 0};
    in.results.PeakFreq = {0, 0, 0.1, 0.25, 0};
    in.results.TotalPower = 500;
    in.results.TotalPowerNU = 100;
    const std::vector<std::string> density = {"RR Autoregressive Spectrum",
                                              "of rec.rri from 0.0 s to 512.0 s",
                                              "(1024 data points,   order = 10   res.=0.0100 Hz)",
                                              "  ",
                                              "Freq.(Hz)  Absolute units(sec*sec/Hz)",
                                              "  ",
                                              "  ",
                                              "0.01000  0.5000000",
                                              "0.02000  0.2500000"};
    EXPECT_EQ(ARDensityLines(in), density);
    // LF/HF = 4, shares 0.8 / 0.2, CCV = sqrt(P) * 100 / 1000: 2 and 1 %.
    const std::vector<std::string> table = {
        "RR Autoregressive Spectrum",
        "of rec.rri from 0.0 s to 512.0 s",
        "(1024 data points,   order = 10   res.=0.010 Hz)",
        " ",
        "LF/HF      = 4.0000",
        "LF/(LF+HF) = 0.8000",
        "HF/(LF+HF) = 0.2000",
        "CCVHF      = 1.0000 %",
        "CCVLF      = 2.0000 %",
        " ",
        "  Range (Hz)    max Freq. (Hz)   Power (ms*ms)  Power (n.u.)       %       ",
        " ",
        "0.040  0.150          0.100         400.00         80.000          80.00",
        "0.150  0.400          0.250         100.00         20.000          20.00"};
    EXPECT_EQ(ARAreaTableLines(in, true), table);
    EXPECT_EQ(ARAreaTableLines(in, false), std::vector<std::string>(table.end() - 2, table.end()));
    // No power: headers only, the bare table empty.
    in.results = TBandResults{};
    const std::vector<std::string> bare = {table[0], table[1], table[2], " ", " ", table[10], " "};
    EXPECT_EQ(ARAreaTableLines(in, true), bare);
    EXPECT_TRUE(ARAreaTableLines(in, false).empty());
}
