/*
 * Builds the plain text lines of the spectrum exports and of the report's band memo from values
 * already computed; nothing here calculates a spectrum or writes a file. The density export and
 * the full area table start from the same heading, which includes the range line. AreaTableLines
 * puts a table together from the ratio lines and band rows and takes its heading from the caller,
 * so another spectrum window can supply its own. Where normalized units are undefined, the tables
 * print "---" in a column of unchanged width.
 */
#include "analysis/spectral/FFTAnText.h"

#include <algorithm>
#include <cmath>

#include "analysis/frame/FrameText.h"

namespace tavrin {

std::string ExportRangeLine(const TSpectrumExportHead& in) {
    std::string of = "of " + in.dataFileName + " from " + in.from + " to " + in.to;
    if (in.withDuration) of += " (duration= " + in.duration + ")";
    return of;
}

namespace {
std::vector<std::string> heading(const TFFTExportInput& in) {
    std::vector<std::string> h;
    // The name tables are indexed directly, so kind is held to 1..3 and the window index below to
    // 0..11; a value outside prints the nearest name instead of reading past the table.
    h.push_back("RR " + SpectrumTypeNames[std::clamp(in.kind, 1, 3)] + " Spectrum");
    h.push_back(ExportRangeLine(in));
    h.push_back("(" + std::to_string(in.sampleCount) + " data points, " +
                WindowFunctionNames[std::clamp(in.windowIndex, 0, 11)] + " Window, res.=" +
                FixedField(in.lineSpacing, 0, 4) + " Hz/line)");
    return h;
}

std::string rightAligned(const std::string& s, std::size_t width) {
    // The length test comes first because width - s.size() is unsigned and would wrap for a longer
    // text. Such a text is returned whole, not cut.
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}
} // namespace

std::vector<std::string> FFTDensityLines(const TFFTExportInput& in) {
    std::vector<std::string> lines = heading(in);
    lines.push_back("  ");
    if (in.logarithmic)
        lines.push_back("Freq.(Hz)     SPD (dB)");
    else if (in.normalizedUnits)
        lines.push_back("Freq.(Hz)  Normalized units(n.u.)");
    else
        lines.push_back("Freq.(Hz)  Absolute units(" + SpectrumUnitsSec[std::clamp(in.kind, 1, 3)] + ")");
    lines.push_back("  ");
    lines.push_back("  ");
    const TSpectrumView& s = in.spectrum;
    // With the automatic range the stored limits are ignored and the export runs from 0 to the
    // spectrum's span.
    const double lo = in.freqAuto ? 0 : in.freqMin;
    const double hi = in.freqAuto ? s.span : in.freqMax;
    for (int32_t i = 0; i < s.lines; ++i) {
        const double f = s.frequency(i);
        if (f >= lo) lines.push_back(FixedField(f, 0, 5) + "  " + FixedField(s.values[i] / in.divisor, 0, 7));
        // The upper end is tested on the next line, after the current one is written. With lines
        // at 0.1, 0.2 and 0.3 Hz and hi = 0.25, 0.2 is written and the loop stops because 0.3 is
        // above 0.25.
        if (s.frequency(i + 1) > hi) break;
    }
    return lines;
}

std::string FFTAreaRow(double low, double high, double peak, double power, double powerNU, double percent,
                       bool nuUndefined) {
    return FixedField(low, 5, 3) + "  " + FixedField(high, 0, 3) + FixedField(peak, 15, 3) +
           FixedField(power, 15, 2) + (nuUndefined ? rightAligned("---", 15) : FixedField(powerNU, 15, 3)) +
           FixedField(percent, 15, 2);
}

std::vector<std::string> AreaTableRatioLines(const TBandResults& r, double meanRR) {
    std::vector<std::string> lines;
    const TBandRatios q = BandRatios(r, meanRR);
    // The HF lines are nested inside the LF test, so a missing LF drops CCVHF too, even when HF
    // has power.
    if (q.lf) {
        if (q.hf) {
            lines.push_back("LF/HF      = " + FixedField(q.lfhf, 0, 4));
            lines.push_back("LF/(LF+HF) = " + FixedField(q.lfShare, 0, 4));
            lines.push_back("HF/(LF+HF) = " + FixedField(q.hfShare, 0, 4));
            lines.push_back("CCVHF      = " + FixedField(q.ccvHF, 0, 4) + " %");
        }
        lines.push_back("CCVLF      = " + FixedField(q.ccvLF, 0, 4) + " %");
    }
    return lines;
}

std::vector<std::string> AreaTableBandRows(const TBandResults& r, const TFrequencyBands& bands, bool nuUndefined) {
    std::vector<std::string> lines;
    // TotalPower divides the percentage below, so zero gives no rows at all. A band of 250 in a
    // total of 1000 gives 25.00.
    if (r.TotalPower != 0)
        for (int b = 0; b < 5; ++b)
            if (bands.Enabled[b])
                lines.push_back(FFTAreaRow(bands.Low[b], bands.High[b], r.PeakFreq[b], r.Power[b], r.PowerNU[b],
                                           100 * r.Power[b] / r.TotalPower, nuUndefined));
    return lines;
}

std::vector<std::string> FFTAreaTableLines(const TFFTExportInput& in, bool header) {
    return AreaTableLines(in, heading(in), header);
}

std::vector<std::string> AreaTableLines(const TSpectrumExportHead& in, const std::vector<std::string>& heading,
                                        bool header, const std::string& powerCaption) {
    std::vector<std::string> lines;
    if (header) {
        // Assigning replaces the whole vector, so the heading has to be taken before anything is
        // appended.
        lines = heading;
        lines.push_back(" ");
        const std::vector<std::string> ratios = AreaTableRatioLines(in.results, in.meanRR);
        lines.insert(lines.end(), ratios.begin(), ratios.end());
        lines.push_back(" ");
        lines.push_back("  Range (Hz)    max Freq. (Hz)   " + powerCaption + "  Power (n.u.)       %       ");
        lines.push_back(" ");
    }
    const std::vector<std::string> bandRows = AreaTableBandRows(in.results, in.bands, in.nuUndefined);
    lines.insert(lines.end(), bandRows.begin(), bandRows.end());
    return lines;
}

std::vector<std::string> FFTReportMemoLines(const TBandResults& r, const TFrequencyBands& bands, bool nuUndefined) {
    std::vector<std::string> lines;
    // Unlike the area table, the memo keeps its band rows when the total is 0 and prints "---" for
    // the percentage in place of dividing.
    const bool total = r.TotalPower != 0;
    for (int b = 0; b < 5; ++b) {
        if (!bands.Enabled[b]) continue;
        lines.push_back(BandNames[b] + "    " + FixedField(bands.Low[b], 0, 3) + " - " + FixedField(bands.High[b], 0, 3) +
                        FixedField(r.PeakFreq[b], 13, 3) + FixedField(r.Power[b], 13, 3) +
                        (nuUndefined ? rightAligned("---", 13) : FixedField(r.PowerNU[b], 13, 3)) +
                        (total ? FixedField(100 * r.Power[b] / r.TotalPower, 13, 2) : rightAligned("---", 13)));
    }
    // The total line has no name, range or peak in front; it starts directly with the 13-wide
    // power field.
    lines.push_back(FixedField(r.TotalPower, 13, 3) +
                    (nuUndefined ? rightAligned("---", 13) : FixedField(r.TotalPowerNU, 13, 3)) +
                    rightAligned("100", 13));
    return lines;
}

} // namespace tavrin
