/*
 * Turns analysis results into one row of a results table: a line of labels and a matching line of
 * values. CurrentResultsSnapshot gathers the program's global settings and results into a
 * snapshot, and BuildResultsRow works from that snapshot alone. Its selection flags decide which
 * columns exist; its done flags decide whether a column holds a value or a blank. Each column goes
 * through Row, which writes label and value together so that the two lines stay in step. Selected
 * analyses that were offered but not performed are named in a question returned with the row.
 */
#include "analysis/interchange/ResultsRow.h"

#include <cmath>
#include <functional>
#include <vector>

#include "platform/sys/Sys.h"

namespace tavrin {

namespace {

// The index is the selection slot k of BuildResultsRow, so slot 0 is filler and the order must
// match the cases there. Slots 18 and 19 are empty because their labels carry the threshold and
// are built at run time.
const char* const kStatLabels[25] = {"",          "Samples",   "Maximum",   "Minimum",  "Max./Min.",
                                     "Range",     "Mean",      "MSD",       "Median",   "95 % C.I.",
                                     "99 % C.I.", "lnHRV",     "C. Var.",   "Variance", "SDNN",
                                     "SE",        "SDSD",      "RMSSD",     "",         "",
                                     "Seg. Len.", "Seg. No.",  "SDANN",     "SDNN Ind.", "SDASD"};
const char* const kHistLabels[7] = {"", "Var. Index", "Dispersion", "Skeweness", "Kurtosis", "Uncert.", "Mode"};
const char* const kScatLabels[17] = {"",        "SD1",     "SD2",      "SD1 nu", "SD2 nu",   "SD1/SD2",
                                     "CSI",     "CVI",     "dRRt",     "dRRr",   "dRRt nu",  "dRRr nu",
                                     "dRRt/dRRr", "Centroid", "Ellipse", "R^2",  "SEE"};
const char* const kCZFLabels[15] = {"",      "VLF",      "LF",        "HF",        "Total",
                                    "VLF %", "LF %",     "HF %",      "LF nu",     "HFnu",
                                    "LF/HF", "VLF/LF+HF", "VLF(FFT)/VLF(CZ", "LF(FFT)/LF(CZF)", "HF(FFT)/HF(CZF)"};
const char* const kBandLabels[5] = {"ULF", "VLF", "LF", "HF", "VHF"};
// Entry i belongs to selection slot 21 + i and to tail[i] in spectrum; the three must keep the
// same order.
const char* const kSpectrumTail[7] = {"Total", "Total nu", "LF/HF", "lf/(lf+hf)", "hf/(lf+hf)", "CCVLF", "CCVHF"};

// A cell's value: a number in a format, or a fixed text.
struct Cell {
    bool isText = false;
    std::string text;
    double value = 0;
    int decimals = 0;
    // Least number of characters, reached by leading spaces; 0 asks for no padding.
    int width = 0;
};
Cell num(double v, int decimals, int width = 0) { return Cell{false, {}, v, decimals, width}; }
Cell txt(std::string t) { return Cell{true, std::move(t), 0, 0, 0}; }
// A space still fills a column, so a missing value does not move those after it.
const Cell kBlank = txt(" ");
const Cell kUndefined = txt("---"); // a value not defined or not computed (lnHRV of equal intervals)

class Row {
public:
    // The snapshot is held by reference and must outlive the Row.
    explicit Row(const TResultsSnapshot& s) : s_(s) {}

    // Label and value each end with a separator, the last column's too, so both lines always hold
    // the same number of separators.
    void add(const std::string& label, const Cell& c) {
        labels += cleanText(label);
        labels += s_.separator;
        data += c.isText ? cleanText(c.text) : number(c);
        data += s_.separator;
    }

