#include "analysis/timedomain/StatText.h"
#include "platform/sys/PathText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavrin {

TStatRange MakeStatRange(double selStart, double selEnd, double analysedEnd, double recordingStartTime,
                         bool timeAxisHMS) {
    TStatRange r;
    if (timeAxisHMS) {
        r.duration = DurationHms(analysedEnd - selStart);
        r.from = ClockHms(recordingStartTime + selStart / 86400.0);
        r.to = ClockHms(recordingStartTime + selEnd / 86400.0);
    } else {
        r.duration = FixedText(analysedEnd - selStart, 1) + " s";
        r.from = FixedText(selStart + recordingStartTime * 86400.0, 1) + " s";
        r.to = FixedText(selEnd + recordingStartTime * 86400.0, 1) + " s";
    }
    return r;
}

namespace {
const std::string kCellLead = "   ";
const std::string kUndefined = "---";
// A value right-aligned in width characters; "---" for one not defined (NaN, as lnHRV of equal
// intervals).
std::string ValueField(double v, int width, int decimals) {
    if (!std::isnan(v)) return FixedField(v, width, decimals);
    return std::string(std::max<std::size_t>(width, kUndefined.size()) - kUndefined.size(), ' ') + kUndefined;
}
std::string caption(const TStatRowNames& names, int row) {
    return "     " + names[row];
}
} // namespace

TStatGridTexts MakeStatGridTexts(const TStatGridInput& in, const TStatRowNames& names) {
    const TTimeDomainStats& s = *in.stats;
    const int b = in.decimalsBasic, e = in.decimalsExtended;
    TStatGridTexts g;
    struct Cell {
        const TStatPair* value;
        bool basic;
        int suffix; // 0 none, 1 units, 2 percent, 3 unit*unit, 4 count
    };
    const Cell left[9] = {{&s.StatMax, true, 1},    {&s.StatMin, true, 1},   {&s.StatMaxMin, false, 0},
                          {&s.StatRange, true, 1},  {&s.StatMean, true, 1},  {&s.StatMeanDiff, false, 1},
                          {&s.StatMedian, true, 1}, {&s.StatCI95, false, 1}, {&s.StatCI99, false, 1}};
    const Cell right[9] = {{&s.StatLnHRV, false, 0}, {&s.StatCV, false, 2}, {&s.StatVariance, false, 3},
                           {&s.StatSDNN, false, 1},  {&s.StatSE, false, 1}, {&s.StatSDSD, false, 1},
                           {&s.StatRMSSD, false, 1}, {&s.StatNN, false, 4}, {&s.StatPNN, false, 2}};
    auto cellText = [&](const Cell& c, int k) {
        const double v = (*c.value)[k];
        if (std::isnan(v)) return kCellLead + kUndefined;
        const std::string& unit = UnitTexts[k];
        switch (c.suffix) {
        case 1:
            return kCellLead + FixedText(v, c.basic ? b : e) + "  " + unit;
        case 2:
            return kCellLead + FixedText(v, e) + "  %";
        case 3:
            return kCellLead + FixedText(v, e) + "  " + unit + "*" + unit;
        case 4:
            return kCellLead + FixedText(v, 0);
        default:
            return kCellLead + FixedText(v, c.basic ? b : e);
        }
    };
    for (int r = 0; r < 9; ++r) {
        g.allData[r][0] = caption(names, r + 1);
        g.allData[r][3] = caption(names, r + 10);
        for (int k = 1; k <= 2; ++k) {
            g.allData[r][k] = cellText(left[r], k);
            g.allData[r][k + 3] = cellText(right[r], k);
        }
    }

    for (int r = 0; r < 5; ++r)
        g.segmented[r][0] = caption(names, r + 19);
    for (int k = 1; k <= 2; ++k) {
        const std::string units = "  " + UnitTexts[k];
        g.segmented[0][k] = kCellLead + std::to_string(in.segmentLength) + "  s";
        if (!in.segmentStatsValid) {
            // Not computed (too short a selection, or a segment refused): not defined, never 0.
            for (int r = 1; r <= 4; ++r) g.segmented[r][k] = kCellLead + kUndefined;
            continue;
        }
        g.segmented[1][k] = kCellLead + FixedText(s.StatSegments[k], 0);
        g.segmented[2][k] = kCellLead + FixedText(s.StatSDANN[k], e) + units;
        g.segmented[3][k] = kCellLead + FixedText(s.StatSDNNIndex[k], e) + units;
        g.segmented[4][k] = kCellLead + FixedText(s.StatSDASD[k], e) + units;
    }

    for (int r = 0; r < 5; ++r)
        g.fileInfo[r][0] = caption(names, r + 24);
    g.fileInfo[0][1] = kCellLead + platform::sys::pathInText(in.dataFileName);
    g.fileInfo[1][1] = kCellLead + in.range.duration;
    g.fileInfo[2][1] = kCellLead + "from " + in.range.from + " to " + in.range.to;
    g.fileInfo[3][1] = kCellLead + in.fileDate + "  -  " + in.fileTime;
    g.fileInfo[4][1] = kCellLead + FixedText(s.StatCount[1], 0);
    return g;
}

