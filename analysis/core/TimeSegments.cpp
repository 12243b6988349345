/*
 * Lays a grid of equally long segments over the selection, finds the beats of each segment and
 * derives interval and heart-rate statistics from them. ComputeSegmentStats drives the work:
 * CountTimeSegments fixes the grid, SegmentBeats maps each segment to beat indices, a first pass
 * checks all segments, a second fills the tables, and the summaries are formed from those tables.
 * The grid is anchored at the record start, not at the selection, so moving the selection does not
 * shift the segments. Segment numbers in the tables start at 1; in the tables of mean and
 * deviation, row 1 holds RR intervals and row 2 heart rates.
 */
#include "analysis/core/TimeSegments.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace tavrin {

// Works from the index rather than a running sum, so errors do not build up, and in double, so the
// product cannot overflow an integer. Segment 3 of length 300 at step 50 starts at 450.
double SegmentStartTime(int64_t k, int32_t length, int32_t step) {
    return static_cast<double>(k) * length * step / 100.0;
}

// Estimates the first and last index by division, then corrects both with the exact start formula.
// Selection 100 to 1000, length 300, step 50: the distance is 150, the first index 1 (start 150),
// the last 4 (600 to 900), so the count is 4.
TSegmentGrid CountTimeSegments(double selStart, double selEnd, int32_t length, int32_t step) {
    TSegmentGrid g;
    g.Step = step;
    if (length < 1 || 2.0 * length > selEnd - selStart) return g;
    // A step that rounds to no distance would lay every segment on the same spot.
    g.Step = std::max(g.Step, 1);
    // Halves round to even, so a length of 1 s needs step 51: 0.50 still rounds to 0, 0.51 to 1.
    while (std::nearbyint(double(g.Step) * length / 100.0) <= 0)
        ++g.Step;
    const double d = double(length) * g.Step / 100.0;
    const auto start = [&](int64_t k) { return SegmentStartTime(k, length, g.Step); };

    // The quotient may be rounded across a whole number, so the two loops below settle k0 with
    // SegmentStartTime, the same formula ComputeSegmentStats uses for the segments. A selection
    // starting at or before 0 begins the search at index 0.
    int64_t k0 = selStart > 0 ? static_cast<int64_t>(std::ceil(selStart / d)) : 0;
    while (k0 > 0 && start(k0 - 1) >= selStart)
        --k0;
    while (start(k0) < selStart)
        ++k0;
    const double lastStart = selEnd - length;
    // A step above 100 leaves gaps that can swallow the selection: length 300, step 300, selection
    // 910 to 1510 has its next start at 1800, beyond the latest possible 1210. Count then stays 0.
    if (start(k0) > lastStart) {
        g.FirstIndex = static_cast<int32_t>(std::min<int64_t>(k0, std::numeric_limits<int32_t>::max()));
        return g;
    }
    // start(k0) is known to fit here, so bounding kl below by k0 makes the count at least 1.
    int64_t kl = std::max(k0, static_cast<int64_t>(std::floor(lastStart / d)));
    while (kl > k0 && start(kl) + length > selEnd)
        --kl;
    while (start(kl + 1) + length <= selEnd)
        ++kl;
    const int64_t count = kl - k0 + 1;
    g.FirstIndex = static_cast<int32_t>(std::min<int64_t>(k0, std::numeric_limits<int32_t>::max()));
    g.Count = static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
    return g;
}

// Beat 0 is left out, so First - 1 is a valid index for the difference to the preceding beat. With
// beat times 0, 1, 2, 3, 4, the segment from 1 to 3 holds beats 2 and 3; ending it at 2.5 gives
// the same two.
TBeatRange SegmentBeats(std::span<const float> beatTime, double s, double e) {
    TBeatRange r;
    if (beatTime.size() < 2) return r;
    const auto n = static_cast<int32_t>(beatTime.size()) - 1;
    // Beat times never decrease, so a binary search finds the same beats as a scan.
    const auto f =
        std::upper_bound(beatTime.begin() + 1, beatTime.end(), s, [](double v, float t) { return v < t; });
    r.First = static_cast<int32_t>(f - beatTime.begin());
    if (r.First > n) {
        // No beat lies after s: Last just below First marks an empty range.
        r.Last = r.First - 1;
        return r;
    }
    // Searching from f onward keeps Last from falling before First. A pause longer than the
    // segment leaves a single beat, the one that ends the pause.
    const auto l = std::lower_bound(f, beatTime.end(), e, [](float t, double v) { return t < v; });
    r.Last = l == beatTime.end() ? n : static_cast<int32_t>(l - beatTime.begin());
    r.Count = r.Last - r.First + 1;
    return r;
}

