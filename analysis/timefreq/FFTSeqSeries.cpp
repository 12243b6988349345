/*
 * Turns the results of a segment run into plain point lists and axis settings that the charts can
 * draw without any further calculation. FFTSeqSeriesValues walks the segments once and appends
 * each value to its own line, skipping values that are undefined, so lines of one run can differ
 * in length. StackedAreas then builds running sums from the band power lines, while the mark and
 * band-limit functions work from times and limits alone. The axis half works in two steps:
 * ReadFFTSeqScales converts stored options to limits, and FFTSeqAxes picks the pair that fits the
 * spectrum kind and units. The functions share no changing state; what links them is the numbering
 * of segments and the time conversion by SegmentTimeValue.
 */
#include "analysis/timefreq/FFTSeqSeries.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/TimeSegments.h"
#include "analysis/timefreq/FFTSeqCalc.h"

namespace tavrin {

// The range test stands before the array read, so position 0 or one above kMaxSegmentSlots returns
// false and such a segment counts as having beats.
bool SegmentWithoutBeats(const TSegmentStats* stats, int32_t j) {
    return stats && j >= 1 && j <= kMaxSegmentSlots && std::isnan(stats->SegMean[1][static_cast<std::size_t>(j)]);
}

// Rows are overwritten and not removed, because row r must keep matching position r + 1 and its
// entry in the list of times.
void BlankSegmentsWithoutBeats(TSpectrumGrid& grid, const TSegmentStats* stats) {
    for (std::size_t r = 0; r < grid.Rows.size(); ++r)
        if (SegmentWithoutBeats(stats, static_cast<int32_t>(r + 1))) std::fill(grid.Rows[r].begin(), grid.Rows[r].end(), NAN);
}

// Three numbers identify a segment here: j is its 1-based position in the selection, k its 0-based
// number on the recording's grid, and s = k + 1 its slot in the spectra. Spectra are read with s
// and the time-domain statistics with j; mixing them up gives right results only when firstSegment
// is 0.
TFFTSeqSeriesData FFTSeqSeriesValues(const TFFTSeqSeriesInput& in) {
    TFFTSeqSeriesData d;
    if (!in.spectra || in.count <= 0) return d;
    const TSegmentSpectra& sp = *in.spectra;
    // D is the distance between segment starts in seconds, with the step given as a percentage of
    // the length. A length of 25 with step 50 gives 1250 / 100.0 = 12.5, so the half second
    // survives.
    const double D = in.segmentLength * in.segmentStep / 100.0;
    for (int32_t j = 1; j <= in.count; ++j) {
        const int64_t k = static_cast<int64_t>(in.firstSegment) + j - 1;
        const int64_t s = k + 1;
        // Slots rise with j, so the first one past the end of the spectra ends the run early; the
        // points gathered so far are still returned.
        if (s > sp.Slots()) break;
        const auto si = static_cast<std::size_t>(s);
        // The point sits at the middle of the segment. With length 300, step 50 and firstSegment
        // 4, the first segment starts at 4 * 150 = 600 s and is plotted at 750 s.
        const double x = SegmentTimeValue(D * static_cast<double>(k) + in.segmentLength / 2.0, in.hms,
                                          in.recordingStartTime);
        // A segment of fewer than two beats (a pause) has no values: its spectrum would be made of the
        // interpolation alone. Its time is left without a point; the lines join over it.
        if (SegmentWithoutBeats(in.stats, j)) continue;
        // Without defined n.u. values only the power and total points are left out; the peak
        // frequencies and percentages of the same segment are still added.
        const bool nuOk = sp.NuDefined[si] != 0;
        for (int b = 0; b < 5; ++b) {
            d.peak[b].add(x, sp.BandPeakFreq[b][si]);
            if (!in.normalizedUnits)
                d.power[b].add(x, sp.BandPower[b][si]);
            else if (nuOk)
                d.power[b].add(x, sp.BandPowerNU[b][si]);
        }
        if (!in.normalizedUnits)
            d.total.add(x, sp.TotalPower[si]);
        else if (nuOk)
            d.total.add(x, sp.TotalPowerNU[si]);
        // Percentages use the absolute powers even when n.u. are chosen, so they do not depend on
        // NuDefined.
        const double total = sp.TotalPower[si];
        if (total != 0)
            for (int b = 0; b < 5; ++b)
                d.percent[b].add(x, 100 * sp.BandPower[b][si] / total);
        // Bands 2 and 3 are LF and HF in the order ULF to VHF. With lf = 600 and hf = 400 the
        // ratio is 1.5 and the shares are 0.6 and 0.4.
        const double lf = sp.BandPower[2][si], hf = sp.BandPower[3][si];
        if (hf != 0) {
            d.lfhf.add(x, lf / hf);
            if (lf + hf != 0) {
                d.lfShare.add(x, lf / (lf + hf));
                d.hfShare.add(x, hf / (hf + lf));
            }
        }
        // The time-domain arrays are read by the segment's position in the selection.
        if (!in.stats || j > kMaxSegmentSlots) continue;
        const TSegmentStats& st = *in.stats;
        const double mean = st.SegMean[1][j];
        if (mean != 0) {
            // The square root of the band power is expressed as a percentage of the mean RR: lf =
            // 400 and mean = 800 give 20 * 100 / 800 = 2.5. The sign test keeps a NaN from the
            // square root of a negative power out of the line.
            if (lf >= 0) d.ccvLF.add(x, std::sqrt(lf) * 100 / mean);
            if (hf >= 0) d.ccvHF.add(x, std::sqrt(hf) * 100 / mean);
        }
        const double sd1 = st.SegPoincareSD[1][j], sd2 = st.SegPoincareSD[2][j];
        d.sd1.add(x, in.normalizedUnits ? st.SegPoincareSDnu[1][j] : sd1);
        d.sd2.add(x, in.normalizedUnits ? st.SegPoincareSDnu[2][j] : sd2);
        // The indices are worked out from the absolute sd1 and sd2 even when the SD lines above
        // show n.u.; an index that comes back as NaN gets no point.
        const TSegmentIndices q = SegmentPoincareIndices(sd1, sd2);
        if (!std::isnan(q.Ratio)) d.sdRatio.add(x, q.Ratio);
        if (!std::isnan(q.CSI)) d.csi.add(x, q.CSI);
        if (!std::isnan(q.CVI)) d.cvi.add(x, q.CVI);
    }
    return d;
}

// Point i of every band is taken as the same segment, so the lines passed in must have been filled
// together, as FFTSeqSeriesValues does for its power lines.
std::array<TLineData, 5> StackedAreas(const std::array<TLineData, 5>& power, const std::array<bool, 5>& on,
                                      bool percent) {
    std::array<TLineData, 5> out;
    // Points are matched by their time: every band line holds the same segments.
    const TLineData* ref = nullptr;
    // The longest line among the bands switched on supplies the times; on a tie the lowest band
    // keeps the role. With no band on, all five results stay empty.
    for (int b = 0; b < 5; ++b)
        if (on[b] && (!ref || power[b].x.size() > ref->x.size())) ref = &power[b];
    if (!ref) return out;
    const std::size_t n = ref->x.size();
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0;
        for (int b = 0; b < 5; ++b)
            if (on[b] && i < power[b].y.size()) sum += power[b].y[i];
        // A zero sum would be the divisor below, so in percent mode that time is dropped from
        // every band alike and the areas stay aligned.
        if (percent && sum == 0) continue;
        double run = 0;
        for (int b = 0; b < 5; ++b) {
            if (!on[b] || i >= power[b].y.size()) continue;
            // Powers of 10, 30 and 60 become 10, 40 and 100, in absolute values and, as their sum
            // is 100, in percent too. The highest band on therefore carries the outline of the
            // whole stack.
            run += power[b].y[i];
            out[b].add(ref->x[i], percent ? 100 * run / sum : run);
        }
    }
    return out;
}

