#pragma once
// Texts of the histogram window: the chart title and range texts, the class table, the text export
// and the report values. Plain functions over their inputs, so they run without a window.
#include <array>
#include <string>
#include <vector>

#include "analysis/core/Notation.h"
#include "analysis/core/Variable.h"
#include "analysis/frame/FrameText.h"

namespace tavrin {

// A number as a general floating-point text: at most 15 significant digits, no trailing zeros, with
// `separator` as decimal separator. A text holding a comma keeps one digit behind it (593,7).
std::string HistGeneralText(double value, char separator);
// "%<width>.<decimals>f" with `separator` as decimal separator.
std::string HistReportValue(double value, int width, int decimals, char separator);
// Lower edge of a class: centre - W/2, or 0 when that is negative.
double HistLowerEdge(double centre, double width);

// The class table: row 0 the heads ("   RR", "Quantity"), rows 1..n the lower edge and the count of
// each class, row n + 1 "No. of Bars=" and n. centre and count hold classes [1..n].
std::vector<std::array<std::string, 2>> MakeHistTableRows(const std::vector<double>& centre,
                                                          const std::vector<double>& count, int n,
                                                          double width, int mode, char separator);

struct THistExportInput {
    int mode = 1; // 1 RR, 2 HR: the element of every pair used
    double width = 0;
    const TTimeDomainStats* stats = nullptr;
    const THistogramResults* results = nullptr;
    int n = 0;
    const std::vector<double>* centre = nullptr; // [1..n]
    const std::vector<double>* freq = nullptr;   // relative frequencies [1..n]
    int beats = 0;                               // N
    std::string dataFileName, from, to, duration;
    bool withDuration = false; // actual time shown or the tachogram zoomed
    int decimalsBasic = 0, decimalsExtended = 0;
    char separator = '.'; // of the class lines
};
// Lines of the "Histogram Analysis" text file, without line ends.
std::vector<std::string> MakeHistExportLines(const THistExportInput& in);

} // namespace tavrin
