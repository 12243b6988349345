// The FFT spectrum component's operations beyond the program's use: averaging, complex signals,
// Goertzel read-outs, peak refinement, peak search and tracing, peak filtering and the inverse
// transform. Expected values are hand calculations on sines whose spectra are known exactly (a
// sine of 8.5 cycles in 128 samples has |X| = N/2 at its own frequency; exact-bin sines leave
// nothing after their sinusoid is subtracted) or the sine's own frequency.
#include <cmath>
#include <complex>
#include <numbers>

#include <gtest/gtest.h>

#include "analysis/core/SignalAnalysis.h"

using namespace tavrin;

namespace {
constexpr double kPi = std::numbers::pi;

template <class F>
void fill(TSpectrumPoint& p, int n, F f) {
    p.SetLength(n);
    p.SetSampleTime(n); // one second per sample
    for (int k = 0; k < n; ++k) p.TimeSignal.Values[k] = f(k);
}
} // namespace

TEST(FFTAnalysisPeaks, AveragingModes) {
    struct Case {
        TAveraging mode;
        uint32_t averages;
        int32_t decay;
        double want; // line 8 after amplitudes 1, 3, 2
    } cases[] = {
        {avInfiniteLinear, 0, 5, 2.0},              // (1 + 3 + 2) / 3
        {avInfiniteExponential, 0, 5, 1.52},        // 1 -> (4 + 3) / 5 = 1.4 -> (5.6 + 2) / 5
        {avFiniteLinear, 2, 5, 2.0},                // (1 + 3) / 2, the third is not taken
        {avPeakHold, 2, 5, 3.0},                    // max of the first two
        {avInfinitePeakHold, 0, 5, 3.0},
    };
    for (const Case& c : cases) {
        TSpectrumPoint p;
        TFFTAnalysis a;
        a.SetMPoint(&p);
        a.SetAveraging(c.mode);
        a.Averages = c.averages;
        a.SetExponentialDecay(c.decay);
        for (double amp : {1.0, 3.0, 2.0}) {
            fill(p, 128, [amp](int k) { return amp * std::sin(2 * kPi * 8 * k / 128); });
            a.AnalyzeData();
        }
        EXPECT_NEAR(a.ResultSpectrum.Values[8], c.want, 1e-9) << int(c.mode);
    }
}

TEST(FFTAnalysisPeaks, ComplexSignalHasAFullSpectrum) {
    TSpectrumPoint p;
    p.SetComplex(true);
    p.SetLength(32);
    p.SetSampleTime(32);
    for (int k = 0; k < 32; ++k) {
        p.TimeSignal.Values[k] = std::cos(2 * kPi * 5 * k / 32);
        p.TimeSignal.ImagValues[k] = std::sin(2 * kPi * 5 * k / 32);
    }
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.AnalyzeData();
    ASSERT_EQ(a.ResultSpectrum.Length, 32);
    // The reversed order mirrors the line: e^{+i w n} read backwards is e^{-i w n}.
    double peak = 0;
    int at = -1;
    for (int i = 0; i < 32; ++i)
        if (a.ResultSpectrum.Values[i] > peak) peak = a.ResultSpectrum.Values[i], at = i;
    EXPECT_NEAR(peak, 1.0, 1e-12);
    EXPECT_TRUE(at == 5 || at == 27) << at;
}

TEST(FFTAnalysisPeaks, GoertzelReadouts) {
    TSpectrumPoint p;
    fill(p, 128, [](int k) { return std::sin(2 * kPi * 8.5 * k / 128); });
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.SetDCDump(false);
    try {
        (void)a.Complex(0.05);
        FAIL();
    } catch (const ENotInitialized& e) {
        EXPECT_STREQ(e.what(), "Goertz not initalized!");
    }
    a.AnalyzeData();
    const double f = 8.5 / 128;
    // itNone: the line Round(8.5) = 8 (halves to even).
    EXPECT_EQ(a.Amplt(f), a.ResultSpectrum.Values[8]);
    a.Interpolation = itQuadratic;
    EXPECT_NEAR(std::abs(a.Complex(f)), 64, 1e-9);
    EXPECT_NEAR(a.Amplt(f), 1.0, 1e-12);
    a.SetSpectrumType(stRMS);
    a.AnalyzeData();
    EXPECT_NEAR(a.Amplt(f), 0.707106781, 1e-9);
    a.SetSpectrumType(stAmplt);
    a.Integration = inOnce;
    a.AnalyzeData();
    EXPECT_NEAR(a.Amplt(f), 1.0 / (2 * kPi * f), 1e-9);
}