std::vector<double> SegmentMarkTimes(double selStart, double recordEnd, int32_t length, int32_t step,
                                     bool hms, double recordingStartTime) {
    std::vector<double> marks;
    const double D = length * step / 100.0;
    // Written so that zero, negative and NaN distances all leave here; with a zero distance the
    // loops below would never end.
    if (!(D > 0)) return marks;
    // The division gives a first guess and the two loops settle it, so rounding in the quotient
    // cannot shift a mark. For D = 150 and selStart = 400 the guess is 2, and 300 <= 400 moves it
    // to 3, which puts the first mark at 450. A selStart of exactly 450 gives 600, since a mark
    // must lie strictly after the start.
    int64_t k = std::max<int64_t>(1, static_cast<int64_t>(std::floor(selStart / D)));
    while (k > 1 && (k - 1) * D > selStart)
        --k;
    while (k * D <= selStart)
        ++k;
    // Each time is multiplied out from k and not summed step by step, so rounding errors do not
    // build up over a long record.
    for (double t = k * D; t <= recordEnd; t = static_cast<double>(++k) * D)
        marks.push_back(SegmentTimeValue(t, hms, recordingStartTime));
    return marks;
}

TBandLimitLines ContourBandLines(const TFrequencyBands& bands) {
    TBandLimitLines l;
    for (int b = 0; b < 5; ++b) {
        l.lower[b].add(bands.Low[b], 10);
        l.lower[b].add(bands.Low[b], 0);
        l.upper[b].add(bands.High[b], 10);
        l.upper[b].add(bands.High[b], 0);
    }
    return l;
}

