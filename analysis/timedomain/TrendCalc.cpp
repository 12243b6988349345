/*
 * Fits least-squares lines through beat points and files the coefficients by slot. ComputeTrend
 * copies the program-wide beats, selection and grid into a TTrendInput, and ComputeTrendFits makes
 * one fitRange call per line from it. Each call clears the shared sums, adds its points and solves
 * them, so after a run the sums hold just the last line fitted. TrendSlot reads the stored lines
 * back.
 */
#include "analysis/timedomain/TrendCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin {

namespace {
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// The point of beat i: its time and its RR interval or heart rate.
void storePoint(TTrendSums& sums, const TTrendInput& in, int32_t i) {
    // Fills kind 1 alone; kinds 2 to 4 keep what ClearTrendSums left. An RR of 800 ms becomes
    // 60000 / 800 = 75 bpm.
    sums.X[1] = in.time[i];
    sums.Y[1] = in.heartRate ? 60000.0 / static_cast<double>(in.rr[i]) : static_cast<double>(in.rr[i]);
}

void store(TTrendTables& out, int32_t slot, const TTrendFit& f) {
    out.A[slot][1] = f.A;
    out.B[slot][1] = f.B;
    out.R2[slot][1] = f.R2;
    out.SEE[slot][1] = f.SEE;
}

// The caller supplies n; it is not counted here, so it has to match first..last. An empty range
// with n = 0 stores NaN in the slot.
void fitRange(const TTrendInput& in, TTrendSums& sums, TTrendTables& out, int32_t slot, int32_t first,
              int32_t last, int32_t n) {
    ClearTrendSums(sums);
    for (int32_t i = first; i <= last; ++i) {
        storePoint(sums, in, i);
        InpCalc(sums);
    }
    store(out, slot, FitTrendSums(sums, n));
}
} // namespace

void ClearTrendSums(TTrendSums& s) {
    s = TTrendSums{};
}

void InpCalc(TTrendSums& s) {
    for (int k = 1; k <= 4; ++k) {
        const double x = s.X[k], y = s.Y[k];
        s.SumXY[k] += x * y;
        s.SumX[k] += x;
        s.SumY[k] += y;
        s.SumXX[k] += x * x;
        s.SumYY[k] += y * y;
    }
}

TTrendFit FitTrendSums(const TTrendSums& s, int32_t count) {
    TTrendFit f{kUndefined, kUndefined, kUndefined, kUndefined};
    if (count < 1) return f;
    using ext = long double;
    const ext n = count;
    const ext sx = s.SumX[1], sy = s.SumY[1], sxy = s.SumXY[1], sxx = s.SumXX[1], syy = s.SumYY[1];
    // This is n squared times the variance of X. Times 1, 2, 3 give 3 * 14 - 6 * 6 = 6; equal
    // times give 0.
    const ext d = n * sxx - sx * sx;
    // All points at one time: no slope exists.
    if (!(d > 0)) return f;
    // For the points (1,2), (2,4), (3,6) this is (3 * 28 - 6 * 12) / 6 = 2, and a becomes (12 - 2
    // * 6) / 3 = 0.
    const ext b = (n * sxy - sx * sy) / d;
    const ext a = (sy - b * sx) / n;
    f.A = static_cast<double>(a);
    f.B = static_cast<double>(b);
    // Without any spread of Y the correlation is 0 / 0.
    const ext spread = d * (n * syy - sy * sy);
    if (spread > 0) {
        const ext r = (n * sxy - sx * sy) / std::sqrt(spread);
        f.R2 = static_cast<double>(r * r);
    }
    // The residual sum follows from the sums alone, without a second pass over the points. On a
    // perfect line rounding can leave it just below 0, which the square root would turn into NaN.
    ext sse = syy - a * sy - b * sxy;
    if (sse < 0) sse = 0;
    if (count > 2) f.SEE = static_cast<double>(std::sqrt(sse / (n - 2)));
    return f;
}

TTrendSegments TrendSegmentRange(double selStart, double selEnd, int32_t length) {
    TTrendSegments r;
    if (length < 1) return r;
    const int64_t L = length;
    // The quotient is a first guess that the two loops correct. A selStart of 250 with L = 100
    // gives 3.
    int64_t first = selStart > 0 ? static_cast<int64_t>(std::ceil(selStart / static_cast<double>(L))) : 0;
    // The smallest n with n*L >= selStart, whatever the division rounded to.
    while (static_cast<double>(first * L) < selStart)
        ++first;
    while (first > 0 && static_cast<double>((first - 1) * L) >= selStart)
        --first;
    // A segment beyond the last slot is not computed.
    if (first > kTrendLastSegment) return TTrendSegments{kTrendLastSegment + 1, 0};
    // With selStart 250, selEnd 620 and L = 100 the rest is 320, so segments 3, 4 and 5 are taken.
    // A selection ending before the grid point gives a negative rest, which the clamp turns into
    // 0.
    const auto rest = static_cast<int64_t>(std::nearbyint(selEnd - static_cast<double>(first * L)));
    r.First = static_cast<int32_t>(first);
    r.Count = static_cast<int32_t>(std::clamp<int64_t>(rest / L, 0, kTrendLastSegment - first + 1));
    return r;
}

