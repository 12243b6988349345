// The spectrum data holders and the FFT spectrum component: point sizing, buffers, reversal, the
// window tables and corrections, the scaling of exact-bin sines, decibels, plan reuse and failures.
// Expected values are hand calculations; the Chebyshev table, the Kaiser betas and the exponent
// window's peak come from spectral_reference.py (pure Python, the formulas written out again).
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/core/Dsp.h"
#include "analysis/core/MeasuringPoint.h"
#include "analysis/core/SignalAnalysis.h"
#include "platform/sipr/Sipr.h"

using namespace tavrin;

namespace {
// A point of n samples over n seconds filled by f(k).
template <class F>
void fill(TSpectrumPoint& p, int n, F f) {
    // SetSampleTime has to follow SetLength, because a new length rescales the sample time to keep
    // the sampling rate; in this order a reused point also gets one second per sample. n must be a
    // power of two, or the rounded-up end of the buffer stays unfilled.
    p.SetLength(n);
    p.SetSampleTime(n);
    for (int k = 0; k < n; ++k) p.TimeSignal.Values[k] = f(k);
}

// The wave makes bin whole cycles in n samples, so without a window it falls on that one line. The
// product starts as a double, which keeps the division by n from being an integer one.
double sine(int k, int bin, int n) {
    return std::sin(2 * std::numbers::pi * bin * k / n);
}
} // namespace

TEST(SpectrumPoint, LengthRoundsUpToAPowerOfTwo) {
    // A power of two stays as it is, anything between goes up to the next one, and the lines are
    // half the samples: 100 gives 128 and 64.
    struct Case {
        int write, length, lines;
    } cases[] = {{3, 4, 2}, {5, 8, 4}, {64, 64, 32}, {100, 128, 64}, {128, 128, 64}};
    for (const Case& c : cases) {
        TSpectrumPoint p;
        p.SetLength(c.write);
        EXPECT_EQ(p.Length(), c.length) << c.write;
        EXPECT_EQ(p.TimeSignal.Length, c.length) << c.write;
        EXPECT_EQ(p.Spectrum.Length, c.lines) << c.write;
        EXPECT_GE(p.TimeSignal.Values.size(), static_cast<std::size_t>(c.length + 4));
    }
    // The bare rounding function reaches 2^28 without a point having to allocate that many
    // samples.
    EXPECT_EQ(PointLengthFor(200000001), 268435456);
}

TEST(SpectrumPoint, LengthZeroChangesNothing) {
    TSpectrumPoint p;
    p.SetLength(100);
    p.SetSampleTime(64);
    // Zero is neither rounded up nor refused: the 128 samples and 64 seconds set before must
    // survive.
    p.SetLength(0);
    EXPECT_EQ(p.Length(), 128);
    EXPECT_EQ(p.Spectrum.SampleTime, 64);
    EXPECT_EQ(p.TimeSignal.Duration, 64);
}

TEST(SpectrumPoint, SampleTimeGivesSpanAndALaterLengthKeepsIt) {
    TSpectrumPoint p;
    p.SetLength(128);
    p.SetSampleTime(64);
    // 128 samples in 64 seconds are 2 per second; the span is half of that and the lines lie 1/64
    // apart.
    EXPECT_DOUBLE_EQ(p.Spectrum.Span, 1.0);
    EXPECT_DOUBLE_EQ(p.Spectrum.Resolution, 1.0 / 64);
    EXPECT_DOUBLE_EQ(p.Spectrum.SamplingFrequency, 2.0);
    // The rate of 2 per second is kept, so twice the samples take twice the time and the
    // resolution halves.
    p.SetLength(256);
    EXPECT_DOUBLE_EQ(p.Spectrum.SampleTime, 128);
    EXPECT_DOUBLE_EQ(p.TimeSignal.Duration, 128);
    EXPECT_DOUBLE_EQ(p.Spectrum.Span, 1.0);
    EXPECT_DOUBLE_EQ(p.Spectrum.Resolution, 1.0 / 128);
    EXPECT_DOUBLE_EQ(p.TimeSignal.SampleInterval, 0.5);
}

