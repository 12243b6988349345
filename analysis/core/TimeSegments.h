#pragma once
// Time segments of the selection: a grid of fixed-length segments from the record start, which beats
// belong to each, and the per-segment statistics with their summaries (SDANN, SDNN index, SDASD).
#include <cstdint>
#include <span>

#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"

namespace tavrin {

// Start of grid segment k (k = 0, 1, ...) in seconds from the record start: k * L * step / 100.
double SegmentStartTime(int64_t k, int32_t length, int32_t step);

struct TSegmentGrid {
    int32_t Count = 0;      // segments lying wholly in the selection
    int32_t FirstIndex = 0; // grid index k0 of the first of them
    int32_t Step = 100;     // the step in force, raised when the old one made no progress
};

// Segments of length L (s) and step (% of L) with start >= selStart and end <= selEnd. A selection
// shorter than 2 L gives no segments and leaves the step as it is; otherwise a step whose distance
// rounds to 0 s is raised until it does not. A length below 1 s gives no segments.
TSegmentGrid CountTimeSegments(double selStart, double selEnd, int32_t length, int32_t step);

// Beats of the segment (s, e]: from the first beat i >= 1 later than s up to and including the first
// beat at or after e (or the last beat). These are the beats whose intervals overlap the segment.
TBeatRange SegmentBeats(std::span<const float> beatTime, double s, double e);

struct TSegmentInput {
    double SelStart = 0, SelEnd = 0;
    int32_t Length = 0; // s
    int32_t Step = 100; // %
    double Threshold = 50;
    bool LongTerm = false; // also the Poincare values of every segment and their summary
};

struct TSegmentOutcome {
    bool Valid = false; // the segment results belong to this selection
    int32_t Count = 0;  // segments of the selection (0 when shorter than two lengths)
    int32_t Step = 100; // the step in force afterwards
    TStatsError Error = TStatsError::None;
    // Long-term edition: segments whose SD1 or SD2 is 0 (their CSI and CVI are not defined) and the
    // first of them (1-based; 0 when none).
    int32_t UndefinedCount = 0;
    int32_t FirstUndefined = 0;
    // Segments holding fewer than two beats (a pause in the recording) and the first of them.
    int32_t EmptyCount = 0;
    int32_t FirstEmpty = 0;
};

// SD1/SD2, CSI (SD2/SD1) and CVI (log10(16 SD1 SD2)) of one segment; NaN where not defined: the
// ratio when SD2 is 0, CSI and CVI when SD1 or SD2 is 0.
struct TSegmentIndices {
    double Ratio, CSI, CVI;
};
TSegmentIndices SegmentPoincareIndices(double sd1, double sd2);

// Per-segment statistics of the selection and their summaries. Starts by emptying StatSegments,
// StatSDANN, StatSDNNIndex and StatSDASD of stats, every table of seg and the Poincare summary, then
// writes them for segments 1..Count; the Poincare values and their summary only in the long-term
// edition. Fewer than two segments end quietly (not valid); an RR interval not above 0 or more
// segments than the tables hold end with an error and empty tables. A segment with fewer than two
// beats has no values (NaN in every table, its beat count kept) and leaves every summary over the
// segments NaN; the other segments keep theirs. A segment whose SD1 or SD2 is 0 keeps all its
// values; its CSI and CVI are left out of the summary, whose means and deviations are NaN where no
// (or one) segment defines them.
TSegmentOutcome ComputeSegmentStats(std::span<const float> rr, std::span<const float> beatTime,
                                    const TSegmentInput& in, TTimeDomainStats& stats, TSegmentStats& seg,
                                    TSegmentPoincareSummary& summary);

// ---- Program-wide routine ---------------------------------------------------------------------------

// Number of segments of length L in the selection. Refreshes the selection's beats, keeps a raised
// step in SegmentStep and clears ShowSegments when the count exceeds MaxSegments. The caller stores
// the count in SegmentCount when it wants to.
int32_t CountTimeSegments(int32_t length);

} // namespace tavrin