namespace {
using TSlots = std::array<double, kMaxSegmentSlots + 1>;
// Mean and standard deviation (divisor count - 1) of the defined (not NaN) values of v[1..count]; NaN
// where too few are defined.
std::pair<double, double> MeanAndDeviation(const TSlots& v, int32_t count) {
    double sum = 0;
    int32_t n = 0;
    for (int32_t k = 1; k <= count; ++k)
        if (!std::isnan(v[k])) sum += v[k], ++n;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (n < 1) return {nan, nan};
    const double mean = sum / n;
    double dev = 0;
    for (int32_t k = 1; k <= count; ++k)
        if (!std::isnan(v[k])) dev += (v[k] - mean) * (v[k] - mean);
    return {mean, n < 2 ? nan : std::sqrt(dev / (n - 1))};
}
} // namespace

// The comparisons are false for NaN, so a segment without values gets three NaN indices. SD1 20
// and SD2 50 give ratio 0.4, CSI 2.5 and CVI about 4.2; SD1 0 still has the ratio 0.
TSegmentIndices SegmentPoincareIndices(double sd1, double sd2) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TSegmentIndices x{nan, nan, nan};
    if (sd2 > 0) x.Ratio = sd1 / sd2;
    if (sd1 > 0 && sd2 > 0) {
        x.CSI = sd2 / sd1;
        x.CVI = std::log10(16.0 * sd1 * sd2);
    }
    return x;
}

