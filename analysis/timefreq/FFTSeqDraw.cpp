#include "analysis/timefreq/FFTSeqDraw.h"

#include <cmath>

#include "analysis/core/OptionColor.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/TfCommands.h"

namespace tavrin {

namespace chart = platform::chart;

chart::SpectrumGrid ViewGrid(const TSpectrumRows& rows) {
    const TSpectrumGrid& src = rows.smoothed ? rows.smooth : rows.raw;
    chart::SpectrumGrid g;
    g.cols = src.Frequency.size();
    g.rows = std::min(rows.time.size(), src.Rows.size());
    if (g.rows == 0 || g.cols == 0) return {};
    g.x = src.Frequency;
    g.y.assign(rows.time.begin(), rows.time.begin() + std::ptrdiff_t(g.rows));
    g.values.assign(g.rows * g.cols, NAN);
    for (std::size_t r = 0; r < g.rows; ++r)
        for (std::size_t c = 0; c < g.cols && c < src.Rows[r].size(); ++c) g.values[r * g.cols + c] = src.Rows[r][c];
    return g;
}

namespace {
void axisFrom(chart::ViewAxis& a, const TAxisSetting& s) {
    a.title = s.title;
    a.automatic = s.automatic;
    a.min = s.min;
    a.max = s.max;
}

void depthFrom(chart::ViewAxis& a, const TDepthAxis& d, bool hms) {
    a.title = d.title;
    a.clock = hms;
    a.automatic = !(d.max > d.min);
    a.min = d.min;
    a.max = d.max;
    a.labelValues = d.labelValues;
    a.labelTexts = d.labelTexts;
}

chart::Camera cameraOf(bool orthogonal, int depth, int elevation, int rotation, int zoom, int angle) {
    chart::Camera c;
    c.orthogonal = orthogonal;
    c.depth = depth;
    c.elevation = elevation;
    c.rotation = rotation;
    c.zoom = zoom;
    c.angle = angle;
    return c;
}
} // namespace

void ApplyWaterfall(chart::WaterfallView& v, const TWaterfallView& h, bool hms) {
    const TWaterfallSettings& s = h.settings;
    axisFrom(v.xAxis(), h.frequency);
    axisFrom(v.yAxis(), h.value);
    depthFrom(v.zAxis(), h.depth, hms);
    for (int k = 0; k < 3; ++k) (k == 0 ? v.xAxis() : k == 1 ? v.yAxis() : v.zAxis()).titleVisible = s.orthogonal;
    v.camera = cameraOf(s.orthogonal, s.depth, s.elevation, s.rotation, s.zoom, s.angle);
    v.fill = s.fillVisible;
    v.fillColor = OptionColor(s.fillColor);
    v.penVisible = s.penVisible;
    v.penThick = s.penThick;
    v.penColor = OptionColor(s.penColor);
    v.waterLinesVisible = s.linesVisible;
    v.waterLinesThick = s.linesThick;
    v.waterLineColor = OptionColor(s.linesColor);
    v.setGrid(ViewGrid(h.spectra));
}

void ApplySurface(chart::SurfaceView& v, const TSurfaceView& h, bool hms) {
    const TSurfaceSettings& s = h.settings;
    axisFrom(v.xAxis(), h.frequency);
    axisFrom(v.yAxis(), h.value);
    depthFrom(v.zAxis(), h.depth, hms);
    v.camera = cameraOf(s.orthogonal, s.depth, s.elevation, s.rotation, s.zoom, s.angle);
    v.rangeColors = s.colorMode == 1;
    v.singleColor = OptionColor(s.singleColor);
    v.startColor = OptionColor(s.singleColor);
    v.middleColor = OptionColor(s.midColor);
    v.endColor = OptionColor(s.endColor);
    v.wireColor = OptionColor(s.penColor);
    v.paletteStepCount = 0;
    v.setGrid(ViewGrid(h.spectra));
}

void ApplyContour(chart::ContourView& v, const TContourView& h, bool hms, double timeMin, double timeMax) {
    const TContourSettings& s = h.settings;
    v.transposed = false;
    axisFrom(v.xAxis(), h.frequency);
    chart::ViewAxis& t = v.zAxis();
    t.title = h.timeTitle;
    t.clock = hms;
    t.automatic = s.fitToGraph;
    t.min = timeMin, t.max = timeMax;
    v.levels = s.levels;
    v.paletteStepCount = s.paletteSteps;
    v.continuous = s.noSteps;
    v.startColor = OptionColor(s.startColor);
    v.middleColor = OptionColor(s.midColor);
    v.endColor = OptionColor(s.endColor);
    v.setBackgroundColor(OptionColor(s.wallColor));
    for (chart::ViewAxis* a : {&v.xAxis(), &v.zAxis()}) {
        a->grid = s.grid;
        a->gridColor = OptionColor(s.gridColor);
    }
    v.setGrid(ViewGrid(h.spectra));
    TFrequencyBands shown = FrequencyBands;
    for (int b = 0; b < 5; ++b) shown.Enabled[b] = h.bandShown[b];
    SetBandLimitLines(v, shown, true, OptionColor(s.gridColor));
}

void ApplyFSDmax(chart::ContourView& v, const TFSDmaxView& h, bool hms) {
    const TFSDmaxSettings& s = h.settings;
    v.transposed = true;
    axisFrom(v.xAxis(), h.frequency);
    chart::ViewAxis& t = v.zAxis();
    t.title = h.timeTitle;
    t.clock = hms;
    t.automatic = !(h.timeMax > h.timeMin);
    t.min = h.timeMin, t.max = h.timeMax;
    v.contourVisible = s.contour;
    v.levels = s.levels;
    v.continuous = false;
    v.paletteStepCount = s.levels;
    v.startColor = OptionColor(s.startColor);
    v.middleColor = OptionColor(s.midColor);
    v.endColor = OptionColor(s.endColor);
    v.setBackgroundColor(OptionColor(s.wallColor));
    for (chart::ViewAxis* a : {&v.xAxis(), &v.zAxis()}) {
        a->grid = s.grid;
        a->gridColor = OptionColor(s.gridColor);
    }
    v.scaleEnd = s.tachogramScale;
    v.lines.clear();
    v.setGrid(ViewGrid(h.spectra));
    TFrequencyBands shown = FrequencyBands;
    for (int b = 0; b < 5; ++b) shown.Enabled[b] = h.bandShown[b];
    SetBandLimitLines(v, shown, true, OptionColor(s.gridColor));
    static const char* peakNames[] = {"Series45", "Series5", "Series7", "Series8", "Series46"};
    for (int b = 0; b < 5; ++b) {
        chart::ViewLine l;
        l.name = peakNames[b];
        l.across = h.peakLines[b].x;
        l.up = h.peakLines[b].y;
        l.color = OptionColor(s.peakColor[b]);
        l.width = s.thick ? 2 : 1;
        l.visible = h.peakActive[b];
        l.points = s.points;
        l.marks = s.marks;
        v.lines.push_back(std::move(l));
    }
    chart::ViewLine rr;
    rr.name = "Series17";
    rr.across = h.tachogram.x;
    rr.up = h.tachogram.y;
    rr.color = OptionColor(s.tachogramColor);
    rr.visible = s.tachogram;
    rr.ownScale = true;
    v.lines.push_back(std::move(rr));
    v.refresh();
}

} // namespace tavrin
