// The component's harmonic and noise measures and the time signal's block operations. The measures
// are checked against an independent numpy calculation (measures_reference.py beside this file,
// its printed values pasted below); the block operations against hand calculations on polynomials
// whose derivatives and integrals are known.
#include <array>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "analysis/core/SignalAnalysis.h"

using namespace tavrin;

namespace {
constexpr double kPi = std::numbers::pi;

// The reference script's record: 256 samples of one second each.
void fillRecord(TSpectrumPoint& p) {
    const int n = 256;
    p.SetLength(n);
    p.SetSampleTime(n);
    for (int i = 0; i < n; ++i)
        p.TimeSignal.Values[i] = std::sin(2 * kPi * 10 * i / n) + 0.1 * std::sin(2 * kPi * 20 * i / n + 0.3) +
                                 0.05 * std::cos(2 * kPi * 30 * i / n) + 0.2 * std::sin(2 * kPi * 85 * i / n) +
                                 0.01 * std::sin(0.37 * i * i);
}
} // namespace

TEST(SpectrumMeasures, EqualTheReferenceScript) {
    struct Case {
        TSpectrumType type;
        int32_t harmonics;
        double thd, thdNoise, snr, sinad, sfdr, floor;
    } cases[] = {
        {stAmplt, 25, -15.869058483, -8.123365479, 12.705373242, 8.123365479, 14.018193511, -44.753412502},
        {stAmplt, 3, -16.414718614, -7.208695439, 10.903736965, 7.208695439, 14.018193511, -51.167320892},
        // Power lines are squared amplitudes: the measures read their square roots.
        {stPower, 25, -15.869058483, -8.123365479, 12.705373242, 8.123365479, 14.018193511, -44.753412502},
        // RMS scales every line alike: ratios stay, the floor drops by 3.0103 dB.
        {stRMS, 3, -16.414718614, -7.208695439, 10.903736965, 7.208695439, 14.018193511, -51.167320892 - 3.010299957},
    };
    for (const Case& c : cases) {
        TSpectrumPoint p;
        TFFTAnalysis a;
        a.SetMPoint(&p);
        a.SetSpectrumType(c.type);
        a.SetTHDHarmonics(c.harmonics);
        a.THD = a.THDNoise = a.SNR = a.SINAD = a.SFDR = a.NF = true;
        fillRecord(p);
        a.AnalyzeData();
        const TSpectrum& s = a.ResultSpectrum;
        const double tol = c.type == stPower ? 1e-5 : 1e-7; // power lines are kept as floats
        EXPECT_NEAR(s.THD, c.thd, tol) << int(c.type) << " " << c.harmonics;
        EXPECT_NEAR(s.THDNoise, c.thdNoise, tol);
        EXPECT_NEAR(s.SNR, c.snr, tol);
        EXPECT_NEAR(s.SINAD, c.sinad, tol);
        EXPECT_NEAR(s.SFDR, c.sfdr, tol);
        EXPECT_NEAR(s.NoiseFloor, c.floor, tol);
        EXPECT_EQ(s.NF, s.NoiseFloor);
    }
}

TEST(SpectrumMeasures, OnlySwitchedOnMeasuresAreWrittenAndZerosGiveNoInfinity) {
    TSpectrumPoint p;
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.SNR = true;
    fillRecord(p);
    a.AnalyzeData();
    EXPECT_NEAR(a.ResultSpectrum.SNR, 12.705373242, 1e-7);
    EXPECT_EQ(a.ResultSpectrum.THD, 0.0);
    EXPECT_EQ(a.ResultSpectrum.SFDR, 0.0);

    // A pure exact-line sine: harmonics and noise only from rounding, yet finite.
    a.THD = true;
    for (int i = 0; i < 256; ++i) p.TimeSignal.Values[i] = std::sin(2 * kPi * 10 * i / 256.0);
    a.AnalyzeData();
    EXPECT_LT(a.ResultSpectrum.THD, -200.0);
    EXPECT_GT(a.ResultSpectrum.SNR, 200.0);
    EXPECT_TRUE(std::isfinite(a.ResultSpectrum.SNR));
    // A line of 0 on either side of a ratio gives 0: one line beside the DC peak, nothing else.
    const double single[] = {0, 0, 0, 0, 1, 0, 0, 0};
    const TSpectrumMeasures one = MeasureSpectrum(single, 8, 6, 25);
    EXPECT_EQ(one.Fundamental, 4);
    EXPECT_EQ(one.THD, 0.0);
    EXPECT_EQ(one.SNR, 0.0);
    EXPECT_EQ(one.SFDR, 0.0);

    // Nothing outside the DC peak: no fundamental, every measure 0.
    const double lines[] = {5, 1, 0.5};
    const TSpectrumMeasures m = MeasureSpectrum(lines, 3, 6, 25);
    EXPECT_EQ(m.Fundamental, -1);
    EXPECT_EQ(m.SNR, 0.0);
    EXPECT_EQ(m.NoiseFloor, 0.0);
}

