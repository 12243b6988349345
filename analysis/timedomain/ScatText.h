#pragma once
// Texts of the Poincare window: the analysed range, the sixteen read-outs, the three text exports and
// the value columns of the report. Plain functions, so they run without a window.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/timedomain/ScatCalc.h"

namespace tavrin {

struct TScatRange {
    std::string from, to, duration;
};
// The analysed range from SelStart to AnalysedEnd: clock times and H:MM:SS (hours not folded at a
// day) on an h:m:s axis, else seconds with one decimal and " s".
TScatRange MakeScatRange(double selStart, double analysedEnd, double recordingStartTime, bool timeAxisHMS);
// "from A to B", with " (duration= D)" appended when withDuration.
std::string ScatRangeText(const TScatRange& range, bool withDuration);

// The read-outs of the results panel in the order they are written: R squared, SEE, SD1, SD2,
// SD1nu, SD2nu, SD1/SD2, CSI, CVI, ellipse area, centroid, dRRt, dRRr, dRRtnu, dRRrnu, dRRt/dRRr.
constexpr int kScatReadouts = 16;
std::array<std::string, kScatReadouts> ScatReadoutTexts(const TPoincareResults& results,
                                                        const TPoincareIndices& indices, int decimals);

// The export kinds, numbered as the save dialog's filters.
enum TScatExportType : int { ScatAnalysis = 1, ScatPlot = 2, ScatPlotNoHeader = 3 };
// Filters of the save dialog, one per export kind.
const std::vector<std::string>& ScatExportFilters();

struct TScatExportInput {
    const TPoincareResults* results = nullptr;
    std::string dataFileName;
    TScatRange range;
    bool withDuration = false;  // ActualTime or Zoomed
    int decimals = 0;           // DecimalsExtended
    std::span<const float> rr;  // beats 0..BeatCount
    int32_t first = 0, end = 0; // pairs first..end - 1
};
// The whole export file of one kind, every line ended by CR LF.
std::string MakeScatExport(int type, const TScatExportInput& in);

// The report's three value columns: captions and values right-aligned in 10 (first two columns) or
// 14 characters (third).
struct TScatReportColumn {
    std::vector<std::string> captions, values;
};
std::array<TScatReportColumn, 3> ScatReportColumns(const TPoincareResults& results, int decimals);

} // namespace tavrin
