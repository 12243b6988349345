#pragma once
// Texts, scales and positions of the tachogram that do not depend on a chart.
#include <string>
#include <vector>

namespace tavrin {

// Hours, minutes and seconds of a time in days as plain integers ("9:5:7"); past midnight the
// hours run on (1.25 days read "30:0:0"), so a record longer than a day names each moment once.
std::string HmsText(double dayFraction);
// A duration in seconds as h:m:s; hours are counted in full, so 50 hours read 50:0:0.
std::string DurationHmsText(double seconds);
// The x value of a time t (s from the record start) on the tachogram's time axis.
double AxisX(double t, double recordingStartTime, bool timeAxisHMS);

struct RangeTexts {
    std::string from, to, duration;
};
// Texts of the shown range [viewStart, viewEnd] (s), in seconds with one decimal or in h:m:s.
// Decimals are written with the given separator (the user's locale in the windows).
RangeTexts MakeRangeTexts(double viewStart, double viewEnd, double recordingStartTime, bool timeAxisHMS,
                          char decimalPoint = '.');
// A range text up to its first blank, as the range readouts show it.
std::string ReadoutText(const std::string& rangeText);

// "None", or the overlap in percent and seconds: "50% (150 s)".
std::string OverlapText(bool overlapOn, int segmentStep, int segmentLength);
// The segment length as whole seconds, or as h:m:s on an h:m:s axis.
std::string SegmentLengthText(int segmentLength, bool timeAxisHMS);

struct AxisScale {
    double min = 0, max = 0, increment = 0;
};
// Manual limits, or the smallest and largest value of the series (a tenth of the value either side
// when all are equal), with a tenth of the span as label increment.
AxisScale YAxisRule(bool autoScale, double scaleMin, double scaleMax, const float* values, int count,
                    bool heartRate);

// Start times of the segment marks: 0, then every step% of the length, up to the record end.
std::vector<double> SegmentMarkTimes(int segmentStep, int segmentLength, double recordEnd);
// Raises the stored segment distance until one step is at least one second long.
int NormaliseSegmentOverlap(int segmentOverlap, int segmentLength);

// The event marker (1..count) whose half-way bounds to its neighbours enclose the chart x;
// times are seconds from the record start, offset the start offset in seconds. 1 for one or none.
int NearestEventMarker(double x, double offset, const double* times1, int count);
// One line of the marker list: two blanks, the time, a tab, "-  " and the text. The time is
// offset + t with one decimal on a seconds axis, else h:m:s:ms of start + t / 86400 (hours run on).
std::string MarkerListLine(double t, const std::string& text, double recordingStartTime, bool timeAxisHMS);

// "," when the formatted memory text holds a comma (the locale groups thousands with commas).
std::string CsvSeparatorFor(const std::string& formattedMemory);

} // namespace tavrin
