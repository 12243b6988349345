#pragma once
// Texts and numbers of the segmented statistics window that need no window: where each segment lies
// on the time axis, the summary and read-out texts, the chart and axis titles, the two-group t value,
// the nearest point under the mouse, the text export and the rows and pages of the report.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/timedomain/StatText.h"

namespace tavrin {

// Middle of segment j (0-based) of the selection in seconds from the record start; firstIndex is the
// grid index of the selection's first segment.
double SegmentMidTime(int32_t firstIndex, int j, int32_t length, int32_t step);

// The summary values of the right-hand panel and the export.
struct TSegStatSummary {
    std::string segments, sdann, sdnnIndex, sdasd;
};
TSegStatSummary MakeSegStatSummary(const TTimeDomainStats& stats, int mode, int decimals);

// The selection as the chart title and the export name it: start, end and SelEnd - SelStart, in
// seconds with one decimal or as clock times and a duration of whole hours.
TStatRange MakeSegStatSelection(double selStart, double selEnd, double recordingStartTime, bool timeAxisHMS);

// Time of a segment middle (s from the record start): the read-out's "150.0" or "8:2:30".
std::string SegStatReadoutTime(double midTime, double recordingStartTime, bool timeAxisHMS);
// Time of a segment middle in the table rows: whole seconds right-aligned in `width` characters (0: no
// width), or three blanks and the clock time "8:02:30".
std::string SegStatRowTime(double midTime, double recordingStartTime, bool timeAxisHMS, int width);

// The chart title line.
std::string SegStatChartTitle(bool longTerm, bool actualTimeOrZoomed, const TStatRange& selection, int length,
                              int step);
// Title of the right axis from the series shown on it.
std::string SegStatRightAxisTitle(bool sd, bool rmssd, bool pnn, const std::string& unit, int threshold);

struct TSegStatAxis {
    bool visible = false;
    double min = 0, max = 0, increment = 0;
};
// The right axis: 0 .. 1.1 x the largest shown value, increment a tenth of that value rounded.
TSegStatAxis SegStatRightAxis(bool anyShown, double largest);

// Welch's t of two segments (group 1 minus group 2); none when both deviations are 0 or a count is
// not above 0.
std::optional<double> TwoGroupT(double mean1, double sd1, double count1, double mean2, double sd2,
                                double count2);

// Index of the point nearest to (x, y), distances in whole pixels, the first one on a tie; -1 when
// there is none within 10000 pixels.
int FindNearestPoint(const std::vector<std::pair<double, double>>& points, double x, double y);

// Where the per-segment values are and how to print them.
struct TSegStatRows {
    const TSegmentStats* seg = nullptr;
    int mode = 1;  // RriHrMode
    int count = 0; // segments
    int32_t firstIndex = 0;
    int32_t length = 0; // s
    int32_t step = 100; // %
    double recordingStartTime = 0;
    bool timeAxisHMS = false;
    int decimals = 0; // DecimalsExtended
};

struct TSegStatTTest {
    bool shown = false;
    double value = 0;
    int32_t group1 = 0, group2 = 0; // 0-based
};

struct TSegStatExportInput {
    std::string dataFileName;
    TStatRange selection;
    TSegStatSummary summary;
    TSegStatTTest tTest;
    int threshold = 50;
    TSegStatRows rows;
};
// Lines of the text export, without line ends.
std::vector<std::string> MakeSegStatExportLines(const TSegStatExportInput& in);

// Headings of the ten report columns.
std::array<std::string, 10> SegStatReportHeadings(int threshold);
// The ten report cells of segment j.
std::array<std::string, 10> SegStatReportRow(const TSegStatRows& rows, int j);

struct TSegStatPage {
    int number = 1;   // from 1
    int firstRow = 0; // 0-based segment index
    int lastRow = -1; // inclusive
};
// Pages of the report for n segments: 20 rows on the first page, then 58 (A4) or 54 (Letter) on each
// continuation page, as many as the segments need.
std::vector<TSegStatPage> SegStatReportPages(int segments, bool letter);

} // namespace tavrin