    std::string labels, data;

private:
    // The separator, CR and LF never appear inside a cell, so columns never shift.
    std::string cleanText(const std::string& t) const {
        std::string out;
        out.reserve(t.size());
        for (char c : t)
            if (c != s_.separator && c != '\r' && c != '\n') out += c;
        return out;
    }
    // Numbers do not pass through cleanText, so the separator must differ from the decimal mark or
    // a value would split into two columns. With a decimal comma and width 10, "12.35" becomes
    // "12,35" with five spaces before it.
    std::string number(const Cell& c) const {
        std::string t = platform::sys::fixedNumberText(c.value, c.decimals);
        if (s_.decimalMark != '.')
            for (char& ch : t)
                if (ch == '.') ch = s_.decimalMark;
        // Padding follows the change of mark and only widens: a text longer than the width is kept
        // whole. The comparison comes first because the unsigned subtraction would wrap for such a
        // text.
        if (static_cast<int>(t.size()) < c.width) t.insert(0, static_cast<std::size_t>(c.width) - t.size(), ' ');
        return t;
    }
    const TResultsSnapshot& s_;
};

// q / d, or the placeholder when d is 0.
Cell ratio(double q, double d, int decimals, int width = 0) { return d == 0 ? kBlank : num(q / d, decimals, width); }

// The whole array is searched, slot 0 included, although the columns start at slot 1.
template <std::size_t N> bool any(const std::array<bool, N>& a) {
    for (bool b : a)
        if (b) return true;
    return false;
}

// Three names give "Histogram, CZF and Lomb Periodogram", two are joined by " and " alone, and an
// empty list gives an empty text.
std::string joinNames(const std::vector<std::string>& names) {
    std::string t;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) t += (i + 1 == names.size()) ? " and " : ", ";
        t += names[i];
    }
    return t;
}

// Adds the columns of one spectral method; the prefix tells apart labels that the methods share.
// Band b owns the slots 4b + 1 to 4b + 4, so LF (b = 2) has 9 to 12, and the slots 21 to 27 hold
// the totals and ratios. A disabled band gets no column even when its slots are selected.
void spectrum(Row& row, const TResultsSnapshot& s, const std::array<bool, 28>& sel, bool done, const TBandResults& r,
              const std::string& prefix) {
    // The value is worked out only when the analysis was done; otherwise the column is kept with a
    // blank.
    auto cell = [&](const std::function<Cell()>& f) { return done ? f() : kBlank; };
    for (int b = 0; b < 5; ++b) {
        if (!s.bands.Enabled[b]) continue;
        const std::string band = kBandLabels[b];
        if (sel[4 * b + 1]) row.add(prefix + band + " fm", cell([&] { return num(r.PeakFreq[b], 3); }));
        if (sel[4 * b + 2]) row.add(prefix + band, cell([&] { return num(r.Power[b], 3); }));
        if (sel[4 * b + 3]) row.add(prefix + band + " nu", cell([&] { return num(r.PowerNU[b], 3); }));
        if (sel[4 * b + 4])
            row.add(prefix + band + " %", cell([&] { return ratio(100.0 * r.Power[b], r.TotalPower, 2); }));
    }
    // The mean is taken at index 1 whatever the snapshot's mode, unlike in the statistics columns,
    // which follow it.
    const double lf = r.Power[2], hf = r.Power[3], mean = s.stats.StatMean[1];
    // With lf = 300 and hf = 100 the three ratios are 3, 0.75 and 0.25. All three are blank when
    // hf is 0, even though lf / (lf + hf) could still be divided. The last two give the root of a
    // band's power as a percentage of the mean: power 400 and mean 800 make 100 * 20 / 800 = 2.5.
    const std::function<Cell()> tail[7] = {
        [&] { return num(r.TotalPower, 3); },
        [&] { return num(r.TotalPowerNU, 3); },
        [&] { return hf == 0 ? kBlank : num(lf / hf, 4); },
        [&] { return hf == 0 ? kBlank : ratio(lf, lf + hf, 4); },
        [&] { return hf == 0 ? kBlank : ratio(hf, lf + hf, 4); },
        [&] { return ratio(100.0 * std::sqrt(lf), mean, 4); },
        [&] { return ratio(100.0 * std::sqrt(hf), mean, 4); },
    };
    for (int k = 21; k <= 27; ++k)
        if (sel[k]) row.add(prefix + kSpectrumTail[k - 21], cell(tail[k - 21]));
}

} // namespace

