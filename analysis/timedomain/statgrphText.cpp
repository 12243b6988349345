/*
 * Turns segment statistics that are already computed into the strings, axis limits and page ranges
 * which a chart, a text export and a printed report need. The functions keep no state: each result
 * depends on the arguments and the tables they point to. Times reach the formatters as seconds
 * from the record start, while the recording start is in days, so each formatter converts one to
 * the other before adding. Export lines and report rows share the same helpers for segment middle,
 * number and values, which keeps their columns in the same order.
 */
#include "analysis/timedomain/statgrphText.h"

#include <cmath>
#include <cstdio>

#include "analysis/core/TachoText.h"
#include "analysis/core/TimeSegments.h"

namespace tavrin {

// The index sum is formed in 64 bits, so a large firstIndex plus j cannot overflow.
double SegmentMidTime(int32_t firstIndex, int j, int32_t length, int32_t step) {
    return SegmentStartTime(int64_t(firstIndex) + j, length, step) + length / 2.0;
}

TSegStatSummary MakeSegStatSummary(const TTimeDomainStats& s, int mode, int decimals) {
    TSegStatSummary r;
    r.segments = FixedText(s.StatSegments[mode], 0);
    r.sdann = FixedText(s.StatSDANN[mode], decimals);
    r.sdnnIndex = FixedText(s.StatSDNNIndex[mode], decimals);
    r.sdasd = FixedText(s.StatSDASD[mode], decimals);
    return r;
}

TStatRange MakeSegStatSelection(double selStart, double selEnd, double recordingStartTime, bool timeAxisHMS) {
    TStatRange r;
    if (timeAxisHMS) {
        // Seconds become a fraction of a day before they are added: a selStart of 43200 moves the
        // clock time on by 0.5 day.
        r.from = ClockHms(recordingStartTime + selStart / 86400.0);
        r.to = ClockHms(recordingStartTime + selEnd / 86400.0);
        r.duration = DurationHms(selEnd - selStart);
    } else {
        // The reverse conversion: a recording start of 0.25 gives an offset of 21600 s, so a
        // selStart of 30 is shown as 21630.0 s.
        const double offset = recordingStartTime * 86400.0;
        r.from = FixedText(offset + selStart, 1) + " s";
        r.to = FixedText(offset + selEnd, 1) + " s";
        r.duration = FixedText(selEnd - selStart, 1) + " s";
    }
    return r;
}

std::string SegStatReadoutTime(double midTime, double recordingStartTime, bool timeAxisHMS) {
    if (timeAxisHMS) return HmsText(recordingStartTime + midTime / 86400.0);
    return FixedText(recordingStartTime * 86400.0 + midTime, 1);
}

std::string SegStatRowTime(double midTime, double recordingStartTime, bool timeAxisHMS, int width) {
    if (timeAxisHMS) return "   " + ClockHms(recordingStartTime + midTime / 86400.0);
    const double t = recordingStartTime * 86400.0 + midTime;
    return width > 0 ? FixedField(t, width, 0) : FixedText(t, 0);
}

std::string SegStatChartTitle(bool longTerm, bool actualTimeOrZoomed, const TStatRange& sel, int length,
                              int step) {
    std::string t = "Analysis from " + sel.from + " to " + sel.to;
    if (actualTimeOrZoomed) t += ", Duration= " + sel.duration;
    t += ", Time Segment= " + std::to_string(length) + " s";
    // step is the advance between segments in percent of their length, so a step of 25 reads as 75
    // % overlap and 100 as 0 %.
    if (longTerm) t += ", Overlapping= " + std::to_string(100 - step) + " %";
    return t;
}

std::string SegStatRightAxisTitle(bool sd, bool rmssd, bool pnn, const std::string& unit, int threshold) {
    std::string t;
    if (sd) t += "STD (" + unit + ")   ";
    if (rmssd) t += "RMSSD  (" + unit + ")   ";
    if (pnn) t += "pNN" + std::to_string(threshold) + " (%)";
    return t;
}

TSegStatAxis SegStatRightAxis(bool anyShown, double largest) {
    TSegStatAxis a;
    a.visible = anyShown;
    if (!anyShown) return a;
    a.min = 0;
    // The tenth of headroom keeps the highest point below the top edge. A largest value of 84.4
    // gives a maximum of 92.84 and an increment of 8.4.
    a.max = 1.1 * largest;
    a.increment = std::nearbyint(largest) / 10.0;
    return a;
}

std::optional<double> TwoGroupT(double mean1, double sd1, double count1, double mean2, double sd2,
                                double count2) {
    // Written as a negated comparison so that a NaN count is refused too; the denominator check
    // below works the same way.
    if (!(count1 > 0) || !(count2 > 0)) return std::nullopt;
    // Each variance is divided by its own count, without pooling. Means 800 and 780, deviations 40
    // and 30 and counts of 100 give sqrt(16 + 9) = 5, hence t = 4.
    const double denominator = std::sqrt(sd1 * sd1 / count1 + sd2 * sd2 / count2);
    if (!(denominator > 0)) return std::nullopt;
    return (mean1 - mean2) / denominator;
}

int FindNearestPoint(const std::vector<std::pair<double, double>>& points, double x, double y) {
    int best = -1;
    double bestDistance = 10000;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dx = points[i].first - x, dy = points[i].second - y;
        // Rounding comes before the comparison, so distances of 5.2 and 4.9 both count as 5 and
        // the earlier point wins, although it is slightly farther away.
        const double d = std::nearbyint(std::sqrt(dx * dx + dy * dy));
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

namespace {
double mid(const TSegStatRows& r, int j) {
    return SegmentMidTime(r.firstIndex, j, r.length, r.step);
}
// The eight values of segment j in the column order of the export and the report.
std::array<double, 8> values(const TSegStatRows& r, int j) {
    // The segment tables are read from index 1, while j counts from 0; hence k = j + 1.
    const TSegmentStats& s = *r.seg;
    const int m = r.mode, k = j + 1;
    return {s.SegMean[m][k], s.SegMeanDNN[m][k], s.SegConf95[m][k], s.SegConf99[m][k],
            s.SegSD[m][k],   s.SegStdErr[m][k],  s.SegRMSSD[m][k],  s.SegPNN[m][k]};
}
std::string number3(int j) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", j + 1);
    return buf;
}
} // namespace

std::vector<std::string> MakeSegStatExportLines(const TSegStatExportInput& in) {
    std::vector<std::string> l;
    l.push_back("Segmented Statistics");
    l.push_back("of " + in.dataFileName + " from " + in.selection.from + " to " + in.selection.to);
    l.push_back("  ");
    l.push_back("  ");
    l.push_back("  Duration         = " + in.selection.duration);
    l.push_back("  Segment Length  = " + std::to_string(in.rows.length) + " " + "s");
    l.push_back("  ");
    l.push_back("  No. of Segments = " + in.summary.segments);
    l.push_back("  SDANN           = " + in.summary.sdann);
    l.push_back("  SDNN Index      = " + in.summary.sdnnIndex);
    l.push_back("  SDASD           = " + in.summary.sdasd);
    l.push_back("  ");
    if (in.tTest.shown) {
        l.push_back("  T value         = " + FixedText(in.tTest.value, 6));
        l.push_back("  Group 1         = " + std::to_string(in.tTest.group1 + 1));
        l.push_back("  Group 2         = " + std::to_string(in.tTest.group2 + 1));
    } else {
        l.push_back("t-test was not performed");
    }
    l.push_back("  ");
    l.push_back("  ");
    const std::string heading = " No.    Time    Mean of NN  Mean of dNN  95% Conf.I. 99% Conf.I.  Std.Dev.  "
                                "  Std.Err.     RMSSD       pNN";
    // The heading ends in "pNN", so the threshold completes the last column name, for example
    // pNN50.
    l.push_back(heading + std::to_string(in.threshold));
    l.push_back("  ");
    const TSegStatRows& r = in.rows;
    for (int j = 0; j < r.count; ++j) {
        // The width of 10 applies to times in seconds only; a clock time brings its own three
        // leading blanks.
        std::string row = number3(j) + SegStatRowTime(mid(r, j), r.recordingStartTime, r.timeAxisHMS, 10);
        for (double v : values(r, j))
            row += FixedField(v, 12, r.decimals);
        l.push_back(row);
    }
    return l;
}

std::array<std::string, 10> SegStatReportHeadings(int threshold) {
    return {"No.",      "Time",     "Mean NN",  "Mean dNN", "95% C.I.",
            "99% C.I.", "Std.Dev.", "Std.Err.", "RMSSD",    "pNN" + std::to_string(threshold)};
}

std::array<std::string, 10> SegStatReportRow(const TSegStatRows& r, int j) {
    std::array<std::string, 10> c;
    c[0] = number3(j);
    c[1] = SegStatRowTime(mid(r, j), r.recordingStartTime, r.timeAxisHMS, 0);
    const std::array<double, 8> v = values(r, j);
    // Cells 0 and 1 hold number and time, so the eight values start at cell 2, matching
    // SegStatReportHeadings.
    for (int i = 0; i < 8; ++i)
        c[i + 2] = FixedText(v[i], r.decimals);
    return c;
}

std::vector<TSegStatPage> SegStatReportPages(int segments, bool letter) {
    std::vector<TSegStatPage> pages;
    // Without segments there is still one page; its last row of -1 lies before the first, so a
    // loop over the inclusive range prints no rows.
    if (segments <= 0) return {{1, 0, -1}};
    const int perPage = letter ? 54 : 58;
    pages.push_back({1, 0, std::min(segments, 20) - 1});
    // 100 segments on A4 give rows 0-19, 20-77 and 78-99; on Letter 0-19, 20-73 and 74-99. Exactly
    // 20 segments add no continuation page.
    for (int p = 2, first = 20; first < segments; ++p, first += perPage)
        pages.push_back({p, first, std::min(segments, first + perPage) - 1});
    return pages;
}

} // namespace tavrin
