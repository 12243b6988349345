// The FFT window's computation without the window, against hand calculations on the two-sine
// record (FFTFixture.h): with N = 512 and a 0.5 s step df = 1/256 Hz; the power spectrum holds
// 0.2^2 at line 26 and 0.1^2 at line 64, so a band's trapezoid is 0.04 df (x 1e6 = 156.25 ms*ms)
// and 0.01 df (39.0625); with the Hanning window the neighbours hold a quarter of the peak, giving
// 1.5 times those values. The n.u. divisor is (0.04 + 0.01) df / 100, so LF and HF read 80 and 20.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "FFTFixture.h"
#include "analysis/frame/FFTAnCalc.h"
#include "analysis/timedomain/StatText.h"

using namespace tavrin;

namespace {

// Keeps the record and its analysis in one object because SetMPoint takes the address of point.
// point is declared first, so it is built before fft and destroyed after it.
struct TwoSineRun {
    TSpectrumPoint point;
    TFFTAnalysis fft;
    // The record, the spectrum type and the window must all be set before AnalyzeData runs, since
    // that call computes ResultSpectrum from them.
    TwoSineRun(TTimeWindow w = wtRectangular, TSpectrumType t = stPower) {
        const auto rr = fft_fixture::TwoSineRR();
        // A selection of 500 s at 0.5 s per step gives n = 1000, from which FFTSampleCountFor
        // takes N = 512.
        const int32_t n = FFTAnalysedCount(0, 1000 * 0.5, 0.5);
        FillFFTInput(point, rr, 0, FFTSampleCountFor(n), 0.5, 1);
        fft.SetMPoint(&point);
        fft.SetSpectrumType(t);
        fft.SetWindow(w);
        fft.AnalyzeData();
    }
    // Builds a fresh input on each call, so a test can alter bands or flags and get the defaults
    // back by calling it again. With the limit at 0.04 Hz both sines (0.1016 and 0.25 Hz) count
    // towards the n.u. divisor.
    TFFTComputeInput input() const {
        TFFTComputeInput in;
        in.spectrum = ViewOf(fft.ResultSpectrum);
        in.bands = fft_fixture::DefaultBands();
        in.nuLimit = 0.04;
        return in;
    }
};

} // namespace

// Pins the counts around powers of two. A selection of exactly 1024 or 2048 steps loses one sample
// (1023, 2047), and N = 1024 is first reached at n = 1026, while 1025 still gives 512.
TEST(FFTInput, AnalysedSamplesForSelectionLengths) {
    struct Case {
        int steps, n, N;
    } cases[] = {{1000, 1000, 512}, {1024, 1023, 512}, {1025, 1025, 512},
                 {1026, 1026, 1024}, {2047, 2047, 1024}, {2048, 2047, 1024}};
    for (const Case& c : cases) {
        // The selection starts at 10 s rather than 0, so the count has to come from its length and
        // not from its end time.
        const int32_t n = FFTAnalysedCount(10, 10 + c.steps * 0.5, 0.5);
        EXPECT_EQ(n, c.n) << c.steps;
        EXPECT_EQ(FFTSampleCountFor(n), c.N) << c.steps;
    }
}

// The third argument is an index into the record, not a time: 2 picks rr[2] = 300, which is stored
// as 3, and the fourth sample is rr[5] = 600, stored as 6. SampleTime is 4 samples of 0.5 s.
TEST(FFTInput, SamplesAreTheFirstNOfTheSelectionOverAHundred) {
    std::vector<float> rr = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    TSpectrumPoint p;
    FillFFTInput(p, rr, 2, 4, 0.5, 1);
    ASSERT_EQ(p.Length(), 4);
    EXPECT_DOUBLE_EQ(p.SampleTime(), 2.0);
    EXPECT_EQ(p.TimeSignal.Values[0], 3);
    EXPECT_EQ(p.TimeSignal.Values[3], 6);
    // Refills the same point. The last argument multiplies the value after the division by 100:
    // 300 / 100 x 1000 = 3000.
    FillFFTInput(p, rr, 2, 4, 0.5, 1000);
    EXPECT_EQ(p.TimeSignal.Values[0], 3000);
}