// The order of the add calls is the order of the columns. Which columns appear depends on the
// selection and the enabled bands, not on which analyses were done, so rows built with the same
// settings line up.
TResultsRow BuildResultsRow(const TResultsSnapshot& s) {
    Row row(s);
    // Index into the results kept per mode; any mode other than 2 falls back to 1, so the index
    // stays within 1 and 2.
    const int m = s.mode == 2 ? 2 : 1;
    const int B = s.decimalsBasic, E = s.decimalsExtended;

    // File information.
    const std::string file = [&] {
        // Both characters go whichever separator is in force, so a file has the same name in
        // either kind of table: "a,b;c" becomes "abc".
        std::string f;
        for (char c : s.dataFileName)
            if (c != ',' && c != ';') f += c;
        return f;
    }();
    const std::string info[6] = {"", file, s.rangeDuration, s.rangeFrom + " to " + s.rangeTo,
                                 s.recordingDate.empty() ? s.fileDate : s.recordingDate, s.today};
    const char* const infoLabels[6] = {"", "File", "Duration", "Range", "Recorded", "Analysed"};
    for (int k = 1; k <= 5; ++k)
        if (s.sel.info[k]) row.add(infoLabels[k], txt(info[k]));

    // Summary statistics.
    const TTimeDomainStats& st = s.stats;
    // A threshold of 50 gives "NN50" and "pNN50"; the labels are cut at 10 characters.
    const std::string x = std::to_string(s.nnThreshold);
    const std::string nnLabels[2] = {("NN" + x).substr(0, 10), ("pNN" + x).substr(0, 10)};
    for (int k = 1; k <= 24; ++k) {
        if (!s.sel.stat[k]) continue;
        const std::string label = k == 18 ? nnLabels[0] : k == 19 ? nnLabels[1] : kStatLabels[k];
        // The blank stands unless the statistics were done, and the column is added either way.
        Cell c = kBlank;
        if (s.done[adTimeDomainStats]) {
            switch (k) {
            // The count comes from index 1 in both modes. B decimals serve the maximum, minimum,
            // range, mean and median; the other statistics with decimals use E.
            case 1: c = num(st.StatCount[1], 0); break;
            case 2: c = num(st.StatMax[m], B); break;
            case 3: c = num(st.StatMin[m], B); break;
            case 4: c = num(st.StatMaxMin[m], E); break;
            case 5: c = num(st.StatRange[m], B); break;
            case 6: c = num(st.StatMean[m], B); break;
            case 7: c = num(st.StatMeanDiff[m], E); break;
            case 8: c = num(st.StatMedian[m], B); break;
            case 9: c = num(st.StatCI95[m], E); break;
            case 10: c = num(st.StatCI99[m], E); break;
            case 11: c = std::isnan(st.StatLnHRV[m]) ? kUndefined : num(st.StatLnHRV[m], E); break;
            case 12: c = num(st.StatCV[m], E); break;
            case 13: c = num(st.StatVariance[m], E); break;
            case 14: c = num(st.StatSDNN[m], E); break;
            case 15: c = num(st.StatSE[m], E); break;
            case 16: c = num(st.StatSDSD[m], E); break;
            case 17: c = num(st.StatRMSSD[m], E); break;
            case 18: c = num(st.StatNN[m], 0); break;
            case 19: c = num(st.StatPNN[m], E); break;
            // The segment length is a setting and not a result, so it is shown even when the
            // segment statistics are not valid.
            case 20: c = num(s.segmentLength, 0); break;
            // Segment statistics that were not computed are not defined, never the 0 they were cleared to.
            case 21: c = s.segmentStatsValid ? num(st.StatSegments[m], 0) : kUndefined; break;
            case 22: c = s.segmentStatsValid ? num(st.StatSDANN[m], E) : kUndefined; break;
            case 23: c = s.segmentStatsValid ? num(st.StatSDNNIndex[m], E) : kUndefined; break;
            case 24: c = s.segmentStatsValid ? num(st.StatSDASD[m], E) : kUndefined; break;
            }
        }
        row.add(label, c);
    }

    // Histogram.
    const THistogramResults& h = s.hist;
    // The filler at slot 0 lets the selection slot index the values and kHistLabels alike.
    const double histValues[7] = {0, h.VariabilityIndex[m], h.Dispersion[m], h.Skewness[m], h.Kurtosis[m],
                                  h.Uncertainty[m], h.Mode[m]};
    for (int k = 1; k <= 6; ++k)
        if (s.sel.hist[k]) row.add(kHistLabels[k], s.done[adHistogram] ? num(histValues[k], E) : kBlank);

    // Poincare plot.
    const TPoincareResults& p = s.poincare;
    const double sd1 = p.SD[1], sd2 = p.SD[2];
    for (int k = 1; k <= 16; ++k) {
        if (!s.sel.scat[k]) continue;
        Cell c = kBlank;
        if (s.done[adPoincare]) {
            switch (k) {
            case 1: c = num(sd1, E, 10); break;
            case 2: c = num(sd2, E, 10); break;
            case 3: c = num(p.SDnu[1], E, 10); break;
            case 4: c = num(p.SDnu[2], E, 10); break;
            case 5: c = ratio(sd1, sd2, E, 10); break;
            // Slots 5 and 6 are reciprocals, each blank when its own divisor is 0.
            case 6: c = ratio(sd2, sd1, E, 10); break;
            // The logarithm needs a positive product, so the column is blank when either SD is 0.
            // SD1 = 25 and SD2 = 100 give log10(40000), about 4.602.
            case 7: c = sd1 * sd2 > 0 ? num(std::log10(16.0 * sd1 * sd2), E, 10) : kBlank; break;
            case 8: c = num(p.DRR[1], E, 10); break;
            case 9: c = num(p.DRR[2], E, 10); break;
            case 10: c = num(p.DRRnu[1], E, 10); break;
            case 11: c = num(p.DRRnu[2], E, 10); break;
            case 12: c = ratio(p.DRR[1], p.DRR[2], E, 10); break;
            case 13: c = num(p.Centroid, E, 10); break;
            // Area of the ellipse whose half axes are SD1 and SD2.
            case 14: c = num(M_PI * sd1 * sd2, E, 10); break;
            case 15: c = num(p.R2[2][1], E, 10); break;
            case 16: c = num(p.SEE[2][1], E, 10); break;
            }
        }
        row.add(kScatLabels[k], c);
    }

    // CZF.
    const TCZFResults& z = s.czf;
    // The percentages are shares of all three bands, the nu values of LF and HF alone. VLF 200, LF
    // 500 and HF 300 make LF 50 % but LF nu 62.5.
    const double total = z.VLF + z.LF + z.HF, lfhf = z.LF + z.HF;
    // Starts at 1 like the FFT areas read beside it: slot 12 takes entry 1 (VLF), 13 takes LF and
    // 14 takes HF.
    const double czfBand[4] = {0, z.VLF, z.LF, z.HF};
    for (int k = 1; k <= 14; ++k) {
        if (!s.sel.czf[k]) continue;
        Cell c = kBlank;
        if (s.done[adCzf]) {
            switch (k) {
            case 1: c = num(z.VLF, E, 10); break;
            case 2: c = num(z.LF, E, 10); break;
            case 3: c = num(z.HF, E, 10); break;
            case 4: c = num(total, E, 10); break;
            case 5: c = ratio(100.0 * z.VLF, total, E, 10); break;
            case 6: c = ratio(100.0 * z.LF, total, E, 10); break;
            case 7: c = ratio(100.0 * z.HF, total, E, 10); break;
            case 8: c = ratio(100.0 * z.LF, lfhf, E, 10); break;
            case 9: c = ratio(100.0 * z.HF, lfhf, E, 10); break;
            case 10: c = ratio(z.LF, z.HF, E, 10); break;
            case 11: c = ratio(z.VLF, lfhf, E, 10); break;
            // Slots 12 to 14 need both analyses. Without the FFT they say so in words; without the
            // CZF the cell has already stayed blank.
            default:
                // FFT band area over the CZF band, as the labels say.
                c = s.done[adFft] ? ratio(s.fftBandArea[k - 11], czfBand[k - 11], E, 10) : txt("no FFT an.");
            }
        }
        row.add(std::string("czf ") + kCZFLabels[k], c);
    }

    spectrum(row, s, s.sel.lomb, s.done[adLomb], s.lomb, "lo ");
    spectrum(row, s, s.sel.ar, s.done[adAutoregressive], s.ar, "ar ");
    spectrum(row, s, s.sel.fft, s.done[adFft], s.fft, "fft ");

    // Analyses with selected items that were not performed.
    std::vector<std::string> missing;
    // The order here is the order of the names in the question.
    const struct {
        bool selected;
        TAnalysisSlot flag;
        const char* name;
    } groups[] = {{any(s.sel.stat), adTimeDomainStats, "Statistics"},
                  {any(s.sel.hist), adHistogram, "Histogram"},
                  {any(s.sel.scat), adPoincare, "Poincare"},
                  {any(s.sel.ar), adAutoregressive, "Autoregressive Spectral"},
                  {any(s.sel.fft), adFft, "FFT Spectral"},
                  {any(s.sel.czf), adCzf, "CZF"},
                  {any(s.sel.lomb), adLomb, "Lomb Periodogram"}};
    // An analysis that is not offered raises no question, though its selected columns are still
    // added with blanks.
    for (const auto& g : groups)
        if (g.selected && s.offered[g.flag] && !s.done[g.flag]) missing.push_back(g.name);

    // The texts are moved out of the Row, so no column may be added after this point. The row is
    // complete whether or not there is a question; an empty question means that nothing offered
    // and selected is missing.
    TResultsRow out;
    out.labels = std::move(row.labels);
    out.data = std::move(row.data);
    if (!missing.empty())
        out.question = joinNames(missing) + " Analysis not performed.\r\n\r\nDo you wish to save incomplete results?";
    return out;
}

