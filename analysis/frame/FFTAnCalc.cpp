/*
 * Prepares the input of the FFT spectrum window and turns a computed spectrum into band areas,
 * peaks, totals and texts. FFTAnalysedCount and FFTSampleCountFor settle the lengths, and
 * FillFFTInput loads the samples. ComputeFFTResults then finds the n.u. divisor first, smooths if
 * asked, and lets BandPasses integrate the bands with that divisor before converting the areas to
 * absolute and normalized power. BandRatios and FFTGridRows work from the resulting TBandResults.
 * The functions keep no state between calls.
 */
#include "analysis/frame/FFTAnCalc.h"

#include <algorithm>
#include <cmath>

#include "analysis/frame/FrameText.h"

namespace tavrin {

// ---- Input -----------------------------------------------------------------------------------------

int32_t FFTAnalysedCount(double selStart, double selEnd, double step) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(step > 0)) return 0;
    const double q = std::trunc((selEnd - selStart) / step);
    int64_t n = q > 0 ? static_cast<int64_t>(q) : 0;
    // A count that is exactly a power of two from 2 up is lowered by one; others pass unchanged.
    // 1024 becomes 1023 when p reaches 1024, while 1000 stays 1000. p is 64-bit so that doubling
    // it past the int32_t range does not overflow.
    for (int64_t p = 2;; p *= 2) {
        if (n == p) n = n - 1;
        if (n <= p) break;
    }
    return static_cast<int32_t>(n);
}

int32_t FFTSampleCountFor(int32_t analysedCount) {
    // The halving rounds down, so an analysed count of 1023 asks for the length for 511.
    return PointLengthFor(analysedCount / 2);
}

void FillFFTInput(TSpectrumPoint& point, std::span<const float> rr, int32_t first, int32_t n, double step,
                  int factor) {
    point.SetLength(n);
    // The length is read back from the point instead of being taken as n, so the sample time and
    // the loop follow the length the point really has.
    const int32_t N = point.Length();
    point.SetSampleTime(N * step);
    double* v = point.TimeSignal.Values.data();
    for (int32_t i = 0; i < N; ++i) {
        // A negative first wraps to a huge index, which the bounds test below turns into 0 until
        // first + i reaches 0. With first = -2, the first two samples are 0 and the third is
        // rr[0].
        const std::size_t at = static_cast<std::size_t>(first) + static_cast<std::size_t>(i);
        // A selection shorter than N (never from the window's own input) reads 0 rather than past it.
        v[i] = at < rr.size() ? factor * static_cast<double>(rr[at]) / 100 : 0.0;
    }
}

// ---- Computation -----------------------------------------------------------------------------------

TSpectrumView ViewOf(const TSpectrum& s) {
    TSpectrumView v;
    v.values = s.Values.data();
    v.lines = s.Length;
    v.span = s.Span;
    v.startFrequency = s.StartFrequency;
    return v;
}

std::vector<double> TriangularSmooth(const double* values, int32_t lines, int32_t k) {
    k = std::max(k, 1);
    // Too few lines for the width gives an empty result, which callers must expect. The 64-bit
    // product keeps a large k from overflowing.
    if (2 * static_cast<int64_t>(k) >= lines) return {};
    // k = 1 weighs the line alone: its value, exactly.
    if (k == 1) return std::vector<double>(values + 1, values + lines - 1);
    // The weights k - |d| are the convolution of two boxes of k ones: two prefix passes.
    const std::size_t L = static_cast<std::size_t>(lines);
    // Prefix sums make the cost independent of k. long double limits the digits lost when two
    // large running sums are subtracted.
    std::vector<long double> P(L + 1);
    P[0] = 0;
    for (std::size_t i = 0; i < L; ++i) P[i + 1] = P[i] + values[i];
    const std::size_t boxes = L - k + 1; // B[i] = S[i] + ... + S[i + k - 1]
    std::vector<long double> Q(boxes + 1);
    Q[0] = 0;
    for (std::size_t i = 0; i < boxes; ++i) Q[i + 1] = Q[i] + (P[i + k] - P[i]);
    std::vector<double> out(L - 2 * k);
    const long double kk = static_cast<long double>(k) * k;
    // Q[j + 1] - Q[j + 1 - k] adds the k boxes starting at lines j - k + 1 to j. Line j lies in
    // all k of them and a line d away in k - |d|, which gives the triangle.
    for (std::size_t j = k; j <= L - 1 - k; ++j)
        out[j - k] = static_cast<double>((Q[j + 1] - Q[j + 1 - k]) / kk);
    return out;
}

