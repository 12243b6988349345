/*
 * Sorts beat values into classes of equal width W and derives the shape statistics, the bar
 * heights and a fitted normal curve. FirstClassCentreOf and ClassRangeEndOf snap the value limits
 * to multiples of W, and ComputeHistogram counts between those marks without touching program-wide
 * data. RunHistogram wraps it: it settles the width, gathers the selection and its statistics, and
 * publishes the outcome. With automatic scaling SetHistDataRange has to run before
 * SetHistValueRange, which in turn must precede RunHistogram; the time-domain statistics must
 * already belong to the same selection.
 */
#include "analysis/timedomain/HistMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin {

void ResetHistogramState() {
    HistClassWidth = {0, 7.8125, 1.0};
    HistLowerLimit = HistUpperLimit = 0;
    HistDataMin = {};
    HistDataMax = {};
    FirstClassCentre = ClassRangeEnd = 0;
    HistBarCount = 0;
    HistClassCentre.assign(2, 0.0);
    HistClassFreq.assign(2, 0.0);
}

// ---- Arithmetic ---------------------------------------------------------------------------------

double HistIntPower(double base, int64_t n) {
    const bool negative = n < 0;
    // Negating n + 1 instead of n keeps the most negative int64_t from overflowing: n = -3 gives
    // -(-2) + 1 = 3.
    uint64_t e = negative ? static_cast<uint64_t>(-(n + 1)) + 1 : static_cast<uint64_t>(n);
    double result = 1.0, factor = base;
    while (e != 0) {
        if (e & 1u) result *= factor;
        e >>= 1;
        if (e != 0) factor *= factor;
    }
    return negative ? 1.0 / result : result;
}

double HistPower(double base, double exponent) {
    if (exponent == 0) return 1.0;
    if (std::trunc(exponent) == exponent && std::fabs(exponent) < 2147483647.0)
        return HistIntPower(base, static_cast<int64_t>(exponent));
    return std::exp(exponent * std::log(base));
}

// w must be above 0. With w = 7.8125 a limit of 100 gives floor(12.8) = 12 and so 93.75; a limit
// of exactly 93.75 gives the same centre.
double FirstClassCentreOf(double lower, double w) {
    if (lower < 0) return -w;
    double k = std::floor(lower / w);
    // The quotient may be off by one in the last bit; beyond that the steps no longer tell.
    if (k * w > lower) k -= 1;
    if ((k + 1) * w <= lower) k += 1;
    return k * w;
}

double ClassRangeEndOf(double upper, double w) {
    if (upper < 0) return 0;
    // The added 1 puts the result strictly above a limit that is itself a multiple: 93.75 / 7.8125
    // = 12 gives k = 13 and 101.5625. The two checks below undo a rounding error of one step
    // either way.
    double k = std::floor(upper / w) + 1;
    if (k * w <= upper) k += 1;
    if (k > 1 && (k - 1) * w > upper) k -= 1;
    return k * w;
}

namespace {
// Number of classes between x1 and x2: Round((x2 - x1) / W), never below 0.
double classCount(double x1, double x2, double w) {
    // Both ends are multiples of w, so the quotient is whole but for floating-point error;
    // truncating it instead could lose a class.
    const double n = std::nearbyint((x2 - x1) / w);
    return n > 0 ? n : 0;
}

double classesOf(double w, double lower, double upper) {
    return classCount(FirstClassCentreOf(lower, w), ClassRangeEndOf(upper, w), w);
}
} // namespace

double FitClassWidth(double w, double lower, double upper, int mode) {
    if (!(w > 0) || !std::isfinite(w)) w = kStandardClassWidth[mode == 2 ? 2 : 1];
    // n + 1 class slots are prepared.
    const double limit = kMaxHistClasses - 1;
    if (!std::isfinite(lower) || !std::isfinite(upper) || classesOf(w, lower, upper) <= limit) return w;
    const double span = std::max(std::fabs(upper - lower), 1e-4);
    // Snapping the limits outward can add up to two classes, hence limit - 2. A span of 1000000
    // gives 1000000 / 99997 = 10.0003 and a bit, rounded up to 10.0004; the loop widens further
    // while the count is still too high.
    double wide = std::ceil(span / (limit - 2) * 1e4) / 1e4;
    for (int i = 0; i < 10000 && classesOf(wide, lower, upper) > limit; ++i)
        wide += std::max(1e-4, wide * 1e-4);
    return wide;
}

// ---- The histogram ------------------------------------------------------------------------------

