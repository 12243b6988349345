/*
 * Builds the time-frequency window and routes its clicks. The constructor creates the button row,
 * panels, charts and menus, connects them, and then has FormCreate fill the tachogram strip, check
 * the selection's statistics and open the stored presentation. FFTSeqGraph, the number of the
 * current presentation, ties the methods together: Velikost lays out the charts by it, MainChart
 * picks the active chart by it, and the leaving handlers reset it. RriHrMode plays the same part
 * for the strip, choosing between RR intervals and heart rate. Because layout, options and
 * statistics depend on each other, the order of calls in the constructor and in FormCreate
 * matters.
 */
#include "analysis/timefreq/FFTSeq.h"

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
#include "analysis/timefreq/FFTSeqControls.h"
#include "analysis/timefreq/FFTSeqDraw.h"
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

using namespace fftseq;

namespace {

// Called in the constructor's initializer list, before any member of the window exists, so it must
// not depend on the window's state.
TFrameConfig seqConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::FFTSequence;
    c.caption = "Power graph";
    c.reportTitle = "TIME-FREQUENCY ANALYSIS";
    c.hasGraph = true;
    c.crossCursorOption = 84;
    c.crossBackgroundOption = 80;
    return c;
}

} // namespace

// Relies on the enumeration running without gaps from gtWaterfall (1) to gtPoincare3D (10); gtNone
// (0) and numbers outside the range give false.
bool FFTSeqGraphAvailable(int graph) {
    return graph >= gtWaterfall && graph <= gtPoincare3D;
}

void RegisterFFTSeqWindow() {
    RegisterWindowClass<TFFTseqForm>(AnalysisKind::FFTSequence);
}

// ---- Building -------------------------------------------------------------------------------------