TSegmentOutcome ComputeSegmentStats(std::span<const float> rr, std::span<const float> beatTime,
                                    const TSegmentInput& in, TTimeDomainStats& stats, TSegmentStats& seg,
                                    TSegmentPoincareSummary& summary) {
    TSegmentOutcome out;
    out.Step = in.Step;
    // Nothing of an earlier record or selection may stand beside this one's values.
    ClearSegmentStats(seg);
    summary = {};
    stats.StatSegments = stats.StatSDANN = stats.StatSDNNIndex = stats.StatSDASD = {};
    if (in.Length < 1 || in.SelEnd - in.SelStart < 2.0 * in.Length) return out;
    const TSegmentGrid grid = CountTimeSegments(in.SelStart, in.SelEnd, in.Length, in.Step);
    out.Step = grid.Step;
    out.Count = grid.Count;
    const int32_t c = grid.Count;
    stats.StatSegments = {0, double(c), double(c)};
    if (c <= 1) return out;
    // The tables have slots 0 to kMaxSegmentSlots and slot 0 is not used for a segment, so a count
    // equal to the maximum still fits.
    if (c > kMaxSegmentSlots) {
        out.Error = TStatsError::TooManySegments;
        return out;
    }

    // Every segment is checked before anything is written, so a refusal leaves the tables empty.
    const auto last = static_cast<int32_t>(std::min(rr.size(), beatTime.size())) - 1;
    std::vector<TBeatRange> ranges(c + 1);
    std::vector<int32_t> pairEnd(c + 1);
    for (int32_t k = 1; k <= c; ++k) {
        // Table segment 1 is grid segment FirstIndex, hence the - 1. The step has to be the one
        // from the grid, which may have been raised above in.Step.
        const double s = SegmentStartTime(int64_t(grid.FirstIndex) + k - 1, in.Length, grid.Step);
        const TBeatRange r = SegmentBeats(beatTime.first(last + 1), s, s + in.Length);
        ranges[k] = r;
        // Too few beats for a deviation: the segment gets no values, the others keep theirs.
        if (r.Count < 2) {
            if (out.EmptyCount++ == 0) out.FirstEmpty = k;
            continue;
        }
        // The Poincare pairs reach the beat after the segment; at the record's end they stop short.
        const int32_t pe = std::min(r.First + r.Count, last);
        if (in.LongTerm && pe - r.First < 2) {
            out.Error = TStatsError::TooFewPairs;
            return out;
        }
        // The first difference reaches back to the beat before the segment.
        for (int32_t i = r.First - 1; i <= (in.LongTerm ? pe : r.Last); ++i)
            if (!(rr[i] > 0)) {
                // The negated test also catches NaN. Passing it keeps every 60000 / rr in the
                // second pass defined.
                out.Error = TStatsError::NonPositiveRR;
                return out;
            }
        pairEnd[k] = pe;
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int32_t k = 1; k <= c; ++k) {
        const TBeatRange r = ranges[k];
        const double n = r.Count;
        if (r.Count < 2) {
            for (TSegmentSeries* a : {&seg.SegMean, &seg.SegSD, &seg.SegStdErr, &seg.SegConf95, &seg.SegConf99,
                                      &seg.SegRMSSD, &seg.SegPNN, &seg.SegMeanDNN, &seg.SegPoincareSD,
                                      &seg.SegPoincareSDnu})
                (*a)[1][k] = (*a)[2][k] = nan;
            seg.SegBeatCount[1][k] = seg.SegBeatCount[2][k] = n;
            seg.SegMeanRR[k] = nan;
            continue;
        }
        double sumRR = 0, sumHr = 0, sumAbsD = 0, sumD2 = 0, sumAbsDh = 0, sumDh2 = 0;
        int64_t nn = 0;
        // Starting from the beat before the segment gives n beats n differences, not n - 1.
        double prev = rr[r.First - 1], prevHr = 60000.0 / prev;
        for (int32_t i = r.First; i <= r.Last; ++i) {
            const double x = rr[i], hr = 60000.0 / x;
            const double d = x - prev, dh = hr - prevHr;
            sumRR += x;
            sumHr += hr;
            sumAbsD += std::abs(d);
            sumD2 += d * d;
            // A difference equal to the threshold counts. Only RR differences are tested, and the
            // result fills both rows of SegPNN.
            if (std::abs(d) >= in.Threshold) ++nn;
            sumAbsDh += std::abs(dh);
            sumDh2 += dh * dh;
            prev = x;
            prevHr = hr;
        }
        // Not the same as the rate of the mean interval: intervals 500 and 1000 average 750, which
        // is 80 per minute, but their rates 120 and 60 average 90.
        const double meanRR = sumRR / n, meanHr = sumHr / n; // mean of the heart rates here
        double devRR = 0, devHr = 0;
        for (int32_t i = r.First; i <= r.Last; ++i) {
            const double x = rr[i], hr = 60000.0 / x;
            devRR += (x - meanRR) * (x - meanRR);
            devHr += (hr - meanHr) * (hr - meanHr);
        }
        // The share refers to all beats of the segment, so 3 hits in 10 beats give 30, while the
        // other difference values divide by n - 1.
        const double pnn = double(nn) * 100.0 / n;
        const TStudentT t = LookUpStudentT(r.Count);
        // Element 0 is a filler so that m = 1 (RR) and m = 2 (heart rate) index sd like the
        // tables.
        const double sd[3] = {0, std::sqrt(devRR / (n - 1)), std::sqrt(devHr / (n - 1))};
        seg.SegBeatCount[1][k] = seg.SegBeatCount[2][k] = n;
        seg.SegMean[1][k] = meanRR;
        seg.SegMean[2][k] = meanHr;
        seg.SegRMSSD[1][k] = std::sqrt(sumD2 / (n - 1));
        seg.SegRMSSD[2][k] = std::sqrt(sumDh2 / (n - 1));
        seg.SegPNN[1][k] = seg.SegPNN[2][k] = pnn;
        seg.SegMeanDNN[1][k] = sumAbsD / (n - 1);
        seg.SegMeanDNN[2][k] = sumAbsDh / (n - 1);
        for (int m = 1; m <= 2; ++m) {
            seg.SegSD[m][k] = sd[m];
            seg.SegStdErr[m][k] = sd[m] / std::sqrt(n);
            seg.SegConf95[m][k] = seg.SegStdErr[m][k] * t.t95;
            seg.SegConf99[m][k] = seg.SegStdErr[m][k] * t.t99;
        }
        if (in.LongTerm) {
            // Pairs and a positive centroid were checked above.
            const TPoincareAxes p = *ComputePoincareAxes(rr, r.First, pairEnd[k]);
            seg.SegPoincareSD[1][k] = p.SD1;
            seg.SegPoincareSD[2][k] = p.SD2;
            seg.SegPoincareSDnu[1][k] = p.SD1nu;
            seg.SegPoincareSDnu[2][k] = p.SD2nu;
            // Written only in the long-term edition, and taken from the Poincare pairs, which may
            // include the beat after the segment; it can therefore differ from SegMean.
            seg.SegMeanRR[k] = p.Centroid;
            // A segment of equal beats has its own values; only its CSI and CVI are not defined.
            if (!(p.SD1 > 0 && p.SD2 > 0)) {
                if (out.UndefinedCount++ == 0) out.FirstUndefined = k;
            }
        }
    }

    for (int m = 1; m <= 2; ++m) {
        // Segment means 800, 820, 840 give an SDANN of 20; segment deviations 40, 50, 60 give an
        // SDNN index of 50 and an SDASD of 10.
        stats.StatSDANN[m] = MeanAndDeviation(seg.SegMean[m], c).second;
        std::tie(stats.StatSDNNIndex[m], stats.StatSDASD[m]) = MeanAndDeviation(seg.SegSD[m], c);
    }

    if (in.LongTerm) {
        // The seven per-segment quantities, each summarised by its mean and deviation.
        static std::array<TSlots, 7> q;
        // q is static and keeps old values between calls, so slots 1 to c are all refilled before
        // MeanAndDeviation reads them.
        for (int32_t k = 1; k <= c; ++k) {
            const double sd1 = seg.SegPoincareSD[1][k], sd2 = seg.SegPoincareSD[2][k];
            const TSegmentIndices x = SegmentPoincareIndices(sd1, sd2);
            q[0][k] = sd1;
            q[1][k] = sd2;
            q[2][k] = seg.SegPoincareSDnu[1][k];
            q[3][k] = seg.SegPoincareSDnu[2][k];
            q[4][k] = x.Ratio;
            q[5][k] = x.CSI;
            q[6][k] = x.CVI;
        }
        // The order of both pointer lists must match the rows of q.
        double* means[7] = {&summary.SD1Mean,   &summary.SD2Mean, &summary.SD1nuMean, &summary.SD2nuMean,
                            &summary.RatioMean, &summary.CSIMean, &summary.CVIMean};
        double* devs[7] = {&summary.SD1Dev,   &summary.SD2Dev, &summary.SD1nuDev, &summary.SD2nuDev,
                           &summary.RatioDev, &summary.CSIDev, &summary.CVIDev};
        for (int j = 0; j < 7; ++j)
            std::tie(*means[j], *devs[j]) = MeanAndDeviation(q[j], c);
    }
    // A summary over every segment has no value while one of them has none.
    if (out.EmptyCount > 0) {
        // MeanAndDeviation skips NaN and would otherwise have summarised just the remaining
        // segments. The outcome stays valid, because those segments keep their own values.
        stats.StatSDANN = stats.StatSDNNIndex = stats.StatSDASD = {0, nan, nan};
        if (in.LongTerm)
            for (double* v : {&summary.SD1Mean, &summary.SD2Mean, &summary.SD1nuMean, &summary.SD2nuMean,
                              &summary.RatioMean, &summary.CSIMean, &summary.CVIMean, &summary.SD1Dev,
                              &summary.SD2Dev, &summary.SD1nuDev, &summary.SD2nuDev, &summary.RatioDev,
                              &summary.CSIDev, &summary.CVIDev})
                *v = nan;
    }
    out.Valid = true;
    return out;
}

// ---- Program-wide routine ---------------------------------------------------------------------------

int32_t CountTimeSegments(int32_t length) {
    // Has to run before SelStart and SelEnd are read for the grid.
    FindSelectionBeats();
    const TSegmentGrid g = CountTimeSegments(SelStart, SelEnd, length, SegmentStep);
    SegmentStep = g.Step;
    // The flag is only cleared here; a later count within the limit does not set it again.
    if (g.Count > MaxSegments) ShowSegments = false;
    return g.Count;
}

} // namespace tavrin