TEST(TimeSignalBlocks, DerivativeCarriesTwoSamplesAcrossBlocks) {
    // x = t^2 at t = 2..5 after the history t = 0, 1: central differences give 2t at t = 1..4.
    TTimeSignal t;
    t.SetLength(4);
    t.SetDuration(4);
    const double x[] = {4, 9, 16, 25};
    std::copy(std::begin(x), std::end(x), t.Values.begin());
    std::array<double, 2> history{0, 1};
    t.Derivative(history);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(t.Values[i], 2.0 * (i + 1));
    EXPECT_EQ(history, (std::array<double, 2>{16, 25}));
    t.SetLength(2);
    t.SetDuration(1); // dt = 0.5: the same samples read at twice the rate
    t.Values[0] = 36, t.Values[1] = 49;
    t.Derivative(history);
    EXPECT_DOUBLE_EQ(t.Values[0], 20.0);
    EXPECT_DOUBLE_EQ(t.Values[1], 24.0);
    EXPECT_EQ(history, (std::array<double, 2>{36, 49}));
}

TEST(TimeSignalBlocks, RunningSimpsonIntegral) {
    TTimeSignal t;
    t.SetLength(3);
    t.SetDuration(3);
    // x = t at t = 1..3 with neighbours 0 and 4: terms 1, 2, 3.
    t.Values[0] = 1, t.Values[1] = 2, t.Values[2] = 3;
    double sum = 10;
    t.Integral(0, 4, sum);
    EXPECT_DOUBLE_EQ(t.Values[0], 11.0);
    EXPECT_DOUBLE_EQ(t.Values[1], 13.0);
    EXPECT_DOUBLE_EQ(t.Values[2], 16.0);
    EXPECT_DOUBLE_EQ(sum, 16.0);

    // Without a duration nothing changes (no division by a zero interval).
    TTimeSignal z;
    z.SetLength(2);
    z.Values[0] = 3, z.Values[1] = 5;
    std::array<double, 2> h{1, 2};
    z.Derivative(h);
    double s2 = 0;
    z.Integral(0, 0, s2);
    EXPECT_EQ(z.Values[0], 3.0);
    EXPECT_EQ(z.Values[1], 5.0);
    EXPECT_EQ(h, (std::array<double, 2>{1, 2}));
    EXPECT_EQ(s2, 0.0);
}

TEST(TimeSignalBlocks, PackUnpackAndInterleave) {
    TTimeSignal c;
    c.SetComplex(true);
    c.SetLength(3);
    c.SetDuration(6);
    for (int i = 0; i < 3; ++i) c.Values[i] = i + 1, c.ImagValues[i] = i + 4;

    TTimeSignal packed;
    packed.PackComplex(c);
    ASSERT_EQ(packed.Length, 6);
    EXPECT_FALSE(packed.Complex);
    const double want[] = {1, 4, 2, 5, 3, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(packed.Values[i], want[i]);
    EXPECT_EQ(packed.Duration, 6.0);

    TTimeSignal back;
    back.UnpackComplex(packed);
    ASSERT_EQ(back.Length, 3);
    ASSERT_TRUE(back.Complex);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.Values[i], i + 1.0);
        EXPECT_EQ(back.ImagValues[i], i + 4.0);
    }
    // An odd sample count drops the last, unpaired sample.
    packed.SetLength(5);
    for (int i = 0; i < 5; ++i) packed.Values[i] = want[i];
    back.UnpackComplex(packed);
    EXPECT_EQ(back.Length, 2);
    EXPECT_EQ(back.ImagValues[1], 5.0);

    TSpectrum s;
    s.SetLength(2);
    s.Values[0] = 1, s.Values[1] = 2, s.Phases[0] = 3, s.Phases[1] = 4;
    TTimeSignal r;
    r.Interleave(s);
    ASSERT_EQ(r.Length, 4);
    const double wantI[] = {1, 3, 2, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.Values[i], wantI[i]);
}
