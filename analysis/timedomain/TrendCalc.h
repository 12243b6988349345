#pragma once
// Linear trends Y = A + B*X of the beats: X the beat time in seconds from the record start, Y its RR
// interval (ms) or heart rate (bpm). One line through the whole record, one through the selection
// and one through each time segment of a grid that starts at the record start.
//
// The fits take the beat arrays as spans over beats 0..BeatCount and return their results; the
// routines at the end move the program-wide data in and out of them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"

namespace tavrin {

// ---- Regression sums ------------------------------------------------------------------------------

void ClearTrendSums(TTrendSums& sums);
// Adds the point (X[k], Y[k]) of every kind k to that kind's sums.
void InpCalc(TTrendSums& sums);

// One fitted line. A value whose formula has no defined result for the points (fewer than two
// distinct times for A and B, no spread of Y for R*R, two points or fewer for SEE) is NaN.
struct TTrendFit {
    double A = 0, B = 0, R2 = 0, SEE = 0;
};
// The least-squares line of kind 1 from the sums of n points, in extended precision.
TTrendFit FitTrendSums(const TTrendSums& sums, int32_t n);

// ---- Segments -------------------------------------------------------------------------------------

// Largest segment number that has a slot (slot n + 3 <= kTrendSlots).
constexpr int32_t kTrendLastSegment = kTrendSlots - 3;

// The segments a selection computes: the first n with n*L >= selStart, and
// nearest(selEnd - first*L) div L of them (nearest: halves to even; div truncating), limited to the
// segments that have a slot. A length below 1 s gives none.
struct TTrendSegments {
    int32_t First = 0;
    int32_t Count = 0;
};
TTrendSegments TrendSegmentRange(double selStart, double selEnd, int32_t length);

// Beats of segment (lo, hi): every beat later than lo up to and including the first beat at or
// after hi, or up to the last beat when none lies there. Beat times are taken as non-decreasing.
TBeatRange TrendSegmentBeats(std::span<const float> beatTime, double lo, double hi);

// ---- The computation ------------------------------------------------------------------------------

struct TTrendInput {
    std::span<const float> rr, time; // beats 0..BeatCount
    bool heartRate = false;          // Y = 60000 / RR
    TBeatRange selection;            // beats of the selection, Count as the fit's n
    double selStart = 0, selEnd = 0;
    int32_t segmentLength = 0;
};

// The result tables the computation writes: slot 1 whole record (beats 0..BeatCount - 1), slot 2
// selection, slot n + 3 segment n, all in kind 1. Other slots keep what they hold.
struct TTrendTables {
    TTrendTable &A, &B, &R2, &SEE;
};

enum class TTrendError {
    None,
    NonPositiveRR, // a heart rate of an RR interval of 0 ms or less
};
const std::string& TrendErrorText(TTrendError error);

// Fits the whole record, the selection and the selection's segments into the tables. A heart-rate
// fit over an RR interval not above 0 writes nothing and returns the error.
TTrendError ComputeTrendFits(const TTrendInput& in, TTrendSums& sums, TTrendTables out,
                             TTrendSegments& segments);

// ---- The measurement read-out ---------------------------------------------------------------------

struct TPixelPoint {
    double x = 0, y = 0;
};
// Index of the point nearest to the mouse (distances rounded to whole pixels; the first of equals;
// only distances below 10000 count), -1 when none.
int NearestTrendPoint(const std::vector<TPixelPoint>& points, TPixelPoint mouse);

// ---- Program-wide routines ------------------------------------------------------------------------

// Fit of slot `slot` (1..kTrendSlots) from TrendSums over n points into TrendA..TrendSEE, kind 1.
void calcit(int32_t slot, int32_t n);
// The fit stored in a slot for the kind.
TTrendFit TrendSlot(int32_t slot, int kind = 1);

// Sets the selection's beats (FindSelectionBeats) and fits every line of the loaded record in the
// mode RriHrMode; sets TrendFirstSegment and TrendSegmentCount. On an error nothing is changed and
// the error is returned for the window to show.
TTrendError ComputeTrend();

} // namespace tavrin