TEST(FFTCompute, TwoSinePowerRectangular) {
    TwoSineRun run;
    const TFFTComputeResult r = ComputeFFTResults(run.input());
    EXPECT_EQ(r.lineCount, 256);
    EXPECT_DOUBLE_EQ(r.lineSpacing, 1.0 / 256);
    EXPECT_EQ(FFTFoot(512, 0, r.lineSpacing), "(512 data points, Rectangular Window, res.=0.003906 Hz/line)");
    const TBandResults& b = r.results;
    EXPECT_NEAR(b.Power[2], 156.25, 156.25 * 1e-5);
    EXPECT_NEAR(b.Power[3], 39.0625, 39.0625 * 1e-5);
    EXPECT_NEAR(b.PowerNU[2], 80, 80 * 1e-5);
    EXPECT_NEAR(b.PowerNU[3], 20, 20 * 1e-5);
    EXPECT_NEAR(b.PeakFreq[2], 26.0 / 256, 1e-12);
    EXPECT_NEAR(b.PeakFreq[3], 0.25, 1e-12);
    EXPECT_NEAR(b.TotalPower, 195.3125, 195.3125 * 1e-5);
    // The second argument is the mean the CCV values refer to, in ms. CCV is the square root of
    // the band power as a percentage of it: sqrt(156.25) = 12.5 and 12.5 / 850 = 1.4706 %; for HF
    // 6.25 / 850 = 0.7353 %.
    const TBandRatios q = BandRatios(b, 850);
    EXPECT_EQ(FixedField(q.lfhf, 0, 4), "4.0000");
    EXPECT_EQ(FixedField(q.lfShare, 0, 4), "0.8000");
    EXPECT_EQ(FixedField(q.hfShare, 0, 4), "0.2000");
    EXPECT_EQ(FixedField(q.ccvLF, 0, 4), "1.4706");
    EXPECT_EQ(FixedField(q.ccvHF, 0, 4), "0.7353");
    // FFTBandArea: VLF, LF, HF in the same units.
    EXPECT_NEAR(r.bandArea[2], 156.25, 156.25 * 1e-5);
    EXPECT_NEAR(r.bandArea[3], 39.0625, 39.0625 * 1e-5);
    // Compared exactly: these two entries must hold a plain zero, not a small rounding remainder.
    EXPECT_EQ(r.bandArea[0], 0);
    EXPECT_EQ(r.bandArea[4], 0);
}

TEST(FFTCompute, TwoSinePowerHanning) {
    TwoSineRun run(wtHanning);
    const TFFTComputeResult r = ComputeFFTResults(run.input());
    EXPECT_NEAR(r.results.Power[2], 234.375, 234.375 * 1e-5);
    EXPECT_NEAR(r.results.Power[3], 58.59375, 58.59375 * 1e-5);
}

// A line on a limit belongs to the band. A peak on the first or last line of a band keeps only the
// trapezoid on its inner side, 0.04 df / 2, which is 78.125 ms*ms.
TEST(FFTCompute, BandEdges) {
    TwoSineRun run;
    TFFTComputeInput in = run.input();
    // Upper limit on line 26: the band ends with it, half a trapezoid.
    in.bands.High[2] = 26.0 / 256;
    in.bands.Low[3] = 26.0 / 256;
    EXPECT_NEAR(ComputeFFTResults(in).results.Power[2], 78.125, 78.125 * 1e-5);
    // Lower limit between lines 25 and 26: the band starts at 26.
    in = run.input();
    in.bands.Low[2] = 25.5 / 256;
    in.bands.High[1] = 25.5 / 256;
    EXPECT_NEAR(ComputeFFTResults(in).results.Power[2], 78.125, 78.125 * 1e-5);
    // A band over the span stops at the last line.
    in = run.input();
    in.bands.High[4] = 5;
    const TFFTComputeResult r = ComputeFFTResults(in);
    EXPECT_NEAR(r.areaX[4].back(), 255.0 / 256, 1e-12);
}

