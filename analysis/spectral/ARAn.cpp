/*
 * Shows the autoregressive spectrum of the selected stretch of the resampled RR series, in a
 * window built on TSpectrumForm. Opcija copies the stored options into ARState, and NarisiFFT then
 * makes the whole pass: samples, model, density grid, band results, and last the chart, labels,
 * table and read-outs. Commands that alter the analysis change ARState or an option and run
 * NarisiFFT again. The pass leaves its results in shared variables such as ARModel, ARGridComputed
 * and ARComputed, outside the window object; GrafAxe, nu(), the export and the report read them
 * there, so a pass has to come first.
 */
#include "analysis/spectral/ARAn.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/OptionColor.h"
#include "analysis/core/Services.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/frame/FFTAnCalc.h"
#include "analysis/frame/FrameText.h"
#include "analysis/spectral/ARAnQR.h"
#include "analysis/spectral/ARText.h"
#include "analysis/spectral/FFTAnText.h"
#include "analysis/spectral/SmDlg.h"
#include "analysis/spectral/YscAR.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::chart::Chart;
using platform::chart::Series;
using platform::chart::SeriesKind;
using platform::ui::fromAnsi;

// These values do not belong to a window object, so destroying one does not clear them. After this
// call they hold their defaults until the next NarisiFFT.
void ResetARWindowState() {
    ARState = TARState{};
    ARModel = TARModel{};
    ARGridComputed = TARGrid{};
    ARComputed = TARPass{};
    ARSampleCount = 0;
    ARSampleMean = 0;
}

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonARYAutoScale = 72;
// The automatic flag of the left axis while normalized units are shown. GrafAxe chooses between
// this one and the absolute one by nu(), and CheckYAutoClick writes both alike.
constexpr int kCommonARYAutoScaleNu = 75;
constexpr int kCommonARModelOrder = 81;
constexpr int kCommonARShowAreas = 108;

TFrameConfig arConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::Autoregressive;
    c.caption = "Autoregressive Spectrum";
    c.reportTitle = "Autoregressive Spectrum";
    c.preferencesPage = 8;
    c.hasGraph = true;
    c.strip = StripStyle::SingleLine;
    // Handed over as an address, so the frame and the preview code work on the same flag.
    c.previewBusy = &PreviewBusyAR;
    // The same two option numbers make up CrossCursorColor in Opcija; change them in both places.
    c.crossCursorOption = 203;
    c.crossBackgroundOption = 207;
    return c;
}

TSpectrumFrameConfig arSpectrumConfig() {
    TSpectrumFrameConfig s;
    s.chartName = "ChartAR";
    s.gridName = "ARStringGrid";
    s.gridLeftOption = 83;
    s.gridTopOption = 84;
    s.bandMessages = BandNameMessages();
    s.reportLayout = ARReportLayout;
    return s;
}

// Band areas ULF, VLF, LF, HF, VHF.
const char* const kAreaSeries[] = {"Series6", "Series2", "Series3", "Series4", "Series7"};

// Gives the colour for an option of the active set, while Opt with a capital gives the raw value.
// Opcija needs both, so mind the case.
QColor opt(int n) { return OptionColor(Opt(n)); }

// The result is above 0 in every case, so it can be divided by. Grid point i lies at i /
// pointsPerHz() Hz: with the fallback of 100, point 15 is 0.15 Hz.
int32_t pointsPerHz() { return ARPointsPerHz > 0 ? ARPointsPerHz : 100; }

} // namespace

// FormCreate comes last because Opcija and NarisiFFT look up series, buttons and menu actions by
// name and use them at once; all of them must exist by then.
TARAnForm::TARAnForm(TMainForm* owner, QWidget* parent)
    : TSpectrumForm(owner, arConfig(), arSpectrumConfig(), parent) {
    setObjectName("ARAnForm");
    Chart& c = *ChartFFT;
    // The areas first, so the spectrum's line is drawn over them.
    for (int b = 0; b < 5; ++b) {
        // The index b stands for the same band in kAreaSeries, FrequencyBands.Enabled, the areaX
        // and areaY of the pass and the option lists in Opcija, so the order must stay alike in
        // all of them.
        Series& a = c.addSeries(SeriesKind::Area, kAreaSeries[b]);
        a.setTitle("Area " + std::to_string(b));
        a.setDrawnBehind(true);
        a.setShowInLegend(false);
    }
    Series& line = c.addSeries(SeriesKind::Line, "Series1");
    line.setShowInLegend(false);
    buildTools();
    buildSide();
    buildMenus();
    FormCreate();
}

