/*
 * Runs the spectra of the recording's segments and puts them on the window's charts. A
 * presentation begins in ShowGraph or a button's click: the button is pressed and FFTSeqGraph set
 * first, because GrafAxe (axes) and SerijeChartiPaneli (what is visible) read them. SeqFFT keeps
 * its result in Run. From there drawViews fills the four view records and hands them to the Apply
 * functions, while Data2Series turns the segment results into lines for the plain charts. Settings
 * of the views are read from the controls at each drawing, so the controls hold the current
 * values.
 */
#include "analysis/timefreq/FFTSeqDraw.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/OptionColor.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/UpDown.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTSeqControls.h"
#include "analysis/timefreq/FFTSeqOptions.h"
#include "analysis/timefreq/FFTSeqOutput.h"
#include "analysis/timefreq/FFTSeqParts.h"
#include "analysis/timefreq/TfCommands.h"
#include "platform/chart/Chart.h"
#include "platform/chart/SpectrumViews.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/Named.h"
#include "platform/ui/Ui.h"
#include "shared/OptionControls.h"

namespace tavrin {

namespace chart = platform::chart;

// Flattens the smoothed or raw rows into one row-major array: with 3 frequencies, row 1 and column
// 2 land at index 1 * 3 + 2 = 5. Rows and times are paired by index, so the shorter of the two
// lists sets the row count. No rows or no frequencies give an empty grid.
chart::SpectrumGrid ViewGrid(const TSpectrumRows& rows) {
    const TSpectrumGrid& src = rows.smoothed ? rows.smooth : rows.raw;
    chart::SpectrumGrid g;
    g.cols = src.Frequency.size();
    g.rows = std::min(rows.time.size(), src.Rows.size());
    if (g.rows == 0 || g.cols == 0) return {};
    g.x = src.Frequency;
    g.y.assign(rows.time.begin(), rows.time.begin() + std::ptrdiff_t(g.rows));
    // Filled with NaN first, so a row shorter than the frequency list ends in missing points and
    // not in zeros that would read as measured power.
    g.values.assign(g.rows * g.cols, NAN);
    for (std::size_t r = 0; r < g.rows; ++r)
        for (std::size_t c = 0; c < g.cols && c < src.Rows[r].size(); ++c) g.values[r * g.cols + c] = src.Rows[r][c];
    return g;
}

namespace {
// Limits are copied even for an automatic axis; the flag tells the view whether they count. The
// setting's increment is not passed on.
void axisFrom(chart::ViewAxis& a, const TAxisSetting& s) {
    a.title = s.title;
    a.automatic = s.automatic;
    a.min = s.min;
    a.max = s.max;
}

// Limits count only when max lies above min. A range of 0 to 0, or one with a NaN limit, fails the
// comparison and makes the axis automatic.
void depthFrom(chart::ViewAxis& a, const TDepthAxis& d, bool hms) {
    a.title = d.title;
    a.clock = hms;
    a.automatic = !(d.max > d.min);
    a.min = d.min;
    a.max = d.max;
    a.labelValues = d.labelValues;
    a.labelTexts = d.labelTexts;
}

// Five of the arguments are plain ints, so a swapped pair would compile without a word: keep the
// order depth, elevation, rotation, zoom, angle at both calls.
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

// Copies the record onto the chart's own view; the settings in it must be filled beforehand, which
// drawViews does through fillViews. Time labels on the depth axis take clock form when hms is set.
void ApplyWaterfall(chart::WaterfallView& v, const TWaterfallView& h, bool hms) {
    const TWaterfallSettings& s = h.settings;
    axisFrom(v.xAxis(), h.frequency);
    axisFrom(v.yAxis(), h.value);
    depthFrom(v.zAxis(), h.depth, hms);
    // Visits the x, y and z axes in turn for k = 0, 1, 2. Their titles are shown only in the
    // orthogonal projection.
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
    // The mode is the index of ComboBox2: 1 colours by value range, any other index, including -1
    // for no selection, turns the range colouring off.
    v.rangeColors = s.colorMode == 1;
    v.singleColor = OptionColor(s.singleColor);
    // The range runs from the "Lowest" colour to the "Highest" one (kept as the series' MidColor).
    v.startColor = OptionColor(s.midColor);
    // A default QColor is invalid, which leaves the range without a middle colour; the setting
    // named midColor has already gone into the start of the range.
    v.middleColor = QColor();
    v.endColor = OptionColor(s.endColor);
    v.wireColor = OptionColor(s.penColor);
    v.paletteStepCount = 0;
    v.setGrid(ViewGrid(h.spectra));
}

// The time limits come from the caller and not from the contour's record: drawViews passes those
// of the FSDmax view, so both views keep one time range. They matter only while "fit to graph" is
// off, as that makes the axis automatic.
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
    // Works on a copy, because the flags are narrowed to the bands whose lines this view shows.
    // Writing to FrequencyBands itself would switch the bands off for the whole analysis.
    TFrequencyBands shown = FrequencyBands;
    for (int b = 0; b < 5; ++b) shown.Enabled[b] = h.bandShown[b];
    SetBandLimitLines(v, shown, true, OptionColor(s.gridColor));
}

// Draws the transposed contour and rebuilds the lines laid over it: the five band peaks in band
// order, then the tachogram. The order of drawing follows the order in which they are appended.
void ApplyFSDmax(chart::ContourView& v, const TFSDmaxView& h, bool hms) {
    const TFSDmaxSettings& s = h.settings;
    v.transposed = true;
    axisFrom(v.xAxis(), h.frequency);
    chart::ViewAxis& t = v.zAxis();
    t.title = h.timeTitle;
    t.clock = hms;
    // Equal or reversed limits mean that no time range has been set, and the axis then scales
    // itself.
    t.automatic = !(h.timeMax > h.timeMin);
    t.min = h.timeMin, t.max = h.timeMax;
    v.contourVisible = s.contour;
    v.levels = s.levels;
    v.continuous = false;
    // One palette step for each contour level, so the colours change where the level lines run.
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
    // Lines are appended below, so without emptying the list each redraw would add another set of
    // peaks and another tachogram.
    v.lines.clear();
    v.setGrid(ViewGrid(h.spectra));
    TFrequencyBands shown = FrequencyBands;
    for (int b = 0; b < 5; ++b) shown.Enabled[b] = h.bandShown[b];
    SetBandLimitLines(v, shown, true, OptionColor(s.gridColor));
    // Index b stands for the same band in the names, peak lines, colours and active flags; a
    // change of order in one array needs the same change in the others.
    static const char* peakNames[] = {"Series45", "Series5", "Series7", "Series8", "Series46"};
    for (int b = 0; b < 5; ++b) {
        chart::ViewLine l;
        l.name = peakNames[b];
        l.across = h.peakLines[b].x;
        l.up = h.peakLines[b].y;
        l.color = OptionColor(s.peakColor[b]);
        l.width = s.thick ? 2 : 1;
        // Visibility comes from peakActive, which SerijeChartiPaneli works out from the pressed
        // button, the peak's box and the band's enabled flag.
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
    // The tachogram holds beat intervals or heart rates, not frequencies, so it cannot be read
    // against the frequency axis and asks for a scale of its own.
    rr.ownScale = true;
    v.lines.push_back(std::move(rr));
    v.refresh();
}

// ---- The window's presentations: pipeline run, series, axes, presentation switch ------------------

using namespace fftseq;

// ---- Pipeline and series ----------------------------------------------------------------------------

const TSegmentStats* TFFTseqForm::RunStats() const {
    // The statistics count only if they were made with the length and step of this run. Otherwise
    // the result is null, and Data2Series then shows dashes in place of the Poincare means.
    return SegmentStatsFor(Run.Length, Run.Step) ? &SegmentStats : nullptr;
}

// Computes all segment spectra anew and shows them. Statistics come first, then the run, the
// blanking of segments without beats, the views and last the lines and axes. Callers skip it while
// valid spectra with at least one segment stand.
void TFFTseqForm::SeqFFT() {
    platform::ui::BusyCursor busy;
    // The spectra are cut at the segmentation now set. Which of its segments hold no beats, and their
    // CCV and Poincare values, come from the statistics of that same segmentation: computed anew
    // when another one (a new length or overlap) or none stands.
    if (!TimeDomainStatsCurrent() && !ComputeTimeDomainStats(ShowsSegmentIndices | ShowsSegmentValues)) {
        // A refused selection: the reason has been shown; no spectrum stands without its statistics.
        Run = {};
        // The emptied run has no segment centres, so ViewGrid returns empty grids and the views
        // lose the former spectra instead of keeping them beside a refused selection.
        drawViews();
        Data2Series();
        return;
    }
    TSegmentSpectrumSettings set;
    set.spectrumKind = FFTSeqSpectrumType;
    set.windowPosition = FFTSeqWindow;
    set.smoothing = FFTSeqSmoothing;
    set.smoothIndex = FFTSeqSmoothIndex;
    set.nuLowLimit = FFTSeqNuLowLimit;
    Run = RunSegmentSpectra(set);
    // Both sets are blanked, since the smoothing switch picks between them only when the views are
    // filled.
    BlankSegmentsWithoutBeats(Run.Raw, RunStats());
    BlankSegmentsWithoutBeats(Run.Smooth, RunStats());
    // Stored before Data2Series, which reads it to match its lines with the right segments.
    FFTSeqFirstSegment = Run.FirstSegment;
    // Every segment analysis keeps common option 18 as a switch.
    CommonOptions[kCommonSegmentSwitch] = CommonOptions[kCommonSegmentSwitch] != 0 ? 1 : 0;
    // An error does not end the method here: the views are still redrawn from the run as it came
    // back. The validity test after them decides whether lines and axes follow.
    if (!Run.Error.empty()) platform::ui::error(Run.Error);
    drawViews();
    if (!SegmentSpectraValid) return;
    Data2Series();
    GrafAxe();
}

// Loads one stretch of the current source into the analyser. IzracunajFFT takes no data of its own
// and analyses what was prepared last, so this call must come before it for each segment.
void TFFTseqForm::PripraviFFT(int32_t points, int32_t start) {
    const TSegmentSource src = CurrentSegmentSource();
    analyser_.Prepare(src.rr, src.step, points, start);
}

// Analyses the prepared segment and files its band results in SegmentSpectra under its number.
// Numbers start at 1 and a smaller one is ignored.
void TFFTseqForm::IzracunajFFT(int32_t segment) {
    if (segment < 1) return;
    button("sbA")->setChecked(FFTSeqSpectrumType == 1);
    button("sbP")->setChecked(FFTSeqSpectrumType == 3);
    TSegmentBandInput in;
    try {
        in.spectrum = analyser_.Analyse(FFTSeqSpectrumType, FFTSeqWindow);
    } catch (const ESpectralError& e) {
        // Leaving here keeps the segment's slots as they were, because nothing has been written
        // yet.
        platform::ui::error(e.what());
        return;
    }
    in.bands = FrequencyBands;
    in.nuLowLimit = FFTSeqNuLowLimit;
    in.normalizedUnits = NormalizedUnits;
    in.smoothing = FFTSeqSmoothing;
    in.smoothIndex = FFTSeqSmoothIndex;
    const TSegmentBands r = SegmentBandResults(in);
    TSegmentSpectra& out = SegmentSpectra;
    // Makes room before the writes below. The segment number itself is the index, so segment 3
    // goes to slot 3 of each array and slot 0 is not written here.
    out.EnsureSlots(segment);
    const auto s = static_cast<std::size_t>(segment);
    for (int b = 0; b < 5; ++b) {
        out.BandPower[b][s] = r.power[b];
        out.BandPowerNU[b][s] = r.powerNU[b];
        out.BandPeakFreq[b][s] = r.peak[b];
    }
    out.TotalPower[s] = r.totalPower;
    out.TotalPowerNU[s] = r.totalPowerNU;
    // Tells readers whether the normalized values of this slot mean anything; it must be written
    // together with them.
    out.NuDefined[s] = r.nuDefined ? 1 : 0;
}

// Copies the state of the panels' controls into the four settings records. It runs at each filling
// of the views, so a value put straight into a record is overwritten at the next drawing; change
// the control instead.
void TFFTseqForm::fillViewSettings() {
    auto on = [this](const char* n) { return check(n)->isChecked(); };
    auto pos = [this](const char* n) { return upDown(n)->position(); };
    TWaterfallSettings& w = WaterfallView.settings;
    w.orthogonal = on("CheckBox5");
    w.depth = pos("UpDown13"), w.elevation = pos("UpDown7"), w.rotation = pos("UpDown12");
    w.zoom = pos("UpDown6"), w.angle = pos("UpDown5");
    w.fillVisible = on("CheckBox43"), w.penVisible = on("CheckBox9"), w.penThick = on("CheckBox37");
    w.linesVisible = on("CheckBox3"), w.linesThick = on("CheckBox42");
    w.fillColor = colourOf("Series2.Color"), w.penColor = colourOf("Series2.Pen");
    w.linesColor = colourOf("Series2.WaterLines");
    TSurfaceSettings& u = SurfaceView.settings;
    u.orthogonal = on("CheckBox47"), u.sidesVisible = on("CheckBox7");
    u.colorMode = combo("ComboBox2")->currentIndex();
    u.depth = pos("UpDown3"), u.elevation = pos("UpDown8"), u.rotation = pos("UpDown9");
    u.zoom = pos("UpDown10"), u.angle = pos("UpDown11");
    u.singleColor = colourOf("Series1.Color"), u.midColor = colourOf("Series1.MidColor");
    u.endColor = colourOf("Series1.EndColor"), u.penColor = colourOf("Series1.Pen");
    u.paletteSteps = CommonOptions[119];
    TContourSettings& c = ContourView.settings;
    c.paletteSteps = pos("UpDown1"), c.levels = pos("UpDown2");
    c.noSteps = on("CheckBox1"), c.grid = on("CheckBox2"), c.fitToGraph = on("CheckBox14"),
    c.bands = on("CheckBox30");
    c.startColor = colourOf("Series3.StartColor"), c.midColor = colourOf("Series3.MidColor");
    c.endColor = colourOf("Series3.EndColor"), c.wallColor = colourOf("ChartCon1.Wall");
    c.gridColor = colourOf("ChartCon1.Grid");
    TFSDmaxSettings& f = FSDmaxView.settings;
    f.points = on("CheckBox10"), f.marks = on("CheckBox11"), f.contour = on("CheckBox12");
    f.tachogram = on("CheckBox15"), f.grid = on("CheckBox13"), f.thick = on("CheckBox28"),
    f.bands = on("CheckBox33");
    f.levels = pos("UpDown4"), f.tachogramScale = ScrollBar1->value();
    f.startColor = colourOf("Series4.StartColor"), f.midColor = colourOf("Series4.MidColor");
    f.endColor = colourOf("Series4.EndColor"), f.wallColor = colourOf("ChartCon2.Wall");
    f.gridColor = colourOf("ChartCon2.Grid"), f.tachogramColor = colourOf("Series17");
    // Boxes, colours and records share the band index, so kPeakBoxes and kPeakSeries must list the
    // bands in the same order.
    for (int b = 0; b < 5; ++b) {
        f.peakShown[b] = check(kPeakBoxes[b])->isChecked();
        f.peakColor[b] = colourOf(kPeakSeries[b]);
    }
    // The FSDmax tachogram: the strip's line of the mode shown.
    const Series& line = *ChartRRI->findSeries(RriHrMode == 2 ? "Series56" : "Series18");
    // Emptied first because the loop appends; otherwise each drawing would add the whole line once
    // more.
    FSDmaxView.tachogram = TLineData{};
    for (std::size_t i = 0; i < line.count(); ++i)
        FSDmaxView.tachogram.add(line.x(i), line.y(i));
}

// Gives all four views the same rows and times, and the waterfall and surface the same depth axis.
// The settings are read first, then the data of the current run.
void TFFTseqForm::fillViews() {
    fillViewSettings();
    TSpectrumRows rows;
    // One time for each segment centre, in run order, since ViewGrid pairs times and spectra by
    // index.
    for (double c : Run.Centre)
        rows.time.push_back(SegmentTimeValue(c, TimeAxisHMS, RecordingStartTime));
    rows.raw = Run.Raw;
    rows.smooth = Run.Smooth;
    rows.smoothed = FFTSeqSmoothing;
    WaterfallView.spectra = SurfaceView.spectra = ContourView.spectra = FSDmaxView.spectra = rows;
    TDepthAxis depth;
    depth.min = FFTSeqDepthMin;
    depth.max = FFTSeqDepthMax;
    depth.title = TimeAxisHMS ? "Time (h:m:s)" : "Time (s)";
    if (TimeAxisHMS) {
        const double S = Run.Count * Run.Spacing;
        // Label spacing as a fraction of a day: the run's length is rounded to whole minutes, a
        // sixth of it is rounded again and divided by the 1440 minutes of a day. A run of 3600 s
        // gives 60 minutes, then 10, so 10 / 1440, one label every ten minutes. Below 3.5 minutes
        // the spacing rounds to 0.
        depth.increment = std::nearbyint(std::nearbyint(S / 60) / 6) / 1440;
        depth.labelValues = DepthLabelTimes(FFTSeqDepthMin, depth.increment);
        for (double v : depth.labelValues) depth.labelTexts.push_back(platform::chart::formatTimeOfDay(v, "h:nn:ss"));
    }
    WaterfallView.depth = SurfaceView.depth = depth;
}

// Turns the stored segment results into lines for the power, ratio and Poincare charts, fills the
// Poincare labels and sets which bands can be worked with. Stacked areas are not set here but in
// SerijeChartiPaneli, which needs the boxes.
void TFFTseqForm::Data2Series() {
    TFFTSeqSeriesInput in;
    in.spectra = &SegmentSpectra;
    // Segment statistics that were not computed draw no CCV or Poincare points.
    const TSegmentStats* stats = RunStats();
    in.stats = stats;
    in.firstSegment = FFTSeqFirstSegment;
    // An invalid run counts no segments, so results left in SegmentSpectra from earlier are not
    // drawn as if they belonged to it.
    in.count = Run.Valid ? Run.Count : 0;
    in.segmentLength = Run.Length;
    in.segmentStep = Run.Step;
    in.normalizedUnits = NormalizedUnits;
    in.hms = TimeAxisHMS;
    in.recordingStartTime = RecordingStartTime;
    SeriesData = FFTSeqSeriesValues(in);
    const TFFTSeqSeriesData& d = SeriesData;
    for (int b = 0; b < 5; ++b) {
        setLine(*ChartPower->findSeries(kPowerSeries[b]), d.power[b]);
        setLine(*ChartPower->findSeries(kPercentSeries[b]), d.percent[b]);
    }
    setLine(*ChartPower->findSeries("Series12"), d.total);
    setLine(*ChartLFHF->findSeries("Series16"), d.lfhf);
    setLine(*ChartLFHF->findSeries("Series58"), d.lfShare);
    setLine(*ChartLFHF->findSeries("Series59"), d.hfShare);
    setLine(*ChartLFHF->findSeries("Series53"), d.ccvLF);
    setLine(*ChartLFHF->findSeries("Series54"), d.ccvHF);
    setLine(*ChartPc->findSeries("Series60"), d.sd1);
    setLine(*ChartPc->findSeries("Series61"), d.sd2);
    setLine(*ChartPc->findSeries("Series62"), d.sdRatio);
    setLine(*ChartPc->findSeries("Series63"), d.csi);
    setLine(*ChartPc->findSeries("Series64"), d.cvi);
    FSDmaxView.peakLines = d.peak;
    // Poincare means.
    const TSegmentPoincareSummary& p = SegmentPoincareSummary;
    const std::pair<const char*, double> labels[] = {
        {"LabelSD1m", p.SD1Mean},     {"Label39", p.SD1Dev},        {"LabelSD2m", p.SD2Mean},
        {"Label40", p.SD2Dev},        {"LabelSD1num", p.SD1nuMean}, {"Label41", p.SD1nuDev},
        {"LabelSD2num", p.SD2nuMean}, {"Label42", p.SD2nuDev},      {"LabelSD1SD2m", p.RatioMean},
        {"Label43", p.RatioDev},      {"Labelcsim", p.CSIMean},     {"Label49", p.CSIDev},
        {"Labelcvim", p.CVIMean},     {"Label50", p.CVIDev}};
    // Dashes replace a value that is NaN, and all of them when the statistics do not match the
    // run: the summary is kept apart from Run and could describe another segmentation.
    for (auto [n, v] : labels)
        label(n)->setText(std::isnan(v) || !stats ? QStringLiteral("---")
                                                               : QString::fromStdString(FixedValue(v)));
    // Band-limit lines of the contour views.
    ContourView.bandLines = ContourBandLines(FrequencyBands);
    FSDmaxView.bandLines = FSDmaxBandLines(FrequencyBands, TimeAxisHMS, RecordingStartTime);
    // A disabled band locks both its boxes and its buttons. The buttons need the custom option set
    // as well, so under any other set a band can be shown or hidden but its buttons stay locked.
    const bool custom = ActiveOptionSet == osCustom;
    for (int b = 0; b < 5; ++b) {
        const bool on = FrequencyBands.Enabled[b];
        ContourView.bandShown[b] = on && check("CheckBox30")->isChecked();
        FSDmaxView.bandShown[b] = on && check("CheckBox33")->isChecked();
        for (const char* box : {kPeakBoxes[b], kPowerBoxes[b], kAreaBoxes[b]})
            check(box)->setEnabled(on);
        for (const char* btn : {kPeakButtons[b], kPowerButtons[b], kAreaButtons[b]})
            control(btn)->setEnabled(on && custom);
    }
    // Comes last, because it stacks the areas from the SeriesData stored above and reads the
    // enabled bands.
    SerijeChartiPaneli();
}

// ---- Axes -----------------------------------------------------------------------------------------

void TFFTseqForm::GrafAxe() {
    // The RR and HR buttons appear only for presentations numbered above 3. This method sets every
    // axis from the current options; FFTSeqGraph must already name the presentation being opened.
    const bool strip3 = FFTSeqGraph > 3;
    button("sbRR")->setVisible(strip3);
    button("sbHR")->setVisible(strip3);
    ChartRRI->findSeries("Series18")->setVisible(RriHrMode == 1);
    ChartRRI->findSeries("Series56")->setVisible(RriHrMode == 2);
    const bool ccv = check("CheckBox52")->isChecked() || check("CheckBox53")->isChecked();
    const bool ratios = check("CheckBox59")->isChecked() || check("CheckBox63")->isChecked() ||
                        check("CheckBox58")->isChecked();
    ChartRRI->findSeries("Series55")
        ->setVisible((FFTSeqGraph == gtSpectralResults && ccv) || (FFTSeqGraph == gtPoincare && ratios));
    // Minutes and seconds with two digits each, so that 23:00:00 and 0:30:00 read alike.
    for (Chart* c : {ChartRRI, ChartPower, ChartArea, ChartLFHF, ChartPc})
        c->bottomAxis().setDateTime(TimeAxisHMS, "h:nn:ss");
    // All options that shape an axis are gathered here and worked out in one call. The result
    // stays in Axes, from which the code below and Graf567Axe take their titles and limits.
    TFFTSeqAxesInput in;
    in.spectrumKind = FFTSeqSpectrumType;
    in.normalizedUnits = NormalizedUnits;
    in.percentScale = CommonOptions[kCommonTfPercentScale] == 1;
    in.hms = TimeAxisHMS;
    in.depthMin = FFTSeqDepthMin;
    in.depthMax = FFTSeqDepthMax;
    in.common = &CommonOptions;
    in.scales = FFTSeqScales;
    Axes = FFTSeqAxes(in);
    // The strip and the four charts get the same fixed time range, so that a moment lies at the
    // same place on each of them.
    for (Chart* c : {ChartRRI, ChartPower, ChartArea, ChartLFHF, ChartPc}) {
        c->bottomAxis().setTitle(Axes.timeTitle);
        c->bottomAxis().setAutomatic(false);
        c->bottomAxis().setRange(FFTSeqDepthMin, FFTSeqDepthMax);
    }
    WaterfallView.frequency = SurfaceView.frequency = ContourView.frequency = FSDmaxView.frequency =
        Axes.frequency;
    WaterfallView.value = SurfaceView.value = Axes.spectrumValue;
    ContourView.timeTitle = FSDmaxView.timeTitle = Axes.timeTitle;
    // Without automatic scaling the limits keep the values they already hold. The contour view
    // depends on them too, through drawViews.
    if (AutoScale == 1) {
        FSDmaxView.timeMin = FFTSeqDepthMin;
        FSDmaxView.timeMax = FFTSeqDepthMax;
    }
    // "Units" follow NormalizedUnits; a change runs their handler.
    const int item = NormalizedUnits ? 1 : 0;
    // Has to be read before the two groups are set, since afterwards they agree with
    // NormalizedUnits and a change could no longer be seen.
    const bool changed = RadioGroup1->itemIndex() != item;
    RadioGroup1->setItemIndex(item);
    RadioGroup2->setItemIndex(item);
    check("cbprc")->setChecked(CommonOptions[kCommonTfPercentScale] == 1);
    // Only some presentations have a strip panel; for the others the result is null and the strip
    // keeps its grid, colours and line styles.
    if (const StripPanel* sp = stripPanelOf(FFTSeqGraph)) {
        check(sp->grid)->setChecked(CommonOptions[sp->gridCommon] == 1);
        applyColours();
        applyLineStyles();
    }
    const std::string q =
        SeriesTitles[RriHrMode == 2 ? 2 : 1] + " (" + SeriesUnits[RriHrMode == 2 ? 2 : 1] + ")";
    ChartRRI->leftAxis().setTitle(q);
    FSDmaxView.tachogramTitle = q;
    if (AutoScale == 1) {
        ChartRRI->leftAxis().setAutomatic(true);
    } else {
        ChartRRI->leftAxis().setAutomatic(false);
        ChartRRI->leftAxis().setRange(ScaleMin, ScaleMax);
    }
    Graf567Axe();
    // The units handler runs only for a real change, and not while the window is unready, options
    // are being applied or inUnits_ is set. The Poincare presentation has its own group and so its
    // own handler.
    if (changed && FFTSeqReady && !applying_ && !inUnits_) {
        if (FFTSeqGraph == gtPoincare)
            RadioGroup2Click();
        else
            RadioGroup1Click();
    }
}

// Passes the computed value axes to the four plain charts, so GrafAxe must have filled Axes
// before. An empty title leaves the chart's present one, and limits and increment are set only on
// an axis that is not automatic.
void TFFTseqForm::Graf567Axe() {
    auto apply = [](platform::chart::Axis& a, const TAxisSetting& s) {
        if (!s.title.empty()) a.setTitle(s.title);
        a.setAutomatic(s.automatic);
        if (!s.automatic) {
            a.setRange(s.min, s.max);
            a.setIncrement(s.increment);
        }
    };
    apply(ChartPower->leftAxis(), Axes.powerLeft);
    apply(ChartArea->leftAxis(), Axes.areaLeft);
    apply(ChartLFHF->leftAxis(), Axes.lfhfLeft);
    apply(ChartLFHF->rightAxis(), Axes.lfhfRight);
    apply(ChartPc->leftAxis(), Axes.pcLeft);
    apply(ChartPc->rightAxis(), Axes.pcRight);
    // Set after the axis settings above, because the title depends on which ratio boxes are ticked
    // and has to replace the one just applied.
    ChartPc->rightAxis().setTitle(PoincareRightTitle(check("CheckBox58")->isChecked(),
                                                     check("CheckBox59")->isChecked(),
                                                     check("CheckBox63")->isChecked()));
}

// ---- Presentations -----------------------------------------------------------------------------------

int TFFTseqForm::graphOfButton() const {
    // Returns the first pressed button in number order, or 0 when none is pressed.
    for (int g = 1; g <= 10; ++g)
        if (button(kGraphs[g].button)->isChecked()) return g;
    return 0;
}

// Decides what can be seen: series, right axes, menu entries, control groups and panels. Most of
// it goes by the pressed buttons and not by FFTSeqGraph, so a caller must press the right button
// first. It changes no results and can be run again after any box is clicked.
void TFFTseqForm::SerijeChartiPaneli() {
    const auto& on = FrequencyBands.Enabled;
    const bool power = button("sbPower")->isChecked(), area = button("sbArea")->isChecked();
    const bool lfhf = button("sbLFHF")->isChecked(), pc = button("sbPC")->isChecked();
    const bool grouped = button("sb4gr")->isChecked(), con2 = button("sbCon2")->isChecked();
    const bool prc = check("cbprc")->isChecked();
    // The grouped view shows any chart: every series by its boxes alone.
    auto shown = [&](bool down) { return down || grouped; };
    for (int b = 0; b < 5; ++b) {
        FSDmaxView.peakActive[b] = shown(con2) && check(kPeakBoxes[b])->isChecked() && on[b];
        const bool box = check(kPowerBoxes[b])->isChecked() && on[b];
        // Power and percent lines exclude each other through "% scale". With the power button
        // down, a ticked box and an enabled band, the scale switched on hides the power line and
        // shows the percent one.
        ChartPower->findSeries(kPowerSeries[b])->setVisible(shown(power) && box && !prc);
        ChartPower->findSeries(kPercentSeries[b])->setVisible(shown(power) && box && prc);
    }
    ChartPower->findSeries("Series12")->setVisible(shown(power) && check("CheckBox19")->isChecked() && !prc);
    // Stacked areas over the bands shown, in percent with "% scale".
    std::array<bool, 5> areaOn{};
    for (int b = 0; b < 5; ++b)
        areaOn[b] = check(kAreaBoxes[b])->isChecked() && on[b];
    // The stack is built anew from the bands shown, because hiding one band moves all those lying
    // above it. Hence the area lines are set here and not only when new results arrive.
    const auto stacked = StackedAreas(SeriesData.power, areaOn, prc);
    for (int b = 0; b < 5; ++b) {
        Series& s = *ChartArea->findSeries(kAreaSeries[b]);
        setLine(s, stacked[b]);
        s.setVisible(shown(area) && areaOn[b]);
    }
    const std::pair<const char*, const char*> results[] = {{"Series16", "CheckBox51"},
                                                           {"Series53", "CheckBox52"},
                                                           {"Series54", "CheckBox53"},
                                                           {"Series58", "CheckBox54"},
                                                           {"Series59", "CheckBox55"}};
    for (auto [s, box] : results)
        ChartLFHF->findSeries(s)->setVisible(shown(lfhf) && check(box)->isChecked());
    const std::pair<const char*, const char*> pcs[] = {{"Series60", "CheckBox57"},
                                                       {"Series61", "CheckBox65"},
                                                       {"Series62", "CheckBox58"},
                                                       {"Series63", "CheckBox59"},
                                                       {"Series64", "CheckBox63"}};
    for (auto [s, box] : pcs)
        ChartPc->findSeries(s)->setVisible(shown(pc) && check(box)->isChecked());
    // A right axis (CCV, the Poincare ratios) is drawn while a line on it is; a hidden axis has no
    // title, which Qt Charts would otherwise draw in the chart's corner over the legend.
    auto anyShown = [](Chart* c, std::initializer_list<const char*> names) {
        // Asks the series themselves, so the loops that set their visibility have to run before
        // this.
        return std::any_of(names.begin(), names.end(), [c](const char* n) { return c->findSeries(n)->isVisible(); });
    };
    const bool ccv = anyShown(ChartLFHF, {"Series53", "Series54"});
    ChartLFHF->rightAxis().setVisible(ccv);
    ChartLFHF->rightAxis().setTitle(ccv ? "CCV (%)" : "");
    ChartPc->rightAxis().setVisible(anyShown(ChartPc, {"Series62", "Series63", "Series64"}));
    // Menu check marks and commands.
    for (int g = 1; g <= 9; ++g)
        if (hasAction(kGraphs[g].action)) action(kGraphs[g].action)->setChecked(button(kGraphs[g].button)->isChecked());
    // The grouped and spectral results views have no units choice, while "% scale" belongs to the
    // power and stacked power views alone.
    RadioGroup1->setVisible(!grouped && !lfhf);
    check("cbprc")->setVisible(power || area);
    for (const char* n : {"PrintSlide1", "ChartEditor1", "ExportData1", "DefaultExportFormat1"})
        if (hasAction(n)) action(n)->setVisible(!grouped);
    button("sbScaleAxis")->setVisible(!grouped);
    button("SpeedButton9")
        ->setVisible(!grouped && !pc && !button("sbWF")->isChecked() && !button("sbSur")->isChecked());
    Panel1->setVisible(FFTSeqGraph == gtPoincare);
    Panel3->setVisible(FFTSeqGraph != gtPoincare);
    action("SaveBMP1")->setText(grouped ? "Save Graphs As ..." : "Save Graph As ...");
    action("CopyClipboard1")->setText(grouped ? "Copy Graphs to Clipboard" : "Copy Graph to Clipboard");
    // Panels: the one of the pressed button.
    for (auto& [g, p] : panels_)
        p->setVisible(button(kGraphs[g].button)->isChecked());
    PanelG->setVisible(grouped);
    Velikost();
    // Each strip has its own "Segments" box: the one of the presentation shown decides.
    if (const StripPanel* sp = stripPanelOf(FFTSeqGraph)) FFTSeqShowSegments = check(sp->segments)->isChecked();
    NarisiSegmente();
}

// Common opening of the single presentations. FFTSeqGraph is set before GrafAxe, which reads it.
// Clearing unitsRan_ lets the click methods see afterwards whether the units handler has already
// run during this opening.
void TFFTseqForm::presentationFrame(int graph, const char* caption) {
    unitsRan_ = false;
    FFTSeqGraph = graph;
    platform::ui::BusyCursor busy;
    setWindowTitle(caption);
    GrafAxe();
    SerijeChartiPaneli();
}

void TFFTseqForm::ShowGraph(int graph) {
    // No presentation asked for opens the power graph.
    if (!FFTSeqGraphAvailable(graph)) graph = gtPower;
    // Pressed before the branch, since SerijeChartiPaneli reads the buttons and viewFrame does not
    // press one itself.
    button(kGraphs[graph].button)->setChecked(true);
    switch (graph) {
    case gtPower:
        sbPowerClick();
        break;
    case gtStackedPower:
        sbAreaClick();
        break;
    case gtSpectralResults:
        sbLFHFClick();
        break;
    case gtGrouped:
        sb4grClick();
        break;
    case gtPoincare:
        sbPCClick();
        break;
    default:
        viewFrame(graph);
        break;
    }
}

// Opens one of the spectrum views. Spectra are computed only when none are valid or the run is
// empty; otherwise the standing run is drawn again with the present settings and axes.
void TFFTseqForm::viewFrame(int graph) {
    presentationFrame(graph, kGraphs[graph].caption);
    if (!SegmentSpectraValid || Run.Count == 0) SeqFFT();
    drawViews();
}

void TFFTseqForm::drawViews() {
    // Before the charts are built there is nothing to draw on. The test looks at the waterfall
    // alone, so the other three must exist whenever it does.
    if (!WaterfallChart) return;
    fillViews();
    const bool hms = TimeAxisHMS;
    ApplyWaterfall(*WaterfallChart, WaterfallView, hms);
    ApplySurface(*SurfaceChart, SurfaceView, hms);
    // The FSDmax limits are used on purpose for the contour too: its own record carries no time
    // range.
    ApplyContour(*ContourChart, ContourView, hms, FSDmaxView.timeMin, FSDmaxView.timeMax);
    ApplyFSDmax(*FSDmaxChart, FSDmaxView, hms);
    for (platform::chart::SpectrumView* v :
         std::initializer_list<platform::chart::SpectrumView*>{WaterfallChart, SurfaceChart, ContourChart,
                                                              FSDmaxChart})
        v->refresh();
}

// Like the other spectrum views, it leaves the pressing of the button and the drawing to
// ShowGraph, so a call from code acts the same as a click.
void TFFTseqForm::sbWFClick() {
    ShowGraph(gtWaterfall);
}
void TFFTseqForm::sbSurClick() {
    ShowGraph(gtSurface);
}
void TFFTseqForm::sbCon1Click() {
    ShowGraph(gtContour);
}
void TFFTseqForm::sbCon2Click() {
    ShowGraph(gtFSDmax);
}
void TFFTseqForm::sbPC3DClick() {
    ShowGraph(gtPoincare3D);
}

// Presses its button itself, so it can be called directly as well as through ShowGraph.
void TFFTseqForm::sbPowerClick() {
    button("sbPower")->setChecked(true);
    presentationFrame(gtPower, "Power graph");
    // GrafAxe may already have run this handler when the units changed; the flag keeps it from
    // running twice in one opening.
    if (!unitsRan_) RadioGroup1Click();
}

void TFFTseqForm::sbAreaClick() {
    button("sbArea")->setChecked(true);
    presentationFrame(gtStackedPower, "Stacked power graph");
    if (!unitsRan_) RadioGroup1Click();
}

void TFFTseqForm::sbLFHFClick() {
    button("sbLFHF")->setChecked(true);
    presentationFrame(gtSpectralResults, "Spectral results graph");
    if (!unitsRan_) RadioGroup1Click();
}

// Follows the same path as the power graph, but with the second units group, which belongs to the
// Poincare results.
void TFFTseqForm::sbPCClick() {
    button("sbPC")->setChecked(true);
    presentationFrame(gtPoincare, "Poincare analysis graph");
    if (!unitsRan_) RadioGroup2Click();
}

// Takes its own path instead of presentationFrame: missing spectra are computed between the axes
// and the visibility step, and no units handler is called directly.
void TFFTseqForm::sb4grClick() {
    button("sb4gr")->setChecked(true);
    FFTSeqGraph = gtGrouped;
    platform::ui::BusyCursor busy;
    setWindowTitle("Grouped graphs");
    GrafAxe();
    if (!SegmentSpectraValid || Run.Count == 0) SeqFFT();
    SerijeChartiPaneli();
    drawViews();
    // The choices of the four boxes are kept in common options 200 to 203: ComboG1 goes to 200 and
    // ComboG4 to 203.
    for (int i = 0; i < 4; ++i)
        CommonOptions[200 + i] = combo(QString("ComboG%1").arg(i + 1))->currentIndex();
}

} // namespace tavrin
