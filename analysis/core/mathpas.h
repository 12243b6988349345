#pragma once
// Time-domain statistics of the selection: which beats it holds, the summary statistics of the RR
// intervals and heart rates, the median, Student-t confidence factors and rotated Poincare axes.
//
// The computations take the beat arrays as spans over beats 0..BeatCount and return their results;
// the routines without arguments at the end move the program-wide data in and out of them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "analysis/core/Variable.h"

namespace tavrin {

// Why a computation gave no (or no complete) result.
enum class TStatsError {
    None,
    TooFewBeats,      // fewer than 3 beats in the selection
    NonPositiveRR,    // an RR interval of 0 (or less): heart rate undefined
    TooFewPairs,      // fewer than 2 beat pairs for the Poincare axes
    SegmentTooShort,  // a time segment with fewer than 2 beats (the segment graphs need every one)
    TooManySegments,  // more segments than the tables hold
};
// The text shown to the user for an error ("" for None).
const std::string& StatsErrorText(TStatsError error);
// "\nThe first lies at <time>." for the first RR of 0 ms or less among the loaded beats first..last,
// the time as RecordTimeText writes it; "" when there is none.
std::string NonPositiveRRPlace(int32_t first, int32_t last);
// The error's text for the loaded beats first..last, an interval of 0 ms or less with its place.
std::string StatsRefusalText(TStatsError error, int32_t first, int32_t last);
// A time of the loaded record, elapsed seconds, for a message: seconds, or on an h:m:s axis h:mm:ss
// as the results grid writes it (clock time when the axis shows it, hours running on past 24).
std::string RecordTimeText(double elapsed);

// Beats First..Last of a selection; Count = Last - First + 1, 0 when empty.
struct TBeatRange {
    int32_t First = 0;
    int32_t Last = -1;
    int32_t Count = 0;
};

// The beats whose times lie in [selStart, E), E being the time of the selection's last resampled
// sample ((analysedLast + 1) * resampleStep); a selection reaching recordEnd takes every beat up to
// the last. beatTime covers beats 0..BeatCount.
TBeatRange FindSelectionBeats(std::span<const float> beatTime, double selStart, double selEnd,
                              double recordEnd, int32_t analysedLast, double resampleStep);

// Two-sided critical values of Student's t for 95 % and 99 %, rows 1..68 (row 0 unused).
extern const std::array<double, 69> StudentTTable95;
extern const std::array<double, 69> StudentTTable99;

struct TStudentT {
    double t95 = 0;
    double t99 = 0;
};
// Table row for df degrees of freedom; 0 (no row) when df < 1.
int StudentTRow(int32_t df);
// t95 and t99 for count - 1 degrees of freedom; NaN for a count below 2 (no row exists).
TStudentT LookUpStudentT(int32_t count);

// The whole-selection statistics of rr[sel.First..sel.Last] with the NN threshold in ms. Writes the
// fields in computing order; on an error the fields not reached keep their values. StatSegments,
// StatSDANN, StatSDNNIndex, StatSDASD and StatMedian are not touched here. Equal intervals (variance
// 0) are no error: their StatLnHRV is NaN (not defined), every other value is computed.
TStatsError ComputeSelectionStats(std::span<const float> rr, TBeatRange sel, double threshold,
                                  TTimeDomainStats& stats);

// Median of the values: the middle one for an odd count, the mean of the two middle ones for an even
// count. The values are not changed (a work copy is ordered). Needs at least one value.
double MedianRR(std::span<const float> values);

// Poincare axes of the pairs (rr[i], rr[i + 1]) for i = first..end - 1. Empty when there are fewer
// than two pairs, the range leaves the series, or the centroid is not above 0.
std::optional<TPoincareAxes> ComputePoincareAxes(std::span<const float> rr, int32_t first, int32_t end);

// ---- Program-wide routines --------------------------------------------------------------------------

// NNThresholds[NNThresholdIndex] (the first one when the index is out of range).
double NNThreshold();

// Sets SelFirstBeat, SelLastBeat and SelBeatCount from SelStart, SelEnd, RecordEnd, AnalysedLast and
// ResampleStep.
void FindSelectionBeats();

// What RunTimeDomainStats met: Ok is false when the whole-selection statistics failed; Error is the
// failure of either part (None when there was none), for the window to show.
struct TStatsRun {
    bool Ok = true;
    TStatsError Error = TStatsError::None;
    // Values not defined: lnHRV of equal intervals (all of the selection's intervals equal), CSI and
    // CVI of the segments whose SD1 or SD2 is 0 (the first of them named by its time).
    bool EqualIntervals = false;
    int32_t Segments = 0, UndefinedSegments = 0;
    std::string FirstUndefinedAt;  // the time of the first, as the results grid shows it
    // Segments holding fewer than two beats: no values of their own and no summaries over all.
    int32_t EmptySegments = 0;
    std::string FirstEmptyAt;
};

// Which values a window shows of those a run can leave undefined: its notice names only these.
enum TUndefinedShown : unsigned {
    ShowsNone = 0,
    ShowsLnHRV = 1,
    ShowsSegmentIndices = 2, // the segments' CSI and CVI
    ShowsSegmentValues = 4,  // the values of each segment and their summaries
    ShowsAll = ShowsLnHRV | ShowsSegmentIndices | ShowsSegmentValues,
};
// The notice of the values not defined that `shown` names; "" when there is none.
std::string UndefinedValuesNotice(const TStatsRun& run, unsigned shown);
// Computes TimeDomainStats and the segment results of the selection, starting from empty values: sets
// AnalysisDone[adTimeDomainStats] and SelFirstBeat..SelBeatCount, writes every TTimeDomainStats
// field, SegmentCount, SegmentStep (when raised), SegmentStats, SegmentPoincareSummary,
// SegmentStatsValid and the segmentation it used (SegmentStatsLength, SegmentStatsStep,
// SegmentStatsEmpty; never SegmentSpectraValid). When the whole-selection statistics fail
// AnalysisDone[adTimeDomainStats] and SegmentStatsValid are cleared and Ok is false. A failure of the
// segment part only clears SegmentStatsValid.
TStatsRun RunTimeDomainStats();

// StatMedian of beats SelFirstBeat..SelLastBeat as they stand; false (nothing written) when the range
// is empty or leaves the series.
bool ComputeMedians();

// Poincare axes of the loaded beats; no value and the reason in error when they cannot be computed.
std::optional<TPoincareAxes> LoadedPoincareAxes(int32_t first, int32_t end, TStatsError& error);

// ---- As the windows run them: the failure shown as an error message ------------------------------
// Defined with the forms (StatsShown.cpp): a model file calling them would not link.

// RunTimeDomainStats, its error or else its notice of the values `shown` not defined, the notice only
// once for a record, selection and segmentation (a recomputation, such as a new NN threshold, does
// not repeat it); returns Ok.
bool ComputeTimeDomainStats(unsigned shown = ShowsAll);
// LoadedPoincareAxes, its error shown.
std::optional<TPoincareAxes> ComputePoincareAxes(int32_t first, int32_t end);

} // namespace tavrin
