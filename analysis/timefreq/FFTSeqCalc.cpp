/*
 * Turns the selected stretch of the RR series into band powers and spectra, one segment at a time.
 * RunSegmentSpectra gathers the program-wide state through CurrentSegmentSource, hands it to
 * ComputeSegmentSpectra and publishes the outcome. For each segment, TSegmentAnalyser must first
 * be given samples by Prepare and then run by Analyse; SegmentBandResults integrates the resulting
 * spectrum. Figures go to the row of the segment's grid number, while the optional spectrum grids
 * travel in the returned run. Program-wide values are read and written at the outer two functions,
 * so the calculation between them works on explicit inputs.
 */
#include "analysis/timefreq/FFTSeqCalc.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/TimeSegments.h"

namespace tavrin {

TSegmentSource CurrentSegmentSource() {
    TSegmentSource s;
    const TResampledSeries& rs = Resampled();
    // The span refers to the resampled series without copying it, so that series must not change
    // while the source is in use. Its length is the smaller of the stored size and the count, with
    // a negative count taken as 0.
    s.rr = std::span<const float>(
        rs.ResampledRR.data(), std::min<std::size_t>(rs.ResampledRR.size(), std::max(rs.ResampledCount, 0)));
    s.step = ResampleStep;
    s.selStart = SelStart;
    s.selEnd = SelEnd;
    s.segmentLength = SegmentLength;
    s.segmentStep = SegmentStep;
    s.segmentCount = SegmentCount;
    s.fftPoints = FftPoints;
    s.bands = FrequencyBands;
    s.normalizedUnits = NormalizedUnits;
    s.smallAnimal = SmallAnimal != 0;
    return s;
}

// Positions outside the list are pulled to its nearest end, which keeps the table access in range.
TTimeWindow SegmentWindowOf(int windowPosition) {
    return MenuWindowCodes[static_cast<std::size_t>(std::clamp(windowPosition, 0, 11))];
}

TSpectrumType SegmentSpectrumTypeOf(int spectrumKind) {
    return SpectrumKindCodes[static_cast<std::size_t>(std::clamp(spectrumKind, 1, 3))];
}

double SegmentTimeValue(double seconds, bool hms, double recordingStartTime) {
    // With hms, a recording started at 0.5 (noon) puts 3600 s at about 0.54167, one o'clock;
    // without it the same moment is 43200 + 3600 = 46800.
    return hms ? recordingStartTime + seconds / 86400 : recordingStartTime * 86400 + seconds;
}

std::vector<double> DepthLabelTimes(double start, double increment) {
    std::vector<double> out;
    // Written as a negation so that NaN is refused along with zero and negative increments.
    if (!(increment > 0)) return out;
    for (int j = 1; j <= 6; ++j) out.push_back(start + j * increment);
    return out;
}

// ---- One segment --------------------------------------------------------------------------------

TSegmentBands SegmentBandResults(const TSegmentBandInput& in) {
    TSegmentBands r;
    const TSpectrumView& s = in.spectrum;
    const int32_t n = s.lines;
    if (n <= 0) return r;
    const double df = s.span / n;
    // Reference total of the n.u.: everything above the lower limit.
    double sum = 0;
    for (int32_t i = 0; i < n; ++i)
        if (s.frequency(i) > in.nuLowLimit) sum += s.values[i];
    r.reference = df * sum;
    const double Q = r.reference / 100;
    // Q is one hundredth of the reference, so dividing by it gives percent. A zero, negative or
    // non-finite reference leaves the divisor at 1 and avoids a division by zero.
    r.nuDefined = Q > 0 && std::isfinite(Q);
    r.divisor = in.normalizedUnits && r.nuDefined ? Q : 1;
    const double U = r.divisor;

    const int32_t K = std::max(in.smoothIndex, 1);
    if (in.smoothing) {
        r.smooth = TriangularSmooth(s.values, n, K);
        if (U != 1)
            for (double& w : r.smooth)
                w /= U;
    }
    // The scan never leaves the lines that have a value.
    const int32_t first = in.smoothing ? K : 0;
    // Smoothed values start at line K, so last follows from their number: 100 lines with K = 12
    // leave 76 values and last = 87. With no smoothed values last is K - 1, below first, and the
    // scan does not run.
    const int32_t last = in.smoothing ? K + static_cast<int32_t>(r.smooth.size()) - 1 : n - 1;
    auto value = [&](int32_t i) {
        return in.smoothing ? r.smooth[static_cast<std::size_t>(i - K)] : s.values[i] / U;
    };

    // A disabled band keeps its zeros and so adds nothing to the totals.
    for (int b = 0; b < 5; ++b) {
        if (!in.bands.Enabled[b]) continue;
        const double lo = in.bands.Low[b], hi = in.bands.High[b];
        double maxv = 0, prev = 0, area = 0, peak = 0;
        bool inBand = false;
        for (int32_t i = first; i <= last; ++i) {
            const double f = s.frequency(i);
            // The first scanned line is always examined, even above the band: with smoothing a
            // band below line K takes that line alone.
            if (f >= hi && i != first) break;
            if (f < lo) continue;
            const double w = value(i);
            if (w > maxv) {
                maxv = w;
                peak = f;
            }
            // The first line in a band only sets prev; area starts with the second, so a single
            // line yields a peak but no power. Values 2, 4, 4 with df = 0.5 give 1.5 + 2 = 3.5,
            // the peak staying at the first 4.
            if (inBand) area += (prev + w) / 2 * df;
            prev = w;
            inBand = true;
        }
        r.peak[b] = peak;
        // In n.u. mode the area was summed from values already divided by Q, so Q is multiplied
        // back for the absolute power. A reference of 0.002 makes Q 0.00002; a raw area of 0.0005
        // then gives 25 n.u. and a power of 500 in both branches.
        if (in.normalizedUnits && r.nuDefined) {
            r.powerNU[b] = area;
            r.power[b] = area * Q * 1000000;
        } else {
            r.power[b] = area * 1000000;
            r.powerNU[b] = r.nuDefined ? area / Q : 0;
        }
    }
    // The totals are sums over the bands, not the reference, so the n.u. total need not be 100.
    for (int b = 0; b < 5; ++b) {
        r.totalPower += r.power[b];
        r.totalPowerNU += r.powerNU[b];
    }
    return r;
}

// fft_ is tied to point_ once; Prepare then only refills that point. Automatic calculation is off
// because Analyse requests the calculation itself after setting its options.
TSegmentAnalyser::TSegmentAnalyser() {
    fft_.SetZeroPadding(1);
    fft_.AutoCalculate = false;
    fft_.SetMPoint(&point_);
}

void TSegmentAnalyser::Prepare(std::span<const float> rr, double step, int32_t points, int32_t start) {
    FillFFTInput(point_, rr, start, points / 2 + 1, step, 1);
}

TSpectrumView TSegmentAnalyser::Analyse(int spectrumKind, int windowPosition) {
    fft_.SetSpectrumType(SegmentSpectrumTypeOf(spectrumKind));
    fft_.SetWindow(SegmentWindowOf(windowPosition));
    fft_.SetDCDump(true);
    fft_.SetLogarithmic(false);
    fft_.AnalyzeData();
    return ViewOf(fft_.ResultSpectrum);
}

// ---- A run ----------------------------------------------------------------------------------------

namespace {
// Expects m of at least 1; anything smaller also returns 1. For m = 600 the result is 512.
int32_t LargestPowerOfTwoAtMost(int64_t m) {
    int64_t p = 1;
    while (p * 2 <= m)
        p *= 2;
    return static_cast<int32_t>(p);
}
} // namespace

TSegmentRun ComputeSegmentSpectra(const TSegmentSource& src, const TSegmentSpectrumSettings& settings,
                                  TSegmentSpectra& out) {
    TSegmentRun run;
    // No value of an earlier record or selection may stand beside this run's.
    out.Clear();
    const int32_t L = src.segmentLength;
    // Length and Step are recorded before the checks, so even a rejected run tells which
    // segmentation it was asked for. The step is at least 1, which keeps Spacing above zero for
    // the division below.
    run.Length = L;
    run.Step = std::max(src.segmentStep, 1);
    if (L < 1 || !(src.step > 0) || !(src.selEnd - src.selStart >= 2.0 * L)) return run;
    const int32_t step = run.Step;
    run.Spacing = L * step / 100.0;
    // The first grid point at or after the selection's start.
    int64_t k0 = src.selStart > 0 ? static_cast<int64_t>(std::ceil(src.selStart / run.Spacing)) : 0;
    while (k0 > 0 && SegmentStartTime(k0 - 1, L, step) >= src.selStart)
        --k0;
    while (SegmentStartTime(k0, L, step) < src.selStart)
        ++k0;
    // Row numbers reach k0 + count, which has to fit in 32 bits.
    if (k0 > INT32_MAX - static_cast<int64_t>(std::max(src.segmentCount, 0)) - 1) return run;
    run.FirstSegment = static_cast<int32_t>(k0);
    if (src.segmentCount == 1) return run;
    run.Valid = true;
    if (src.segmentCount <= 0) return run;

    const int64_t M = static_cast<int64_t>(std::nearbyint(L / src.step));
    int32_t points = src.fftPoints;
    if (points < 2 || points > M) points = LargestPowerOfTwoAtMost(M);
    const int32_t count = src.segmentCount;
    out.EnsureSlots(run.FirstSegment + count);

    TSegmentAnalyser analyser;
    TSegmentBandInput bi;
    bi.bands = src.bands;
    bi.nuLowLimit = settings.nuLowLimit;
    bi.normalizedUnits = src.normalizedUnits;
    bi.smoothing = settings.smoothing;
    bi.smoothIndex = settings.smoothIndex;
    const double fmax = src.smallAnimal ? 5 : 1;
    if (settings.wantGrids) {
        run.Raw.Rows.reserve(static_cast<std::size_t>(count));
        if (settings.smoothing) run.Smooth.Rows.reserve(static_cast<std::size_t>(count));
    }
    for (int32_t j = 0; j < count; ++j) {
        const int64_t k = k0 + j;
        // The start is computed afresh from the grid number, so rounding does not add up over the
        // segments: k = 3, M = 600 and step 50 give sample 900. Working in double keeps the
        // product from overflowing.
        const auto start = static_cast<int32_t>(std::nearbyint(static_cast<double>(k) * M * step / 100));
        analyser.Prepare(src.rr, src.step, points, start);
        try {
            bi.spectrum = analyser.Analyse(settings.spectrumKind, settings.windowPosition);
        } catch (const ESpectralError& e) {
            // The run ends at the first failure. Rows already written stay in out, and Count tells
            // how many segments were finished.
            run.Error = e.what();
            run.Valid = false;
            return run;
        }
        if (j == 0) run.Points = analyser.Samples();
        const TSegmentBands r = SegmentBandResults(bi);
        const auto s = static_cast<std::size_t>(k + 1);
        for (int b = 0; b < 5; ++b) {
            out.BandPower[b][s] = r.power[b];
            out.BandPowerNU[b][s] = r.powerNU[b];
            out.BandPeakFreq[b][s] = r.peak[b];
        }
        out.TotalPower[s] = r.totalPower;
        out.TotalPowerNU[s] = r.totalPowerNU;
        out.NuDefined[s] = r.nuDefined ? 1 : 0;
        ++run.Count;
        // For k = 3, a spacing of 150 and L = 300 the centre is 450 + 150 = 600 s.
        run.Centre.push_back(run.Spacing * static_cast<double>(k) + L / 2.0);
        if (!settings.wantGrids) continue;
        const TSpectrumView& v = bi.spectrum;
        if (j == 0)
            for (int32_t i = 0; i < v.lines && v.frequency(i) <= fmax; ++i)
                run.Raw.Frequency.push_back(v.frequency(i));
        // The first segment fixes the columns. Later rows take the same width, with 0 where a
        // spectrum has fewer lines, so the grid stays rectangular.
        std::vector<double> row(run.Raw.Frequency.size());
        for (std::size_t i = 0; i < row.size() && static_cast<int32_t>(i) < v.lines; ++i)
            row[i] = v.values[i] / r.divisor;
        run.Raw.Rows.push_back(std::move(row));
        if (settings.smoothing) {
            if (j == 0)
                for (std::size_t i = 0; i < r.smooth.size(); ++i)
                    run.Smooth.Frequency.push_back(
                        v.frequency(std::max(settings.smoothIndex, 1) + static_cast<int32_t>(i)));
            // These values were already divided in SegmentBandResults, unlike the raw row above,
            // and must not be divided again.
            run.Smooth.Rows.push_back(r.smooth);
        }
    }
    return run;
}

TSegmentRun RunSegmentSpectra(const TSegmentSpectrumSettings& settings) {
    const TSegmentSource src = CurrentSegmentSource();
    TSegmentRun run = ComputeSegmentSpectra(src, settings, SegmentSpectra);
    // Repeats the length test of the run, so a selection that is too short leaves FFTSegmentCount
    // as it was, while SegmentSpectraValid is updated regardless.
    if (src.segmentLength >= 1 && src.selEnd - src.selStart >= 2.0 * src.segmentLength)
        FFTSegmentCount = src.segmentCount;
    SegmentSpectraValid = run.Valid;
    return run;
}

} // namespace tavrin
