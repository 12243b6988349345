/*
 * Formats the settings and summary values of an analysis as three blocks of eight label and value
 * texts. CurrentTableDataInput copies the program-wide values and the caller's segment and
 * spectrum settings into one plain structure, and PodatkiTabele turns such a structure into text.
 * Values that do not belong to the requested segmentation travel between the two as NaN, which
 * SummaryText shows as dashes. The band texts can also be had singly, for captions and ranges.
 */
#include "analysis/timefreq/PodatkiTabele.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "analysis/frame/FrameText.h"
#include "platform/sys/Sys.h"

namespace tavrin {

namespace {
const std::array<std::string, 5> kBandNames = {"ULF", "VLF", "LF", "HF", "VHF"};

std::string fixed(double v, int decimals) { return platform::sys::fixedNumberText(v, decimals); }

// The flag changes the notation only; the argument is in seconds either way.
std::string duration(double seconds, bool hmsAxis) {
    return hmsAxis ? "   " + DurationHms(seconds) + " (h:m:s)" : "   " + fixed(seconds, 1) + " s";
}
} // namespace

// to_chars without a precision writes as few digits as still read back to the same double, so
// limits such as 0.04 show no rounding tail or padding zeros.
std::string ShortestText(double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

std::string BandCaption(const TFrequencyBands& bands, int b) {
    // The limits of a disabled band are not shown, whatever values they hold.
    if (!bands.Enabled[b]) return kBandNames[b] + " Band Disabled";
    return kBandNames[b] + " (" + ShortestText(bands.Low[b]) + " Hz to " + ShortestText(bands.High[b]) + " Hz)";
}

std::string BandRangeText(const TFrequencyBands& bands, int b) {
    if (!bands.Enabled[b]) return "   " + kBandNames[b] + " Band Disabled";
    return "   " + ShortestText(bands.Low[b]) + " Hz to " + ShortestText(bands.High[b]) + " Hz";
}

// The NaN test comes before the formatting, so an undefined value gets neither decimals nor a
// unit. An empty unit adds no trailing blank.
std::string SummaryText(double v, int decimals, const std::string& unit) {
    if (std::isnan(v)) return "   ---";
    return "   " + fixed(v, decimals) + (unit.empty() ? "" : " " + unit);
}

// Row r of a value block answers row r of the label block with the same index. The two are filled
// separately, so a row moved in one must be moved in the other.
TTableData PodatkiTabele(const TTableDataInput& in) {
    TTableData t;
    t.labels[0] = {"     Created:        ", "     Record Duration:", "     Zoom:           ",
                   "     Analysed Time:  ", "     No. of Segments:", "     Segment Length: ",
                   "     Overlapping:    ", "     Smoothing:      "};
    t.labels[1] = {"     SDANN:          ", "     SDNN Index:     ", "     SDASD:          ",
                   "     SD1 mean:       ", "     SD2 mean:       ", "     SD1/SD2 mean:   ",
                   "     CSI mean:       ", "     CVI mean:       "};
    t.labels[2] = {"     FFT Data Points:", "     Spectrum Type:  ", "     Window:         ",
                   "     ULF Range:      ", "     VLF Range:      ", "     LF Range:       ",
                   "     HF Range:       ", "     VHF Range:      "};

    auto& v1 = t.values[0];
    v1[0] = "   " + in.fileDate + "  " + in.fileTime;
    v1[1] = duration(in.recordEnd, in.timeAxisHMS);
    // The start of the recording is a fraction of a day and the selection is in seconds. The clock
    // form divides the seconds by 86400, the plain form multiplies the start by it: a start of 0.5
    // and a selection at 30 s read 43230.0.
    if (in.timeAxisHMS)
        v1[2] = "   " + ClockHms(in.recordingStartTime + in.selStart / 86400.0) + " to " +
                ClockHms(in.recordingStartTime + in.analysedEnd / 86400.0);
    else
        v1[2] = "   " + fixed(in.selStart + in.recordingStartTime * 86400.0, 1) + " to " +
                fixed(in.analysedEnd + in.recordingStartTime * 86400.0, 1) + " s";
    v1[3] = duration(in.selEnd - in.selStart, in.timeAxisHMS);
    v1[4] = "   " + std::to_string(in.segmentCount);
    v1[5] = "   " + std::to_string(in.segmentLength) + " s";
    // The step is the distance between segment starts in percent of the length, so the overlap is
    // what remains to 100: a step of 75 reads "25 %".
    v1[6] = in.segmentStep == 100 ? "   None" : "   " + std::to_string(100 - in.segmentStep) + " %";
    v1[7] = in.smoothing ? "   Yes (Index = " + std::to_string(in.smoothIndex) + ")" : "   None";

    auto& v2 = t.values[1];
    // These three follow the quantity shown, in ms or bpm, with the caller's number of decimals.
    // The Poincare means below have a fixed unit and four decimals in either mode.
    v2[0] = SummaryText(in.sdann, in.statDecimals, in.unit);
    v2[1] = SummaryText(in.sdnnIndex, in.statDecimals, in.unit);
    v2[2] = SummaryText(in.sdasd, in.statDecimals, in.unit);
    // A mean no segment defines reads as not defined.
    v2[3] = SummaryText(in.poincare.SD1Mean, 4, "ms");
    v2[4] = SummaryText(in.poincare.SD2Mean, 4, "ms");
    v2[5] = SummaryText(in.poincare.RatioMean, 4, "");
    v2[6] = SummaryText(in.poincare.CSIMean, 4, "");
    v2[7] = SummaryText(in.poincare.CVIMean, 4, "");

    auto& v3 = t.values[2];
    v3[0] = "   " + std::to_string(in.fftPoints);
    // Type names are indexed from 1, and a type outside 1 to 3 is shown as 3, power. The window
    // index starts at 0 and falls back to 0 outside 0 to 11, so neither name table is read out of
    // range.
    const int type = in.spectrumType >= 1 && in.spectrumType <= 3 ? in.spectrumType : 3;
    v3[1] = "   " + SpectrumTypeNames[type];
    v3[2] = "   " + WindowFunctionNames[in.window >= 0 && in.window < 12 ? in.window : 0];
    // The five bands fill rows 3 to 7, in the order of the range labels above.
    for (int b = 0; b < 5; ++b) v3[3 + b] = BandRangeText(in.bands, b);
    return t;
}

// Reads the globals at the moment of the call, so the result is a snapshot: after a change of
// selection, mode or statistics the caller has to ask again.
TTableDataInput CurrentTableDataInput(int segmentCount, int segmentLength, int segmentStep, int spectrumType,
                                      int window, bool smoothing, int smoothIndex) {
    TTableDataInput in;
    in.fileDate = FileDateText;
    in.fileTime = FileTimeText;
    in.recordEnd = RecordEnd;
    in.timeAxisHMS = TimeAxisHMS;
    in.recordingStartTime = RecordingStartTime;
    in.selStart = SelStart;
    in.selEnd = SelEnd;
    in.analysedEnd = AnalysedEnd;
    in.segmentCount = segmentCount;
    in.segmentLength = segmentLength;
    in.segmentStep = segmentStep;
    in.smoothing = smoothing;
    in.smoothIndex = smoothIndex;
    // The same rule as in BuildResultsTable: anything but 2 means RR. The one index picks both the
    // statistics and their unit, which keeps them matched.
    const int m = RriHrMode == 2 ? 2 : 1;
    in.sdann = TimeDomainStats.StatSDANN[m];
    in.sdnnIndex = TimeDomainStats.StatSDNNIndex[m];
    in.sdasd = TimeDomainStats.StatSDASD[m];
    in.unit = SeriesUnits[m];
    in.poincare = SegmentPoincareSummary;
    // Must follow the assignments above, since it overwrites them. Only the fields of this
    // structure become NaN; the program-wide statistics stay as they are.
    if (!SegmentStatsFor(segmentLength, segmentStep)) {
        // The segment part was refused, not run or run on another segmentation: its summaries are
        // not results of these segments.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        in.sdann = in.sdnnIndex = in.sdasd = nan;
        for (double* v : {&in.poincare.SD1Mean, &in.poincare.SD2Mean, &in.poincare.RatioMean, &in.poincare.CSIMean,
                          &in.poincare.CVIMean})
            *v = nan;
    }
    in.fftPoints = FftPoints;
    in.spectrumType = spectrumType;
    in.window = window;
    in.bands = FrequencyBands;
    return in;
}

} // namespace tavrin