TFFTseqForm::TFFTseqForm(TMainForm* owner, QWidget* parent) : TAnalysisForm(owner, seqConfig(), parent) {
    setObjectName("FFTseqForm");
    QWidget* area = contentArea();
    auto* col = new QVBoxLayout(area);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* speedLT = new QWidget(area);
    speedLT->setObjectName("SpeedLT");
    // The row wraps on a narrow screen, so every button stays within reach.
    auto* row = new platform::ui::FlowLayout(speedLT);
    // One exclusive group spans the tachogram, statistics, presentation and results buttons, so
    // checking one releases the others. LeavingWindow has to suspend this rule to clear them.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    graphGroup_ = group;
    const std::pair<const char*, const char*> nav[] = {{"sb27", "Tachogram"},
                                                       {"sbStat", "Segmented Statistics"}};
    for (auto [n, hint] : nav)
        group->addButton(addGraphButton(speedLT, n, hint, hint));
    // The numbers index kGraphs and are the TFFTSeqGraph values; their order here is only the
    // order on screen, with the Poincare lines (9) ahead of the waterfall (1).
    for (int g : {9, 1, 2, 3, 4, 5, 6, 7, 8, 10})
        group->addButton(addGraphButton(speedLT, kGraphs[g].button, kGraphs[g].hint, kGraphs[g].hint));
    group->addButton(addGraphButton(speedLT, "sbRes", "Results", "Results"));
    row->addSpacing(12);
    // A group of its own keeps the choice of RR or HR independent of the presentation that is
    // down.
    auto* rrhr = new QButtonGroup(this);
    rrhr->setExclusive(true);
    rrhr->addButton(addGraphButton(speedLT, "sbRR", "RR", "RR Intervals"));
    rrhr->addButton(addGraphButton(speedLT, "sbHR", "HR", "Heart Rate"));
    // Axis and Bands are commands without a lasting state, so they are made uncheckable and stay
    // out of both groups.
    addGraphButton(speedLT, "sbScaleAxis", "Axis", "Axis Scales")->setCheckable(false);
    addGraphButton(speedLT, "SpeedButton9", "Bands", "Frequency Bands")->setCheckable(false);
    control("sbPC3D")->setVisible(false);
    col->addWidget(speedLT);

    auto* body = new QWidget(area);
    auto* brow = new QHBoxLayout(body);
    brow->setContentsMargins(0, 0, 0, 0);
    brow->setSpacing(0);
    // The side panels scroll when the window is lower than their controls.
    auto* left = new QWidget(body);
    buildPanels(left);
    brow->addWidget(platform::ui::verticalScroller(left, body));
    chartArea_ = new QWidget(body);
    chartArea_->setObjectName("ChartArea0");
    // The filter reports resizes of the chart area to eventFilter, which lays the charts out
    // again; they are placed by setGeometry in Velikost, not by a layout.
    chartArea_->installEventFilter(this);
    buildCharts(chartArea_);
    brow->addWidget(chartArea_, 1);
    Panel3 = new QFrame(body);
    buildPanel3(Panel3);
    brow->addWidget(platform::ui::verticalScroller(Panel3, body));
    col->addWidget(body, 1);
    buildMenus();
    LaunchCommands(AnalysisKind::SegmentedStatistics, {"sbStat", "Statistics2"});
    LaunchCommands(AnalysisKind::FFTResults, {"sbRes", "Results2"});

    connect(button("sb27"), &QToolButton::clicked, this, &TAnalysisForm::Timedomainplot1Click);
    connect(button("sbStat"), &QToolButton::clicked, this, &TFFTseqForm::sbStatClick);
    connect(button("sbRes"), &QToolButton::clicked, this, &TFFTseqForm::sbResClick);
    // Both buttons share one slot, which reads the checked state of sbRR to learn which was
    // chosen.
    connect(button("sbRR"), &QToolButton::clicked, this, &TFFTseqForm::sbRRClick);
    connect(button("sbHR"), &QToolButton::clicked, this, &TFFTseqForm::sbRRClick);
    const std::pair<const char*, void (TFFTseqForm::*)()> handlers[] = {
        {"sbWF", &TFFTseqForm::sbWFClick},       {"sbSur", &TFFTseqForm::sbSurClick},
        {"sbCon1", &TFFTseqForm::sbCon1Click},   {"sbCon2", &TFFTseqForm::sbCon2Click},
        {"sbPower", &TFFTseqForm::sbPowerClick}, {"sbArea", &TFFTseqForm::sbAreaClick},
        {"sbLFHF", &TFFTseqForm::sbLFHFClick},   {"sb4gr", &TFFTseqForm::sb4grClick},
        {"sbPC", &TFFTseqForm::sbPCClick},       {"sbPC3D", &TFFTseqForm::sbPC3DClick}};
    for (auto [n, h] : handlers)
        connect(button(n), &QToolButton::clicked, this, h);
    // Exit stores the settings before the frame's Exit.
    for (QObject* o : {static_cast<QObject*>(button("SbExit")), static_cast<QObject*>(action("Exit1"))})
        disconnect(o, nullptr, this, nullptr);
    // The loop above has dropped the connections from these two senders to this window. Without
    // that, a frame slot connected to them would still run beside ExitClick, which calls the
    // frame's exit itself.
    connect(button("SbExit"), &QToolButton::clicked, this, &TFFTseqForm::ExitClick);
    connect(action("Exit1"), &QAction::triggered, this, &TFFTseqForm::ExitClick);
    // Output exists before FormCreate, but Controls is still nullptr while FormCreate runs, so
    // code reached from there, the presentation handlers included, has to allow for that.
    Output = new TFFTSeqOutput(*this);
    FormCreate();
    Controls = new TFFTSeqControls(*this);
}

// ---- Controls by name --------------------------------------------------------------------------------

QWidget* TFFTseqForm::control(const QString& name) const {
    return platform::ui::findNamed(controls_, name);
}
// A name found in controls_ but belonging to another kind of widget also falls through to the
// frame's lookup, so callers can use one call for both sets of buttons.
QToolButton* TFFTseqForm::button(const QString& name) const {
    const auto it = controls_.find(name);
    if (it != controls_.end())
        if (auto* b = qobject_cast<QToolButton*>(it->second)) return b;
    return TAnalysisForm::button(name);
}
QCheckBox* TFFTseqForm::check(const QString& name) const { return controlAs<QCheckBox>(name); }
TUpDown* TFFTseqForm::upDown(const QString& name) const { return controlAs<TUpDown>(name); }
QComboBox* TFFTseqForm::combo(const QString& name) const { return controlAs<QComboBox>(name); }
QLabel* TFFTseqForm::label(const QString& name) const { return controlAs<QLabel>(name); }