TEST(FFTCompute, DisabledBandsGiveZeroButCountInBandArea) {
    TwoSineRun run;
    for (int b : {1, 2, 3}) {
        // The input is renewed in each pass, so exactly one band is off at a time.
        TFFTComputeInput in = run.input();
        in.bands.Enabled[b] = false;
        const TFFTComputeResult r = ComputeFFTResults(in);
        EXPECT_EQ(r.results.Power[b], 0) << b;
        EXPECT_EQ(r.results.PowerNU[b], 0) << b;
        EXPECT_EQ(r.results.PeakFreq[b], 0) << b;
        EXPECT_TRUE(r.areaX[b].empty()) << b;
        // Indexed by band. VLF expects 0 because neither sine falls in it, and for the same reason
        // the tolerance below is absolute: one relative to the expected value would be zero.
        const double want[] = {0, 0, 156.25, 39.0625};
        EXPECT_NEAR(r.bandArea[b], want[b], 1e-3) << b;
    }
}

TEST(FFTCompute, NormalizedUnitsKeepPowerAndPowerNU) {
    TwoSineRun run;
    TFFTComputeInput in = run.input();
    const TFFTComputeResult abs = ComputeFFTResults(in);
    in.normalizedUnits = true;
    const TFFTComputeResult nu = ComputeFFTResults(in);
    // Guards the comparisons that follow: with a divisor of 1 both runs would be the same and the
    // loop would prove nothing.
    EXPECT_NE(nu.nuDivisor, 1);
    for (int b = 0; b < 5; ++b) {
        // The term 1 + value makes the tolerance relative for large values and still leaves 1e-9
        // for bands that are zero.
        EXPECT_NEAR(nu.results.Power[b], abs.results.Power[b], 1e-9 * (1 + abs.results.Power[b])) << b;
        EXPECT_NEAR(nu.results.PowerNU[b], abs.results.PowerNU[b], 1e-9 * (1 + abs.results.PowerNU[b])) << b;
        EXPECT_NEAR(nu.bandArea[b], abs.bandArea[b], 1e-9 * (1 + abs.bandArea[b])) << b;
    }
    // The axis extremes in n.u.: the 0.04 peak over the divisor (0.05 / 256 / 100), to tens.
    EXPECT_EQ(nu.spectrumMax, std::nearbyint(0.04 / (10 * 0.05 / 25600)) * 10);
}

// With k = 1 the neighbours have the weight (1 - 1) / 1 = 0, so each smoothed value is the line
// itself and can be compared exactly.
TEST(FFTCompute, SmoothingIndexOneReproducesTheValues) {
    TwoSineRun run;
    TFFTComputeInput in = run.input();
    in.areaSource = 1;
    in.smoothIndex = 1;
    in.wantSmooth = true;
    const TFFTComputeResult r = ComputeFFTResults(in);
    EXPECT_NEAR(r.results.Power[2], 156.25, 156.25 * 1e-5);
    EXPECT_NEAR(r.results.Power[3], 39.0625, 39.0625 * 1e-5);
    ASSERT_EQ(r.smooth.size(), 254u);
    for (int j = 1; j <= 254; ++j) EXPECT_EQ(r.smooth[j - 1], run.fft.ResultSpectrum.Values[j]) << j;
}

TEST(FFTCompute, SmoothedBandsStartAtLineK) {
    TwoSineRun run;
    TFFTComputeInput in = run.input();
    in.areaSource = 1;
    in.smoothIndex = 2;
    const TFFTComputeResult r = ComputeFFTResults(in);
    // k = 2: a peak p spreads to p/4, p/2, p/4; its trapezoid stays p df.
    EXPECT_NEAR(r.results.Power[2], 156.25, 156.25 * 1e-5);
    EXPECT_NEAR(r.results.PeakFreq[2], 26.0 / 256, 1e-12);
    // ULF (0..0.003 Hz) lies below line 2: the scan's first line is its only line, no trapezoid.
    EXPECT_EQ(r.areaX[0], std::vector<double>{2.0 / 256});
    EXPECT_EQ(r.results.Power[0], 0);
}

