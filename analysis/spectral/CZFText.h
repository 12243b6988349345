#pragma once
// Texts of the CZF window's exports and report: the variogram file, the results file and the band
// lines of the report memo, over the window's last computation.
#include <array>
#include <string>
#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/spectral/CZFCalc.h"

namespace tavrin {

inline const std::string CZFTitle = "CZF (Conte, Zbilut, Federici) Analysis";
inline const std::string CZFNoFFTText = "FFT/CZF ratios cannot be calculated. FFT Analysis is not performed.";

struct TCZFExportInput {
    std::string dataFileName, from, to, duration;
    bool withDuration = false; // ActualTime or Zoomed
    const TCZFVariogram* variogram = nullptr;
    TCZFResults results;
    bool fftDone = false; // an FFT spectrum was computed: the ratios can be given
    std::array<double, 5> fftBandArea{};
};

// "CZF Variogram files": the four heading lines, the column caption, then frequency (8 decimals),
// two tabs and the variogram value (3 decimals) per lag.
std::vector<std::string> CZFVariogramLines(const TCZFExportInput& in);
// "CZF Results files": the heading lines, the sums, shares, n.u. and ratios, then the FFT/CZF
// ratios or the line saying they cannot be given.
std::vector<std::string> CZFResultLines(const TCZFExportInput& in);
// The report memo: the VLF, LF and HF lines with their range and the total line.
std::vector<std::string> CZFReportMemoLines(const TCZFResults& r, const TFrequencyBands& bands);

} // namespace tavrin
