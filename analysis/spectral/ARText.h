#pragma once
// Texts of the autoregressive window's exports: the spectral density file and the band table with
// and without its header, over the window's last pass.
#include <string>
#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/spectral/FFTAnText.h"

namespace tavrin {

struct TARExportInput : TSpectrumExportHead {
    int32_t sampleCount = 0, order = 0;
    double freqStep = 0;
    std::vector<double> frequency, values; // grid points 1..K, values as drawn
};

// "Spectrum Density files": three heading lines (resolution with 4 decimals), the column caption,
// then Str(f, 0, 5) + "  " + Str(v, 0, 7) per grid point.
std::vector<std::string> ARDensityLines(const TARExportInput& in);
// "Spectrum Area Table" (header = true; resolution with 3 decimals) and "... - NO Header".
std::vector<std::string> ARAreaTableLines(const TARExportInput& in, bool header);

} // namespace tavrin
