#pragma once
// What the files of the time-frequency window share: the presentations' buttons and menu items, the
// band series, boxes and colour buttons of the panels, the panels of the 2-D presentations, and the
// lookup of a control by name and kind. Only the window's own files include it.
#include <QColor>

#include "analysis/core/OptionColor.h"
#include "analysis/timefreq/FFTSeq.h"
#include "platform/chart/Chart.h"
#include "platform/ui/Named.h"
#include "shared/OptionControls.h"

namespace tavrin {

namespace fftseq {

using platform::chart::AxisSide;
using platform::chart::Chart;
using platform::chart::Series;
using platform::chart::SeriesKind;
using shared::TRadioGroup;

// Option numbers these files use more than once (kCommon: common options).
constexpr int kCommonSegmentSwitch = 18;
constexpr int kCommonTfPercentScale = 154;
constexpr int kCommonTfExportFormat = 256;

// Presentation buttons of the SpeedLT row and their menu items, by FFTSeqGraph.
struct GraphEntry {
    const char* button;
    const char* hint;
    const char* action;
    const char* menuCaption;
    const char* caption;
};
inline const GraphEntry kGraphs[11] = {
    {"", "", "", "", ""},
    {"sbWF", "Waterfall Graph", "Waterfall1", "Waterfall", "Waterfall graph"},
    {"sbSur", "Surface Graph", "Surface1", "Surface", "Surface graph"},
    {"sbCon1", "Contour Graph", "Contour1", "Contour", "Contour graph"},
    {"sbCon2", "FSDmax Graph", "Fmax1", "F SDmax.", "FSDmax graph"},
    {"sbPower", "Power Graph", "Power2", "Power", "Power graph"},
    {"sbArea", "Stacked Power Graph", "StackedPower1", "Stacked Power", "Stacked power graph"},
    {"sbLFHF", "LF/HF Graph", "LFHF1", "Spectral Results Graph", "Spectral results graph"},
    {"sb4gr", "Grouped Graphs", "Group1", "Grouped Graphs", "Grouped graphs"},
    {"sbPC", "Poincare Analysis", "PC1", "Poincare Analysis", "Poincare analysis graph"},
    {"sbPC3D", "3D Poincare Analysis", "", "", "3D Poincare analysis graph"},
};
// Grouped-graph list entries and the FFTSeqChartTable index of each.
inline const char* const kGroupItems[] = {"Tachogr.", "Poincare", "Waterfall",  "Surface",    "Contour",
                                   "Fmax",     "Power",    "Stacked P.", "Results Gr."};
inline const int kGroupedChartIndex[] = {0, 9, 1, 2, 3, 4, 5, 6, 7};
inline const char* const kWindowItems[] = {"Rectangular", "Hanning",   "Hamming",   "FlatTop",
                                    "Bartlet",     "Blackman",  "Exponent",  "Bl. Exact",
                                    "Bl. Harris",  "Chebyshev", "Cosine T.", "Kaiser"};

// Series of the bands ULF..VHF: FSDmax peak lines, power lines, percentage lines, areas.
inline const char* const kPeakSeries[] = {"Series45", "Series5", "Series7", "Series8", "Series46"};
inline const char* const kPowerSeries[] = {"Series47", "Series9", "Series10", "Series11", "Series48"};
inline const char* const kPercentSeries[] = {"Series49", "Series19", "Series20", "Series21", "Series50"};
inline const char* const kAreaSeries[] = {"Series51", "Series13", "Series14", "Series15", "Series52"};
inline const char* const kBandTitles[] = {"ULF", "VLF", "LF", "HF", "VHF"};
// The band check boxes and colour buttons of the FSDmax, power and stacked-power panels.
inline const char* const kPeakBoxes[] = {"CheckBox44", "CheckBox18", "CheckBox17", "CheckBox16", "CheckBox45"};
inline const char* const kPowerBoxes[] = {"CheckBox48", "CheckBox26", "CheckBox22", "CheckBox21", "CheckBox46"};
inline const char* const kAreaBoxes[] = {"CheckBox50", "CheckBox36", "CheckBox32", "CheckBox31", "CheckBox49"};
inline const char* const kPowerButtons[] = {"ButtonColor41", "ButtonColor23", "ButtonColor22", "ButtonColor21",
                                     "ButtonColor40"};
inline const char* const kAreaButtons[] = {"ButtonColor44", "ButtonColor31", "ButtonColor30", "ButtonColor29",
                                    "ButtonColor43"};
inline const char* const kPeakButtons[] = {"ButtonColor39", "ButtonColor13", "ButtonColor12", "ButtonColor11",
                                    "ButtonColor37"};
// Per 2-D presentation: its chart's key, "Tachogram", "Grid on/off" and "Segments" boxes.
struct StripPanel {
    int graph;
    const char* tachogram;
    const char* grid;
    const char* segments;
    const char* rri;
    int lineOption, wallOption, gridOption, gridCommon;
};
inline const StripPanel kStripPanels[] = {
    {5, "CheckBox25", "CheckBox20", "CheckBox70", "ButtonColor26", 263, 261, 262, 140},
    {6, "CheckBox35", "CheckBox29", "CheckBox71", "ButtonColor32", 266, 264, 265, 142},
    {7, "CheckBox38", "CheckBox34", "CheckBox72", "ButtonColor35", 272, 270, 271, 149},
    {9, "CheckBox62", "CheckBox56", "CheckBox69", "ButtonColor54", 285, 286, 287, 261}};
inline const StripPanel* stripPanelOf(int graph) {
    for (const StripPanel& p : kStripPanels)
        if (p.graph == graph) return &p;
    return nullptr;
}

// Marks a units handler running (no second run from the axis set-up) and that it ran.
struct UnitsGuard {
    bool& in;
    UnitsGuard(bool& inUnits, bool& ran) : in(inUnits) {
        in = true;
        ran = true;
    }
    ~UnitsGuard() { in = false; }
};

inline QColor colour(int32_t v) {
    return OptionColor(v);
}

inline void setLine(Series& s, const TLineData& d) {
    s.setData(d.x, d.y);
}

} // namespace fftseq

template <class W> W* TFFTseqForm::controlAs(const QString& name) const {
    auto* w = qobject_cast<W*>(control(name));
    if (!w) platform::ui::throwUnknownName(name); // there, but not this kind of control
    return w;
}
template <class W> W* TFFTseqForm::controlIf(const QString& name) const {
    return qobject_cast<W*>(platform::ui::findNamedOrNull(controls_, name));
}

} // namespace tavrin
