/*
 * Turns a run of RR intervals into Poincare plot data and statistics. ComputePoincare drives the
 * work: it checks the range and the intervals, obtains the axes, feeds each successive pair
 * through the regression sums into calcit, then builds the cloud, lines and ellipse. The caller's
 * results are written only after the last check that can fail, and the read-outs are formed from
 * them at the end. Nothing is kept between calls; the functions pass data through arguments and
 * return values.
 */
#include "analysis/timedomain/ScatCalc.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "analysis/core/mathpas.h"

namespace tavrin {

namespace {
const double kSqrt2 = std::numbers::sqrt2;

// Orders a traced part by ascending x; equal x keep their tracing order.
void sortByX(TPoincarePoints& p) {
    // Sorting indices instead of the points keeps each x with its own y, since the two live in
    // separate vectors.
    std::vector<std::size_t> order(p.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return p.x[a] < p.x[b]; });
    TPoincarePoints sorted;
    sorted.x.reserve(p.size());
    sorted.y.reserve(p.size());
    for (std::size_t i : order)
        sorted.add(p.x[i], p.y[i]);
    p = std::move(sorted);
}

// Only an exact zero is replaced; a tiny non-zero value passes unchanged.
double nonZero(double v) {
    return v == 0 ? kPoincareZero : v;
}
} // namespace

void ClearPoincareSums(TPoincareRegressionSums& s) {
    s = {};
}

// The caller sets X and Y before each call; they stay in the struct afterwards.
void InpCalc(TPoincareRegressionSums& s) {
    s.SumXY += s.X * s.Y;
    s.SumX += s.X;
    s.SumY += s.Y;
    s.SumX2 += s.X * s.X;
    s.SumY2 += s.Y * s.Y;
}

std::optional<TPoincareFit> calcit(const TPoincareRegressionSums& s, int32_t n) {
    if (n < 3) return std::nullopt;
    const double nn = n;
    const double sxy = nn * s.SumXY - s.SumX * s.SumY;
    const double sxx = nn * s.SumX2 - s.SumX * s.SumX;
    const double syy = nn * s.SumY2 - s.SumY * s.SumY;
    // Equal values leave only rounding residue of the raw sums (far below any real spread).
    const double tiny = 1e-12;
    // Both limits scale with the data, so the test does not depend on the unit. Written as a
    // negated "greater than", it also rejects NaN.
    if (!(sxx > tiny * nn * s.SumX2) || !(syy > tiny * nn * s.SumY2)) return std::nullopt;
    const double slope = sxy / sxx;
    const double intercept = (s.SumY - slope * s.SumX) / nn;
    const double r = sxy / std::sqrt(sxx * syy);
    // Residual sum of squares, taken from the sums without a second pass. For (1,2), (2,3), (3,5):
    // slope 9/6 = 1.5, intercept 1/3, t = 38 - 3.333 - 34.5 = 0.167, so SEE = sqrt(0.167/1) =
    // 0.41.
    double t = s.SumY2 - intercept * s.SumY - slope * s.SumXY;
    // Rounding can push a near-perfect fit just below zero, and the square root would then give
    // NaN.
    if (t < 0) t = 0;
    return TPoincareFit{r * r, std::sqrt(t / (nn - 2))};
}

TPoincarePoints PoincareCloud(std::span<const float> rr, int32_t first, int32_t end) {
    TPoincarePoints p;
    // end itself must be a valid index, because the last pair reads rr[end].
    if (first < 0 || end >= static_cast<int64_t>(rr.size()) || end <= first) return p;
    p.x.reserve(end - first);
    p.y.reserve(end - first);
    double prevX = 0, prevY = 0;
    for (int32_t i = first; i < end; ++i) {
        const double x = rr[i], y = rr[i + 1];
        if (x != prevX && y != prevY) p.add(x, y);
        // Updated for dropped pairs too, so the comparison is with the preceding beat pair, not
        // the last drawn one. With 800, 810, 810, 790 only (800,810) is drawn: the second pair
        // repeats y, the third repeats x.
        prevX = x;
        prevY = y;
    }
    return p;
}