THistOutcome ComputeHistogram(const THistInput& in) {
    THistOutcome o;
    const double w = in.width;
    const int32_t first = std::max<int32_t>(in.first, 0);
    // Both ends are clipped to the span, so an empty span or a reversed selection gives n = 0 and
    // the beat loops do not run.
    const int32_t last = std::min<int32_t>(in.last, static_cast<int32_t>(in.rr.size()) - 1);
    const int32_t n = last >= first ? last - first + 1 : 0;
    o.beats = n;
    auto value = [&](int32_t j) {
        const double rr = in.rr[j];
        return in.heartRate ? 60000.0 / rr : rr;
    };

    // Statistics of the selection.
    const double N = n, M = in.mean, SD = in.sd;
    o.uncertainty = n > 0 ? SD / std::sqrt(N) * 2 : 0;
    o.dispersion = M != 0 ? SD / M : 0;
    // Scales the variance by (N - 1) / N so that the second moment divides by N, as m3 and m4 do:
    // N = 5 and a variance of 10 give 8.
    const double m2 = n > 0 ? (N - 1) * in.variance / N : 0;
    double s3 = 0, s4 = 0;
    for (int32_t j = first; j <= last; ++j) {
        const double d = value(j) - M;
        s3 += d * d * d;
        s4 += d * d * d * d;
    }
    const double m3 = n > 0 ? s3 / N : 0, m4 = n > 0 ? s4 / N : 0;
    // A selection without spread has no shape: skewness and kurtosis stay 0.
    if (m2 > 0) {
        o.skewness = m3 / std::sqrt(m2 * m2 * m2);
        // Subtracting 3 makes a normal distribution come out as 0.
        o.kurtosis = m4 / (m2 * m2) - 3;
    }

    // Classes.
    o.x1 = FirstClassCentreOf(in.lower, w);
    o.x2 = ClassRangeEndOf(in.upper, w);
    int32_t classes = static_cast<int32_t>(classCount(o.x1, o.x2, w));
    // Element 0 is unused and two spare classes follow the last. With W = 7.8125, x1 = 593.75 and
    // x2 = 609.375 there are 2 classes, centre[3] equals x2, and centre[4] is there in case class
    // 3 is kept.
    o.centre.assign(static_cast<std::size_t>(classes) + 3, 0.0);
    o.centre[1] = o.x1;
    for (int32_t k = 2; k <= classes + 2; ++k)
        o.centre[k] = o.centre[k - 1] + w;

    // Counts: each beat is tested against the classes around the one its value points to, with the
    // same edge rule as a test against every class (lower edge in, upper edge out).
    o.count.assign(static_cast<std::size_t>(classes) + 3, 0.0);
    const double firstEdge = o.centre[1] - w / 2;
    const int32_t tested = classes + 1; // class n + 1 as well
    for (int32_t j = first; j <= last; ++j) {
        const double v = value(j);
        // Written as a negation so that NaN is skipped too. This test and the one on guess come
        // before the cast, which is undefined for values outside int32_t.
        if (!(v >= firstEdge - w)) continue;
        const double guess = std::floor((v - firstEdge) / w) + 1;
        if (guess > tested + 1) continue;
        const int32_t g = static_cast<int32_t>(guess);
        // The centres come from repeated addition and can drift from the direct formula, so the
        // neighbours are tested as well. With x1 = 593.75 and W = 7.8125 the first edge is
        // 589.84375; a beat of 600 gives floor(1.3) + 1 = 2, and class 2 holds 597.65625 up to
        // 605.46875.
        for (int32_t k = std::max(1, g - 1); k <= std::min(tested, g + 1); ++k)
            if (o.centre[k] - w / 2 <= v && v < o.centre[k] + w / 2) o.count[k] += 1;
    }
    // Beats from x2 - W/2 on would fall in no class: they get class n + 1.
    if (o.count[static_cast<std::size_t>(classes) + 1] > 0) ++classes;
    o.n = classes;
    o.centre.resize(static_cast<std::size_t>(classes) + 2);
    o.count.resize(static_cast<std::size_t>(classes) + 2);

    // Relative frequencies over the beats that fell in a class.
    o.freq.assign(o.count.size(), 0.0);
    double sum = 0;
    for (std::size_t k = 1; k < o.count.size(); ++k) {
        if (o.count[k] != 0) o.freq[k] = o.count[k] / N * w;
        sum += o.freq[k];
        o.counted += static_cast<int32_t>(o.count[k]);
    }
    // Dividing by the sum cancels N and W, so the frequencies add up to 1 over the counted beats.
    // With N = 100, 80 beats counted and 20 in a class, freq is 0.25 and the bar height 25.
    for (std::size_t k = 1; k < o.freq.size(); ++k)
        if (o.freq[k] != 0) o.freq[k] /= sum;
    o.height.assign(static_cast<std::size_t>(classes) + 1, 0.0);
    for (int32_t k = 1; k <= classes; ++k)
        o.height[k] = N * o.freq[k];

    // Fitted normal curve.
    if (SD > 0 && n > 0) {
        const double root = std::sqrt(2 * kHistPi) * SD;
        // The normal density at its mean times W * N, which puts the curve on the same scale as
        // the bar heights.
        o.fxUpper = N * w / root;
        const double step = (o.x2 - o.x1) / kHistCurvePoints;
        o.curveX.reserve(kHistCurvePoints);
        o.curveY.reserve(kHistCurvePoints);
        for (int i = 1; i <= kHistCurvePoints; ++i) {
            const double x = i * step + o.x1;
            const double z = (x - M) * (x - M) / (SD * SD * 2);
            const double g = HistPower(kHistE, -z) / root;
            o.curveX.push_back(x);
            o.curveY.push_back(g * w * N);
        }
    }

    // Scale peak, mode and variability index.
    o.scalePeak = o.fxUpper;
    double heights = 0;
    for (int32_t k = 1; k <= classes; ++k) {
        if (o.height[k] > o.scalePeak) o.scalePeak = o.height[k];
        heights += o.height[k];
    }
    o.mode = o.centre[1];
    double best = 0;
    // The strict comparison lets the lowest class win when several are equally full.
    for (int32_t k = 1; k <= classes; ++k)
        if (o.freq[k] > best) {
            best = o.freq[k];
            o.mode = o.centre[k];
        }
    o.variabilityIndex = o.scalePeak > 0 ? heights / o.scalePeak : 0;
    return o;
}

