/*
 * Builds the lines of the two exports and of the report's band table as plain strings, leaving the
 * writing to the caller. Both exports open with the same heading. The results export takes its
 * figures ready formatted from CZFReadoutTexts, while the report table computes its own shares and
 * pads them into columns.
 */
#include "analysis/spectral/CZFText.h"

#include "analysis/frame/FrameText.h"

namespace tavrin {

namespace {
std::vector<std::string> heading(const TCZFExportInput& in) {
    std::string range = "of " + in.dataFileName + " from " + in.from + " to " + in.to;
    if (in.withDuration) range += " (duration= " + in.duration + ")";
    // The pointer is null by default, so the caller has to set it before asking for either export.
    const TCZFVariogram& v = *in.variogram;
    return {CZFTitle, range, CZFFoot(v.lagCount, v.freqStep), "  "};
}
// A value right-aligned in 13 characters with 3 decimals; "---" stays "---".
std::string column(const std::string& text) {
    // Longer text is returned whole, because 13 - text.size() is unsigned and would wrap. A "---"
    // gets ten leading spaces.
    return text.size() >= 13 ? text : std::string(13 - text.size(), ' ') + text;
}
std::string column(double v) { return FixedField(v, 13, 3); }
} // namespace

std::vector<std::string> CZFVariogramLines(const TCZFExportInput& in) {
    std::vector<std::string> lines = heading(in);
    lines.push_back("Freq.(Hz)\t\tVariogram-Values (ms*ms)");
    lines.push_back("  ");
    lines.push_back("  ");
    const TCZFVariogram& v = *in.variogram;
    // Starts at 1 because slot 0 holds no variogram value.
    for (int32_t m = 1; m <= v.lagCount; ++m)
        lines.push_back(FixedField(v.frequency[m], 0, 8) + "\t\t" + FixedField(v.variogram[m], 0, 3));
    return lines;
}

std::vector<std::string> CZFResultLines(const TCZFExportInput& in) {
    std::vector<std::string> lines = heading(in);
    const TCZFReadouts t = CZFReadoutTexts(in.results, in.fftBandArea);
    lines.push_back(" ");
    lines.push_back("VLF (ms*ms)        = " + t.vlf);
    lines.push_back("LF (ms*ms)         = " + t.lf);
    lines.push_back("HF (ms*ms)         = " + t.hf);
    lines.push_back("Total var. (ms*ms) = " + t.total);
    lines.push_back("VLF (%)            = " + t.vlfPct);
    lines.push_back("LF (%)             = " + t.lfPct);
    lines.push_back("HF (%)             = " + t.hfPct);
    lines.push_back("LF (n.u.)          = " + t.lfNU);
    lines.push_back("HF (n.u.)          = " + t.hfNU);
    lines.push_back("LF/HF              = " + t.lfhf);
    lines.push_back("VLF/(LF+HF)        = " + t.vlfRatio);
    lines.push_back("");
    if (in.fftDone) {
        lines.push_back("VLF(FFT)/VLF(CZF)  = " + t.fftRatio[0]);
        lines.push_back("LF(FFT)/LF(CZF)    = " + t.fftRatio[1]);
        lines.push_back("HF(FFT)/HF(CZF)    = " + t.fftRatio[2]);
    } else {
        lines.push_back(CZFNoFFTText);
    }
    return lines;
}

std::vector<std::string> CZFReportMemoLines(const TCZFResults& r, const TFrequencyBands& bands) {
    const double total = r.VLF + r.LF + r.HF;
    const double lfhf = r.LF + r.HF;
    // A zero divisor keeps its column with dashes, so later columns do not move. A value of 25 out
    // of 200 prints as 12.500.
    auto share = [](double v, double d) { return d == 0 ? column("---") : column(v / d * 100); };
    // Limits 0.04 and 0.15 give "0.040 - 0.150" and three blanks, 16 characters. With the
    // 9-character band name that makes 25, the width of the "Total" caption, so the values line
    // up.
    auto range = [&bands](int b) {
        return FixedField(bands.Low[b], 0, 3) + " - " + FixedField(bands.High[b], 0, 3) + "   ";
    };
    return {
        "VLF      " + range(1) + column(r.VLF) + share(r.VLF, total),
        "LF       " + range(2) + column(r.LF) + share(r.LF, total) + share(r.LF, lfhf),
        "HF       " + range(3) + column(r.HF) + share(r.HF, total) + share(r.HF, lfhf),
        "Total                    " + column(total),
    };
}

} // namespace tavrin
