// The report dialog's segment FFT over the two-sine record of the FFT tests. By hand (as in
// test_fft_calc.cpp): 512 samples of 850 + 20 sin(2 pi 26 i / 512) + 10 sin(2 pi 64 i / 512) ms,
// divided by 100, give the power spectrum lines 0.2^2 at line 26 (26/256 Hz) and 0.1^2 at line 64
// (0.25 Hz), so LF = 0.04 / 256 x 1e6 = 156.25 ms*ms, HF = 39.0625, n.u. 80 and 20.
#include <memory>

#include <QPushButton>
#include <gtest/gtest.h>

#include "FFTFixture.h"
#include "analysis/spectral/Report.h"
#include "support/ScriptedUi.h"

using namespace tavrin;

namespace {

class ReportDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        fft_fixture::LoadWindowFixture();
        AnalysedCount = 1000;
    }
    static double band(const std::array<std::vector<double>, 5>& a, int b, int s) {
        return a[b].at(static_cast<std::size_t>(s));
    }
    testing_support::ScriptedUi ui;
};

// Rows beyond those a run grew read 0, as they would in a table of fixed size.
double TotalAt(int s) {
    const std::vector<double>& t = SegmentSpectra.TotalPower;
    return s >= 0 && static_cast<std::size_t>(s) < t.size() ? t[static_cast<std::size_t>(s)] : 0.0;
}

void ExpectRel(double actual, double expected) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-5) << "expected " << expected;
}

} // namespace

TEST_F(ReportDialogTest, PreparesHalfTheSamplesAsAPowerOfTwo) {
    TReportForm d;
    EXPECT_EQ(d.windowTitle(), "Report Dialog");
    ASSERT_TRUE(d.PripraviFFT(1000, 0));
    EXPECT_EQ(d.SpectrumPoint1.Length(), 512);
    EXPECT_DOUBLE_EQ(d.SpectrumPoint1.SampleTime(), 256);
    EXPECT_DOUBLE_EQ(d.SpectrumPoint1.TimeSignal.Values[3], Resampled().ResampledRR[3] / 100.0);
    ASSERT_TRUE(d.PripraviFFT(512, 10));
    EXPECT_EQ(d.SpectrumPoint1.Length(), 256);
    EXPECT_DOUBLE_EQ(d.SpectrumPoint1.SampleTime(), 128);
    EXPECT_DOUBLE_EQ(d.SpectrumPoint1.TimeSignal.Values[0], Resampled().ResampledRR[10] / 100.0);
    // A stretch past the end of the series is refused and leaves the point as it was.
    EXPECT_FALSE(d.PripraviFFT(1000, 600));
    EXPECT_EQ(d.SpectrumPoint1.Length(), 256);
}