// An unknown key gives 0, which a caller can't tell from a stored colour value of 0.
int32_t TFFTseqForm::colourOf(const std::string& key) const {
    const auto it = colours_.find(key);
    return it == colours_.end() ? 0 : it->second;
}

// A key that is not yet in the map is added, and the whole colour set is applied again, not just
// the changed entry.
void TFFTseqForm::setColour(const std::string& key, int32_t value) {
    colours_[key] = value;
    applyColours();
}

// ---- Creation -------------------------------------------------------------------------------------

void TFFTseqForm::FormCreate() {
    // While this is false, Velikost skips the grouped layout, so the call below can't place the
    // four charts too early.
    FFTSeqReady = false;
    FFTSeqDepthMin = SegmentTimeValue(ViewStart, TimeAxisHMS, RecordingStartTime);
    FFTSeqDepthMax = SegmentTimeValue(ViewEnd, TimeAxisHMS, RecordingStartTime);
    platform::ui::BusyCursor busy;
    action("extFile1")->setChecked(CommonOptions[kCommonTfExportFormat] == 1);
    action("ExcelFile1")->setChecked(CommonOptions[kCommonTfExportFormat] == 2);
    Opcija();
    // The strip must hold its data before sbRRClick runs, since automatic scaling reads the
    // smallest and largest value of the series shown.
    fillStrip();
    Velikost();
    // setChecked does not emit clicked, so the handler is called by hand. Any mode other than 2
    // selects RR, and sbRRClick then writes RriHrMode back as 1.
    button(RriHrMode == 2 ? "sbHR" : "sbRR")->setChecked(true);
    sbRRClick();
    // A refused selection (an interval of 0 ms or less): its segment spectra would come from the same
    // broken series; the reason has been shown and nothing opens.
    if (!ComputeTimeDomainStats(ShowsSegmentIndices | ShowsSegmentValues)) return;
    // Both flags are set only past the refusal above, so a refused window keeps Created() false.
    // FFTSeqReady must be true before ShowGraph, or a grouped presentation would stay without its
    // layout.
    created_ = true;
    FFTSeqReady = true;
    LayOutFrame();
    for (const char* n : {"sbTD", "SbStatistics", "sbEBars", "SbTrend", "sbhistogram", "sbScat", "sbCZF",
                          "sbLomb", "SbAR", "sbFFT", "sbHRVres"})
        if (QToolButton* b = TAnalysisForm::button(n)) b->setVisible(false);
    // What the window cannot draw yet stays greyed.
    for (const char* n : {"SaveAs1"})
        if (hasAction(n)) action(n)->setEnabled(false);
    for (const char* n : {"sbScaleAxis", "SpeedButton9"})
        if (hasButton(n)) button(n)->setEnabled(false);
    for (int g = 1; g <= 10; ++g) {
        if (FFTSeqGraphAvailable(g)) continue;
        button(kGraphs[g].button)->setEnabled(false);
        // An empty action name marks a presentation without a menu entry, so there is nothing to
        // look up.
        if (*kGraphs[g].action) action(kGraphs[g].action)->setEnabled(false);
    }
    ShowGraph(FFTSeqGraph);
}

// Fills both strip series from the resampled RR values. Sample i counts from 1 and lies at i x
// ResampleStep, so with a step of 0.5 s the first point is at 0.5 s. Heart rate is 60000 / RR, 800
// ms giving 75; values of 0 or less are left out of that series, which can therefore be shorter
// than the RR series.
void TFFTseqForm::fillStrip() {
    const TResampledSeries& rs = Resampled();
    const int32_t n = std::min<int32_t>(rs.ResampledCount, static_cast<int32_t>(rs.ResampledRR.size()));
    std::vector<double> x, rr, hx, hr;
    // A negative count would turn into a huge size here, hence the lower bound of 0; the loop
    // below then runs no pass.
    x.reserve(static_cast<std::size_t>(std::max(n, 0)));
    rr.reserve(x.capacity());
    for (int32_t i = 1; i <= n; ++i) {
        const double t = SegmentTimeValue(i * ResampleStep, TimeAxisHMS, RecordingStartTime);
        const double v = rs.ResampledRR[static_cast<std::size_t>(i - 1)];
        x.push_back(t);
        rr.push_back(v);
        if (v > 0) {
            hx.push_back(t);
            hr.push_back(60000 / v);
        }
    }
    ChartRRI->findSeries("Series18")->setData(std::move(x), std::move(rr));
    ChartRRI->findSeries("Series56")->setData(std::move(hx), std::move(hr));
    FSDmaxView.tachogram.x.clear();
    FSDmaxView.tachogram.y.clear();
}

