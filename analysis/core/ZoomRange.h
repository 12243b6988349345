#pragma once
// Arithmetic of the tachogram's zoom commands and measuring markers: which samples a shown range
// covers, how the "Zoom" dialog's entries become elapsed seconds, and where a click lies.
#include <cstdint>
#include <string>

#include "analysis/core/TachoText.h"

namespace tavrin {

struct SampleRange {
    int32_t first = 0, last = 0;
};
// Samples of the range [viewStart, viewEnd] (s): Round(t / step) - 1 at both ends, the first raised
// to 0 and the last held at the final sample (count - 1).
SampleRange ZoomSampleRange(double viewStart, double viewEnd, double step, int32_t count);
// A sample index held inside 0 .. count - 1.
int32_t ClampSample(int64_t index, int32_t count);

struct ClockParts {
    int hours = 0, minutes = 0, seconds = 0;
};
// Hours (running on past 24), minutes and seconds of a time in days (whole milliseconds, then cut).
ClockParts ClockPartsOf(double dayFraction);

// Elapsed seconds of a time of day typed in h:m:s. A time before the record's start time of day
// belongs to the next day, so records that pass midnight can be zoomed after it.
double ElapsedFromClock(int hours, int minutes, int seconds, double recordingStartTime);
// Elapsed seconds of a seconds-box entry on an axis that starts at the record's start offset:
// Round(entry - offset).
double ElapsedFromAxisSeconds(double entry, double recordingStartTime);
// The refusal text for a zoom range, or empty when it is accepted. Both ends may lie up to half a
// second beyond the record end.
std::string ZoomRangeRefusal(double zoomFrom, double zoomTo, double recordEnd);
// Range texts of a range typed in "Zoom": on a seconds axis one decimal without the unit.
RangeTexts EnteredRangeTexts(double viewStart, double viewEnd, double recordingStartTime, bool timeAxisHMS);

// Where a chart x value lies in the resampled series: k = elapsed / step (fractional) and its
// rounded position.
struct MarkerPlace {
    double k = 0;
    int64_t p = 0;
};
MarkerPlace MarkerPlaceOf(double x, double recordingStartTime, bool timeAxisHMS, double step);
// An axis label read back: "h:n:ss" as a day fraction on a time-of-day axis, else a number.
double AxisLabelValue(const std::string& label, bool timeAxisHMS);
// Fixed-point text with a point, cut to at most maxChars characters.
std::string FixedText(double value, int decimals, std::size_t maxChars = 10);

// Points of one page: one time segment, Round(length / step).
int32_t PagePoints(int32_t segmentLength, double step);

} // namespace tavrin