TEST_F(ReportDialogTest, OkComputesTheAnalysedRangeAsSegmentOne) {
    for (bool nu : {false, true}) {
        NormalizedUnits = nu;
        TReportForm d;
        d.OKBtn->click();
        EXPECT_EQ(d.result(), 1);
        const TSegmentSpectra& s = SegmentSpectra;
        ExpectRel(band(s.BandPower, 2, 1), 156.25);
        ExpectRel(band(s.BandPower, 3, 1), 39.0625);
        ExpectRel(band(s.BandPowerNU, 2, 1), 80);
        ExpectRel(band(s.BandPowerNU, 3, 1), 20);
        EXPECT_DOUBLE_EQ(band(s.BandPeakFreq, 2, 1), 26.0 / 256);
        EXPECT_DOUBLE_EQ(band(s.BandPeakFreq, 3, 1), 0.25);
        ExpectRel(s.TotalPower.at(1), 156.25 + 39.0625 + band(s.BandPower, 1, 1));
        // ULF and VHF are not touched.
        EXPECT_EQ(band(s.BandPower, 0, 1), 0);
        EXPECT_EQ(band(s.BandPower, 4, 1), 0);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ReportDialogTest, AllBandsOffGiveZeroAndKeepTheTotals) {
    SegmentSpectra.EnsureSlots(1);
    SegmentSpectra.TotalPower.at(1) = 7;
    SegmentSpectra.TotalPowerNU.at(1) = 8;
    SegmentSpectra.BandPeakFreq[2].at(1) = 0.123;
    for (int b = 1; b <= 3; ++b) FrequencyBands.Enabled[b] = false;
    TReportForm d;
    d.OKBtnClick();
    for (int b = 1; b <= 3; ++b) {
        EXPECT_EQ(band(SegmentSpectra.BandPower, b, 1), 0) << b;
        EXPECT_EQ(band(SegmentSpectra.BandPowerNU, b, 1), 0) << b;
    }
    EXPECT_EQ(SegmentSpectra.TotalPower.at(1), 7);
    EXPECT_EQ(SegmentSpectra.TotalPowerNU.at(1), 8);
    // A band switched off has no peak, as in the time-frequency pipeline: never an earlier one.
    EXPECT_EQ(band(SegmentSpectra.BandPeakFreq, 2, 1), 0);
}

TEST_F(ReportDialogTest, SegmentsCountFromTheRecordStart) {
    // 100 s segments, selection 150..620 s: segments from 200, 300, 400 and 500 s, numbers 3..6.
    const TReportSegmentPlan p = PlanReportSegments(150, 620, 100, 0.5);
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(p.first, 2);
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(p.samples, 200);

    Resampled().ResampledRR = fft_fixture::TwoSineRR(1300);
    Resampled().ResampledCount = 1300;
    SegmentLength = 100;
    SelStart = 150;
    SelEnd = 620;
    TReportForm d;
    d.SeqFFT();
    EXPECT_TRUE(SegmentSpectraValid);
    EXPECT_EQ(FFTSegmentCount, 4);
    for (int s = 1; s <= 8; ++s) {
        const bool computed = s >= 3 && s <= 6;
        EXPECT_EQ(TotalAt(s) > 0, computed) << s;
    }
    // Each segment analyses 128 samples from j x 200: segment 3 is the spectrum of samples 400..527.
    TReportForm single;
    ASSERT_TRUE(single.PripraviFFT(200, 400));
    EXPECT_EQ(single.SpectrumPoint1.Length(), 128);
    auto one = std::make_unique<TSegmentSpectra>();
    single.Engine.IzracunajFFT(3, FrequencyBands, false, *one);
    EXPECT_DOUBLE_EQ(one->TotalPower.at(3),
                     SegmentSpectra.TotalPower.at(3));
}

TEST_F(ReportDialogTest, ShortSelectionsAndTheSeriesEnd) {
    SegmentLength = 100;
    FFTSegmentCount = 9;
    SegmentSpectraValid = true;
    SelStart = 0;
    SelEnd = 199; // shorter than two segments: nothing
    TReportForm d;
    d.SeqFFT();
    EXPECT_FALSE(SegmentSpectraValid);
    EXPECT_EQ(FFTSegmentCount, 9);
    SelStart = 150;
    SelEnd = 350; // two lengths, but one whole segment (200..300)
    d.SeqFFT();
    EXPECT_FALSE(SegmentSpectraValid);
    EXPECT_EQ(FFTSegmentCount, 1);
    EXPECT_EQ(TotalAt(3), 0);

    // 1000 samples: segments 1..6 of 0..620 s planned, those past sample 1000 not computed.
    SelStart = 0;
    SelEnd = 620;
    d.SeqFFT();
    EXPECT_TRUE(SegmentSpectraValid);
    EXPECT_EQ(FFTSegmentCount, 6);
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(TotalAt(s) > 0, s <= 5) << s;
}

TEST_F(ReportDialogTest, SettingsCopiedWhenMadeAndWindowsOfTheWholeMenu) {
    CommonOptions[15] = 8; // Blackman Harris in the FFT window's menu
    TReportForm d;
    CommonOptions[15] = 1; // later changes do not reach the dialog
    ASSERT_TRUE(d.PripraviFFT(1000, 0));
    ASSERT_TRUE(d.IzracunajFFT(1));
    EXPECT_EQ(d.FFTAnalysis1.Window(), wtBlackmanHarris);
    // An index beyond the menu leaves the window as it was.
    d.Engine.Settings.WindowIndex = 12;
    ASSERT_TRUE(d.IzracunajFFT(2));
    EXPECT_EQ(d.FFTAnalysis1.Window(), wtBlackmanHarris);
    // The segment table grows to any segment number; there is no segment 0.
    ASSERT_TRUE(d.IzracunajFFT(10001));
    EXPECT_EQ(SegmentSpectra.Slots(), 10001);
    EXPECT_FALSE(d.IzracunajFFT(0));
    // An option outside a byte (263) is no menu index: a fresh component stays rectangular.
    CommonOptions[15] = 263;
    TReportForm e;
    ASSERT_TRUE(e.PripraviFFT(1000, 0));
    ASSERT_TRUE(e.IzracunajFFT(1));
    EXPECT_EQ(e.FFTAnalysis1.Window(), wtRectangular);
}
