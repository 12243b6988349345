#pragma once
// Texts of the Lomb window's exports: the spectral density file and the band table with and without
// its header, over the window's last drawing pass.
#include <string>
#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/spectral/FFTAnText.h"

namespace tavrin {

struct TLombExportInput : TSpectrumExportHead {
    bool power = false;
    std::vector<double> frequency, values; // values as drawn
    double resolution = 0;
};

// "Spectrum Density files": four heading lines (resolution with 4 decimals), the column caption, then
// Str(f, 0, 5) + "  " + Str(v, 0, 7) per point.
std::vector<std::string> LombDensityLines(const TLombExportInput& in);
// "Spectrum Area Table" (header = true; resolution with 3 decimals, ratio lines when LF is not 0) and
// "... - NO Header": one row per band switched on, none when TotalPower is 0.
std::vector<std::string> LombAreaTableLines(const TLombExportInput& in, bool header);

} // namespace tavrin