// ---- Building ---------------------------------------------------------------------------------------

void TARAnForm::buildTools() {
    // The name given here is the key by which button() finds the tool later, so a renamed tool
    // must be renamed at those calls too.
    auto tool = [&](const char* name, const char* text, const char* hint, bool checkable, auto handler) {
        connect(addTool(name, text, hint, checkable), &QToolButton::clicked, this, handler);
    };
    tool("sbYscale", "Y", "Axis Scale", false, &TARAnForm::YAxisScaleClick);
    tool("sbNU", "NU", "Units - Absolute/Normalized", true, &TARAnForm::sbNUClick);
    tool("SpeedButton9", "Lim", "Area Limits", false, &TARAnForm::AreaLimitsClick);
    tool("sbAreaPlot", "Area", "Area", true, &TARAnForm::sbAreaPlotClick);
    tool("sbResults", "Res", "Show Results", true, &TARAnForm::sbResultsClick);
}

void TARAnForm::buildSide() {
    QVBoxLayout* col = sidePanel();
    auto* head = new QLabel(QStringLiteral("Autoregressive"), Panel3);
    col->addWidget(head);
    col->addWidget(new QLabel(QStringLiteral("Model Order:"), Panel3));
    SpinEdit1 = new QSpinBox(Panel3);
    SpinEdit1->setObjectName("SpinEdit1");
    SpinEdit1->setToolTip(QStringLiteral("AR Model Order"));
    SpinEdit1->setRange(1, kARMaxOrder);
    // A starting value only: Opcija replaces it by the stored order.
    SpinEdit1->setValue(10);
    // Arrows only, as the order is not typed in.
    if (auto* edit = SpinEdit1->findChild<QLineEdit*>()) edit->setReadOnly(true);
    col->addWidget(SpinEdit1);
    // Connected after the range and the value are set; otherwise setting them would already start
    // a pass, before the menus exist and the options are loaded.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TARAnForm::SpinEdit1Change);
    col->addSpacing(6);
    LabelLFHF = addValueLabel("LF/HF:", "LabelLFHF", Panel3, col);
    LabelLFLFHF = addValueLabel("LF/(LF+HF):", "LabelLFLFHF", Panel3, col);
    LabelHFLFHF = addValueLabel("HF/(LF+HF):", "LabelHFLFHF", Panel3, col);
    LabelCCVLF = addValueLabel("CCVLF (%):", "LabelCCVLF", Panel3, col, "Coefficient of Component Variance for LF");
    LabelCCVHF = addValueLabel("CCVHF (%):", "LabelCCVHF", Panel3, col, "Coefficient of Component Variance for HF");
    SmoothCaption->setVisible(false);
    SmoothLabel->setVisible(false);
    CheckYAuto = addAutoScaleBox("CheckYAuto", "Y Auto Scale");
    // A click signal comes from the user alone: setChecked in NarisiFFT does not raise it, so
    // showing the option never writes it back.
    connect(CheckYAuto, &QCheckBox::clicked, this, &TARAnForm::CheckYAutoClick);
}

