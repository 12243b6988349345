#pragma once
// Texts of the trend window: the analysed range, the chart title, the read-outs, the table rows of
// the text export and the reports. Plain functions, so they run without a window.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/timedomain/TrendCalc.h"

namespace tavrin {

struct TTrendRange {
    std::string from, to, duration;
};
// The selection as text: on an h:m:s axis clock times H:MM:SS and a duration in whole hours,
// else seconds with one decimal and " s".
TTrendRange MakeTrendRange(double selStart, double selEnd, double recordingStartTime, bool timeAxisHMS);

// The two title lines of the trend chart.
std::vector<std::string> MakeTrendTitleLines(const TTrendRange& range, bool withDuration, int curveKind);

// A value of a read-out: fixed point, no field width; "-" where the value is undefined.
std::string TrendValueText(double value, int decimals);
// The time of the measurement read-out: clock time h:m:s without leading zeros, or seconds with
// one decimal.
std::string TrendMeasureTimeText(double t, double recordingStartTime, bool timeAxisHMS);

struct TTrendRowFormat {
    int valueWidth = 14; // 14 in the export, 16 in the reports
    int decimals = 0;
    double recordingStartTime = 0;
    bool timeAxisHMS = false;
};
// A time of a row: "%10.1f" of the axis seconds, or "   " and the clock time H:MM:SS.
std::string TrendTimeField(double t, const TTrendRowFormat& f);
// A value right-aligned in the row's width (wider when it needs more); "-" where undefined.
std::string TrendValueField(double value, const TTrendRowFormat& f);
// from-time, to-time, A, B, R*R, SEE with no separator.
std::string TrendRow(double from, double to, const TTrendFit& fit, const TTrendRowFormat& f);
// The segment number n + 1 in 3 characters, then the row of segment n (n*L to (n + 1)*L).
std::string TrendSegmentRow(int32_t n, int32_t length, const TTrendFit& fit, const TTrendRowFormat& f);

// Everything the export and the reports write.
struct TTrendTableInput {
    TTrendRowFormat format;
    double recordEnd = 0;
    bool zoomed = false;
    double selStart = 0, selEnd = 0;
    TTrendFit whole, selection;
    int32_t firstSegment = 0, segmentLength = 0;
    std::vector<TTrendFit> segments; // segments firstSegment, firstSegment + 1, ...
};
// The whole-record row and, when zoomed, the selection row.
std::vector<std::string> TrendUpperRows(const TTrendTableInput& in);
// The rows of the segments.
std::vector<std::string> TrendSegmentRows(const TTrendTableInput& in);

struct TTrendExportInput {
    std::string dataFileName;
    TTrendRange range;
    bool withDuration = false; // ActualTime or Zoomed
    int curveKind = 1;
    TTrendTableInput table;
};
// Lines of the "Trend Analysis" text export, without line ends.
std::vector<std::string> MakeTrendExportLines(const TTrendExportInput& in);

// ---- From the program-wide data -------------------------------------------------------------------

// The rows' data from the trend results and the selection; values with `valueWidth` characters.
TTrendTableInput CurrentTrendTable(int valueWidth);

} // namespace tavrin