// ---- Program-wide routines ----------------------------------------------------------------------

void SetHistDataRange(std::span<const float> rr) {
    if (rr.empty()) {
        HistDataMin = {};
        HistDataMax = {};
        return;
    }
    const auto [lo, hi] = std::minmax_element(rr.begin(), rr.end());
    const double mn = *lo, mx = *hi;
    HistDataMin[1] = mn;
    HistDataMax[1] = mx;
    // The longest interval gives the slowest rate, so the ends swap: intervals from 600 to 1200 ms
    // become 50 to 100 bpm.
    HistDataMin[2] = mx > 0 ? 60000.0 / mx : 0;
    HistDataMax[2] = mn > 0 ? 60000.0 / mn : 0;
}

void SetHistValueRange() {
    const int m = RriHrMode == 2 ? 2 : 1;
    if (AutoScale == 0) {
        ScaleMin = m == 1 ? RRScaleMin : HRScaleMin;
        ScaleMax = m == 1 ? RRScaleMax : HRScaleMax;
        HistLowerLimit = ScaleMin;
        HistUpperLimit = ScaleMax;
    } else {
        AutoScaleMin = HistDataMin[m];
        AutoScaleMax = HistDataMax[m];
        HistLowerLimit = AutoScaleMin;
        HistUpperLimit = AutoScaleMax;
    }
}

THistRun RunHistogram() {
    THistRun run;
    const int m = RriHrMode == 2 ? 2 : 1;
    const double w = FitClassWidth(HistClassWidth[m], HistLowerLimit, HistUpperLimit, m);
    // Replacing an unusable width by the standard one does not count as widening. The width is
    // stored back below, so a widened one also serves later runs of this mode.
    run.widened = w != HistClassWidth[m] && HistClassWidth[m] > 0 && std::isfinite(HistClassWidth[m]);
    HistClassWidth[m] = w;

    const TBeatSeries& beats = Beats();
    // Beats are indexed 0..BeatCount, hence the extra element; the vector's own size bounds the
    // span if it is shorter.
    const std::size_t size = std::min<std::size_t>(
        beats.BeatRR.size(), static_cast<std::size_t>(std::max(beats.BeatCount, 0)) + 1);
    THistInput in;
    in.rr = std::span<const float>(beats.BeatRR.data(), size);
    in.first = SelFirstBeat;
    in.last = SelLastBeat;
    in.heartRate = m == 2;
    in.mean = TimeDomainStats.StatMean[m];
    in.sd = TimeDomainStats.StatSDNN[m];
    in.variance = TimeDomainStats.StatVariance[m];
    in.width = w;
    in.lower = HistLowerLimit;
    in.upper = HistUpperLimit;
    run.outcome = ComputeHistogram(in);
    const THistOutcome& o = run.outcome;

    FirstClassCentre = o.x1;
    ClassRangeEnd = o.x2;
    HistBarCount = o.n;
    HistClassCentre = o.centre;
    HistClassFreq = o.freq;
    HistResults.Mode[m] = o.mode;
    HistResults.Kurtosis[m] = o.kurtosis;
    HistResults.Skewness[m] = o.skewness;
    HistResults.VariabilityIndex[m] = o.variabilityIndex;
    HistResults.Uncertainty[m] = o.uncertainty;
    HistResults.Dispersion[m] = o.dispersion;
    HistResults.FxUpper[m] = o.fxUpper;
    return run;
}

} // namespace tavrin
