#include "analysis/core/mathpas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "analysis/core/TimeSegments.h"
#include "platform/chart/ChartMath.h"

namespace tavrin {

const std::string& StatsErrorText(TStatsError error) {
    static const std::string texts[] = {
        "",
        "The selection holds fewer than 3 beats: no statistics can be computed.",
        "An RR interval of 0 ms or less lies in the selection: no statistics can be computed.",
        "Fewer than 2 beat pairs: no Poincare values can be computed.",
        "A time segment holds fewer than 2 beats: no segmented statistics are computed. "
        "Choose a longer segment length.",
        "The selection holds more than 10000 time segments: no segmented statistics are computed.",
    };
    return texts[static_cast<int>(error)];
}

TBeatRange FindSelectionBeats(std::span<const float> beatTime, double selStart, double selEnd,
                              double recordEnd, int32_t analysedLast, double resampleStep) {
    TBeatRange r;
    if (beatTime.empty()) return r;
    const auto n = static_cast<int32_t>(beatTime.size()) - 1;
    const bool toRecordEnd = selEnd >= recordEnd;
    const double endTime = toRecordEnd ? beatTime[n] : (analysedLast + 1) * resampleStep;
    // A plain scan in beat order: the first beat at or after each limit.
    const auto first = std::find_if(beatTime.begin(), beatTime.end(), [&](float t) { return t >= selStart; });
    const auto stop = std::find_if(beatTime.begin(), beatTime.end(), [&](float t) { return t >= endTime; });
    r.First = static_cast<int32_t>(first - beatTime.begin());
    // A beat exactly at the end time belongs to the next range, except the record's last beat.
    r.Last = toRecordEnd ? n : static_cast<int32_t>(stop - beatTime.begin()) - 1;
    r.Count = std::max(0, r.Last - r.First + 1);
    return r;
}

// Published two-sided critical values, three decimals: rows 1..40 for 1..40 degrees of freedom,
// 41..59 for 42, 44, .., 78, then 80, 90, 100, 120, 140, 160, 180, 200 and the normal quantiles.
const std::array<double, 69> StudentTTable95 = {
    0,     12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228, 2.201, 2.179, 2.160,
    2.145, 2.131,  2.120, 2.110, 2.101, 2.093, 2.086, 2.080, 2.074, 2.069, 2.064, 2.060, 2.056, 2.052,
    2.048, 2.045,  2.042, 2.040, 2.037, 2.035, 2.032, 2.030, 2.028, 2.026, 2.024, 2.023, 2.021, 2.018,
    2.015, 2.013,  2.011, 2.009, 2.007, 2.005, 2.003, 2.002, 2.000, 1.999, 1.998, 1.997, 1.995, 1.994,
    1.993, 1.993,  1.992, 1.991, 1.990, 1.987, 1.984, 1.980, 1.977, 1.975, 1.973, 1.972, 1.96};
const std::array<double, 69> StudentTTable99 = {
    0,     63.657, 9.925, 5.841, 4.604, 4.032, 3.707, 3.499, 3.355, 3.250, 3.169, 3.106, 3.055, 3.012,
    2.977, 2.947,  2.921, 2.898, 2.878, 2.861, 2.845, 2.831, 2.819, 2.807, 2.797, 2.787, 2.779, 2.771,
    2.763, 2.756,  2.750, 2.744, 2.738, 2.733, 2.728, 2.724, 2.719, 2.715, 2.712, 2.708, 2.704, 2.698,
    2.692, 2.687,  2.682, 2.678, 2.674, 2.670, 2.667, 2.663, 2.660, 2.657, 2.655, 2.652, 2.650, 2.648,
    2.646, 2.644,  2.642, 2.640, 2.639, 2.632, 2.626, 2.617, 2.611, 2.607, 2.603, 2.601, 2.5758};

int StudentTRow(int32_t df) {
    if (df < 1) return 0;
    if (df <= 40) return df;
    if (df <= 79) return df / 2 + 20; // an odd df takes the even one below
    if (df <= 89) return 60;
    if (df <= 99) return 61;
    if (df <= 200) return df / 20 + 57;
    return 68;
}

TStudentT LookUpStudentT(int32_t count) {
    const int row = StudentTRow(count - 1);
    if (row == 0) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    return {StudentTTable95[row], StudentTTable99[row]};
}

TStatsError ComputeSelectionStats(std::span<const float> rr, TBeatRange sel, double threshold,
                                  TTimeDomainStats& st) {
    st.StatCount = {0, double(sel.Count), double(sel.Count)};
    if (sel.Count < 3 || sel.First < 0 || sel.Last >= static_cast<int64_t>(rr.size()) ||
        sel.Last - sel.First + 1 != sel.Count)
        return TStatsError::TooFewBeats;
    const int32_t f = sel.First, l = sel.Last;
    const double n = sel.Count;

    // First pass: extremes, sums and the successive differences of RR and heart rate.
    double mx = rr[f], mn = rr[f], sum = 0;
    double sumAbsD = 0, sumD = 0, sumD2 = 0, sumAbsDh = 0, sumDh = 0, sumDh2 = 0;
    int64_t nn = 0;
    double prev = 0, prevHr = 0;
    for (int32_t i = f; i <= l; ++i) {
        const double x = rr[i];
        if (!(x > 0)) return TStatsError::NonPositiveRR;
        const double hr = 60000.0 / x;
        mx = std::max(mx, x);
        mn = std::min(mn, x);
        sum += x;
        if (i > f) {
            const double d = x - prev, dh = hr - prevHr;
            sumAbsD += std::abs(d);
            sumD += d;
            sumD2 += d * d;
            if (std::abs(d) >= threshold) ++nn;
            sumAbsDh += std::abs(dh);
            sumDh += dh;
            sumDh2 += dh * dh;
        }
        prev = x;
        prevHr = hr;
    }
    const double mean = sum / n;
    const double meanHr = 60000.0 / mean; // heart rate of the mean interval
    const double m = sumD / (n - 1), mh = sumDh / (n - 1);

    // Second pass: deviations about the means.
    double dev = 0, devHr = 0, devD = 0, devDh = 0;
    for (int32_t i = f; i <= l; ++i) {
        const double x = rr[i], hr = 60000.0 / x;
        dev += (x - mean) * (x - mean);
        devHr += (hr - meanHr) * (hr - meanHr);
        if (i > f) {
            const double d = x - prev, dh = hr - prevHr;
            devD += (d - m) * (d - m);
            devDh += (dh - mh) * (dh - mh);
        }
        prev = x;
        prevHr = hr;
    }

    st.StatMax = {0, mx, 60000.0 / mn};
    st.StatMin = {0, mn, 60000.0 / mx};
    st.StatMaxMin[1] = mx / mn;
    st.StatRange[1] = mx - mn;
    st.StatMean[1] = mean;
    st.StatMeanDiff[1] = sumAbsD / (n - 1);
    st.StatMaxMin[2] = st.StatMax[2] / st.StatMin[2];
    st.StatRange[2] = st.StatMax[2] - st.StatMin[2];
    st.StatMean[2] = meanHr;
    st.StatMeanDiff[2] = sumAbsDh / (n - 1);
    st.StatVariance[1] = dev / (n - 1);
    st.StatSDNN[1] = std::sqrt(st.StatVariance[1]);
    st.StatVariance[2] = devHr / (n - 1);
    st.StatSDNN[2] = std::sqrt(st.StatVariance[2]);
    // Equal intervals have no variance and so no logarithm of it; every other value stands.
    for (int k = 1; k <= 2; ++k)
        st.StatLnHRV[k] =
            st.StatVariance[k] > 0 ? std::log(st.StatVariance[k]) : std::numeric_limits<double>::quiet_NaN();
    const TStudentT t = LookUpStudentT(sel.Count);
    for (int k = 1; k <= 2; ++k) {
        st.StatSE[k] = st.StatSDNN[k] / std::sqrt(n);
        st.StatCI95[k] = st.StatSE[k] * t.t95;
        st.StatCI99[k] = st.StatSE[k] * t.t99;
        st.StatCV[k] = 100.0 * st.StatSDNN[k] / st.StatMean[k];
    }
    st.StatRMSSD[1] = std::sqrt(sumD2 / (n - 1));
    st.StatSDSD[1] = std::sqrt(devD / (n - 2));
    st.StatRMSSD[2] = std::sqrt(sumDh2 / (n - 1));
    st.StatSDSD[2] = std::sqrt(devDh / (n - 2));
    st.StatNN = {0, double(nn), double(nn)};
    const double pnn = double(nn) * 100.0 / n; // per beat, not per difference
    st.StatPNN = {0, pnn, pnn};
    return TStatsError::None;
}

namespace {
// Work copy for the median, kept for the whole run so a call allocates nothing once it has grown.
std::vector<float>& MedianWork() {
    static std::vector<float> w;
    return w;
}
} // namespace

double MedianRR(std::span<const float> values) {
    std::vector<float>& w = MedianWork();
    w.assign(values.begin(), values.end());
    const std::size_t mid = w.size() / 2;
    // Selecting the middle orders only as much as needed; the value is that of a full sort.
    std::nth_element(w.begin(), w.begin() + mid, w.end());
    const double upper = w[mid];
    if (w.size() % 2 == 1) return upper;
    const double lower = *std::max_element(w.begin(), w.begin() + mid);
    return (lower + upper) / 2.0;
}

std::optional<TPoincareAxes> ComputePoincareAxes(std::span<const float> rr, int32_t first, int32_t end) {
    if (first < 0 || end >= static_cast<int64_t>(rr.size()) || end - first < 2) return std::nullopt;
    const double n = end - first;
    const double r2 = std::sqrt(2.0);
    // Coordinates are summed as deviations from the first point's: equal points give a spread of
    // exactly 0, where the rounded mean of their sum would leave a trace above it.
    const double x0 = (rr[first + 1] - double(rr[first])) / r2, y0 = (rr[first + 1] + double(rr[first])) / r2;
    double sumRR = 0, meanX = 0, meanY = 0;
    double maxX = x0, minX = x0, maxY = y0, minY = y0;
    for (int32_t i = first; i < end; ++i) {
        const double a = rr[i], b = rr[i + 1];
        const double x = (b - a) / r2, y = (b + a) / r2;
        maxX = std::max(maxX, x);
        minX = std::min(minX, x);
        maxY = std::max(maxY, y);
        minY = std::min(minY, y);
        sumRR += a;
        meanX += x - x0;
        meanY += y - y0;
    }
    TPoincareAxes p;
    p.Centroid = sumRR / n;
    if (!(p.Centroid > 0)) return std::nullopt;
    meanX /= n;
    meanY /= n;
    double devX = 0, devY = 0;
    for (int32_t i = first; i < end; ++i) {
        const double a = rr[i], b = rr[i + 1];
        const double x = (b - a) / r2 - x0, y = (b + a) / r2 - y0;
        devX += (x - meanX) * (x - meanX);
        devY += (y - meanY) * (y - meanY);
    }
    p.SD1 = std::sqrt(devX / (n - 1));
    p.SD2 = std::sqrt(devY / (n - 1));
    p.DRRt = maxX - minX;
    p.DRRr = maxY - minY;
    // Normalised units scale every coordinate by the same positive factor, so spreads and extremes
    // scale with it.
    const double k = 100.0 / p.Centroid;
    p.SD1nu = p.SD1 * k;
    p.SD2nu = p.SD2 * k;
    p.DRRtnu = p.DRRt * k;
    p.DRRrnu = p.DRRr * k;
    return p;
}

// ---- Program-wide routines --------------------------------------------------------------------------

namespace {
int32_t LoadedBeats() {
    return std::clamp(Beats().BeatCount, 0, kMaxBeatIndex) + 1;
}
std::span<const float> RRSpan() {
    return {Beats().BeatRR.data(), static_cast<std::size_t>(LoadedBeats())};
}
std::span<const float> TimeSpan() {
    return {Beats().BeatTime.data(), static_cast<std::size_t>(LoadedBeats())};
}
} // namespace

double NNThreshold() {
    const int i = (NNThresholdIndex >= 0 && NNThresholdIndex <= 2) ? NNThresholdIndex : 0;
    return NNThresholds[i];
}

void FindSelectionBeats() {
    const TBeatRange r =
        FindSelectionBeats(TimeSpan(), SelStart, SelEnd, RecordEnd, AnalysedLast, ResampleStep);
    SelFirstBeat = r.First;
    SelLastBeat = r.Last;
    SelBeatCount = r.Count;
}

std::string RecordTimeText(double elapsed) {
    if (TimeAxisHMS) return platform::chart::formatTimeOfDay(RecordingStartTime + elapsed / 86400.0, "h:nn:ss");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g s", RecordingStartTime * 86400.0 + elapsed);
    return buf;
}

std::string NonPositiveRRPlace(int32_t first, int32_t last) {
    const std::span<const float> rr = RRSpan();
    last = std::min<int32_t>(last, static_cast<int32_t>(rr.size()) - 1);
    for (int32_t i = std::max(first, 0); i <= last; ++i)
        if (!(rr[i] > 0)) return "\nThe first lies at " + RecordTimeText(TimeSpan()[i]) + ".";
    return {};
}

std::string StatsRefusalText(TStatsError error, int32_t first, int32_t last) {
    const std::string& text = StatsErrorText(error);
    return error == TStatsError::NonPositiveRR ? text + NonPositiveRRPlace(first, last) : text;
}

namespace {
// The time of a segment as the results grid shows it (its centre).
std::string SegmentTimeText(const TSegmentOutcome& o, int32_t segment) {
    const TSegmentGrid g = CountTimeSegments(SelStart, SelEnd, SegmentLength, o.Step);
    return RecordTimeText(SegmentStartTime(int64_t(g.FirstIndex) + segment - 1, SegmentLength, o.Step) +
                          SegmentLength / 2.0);
}
} // namespace

namespace {
std::string UndefinedIndicesNotice(const TStatsRun& run, unsigned shown) {
    const bool lnHRV = run.EqualIntervals && (shown & ShowsLnHRV);
    const int32_t undefined = (shown & ShowsSegmentIndices) ? run.UndefinedSegments : 0;
    if (!lnHRV && undefined == 0) return {};
    std::string segments;
    if (undefined > 0) {
        segments = "SD1 or SD2 is 0 in the time segment at " + run.FirstUndefinedAt;
        if (undefined > 1) segments += " and in " + std::to_string(undefined - 1) + " more";
        segments += ": CSI and CVI are not defined there (shown as ---) and are left out of their means.";
    }
    if (!run.EqualIntervals) return segments;
    const std::string lead = "The RR intervals of the selection are all equal: ";
    if (undefined > 0 && undefined == run.Segments)
        return lead + (lnHRV ? "lnHRV, CSI and CVI are" : "CSI and CVI are") + " not defined (shown as ---).";
    if (!lnHRV) return segments;
    const std::string text = lead + "lnHRV is not defined (shown as ---).";
    return undefined > 0 ? text + " " + segments : text;
}
} // namespace

std::string UndefinedValuesNotice(const TStatsRun& run, unsigned shown) {
    std::string text = UndefinedIndicesNotice(run, shown);
    if (run.EmptySegments == 0 || !(shown & ShowsSegmentValues)) return text;
    std::string empty = "The time segment at " + run.FirstEmptyAt;
    if (run.EmptySegments > 1) empty += " and " + std::to_string(run.EmptySegments - 1) + " more";
    const bool one = run.EmptySegments == 1;
    empty += std::string(one ? " holds" : " hold") + " fewer than 2 beats (a pause in the recording): " +
             (one ? "its" : "their") +
             " values are not defined (shown as ---), nor are SDANN, SDNN Index and SDASD, which need "
             "every segment.";
    return text.empty() ? empty : text + " " + empty;
}

TStatsRun RunTimeDomainStats() {
    TStatsRun run;
    AnalysisDone[adTimeDomainStats] = true;
    FindSelectionBeats();
    // Every run starts from empty values: nothing of an earlier record may stand in for this one's.
    TimeDomainStats = {};
    ClearSegmentStats();
    SegmentPoincareSummary = {};
    const double threshold = NNThreshold();
    const TStatsError e = ComputeSelectionStats(RRSpan(), {SelFirstBeat, SelLastBeat, SelBeatCount},
                                                threshold, TimeDomainStats);
    if (e != TStatsError::None) {
        // Readers must not take the values computed so far for a result.
        AnalysisDone[adTimeDomainStats] = false;
        SegmentStatsValid = false;
        run.Ok = false;
        run.Error = e;
        return run;
    }
    TSegmentInput in;
    in.SelStart = SelStart;
    in.SelEnd = SelEnd;
    in.Length = SegmentLength;
    in.Step = SegmentStep;
    in.Threshold = threshold;
    in.LongTerm = LongTerm != 0;
    const TSegmentOutcome o =
        ComputeSegmentStats(RRSpan(), TimeSpan(), in, TimeDomainStats, SegmentStats, SegmentPoincareSummary);
    SegmentStep = o.Step;
    SegmentCount = o.Count;
    SegmentStatsValid = o.Valid;
    SegmentStatsLength = SegmentLength;
    SegmentStatsStep = SegmentStep;
    SegmentStatsEmpty = o.Valid ? o.EmptyCount : 0;
    run.Error = o.Error;
    run.EqualIntervals = !(TimeDomainStats.StatVariance[1] > 0);
    if (o.Valid && o.UndefinedCount > 0) {
        run.Segments = o.Count;
        run.UndefinedSegments = o.UndefinedCount;
        run.FirstUndefinedAt = SegmentTimeText(o, o.FirstUndefined);
    }
    if (o.Valid && o.EmptyCount > 0) {
        run.EmptySegments = o.EmptyCount;
        run.FirstEmptyAt = SegmentTimeText(o, o.FirstEmpty);
    }
    ComputeMedians();
    return run;
}

bool ComputeMedians() {
    const std::span<const float> rr = RRSpan();
    if (SelBeatCount < 1 || SelFirstBeat < 0 || SelLastBeat < SelFirstBeat ||
        SelLastBeat >= static_cast<int64_t>(rr.size()))
        return false;
    const double median = MedianRR(rr.subspan(SelFirstBeat, SelLastBeat - SelFirstBeat + 1));
    if (!(median > 0)) return false;
    TimeDomainStats.StatMedian = {0, median, 60000.0 / median};
    return true;
}

std::optional<TPoincareAxes> LoadedPoincareAxes(int32_t first, int32_t end, TStatsError& error) {
    std::optional<TPoincareAxes> p = ComputePoincareAxes(RRSpan(), first, end);
    if (!p) {
        const bool pairs = first >= 0 && end - first >= 2 && end < LoadedBeats();
        error = pairs ? TStatsError::NonPositiveRR : TStatsError::TooFewPairs;
    }
    return p;
}

} // namespace tavrin
