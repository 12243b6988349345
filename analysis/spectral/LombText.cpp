#include "analysis/spectral/LombText.h"

#include "analysis/spectral/FFTAnCalc.h"
#include "analysis/spectral/FFTAnText.h"
#include "analysis/timedomain/StatText.h"

namespace tavrin {

namespace {
std::vector<std::string> heading(const TLombExportInput& in, int resolutionDecimals) {
    std::vector<std::string> h = {"Lomb Periodogram", in.power ? "Power Spectrum" : "Amplitude Spectrum"};
    std::string of = "of " + in.dataFileName + " from " + in.from + " to " + in.to;
    if (in.withDuration) of += " (duration= " + in.duration + ")";
    h.push_back(of);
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
    for (std::size_t k = 0; k < in.frequency.size() && k < in.values.size(); ++k)
        lines.push_back(FixedField(in.frequency[k], 0, 5) + "  " + FixedField(in.values[k], 0, 7));
    return lines;
}

std::vector<std::string> LombAreaTableLines(const TLombExportInput& in, bool header) {
    std::vector<std::string> lines;
    const TBandResults& r = in.results;
    if (header) {
        lines = heading(in, 3);
        lines.push_back(" ");
        const std::vector<std::string> ratios = AreaTableRatioLines(r, in.meanRR);
        lines.insert(lines.end(), ratios.begin(), ratios.end());
        lines.push_back(" ");
        lines.push_back(in.power ? "  Range (Hz)    max Freq. (Hz)   Power (ms*ms)  Power (n.u.)       %       "
                                 : "  Range (Hz)    max Freq. (Hz)   Power (ms)  Power (n.u.)       %       ");
        lines.push_back(" ");
    }
    const std::vector<std::string> bandRows = AreaTableBandRows(r, in.bands, in.nuUndefined);
    lines.insert(lines.end(), bandRows.begin(), bandRows.end());
    return lines;
}

} // namespace tavrin
