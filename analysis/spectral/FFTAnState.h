#pragma once
// The FFT window's display state and axis limits: read from the common options when the window
// opens or an option set is chosen, written back by the commands, and the checks of the axis-scale
// dialog over a working copy (stored only when every entry passes).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/core/Variable.h"

namespace tavrin {

struct TFFTAxisLimits {
    double FreqMin = 0, FreqMax = 0;       // Hz
    double AmplMin = 0, AmplMax = 0;       // absolute units
    double RmsMin = 0, RmsMax = 0;
    double PowerMin = 0, PowerMax = 0;
    double AmplMinNU = 0, AmplMaxNU = 0;   // n.u.
    double RmsMinNU = 0, RmsMaxNU = 0;
    double PowerMinNU = 0, PowerMaxNU = 0;
};

struct TFFTState {
    int SpectrumKind = 3; // 1 Amplitude, 2 RMS, 3 Power
    int WindowIndex = 0;  // menu order 0..11
    int Scale = 1;        // 1 linear, 2 logarithmic
    int LogType = 1;      // 1 "&Relative", 2 "&Absolute"
    int LogSpan = 0;      // 0..3 = 60, 90, 120, 150 dB
    bool DCFlag = true;
    bool ShowBars = true, ShowLine = false, ShowAreas = true, ShowResults = true;
    bool SmoothOn = false;
    int32_t SmoothIndex = 10;
    int AreaSource = 0; // 0 original, 1 smoothed
    double NuLimit = 0.04; // Hz
    TFFTAxisLimits Limits;
};

// The state as the common options give it (out-of-range codes are brought into range). The scale
// always starts linear.
TFFTState ReadFFTState(const TOptionSet& co);
// What the drawing routine writes back: CO 14-22, 42, 44, 46 (CO 43 and the limits are written by
// their own commands).
void WriteFFTState(const TFFTState& s, TOptionSet& co);

// The axis-scale dialog's entries.
struct TFFTAxisEntries {
    bool AutoAmpl = true, AutoRms = true, AutoPower = true, AutoFreq = true;
    TFFTAxisLimits Limits;
};
TFFTAxisEntries AxisEntriesFrom(const TFFTState& s, const TOptionSet& co);
// The first refusal of the entries in the dialog's order of checks, or nothing when all pass. A
// limit stored x 100,000 must fit its 32-bit option (+-21,474.83).
std::optional<std::string> CheckFFTAxisEntries(const TFFTAxisEntries& e);
// Stores checked entries: the limits into the state, CO 10-13, 23-30, 62-70.
void StoreFFTAxisEntries(const TFFTAxisEntries& e, TFFTState& s, TOptionSet& co);

// The spectrum-axis range GrafAxe applies: automatic, or min..max. A stored pair that is not
// increasing is drawn automatic.
struct TAxisRange {
    bool automatic = true;
    double min = 0, max = 0;
};
TAxisRange FFTSpectrumAxis(const TFFTState& s, const TOptionSet& co, bool normalizedUnits);
TAxisRange FFTFrequencyAxis(const TFFTState& s, const TOptionSet& co);

} // namespace tavrin
