#pragma once
// The three blocks of settings and results texts that the time-frequency report and the results
// table show beside their data: the record and its segments, the segmented statistics, and the
// spectrum settings. Eight label/value rows each; labels are 21 characters (five blanks, the caption,
// blanks), values begin with three blanks. A pure function over its inputs, plus a reader of the
// program-wide values for the windows.
#include <array>
#include <string>

#include "analysis/core/Variable.h"

namespace tavrin {

struct TTableDataInput {
    std::string fileDate, fileTime;
    double recordEnd = 0;            // s
    bool timeAxisHMS = false;
    double recordingStartTime = 0;   // fraction of a day
    double selStart = 0, selEnd = 0; // s
    double analysedEnd = 0;          // s
    int segmentCount = 0;
    int segmentLength = 0;           // s
    int segmentStep = 100;           // % of the length between segment starts
    bool smoothing = false;
    int smoothIndex = 0;
    double sdann = 0, sdnnIndex = 0, sdasd = 0; // of the quantity shown
    std::string unit;                           // "ms" or "bpm"
    int statDecimals = 4;                       // decimals of SDANN, SDNN Index, SDASD
    TSegmentPoincareSummary poincare;
    int fftPoints = 0;
    int spectrumType = 3; // 1 amplitude, 2 RMS, 3 power
    int window = 0;       // 0..11
    TFrequencyBands bands;
};

struct TTableData {
    // [block 0..2][row 0..7]
    std::array<std::array<std::string, 8>, 3> labels, values;
};

TTableData PodatkiTabele(const TTableDataInput& in);

// A summary value as the grids show it: three blanks, the value with its decimals and, when given, a
// blank and the unit; "   ---" for a value not defined (NaN).
std::string SummaryText(double v, int decimals, const std::string& unit);

// The program-wide values of the record, selection, statistics and bands, with the window's own
// segments (count, length in s, step in %) and spectrum settings. Statistics of another segmentation
// are not its values: their summaries read as not defined.
TTableDataInput CurrentTableDataInput(int segmentCount, int segmentLength, int segmentStep, int spectrumType,
                                      int window, bool smoothing, int smoothIndex);

// The shortest decimal text that reads back as the value ("0.04").
std::string ShortestText(double value);
// "ULF (0 Hz to 0.0033 Hz)"-style caption of a band, or "ULF Band Disabled".
std::string BandCaption(const TFrequencyBands& bands, int band);
// The band's range as the settings show it: "   0.04 Hz to 0.15 Hz" or "   LF Band Disabled".
std::string BandRangeText(const TFrequencyBands& bands, int band);

} // namespace tavrin
