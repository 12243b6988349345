/*
 * Turns finished Poincare results into text for the window, the export files and the report. The
 * functions keep no state between calls: the caller passes in results and a TScatRange, and gets
 * strings back. MakeScatRange formats the range once, and ScatRangeText then joins its parts for
 * the export header. The export and the report columns derive their indices from the results
 * themselves, whereas the read-outs take indices already computed.
 */
#include "analysis/timedomain/ScatText.h"

#include <algorithm>
#include <cstdio>

#include "analysis/timedomain/StatText.h"

namespace tavrin {

// The selection bounds are in seconds and recordingStartTime is in days, hence the factor 86400.
// With a start of 0.5 and selStart 60, the seconds branch gives 43200 + 60 = 43260. The duration
// is a plain difference and doesn't depend on the start time.
TScatRange MakeScatRange(double selStart, double analysedEnd, double recordingStartTime, bool timeAxisHMS) {
    TScatRange r;
    if (timeAxisHMS) {
        r.from = ClockHms(recordingStartTime + selStart / 86400.0);
        r.to = ClockHms(recordingStartTime + analysedEnd / 86400.0);
        r.duration = DurationHms(analysedEnd - selStart);
    } else {
        r.from = FixedText(selStart + recordingStartTime * 86400.0, 1) + " s";
        r.to = FixedText(recordingStartTime * 86400.0 + analysedEnd, 1) + " s";
        r.duration = FixedText(analysedEnd - selStart, 1) + " s";
    }
    return r;
}

std::string ScatRangeText(const TScatRange& range, bool withDuration) {
    std::string s = "from " + range.from + " to " + range.to;
    if (withDuration) s += " (duration= " + range.duration + ")";
    return s;
}

std::array<std::string, kScatReadouts> ScatReadoutTexts(const TPoincareResults& r, const TPoincareIndices& ix,
                                                        int d) {
    // The position in this array is the read-out number, so the order has to stay that of the
    // header. A value left out would shift the later ones and leave a zero at the end without a
    // compile error.
    const double values[kScatReadouts] = {
        r.R2[2][1], r.SEE[2][1],    r.SD[1],    r.SD[2],  r.SDnu[1], r.SDnu[2],  ix.SD1SD2,  ix.CSI,
        ix.CVI,     ix.EllipseArea, r.Centroid, r.DRR[1], r.DRR[2],  r.DRRnu[1], r.DRRnu[2], ix.DRRtDRRr};
    std::array<std::string, kScatReadouts> t;
    for (int k = 0; k < kScatReadouts; ++k)
        t[k] = FixedText(values[k], d);
    return t;
}

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Entry k belongs to export type k + 1.
const std::vector<std::string>& ScatExportFilters() {
    static const std::vector<std::string> f = {"Poincare Analysis files (*.txt)",
                                               "Poincare Plot files (*.txt)",
                                               "Poincare Plot files - NO Header (*.txt)"};
    return f;
}

// The analysis export dereferences in.results, so it must be set for that type; the two plot
// exports read rr instead. An unknown type gives an empty string.
std::string MakeScatExport(int type, const TScatExportInput& in) {
    std::string out;
    auto line = [&out](const std::string& s) {
        out += s;
        out += "\r\n";
    };
    if (type == ScatAnalysis || type == ScatPlot) {
        line("POINCARE ANALYSIS");
        line("of " + in.dataFileName + " " + ScatRangeText(in.range, in.withDuration));
        line("  ");
        line("  ");
    }
    if (type == ScatAnalysis) {
        const TPoincareResults& r = *in.results;
        const TPoincareIndices ix = PoincareIndices(r);
        const std::pair<const char*, double> rows[] = {
            {"  SD1 abs. (ms)     = ", r.SD[1]},    {"  SD2 abs. (ms)     = ", r.SD[2]},
            {"  SD1 norm. (n.u.)  = ", r.SDnu[1]},  {"  SD2 norm. (n.u.)  = ", r.SDnu[2]},
            {"  SD1/SD2           = ", ix.SD1SD2},  {"  CSI               = ", ix.CSI},
            {"  CVI               = ", ix.CVI},     {"  dRRt abs. (ms)    = ", r.DRR[1]},
            {"  dRRr abs. (ms)    = ", r.DRR[2]},   {"  dRRt norm. (n.u.) = ", r.DRRnu[1]},
            {"  dRRr norm. (n.u.) = ", r.DRRnu[2]}, {"  dRRt/dRRr         = ", ix.DRRtDRRr},
            {"  Centroid (ms)     = ", r.Centroid}, {"  Ell. Area (ms*ms) = ", ix.EllipseArea},
            {"  sqr.R             = ", r.R2[2][1]}, {"  SEE               = ", r.SEE[2][1]},
        };
        for (const auto& [label, value] : rows)
            line(label + FixedField(value, 10, in.decimals));
    } else if (type == ScatPlot || type == ScatPlotNoHeader) {
        // Every pair of the selection, also those the cloud leaves out.
        const int32_t last = std::min<int64_t>(in.end, static_cast<int64_t>(in.rr.size()) - 1);
        // Line i also reads beat i + 1, so last stops at the final beat: with 5 beats, first 1 and
        // end 9, last is 4 and the pairs start at 1, 2 and 3. An empty rr gives last = -1 and no
        // lines. The 14 is room per line, as "800.0 810.0" with CR LF takes 13.
        out.reserve(out.size() + static_cast<std::size_t>(std::max(0, last - in.first)) * 14);
        char buf[96];
        for (int32_t i = std::max(0, in.first); i < last; ++i) {
            std::snprintf(buf, sizeof buf, "%.1f %.1f", double(in.rr[i]), double(in.rr[i + 1]));
            line(buf);
        }
    }
    return out;
}

std::array<TScatReportColumn, 3> ScatReportColumns(const TPoincareResults& r, int d) {
    const TPoincareIndices ix = PoincareIndices(r);
    std::array<TScatReportColumn, 3> c;
    // Caption and value are appended together, so equal indices in the two lists belong to the
    // same row. The order of the calls below is the order of the rows.
    auto add = [&](int col, const char* caption, double value, int width) {
        c[col].captions.emplace_back(caption);
        c[col].values.push_back(FixedField(value, width, d));
    };
    add(0, "SD1 abs. (ms)", r.SD[1], 10);
    add(0, "SD2 abs. (ms)", r.SD[2], 10);
    add(0, "SD1 norm. (n.u)", r.SDnu[1], 10);
    add(0, "SD2 norm. (n.u)", r.SDnu[2], 10);
    add(0, "SD1/SD2", ix.SD1SD2, 10);
    add(0, "CSI", ix.CSI, 10);
    add(0, "CVI", ix.CVI, 10);
    add(1, "dRRt abs. (ms)", r.DRR[1], 10);
    add(1, "dRRr abs. (ms)", r.DRR[2], 10);
    add(1, "dRRt norm. (n.u)", r.DRRnu[1], 10);
    add(1, "dRRr norm. (n.u)", r.DRRnu[2], 10);
    add(1, "dRRt/dRRr", ix.DRRtDRRr, 10);
    add(2, "Centroid (ms)", r.Centroid, 14);
    // \xB2 is the single Latin-1 byte for a superscript two, so this text isn't UTF-8. A hex digit
    // placed right after it would be read as part of the escape.
    add(2, "Ellipse Area (ms\xB2)", ix.EllipseArea, 14);
    add(2, "R\xB2", r.R2[2][1], 14);
    add(2, "SEE", r.SEE[2][1], 14);
    return c;
}

} // namespace tavrin