// Hides the charts of the table first, then places and shows only those the current presentation
// needs, so it can be called again after any change of size, presentation or strip setting.
void TFFTseqForm::Velikost() {
    if (!chartArea_) return;
    const int W = chartArea_->width(), H = chartArea_->height();
    const int H0 = H / 2;
    for (QWidget* w : FFTSeqChartTable)
        if (w) w->hide();
    const int g = FFTSeqGraph;
    if (g == gtGrouped) {
        if (!FFTSeqReady) return;
        const int w2 = W / 2;
        const QPoint corners[] = {{0, 0}, {w2, 0}, {0, H0}, {w2, H0}};
        for (int i = 0; i < 4; ++i) {
            // A box without a selection reports -1, which the clamp turns into the first item. The
            // item is a list position and still has to be mapped to a chart number.
            const int item = std::clamp(combo(QString("ComboG%1").arg(i + 1))->currentIndex(), 0, 8);
            QWidget* c = FFTSeqChartTable[kGroupedChartIndex[item]];
            if (!c) continue;
            c->setGeometry(QRect(corners[i], QSize(w2, H0)));
            c->show();
        }
        return;
    }
    QWidget* chart = g >= 0 && g <= 10 ? FFTSeqChartTable[g] : nullptr;
    // The 3-D Poincare frame is taken from its own member, whatever the table holds at that
    // position.
    if (g == gtPoincare3D) chart = ChartPC3D;
    const StripPanel* sp = stripPanelOf(g);
    const bool strip = sp && check(sp->tachogram)->isChecked();
    if (strip) {
        // The strip takes 95 % of the upper half and the chart the rest, overlapping it by one
        // pixel. For H = 600, H0 is 300 and hs 285; the chart starts at 284 with height 316 and so
        // ends exactly at 600.
        const int hs = static_cast<int>(std::nearbyint(0.95 * H0));
        ChartRRI->setGeometry(0, 0, W, hs);
        ChartRRI->show();
        if (chart) chart->setGeometry(0, hs - 1, W, H - hs + 1);
    } else if (chart) {
        chart->setGeometry(0, 0, W, H);
    }
    if (chart) chart->show();
}

// The resize is only observed: the event still goes to the base class, whose answer decides
// whether it travels on.
bool TFFTseqForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == chartArea_ && e->type() == QEvent::Resize) Velikost();
    return TAnalysisForm::eventFilter(watched, e);
}

// ---- Tachogram strip --------------------------------------------------------------------------------

void TFFTseqForm::sbRRClick() {
    // Since the two buttons exclude each other, sbRR not being checked is taken as heart rate.
    RriHrMode = button("sbRR")->isChecked() ? 1 : 2;
    Series& rr = *ChartRRI->findSeries("Series18");
    Series& hr = *ChartRRI->findSeries("Series56");
    rr.setVisible(RriHrMode == 1);
    hr.setVisible(RriHrMode == 2);
    const std::string q = SeriesTitles[RriHrMode] + " (" + SeriesUnits[RriHrMode] + ")";
    ChartRRI->leftAxis().setTitle(q);
    // The FSDmax view carries the same title, so its tachogram is labelled like the strip.
    FSDmaxView.tachogramTitle = q;
    ScaleMax = RriHrMode == 1 ? RRScaleMax : HRScaleMax;
    ScaleMin = RriHrMode == 1 ? RRScaleMin : HRScaleMin;
    const Series& shown = RriHrMode == 1 ? rr : hr;
    platform::chart::Axis& axis = ChartRRI->leftAxis();
    // Either way the axis gets about ten steps: a shown range of 600 to 1000 gives an increment of
    // 40. An empty series counts as 0 to 0, because it has no smallest or largest value to ask
    // for.
    if (AutoScale == 1) {
        AutoScaleMin = shown.count() ? shown.minY() : 0;
        AutoScaleMax = shown.count() ? shown.maxY() : 0;
        axis.setAutomatic(true);
        axis.setIncrement(std::nearbyint((AutoScaleMax - AutoScaleMin) / 10));
    } else {
        axis.setAutomatic(false);
        axis.setRange(ScaleMin, ScaleMax);
        axis.setIncrement(std::nearbyint((ScaleMax - ScaleMin) / 10));
    }
    ChartRRI->update();
}

