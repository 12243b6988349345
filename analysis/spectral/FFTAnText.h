#pragma once
// Texts of the FFT window's exports and report: the spectral density file (frequency and value
// pairs), the band table with and without its header, and the report's band memo. Plain functions
// over the window's last computation.
#include <string>
#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/spectral/FFTAnCalc.h"

namespace tavrin {

struct TFFTExportInput {
    int kind = 3; // 1 Amplitude, 2 RMS, 3 Power
    std::string dataFileName, from, to, duration;
    bool withDuration = false; // ActualTime or Zoomed
    int32_t sampleCount = 0;
    int windowIndex = 0;
    double lineSpacing = 0;
    bool logarithmic = false;
    bool normalizedUnits = false; // n.u. in force (linear scale, defined divisor)
    TSpectrumView spectrum;
    double divisor = 1;
    bool freqAuto = true;
    double freqMin = 0, freqMax = 0;
    TBandResults results;
    TFrequencyBands bands;
    double meanRR = 0;
    bool nuUndefined = false;
};

// "Spectrum Density files": header, caption, then Str(f, 0, 5) + "  " + Str(v, 0, 7) per line from
// the lower end of the frequency range to the last line at or below its upper end (never past the
// spectrum's last line).
std::vector<std::string> FFTDensityLines(const TFFTExportInput& in);
// "Spectrum Area Table" (header = true) and "... - NO Header": one row per band switched on; none
// when TotalPower is 0.
std::vector<std::string> FFTAreaTableLines(const TFFTExportInput& in, bool header);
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
