/*
 * Turns trend fits and times into the texts of the read-outs, the chart title, the report rows and
 * the export. Times arrive in seconds from the record start, while the recording start is a
 * fraction of days, so one of them is scaled by 86400 before they are added. TrendRow is the
 * common base of the table rows, and CurrentTrendTable gathers the program-wide results that those
 * rows print.
 */
#include "analysis/timedomain/TrendText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/core/TachoText.h"
#include "analysis/timedomain/StatText.h"

namespace tavrin {

namespace {
std::string oneDecimal(double v) {
    // The largest double has 309 digits before the point, so 512 characters hold any value.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%0.1f", v);
    return buf;
}
} // namespace

TTrendRange MakeTrendRange(double selStart, double selEnd, double recordingStartTime, bool timeAxisHMS) {
    TTrendRange r;
    if (timeAxisHMS) {
        // A start of 0.5 days and a selStart of 90 s give 12:01:30.
        r.from = ClockHms(recordingStartTime + selStart / 86400.0);
        r.to = ClockHms(recordingStartTime + selEnd / 86400.0);
        // Whole hours: a long record is never folded at a day.
        r.duration = DurationHms(selEnd - selStart);
    } else {
        // The same start is 43200 s on a seconds axis, so a selStart of 90 reads 43290.0 s.
        const double offset = recordingStartTime * 86400.0;
        r.from = oneDecimal(offset + selStart) + " s";
        r.to = oneDecimal(offset + selEnd) + " s";
        r.duration = oneDecimal(selEnd - selStart) + " s";
    }
    return r;
}

std::vector<std::string> MakeTrendTitleLines(const TTrendRange& range, bool withDuration, int curveKind) {
    std::string first = "Analysis from " + range.from + " to " + range.to;
    if (withDuration) first += " (duration= " + range.duration + ")";
    // The equation names are read at 1 to 4, so a kind outside that range is brought to the nearer
    // end.
    const int k = std::clamp(curveKind, 1, 4);
    return {first, "Curvefit Equation: " + TrendEquationNames[k]};
}

std::string TrendValueText(double value, int decimals) {
    if (!std::isfinite(value)) return "-";
    return FixedText(value, decimals);
}

std::string TrendMeasureTimeText(double t, double recordingStartTime, bool timeAxisHMS) {
    if (timeAxisHMS) return HmsText(recordingStartTime + t / 86400.0);
    return oneDecimal(recordingStartTime * 86400.0 + t);
}

std::string TrendTimeField(double t, const TTrendRowFormat& f) {
    if (f.timeAxisHMS) return "   " + ClockHms(f.recordingStartTime + t / 86400.0);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%10.1f", f.recordingStartTime * 86400.0 + t);
    return buf;
}

std::string TrendValueField(double value, const TTrendRowFormat& f) {
    if (!std::isfinite(value)) {
        // A width of 14 gives 13 blanks and the dash. The lower limit of 1 keeps w - 1 from going
        // negative and becoming a huge string length.
        const int w = std::max(1, f.valueWidth);
        return std::string(w - 1, ' ') + "-";
    }
    return FixedField(value, f.valueWidth, f.decimals);
}

std::string TrendRow(double from, double to, const TTrendFit& fit, const TTrendRowFormat& f) {
    return TrendTimeField(from, f) + TrendTimeField(to, f) + TrendValueField(fit.A, f) +
           TrendValueField(fit.B, f) + TrendValueField(fit.R2, f) + TrendValueField(fit.SEE, f);
}

std::string TrendSegmentRow(int32_t n, int32_t length, const TTrendFit& fit, const TTrendRowFormat& f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%3d", n + 1);
    // The product is formed in double, so a long grid cannot overflow 32 bits. Segment 2 of length
    // 60 runs from 120 to 180 and is printed as number 3.
    const double L = length;
    return buf + TrendRow(n * L, (n + 1) * L, fit, f);
}

std::vector<std::string> TrendUpperRows(const TTrendTableInput& in) {
    std::vector<std::string> rows{TrendRow(0, in.recordEnd, in.whole, in.format)};
    if (in.zoomed) rows.push_back(TrendRow(in.selStart, in.selEnd, in.selection, in.format));
    return rows;
}

std::vector<std::string> TrendSegmentRows(const TTrendTableInput& in) {
    std::vector<std::string> rows;
    rows.reserve(in.segments.size());
    // The position in the list carries the segment number: entry k is segment firstSegment + k.
    for (std::size_t k = 0; k < in.segments.size(); ++k)
        rows.push_back(TrendSegmentRow(in.firstSegment + static_cast<int32_t>(k), in.segmentLength,
                                       in.segments[k], in.format));
    return rows;
}

std::vector<std::string> MakeTrendExportLines(const TTrendExportInput& in) {
    std::string of = "of " + in.dataFileName + " from " + in.range.from + " to " + in.range.to;
    if (in.withDuration) of += " (duration= " + in.range.duration + ")";
    std::vector<std::string> lines = {
        "TREND ANALYSIS",
        of,
        "  ",
        "  ",
        "  Curvefit Equation : " + TrendEquationNames[std::clamp(in.curveKind, 1, 4)],
        "  ",
        "  ",
        "     from       to       Coef. A       Coef. B         R*R         SEE",
        "  ",
    };
    const TTrendTableInput& t = in.table;
    lines.push_back(TrendRow(0, t.recordEnd, t.whole, t.format));
    // Holds the same rows as TrendUpperRows, but with a spacer line between them.
    if (t.zoomed) {
        lines.push_back("  ");
        lines.push_back(TrendRow(t.selStart, t.selEnd, t.selection, t.format));
    }
    lines.push_back("  ");
    for (std::string& row : TrendSegmentRows(t))
        lines.push_back(std::move(row));
    return lines;
}

// Expects ComputeTrend to have run, since the slots and the segment range come from its last
// results.
TTrendTableInput CurrentTrendTable(int valueWidth) {
    TTrendTableInput in;
    in.format = {valueWidth, DecimalsExtended, RecordingStartTime, TimeAxisHMS};
    in.recordEnd = RecordEnd;
    in.zoomed = Zoomed;
    in.selStart = SelStart;
    in.selEnd = SelEnd;
    const int kind = std::clamp<int>(TrendCurveKind, 1, 4);
    in.whole = TrendSlot(1, kind);
    in.selection = TrendSlot(2, kind);
    in.firstSegment = TrendFirstSegment;
    in.segmentLength = SegmentLength;
    // Segment n sits in slot n + 3, so a first segment of 3 is read from slot 6.
    for (int32_t k = 0; k < TrendSegmentCount; ++k)
        in.segments.push_back(TrendSlot(TrendFirstSegment + k + 3, kind));
    return in;
}

} // namespace tavrin
