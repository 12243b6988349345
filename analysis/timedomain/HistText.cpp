/*
 * Turns histogram numbers into the strings of the class table, the text export and the report.
 * Numbers are printed with printf formats and then pass through withSeparator, which makes the
 * decimal separator independent of the C locale. The table and the export share HistGeneralText
 * and HistLowerEdge, so a class shows the same lower edge in both. Class data is read from element
 * 1 on.
 */
#include "analysis/timedomain/HistText.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale>

#include "analysis/timedomain/StatText.h"

namespace tavrin {

namespace {
// printf output uses '.' here whatever the C locale says: swap it for the wanted separator.
std::string withSeparator(std::string text, char separator) {
    const char point = std::localeconv()->decimal_point[0];
    // The formats used here ask for no digit grouping, so the only character that can match is the
    // decimal point.
    for (char& c : text)
        if (c == point || c == '.') c = separator;
    return text;
}
} // namespace

std::string HistGeneralText(double value, char separator) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string t = withSeparator(buf, separator);
    const auto comma = t.find(',');
    // Cuts the text, without rounding: 589.84375 becomes 589,8 and 593.75 becomes 593,7. With '.'
    // as separator no comma is found and the full text stays.
    if (comma != std::string::npos && comma + 2 < t.size()) t.erase(comma + 2);
    return t;
}

std::string HistReportValue(double value, int width, int decimals, char separator) {
    char buf[512];
    // The largest double has 309 digits before the point, so with at most 20 decimals the text
    // fits the buffer; a very large width is cut off by snprintf.
    std::snprintf(buf, sizeof buf, "%*.*f", width, std::clamp(decimals, 0, 20), value);
    return withSeparator(buf, separator);
}

double HistLowerEdge(double centre, double width) {
    // A first class centred on 0 with W = 7.8125 would start at -3.90625; its shown edge is 0, as
    // neither intervals nor rates go below that.
    const double edge = centre - width / 2;
    return edge < 0 ? 0 : edge;
}

std::vector<std::array<std::string, 2>> MakeHistTableRows(const std::vector<double>& centre,
                                                          const std::vector<double>& count, int n,
                                                          double width, int mode, char separator) {
    std::vector<std::array<std::string, 2>> rows;
    rows.reserve(static_cast<std::size_t>(std::max(n, 0)) + 2);
    rows.push_back({"   " + SeriesAbbrevs[mode == 2 ? 2 : 1], "Quantity"});
    // centre and count need at least n + 1 elements, since index n is read. With n = 0 just the
    // heads and the closing row remain.
    for (int k = 1; k <= n; ++k)
        rows.push_back({HistGeneralText(HistLowerEdge(centre[k], width), separator),
                        HistGeneralText(count[k], separator)});
    rows.push_back({"No. of Bars=", std::to_string(n)});
    return rows;
}

std::vector<std::string> MakeHistExportLines(const THistExportInput& in) {
    const int m = in.mode == 2 ? 2 : 1;
    const std::string unit = " " + SeriesUnits[m];
    const int b = in.decimalsBasic, e = in.decimalsExtended;
    // stats and results are dereferenced at once and must be set; centre and freq are needed as
    // soon as n is above 0.
    const TTimeDomainStats& s = *in.stats;
    const THistogramResults& r = *in.results;
    std::vector<std::string> lines;
    lines.push_back("HISTOGRAM ANALYSIS");
    std::string of = "of " + in.dataFileName + " from " + in.from + " to " + in.to;
    if (in.withDuration) of += " (duration= " + in.duration + ")";
    lines.push_back(of);
    lines.push_back("  ");
    lines.push_back("  ");
    lines.push_back("  Class Interval    = " + FixedText(in.width, b) + unit);
    lines.push_back("  Mean              = " + FixedText(s.StatMean[m], e) + unit);
    lines.push_back("  Std. Deviation    = " + FixedText(s.StatSDNN[m], e) + unit);
    lines.push_back("  Std. Error        = " + FixedText(s.StatSE[m], e) + unit);
    lines.push_back("  Mode              = " + FixedText(r.Mode[m], b) + unit);
    lines.push_back("  Median            = " + FixedText(s.StatMedian[m], b) + unit);
    lines.push_back("  F(x) Upper        = " + FixedText(r.FxUpper[m], e));
    lines.push_back("  Uncertainty       = " + FixedText(r.Uncertainty[m], e) + unit);
    lines.push_back("  Dispersion        = " + FixedText(r.Dispersion[m], e));
    lines.push_back("  Skeweness         = " + FixedText(r.Skewness[m], e));
    lines.push_back("  Kurtosis          = " + FixedText(r.Kurtosis[m], e));
    lines.push_back("  Variability Index = " + FixedText(r.VariabilityIndex[m], e));
    lines.push_back("  ");
    lines.push_back("  ");
    lines.push_back(SeriesAbbrevs[m] + " from  <=> to     Quantity");
    for (int k = 1; k <= in.n; ++k) {
        const double c = (*in.centre)[k];
        // The quantity is rebuilt from the relative frequency and rounded half up. It equals the
        // raw count when all N beats fell in a class; with 80 of 100 counted, a class of 20 has
        // frequency 0.25 and is written as 25.
        const double count = std::trunc(in.beats * (*in.freq)[k] + 0.5);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", count);
        lines.push_back("   " + HistGeneralText(HistLowerEdge(c, in.width), in.separator) + "         " +
                        HistGeneralText(c + in.width / 2, in.separator) + "         " + buf);
    }
    lines.push_back("No. of Bars = " + std::to_string(in.n));
    return lines;
}

} // namespace tavrin
