#pragma once
// Texts of the FFT window's exports and report: the spectral density file (frequency and value
// pairs), the band table with and without its header, and the report's band memo. Plain functions
// over the window's last computation.
#include <string>
#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/frame/FFTAnCalc.h"

namespace tavrin {

// What every spectrum window's export texts share: the file, the analysed range and the bands.
struct TSpectrumExportHead {
    std::string dataFileName, from, to, duration;
    bool withDuration = false;    // ActualTime or Zoomed
    bool normalizedUnits = false; // n.u. in force
    TBandResults results;
    TFrequencyBands bands;
    double meanRR = 0;
    bool nuUndefined = false;
};
// "of <file> from <from> to <to>" with " (duration= ...)" when asked for.
std::string ExportRangeLine(const TSpectrumExportHead& in);

struct TFFTExportInput : TSpectrumExportHead {
    int kind = 3; // 1 Amplitude, 2 RMS, 3 Power
    int32_t sampleCount = 0;
    int windowIndex = 0;
    double lineSpacing = 0;
    bool logarithmic = false; // normalizedUnits only on the linear scale with a defined divisor
    TSpectrumView spectrum;
    double divisor = 1;
    bool freqAuto = true;
    double freqMin = 0, freqMax = 0;
};

// "Spectrum Density files": header, caption, then Str(f, 0, 5) + "  " + Str(v, 0, 7) per line from
// the lower end of the frequency range to the last line at or below its upper end (never past the
// spectrum's last line).
std::vector<std::string> FFTDensityLines(const TFFTExportInput& in);
// "Spectrum Area Table" (header = true) and "... - NO Header": one row per band switched on; none
// when TotalPower is 0.
std::vector<std::string> FFTAreaTableLines(const TFFTExportInput& in, bool header);
// An area table: with its header the heading lines, the ratio lines and the column captions above
// the band rows; without it the band rows alone.
std::vector<std::string> AreaTableLines(const TSpectrumExportHead& in, const std::vector<std::string>& heading,
                                        bool header, const std::string& powerCaption = "Power (ms*ms)");
// The area table's ratio and CCV lines: none when LF is 0, only CCVLF when HF is 0.
std::vector<std::string> AreaTableRatioLines(const TBandResults& r, double meanRR);
// The area table's band rows: one per band switched on, none when TotalPower is 0.
std::vector<std::string> AreaTableBandRows(const TBandResults& r, const TFrequencyBands& bands, bool nuUndefined);
// One band row of the area table.
std::string FFTAreaRow(double low, double high, double peak, double power, double powerNU, double percent,
                       bool nuUndefined);
// The report's band memo: a line per band switched on and the total line.
std::vector<std::string> FFTReportMemoLines(const TBandResults& r, const TFrequencyBands& bands, bool nuUndefined);

} // namespace tavrin