std::vector<std::string> MakeStatExportLines(const TStatGridInput& in, const TStatRowNames& names) {
    const TTimeDomainStats& s = *in.stats;
    const int b = in.decimalsBasic, e = in.decimalsExtended;
    const std::string& rr = SeriesUnits[1];
    const std::string& hr = SeriesUnits[2];
    auto withUnits = [&](const char* label, const TStatPair& v, int d) {
        return std::string(label) + FixedField(v[1], 12, d) + " " + rr + FixedField(v[2], 12, d) + " " + hr;
    };
    auto withoutColon = [](const std::string& c) {
        return !c.empty() && c.back() == ':' ? c.substr(0, c.size() - 1) : c;
    };
    std::vector<std::string> l;
    l.push_back("SUMMARY STATISTICS");
    l.push_back("of " + in.dataFileName + " from " + in.range.from + " to " + in.range.to);
    l.push_back("  ");
    l.push_back("  ");
    l.push_back("All Data");
    l.push_back("  ");
    l.push_back("  Duration         = " + in.range.duration);
    l.push_back("  Time range: from = " + in.range.from);
    l.push_back("              to   = " + in.range.to);
    l.push_back("  No. of Samples   = " + FixedField(s.StatCount[1], 12, 0));
    l.push_back("  ");
    l.push_back(withUnits("  Maximum          = ", s.StatMax, b));
    l.push_back(withUnits("  Minimum          = ", s.StatMin, b));
    l.push_back("  Max./Min.        = " + FixedField(s.StatMaxMin[1], 12, e) +
                FixedField(s.StatMaxMin[2], 15, e));
    l.push_back(withUnits("  Range            = ", s.StatRange, b));
    // The file carries the mean with the extended decimals, the grid with the basic ones.
    l.push_back(withUnits("  Mean of NN       = ", s.StatMean, e));
    l.push_back(withUnits("  Mean of dNN (MSD)= ", s.StatMeanDiff, e));
    l.push_back(withUnits("  Median           = ", s.StatMedian, b));
    l.push_back(withUnits("  95% Conf. Interv.= ", s.StatCI95, e));
    l.push_back(withUnits("  99% Conf. Interv.= ", s.StatCI99, e));
    l.push_back("  logHRV           = " + ValueField(s.StatLnHRV[1], 12, e) +
                ValueField(s.StatLnHRV[2], 15, e));
    l.push_back("  Coef. of Variance= " + FixedField(s.StatCV[1], 12, e) + " %" +
                FixedField(s.StatCV[2], 13, e) + " %");
    l.push_back("  Variance         = " + FixedField(s.StatVariance[1], 12, e) + " " + rr + "*" + rr +
                FixedField(s.StatVariance[2], 9, e) + " " + hr + "*" + hr);
    l.push_back(withUnits("  Std. Deviation   = ", s.StatSDNN, e));
    l.push_back(withUnits("  Std. Error       = ", s.StatSE, e));
    l.push_back(withUnits("  SDSD             = ", s.StatSDSD, e));
    l.push_back(withUnits("  RMSSD            = ", s.StatRMSSD, e));
    l.push_back("  " + withoutColon(names[17]) + "       = " + FixedField(s.StatNN[1], 12, 0));
    l.push_back("  " + withoutColon(names[18]) + "            = " + FixedField(s.StatPNN[1], 12, e) + " %");
    if (in.segmentStatsRun) {
        char len[32];
        std::snprintf(len, sizeof len, "%12d", in.segmentLength);
        l.push_back("  Segment Length   = " + std::string(len) + " s");
        if (in.segmentStatsValid) {
            l.push_back("  No. of Segments  = " + FixedField(s.StatSegments[1], 12, 0));
            l.push_back(withUnits("  SDANN            = ", s.StatSDANN, e));
            l.push_back(withUnits("  SDNN Index       = ", s.StatSDNNIndex, e));
            l.push_back(withUnits("  SDASD            = ", s.StatSDASD, e));
        } else {
            // A segment without beats: the summaries over every segment are not defined, as the grid
            // shows them; the lines stay, so the file says so instead of ending early.
            const double none = std::nan("");
            l.push_back("  No. of Segments  = " + ValueField(none, 12, 0));
            for (const char* label : {"  SDANN            = ", "  SDNN Index       = ", "  SDASD            = "})
                l.push_back(label + ValueField(none, 12, e) + ValueField(none, 15, e));
        }
    }
    return l;
}

} // namespace tavrin