TBandPass BandPasses(const TBandPassInput& in) {
    TBandPass r;
    const TSpectrumView& s = in.spectrum;
    const int32_t L = s.lines;
    if (L <= 0) return r;
    const double df = s.span / L;
    const bool sm = in.smoothed && in.smooth;
    const int32_t k = std::max(in.smoothIndex, 1);
    // The smoothed values begin at line k, so the scan does too; value() subtracts k again to
    // index them. If they are empty or absent, last falls below start and no line is scanned.
    const int32_t start = in.smoothed ? k : 0;
    // The last line that has a value.
    const int32_t last = in.smoothed ? (sm ? k + static_cast<int32_t>(in.smooth->size()) - 1 : -1) : L - 1;
    auto value = [&](int32_t j) { return (sm ? (*in.smooth)[j - k] : s.values[j]) / in.divisor; };

    for (int b = 0; b < 5; ++b) {
        const bool on = in.bands.Enabled[b];
        // VLF, LF and HF are scanned even when switched off, because allArea reports them
        // regardless; ULF and VHF are scanned only when enabled.
        const bool all = b >= 1 && b <= 3;
        if (!on && !all) continue;
        const double lo = in.bands.Low[b], hi = in.bands.High[b];
        double maxv = 0, prev = 0, sum = 0;
        bool havePrev = false;
        for (int32_t j = start; j <= last; ++j) {
            const double f = s.frequency(j);
            // The first scanned line is always examined: with the smoothed source a band below
            // line k takes that line alone (area 0, its peak there) rather than keeping an old peak.
            if (f > hi && j != start) break;
            // Both limits are inclusive, so a line lying exactly on a limit shared by two bands
            // counts in both.
            if (f < lo) continue;
            const double v = value(j);
            if (on) {
                r.x[b].push_back(f);
                r.y[b].push_back(v);
                if (v > maxv) {
                    maxv = v;
                    r.peak[b] = f;
                    r.found[b] = true;
                }
            }
            // Trapezoids between neighbouring lines inside the band, with no part-steps at its
            // limits. Values 2, 4, 6 at df = 0.01 give 0.03 + 0.05 = 0.08; a single line gives 0.
            if (havePrev) sum += (prev + v) / 2 * df;
            prev = v;
            havePrev = true;
        }
        if (on) r.area[b] = sum;
        if (all) r.allArea[b] = sum;
    }
    return r;
}

TFFTComputeResult ComputeFFTResults(const TFFTComputeInput& in) {
    TFFTComputeResult r;
    const TSpectrumView& s = in.spectrum;
    const int32_t L = s.lines;
    r.lineCount = L;
    r.span = s.span;
    r.lineSpacing = L > 0 ? s.span / L : 0;
    const double df = r.lineSpacing;
    // 14. Read-out pass.
    double mx = 0, mn = 100000000, sum = 0;
    for (int32_t i = 0; i < L; ++i) {
        const double v = s.values[i];
        if (v > mx) mx = v;
        if (v < mn) mn = v;
        if (s.frequency(i) > in.nuLimit) sum += v;
    }
    // 15. Without content above the limit n.u. have no meaning: the spectrum stays absolute.
    r.nuDivisorRaw = sum * df / 100;
    // The raw divisor is one hundredth of the area above nuLimit, so dividing by it yields percent
    // of that area. An area of 50 gives 0.5, and a band of 10 becomes 20 n.u. NaN passes the first
    // test and is caught by isfinite.
    r.nuUndefined = !(r.nuDivisorRaw != 0) || !std::isfinite(r.nuDivisorRaw);
    const bool nu = in.normalizedUnits && !r.nuUndefined;
    r.nuDivisor = nu ? r.nuDivisorRaw : 1;
    if (nu) {
        // In n.u. the extremes are rounded to the nearest ten: 437 becomes 43.7, then 44, then
        // 440.
        mx = static_cast<double>(static_cast<int64_t>(std::nearbyint(mx / (10 * r.nuDivisor)))) * 10;
        mn = static_cast<double>(static_cast<int64_t>(std::nearbyint(mn / (10 * r.nuDivisor)))) * 10;
    }
    r.spectrumMax = mx;
    r.spectrumMin = mn;
    // 20, 24. The smoothed spectrum, when drawn or used.
    const int32_t k = std::max(in.smoothIndex, 1);
    std::vector<double> smooth;
    if (in.wantSmooth || in.areaSource == 1) smooth = TriangularSmooth(s.values, L, k);
    // 18, 19.
    TBandPassInput bp;
    bp.spectrum = s;
    bp.bands = in.bands;
    bp.divisor = r.nuDivisor;
    bp.smoothed = in.areaSource == 1;
    bp.smoothIndex = k;
    // BandPasses reads this local vector through the pointer, so it may be moved into the result
    // only after that call.
    bp.smooth = &smooth;
    TBandPass pass = BandPasses(bp);
    TBandResults& res = r.results;
    // 21.
    const double f2 = static_cast<double>(in.sampleFactor) * in.sampleFactor;
    for (int b = 0; b < 5; ++b) {
        res.Power[b] = pass.area[b];
        if (nu) {
            // The areas come back already divided by nuDivisorRaw here, so the absolute power
            // multiplies it back in. The other branch divides instead, and apart from rounding
            // both give the same Power and PowerNU.
            res.PowerNU[b] = pass.area[b];
            res.Power[b] = pass.area[b] * r.nuDivisorRaw * 1000000 / f2;
            r.bandArea[b] = pass.allArea[b] * r.nuDivisorRaw * 1000000 / f2;
        } else {
            res.PowerNU[b] = r.nuUndefined ? 0 : pass.area[b] / r.nuDivisorRaw;
            res.Power[b] = pass.area[b] * 1000000 / f2;
            r.bandArea[b] = pass.allArea[b] * 1000000 / f2;
        }
        // A band switched off or without a line above 0 has no peak: 0, never an earlier run's.
        res.PeakFreq[b] = pass.found[b] ? pass.peak[b] : 0;
    }
    // 22.
    res.TotalPower = res.TotalPowerNU = 0;
    for (int b = 0; b < 5; ++b) {
        // Clearing before adding keeps switched-off bands out of both totals. bandArea is left
        // alone, so a disabled LF band still has its area there.
        if (!in.bands.Enabled[b]) res.Power[b] = res.PowerNU[b] = 0;
        res.TotalPower += res.Power[b];
        res.TotalPowerNU += res.PowerNU[b];
    }
    r.areaX = std::move(pass.x);
    r.areaY = std::move(pass.y);
    // 24.
    if (in.wantSmooth) {
        r.smooth = std::move(smooth);
        // Scaled only now because BandPasses applies the divisor itself; doing it earlier would
        // divide the areas twice.
        if (r.nuDivisor != 1)
            for (double& v : r.smooth) v /= r.nuDivisor;
    }
    return r;
}