TEST(TimeSignal, CopyReversedFillsTheEnd) {
    TTimeSignal a, b;
    a.SetLength(4);
    b.SetLength(4);
    for (int i = 0; i < 4; ++i) a.Values[i] = i + 1;
    b.CopyReversed(a);
    EXPECT_EQ(std::vector<double>(b.Values.begin(), b.Values.begin() + 4), (std::vector<double>{4, 3, 2, 1}));
    TTimeSignal longer;
    longer.SetLength(6);
    // The four samples go to the last four places, so the two in front need a known value.
    longer.Clear();
    longer.CopyReversed(a);
    EXPECT_EQ(std::vector<double>(longer.Values.begin(), longer.Values.begin() + 6),
              (std::vector<double>{0, 0, 4, 3, 2, 1}));
}

TEST(TimeSignal, NegativeLengthIsRefusedWithItsText) {
    TTimeSignal t;
    try {
        t.SetLength(-5);
        FAIL();
    } catch (const ESpectralError& e) {
        EXPECT_STREQ(e.what(), "Invalid memory size: -5");
    }
}

TEST(Spectrum, ToDecibelAbsoluteSixty) {
    TSpectrum s;
    s.SetLength(4);
    s.Values[0] = 2;
    s.Values[1] = 0.002;
    s.Values[2] = 0;
    s.Values[3] = 0.0001;
    s.MinMax();
    // The largest value, 2, becomes 0 dB, and 20 log10(0.002 / 2) = -60. The value 0.0001 would be
    // about -86 and 0 has no logarithm, so both must sit exactly on the floor.
    s.ToDecibel(1, 60, 10);
    EXPECT_NEAR(s.Values[0], 0, 1e-12);
    EXPECT_NEAR(s.Values[1], -60, 1e-9);
    EXPECT_EQ(s.Values[2], -60);
    EXPECT_EQ(s.Values[3], -60);
}

TEST(Spectrum, OutOfMemoryMessageCountsTheBytes) {
    // The argument counts doubles, not bytes: 132 * 8 = 1056.
    EXPECT_EQ(OutOfMemoryText(132), "Out of memory! Attempted to allocate 1056 bytes. You should close the "
                                    "applications and restart the computer!");
}

// ---- Window routines ---------------------------------------------------------------------------------