TPoincareLines PoincareLines(double c, double sd1, double sd2) {
    TPoincareLines l;
    l.identity.add(0, 0);
    l.identity.add(2000, 2000);
    l.sd1Axis.add(c, c);
    // A distance d along a diagonal moves each coordinate by d/sqrt(2): c = 800 and sd1 = 20 give
    // the end (785.9, 814.1).
    l.sd1Axis.add(c - sd1 / kSqrt2, c + sd1 / kSqrt2);
    l.sd2Axis.add(c, c);
    l.sd2Axis.add(c + sd2 / kSqrt2, c + sd2 / kSqrt2);
    l.minorAxis.add(c + 3 * sd1 / kSqrt2, c - 3 * sd1 / kSqrt2);
    l.minorAxis.add(c - 3 * sd1 / kSqrt2, c + 3 * sd1 / kSqrt2);
    return l;
}

TPoincareEllipse PoincareEllipse(double c, double sd1, double sd2) {
    TPoincareEllipse e;
    const double start = c - sd2 / kSqrt2, finish = c + sd2 / kSqrt2;
    // Half-width across the line of identity at distance v along it. The last step may overshoot the
    // axis end by rounding: held at the end, where the half-width is 0.
    auto across = [&](double v) {
        // Scales v to the SD1 axis, so the result is sd1 * sqrt(1 - (v/sd2)^2). With sd1 = 30, sd2
        // = 50, v = 30: w = 18 and the half-width is 24.
        const double w = std::min(std::fabs(v), sd2) * sd1 / sd2;
        return std::sqrt(std::max(0.0, sd1 * sd1 - w * w));
    };
    const bool traced = sd2 > 0 && std::isfinite(c) && std::isfinite(sd1) && std::isfinite(sd2);
    // The wider step takes over once sd2 exceeds 100: at sd2 = 200 it is 400/4000 = 0.1.
    const double step = std::max(kEllipseStep, 2 * sd2 / kEllipseSteps);
    e.upperFalling.add(start, start);
    if (traced) {
        // The huge prevX sends the first traced point to the falling part, as x first moves left
        // from the start.
        double v = -sd2, prevX = 1000000;
        int k = 0;
        do {
            v += step;
            const double u = across(v);
            const double m = c + std::min(v, sd2) / kSqrt2;
            const double x = m - u / kSqrt2, y = m + u / kSqrt2;
            (x > prevX ? e.upperRising : e.upperFalling).add(x, y);
            prevX = x;
        } while (sd2 - step > v && ++k < kEllipseSteps);
    }
    e.upperRising.add(finish, finish);

    e.lowerRising.add(start, start);
    if (traced) {
        // Here prevX starts at 0, so a first point with positive x goes to the rising part.
        double v = -sd2, prevX = 0;
        int k = 0;
        do {
            v += step;
            const double u = across(v);
            const double m = c + std::min(v, sd2) / kSqrt2;
            const double x = m + u / kSqrt2, y = m - u / kSqrt2;
            (x > prevX ? e.lowerRising : e.lowerFalling).add(x, y);
            prevX = x;
        } while (sd2 - step > v && ++k < kEllipseSteps);
    }
    e.lowerFalling.add(finish, finish);
    // The falling parts were traced from right to left and need reordering before they can be
    // drawn as series.
    for (TPoincarePoints* p : {&e.upperFalling, &e.upperRising, &e.lowerRising, &e.lowerFalling})
        sortByX(*p);
    return e;
}