TBandLimitLines FSDmaxBandLines(const TFrequencyBands& bands, bool hms, double recordingStartTime) {
    TBandLimitLines l;
    // The far end goes through the same conversion as the data's time values, so that it fits the
    // axis in seconds and in clock time; 200000 s is about 55.6 hours. The near end is a plain 0
    // in both modes.
    const double T = SegmentTimeValue(200000, hms, recordingStartTime);
    for (int b = 0; b < 5; ++b) {
        l.lower[b].add(T, bands.Low[b]);
        l.lower[b].add(0, bands.Low[b]);
        l.upper[b].add(T, bands.High[b]);
        l.upper[b].add(0, bands.High[b]);
    }
    return l;
}

// ---- Axes ---------------------------------------------------------------------------------------

TFFTSeqScales ReadFFTSeqScales(const TOptionSet& c) {
    // Options are integers, so fine limits are stored scaled up: frequencies by 100 (50 means 0.5
    // Hz), spectrum values by 100000. The band, stack, ratio and SD limits further down are taken
    // as stored.
    TFFTSeqScales s;
    s.FreqMin = c[10] / 100.0;
    s.FreqMax = c[11] / 100.0;
    s.AmpMin = c[12] / 100000.0;
    s.AmpMax = c[13] / 100000.0;
    s.PowMin = c[29] / 100000.0;
    s.PowMax = c[30] / 100000.0;
    s.AmpNuMin = c[62] / 100000.0;
    s.AmpNuMax = c[63] / 100000.0;
    s.PowNuMin = c[66] / 100000.0;
    s.PowNuMax = c[67] / 100000.0;
    s.BandAmpMin = c[173], s.BandAmpMax = c[174];
    s.BandPowMin = c[176], s.BandPowMax = c[177];
    s.BandAmpNuMin = c[179], s.BandAmpNuMax = c[180];
    s.BandPowNuMin = c[182], s.BandPowNuMax = c[183];
    s.StackAmpMin = c[185], s.StackAmpMax = c[186];
    s.StackPowMin = c[188], s.StackPowMax = c[189];
    s.StackAmpNuMin = c[191], s.StackAmpNuMax = c[192];
    s.StackPowNuMin = c[194], s.StackPowNuMax = c[195];
    s.RatioMin = c[197], s.RatioMax = c[198];
    s.CcvMin = c[249], s.CcvMax = c[250];
    s.PcSdMin = c[271], s.PcSdMax = c[272];
    s.PcRatioMin = c[273], s.PcRatioMax = c[274];
    s.PcSdNuMin = c[277], s.PcSdNuMax = c[278];
    return s;
}

namespace {
// An automatic axis keeps zero limits and increment, so two automatic settings with the same title
// compare equal whatever limits the options hold. A manual range of 0 to 0.5 in 10 parts gets an
// increment of 0.05.
TAxisSetting Manual(bool automatic, double min, double max, double parts) {
    TAxisSetting a;
    a.automatic = automatic;
    if (!automatic) {
        a.min = min;
        a.max = max;
        a.increment = (max - min) / parts;
    }
    return a;
}
} // namespace

