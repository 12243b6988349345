/*
 * Builds the export texts line by line from one drawing pass: both exports start with the same
 * heading, which differs only in the decimals of the resolution, and the band table's body comes
 * from the FFT window's AreaTableLines.
 */
#include "analysis/spectral/LombText.h"

#include "analysis/frame/FFTAnCalc.h"
#include "analysis/frame/FrameText.h"
#include "analysis/spectral/FFTAnText.h"

namespace tavrin {

namespace {
std::vector<std::string> heading(const TLombExportInput& in, int resolutionDecimals) {
    std::vector<std::string> h = {"Lomb Periodogram", in.power ? "Power Spectrum" : "Amplitude Spectrum"};
    h.push_back(ExportRangeLine(in));
    h.push_back("(" + std::to_string(in.frequency.size()) + " Lomb data points,   " + "   res.=" +
                FixedField(in.resolution, 0, resolutionDecimals) + " Hz)");
    return h;
}
} // namespace

std::vector<std::string> LombDensityLines(const TLombExportInput& in) {
    std::vector<std::string> lines = heading(in, 4);
    lines.push_back("  ");
    if (in.normalizedUnits)
        lines.push_back("Freq.(Hz)  Normalized units(n.u.)");
    else
        lines.push_back(in.power ? "Freq.(Hz)  Absolute units (s*s/Hz)" : "Freq.(Hz)  Absolute units (s/sqrt(Hz))");
    lines.push_back("  ");
    // The shorter of the two series ends the list, so no index runs past either one. A point at
    // 0.04 Hz with the value 12.5 gives "0.04000  12.5000000".
    for (std::size_t k = 0; k < in.frequency.size() && k < in.values.size(); ++k)
        lines.push_back(FixedField(in.frequency[k], 0, 5) + "  " + FixedField(in.values[k], 0, 7));
    return lines;
}

std::vector<std::string> LombAreaTableLines(const TLombExportInput& in, bool header) {
    return AreaTableLines(in, heading(in, 3), header, in.power ? "Power (ms*ms)" : "Power (ms)");
}

} // namespace tavrin