// With nothing above the limit the divisor would be zero. The computation then keeps the divisor
// at 1, sets nuUndefined and leaves the power in absolute units, although n.u. were asked for.
TEST(FFTCompute, NoContentAboveTheLimitStaysAbsolute) {
    TwoSineRun run;
    TFFTComputeInput in = run.input();
    in.nuLimit = 5; // above the span
    in.normalizedUnits = true;
    const TFFTComputeResult r = ComputeFFTResults(in);
    EXPECT_TRUE(r.nuUndefined);
    EXPECT_EQ(r.nuDivisor, 1);
    EXPECT_NEAR(r.results.Power[2], 156.25, 156.25 * 1e-5);
    for (int b = 0; b < 5; ++b) EXPECT_EQ(r.results.PowerNU[b], 0);
    // A division by the zero sum would show up here as an infinite or undefined axis limit.
    EXPECT_TRUE(std::isfinite(r.spectrumMax));
    const auto rows = FFTGridRows(r.results, in.bands, 3, r.nuUndefined);
    EXPECT_EQ(rows[3][4], "---");
}

// The fixed seed gives the same 40 values on each run with a given library, so a failure can be
// repeated.
TEST(Smoothing, MatchesTheTriangularSumAndIsEmptyForWideK) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> d(0, 1);
    std::vector<double> v(40);
    for (double& x : v) x = d(gen);
    for (int k : {2, 3, 7}) {
        const auto s = TriangularSmooth(v.data(), 40, k);
        ASSERT_EQ(s.size(), static_cast<std::size_t>(40 - 2 * k));
        for (int j = k; j <= 39 - k; ++j) {
            double sum = 0;
            // The weights fall linearly to 0 at a distance of k. For k = 2 they are 0, 1/2, 1,
            // 1/2, 0, and the later division by k turns them into 1/4, 1/2, 1/4.
            for (int m = j - k; m <= j + k; ++m) sum += v[m] * (k - std::abs(j - m)) / k;
            EXPECT_NEAR(s[j - k], sum / k, 1e-12) << k << " " << j;
        }
    }
    // At k = 20 the length 40 - 2k is 0, and at k = 100000 it is negative. Both must give an empty
    // result, not a huge unsigned size.
    EXPECT_TRUE(TriangularSmooth(v.data(), 40, 20).empty());
    EXPECT_TRUE(TriangularSmooth(v.data(), 40, 100000).empty());
}

TEST(FFTTexts, GridAndTitles) {
    TwoSineRun run;
    const TFFTComputeResult r = ComputeFFTResults(run.input());
    const auto rows = FFTGridRows(r.results, fft_fixture::DefaultBands(), 3, false);
    // A heading row, the five bands and the total, so band b stands in row b + 1.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0][3], " Power (ms*ms)");
    EXPECT_EQ(rows[3][0], " LF");
    EXPECT_EQ(rows[3][1], "0.040-0.150");
    EXPECT_EQ(rows[3][2], "0.102");
    EXPECT_EQ(rows[3][3], "156.250");
    EXPECT_EQ(rows[3][4], "80.000");
    EXPECT_EQ(rows[3][5], "80.00");
    EXPECT_EQ(rows[6][0], "Total");
    EXPECT_EQ(rows[6][5], "100");
    EXPECT_EQ(FFTGridRows(r.results, fft_fixture::DefaultBands(), 1, false)[0][3], "  Power (ms)  ");
    // A result without any power keeps the band names but leaves the cells checked here blank.
    TBandResults none;
    const auto empty = FFTGridRows(none, fft_fixture::DefaultBands(), 3, false);
    EXPECT_EQ(empty[1][0], "ULF");
    EXPECT_EQ(empty[1][1], "");
    EXPECT_EQ(empty[6][3], "");
    EXPECT_EQ(FFTLeftTitle(3, false, false, false), "Power Spectral Density (sec*sec/Hz)");
    EXPECT_EQ(FFTLeftTitle(1, false, false, true), "Amplitude Spectral Density (ms/sqrt(Hz))");
    EXPECT_EQ(FFTLeftTitle(2, true, false, false), "Normalized RMS Spectral Density");
    EXPECT_EQ(FFTLeftTitle(2, true, true, false), "RMS Spectral Density");
}