TFFTSeqAxes FFTSeqAxes(const TFFTSeqAxesInput& in) {
    // This set is used when no options are passed, so the flag reads below need no null test.
    static const TOptionSet none{};
    const TOptionSet& c = in.common ? *in.common : none;
    const TFFTSeqScales& s = in.scales;
    // Kinds 1 and 2 share the amplitude limits and titles; only kind 3 uses those for power.
    const bool amp = in.spectrumKind != 3;
    const bool nu = in.normalizedUnits;
    TFFTSeqAxes a;
    a.timeTitle = in.hms ? "Time (h:m:s)" : "Time (s)";
    a.time = Manual(false, in.depthMin, in.depthMax, 10);
    // The time axis carries only its limits; the tenth of the range that Manual has just worked
    // out is cleared again.
    a.time.increment = 0;
    a.time.title = a.timeTitle;
    a.frequency = Manual(c[23] != 0, s.FreqMin, s.FreqMax, 10);
    a.frequency.title = "Frequency (Hz)";
    if (amp && !nu)
        a.spectrumValue = Manual(c[24] == 1, s.AmpMin, s.AmpMax, 5);
    else if (!amp && !nu)
        a.spectrumValue = Manual(c[26] == 1, s.PowMin, s.PowMax, 5);
    else if (amp)
        a.spectrumValue = Manual(c[68] == 1, s.AmpNuMin, s.AmpNuMax, 5);
    else
        a.spectrumValue = Manual(c[70] == 1, s.PowNuMin, s.PowNuMax, 5);
    a.spectrumValue.title =
        amp ? (nu ? "ASD (n.u.)" : "ASD (s/sqrt(Hz))") : (nu ? "PSD (n.u.)" : "PSD (s*s/Hz)");

    const std::string powerTitle = nu ? "Power (n.u.)" : (amp ? "Power (ms)" : "Power (ms*ms)");
    // The percent scale overrides both the stored limits and the automatic flags: 0 to 100 in
    // steps of 20, for the lines and the stacked areas alike.
    if (in.percentScale) {
        a.powerLeft = Manual(false, 0, 100, 5);
        a.powerLeft.title = "Power (%)";
        a.areaLeft = a.powerLeft;
    } else {
        if (!nu)
            a.powerLeft = amp ? Manual(c[175] == 1, s.BandAmpMin, s.BandAmpMax, 10)
                              : Manual(c[178] == 1, s.BandPowMin, s.BandPowMax, 10);
        else
            a.powerLeft = amp ? Manual(c[181] == 1, s.BandAmpNuMin, s.BandAmpNuMax, 10)
                              : Manual(c[184] == 1, s.BandPowNuMin, s.BandPowNuMax, 10);
        if (!nu)
            a.areaLeft = amp ? Manual(c[187] == 1, s.StackAmpMin, s.StackAmpMax, 10)
                             : Manual(c[190] == 1, s.StackPowMin, s.StackPowMax, 10);
        else
            a.areaLeft = amp ? Manual(c[193] == 1, s.StackAmpNuMin, s.StackAmpNuMax, 10)
                             : Manual(c[196] == 1, s.StackPowNuMin, s.StackPowNuMax, 10);
        a.powerLeft.title = a.areaLeft.title = powerTitle;
    }
    a.lfhfLeft = Manual(c[199] != 0, s.RatioMin, s.RatioMax, 10);
    a.lfhfRight = Manual(c[248] != 0, s.CcvMin, s.CcvMax, 10);
    a.pcLeft = nu ? Manual(c[279] != 0, s.PcSdNuMin, s.PcSdNuMax, 10)
                  : Manual(c[275] != 0, s.PcSdMin, s.PcSdMax, 10);
    a.pcLeft.title = nu ? "SD (n.u.)" : "SD (ms)";
    a.pcRight = Manual(c[276] != 0, s.PcRatioMin, s.PcRatioMax, 10);
    return a;
}

// The parts follow a fixed order with two spaces before CSI and CVI, so SD1/SD2 with CVI reads
// "SD1/SD2  CVI". With no box chosen the title is empty.
std::string PoincareRightTitle(bool sdRatio, bool csi, bool cvi) {
    std::string t;
    if (sdRatio) t += "SD1/SD2";
    if (csi) t += "  CSI";
    if (cvi) t += "  CVI";
    return t;
}

} // namespace tavrin
