// The Lomb window's computation: the work input, the program's arguments, the reading of its output
// and the drawing pass. Expected numbers are worked out by hand in the comments.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "FFTFixture.h"
#include "analysis/spectral/LombCalc.h"

using namespace tavrin;

TEST(LombCalc, WorkInputRoundsHalvesAwayFromZero) {
    // Running sums 812.5, 1612.5, 2402.9 ms.
    const std::vector<float> rr = {700, 812.5f, 800, 790.4f};
    EXPECT_EQ(LombWorkInput(rr, 1, 3), "813 813\r\n1613 800\r\n2403 790\r\n");
    EXPECT_EQ(LombWorkInput(rr, 0, 0), "700 700\r\n");
    EXPECT_EQ(LombWorkInput(rr, 2, 9), ""); // past the series
}

// Values beyond any RR interval are written whole, however many digits they take: the largest float
// (340282346638528859811704183484516925440, exactly) alone, twice over in the running sum, negative.
TEST(LombCalc, WorkInputOfExtremeValuesIsWrittenWhole) {
    const std::string max = "340282346638528859811704183484516925440";
    const float fmax = std::numeric_limits<float>::max();
    const struct {
        std::vector<float> rr;
        std::string text;
    } cases[] = {
        {{fmax}, max + " " + max + "\r\n"},
        {{fmax, fmax}, max + " " + max + "\r\n680564693277057719623408366969033850880 " + max + "\r\n"},
        {{-fmax}, "-" + max + " -" + max + "\r\n"},
        // 1e30 as a float is 1000000015047466219876688855040.
        {{1e30f, fmax}, "1000000015047466219876688855040 1000000015047466219876688855040\r\n"
                        "340282347638528874859170403361205780480 " + max + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LombWorkInput(c.rr, 0, static_cast<int32_t>(c.rr.size()) - 1), c.text);
    }
}

TEST(LombCalc, Arguments) {
    EXPECT_EQ(LombArguments(true, false, "/p/Templ.$$$"), (std::vector<std::string>{"-P", "/p/Templ.$$$"}));
    EXPECT_EQ(LombArguments(false, true, "/p/a b"), (std::vector<std::string>{"-s", "/p/a b"}));
    EXPECT_EQ(LombArguments(false, false, "x"), (std::vector<std::string>{"x"}));
}

TEST(LombCalc, ReadsTheOutput) {
    TLombSpectrum s;
    ASSERT_FALSE(ReadLombOutput("0.01\t2.5e-03 extra 7\r\n 0.02 1E+1\n\n0.03 +4\r\n", s));
    EXPECT_EQ(s.frequency, (std::vector<double>{0.01, 0.02, 0.03}));
    EXPECT_EQ(s.value, (std::vector<double>{2.5e-3, 10, 4}));
    // A field is read whole: no hexadecimal, no leading digits.
    const struct {
        const char* text;
        const char* why;
    } bad[] = {
        {"0.01 1\n0.02 x\n", "\nLine 2 of the periodogram's output: \"x\" is no number."},
        {"0.01 1\n0.02\n", "\nLine 2 of the periodogram's output: the field is empty."},
        {"0.01 1\n", ""},
        {"", ""},
        {"0.01 1\n0.02 1,5\n", "\nLine 2 of the periodogram's output: \"1,5\" is no number."},
        {"0.01 1\n0.02 nan\n", "\nLine 2 of the periodogram's output: \"nan\" is not a number (nan)."},
        {"0.01 1\n0.02 1e999\n", "\nLine 2 of the periodogram's output: \"1e999\" is too large to hold."},
        {"0.01 1\n0x10 1\n", "\nLine 2 of the periodogram's output: \"0x10\" is no number."},
        {"0.01 1\r\n\r\n0.02 4abc\r\n", "\nLine 3 of the periodogram's output: \"4abc\" is no number."},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        const auto why = ReadLombOutput(c.text, s);
        ASSERT_TRUE(why);
        EXPECT_EQ(*why, std::string("Invalid numeric input") + c.why);
    }
}