// Takes the globals as they stand at the call, so the analyses to be exported must have finished
// before it. The decimal mark and today's date come from the caller.
TResultsSnapshot CurrentResultsSnapshot(char decimalMark, const std::string& today) {
    TResultsSnapshot s;
    s.sel.info = ExportInfoFlags;
    s.sel.stat = ExportStatFlags;
    s.sel.hist = ExportHistFlags;
    s.sel.scat = ExportPoincareFlags;
    s.sel.czf = ExportCZFFlags;
    s.sel.lomb = ExportLombFlags;
    s.sel.ar = ExportARFlags;
    s.sel.fft = ExportFFTFlags;
    s.done = AnalysisDone;
    if (LongTerm == 1) {
        // The long-term edition leads to its time-frequency windows only: of the analyses whose
        // values the row holds it runs the statistics alone (the export computes them itself).
        s.offered = {};
        // Set after the clearing, which would otherwise undo it; only missing statistics can then
        // raise the question.
        s.offered[adTimeDomainStats] = true;
    }
    s.mode = RriHrMode;
    s.decimalsBasic = DecimalsBasic;
    s.decimalsExtended = DecimalsExtended;
    // NNThresholdIndex must be a valid index and not negative, as the cast would turn -1 into a
    // huge one.
    s.nnThreshold = NNThresholds[static_cast<std::size_t>(NNThresholdIndex)];
    s.segmentLength = SegmentLength;
    // Decides whether the statistics slots 21 to 24 show their values or "---".
    s.segmentStatsValid = SegmentSummaryCurrent();
    s.bands = FrequencyBands;
    // A decimal comma forces ';', so "12,35" stays one cell. With any other mark the first
    // character of CsvSeparator is used, or ',' when that is empty.
    s.decimalMark = decimalMark;
    // With a decimal comma the separator must differ from it.
    s.separator = decimalMark == ',' ? ';' : (CsvSeparator.empty() ? ',' : CsvSeparator[0]);
    s.dataFileName = DataFileName;
    s.rangeDuration = RangeDurationText;
    s.rangeFrom = RangeFromText;
    s.rangeTo = RangeToText;
    s.recordingDate = RecordingDate;
    s.fileDate = FileDateText;
    s.today = today;
    // Results are taken whether or not their analysis was done; the done flags keep stale ones out
    // of the row.
    s.stats = TimeDomainStats;
    s.hist = HistResults;
    s.poincare = PoincareResults;
    s.czf = CZFResults;
    s.fftBandArea = FFTBandArea;
    s.fft = FFTResults;
    s.ar = ARResults;
    s.lomb = LombResults;
    return s;
}

} // namespace tavrin
