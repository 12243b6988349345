// The segment spectrum pipeline over explicit inputs: a hand-calculated table, an independent numpy
// reimplementation of the chain (segment_spectra_reference.py beside this file) and the edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/core/TimeSegments.h"
#include "analysis/core/Variable.h"
#include "analysis/frame/FFTAnCalc.h"
#include "analysis/spectral/LombCalc.h"
#include "analysis/timefreq/FFTSeqCalc.h"

using namespace tavrin;

namespace {

std::vector<float> Series(int count, auto rrAt) {
    std::vector<float> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<float>(rrAt(0.5 * (i + 1)));
    return v;
}

TFrequencyBands Bands(std::initializer_list<std::array<double, 2>> limits, std::array<bool, 5> on) {
    TFrequencyBands b;
    int i = 0;
    for (const auto& l : limits) {
        b.Low[i] = l[0];
        b.High[i] = l[1];
        ++i;
    }
    b.Enabled = on;
    return b;
}

TSegmentSource Source(const std::vector<float>& rr, double selStart, double selEnd, int length, int step,
                      int points, const TFrequencyBands& bands) {
    TSegmentSource s;
    s.rr = rr;
    s.step = 0.5;
    s.selStart = selStart;
    s.selEnd = selEnd;
    s.segmentLength = length;
    s.segmentStep = step;
    s.segmentCount = CountTimeSegments(selStart, selEnd, length, step).Count;
    s.fftPoints = points;
    s.bands = bands;
    return s;
}

// A flat spectrum of n lines over 0..1 Hz.
struct FlatSpectrum {
    std::vector<double> v;
    explicit FlatSpectrum(int n, double value = 1) : v(static_cast<std::size_t>(n), value) {}
    TSpectrumView view() const { return TSpectrumView{v.data(), static_cast<int32_t>(v.size()), 1.0, 0.0}; }
};

} // namespace

// RR = 800 + 25 sin(2 pi 0.25 t) ms; two 128 s segments without overlap, 256 points at 0.5 s:
// df = 1/128 Hz, the sine on line 32. Values in units of 100 ms: amplitude 0.25.
// Rectangular power: line 32 = 0.0625, HF area = 0.0625 df x 1e6 = 488.28125.
// Hanning (correction 2) power: lines 31..33 = 0.0625 x (1/4, 1, 1/4), area 1.5 x 0.0625 df x 1e6.
// Hanning amplitude: 0.25 x (1/2, 1, 1/2), area 2 x 0.25 df x 1e6 = 3906.25.
TEST(SegmentSpectra, HandCalculatedSineOnALine) {
    const auto rr =
        Series(600, [](double t) { return 800 + 25 * std::sin(2 * std::numbers::pi * 0.25 * t); });
    const TFrequencyBands bands = Bands({{0, 0.003}, {0.003, 0.04}, {0.04, 0.15}, {0.15, 0.4}, {0.4, 1}},
                                        {false, true, true, true, false});
    struct Case {
        int window, kind;
        double hfPower;
    } cases[] = {{0, 3, 488.28125}, {1, 3, 732.421875}, {1, 1, 3906.25}};
    for (const Case& c : cases) {
        TSegmentSpectra out;
        TSegmentSpectrumSettings set;
        set.windowPosition = c.window;
        set.spectrumKind = c.kind;
        set.nuLowLimit = 0.04;
        const TSegmentRun run = ComputeSegmentSpectra(Source(rr, 0, 256, 128, 100, 256, bands), set, out);
        ASSERT_TRUE(run.Valid);
        ASSERT_EQ(run.Count, 2);
        EXPECT_EQ(run.Points, 256);
        for (int s : {1, 2}) {
            SCOPED_TRACE(testing::Message()
                         << "window " << c.window << " kind " << c.kind << " segment " << s);
            // The 32-bit samples carry 6e-5 ms of rounding: the sums agree to 1e-6.
            EXPECT_NEAR(out.BandPower[3][s], c.hfPower, 1e-6 * c.hfPower);
            // Above 0.4 Hz the amplitude spectrum holds that rounding's floor (about 1e-5 of the total).
            EXPECT_NEAR(out.BandPowerNU[3][s], 100, 1e-4);
            EXPECT_DOUBLE_EQ(out.BandPeakFreq[3][s], 0.25);
            EXPECT_LT(out.BandPower[1][s], 1e-6);
            EXPECT_LT(out.BandPower[2][s], 1e-6);
            EXPECT_EQ(out.BandPower[0][s], 0);
            EXPECT_EQ(out.BandPower[4][s], 0);
            EXPECT_NEAR(out.TotalPower[s], c.hfPower, 1e-6 * c.hfPower);
        }
    }
}