namespace {

// 32 points f_k = k / 64 Hz (exact in binary) whose scaled value is k: written as k / 1000 for a power
// spectrum (x 1000 on reading) and k / 10 for an amplitude spectrum (x 10).
TLombSpectrum ramp(bool power) {
    TLombSpectrum s;
    for (int k = 1; k <= 32; ++k) {
        s.frequency.push_back(k / 64.0);
        s.value.push_back(power ? k / 1000.0 : k / 10.0);
    }
    return s;
}

TLombPassInput rampInput(const TLombSpectrum& s, bool power) {
    TLombPassInput in;
    in.spectrum = &s;
    in.power = power;
    in.bands = fft_fixture::DefaultBands();
    in.nuLimit = 0.04;
    return in;
}

} // namespace

// By hand, step 1/64: a band runs from its first point at or above the lower limit to the first point
// above the upper limit; the trapezoids of y = k sum to (sum of k + 1/2 over all but the last) / 64.
//   ULF 0..0.003:    k = 1 only (1/64 > 0.003)           area 0, peak 1/64
//   VLF 0.003..0.04: k = 1..3                            (1.5 + 2.5) / 64 = 0.0625, peak 3/64
//   LF  0.04..0.15:  k = 3..10 (10/64 = 0.15625 > 0.15)  45.5 / 64 = 0.7109375, peak 10/64
//   HF  0.15..0.4:   k = 10..26                          288 / 64 = 4.5, peak 26/64
//   VHF 0.4..1:      k = 26..32 (the last point)         174 / 64 = 2.71875, peak 0.5
// Powers x 1,000,000 (ms^2, or ms for an amplitude spectrum). The n.u. divisor: the sum of k over
// f >= 0.04 (k = 3..32) is 525, x 1/64 / 100 = 0.08203125; n.u. = area / divisor.
TEST(LombCalc, BandAreasWithTheLombEndRule) {
    for (bool power : {true, false}) {
        for (bool nu : {false, true}) {
            SCOPED_TRACE(std::string(power ? "power" : "amplitude") + (nu ? ", n.u." : ""));
            const TLombSpectrum s = ramp(power);
            TLombPassInput in = rampInput(s, power);
            in.normalizedUnits = nu;
            const TLombPass r = ComputeLombPass(in);
            EXPECT_DOUBLE_EQ(r.resolution, 1 / 64.0);
            EXPECT_NEAR(r.nuDivisorRaw, 0.08203125, 1e-12);
            const double area[5] = {0, 0.0625, 0.7109375, 4.5, 2.71875};
            const double peak[5] = {1 / 64.0, 3 / 64.0, 10 / 64.0, 26 / 64.0, 0.5};
            double total = 0, totalNU = 0;
            for (int b = 0; b < 5; ++b) {
                EXPECT_NEAR(r.results.Power[b], area[b] * 1e6, 1e-6) << b;
                EXPECT_NEAR(r.results.PowerNU[b], area[b] / 0.08203125, 1e-9) << b;
                EXPECT_DOUBLE_EQ(r.results.PeakFreq[b], peak[b]) << b;
                total += area[b] * 1e6;
                totalNU += area[b] / 0.08203125;
            }
            EXPECT_NEAR(r.results.TotalPower, total, 1e-6);
            EXPECT_NEAR(r.results.TotalPowerNU, totalNU, 1e-9);
            EXPECT_EQ(r.areaX[2].size(), 8u); // k = 3..10
            EXPECT_NEAR(r.spectrumMax, nu ? std::nearbyint(32 / 0.08203125 / 10) * 10 : 32, 1e-9);
        }
    }
}