void TFFTseqForm::NarisiSegmente() {
    Series& marks = *ChartRRI->findSeries("Series65");
    // Drawn afresh, so no mark is doubled.
    marks.clear();
    marks.setVisible(FFTSeqShowSegments);
    if (!FFTSeqShowSegments) return;
    marks.setColor(stripGrid_);
    // The segments of the values shown, also while a new segmentation waits for a recomputation.
    const bool ran = Run.Length >= 1;
    // Run.Length is 0 until a first run; from then on the marks follow the run's own segmentation,
    // which ComputeSegmentSpectra records even when it rejects the selection.
    std::vector<double> x = SegmentMarkTimes(SelStart, RecordEnd, ran ? Run.Length : SegmentLength,
                                             ran ? Run.Step : SegmentStep, TimeAxisHMS, RecordingStartTime);
    std::vector<double> y(x.size(), 10000);
    marks.setData(std::move(x), std::move(y));
}

// The flag is shared by the boxes of several panels, so the caller names the one that was clicked
// and its state decides.
void TFFTseqForm::SegmentsClick(const QString& box) {
    FFTSeqShowSegments = check(box)->isChecked();
    NarisiSegmente();
}

// ---- Leaving --------------------------------------------------------------------------------------

Chart* TFFTseqForm::MainChart() const {
    // The range check protects the table access. The cast gives nullptr for an empty entry and for
    // the plain frames that hold the spectrum views, so those presentations have no main chart.
    if (FFTSeqGraph < 0 || FFTSeqGraph > 10) return nullptr;
    return qobject_cast<Chart*>(FFTSeqChartTable[FFTSeqGraph]);
}

void TFFTseqForm::LeavingWindow(LeaveReason reason) {
    // A launch that is refused keeps the window and its presentation (sbStatClick, sbResClick).
    if (reason != LeaveReason::Launch) FFTSeqGraph = 0;
    if (reason == LeaveReason::Tachogram) {
        // Qt refuses to uncheck the checked button of an exclusive group, so the rule is lifted
        // while the buttons are released and restored afterwards.
        graphGroup_->setExclusive(false);
        for (const char* n :
             {"sbWF", "sbSur", "sbCon1", "sbCon2", "sbPower", "sbArea", "sbLFHF", "sb4gr", "sbRes"})
            button(n)->setChecked(false);
        graphGroup_->setExclusive(true);
    }
    ShraniNastavitve();
}

// The settings are stored first, while the window is certain to be whole; the frame's exit may end
// it.
void TFFTseqForm::ExitClick() {
    ShraniNastavitve();
    TAnalysisForm::FileExitItemClick();
}

// FFTSeqGraph is cleared before the launch because leaving can happen inside the call, and
// LeavingWindow does not clear it for a launch. If the window is still not released afterwards,
// the launch was refused and the former presentation number is put back.
void TFFTseqForm::sbStatClick() {
    const int before = FFTSeqGraph;
    FFTSeqGraph = 0;
    sbEBarsClick();
    if (!released()) FFTSeqGraph = before;
}

void TFFTseqForm::sbResClick() {
    const int before = FFTSeqGraph;
    FFTSeqGraph = 0;
    // The main form's handler opens the results; clearing and restoring around it work as in
    // sbStatClick.
    Navigate([](TMainForm& m) { return m.sbResClick(); });
    if (!released()) FFTSeqGraph = before;
}

} // namespace tavrin