// The rows of segment_spectra_reference.py: case, grid number, band, power, n.u., peak (Hz). With
// K = 3 the scan starts at line 3 (3/64 Hz), above ULF and VLF: each takes that line alone.
TEST(SegmentSpectra, AgreesWithTheNumpyReference) {
    struct Row {
        int c, s, b;
        double power, nu, peak;
    } rows[] = {
        {0, 2, 0, 0, 0, 0.046875},
        {0, 2, 1, 0, 0, 0.046875},
        {0, 2, 2, 2060.3194523757402, 67.601653418267347, 0.09375},
        {0, 2, 3, 938.83227318337299, 30.804258959184001, 0.25},
        {0, 2, 4, 9.9922442070723686e-06, 3.2785800715432283e-07, 0.40625},
        {0, 5, 0, 0, 0, 0.046875},
        {0, 5, 1, 0, 0, 0.046875},
        {0, 5, 2, 2060.9129388694801, 67.639832138450174, 0.09375},
        {0, 5, 3, 938.80843281787304, 30.81199773571997, 0.25},
        {0, 5, 4, 1.6591176111394942e-05, 5.44527789596885e-07, 0.40625},
        {0, 8, 0, 0, 0, 0.046875},
        {0, 8, 1, 0, 0, 0.046875},
        {0, 8, 2, 2062.9503786891537, 67.706377613816542, 0.09375},
        {0, 8, 3, 938.87279557289821, 30.813962703645153, 0.25},
        {0, 8, 4, 7.6394369928630965e-06, 2.5072760408537469e-07, 0.40625},
        {1, 2, 0, 0, 0, 0.046875},
        {1, 2, 1, 0, 0, 0.046875},
        {1, 2, 2, 2060.3194523757402, 67.601653418267347, 0.09375},
        {1, 2, 3, 938.83227318337276, 30.804258959183993, 0.25},
        {1, 2, 4, 9.9922442070723703e-06, 3.2785800715432289e-07, 0.40625},
        {1, 5, 0, 0, 0, 0.046875},
        {1, 5, 1, 0, 0, 0.046875},
        {1, 5, 2, 2060.9129388694801, 67.639832138450174, 0.09375},
        {1, 5, 3, 938.80843281787281, 30.811997735719959, 0.25},
        {1, 5, 4, 1.6591176111394949e-05, 5.4452778959688521e-07, 0.40625},
        {1, 8, 0, 0, 0, 0.046875},
        {1, 8, 1, 0, 0, 0.046875},
        {1, 8, 2, 2062.9503786891537, 67.706377613816542, 0.09375},
        {1, 8, 3, 938.87279557289821, 30.813962703645153, 0.25},
        {1, 8, 4, 7.6394369928630965e-06, 2.5072760408537469e-07, 0.40625},
        {2, 2, 0, 0, 0, 0.046875},
        {2, 2, 1, 0, 0, 0.046875},
        {2, 2, 2, 2332.005165258855, 67.15660760624111, 0.09375},
        {2, 2, 3, 1072.3213229915959, 30.880490055843584, 0.25},
        {2, 2, 4, 0.0011235864111904779, 3.23568115766364e-05, 0.40625},
        {2, 5, 0, 0, 0, 0.046875},
        {2, 5, 1, 0, 0, 0.046875},
        {2, 5, 2, 2333.1596303274532, 67.191995698224787, 0.09375},
        {2, 5, 3, 1072.3009934892409, 30.880889076423458, 0.25},
        {2, 5, 4, 0.002737411917414966, 7.8833941487921786e-05, 0.40625},
        {2, 8, 0, 0, 0, 0.046875},
        {2, 8, 1, 0, 0, 0.046875},
        {2, 8, 2, 2337.0813376519436, 67.304169409630589, 0.09375},
        {2, 8, 3, 1072.3259585292503, 30.88125638267605, 0.25},
        {2, 8, 4, 0.00087977731041744814, 2.5336166178356387e-05, 0.40625},
        {3, 2, 0, 0, 0, 0.046875},
        {3, 2, 1, 0, 0, 0.046875},
        {3, 2, 2, 2332.005165258855, 67.15660760624111, 0.09375},
        {3, 2, 3, 1072.3213229915959, 30.880490055843584, 0.25},
        {3, 2, 4, 0.0011235864111904777, 3.2356811576636393e-05, 0.40625},
        {3, 5, 0, 0, 0, 0.046875},
        {3, 5, 1, 0, 0, 0.046875},
        {3, 5, 2, 2333.1596303274537, 67.191995698224801, 0.09375},
        {3, 5, 3, 1072.3009934892409, 30.880889076423454, 0.25},
        {3, 5, 4, 0.0027374119174149647, 7.8833941487921731e-05, 0.40625},
        {3, 8, 0, 0, 0, 0.046875},
        {3, 8, 1, 0, 0, 0.046875},
        {3, 8, 2, 2337.0813376519441, 67.304169409630589, 0.09375},
        {3, 8, 3, 1072.3259585292496, 30.881256382676032, 0.25},
        {3, 8, 4, 0.00087977731041744814, 2.5336166178356387e-05, 0.40625},
        {4, 2, 0, 0, 0, 0},
        {4, 2, 1, 746.33945522440251, 4.6038227756660097, 0.015625},
        {4, 2, 2, 9788.2665993787232, 60.37928772097596, 0.09375},
        {4, 2, 3, 6301.939756757949, 38.873750516531373, 0.25},
        {4, 2, 4, 1.6239680064400441, 0.010017507238383435, 0.40625},
        {4, 5, 0, 0, 0, 0},
        {4, 5, 1, 790.02904410847293, 4.8970220266739481, 0.015625},
        {4, 5, 2, 9732.7449226636636, 60.328751989197706, 0.09375},
        {4, 5, 3, 6303.4151512231883, 39.071934214322383, 0.25},
        {4, 5, 4, 2.1214699075596504, 0.013150003716596442, 0.40625},
        {4, 8, 0, 0, 0, 0},
        {4, 8, 1, 921.43422858203257, 5.7109347446151153, 0.015625},
        {4, 8, 2, 9737.5666827226996, 60.352227181689464, 0.09375},
        {4, 8, 3, 6303.3892789984002, 39.067622762031533, 0.25},
        {4, 8, 4, 1.4195842578626954, 0.0087984066682790622, 0.40625},
    };
    const auto rr = Series(700, [](double t) {
        return 800 + 30 * std::sin(2 * std::numbers::pi * 0.1 * t) +
               20 * std::sin(2 * std::numbers::pi * 0.25 * t + 0.3) +
               6 * std::sin(2 * std::numbers::pi * 0.02 * t + 1.1) + 0.02 * t;
    });
    const TFrequencyBands bands = Bands({{0, 0.0033}, {0.0033, 0.04}, {0.04, 0.15}, {0.15, 0.4}, {0.4, 1.0}},
                                        {true, true, true, true, true});
    struct Case {
        int window, kind;
        bool nu;
        int k;
    } cases[] = {{1, 3, false, 3}, {1, 3, true, 3}, {8, 3, false, 3}, {8, 3, true, 3}, {1, 1, true, 0}};
    for (int c = 0; c < 5; ++c) {
        TSegmentSource src = Source(rr, 10, 300, 64, 50, 128, bands);
        src.normalizedUnits = cases[c].nu;
        TSegmentSpectrumSettings set;
        set.windowPosition = cases[c].window;
        set.spectrumKind = cases[c].kind;
        set.smoothing = cases[c].k > 0;
        set.smoothIndex = cases[c].k;
        set.nuLowLimit = 0.04;
        TSegmentSpectra out;
        const TSegmentRun run = ComputeSegmentSpectra(src, set, out);
        ASSERT_TRUE(run.Valid);
        EXPECT_EQ(run.FirstSegment + 1, 2);
        EXPECT_EQ(run.Count, 7);
        for (const Row& r : rows) {
            if (r.c != c) continue;
            SCOPED_TRACE(testing::Message() << "case " << c << " segment " << r.s << " band " << r.b);
            const double tol = 1e-9 * out.TotalPower[r.s];
            EXPECT_NEAR(out.BandPower[r.b][r.s], r.power, 1e-9 * std::abs(r.power) + tol);
            EXPECT_NEAR(out.BandPowerNU[r.b][r.s], r.nu,
                        1e-9 * std::abs(r.nu) + 1e-9 * out.TotalPowerNU[r.s]);
            EXPECT_DOUBLE_EQ(out.BandPeakFreq[r.b][r.s], r.peak);
        }
    }
}