// The smoothed source starts at point m and stops at the last smoothed point, count - 1 - m. With
// m = 2 the triangular weights keep a straight line: smoothed k = k at k = 3..30.
//   ULF: k = 3 only, area 0, peak 3/64; VHF: k = 26..30, (26.5 + .. + 29.5) / 64 = 112 / 64.
TEST(LombCalc, SmoothedSourceStopsAtTheLastSmoothedPoint) {
    const TLombSpectrum s = ramp(true);
    TLombPassInput in = rampInput(s, true);
    in.smoothIndex = 2;
    in.areaSource = 1;
    const TLombPass r = ComputeLombPass(in);
    ASSERT_EQ(r.smooth.size(), 28u);
    EXPECT_NEAR(r.smooth.front(), 3, 1e-12);
    EXPECT_NEAR(r.smooth.back(), 30, 1e-12);
    EXPECT_NEAR(r.results.Power[0], 0, 1e-9);
    EXPECT_DOUBLE_EQ(r.results.PeakFreq[0], 3 / 64.0);
    EXPECT_NEAR(r.results.Power[4], 112 / 64.0 * 1e6, 1e-6);
    EXPECT_DOUBLE_EQ(r.results.PeakFreq[4], 30 / 64.0);
    // An index below 1 counts as 1: the values themselves at points 1 .. count - 2.
    in.smoothIndex = 0;
    EXPECT_EQ(ComputeLombPass(in).smooth.size(), 30u);
    // An index of half the count or more leaves no smoothed point and no area.
    in.smoothIndex = 16;
    const TLombPass empty = ComputeLombPass(in);
    EXPECT_TRUE(empty.smooth.empty());
    EXPECT_EQ(empty.results.TotalPower, 0);
}

TEST(LombCalc, DisabledAndEmptyBands) {
    const TLombSpectrum s = ramp(true);
    TLombPassInput in = rampInput(s, true);
    in.bands.Enabled[3] = false;                  // HF off
    in.bands.Low[4] = 0.6;                        // VHF above the last frequency
    in.bands.High[4] = 0.9;
    const TLombPass r = ComputeLombPass(in);
    EXPECT_EQ(r.results.Power[3], 0);
    EXPECT_EQ(r.results.PowerNU[3], 0);
    EXPECT_EQ(r.results.PeakFreq[3], 0);
    EXPECT_EQ(r.results.Power[4], 0);
    EXPECT_EQ(r.results.PeakFreq[4], 0);
    EXPECT_NEAR(r.results.TotalPower, (0.0625 + 0.7109375) * 1e6, 1e-6);
    // Nothing above the n.u. limit: n.u. cannot be had, the spectrum stays absolute.
    in.nuLimit = 1;
    in.normalizedUnits = true;
    const TLombPass u = ComputeLombPass(in);
    EXPECT_TRUE(u.nuUndefined);
    EXPECT_EQ(u.nuDivisor, 1);
    EXPECT_EQ(u.results.PowerNU[2], 0);
    EXPECT_NEAR(u.results.Power[2], 0.7109375 * 1e6, 1e-6);
}

TEST(LombCalc, Texts) {
    EXPECT_EQ(LombFoot(32, 1 / 64.0), "(32 Lomb data points,      res.=0.01562500 Hz)");
    EXPECT_EQ(LombLeftTitle(true, false, false), "Power Spectral Density (sec*sec/Hz)");
    EXPECT_EQ(LombLeftTitle(false, false, false), "Amplitude Spectral Density (sec/sqrt(Hz))");
    EXPECT_EQ(LombLeftTitle(false, true, false), "Normalized Amplitude Spectral Density");
    TBandResults r;
    const auto rows = LombGridRows(r, fft_fixture::DefaultBands(), false, false);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0][3], " Power (ms)");
    EXPECT_EQ(rows[6][0], "Total");
    EXPECT_EQ(rows[6][3], ""); // TotalPower 0: headings only
    EXPECT_EQ(LombGridRows(r, fft_fixture::DefaultBands(), true, false)[0][3], " Power (ms*ms)");
}