TPoincareIndices PoincareIndices(const TPoincareResults& r) {
    const double sd1 = r.SD[1], sd2 = r.SD[2];
    TPoincareIndices ix;
    // No zero is replaced here, so the stored results must already have been through
    // ComputePoincare.
    ix.SD1SD2 = sd1 / sd2;
    ix.CSI = sd2 / sd1;
    ix.CVI = std::log10(16 * sd1 * sd2);
    ix.EllipseArea = std::numbers::pi * sd1 * sd2;
    ix.DRRtDRRr = r.DRR[1] / r.DRR[2];
    return ix;
}

const std::string& PoincareErrorText(TPoincareError error) {
    // Indexed by the enum value: the texts must keep the order of TPoincareError.
    static const std::string texts[] = {
        "",
        "The selection holds fewer than 3 beat pairs: no Poincare plot can be computed.",
        "An RR interval of 0 ms or less lies in the selection: no Poincare plot can be computed.",
        "The RR intervals of the selection do not vary: no Poincare regression can be computed.",
    };
    return texts[static_cast<int>(error)];
}

TPoincareOutcome ComputePoincare(std::span<const float> rr, int32_t first, int32_t end,
                                 TPoincareResults& results) {
    TPoincareOutcome o;
    if (first < 0 || end >= static_cast<int64_t>(rr.size()) || end - first < 3) {
        o.Error = TPoincareError::TooFewPairs;
        return o;
    }
    // Runs through end inclusive, since rr[end] is the second half of the last pair; the negated
    // test also stops NaN.
    for (int32_t i = first; i <= end; ++i)
        if (!(rr[i] > 0)) {
            o.Error = TPoincareError::NonPositiveRR;
            return o;
        }
    const std::optional<TPoincareAxes> axes = ComputePoincareAxes(rr, first, end);
    if (!axes) {
        o.Error = TPoincareError::NonPositiveRR;
        return o;
    }
    // Every pair enters the regression, also those the cloud leaves out.
    TPoincareRegressionSums sums;
    ClearPoincareSums(sums);
    for (int32_t i = first; i < end; ++i) {
        sums.X = rr[i];
        sums.Y = rr[i + 1];
        InpCalc(sums);
    }
    const std::optional<TPoincareFit> fit = calcit(sums, end - first);
    if (!fit) {
        o.Error = TPoincareError::NoSpread;
        return o;
    }

    const TPoincareAxes& a = *axes;
    o.Cloud = PoincareCloud(rr, first, end);
    o.Lines = PoincareLines(a.Centroid, a.SD1, a.SD2);
    // Gets the SD values before zero replacement, so a zero SD2 yields just the end points.
    o.Ellipse = PoincareEllipse(a.Centroid, a.SD1, a.SD2);

    results.Centroid = a.Centroid;
    // Slot 0 is filler; the indices 1 and 2 match SD1 and SD2.
    results.SD = {0, a.SD1, a.SD2};
    results.SDnu = {0, a.SD1nu, a.SD2nu};
    results.DRR = {0, a.DRRt, a.DRRr};
    results.DRRnu = {0, a.DRRtnu, a.DRRrnu};
    results.R2[2][1] = fit->R2;
    results.SEE[2][1] = fit->SEE;

    // The read-outs, each zero replaced just before it is divided by; the replacements stay.
    TPoincareIndices& ix = o.Readouts;
    // The order matters: SD1/SD2 is formed while SD1 may still be 0. With SD1 = 0 and SD2 = 40 the
    // ratio is 0, then SD1 becomes 1e-8 and CSI is 4e9.
    results.SD[2] = nonZero(results.SD[2]);
    ix.SD1SD2 = results.SD[1] / results.SD[2];
    results.SD[1] = nonZero(results.SD[1]);
    ix.CSI = results.SD[2] / results.SD[1];
    ix.CVI = std::log10(16 * results.SD[1] * results.SD[2]);
    ix.EllipseArea = std::numbers::pi * results.SD[1] * results.SD[2];
    results.DRR[2] = nonZero(results.DRR[2]);
    ix.DRRtDRRr = results.DRR[1] / results.DRR[2];
    return o;
}

} // namespace tavrin