// The run's segmentation and refusals.
TEST(SegmentSpectra, GridAndValidity) {
    const auto rr =
        Series(2000, [](double t) { return 800 + 20 * std::sin(2 * std::numbers::pi * 0.2 * t); });
    const TFrequencyBands bands = Bands({{0, 0.003}, {0.003, 0.04}, {0.04, 0.15}, {0.15, 0.4}, {0.4, 1}},
                                        {false, true, true, true, false});
    struct Case {
        const char* what;
        double selStart, selEnd;
        int length, step;
        bool valid;
        int firstNumber, count;
    } cases[] = {
        // Grid points every 30 s: 90 < 100 <= 120, so the first segment is k = 4, number 5.
        {"late start", 100, 340, 60, 50, true, 5, 6},
        {"exactly two lengths", 0, 120, 60, 100, true, 1, 2},
        {"one segment", 10, 130, 60, 100, false, 2, 0},
        {"shorter than two lengths", 0, 119.5, 60, 100, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSegmentSpectra out;
        out.EnsureSlots(20);
        for (auto& v : out.BandPower)
            std::fill(v.begin(), v.end(), -1.0);
        TSegmentSpectrumSettings set;
        set.windowPosition = 1;
        const TSegmentRun run =
            ComputeSegmentSpectra(Source(rr, c.selStart, c.selEnd, c.length, c.step, 64, bands), set, out);
        EXPECT_EQ(run.Valid, c.valid);
        EXPECT_EQ(run.Count, c.count);
        if (c.valid) {
            EXPECT_EQ(run.FirstSegment + 1, c.firstNumber);
        }
        // Exactly the rows of the run are written; nothing of an earlier run stays in the others.
        for (int s = 1; s <= 20; ++s) {
            const bool written = s >= run.FirstSegment + 1 && s < run.FirstSegment + 1 + run.Count;
            EXPECT_NE(out.BandPower[2][s], -1.0) << s;
            EXPECT_EQ(out.BandPower[2][s] != 0.0, written) << s;
        }
    }
}

// One spectrum's band step.
TEST(SegmentSpectra, BandStepEdges) {
    const TFrequencyBands bands =
        Bands({{0, 0.003}, {0, 0.5}, {0.04, 0.15}, {0.15, 0.4}, {0.4, 1}}, {true, true, false, false, false});
    FlatSpectrum flat(256); // df = 1/256 Hz
    TSegmentBandInput in;
    in.spectrum = flat.view();
    in.bands = bands;
    // ULF holds line 0 alone: one line, no trapezoid.
    TSegmentBands r = SegmentBandResults(in);
    EXPECT_EQ(r.power[0], 0);
    // Smoothing K = 12 starts the scan at line 12: the flat spectrum's peak (first of equals) is there.
    in.smoothing = true;
    in.smoothIndex = 12;
    r = SegmentBandResults(in);
    EXPECT_DOUBLE_EQ(r.peak[1], 12.0 / 256);
    // ULF lies wholly below line 12: the first scanned line is still examined, one line, no area.
    EXPECT_DOUBLE_EQ(r.peak[0], 12.0 / 256);
    EXPECT_EQ(r.power[0], 0);
    // The smoothed lines end at n-1-K: the VLF area runs 12..127 (f < 0.5), the last line of a band
    // reaching the top is n-1-K.
    EXPECT_NEAR(r.power[1], (127 - 12) / 256.0 * 1e6, 1e-6);
    in.bands.High[1] = 2;
    r = SegmentBandResults(in);
    EXPECT_NEAR(r.power[1], (255 - 12 - 12) / 256.0 * 1e6, 1e-6);
    // A spectrum of zeros above the limit has no n.u. values, and nothing divides by 0.
    in.smoothing = false;
    in.normalizedUnits = true;
    in.nuLowLimit = 1;
    r = SegmentBandResults(in);
    EXPECT_FALSE(r.nuDefined);
    EXPECT_EQ(r.powerNU[1], 0);
    EXPECT_EQ(r.divisor, 1);
    EXPECT_NEAR(r.power[1], 255 / 256.0 * 1e6, 1e-6);
    // A band without a value above 0 reads peak 0.
    FlatSpectrum zero(256, 0);
    in.spectrum = zero.view();
    in.nuLowLimit = 0.04;
    r = SegmentBandResults(in);
    EXPECT_EQ(r.peak[1], 0);
}

TEST(SegmentSpectra, WindowListMapsByName) {
    const TTimeWindow expected[12] = {wtRectangular,    wtHanning,   wtHamming,        wtFlatTop,
                                      wtBartlet,        wtBlackman,  wtExponent,       wtBlackmanExact,
                                      wtBlackmanHarris, wtChebyshev, wtCosineTappered, wtKaiser};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(SegmentWindowOf(i), expected[i]) << i;
    EXPECT_EQ(SegmentSpectrumTypeOf(1), stAmplt);
    EXPECT_EQ(SegmentSpectrumTypeOf(2), stRMS);
    EXPECT_EQ(SegmentSpectrumTypeOf(3), stPower);
}

// The n.u. switch changes what is compared and plotted, not the band results; the grids follow U.
TEST(SegmentSpectra, NormalizedUnitsKeepTheBandResults) {
    const auto rr = Series(1200, [](double t) {
        return 800 + 30 * std::sin(2 * std::numbers::pi * 0.1 * t) +
               15 * std::sin(2 * std::numbers::pi * 0.3 * t);
    });
    const TFrequencyBands bands = Bands({{0, 0.003}, {0.003, 0.04}, {0.04, 0.15}, {0.15, 0.4}, {0.4, 1}},
                                        {false, true, true, true, true});
    TSegmentSpectrumSettings set;
    set.windowPosition = 1;
    set.nuLowLimit = 0.04;
    set.smoothing = true;
    set.smoothIndex = 2;
    TSegmentSource src = Source(rr, 0, 600, 128, 50, 256, bands);
    TSegmentSpectra a, b;
    const TSegmentRun ra = ComputeSegmentSpectra(src, set, a);
    src.normalizedUnits = true;
    const TSegmentRun rb = ComputeSegmentSpectra(src, set, b);
    ASSERT_EQ(ra.Count, rb.Count);
    ASSERT_GT(ra.Count, 2);
    for (int s = 1; s <= ra.Count; ++s)
        for (int band = 1; band < 5; ++band) {
            EXPECT_NEAR(a.BandPower[band][s], b.BandPower[band][s], 1e-9 * a.TotalPower[s]);
            EXPECT_NEAR(a.BandPowerNU[band][s], b.BandPowerNU[band][s], 1e-9 * 100);
            EXPECT_EQ(a.BandPeakFreq[band][s], b.BandPeakFreq[band][s]);
        }
    // Raw grid up to 1 Hz: 128 lines of 1/128 Hz; n.u. values are percent of the total per Hz.
    ASSERT_EQ(ra.Raw.Frequency.size(), 128u);
    ASSERT_EQ(ra.Raw.Rows.size(), static_cast<std::size_t>(ra.Count));
    EXPECT_EQ(ra.Smooth.Frequency.front(), 2.0 / 128);
    EXPECT_EQ(ra.Smooth.Frequency.size(), 128u - 4);
    const double q = a.TotalPower[1] / b.TotalPowerNU[1] / 1e6; // Q = T / 100
    EXPECT_NEAR(rb.Raw.Rows[0][51] * q, ra.Raw.Rows[0][51], 1e-9 * ra.Raw.Rows[0][51]);
}

// The run's own guards: a disabled band reads 0 even where an earlier run wrote a peak; points above
// the segment's samples are cut; grid numbers past 10000 are held.
TEST(SegmentSpectra, GuardsOfTheRun) {
    const auto rr =
        Series(40000, [](double t) { return 800 + 20 * std::sin(2 * std::numbers::pi * 0.2 * t); });
    TFrequencyBands bands = Bands({{0, 0.003}, {0.003, 0.04}, {0.04, 0.15}, {0.15, 0.4}, {0.4, 1}},
                                  {false, true, true, true, false});
    TSegmentSpectrumSettings set;
    set.windowPosition = 1;
    TSegmentSpectra out;
    TSegmentSource src = Source(rr, 0, 128, 64, 100, 128, bands);
    ComputeSegmentSpectra(src, set, out);
    EXPECT_DOUBLE_EQ(out.BandPeakFreq[3][1], 0.203125);
    src.bands.Enabled[3] = false;
    ComputeSegmentSpectra(src, set, out);
    EXPECT_EQ(out.BandPeakFreq[3][1], 0);
    EXPECT_EQ(out.BandPower[3][1], 0);
    // 512 points asked of 64 s segments (128 samples): 128 are analysed.
    src.fftPoints = 512;
    TSegmentRun run = ComputeSegmentSpectra(src, set, out);
    EXPECT_EQ(run.Points, 128);
    // 32 s segments 1.28 s apart (step 4 %) late in a long record: numbers pass 10000 and the
    // arrays follow.
    src = Source(rr, 19000 - 64, 19000, 32, 4, 64, bands);
    run = ComputeSegmentSpectra(src, set, out);
    ASSERT_TRUE(run.Valid);
    EXPECT_GT(run.FirstSegment + run.Count, 10000);
    EXPECT_GE(out.Slots(), run.FirstSegment + run.Count);
    EXPECT_GT(out.BandPower[3][static_cast<std::size_t>(run.FirstSegment + run.Count)], 0);
}

// The program-wide run reads the selection and writes SegmentSpectra, FFTSegmentCount and
// SegmentSpectraValid.
TEST(SegmentSpectra, ProgramWideRun) {
    ResetProgramData();
    const auto rr =
        Series(600, [](double t) { return 800 + 25 * std::sin(2 * std::numbers::pi * 0.25 * t); });
    std::copy(rr.begin(), rr.end(), Resampled().ResampledRR.begin()); // the program's fixed-size buffer
    Resampled().ResampledCount = 600;
    SelStart = 0;
    SelEnd = 256;
    SegmentLength = 128;
    SegmentStep = 100;
    SegmentCount = 2;
    FftPoints = 256;
    FrequencyBands = Bands({{0, 0.003}, {0.003, 0.04}, {0.04, 0.15}, {0.15, 0.4}, {0.4, 1}},
                           {false, true, true, true, false});
    TSegmentSpectrumSettings set;
    set.nuLowLimit = 0.04;
    const TSegmentRun run = RunSegmentSpectra(set);
    EXPECT_TRUE(SegmentSpectraValid);
    EXPECT_EQ(FFTSegmentCount, 2);
    EXPECT_EQ(run.Centre, (std::vector<double>{64, 192}));
    EXPECT_NEAR(SegmentSpectra.BandPower[3][2], 488.28125, 1e-6 * 488.28125);
    SelStart = 10;
    SelEnd = 266;
    SegmentCount = 1;
    RunSegmentSpectra(set);
    EXPECT_FALSE(SegmentSpectraValid);
    EXPECT_EQ(FFTSegmentCount, 1);
    ResetProgramData();
}

// The band scan's first line with the smoothed source, in the FFT window's computation, the segment
// pipeline and the periodogram's pass: a band whose upper limit lies below line k takes line k as its
// only line, so its area is 0 and its peak frequency is f(k). VLF (0.003-0.04 Hz) reaches f(10) =
// 0.039 Hz of 1/256 Hz lines but lies below f(12) = 0.094 Hz of the segments' 1/128 Hz lines.
TEST(BandScan, TheFirstScannedLineIsAlwaysExamined) {
    const TFrequencyBands bands = Bands({{0, 0.003}, {0.003, 0.04}, {0.04, 0.15}, {0.15, 0.4}, {0.4, 1}},
                                        {true, true, true, true, true});
    // 0.03 Hz gives the lines around the first scanned one a value above 0.
    const auto rr = Series(1200, [](double t) {
        return 850 + 20 * std::sin(2 * std::numbers::pi * 0.1 * t) + 15 * std::sin(2 * std::numbers::pi * 0.03 * t);
    });
    struct Row {
        const char* pipeline;
        int band;
        double peak, power;
    } rows[] = {
        {"FFT window, k = 10, 512 points", 0, 10.0 / 256, 0},
        {"FFT window, k = 10, 512 points", 1, 10.0 / 256, 0},
        {"segments, k = 12, 256 points", 0, 12.0 / 128, 0},
        {"segments, k = 12, 256 points", 1, 12.0 / 128, 0},
        // (Its bands end with the first point above the upper limit, so VLF takes lines 10 and 11.)
        {"Lomb periodogram, m = 10, flat at 1/256 Hz", 0, 10.0 / 256, 0},
    };
    // The FFT window's computation: 512 samples at 0.5 s, smoothed source with k = 10; the earlier
    // peak frequencies are 0.5 Hz so a kept one shows.
    TSpectrumPoint point;
    FillFFTInput(point, rr, 0, FFTSampleCountFor(FFTAnalysedCount(0, 1000 * 0.5, 0.5)), 0.5, 1);
    TFFTAnalysis fft;
    fft.SetMPoint(&point);
    fft.SetSpectrumType(stPower);
    fft.AnalyzeData();
    TFFTComputeInput in;
    in.spectrum = ViewOf(fft.ResultSpectrum);
    in.bands = bands;
    in.nuLimit = 0.04;
    in.areaSource = 1;
    in.smoothIndex = 10;
    const TFFTComputeResult window = ComputeFFTResults(in);
    ASSERT_EQ(window.lineCount, 256);
    // The segment pipeline: 128 s segments of 256 samples, smoothing K = 12.
    TSegmentSource src = Source(rr, 0, 512, 128, 100, 256, bands);
    TSegmentSpectrumSettings set;
    set.windowPosition = 1;
    set.spectrumKind = 3;
    set.smoothing = true;
    set.smoothIndex = 12;
    set.nuLowLimit = 0.04;
    TSegmentSpectra segments;
    const TSegmentRun run = ComputeSegmentSpectra(src, set, segments);
    ASSERT_EQ(run.Count, 4);
    ASSERT_EQ(run.Points, 256);
    // The periodogram's pass shares the scan: a flat spectrum of 256 points 1/256 Hz apart.
    TLombSpectrum flat;
    for (int i = 0; i < 256; ++i) {
        flat.frequency.push_back(i / 256.0);
        flat.value.push_back(1);
    }
    TLombPassInput li;
    li.spectrum = &flat;
    li.power = true;
    li.bands = bands;
    li.nuLimit = 0.04;
    li.smoothIndex = 10;
    li.areaSource = 1;
    const TLombPass lomb = ComputeLombPass(li);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.pipeline << ", band " << r.band);
        if (r.pipeline[0] == 'L') {
            EXPECT_DOUBLE_EQ(lomb.results.PeakFreq[r.band], r.peak);
            EXPECT_EQ(lomb.results.Power[r.band], r.power);
            EXPECT_EQ(lomb.areaX[r.band], std::vector<double>{r.peak});
        } else if (r.pipeline[0] == 'F') {
            EXPECT_DOUBLE_EQ(window.results.PeakFreq[r.band], r.peak);
            EXPECT_EQ(window.results.Power[r.band], r.power);
            EXPECT_EQ(window.areaX[r.band], std::vector<double>{r.peak});
        } else {
            for (int s = 1; s <= run.Count; ++s) {
                EXPECT_DOUBLE_EQ(segments.BandPeakFreq[r.band][s], r.peak) << s;
                EXPECT_EQ(segments.BandPower[r.band][s], r.power) << s;
            }
        }
    }
}
