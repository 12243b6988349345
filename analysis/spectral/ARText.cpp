/*
 * Turns one filled export input into the lines of two text files. Both start from the same
 * three-line heading and differ there only in the decimals of the resolution; the table's rows
 * themselves come from the shared AreaTableLines.
 */
#include "analysis/spectral/ARText.h"

#include "analysis/frame/FrameText.h"
#include "analysis/spectral/FFTAnText.h"

namespace tavrin {

namespace {
std::vector<std::string> heading(const TARExportInput& in, int resolutionDecimals) {
    std::vector<std::string> h = {"RR Autoregressive Spectrum"};
    h.push_back(ExportRangeLine(in));
    h.push_back("(" + std::to_string(in.sampleCount) + " data points,   order = " + std::to_string(in.order) +
                "   res.=" + FixedField(in.freqStep, 0, resolutionDecimals) + " Hz)");
    return h;
}
} // namespace

std::vector<std::string> ARDensityLines(const TARExportInput& in) {
    std::vector<std::string> lines = heading(in, 4);
    lines.push_back("  ");
    lines.push_back(in.normalizedUnits ? "Freq.(Hz)  Normalized units(n.u.)" : "Freq.(Hz)  Absolute units(sec*sec/Hz)");
    lines.push_back("  ");
    lines.push_back("  ");
    // The shorter vector sets the number of rows: 512 frequencies with 500 values give 500 rows,
    // and nothing is read past either end.
    for (std::size_t k = 0; k < in.frequency.size() && k < in.values.size(); ++k)
        lines.push_back(FixedField(in.frequency[k], 0, 5) + "  " + FixedField(in.values[k], 0, 7));
    return lines;
}

std::vector<std::string> ARAreaTableLines(const TARExportInput& in, bool header) {
    return AreaTableLines(in, heading(in, 3), header);
}

} // namespace tavrin
