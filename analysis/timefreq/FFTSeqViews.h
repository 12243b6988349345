#pragma once
// What the time-frequency window hands to its spectrum views (waterfall, surface, contour, FSDmax
// and the 3-D Poincare view): plain data, filled by the window from the segment run, the
// presentation series and the settings panels, so a view can be drawn (or tested) from it alone.
// Time values are time-axis values (SegmentTimeValue); colours are option colours (0x00BBGGRR).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/timefreq/FFTSeqCalc.h"
#include "analysis/timefreq/FFTSeqSeries.h"

namespace tavrin {

// The spectra of the last run: one row per segment at its centre time.
struct TSpectrumRows {
    std::vector<double> time; // time-axis value of each row
    TSpectrumGrid raw;        // up to 1 Hz (5 Hz small-animal)
    TSpectrumGrid smooth;     // with smoothing
    bool smoothed = false;    // FFTSeqSmoothing: the views show `smooth`
};

// The depth (time) axis of the waterfall and surface views.
struct TDepthAxis {
    double min = 0, max = 0;         // FFTSeqDepthMin .. FFTSeqDepthMax
    std::string title;               // "Time (h:m:s)" or "Time (s)"
    double increment = 0;            // clock times: one sixth of the span in whole minutes (days)
    std::vector<double> labelValues; // clock times: six custom labels
    std::vector<std::string> labelTexts;
};

// Display settings of the waterfall panel (common options 116, 118..120, 161..167; set 275..277).
struct TWaterfallSettings {
    bool orthogonal = false;
    int depth = 1, elevation = 345, rotation = 345, zoom = 100, angle = 45;
    bool fillVisible = true, penVisible = true, penThick = true, linesVisible = true, linesThick = true;
    int32_t fillColor = 0, penColor = 0, linesColor = 0;
};
// Surface panel (common 114, 115, 117, 156..160; set 245..247, 274).
struct TSurfaceSettings {
    bool orthogonal = false, sidesVisible = true;
    int colorMode = 0; // 0 single, 1 range
    int depth = 1, elevation = 345, rotation = 345, zoom = 100, angle = 45;
    int32_t singleColor = 0, midColor = 0, endColor = 0, penColor = 0;
    int paletteSteps = 10;
};
// Contour panel (common 110..113, 131, 147; set 240..244).
struct TContourSettings {
    int paletteSteps = 10, levels = 10;
    bool noSteps = true, grid = true, fitToGraph = false, bands = false;
    int32_t startColor = 0, midColor = 0, endColor = 0, wallColor = 0, gridColor = 0;
};
// FSDmax panel (common 121..130, 140, 148, 257, 258; set 70, 71, 248..256).
struct TFSDmaxSettings {
    bool points = false, marks = false, contour = true, tachogram = true, grid = true, thick = false,
         bands = false;
    std::array<bool, 5> peakShown{}; // "f max." boxes, bands ULF..VHF
    int levels = 20, tachogramScale = 50;
    int32_t startColor = 0, midColor = 0, endColor = 0, wallColor = 0, gridColor = 0, tachogramColor = 0;
    std::array<int32_t, 5> peakColor{};
};

struct TWaterfallView {
    TSpectrumRows spectra;
    TDepthAxis depth;
    TAxisSetting frequency, value;
    TWaterfallSettings settings;
};
struct TSurfaceView {
    TSpectrumRows spectra;
    TDepthAxis depth;
    TAxisSetting frequency, value;
    TSurfaceSettings settings;
};
struct TContourView {
    TSpectrumRows spectra;
    TAxisSetting frequency; // top axis
    std::string timeTitle;  // right axis
    TBandLimitLines bandLines;
    std::array<bool, 5> bandShown{}; // "Freq. Bands" checked and the band on
    TContourSettings settings;
};
struct TFSDmaxView {
    TSpectrumRows spectra;  // time across, frequency up
    TAxisSetting frequency; // right axis
    std::string timeTitle;
    double timeMin = 0, timeMax = 0;
    std::array<TLineData, 5> peakLines; // "F max. ULF" .. "F max. VHF"
    std::array<bool, 5> peakActive{};   // box checked and band on
    TBandLimitLines bandLines;
    std::array<bool, 5> bandShown{};
    TLineData tachogram; // the RR or heart-rate line shown on the custom axis
    std::string tachogramTitle;
    TFSDmaxSettings settings;
};
// The 3-D Poincare view: no data of its own yet.
struct TPoincare3DView {
    bool shown = false;
};

} // namespace tavrin
