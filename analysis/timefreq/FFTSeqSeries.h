#pragma once
// The time-frequency window's 2-D presentation data without the window: the per-segment lines of
// the FSDmax, power, stacked-power, spectral-results and Poincare charts from TSegmentSpectra and
// the per-segment time-domain arrays, the stacked areas, the segment marks of the tachogram strip,
// the band-limit lines of the contour views, and the axis set-up of every chart (titles, automatic
// or manual ranges and increments) from the presentation, spectrum kind, units and options.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/core/Variable.h"

namespace tavrin {

struct TLineData {
    std::vector<double> x, y;
    void add(double px, double py) {
        x.push_back(px);
        y.push_back(py);
    }
};

struct TFFTSeqSeriesInput {
    const TSegmentSpectra* spectra = nullptr;
    const TSegmentStats* stats = nullptr;
    int32_t firstSegment = 0; // 0-based grid number of the first segment
    int32_t count = 0;        // segments of the run
    int32_t segmentLength = 0, segmentStep = 100;
    bool normalizedUnits = false;
    bool hms = false;
    double recordingStartTime = 0;
};

// Whether segment j (1-based position in the selection) holds fewer than two beats: its mean RR is
// NaN. False without statistics.
bool SegmentWithoutBeats(const TSegmentStats* stats, int32_t j);

// The spectrum rows (row r: segment r + 1) of the segments without beats set to NaN: the views keep
// every row at its time and show no spectrum invented by the interpolation (the 3-D views draw it
// on the floor, the contours leave it out), and Save Data writes no number for it.
struct TSpectrumGrid;
void BlankSegmentsWithoutBeats(TSpectrumGrid& grid, const TSegmentStats* stats);

// One point per segment at its centre time; a value whose divisor is 0 (or a segment without n.u.
// values, in n.u.) gives no point, nor does a segment without beats (no point in any line).
struct TFFTSeqSeriesData {
    std::array<TLineData, 5> peak;    // "F max. ULF" .. "F max. VHF", Hz
    std::array<TLineData, 5> power;   // band power (n.u. with NormalizedUnits)
    TLineData total;                  // "Total Power"
    std::array<TLineData, 5> percent; // percent of the total
    TLineData lfhf, lfShare, hfShare, ccvLF, ccvHF;
    TLineData sd1, sd2, sdRatio, csi, cvi;
};
TFFTSeqSeriesData FFTSeqSeriesValues(const TFFTSeqSeriesInput& in);

// Stacked areas drawn back to front: for each band on (in band order) the running sum of the
// bands on below it, in percent of their sum when `percent` (no point where that sum is 0). The
// bands off stay empty.
std::array<TLineData, 5> StackedAreas(const std::array<TLineData, 5>& power, const std::array<bool, 5>& on,
                                      bool percent);

// Segment marks of the strip: the first segment start after selStart (k >= 1), then every step up
// to the record end, as time-axis values.
std::vector<double> SegmentMarkTimes(double selStart, double recordEnd, int32_t length, int32_t step,
                                     bool hms, double recordingStartTime);

// The band-limit lines of the contour views: per band its lower and upper limit line.
struct TBandLimitLines {
    std::array<TLineData, 5> lower, upper;
};
// Contour (frequency across): (limit, 10) to (limit, 0).
TBandLimitLines ContourBandLines(const TFrequencyBands& bands);
// FSDmax (time across): (T, limit) to (0, limit), T = 200000 s after the record start.
TBandLimitLines FSDmaxBandLines(const TFrequencyBands& bands, bool hms, double recordingStartTime);

// ---- Axes ---------------------------------------------------------------------------------------

// Manual axis limits of the time-frequency charts (common options 10..13, 29, 30, 62, 63, 66, 67,
// 173..199, 249, 250, 271..278).
struct TFFTSeqScales {
    double FreqMin = 0, FreqMax = 0, AmpMin = 0, AmpMax = 0, PowMin = 0, PowMax = 0;
    double AmpNuMin = 0, AmpNuMax = 0, PowNuMin = 0, PowNuMax = 0;
    double BandAmpMin = 0, BandAmpMax = 0, BandPowMin = 0, BandPowMax = 0;
    double BandAmpNuMin = 0, BandAmpNuMax = 0, BandPowNuMin = 0, BandPowNuMax = 0;
    double StackAmpMin = 0, StackAmpMax = 0, StackPowMin = 0, StackPowMax = 0;
    double StackAmpNuMin = 0, StackAmpNuMax = 0, StackPowNuMin = 0, StackPowNuMax = 0;
    double RatioMin = 0, RatioMax = 0, CcvMin = 0, CcvMax = 0;
    double PcSdMin = 0, PcSdMax = 0, PcSdNuMin = 0, PcSdNuMax = 0, PcRatioMin = 0, PcRatioMax = 0;
};
TFFTSeqScales ReadFFTSeqScales(const TOptionSet& common);

struct TAxisSetting {
    std::string title;
    bool automatic = true;
    double min = 0, max = 0, increment = 0;
    bool operator==(const TAxisSetting&) const = default;
};

struct TFFTSeqAxesInput {
    int spectrumKind = 3; // 1 amplitude, 2 RMS (titled and scaled as amplitude), 3 power
    bool normalizedUnits = false;
    bool percentScale = false; // "% scale" (common option 154)
    bool hms = false;
    double depthMin = 0, depthMax = 0;
    const TOptionSet* common = nullptr;
    TFFTSeqScales scales;
};
struct TFFTSeqAxes {
    std::string timeTitle;      // "Time (h:m:s)" or "Time (s)"
    TAxisSetting time;          // bottom axes of the 2-D charts: the depth range
    TAxisSetting frequency;     // frequency axes of the 3-D views
    TAxisSetting spectrumValue; // value axes of the waterfall and surface
    TAxisSetting powerLeft, areaLeft, lfhfLeft, lfhfRight, pcLeft, pcRight;
};
TFFTSeqAxes FFTSeqAxes(const TFFTSeqAxesInput& in);

// Right-axis title of the Poincare chart from its ratio boxes.
std::string PoincareRightTitle(bool sdRatio, bool csi, bool cvi);

} // namespace tavrin
