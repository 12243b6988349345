#pragma once
// The segment FFT of the report dialog without the dialog: its copy of the FFT settings from the
// common options, the stretch of resampled samples one spectrum analyses, the plan of whole time
// segments of the selection, and the band values of one segment's spectrum written into the
// program-wide per-segment arrays. The dialog (Report.h) owns the engine and calls it.
#include <cstdint>
#include <span>

#include "analysis/core/MeasuringPoint.h"
#include "analysis/core/SignalAnalysis.h"
#include "analysis/core/Variable.h"

namespace tavrin {

// The FFT settings as the dialog copies them from the common options when it is made.
struct TReportSettings {
    uint8_t SpectrumKind = 1; // CO 14: 1 amplitude, 2 RMS, 3 power
    uint8_t WindowIndex = 0;  // CO 15: the FFT window's menu order
    uint8_t Scale = 1;        // CO 16: 1 linear, 2 logarithmic
    uint8_t LogType = 1;      // CO 17
    bool DCFlag = false;      // CO 18 = 1
    uint8_t LogSpan = 0;      // CO 19: 0..3 = 60, 90, 120, 150 dB
    double NuLimit = 0;       // CO 71 / 100,000 Hz
    bool SmoothOn = false;    // CO 42 = 1
    int32_t SmoothIndex = 1;  // CO 43
    uint8_t AreaSource = 0;   // CO 44: 0 original, 1 smoothed
};
TReportSettings ReportSettingsFrom(const TOptionSet& co);

// The whole segments of a selection: segment numbers first + 1 .. first + count on the record's grid
// of segment lengths, `samples` resampled samples each.
struct TReportSegmentPlan {
    bool valid = false; // the selection holds at least two segments
    int32_t first = 0;  // i: the first whole segment starts at i x length
    int32_t count = 0;  // c
    int32_t samples = 0; // w = Round(length / step)
};
TReportSegmentPlan PlanReportSegments(double selStart, double selEnd, int32_t segmentLength, double resampleStep);

// One segment spectrum: its own measuring point and FFT component.
class TSegmentSpectrumEngine {
public:
    TSpectrumPoint SpectrumPoint1;
    TFFTAnalysis FFTAnalysis1;
    TReportSettings Settings;

    TSegmentSpectrumEngine();
    // Point length n div 2, rounded up to a power of two L by the point; sample time L x step; the
    // samples rr[start + i] / 100. False (nothing changed) when the stretch passes the series' end.
    bool PripraviFFT(std::span<const float> rr, int32_t n, int32_t start, double step);
    // The spectrum of the prepared stretch; bands 1..3 of `bands` into segment s (1..10,000) of
    // `spectra`, the totals over the enabled ones (kept when none is). False for s out of range.
    bool IzracunajFFT(int32_t s, const TFrequencyBands& bands, bool normalizedUnits, TSegmentSpectra& spectra);
    // Every whole segment of the selection as planned; writes `segmentCount` and `valid`.
    void SeqFFT(std::span<const float> rr, double selStart, double selEnd, int32_t segmentLength, double step,
                const TFrequencyBands& bands, bool normalizedUnits, TSegmentSpectra& spectra, int32_t& segmentCount,
                bool& valid);

private:
    void applySettings();
};

} // namespace tavrin