TEST(Dsp, ChebyshevTableOfEightPoints) {
    std::vector<double> w;
    // The returned factor is the point count over the table's sum: 8 / 4.363946 = 1.833203. The
    // table is symmetric about index 3 and ends in an unpaired 0.
    const double c = Chebyshev(8, 40.0 / 96, w);
    const double want[] = {0.2516747520, 0.5596095989, 0.8706885816, 1, 0.8706885816, 0.5596095989, 0.2516747520, 0};
    ASSERT_EQ(w.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(w[i], want[i], 1e-9) << i;
    EXPECT_NEAR(c, 1.833203309, 1e-9);
}

TEST(Dsp, KaiserBetaAndBessel) {
    EXPECT_EQ(KaiserBeta(13), 0);
    EXPECT_NEAR(KaiserBeta(40), 5.481578, 1e-6);
    // This value comes from the linear upper piece of the Kaiser side-lobe formula, 0.12438 * (80
    // + 6.3).
    EXPECT_NEAR(KaiserBeta(80), 10.733994, 1e-9);
    EXPECT_DOUBLE_EQ(BesselI0(0), 1);
    EXPECT_NEAR(BesselI0(1), 1.2660658777520082, 1e-14);
}

TEST(FFTAnalysis, SidelobeAttIsClamped) {
    TFFTAnalysis a;
    // Values outside 13 to 300 move to the nearer limit, and beta follows each change without an
    // analysis: 5 becomes 13, whose beta is 0.
    a.SetSidelobeAtt(5);
    EXPECT_EQ(a.SidelobeAtt(), 13);
    EXPECT_EQ(a.KaiserBetaValue(), 0);
    a.SetSidelobeAtt(500);
    EXPECT_EQ(a.SidelobeAtt(), 300);
    a.SetSidelobeAtt(80);
    EXPECT_NEAR(a.KaiserBetaValue(), 10.733994, 1e-9);
}

TEST(FFTAnalysis, CosineTaperedTable) {
    TSpectrumPoint p;
    p.SetLength(100); // 128 samples; the table follows the point's length
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.SetWindow(wtCosineTappered);
    ASSERT_EQ(a.WindowTable().size(), 128u);
    // N = 128: m = Round(12.8) = 13.
    const auto& w = a.WindowTable();
    EXPECT_EQ(w[0], 0);
    // The cosine runs over the whole 128 samples, not over the 13 of the taper. The falling end
    // starts at 128 - 13 = 115, so 114 is the last 1.
    EXPECT_NEAR(w[12], 0.5 * (1 - std::cos(2 * std::numbers::pi * 12 / 128)), 1e-15);
    EXPECT_EQ(w[13], 1);
    EXPECT_EQ(w[114], 1);
    EXPECT_NEAR(w[115], 0.5 * (1 - std::cos(2 * std::numbers::pi * 115 / 128)), 1e-15);
}

TEST(FFTAnalysis, CosineTaperedTableOfAHundredPoints) {
    // A point whose length is 100 exactly (its buffers written directly).
    TSpectrumPoint p;
    // Setting the signal's own length bypasses the point's rounding. Here m = 10, which leaves 10
    // to 89 flat.
    p.TimeSignal.SetLength(100);
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.SetWindow(wtCosineTappered);
    const auto& w = a.WindowTable();
    ASSERT_EQ(w.size(), 100u);
    EXPECT_EQ(w[0], 0);
    EXPECT_NEAR(w[9], 0.5 * (1 - std::cos(2 * std::numbers::pi * 9 / 100)), 1e-15);
    for (int j = 10; j <= 89; ++j) EXPECT_EQ(w[j], 1) << j;
    EXPECT_NEAR(w[99], 0.5 * (1 - std::cos(2 * std::numbers::pi * 99 / 100)), 1e-15);
    double sum = 0;
    for (double v : w) sum += v;
    // The correction is the inverse of the table's mean, which makes up for the amplitude the
    // window takes away.
    EXPECT_NEAR(a.AmplitudeCorrection(), 100 / sum, 1e-12);
}

// ---- Analysis ----------------------------------------------------------------------------------------

TEST(FFTAnalysis, ExactBinSineThroughTheSpectrumKinds) {
    TSpectrumPoint p;
    fill(p, 128, [](int k) { return sine(k, 8, 128); });
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.AnalyzeData();
    // The reference stays bound to the component's own result, so each later AnalyzeData shows
    // through it.
    const TSpectrum& s = a.ResultSpectrum;
    ASSERT_EQ(s.Length, 64);
    EXPECT_NEAR(s.Values[8], 1.0, 1e-12);
    EXPECT_NEAR(s.Values[0], 0.0, 1e-12);
    EXPECT_NEAR(s.Values[7], 0.0, 1e-12);

    a.SetWindow(wtHanning);
    a.AnalyzeData();
    EXPECT_NEAR(s.Values[8], 1.0, 1e-12);
    // A Hann window gives each neighbour half the height of an exact-bin line, and the correction
    // brings the line itself back to 1.
    EXPECT_NEAR(s.Values[7], 0.5, 1e-12);
    EXPECT_NEAR(s.Values[9], 0.5, 1e-12);

    a.SetSpectrumType(stRMS);
    a.AnalyzeData();
    EXPECT_NEAR(s.Values[8], 0.707106781, 1e-9);
    EXPECT_NEAR(s.Values[9], 0.5 * 0.707106781, 1e-9);

    a.SetSpectrumType(stPower);
    a.AnalyzeData();
    // Power lines are squares of amplitudes rounded to float. That rounding drops the tiny
    // transform error around 0.5, hence the tight tolerance below.
    const double half = static_cast<float>(0.5);
    EXPECT_NEAR(s.Values[9], half * half, 1e-15);
    // The root rounded to float recovers the stored amplitude, and its square is exact in double,
    // so equality shows that the line is the square of a float.
    const float peak = static_cast<float>(s.Values[8] >= 0 ? std::sqrt(s.Values[8]) : 0);
    EXPECT_EQ(s.Values[8], static_cast<double>(peak) * peak);
}

TEST(FFTAnalysis, ConstantSignalAndTheDcBin) {
    TSpectrumPoint p;
    fill(p, 64, [](int) { return 3.0; });
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.AnalyzeData();
    // The mean is removed by default, so a constant leaves nothing.
    for (int i = 0; i < 32; ++i) EXPECT_NEAR(a.ResultSpectrum.Values[i], 0, 1e-12) << i;
    a.SetDCDump(false);
    a.AnalyzeData();
    EXPECT_NEAR(a.ResultSpectrum.Values[0], 6.0, 1e-12);
    EXPECT_NEAR(a.ResultSpectrum.Values[1], 0.0, 1e-12);
}

TEST(FFTAnalysis, DecibelsAbsoluteAndNoneForRealParts) {
    TSpectrumPoint p;
    fill(p, 128, [](int k) { return sine(k, 8, 128) + 0.001 * sine(k, 20, 128); });
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.SetLogSpan(ls60);
    a.SetLogarithmic(true);
    a.SetLogType(ltAbsolute);
    a.AnalyzeData();
    const TSpectrum& s = a.ResultSpectrum;
    EXPECT_NEAR(s.Values[8], 0, 1e-9);
    EXPECT_NEAR(s.Values[20], -60, 1e-6);
    EXPECT_EQ(s.Values[3], -60);
    EXPECT_NEAR(s.MaxValue, 0, 1e-9);
    EXPECT_EQ(s.MinValue, -60);

    // Real parts carry a sign, so the decibel step is skipped although the logarithmic switch is
    // still on.
    a.SetSpectrumType(stReal);
    a.AnalyzeData();
    // Plain real parts within +-1: no -60 floor, no 0 dB peak.
    double biggest = 0;
    for (int i = 0; i < s.Length; ++i) biggest = std::max(biggest, std::abs(s.Values[i]));
    EXPECT_LT(biggest, 1.01);
    EXPECT_GT(biggest, 0.1);
}

TEST(FFTAnalysis, ExponentWindowReadsTheAmplitude) {
    TSpectrumPoint p;
    fill(p, 512, [](int k) { return sine(k, 16, 512); });
    TFFTAnalysis a;
    a.SetMPoint(&p);
    // Unlike the Hann case, the exact-bin sine doesn't read 1 to rounding here, so the tolerance
    // is wide.
    a.SetWindow(wtExponent);
    a.AnalyzeData();
    // spectral_reference.py: 0.99524.
    EXPECT_NEAR(a.ResultSpectrum.Values[16], 0.995, 0.01);
}

TEST(FFTAnalysis, PlansAreMadeOnlyForANewLength) {
    TSpectrumPoint p;
    TFFTAnalysis a;
    a.SetMPoint(&p);
    auto analyse = [&](int n) {
        fill(p, n, [n](int k) { return sine(k, 3, n); });
        a.AnalyzeData();
    };
    analyse(128);
    analyse(128);
    // The second analysis of 128 samples reuses the first one's plan.
    EXPECT_EQ(a.FftSetups(), 1);
    TFFTAnalysis b;
    TSpectrumPoint q;
    b.SetMPoint(&q);
    // Only the latest length is kept: going back to 64 needs a third setup.
    for (int n : {64, 128, 64}) {
        fill(q, n, [n](int k) { return sine(k, 3, n); });
        b.AnalyzeData();
    }
    EXPECT_EQ(b.FftSetups(), 3);
}

TEST(FFTAnalysis, LibraryFailureKeepsTheValues) {
    TSpectrumPoint p;
    fill(p, 128, [](int k) { return sine(k, 8, 128); });
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.AnalyzeData();
    const std::vector<double> before(a.ResultSpectrum.Values.begin(), a.ResultSpectrum.Values.begin() + 64);
    for (int k = 0; k < 128; ++k) p.TimeSignal.Values[k] = 5 * sine(k, 4, 128);
    // The injected failure hits one library call and is then spent, which lets the later analysis
    // succeed without a reset.
    platform::sipr::InjectFailure(platform::sipr::StsNoMem);
    try {
        a.AnalyzeData();
        FAIL();
    } catch (const ESpectralError& e) {
        // The text names the failing library step before the reason.
        EXPECT_STREQ(e.what(), "RealFFTNip: Out of memory");
    }
    EXPECT_EQ(std::vector<double>(a.ResultSpectrum.Values.begin(), a.ResultSpectrum.Values.begin() + 64), before);
    EXPECT_NE(a.LastStatus(), 0);
    a.AnalyzeData(); // the next analysis works again
    EXPECT_NEAR(a.ResultSpectrum.Values[4], 5, 1e-12);
}

TEST(FFTAnalysis, WithoutPointIsRefused) {
    TFFTAnalysis a;
    try {
        // The missing point is reported by its own exception type, not by a crash on a null
        // pointer.
        a.AnalyzeData();
        FAIL();
    } catch (const EMPointIsNil& e) {
        EXPECT_STREQ(e.what(), "MPoint = nil");
    }
}