TEST(FFTAnalysisPeaks, PeakApproximateMethods) {
    TSpectrumPoint p;
    const double bin = 20.3;
    fill(p, 256, [bin](int k) { return std::sin(2 * kPi * bin * k / 256); });
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.SetDCDump(false);
    a.AnalyzeData();
    const double res = 1.0 / 256;
    // The rectangular window's lines around the peak are |sinc| at offsets -1.3, -0.3, 0.7:
    // a = 0.1981, b = 0.8584, c = 0.3679. Jain's c/b / (1 + c/b) gives 0.3 exactly; the parabola
    // through a, b, c peaks at 0.5 (a - c) / (a - 2b + c) = 0.0738; the barycentre is at
    // (c - a) / (a + b + c) = 0.1192. Quinn's estimators and the numeric climb find the sine itself.
    struct Case {
        TInterpolation method;
        double want, tolerance; // bins
    } cases[] = {{itNumeric, 20.3, 0.01}, {itQuinnFirst, 20.3, 0.02}, {itQuinnSecond, 20.3, 0.02},
                 {itJain, 20.3, 0.01},   {itQuadratic, 20.0738, 0.01}, {itBarycentric, 20.1192, 0.01}};
    // Started a few lines off, every method first climbs to line 20.
    a.Interpolation = itNone;
    EXPECT_DOUBLE_EQ(a.PeakApproximate(23 * res), 20 * res);
    for (const Case& c : cases) {
        a.Interpolation = c.method;
        EXPECT_NEAR(a.PeakApproximate(23 * res) / res, c.want, c.tolerance) << int(c.method);
    }
}

TEST(FFTAnalysisPeaks, LargestPeaksTraceAndFilter) {
    TSpectrumPoint p;
    auto signal = [](int k) {
        return std::sin(2 * kPi * 10 * k / 128 + 0.7) + 0.5 * std::sin(2 * kPi * 30 * k / 128 + 2.0) + 0.2;
    };
    fill(p, 128, signal);
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.SetLargestPeaks(2);
    a.AnalyzeData();
    a.FindLargestPeaks();
    const double res = 1.0 / 128;
    ASSERT_EQ(a.Marks().Count(), 2);
    const TMark first = a.Marks().Items()[0], second = a.Marks().Items()[1];
    EXPECT_DOUBLE_EQ(first.Frequency, 10 * res);
    EXPECT_NEAR(first.Amplitude, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(second.Frequency, 30 * res);
    EXPECT_NEAR(second.Amplitude, 0.5, 1e-12);

    // Tracing moves a mark placed two lines off onto the peak.
    a.SetTraceInterval(10); // +- 5 % of the span: 3.2 lines
    TMark off = first;
    off.Frequency = 8 * res;
    a.Marks().Put(0, off);
    EXPECT_DOUBLE_EQ(a.FindPeak(8 * res), 10 * res);
    a.Trace();
    EXPECT_DOUBLE_EQ(a.Marks().Items()[0].Frequency, 10 * res);

    // Subtracting both sinusoids leaves only the constant, which the mean removal takes.
    a.FilterPeaks();
    EXPECT_NEAR(a.ResultSpectrum.Values[10], 0, 1e-9);
    EXPECT_NEAR(a.ResultSpectrum.Values[30], 0, 1e-9);
    for (int k = 0; k < 128; ++k) EXPECT_NEAR(p.TimeSignal.Values[k], 0.2, 1e-9) << k;
    try {
        a.FilterPeak(5);
        FAIL();
    } catch (const ESpectralError& e) {
        EXPECT_STREQ(e.what(), "Mark index out of range!");
    }
}

TEST(FFTAnalysisPeaks, InverseRestoresTheSignal) {
    // A single line (1, 0) at line 4 of 64 samples is the cosine, in the component's reversed order.
    TSpectrumPoint p;
    p.SetLength(64);
    p.SetSampleTime(64);
    for (int k = 0; k < 32; ++k) p.Spectrum.Values[k] = p.Spectrum.Phases[k] = 0;
    p.Spectrum.Values[4] = 1;
    TFFTAnalysis a;
    a.SetMPoint(&p);
    a.SetSpectrumType(stComplex);
    a.Inverse();
    for (int n = 0; n < 64; ++n) EXPECT_NEAR(p.TimeSignal.Values[n], std::cos(2 * kPi * 4 * (63 - n) / 64), 1e-12);

    // Round trip: the complex spectrum of a signal without a Nyquist line gives the signal back.
    auto x = [](int k) { return 1 + std::sin(2 * kPi * 3 * k / 64) + 0.5 * std::cos(2 * kPi * 7 * k / 64); };
    for (int k = 0; k < 64; ++k) p.TimeSignal.Values[k] = x(k);
    a.SetDCDump(false);
    a.AnalyzeData();
    p.Spectrum.CopyValues(a.ResultSpectrum);
    a.Inverse();
    for (int k = 0; k < 64; ++k) EXPECT_NEAR(p.TimeSignal.Values[k], x(k), 1e-12) << k;
}