// ---- Ratios and texts --------------------------------------------------------------------------------

TBandRatios BandRatios(const TBandResults& r, double meanRR) {
    TBandRatios q;
    const double lf = r.Power[2], hf = r.Power[3];
    q.lf = lf != 0;
    q.hf = hf != 0;
    // The ratios need both bands, and otherwise keep their initial values; q.lf and q.hf tell
    // which band was missing. LF 600 and HF 400 give 1.5, 0.6 and 0.4.
    if (q.lf && q.hf) {
        q.lfhf = lf / hf;
        q.lfShare = lf / (lf + hf);
        q.hfShare = hf / (lf + hf);
    }
    if (meanRR != 0) {
        // Depends on its own band only, so it is set even when the other is 0. Power 400 at a mean
        // RR of 800 gives 20 * 100 / 800 = 2.5. The max keeps a negative power from producing NaN.
        q.ccvLF = std::sqrt(std::max(lf, 0.0)) * 100 / meanRR;
        q.ccvHF = std::sqrt(std::max(hf, 0.0)) * 100 / meanRR;
    }
    return q;
}

std::string FFTLeftTitle(int kind, bool normalizedUnits, bool logarithmic, bool smallAnimal) {
    kind = std::clamp(kind, 1, 3);
    const std::string name = SpectrumTypeNames[kind];
    // Logarithmic is tested first, so it wins over normalized units and the title then names no
    // unit.
    if (logarithmic) return name + " Spectral Density";
    if (normalizedUnits) return "Normalized " + name + " Spectral Density";
    return name + " Spectral Density (" + (smallAnimal ? SpectrumUnitsMs[kind] : SpectrumUnitsSec[kind]) + ")";
}

std::string FFTFoot(int32_t sampleCount, int windowIndex, double lineSpacing) {
    return "(" + std::to_string(sampleCount) + " data points, " + WindowFunctionNames[std::clamp(windowIndex, 0, 11)] +
           " Window, res.=" + FixedField(lineSpacing, 0, 6) + " Hz/line)";
}

std::vector<std::array<std::string, 6>> FFTGridRows(const TBandResults& r, const TFrequencyBands& bands,
                                                   int kind, bool nuUndefined) {
    std::vector<std::array<std::string, 6>> rows;
    rows.push_back({"", "  Range (Hz) ", " max Freq. (Hz)", kind == 3 ? " Power (ms*ms)" : "  Power (ms)  ",
                    " Power (n.u.) ", "      %       "});
    // With a total of 0 the rows carry only their names, which also avoids dividing by zero in the
    // percent column.
    const bool numbers = r.TotalPower != 0;
    const std::string nu = "---";
    for (int b = 0; b < 5; ++b) {
        if (!bands.Enabled[b]) continue;
        std::array<std::string, 6> row{BandNames[b]};
        if (numbers) {
            row[1] = FixedField(bands.Low[b], 0, 3) + "-" + FixedField(bands.High[b], 0, 3);
            row[2] = FixedField(r.PeakFreq[b], 0, 3);
            row[3] = FixedField(r.Power[b], 0, 3);
            row[4] = nuUndefined ? nu : FixedField(r.PowerNU[b], 0, 3);
            row[5] = FixedField(100 * r.Power[b] / r.TotalPower, 0, 2);
        }
        rows.push_back(row);
    }
    // The range and peak columns stay blank in this row. Its 100 is fixed text, so the rounded
    // percentages above may add up to slightly more or less.
    std::array<std::string, 6> total{"Total"};
    if (numbers) {
        total[3] = FixedField(r.TotalPower, 0, 3);
        total[4] = nuUndefined ? nu : FixedField(r.TotalPowerNU, 0, 3);
        total[5] = "100";
    }
    rows.push_back(total);
    return rows;
}

} // namespace tavrin
