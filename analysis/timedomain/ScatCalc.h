#pragma once
// The Poincare analysis: every RR interval of the selection against the next one. The spread across
// and along the line of identity (SD1, SD2), the ranges of the rotated coordinates, the centroid, the
// regression of RR(i+1) on RR(i) (R squared, SEE), the indices formed from them, and the points of
// the cloud, the overlay lines and the ellipse that the window draws. Plain functions over the beat
// series, so they run without a window.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/Variable.h"

namespace tavrin {

// Regression sums of RR(i+1) on RR(i): the current pair and its five running sums. Kept in 64 bits:
// in 32 bits a day-long record loses the digits the regression lives on.
struct TPoincareRegressionSums {
    double X = 0, Y = 0;
    double SumX = 0, SumY = 0, SumXY = 0, SumX2 = 0, SumY2 = 0;
};
void ClearPoincareSums(TPoincareRegressionSums& sums);
// Adds the current pair (sums.X, sums.Y).
void InpCalc(TPoincareRegressionSums& sums);

struct TPoincareFit {
    double R2 = 0;
    double SEE = 0;
};
// Least-squares line through n pairs: R squared and the standard error of estimate. Empty when
// n < 3 or when RR(i) or RR(i+1) does not vary (the line or r would divide by zero).
std::optional<TPoincareFit> calcit(const TPoincareRegressionSums& sums, int32_t n);

// Points of one chart series.
struct TPoincarePoints {
    std::vector<double> x, y;
    void add(double px, double py) {
        x.push_back(px);
        y.push_back(py);
    }
    std::size_t size() const { return x.size(); }
};

// The pairs (rr[i], rr[i + 1]), i = first..end - 1, that are drawn: a pair is left out when its x
// equals the previous pair's x or its y the previous pair's y (the first is compared with (0, 0)).
TPoincarePoints PoincareCloud(std::span<const float> rr, int32_t first, int32_t end);

// Line of identity (0, 0)-(2000, 2000), the SD1 and SD2 axes from the centroid and the minor axis
// through it (3 SD1 to each side).
struct TPoincareLines {
    TPoincarePoints identity, sd1Axis, sd2Axis, minorAxis;
};
TPoincareLines PoincareLines(double centroid, double sd1, double sd2);

// Step along the major axis when the ellipse is traced, ms; widened so that no half takes more than
// kEllipseSteps steps (a few pixels of any chart), however long the axis.
constexpr double kEllipseStep = 0.05;
constexpr int kEllipseSteps = 4000;

// The ellipse around (C, C) with semi-axes SD2 along and SD1 across the line of identity, traced in
// steps of kEllipseStep ms (or 2 SD2 / kEllipseSteps when longer) along the major axis. Upper-left half: falling (Series8) and rising
// (Series5) part; lower-right half: rising (Series7) and falling (Series9) part. Each part is
// ordered by ascending x, as its line series holds it. Without a major axis (SD2 not above 0) or
// with a value that is not finite only the end points are given.
struct TPoincareEllipse {
    TPoincarePoints upperFalling, upperRising, lowerRising, lowerFalling;
};
TPoincareEllipse PoincareEllipse(double centroid, double sd1, double sd2);

// SD1/SD2, CSI (SD2/SD1), CVI (log10(16 SD1 SD2)), ellipse area (pi SD1 SD2) and dRRt/dRRr, formed
// from the stored results (whose zeros were already replaced).
struct TPoincareIndices {
    double SD1SD2 = 0, CSI = 0, CVI = 0, EllipseArea = 0, DRRtDRRr = 0;
};
TPoincareIndices PoincareIndices(const TPoincareResults& results);

// What stands in for a zero SD1, SD2 or dRRr before an index divides by it.
constexpr double kPoincareZero = 1e-8;

enum class TPoincareError {
    None,
    TooFewPairs,   // fewer than 3 beat pairs (SEE divides by n - 2)
    NonPositiveRR, // an interval of 0 ms or less
    NoSpread,      // RR(i) or RR(i+1) does not vary: no regression line
};
const std::string& PoincareErrorText(TPoincareError error);

struct TPoincareOutcome {
    TPoincareError Error = TPoincareError::None;
    TPoincarePoints Cloud;
    TPoincareLines Lines;
    TPoincareEllipse Ellipse;
    // The read-outs in the order they are formed, each zero replaced just before it is divided by.
    TPoincareIndices Readouts;
};

// The whole analysis of the pairs i = first..end - 1 (n = end - first). On success writes SD, SDnu,
// DRR, DRRnu, Centroid, R2[2][1] and SEE[2][1] of `results`, with a zero SD2, SD1 and dRRr replaced
// by kPoincareZero; on an error `results` is left as it was.
TPoincareOutcome ComputePoincare(std::span<const float> rr, int32_t first, int32_t end,
                                 TPoincareResults& results);

} // namespace tavrin
