#include "analysis/spectral/ARText.h"

#include "analysis/spectral/FFTAnText.h"
#include "analysis/timedomain/StatText.h"

namespace tavrin {

namespace {
std::vector<std::string> heading(const TARExportInput& in, int resolutionDecimals) {
    std::vector<std::string> h = {"RR Autoregressive Spectrum"};
    std::string of = "of " + in.dataFileName + " from " + in.from + " to " + in.to;
    if (in.withDuration) of += " (duration= " + in.duration + ")";
    h.push_back(of);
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
    for (std::size_t k = 0; k < in.frequency.size() && k < in.values.size(); ++k)
        lines.push_back(FixedField(in.frequency[k], 0, 5) + "  " + FixedField(in.values[k], 0, 7));
    return lines;
}

std::vector<std::string> ARAreaTableLines(const TARExportInput& in, bool header) {
    std::vector<std::string> lines;
    if (header) {
        lines = heading(in, 3);
        lines.push_back(" ");
        const std::vector<std::string> ratios = AreaTableRatioLines(in.results, in.meanRR);
        lines.insert(lines.end(), ratios.begin(), ratios.end());
        lines.push_back(" ");
        lines.push_back("  Range (Hz)    max Freq. (Hz)   Power (ms*ms)  Power (n.u.)       %       ");
        lines.push_back(" ");
    }
    const std::vector<std::string> rows = AreaTableBandRows(in.results, in.bands, in.nuUndefined);
    lines.insert(lines.end(), rows.begin(), rows.end());
    return lines;
}

} // namespace tavrin