TBeatRange TrendSegmentBeats(std::span<const float> beatTime, double lo, double hi) {
    TBeatRange r;
    if (beatTime.empty()) return r;
    const auto last = static_cast<int32_t>(beatTime.size()) - 1;
    // A beat exactly at lo closed the previous segment and is left out here. Beats at 10.0, 10.8,
    // 19.9 and 20.3 with lo = 10 and hi = 20 give 10.8 to 20.3; the beat at 20.3 also opens the
    // next segment.
    const auto after = std::upper_bound(beatTime.begin(), beatTime.end(), lo,
                                        [](double v, float t) { return v < static_cast<double>(t); });
    const auto atEnd = std::lower_bound(beatTime.begin(), beatTime.end(), hi,
                                        [](float t, double v) { return static_cast<double>(t) < v; });
    r.First = static_cast<int32_t>(after - beatTime.begin());
    // The walk ends at the first beat at or after hi, or at the last beat.
    r.Last = std::min(static_cast<int32_t>(atEnd - beatTime.begin()), last);
    // When lo is at or past the last beat, First lies beyond Last and the count is 0.
    r.Count = std::max(0, r.Last - r.First + 1);
    return r;
}

const std::string& TrendErrorText(TTrendError error) {
    static const std::string texts[] = {
        "",
        "An RR interval of 0 ms or less lies in the record: no heart-rate trend can be computed.",
    };
    // The enum value is the index, so the texts must keep the order of TTrendError.
    return texts[static_cast<int>(error)];
}

TTrendError ComputeTrendFits(const TTrendInput& in, TTrendSums& sums, TTrendTables out,
                             TTrendSegments& segments) {
    const auto beatCount = static_cast<int32_t>(in.time.size()) - 1;
    // Checked before the first fit, so a refused record leaves tables and segments as they were.
    // The negated test also catches NaN.
    if (in.heartRate)
        for (int32_t i = 0; i <= beatCount; ++i)
            if (!(in.rr[i] > 0)) return TTrendError::NonPositiveRR;

    // Whole record: the last beat is not part of this line.
    fitRange(in, sums, out, 1, 0, beatCount - 1, std::max(0, beatCount));

    // Selection.
    const int32_t selFirst = std::max(0, in.selection.First);
    const int32_t selLast = std::min(beatCount, in.selection.Last);
    fitRange(in, sums, out, 2, selFirst, selLast, in.selection.Count);

    // Segments of the grid from the record start.
    segments = TrendSegmentRange(in.selStart, in.selEnd, in.segmentLength);
    const double L = in.segmentLength;
    for (int32_t n = segments.First; n < segments.First + segments.Count; ++n) {
        const double lo = n * L, hi = (n + 1) * L;
        const TBeatRange b = TrendSegmentBeats(in.time, lo, hi);
        // TrendSegmentRange has limited n, so n + 3 stays within kTrendSlots.
        fitRange(in, sums, out, n + 3, b.First, b.Last, b.Count);
    }
    return TTrendError::None;
}

int NearestTrendPoint(const std::vector<TPixelPoint>& points, TPixelPoint mouse) {
    int best = -1;
    double bestDistance = 10000;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dx = points[i].x - mouse.x, dy = points[i].y - mouse.y;
        // Rounding makes 9.8 and 10.2 pixels equal, and the earlier point then wins.
        const double d = std::nearbyint(std::sqrt(dx * dx + dy * dy));
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// ---- Program-wide routines --------------------------------------------------------------------------

void calcit(int32_t slot, int32_t n) {
    if (slot < 1 || slot > kTrendSlots) return;
    // Uses whatever TrendSums holds, so the caller must have cleared and filled it with n points.
    const TTrendFit f = FitTrendSums(TrendSums, n);
    TrendA[slot][1] = f.A;
    TrendB[slot][1] = f.B;
    TrendR2[slot][1] = f.R2;
    TrendSEE[slot][1] = f.SEE;
}

TTrendFit TrendSlot(int32_t slot, int kind) {
    if (slot < 1 || slot > kTrendSlots || kind < 1 || kind > 4)
        return {kUndefined, kUndefined, kUndefined, kUndefined};
    return {TrendA[slot][kind], TrendB[slot][kind], TrendR2[slot][kind], TrendSEE[slot][kind]};
}

TTrendError ComputeTrend() {
    // Must come first: the selection's beat numbers are read below.
    FindSelectionBeats();
    const TBeatSeries& b = Beats();
    const auto n = static_cast<std::size_t>(std::max(0, b.BeatCount) + 1);
    TTrendInput in;
    in.rr = std::span<const float>(b.BeatRR.data(), n);
    in.time = std::span<const float>(b.BeatTime.data(), n);
    in.heartRate = RriHrMode == 2;
    in.selection = {SelFirstBeat, SelLastBeat, SelBeatCount};
    in.selStart = SelStart;
    in.selEnd = SelEnd;
    in.segmentLength = SegmentLength;
    TTrendSegments segments;
    const TTrendError e = ComputeTrendFits(in, TrendSums, {TrendA, TrendB, TrendR2, TrendSEE}, segments);
    // Returning here keeps the old segment numbers beside the untouched tables.
    if (e != TTrendError::None) return e;
    TrendFirstSegment = segments.First;
    TrendSegmentCount = segments.Count;
    return TTrendError::None;
}

} // namespace tavrin