void TARAnForm::buildMenus() {
    QMenu* analyse = menu("Analyse1");
    QMenu* graph = menu("Show1");
    graph->setTitle(QStringLiteral("&Graph"));
    auto check = [this](QMenu* m, const char* name, const char* caption, void (TARAnForm::*handler)()) {
        QAction* a = addAction(m, name, caption);
        a->setCheckable(true);
        // QAction raises triggered for the user's choice but not for setChecked, so the passes can
        // set the check marks without calling the handlers again.
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    check(graph, "Units1", "&Normalized Units", &TARAnForm::Units1Click);
    connect(addAction(graph, "AxisScale1", "&Axis Scale"), &QAction::triggered, this, &TARAnForm::YAxisScaleClick);
    check(graph, "Grid1", "Grid", &TARAnForm::Grid1Click);

    QMenu* order = addTopMenu("Order1", "Order", analyse);
    connect(addAction(order, "SeyIndex1", "Order"), &QAction::triggered, this, &TARAnForm::SeyIndex1Click);

    QMenu* areaMenu = addTopMenu("Area1", "&Area", analyse);
    check(areaMenu, "View2", "&Show", &TARAnForm::View2Click);
    check(areaMenu, "Results1", "&Results", &TARAnForm::Results1Click);
    connect(addAction(areaMenu, "SetLimits1", "&Set Limits"), &QAction::triggered, this,
            &TARAnForm::AreaLimitsClick);
}

// ---- Opening and the drawing pass ----------------------------------------------------------------------

void TARAnForm::FormCreate() {
    LayOutFrame();
    for (const char* n : {"PrintSlide1", "SaveBMP1", "CopyClipboard1"}) action(n)->setEnabled(true);
    // Without statistics of the selection there is nothing to analyse: the window stays without a
    // spectrum and the analysis is not marked as done.
    if (!SelectionStatistics()) return;
    created_ = true;
    AnalysisDone[adAutoregressive] = true;
    ChartFFT->bottomAxis().setTitle("Frequency (Hz)");
    ChartFFT->leftAxis().setLabelsSize(40);
    // The options go first, as the pass reads the model order and the limit for normalized units
    // from ARState.
    Opcija();
    NarisiFFT();
    NarisiTimeDiagram();
}

void TARAnForm::Opcija() {
    TAnalysisForm::Opcija();
    TARState& s = ARState;
    s.ShowAreas = CommonOptions[kCommonARShowAreas] == 1;
    s.ShowResults = CommonOptions[kCommonSpectrumShowResults] == 1;
    // Brings a stored order outside the range to its nearest end: 0 becomes 1, and one above
    // kARMaxOrder becomes kARMaxOrder.
    s.ModelOrder = std::clamp<int32_t>(CommonOptions[kCommonARModelOrder], 1, kARMaxOrder);
    // The option is a whole number holding the limit times 100000: 4000 gives 0.04.
    s.NuLimit = CommonOptions[71] / 100000.0;
    ApplyFrameOptions();
    Chart& c = *ChartFFT;
    c.findSeries("Series1")->setColor(opt(198));
    c.findSeries("Series1")->setPenWidth(Opt(212) == 1 ? 2 : 1);
    // Option numbers in the order of kAreaSeries, from ULF to VHF: HF, the fourth, takes colour
    // 202 and pattern 215.
    const int colours[] = {17, 200, 201, 202, 19};
    const int patterns[] = {42, 213, 214, 215, 30};
    for (int b = 0; b < 5; ++b) {
        c.findSeries(kAreaSeries[b])->setColor(opt(colours[b]));
        c.findSeries(kAreaSeries[b])->setBrushStyle(platform::chart::BrushStyleFromCode(Opt(patterns[b])));
    }
    if (Opt(211) == 1)
        c.setBackgroundGradient(opt(209), opt(208),
                                static_cast<platform::chart::GradientDirection>(std::clamp(Opt(216), 0, 6)));
    else
        c.setBackgroundColor(opt(208));
    c.setPlotBackground(opt(207), Opt(210) == 1);
    QFont titleFont = font();
    titleFont.setPointSize(10);
    for (platform::chart::Axis* a : {&c.leftAxis(), &c.bottomAxis()}) {
        a->setGridColor(opt(204));
        a->setColor(opt(205));
        a->setTitleFont(titleFont);
    }
    c.setTitleColor(opt(206));
    ChartFootColor = opt(199);
    // XOR undoes itself: this value XORed with option 207 gives option 203 again, so a cursor
    // drawn by XOR on that background appears in its own colour. It needs the raw values, hence
    // Opt.
    CrossCursorColor = Opt(203) ^ Opt(207);
    button("sbResults")->setChecked(s.ShowResults);
    action("Results1")->setChecked(s.ShowResults);
    // Without the blocker a changed order would raise valueChanged, and SpinEdit1Change would run
    // a whole pass from inside Opcija.
    const QSignalBlocker block(SpinEdit1);
    SpinEdit1->setValue(s.ModelOrder);
}

// NormalizedUnits is what the user asked for; this tells what the last pass could deliver. Where
// the normalized units are undefined, titles, axis limits and export fall back to the absolute
// ones. Ask it only after ComputeARPass has filled ARComputed.
bool TARAnForm::nu() const {
    return NormalizedUnits && !ARComputed.nuUndefined;
}

// Recomputes everything from the current selection, then brings the controls, options and displays
// in line with the state. Handlers may therefore change one variable and leave the rest to this
// method. The computing steps each feed the next, and nu() and GrafAxe depend on ARComputed, so
// the display has to follow them.
void TARAnForm::NarisiFFT() {
    TARState& s = ARState;
    {
        const QSignalBlocker b(CheckYAuto);
        CheckYAuto->setChecked(CommonOptions[kCommonARYAutoScale] == 1);
    }
    platform::ui::BusyCursor busy;
    // The selection's own sample count, whatever another window left in AnalysedCount.
    const TResampledSeries& rs = Resampled();
    // Takes the smaller of the vector's size and the count, with a negative count as 0: 1000
    // values with a count of 600 give 600, and a count of -1 gives an empty span.
    const std::span<const float> rr(rs.ResampledRR.data(),
                                    std::min<std::size_t>(rs.ResampledRR.size(), std::max(rs.ResampledCount, 0)));
    // Both ends belong to the range, hence the 1: from 11 to 20 is 10. The sample count derived
    // from it is capped at kARMaxSamples.
    const int32_t n = std::min(ARSampleCountFor(AnalysedLast - AnalysedFirst + 1), kARMaxSamples);
    TARInput input = ARInput(rr, SelFirstSample, n);
    // Counts the samples ARInput gave back, not the n asked for; the title's time span, the foot
    // and the export all use this number.
    ARSampleCount = static_cast<int32_t>(input.samples.size());
    ARSampleMean = input.mean;
    stripSamples = ARSampleCount;
    ARModel = Memcof(input.samples, s.ModelOrder);
    // Turns sec*sec into ms*ms, a factor of 1000 squared: 0.002 sec*sec/Hz becomes 2000 ms*ms/Hz.
    const double psdScale = SmallAnimal ? 1000000.0 : 1.0;
    const int32_t pph = pointsPerHz();
    ARGridComputed = ARComputeGrid(ARModel, ResampleStep, pph, s.NuLimit, psdScale);
    TARPassInput in;
    // A pointer to the shared grid, not a copy, so the grid must be complete before ComputeARPass
    // runs.
    in.grid = &ARGridComputed;
    in.pointsPerHz = pph;
    in.bands = FrequencyBands;
    in.normalizedUnits = NormalizedUnits;
    in.psdScale = psdScale;
    ARComputed = ComputeARPass(in);
    const TARPass& r = ARComputed;
    ARResults = r.results;

    // View2Click, sbAreaPlotClick and the unit commands rely on these lines to store the area
    // setting and to keep button and menu alike.
    CommonOptions[kCommonARShowAreas] = s.ShowAreas ? 1 : 0;
    button("sbAreaPlot")->setChecked(s.ShowAreas);
    action("View2")->setChecked(s.ShowAreas);
    button("sbNU")->setChecked(NormalizedUnits);
    action("Units1")->setChecked(NormalizedUnits);

    Chart& c = *ChartFFT;
    const TARGrid& g = ARGridComputed;
    std::vector<double> fx, fy;
    fx.reserve(static_cast<std::size_t>(g.count));
    fy.reserve(static_cast<std::size_t>(g.count));
    // Point 0, at 0 Hz, is left out of the curve; with 100 points per Hz the 25th lands at 0.25
    // Hz. The read-outs and the export divide by the same nuDivisor, so their numbers match the
    // curve.
    for (int32_t i = 1; i <= g.count; ++i) {
        fx.push_back(static_cast<double>(i) / pph);
        fy.push_back(g.psd[i] / r.nuDivisor);
    }
    c.findSeries("Series1")->setData(fx, fy);
    for (int b = 0; b < 5; ++b) {
        Series& a = *c.findSeries(kAreaSeries[b]);
        a.setData(r.areaX[b], r.areaY[b]);
        // A disabled band still gets its data and is only hidden.
        a.setVisible(s.ShowAreas && FrequencyBands.Enabled[b]);
    }
    if (nu())
        c.leftAxis().setTitle("Normalized Power Spectral Density");
    else
        c.leftAxis().setTitle(SmallAnimal ? "Power Spectral Density (ms*ms/Hz)" : "Power Spectral Density (sec*sec/Hz)");
    // The same density as the FFT window's, labelled alike; whole numbers in the ms*ms/Hz editions.
    c.leftAxis().setValueFormat(SmallAnimal && !nu() ? "####" : "#,##0.#####");
    // The end follows from the samples used, not from the end of the selection: 1200 samples with
    // a step of 0.25 end 300 after SelStart.
    const THistTitleTexts t = MakeHistTitleTexts(SelStart, SelStart + ARSampleCount * ResampleStep,
                                                 RecordingStartTime, TimeAxisHMS, ActualTime || Zoomed);
    ARTimeFrom = t.from;
    ARTimeTo = t.to;
    ARDuration = t.duration;
    ChartFoot = ARFoot(ARSampleCount, ARModel.order, g.freqStep);
    c.setTitle("AR " + t.title);
    GrafAxe();
    c.refresh();

    CommonOptions[kCommonSpectrumShowResults] = s.ShowResults ? 1 : 0;
    ResultsGrid->setVisible(s.ShowResults);
    PlaceResultsGrid();
    // Cleared first, so that a ratio this pass cannot give leaves a blank and not the number of
    // the pass before.
    for (QLabel* l : {LabelLFHF, LabelLFLFHF, LabelHFLFHF, LabelCCVLF, LabelCCVHF}) l->clear();
    const TBandRatios q = BandRatios(ARResults, TimeDomainStats.StatMean[1]);
    // The ratios need both bands. With LF alone only CCVLF is shown; without LF all five labels
    // stay blank, even if HF is there.
    if (q.lf) {
        if (q.hf) {
            LabelLFHF->setText(fromAnsi(FixedField(q.lfhf, 0, 4)));
            LabelLFLFHF->setText(fromAnsi(FixedField(q.lfShare, 0, 4)));
            LabelHFLFHF->setText(fromAnsi(FixedField(q.hfShare, 0, 4)));
            LabelCCVHF->setText(fromAnsi(FixedField(q.ccvHF, 0, 4)));
        }
        LabelCCVLF->setText(fromAnsi(FixedField(q.ccvLF, 0, 4)));
    }
    FillResultsGrid(FFTGridRows(ARResults, FrequencyBands, 3, r.nuUndefined));

    // Read-outs: grid point trunc(ARPointsPerHz * f); line 0 of the read-out is point 0.
    TSpectrumReadout ro;
    ro.lines = g.count + 1;
    ro.span = static_cast<double>(ro.lines) / pph;
    ro.values.resize(static_cast<std::size_t>(ro.lines));
    for (int32_t i = 0; i <= g.count; ++i) ro.values[i] = g.psd[i] / r.nuDivisor;
    ro.spectrumShown = true;
    SetReadout(std::move(ro));
}

// Sets the axes from the options and the extremes of the last pass, computing no spectrum and not
// refreshing the chart: the caller refreshes afterwards.
void TARAnForm::GrafAxe() {
    Chart& c = *ChartFFT;
    const TARAxisEntries e = ARAxisEntriesFrom(CommonOptions);
    if (e.AutoFreq) {
        c.bottomAxis().setAutomatic(true);
        c.bottomAxis().setIncrement(0);
    } else {
        c.bottomAxis().setRange(e.FreqMin, e.FreqMax);
        // Ten steps over the range: 0 to 0.5 Hz gives one every 0.05 Hz.
        c.bottomAxis().setIncrement((e.FreqMax - e.FreqMin) / 10);
    }
    const bool n = nu();
    const bool automatic = CommonOptions[n ? kCommonARYAutoScaleNu : kCommonARYAutoScale] != 0;
    const double mn = n ? e.PsdMinNU : e.PsdMin, mx = n ? e.PsdMaxNU : e.PsdMax;
    // Manual limits count only if the upper one is really above the lower. Written as a negation,
    // the test also sends limits that are not a number to the automatic scale.
    if (automatic || !(mx > mn)) {
        c.leftAxis().setAutomatic(true);
        const double inc = (ARComputed.spectrumMax - ARComputed.spectrumMin) / 10;
        // A flat spectrum gives 0 and one without finite extremes gives no usable number; both end
        // as an increment of 0.
        c.leftAxis().setIncrement(std::isfinite(inc) && inc > 0 ? inc : 0);
    } else {
        c.leftAxis().setRange(mn, mx);
        c.leftAxis().setIncrement((mx - mn) / 10);
    }
    c.leftAxis().setGridVisible(SpectrumGrid);
    c.bottomAxis().setGridVisible(SpectrumGrid);
    action("Grid1")->setChecked(SpectrumGrid);
}

// ---- Commands -------------------------------------------------------------------------------------------

void TARAnForm::SpinEdit1Change() {
    ARState.ModelOrder = SpinEdit1->value();
    CommonOptions[kCommonARModelOrder] = ARState.ModelOrder;
    NarisiFFT();
}

// Cancel or an invalid entry keep the order; the window recomputes in every case.
void TARAnForm::SeyIndex1Click() {
    // An existing dialog is reused; otherwise a local one serves this call. The unique_ptr deletes
    // it on return, and a deleted QObject leaves its parent's list, so the parent does not delete
    // it again.
    TSmDlgForm* dlg = SmDlgForm();
    std::unique_ptr<TSmDlgForm> local;
    if (!dlg) {
        local = std::make_unique<TSmDlgForm>(this);
        dlg = local.get();
    }
    // Set at each opening, since a reused dialog keeps the texts it was last given.
    dlg->setWindowTitle(QStringLiteral("Model Order"));
    dlg->Label3->setText(QStringLiteral("Order"));
    dlg->IndexEdit->setValue(ARState.ModelOrder);
    if (platform::ui::execDialog(*dlg) == 1 && dlg->IndexEdit->entryValid()) {
        ARState.ModelOrder = std::clamp(dlg->IndexEdit->intValue(), 1, kARMaxOrder);
        CommonOptions[kCommonARModelOrder] = ARState.ModelOrder;
        // Keeps the spin box from starting a pass of its own; the one at the end of the method is
        // enough.
        const QSignalBlocker block(SpinEdit1);
        SpinEdit1->setValue(ARState.ModelOrder);
    }
    NarisiFFT();
}

// The checkable button has already switched itself when the click arrives, so its new state is
// read, not reversed.
void TARAnForm::sbNUClick() {
    NormalizedUnits = button("sbNU")->isChecked();
    NarisiFFT();
}
// Reverses the setting itself and ignores the menu's check mark; NarisiFFT then sets both menu and
// button from it.
void TARAnForm::Units1Click() {
    NormalizedUnits = !NormalizedUnits;
    NarisiFFT();
}
void TARAnForm::sbAreaPlotClick() {
    ARState.ShowAreas = button("sbAreaPlot")->isChecked();
    NarisiFFT();
}
void TARAnForm::View2Click() {
    ARState.ShowAreas = !ARState.ShowAreas;
    NarisiFFT();
}
// Showing or hiding the table needs no new spectrum, so this handler does by itself what NarisiFFT
// would do for the menu, the option and the table's place.
void TARAnForm::sbResultsClick() {
    ARState.ShowResults = button("sbResults")->isChecked();
    action("Results1")->setChecked(ARState.ShowResults);
    CommonOptions[kCommonSpectrumShowResults] = ARState.ShowResults ? 1 : 0;
    ResultsGrid->setVisible(ARState.ShowResults);
    PlaceResultsGrid();
}
// Leaves storing the option and showing and placing the table to the pass.
void TARAnForm::Results1Click() {
    ARState.ShowResults = !ARState.ShowResults;
    button("sbResults")->setChecked(ARState.ShowResults);
    action("Results1")->setChecked(ARState.ShowResults);
    NarisiFFT();
}
// Writes both flags, so the choice holds when the units are switched. Only the axes change, so the
// chart is redrawn without a new pass.
void TARAnForm::CheckYAutoClick() {
    CommonOptions[kCommonARYAutoScale] = CommonOptions[kCommonARYAutoScaleNu] =
        CheckYAuto->isChecked() ? 1 : 0;
    GrafAxe();
    ChartFFT->refresh();
}

// Limits are checked on a working copy and stored only when every check passes; a refusal reopens
// the dialog with the entries, Cancel changes nothing. The window recomputes in either case.
void TARAnForm::YAxisScaleClick() {
    // Reused or local, as in SeyIndex1Click.
    TYScARForm* dlg = YScARForm();
    std::unique_ptr<TYScARForm> local;
    if (!dlg) {
        local = std::make_unique<TYScARForm>(this);
        dlg = local.get();
    }
    dlg->setWindowTitle(QStringLiteral(" Axis Scale"));
    TARAxisEntries e = ARAxisEntriesFrom(CommonOptions);
    // Left only by a break, on Cancel or after storing. A refusal comes round again with e as
    // entered, while CommonOptions still holds the old limits.
    for (;;) {
        dlg->AmaxEdit->setValue(e.PsdMax);
        dlg->AminEdit->setValue(e.PsdMin);
        dlg->NUAmaxEdit->setValue(e.PsdMaxNU);
        dlg->NUAminEdit->setValue(e.PsdMinNU);
        dlg->maxEdit->setValue(e.FreqMax);
        dlg->minEdit->setValue(e.FreqMin);
        dlg->CheckAYauto->setChecked(e.AutoPsd);
        dlg->CheckXauto->setChecked(e.AutoFreq);
        dlg->FormCreate();
        if (platform::ui::execDialog(*dlg) != 1) break;
        e.AutoPsd = dlg->CheckAYauto->isChecked();
        e.AutoFreq = dlg->CheckXauto->isChecked();
        // The dialog checked the manual rows; an automatic row's edit holding no number keeps its limit.
        const std::pair<platform::ui::NumEdit*, double*> read[] = {
            {dlg->AmaxEdit, &e.PsdMax},     {dlg->AminEdit, &e.PsdMin}, {dlg->NUAmaxEdit, &e.PsdMaxNU},
            {dlg->NUAminEdit, &e.PsdMinNU}, {dlg->maxEdit, &e.FreqMax}, {dlg->minEdit, &e.FreqMin}};
        for (const auto& [edit, into] : read)
            if (edit->entryValid()) *into = edit->value();
        if (auto why = CheckARAxisEntries(e)) {
            platform::ui::beep();
            platform::ui::message(platform::ui::MsgKind::Error, *why, platform::ui::BtnRetry, platform::ui::Retry);
            continue;
        }
        StoreARAxisEntries(e, CommonOptions);
        break;
    }
    NarisiFFT();
}

// ---- Export ---------------------------------------------------------------------------------------------

void TARAnForm::FileSaveAsItemClick() {
    // Describes the last pass as it stands in the shared variables; nothing is computed anew, so
    // the file agrees with the chart.
    TARExportInput in;
    FillExportHead(in, ARTimeFrom, ARTimeTo, ARDuration, ARResults, ARComputed.nuUndefined);
    in.sampleCount = ARSampleCount;
    in.order = ARModel.order;
    in.freqStep = ARGridComputed.freqStep;
    const int32_t pph = pointsPerHz();
    // Starts at point 1, as the curve does, so the file has no line for 0 Hz.
    for (int32_t i = 1; i <= ARGridComputed.count; ++i) {
        in.frequency.push_back(static_cast<double>(i) / pph);
        in.values.push_back(ARGridComputed.psd[i] / ARComputed.nuDivisor);
    }
    in.normalizedUnits = nu();
    // Both lambdas hold the local in by reference, so they may be called only until this method
    // returns.
    ExportSpectrum(kCommonSpectrumExportType, [&] { return ARDensityLines(in); }, [&](bool header) { return ARAreaTableLines(in, header); });
}

// ---- Report and registration ----------------------------------------------------------------------------

void TARAnForm::FillReportResults(platform::report::Report& r) {
    FillARReportResults(r, ARResults, TimeDomainStats.StatMean[1], ARComputed.nuUndefined);
}

// The kind must be the one arConfig gives the window.
void RegisterARWindow() {
    RegisterWindowClass<TARAnForm>(AnalysisKind::Autoregressive);
}

} // namespace tavrin
