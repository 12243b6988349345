#pragma once
// The histogram analysis: the selection's RR intervals or heart rates sorted into classes of a fixed
// width, the shape statistics of their distribution and a normal curve fitted to their mean and
// standard deviation.
//
// ComputeHistogram takes its inputs as parameters; RunHistogram moves the program-wide data in and
// out of it (the selection, the statistics pairs, the class interval and range, HistResults).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/Variable.h"

namespace tavrin {

// The constants of the fitted curve: pi and the base of the exponential as the program has them.
constexpr double kHistPi = 3.14159265359;
constexpr double kHistE = 2.7182;
// Classes held at most; a narrower interval over a wide range is widened to fit.
constexpr int32_t kMaxHistClasses = 100000;
// Interval used when the options hold none (zero, negative or not a number): [1] ms, [2] bpm.
constexpr std::array<double, 3> kStandardClassWidth = {0, 7.8125, 1.0};
// Points of the fitted curve.
constexpr int kHistCurvePoints = 200;

// ---- State of the histogram (one set for the program, reused by every computation) ---------------

// Class interval W: [1] RR in ms, [2] heart rate in bpm.
inline std::array<double, 3> HistClassWidth = {0, 7.8125, 1.0};
// The value range the classes must cover.
inline double HistLowerLimit = 0, HistUpperLimit = 0;
// Smallest and largest value of the whole resampled record: [1] RR (ms), [2] heart rate (bpm).
inline std::array<double, 3> HistDataMin{}, HistDataMax{};
// x1, the centre of the first class, and x2, the first multiple of W above the upper limit.
inline double FirstClassCentre = 0, ClassRangeEnd = 0;
// Number of classes n.
inline int32_t HistBarCount = 0;
// Class centres and relative frequencies [1..n+1]; element 0 unused.
inline std::vector<double> HistClassCentre(2, 0.0), HistClassFreq(2, 0.0);

// Back to the start-of-run values (tests use it between cases).
void ResetHistogramState();

// ---- Arithmetic ---------------------------------------------------------------------------------

// base^n by repeated squaring; the reciprocal for a negative n.
double HistIntPower(double base, int64_t n);
// base^exponent: 1 for exponent 0, HistIntPower for an integral exponent below 2147483647 in size,
// else e^(exponent * ln base).
double HistPower(double base, double exponent);

// x1: the largest multiple of w (from 0 upward) not above `lower`; -w for a negative limit.
double FirstClassCentreOf(double lower, double w);
// x2: the smallest multiple of w strictly above `upper` (0 for a negative limit).
double ClassRangeEndOf(double upper, double w);

// The interval to use: `w` itself, the standard one when `w` is no positive number, or, when the
// classes of w over [lower, upper] would be more than kMaxHistClasses, the smallest interval in
// steps of 0.0001 that gives at most that many.
double FitClassWidth(double w, double lower, double upper, int mode);

struct THistInput {
    std::span<const float> rr;             // beats 0..BeatCount, ms
    int32_t first = 0, last = -1;          // the selection's beats
    bool heartRate = false;                // values 60000 / RR
    double mean = 0, sd = 0, variance = 0; // of the quantity: StatMean, StatSDNN, StatVariance
    double width = 0;                      // class interval W (> 0)
    double lower = 0, upper = 0;           // value range
};

struct THistOutcome {
    double x1 = 0, x2 = 0;
    int32_t n = 0;              // classes; one more than x1..x2 give when beats lie in class n + 1
    std::vector<double> centre; // [1..n+1]
    std::vector<double> count;  // beats per class [1..n+1]
    std::vector<double> freq;   // relative frequencies [1..n+1]
    std::vector<double> height; // bar heights [1..n]: N * freq
    int32_t beats = 0;          // N
    int32_t counted = 0;        // beats that fell in a class
    double uncertainty = 0, dispersion = 0, skewness = 0, kurtosis = 0;
    double fxUpper = 0;                 // peak of the fitted curve (0 when SD is 0)
    double scalePeak = 0;               // larger of the curve's peak and the tallest bar
    double mode = 0;                    // centre of the fullest class (x1 when no beat is counted)
    double variabilityIndex = 0;        // sum of the bar heights / scale peak (0 without a peak)
    std::vector<double> curveX, curveY; // the fitted curve (empty when SD is 0)
};

// The histogram of beats first..last. Classes k = 1..n hold the values v with
// centre(k) - W/2 <= v < centre(k) + W/2, the centres built from x1 by repeated addition of W.
// A class n + 1 (centre x2) is counted the same way and kept as a class when it holds a beat.
THistOutcome ComputeHistogram(const THistInput& in);

// ---- Program-wide routines ----------------------------------------------------------------------

// HistDataMin and HistDataMax from the whole resampled record (count samples of rr, ms).
void SetHistDataRange(std::span<const float> rr);
// The value range of the quantity RriHrMode: manual (AutoScale 0: ScaleMin/ScaleMax from the RR or
// HR scale settings) or automatic (AutoScaleMin/AutoScaleMax from HistDataMin/HistDataMax). Sets
// HistLowerLimit and HistUpperLimit.
void SetHistValueRange();

struct THistRun {
    THistOutcome outcome;
    bool widened = false; // HistClassWidth[m] was widened to fit kMaxHistClasses
};
// Computes the histogram of the selection for RriHrMode m with HistClassWidth[m] over
// [HistLowerLimit, HistUpperLimit]: writes HistResults element [m] (the other element is kept),
// FirstClassCentre, ClassRangeEnd, HistBarCount, HistClassCentre and HistClassFreq.
THistRun RunHistogram();

} // namespace tavrin
