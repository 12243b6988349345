/*
 * Runs the FFT window: it takes the resampled beats of the selection, transforms them and shows
 * the spectrum, smoothed curve, band areas and results. FormCreate fills the input once. Most
 * commands then change the global FFTState and call NarisiFFT, which passes the state to the
 * controls and the transform, recomputes and redraws. Changes that need no new transform go to
 * GrafAxe or showResultsGrid instead. FFTComputed holds the last completed result, which the axes,
 * the export and the report read, so they depend on an earlier NarisiFFT.
 */
#include "analysis/spectral/FFTAn.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <span>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/OptionColor.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/frame/AreaDlg.h"
#include "analysis/frame/FrameText.h"
#include "analysis/spectral/FFTAnQR.h"
#include "analysis/spectral/FFTAnText.h"
#include "analysis/spectral/SmDlg.h"
#include "analysis/spectral/YscAR.h"
#include "analysis/spectral/YscSpect.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace rep = platform::report;
using platform::chart::Chart;
using platform::chart::Series;
using platform::chart::SeriesKind;
using platform::ui::fromAnsi;

// These are globals that outlive the window, so they need an explicit reset. The factor goes back
// to 1, the value FormCreate uses when SmallAnimal is off.
void ResetFFTWindowState() {
    FFTState = TFFTState{};
    FFTSampleCount = 0;
    FFTSampleFactor = 1;
    FFTComputed = TFFTComputeResult{};
    FFTTimeFrom.clear();
    FFTTimeTo.clear();
    FFTDuration.clear();
    SpectrumGrid = SpectrumCrossCursor = false;
}

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonFFTAbsAutoScale = 24;
constexpr int kCommonFFTRelAutoScale = 25;
constexpr int kCommonFFTYAutoScale = 26;
constexpr int kCommonFFTSmoothIndex = 43;
constexpr int kCommonFFTExportType = 87;

TFrameConfig fftConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::FFT;
    c.caption = "FFT";
    c.reportTitle = "FFT SPECTRUM";
    c.preferencesPage = 6;
    c.hasGraph = true;
    c.strip = StripStyle::SingleLine;
    c.previewBusy = &PreviewBusyFFT;
    // Opcija combines the same two options, 84 and 80, into CrossCursorColor, so a change of
    // number has to be made in both places.
    c.crossCursorOption = 84;
    c.crossBackgroundOption = 80;
    return c;
}

// Area series of the bands ULF, VLF, LF, HF, VHF.
const char* const kAreaSeries[] = {"Series8", "Series3", "Series4", "Series5", "Series9"};
// The position in this list is the WindowIndex. It also selects the entry in kWindowActions,
// MenuWindowCodes and WindowFunctionNames, so all of them must keep the same order and length.
const char* const kWindowItems[] = {"Rectangular", "Hanning",   "Hamming",   "FlatTop",    "Bartlet",    "Blackman",
                                    "Exponent",    "Bl. Exact", "Bl. Harris", "Chebyshev", "Cosine T.", "Kaiser"};
const char* const kWindowActions[] = {"W0", "W1", "W2", "W3", "W4", "W5", "W6", "W7", "W8", "W9", "W10", "w11"};
// Indexed by LogSpan, 0 to 3, in step with the captions in buildMenus and with MenuLogSpanCodes.
const char* const kSpanActions[] = {"N601", "N901", "N1201", "N1501"};

// Option colours come as 0x00BBGGRR.
QColor opt(int n) {
    return OptionColor(Opt(n));
}
} // namespace

TFFTAnForm::TFFTAnForm(TMainForm* owner, QWidget* parent)
    : TSpectrumForm(owner, fftConfig(), TSpectrumFrameConfig{.reportLayout = FFTReportLayout}, parent) {
    setObjectName("FFTAnForm");
    // The component as the form streams it; NarisiFFT switches the mean removal on.
    FFTAnalysis1.SetZeroPadding(1);
    FFTAnalysis1.Averages = 0;
    FFTAnalysis1.SetLargestPeaks(1);
    FFTAnalysis1.SetScaleFactor(1);
    FFTAnalysis1.SetSidelobeAtt(40);
    FFTAnalysis1.SetDCDump(false);
    Chart& c = *ChartFFT;
    Series& bars = c.addSeries(SeriesKind::Volume, "Series1");
    bars.setColor(Qt::red);
    c.addSeries(SeriesKind::Line, "Series2").setColor(Qt::blue);
    AddAreaSeries(kAreaSeries);
    Series& smooth = c.addSeries(SeriesKind::Line, "Series7");
    smooth.setPenWidth(2);
    smooth.setColor(Qt::darkGreen);
    buildTools();
    buildSide();
    buildMenus();
    // Has to come last: it loads options into the series, buttons and menu actions built above and
    // draws with them, finding many of them by name.
    FormCreate();
}

// ---- Building ---------------------------------------------------------------------------------------

void TFFTAnForm::buildTools() {
    // The name passed here is the key by which button() finds the tool later, so renaming one
    // means changing its lookups too.
    auto tool = [&](const char* name, const char* text, const char* hint, bool checkable, void (TFFTAnForm::*handler)()) {
        addToolCommand(name, text, hint, checkable, handler);
    };
    tool("sbYscale", "Y", "Axis Scale", false, &TFFTAnForm::YAxisScaleClick);
    tool("sbNU", "NU", "Units - Absolute/Normalized", true, &TFFTAnForm::sbNUClick);
    tool("sbBarPlot", "Bar", "Bar Plot", true, &TFFTAnForm::sbBarPlotClick);
    tool("sbLinePlot", "Line", "Line Plot", true, &TFFTAnForm::sbLinePlotClick);
    tool("sbSmootPlot", "Sm", "Smooth", true, &TFFTAnForm::sbsmootPlotClick);
    SpinEdit1 = addSmoothIndexSpin(100000);
    // valueChanged is also emitted when code sets the value, which is why Opcija and
    // SeyIndex1Click block the box's signals before calling setValue.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TFFTAnForm::SpinEdit1Change);
    tool("SpeedButton9", "Lim", "Area Limits", false, &TFFTAnForm::AreaLimitsClick);
    tool("sbAreaPlot", "Area", "Area", true, &TFFTAnForm::sbAreaPlotClick);
    ComboCalc = addAreaSourceCombo();
    // activated is emitted only when the user picks an entry. NarisiFFT can therefore set the
    // current index without being called again from here; the same holds for ComboBox1.
    connect(ComboCalc, &QComboBox::activated, this, &TFFTAnForm::ComboCalcChange);
    tool("sbRes", "Res", "Show Results", true, &TFFTAnForm::sbResClick);
}

void TFFTAnForm::buildSide() {
    QVBoxLayout* col = sidePanel();
    addKindButton("sbA", "Amplitude", nullptr, &TFFTAnForm::sbAClick);
    addKindButton("sbR", "RMS", nullptr, &TFFTAnForm::sbRClick);
    addKindButton("sbP", "Power", nullptr, &TFFTAnForm::sbPClick);
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName("ComboBox1");
    for (const char* w : kWindowItems) ComboBox1->addItem(QString::fromLatin1(w));
    col->addWidget(ComboBox1);
    connect(ComboBox1, &QComboBox::activated, this, &TFFTAnForm::ComboBox1Change);
    col->addSpacing(6);
    LabelLFHF = addValueLabel("LF/HF:", "LabelLFHF", Panel3, col);
    Label18 = addValueLabel("LF/(LF+HF):", "Label18", Panel3, col);
    Label17 = addValueLabel("HF/(LF+HF):", "Label17", Panel3, col);
    // The CCVLF read-out has a panel of its own so that NarisiFFT can hide caption and value
    // together on the logarithmic scale.
    Panel10 = new QFrame(Panel3);
    Panel10->setObjectName("Panel10");
    auto* p10 = new QVBoxLayout(Panel10);
    p10->setContentsMargins(0, 0, 0, 0);
    p10->setSpacing(2);
    LabelCCVLF = addValueLabel("CCVLF (%):", "LabelCCVLF", Panel10, p10);
    col->addWidget(Panel10);
    LabelCCVHF = addValueLabel("CCVHF (%): ", "LabelCCVHF", Panel3, col);

    // The box numbers run against the options: CheckBox2 belongs to option 24, CheckBox1 to 25 and
    // CheckYAuto to 26. All three connect to clicked, which setChecked does not emit, so NarisiFFT
    // can refresh them without running their handlers.
    CheckBox2 = addAutoScaleBox("CheckBox2", "A.S. AutoSc.");
    connect(CheckBox2, &QCheckBox::clicked, this, &TFFTAnForm::CheckBox2Click);
    CheckBox1 = addAutoScaleBox("CheckBox1", "R.S. AutoSc.");
    connect(CheckBox1, &QCheckBox::clicked, this, &TFFTAnForm::CheckBox1Click);
    CheckYAuto = addAutoScaleBox("CheckYAuto", "P.S. AutoSc.");
    connect(CheckYAuto, &QCheckBox::clicked, this, &TFFTAnForm::CheckYAutoClick);
}

void TFFTAnForm::buildMenus() {
    QMenu* analyse = menu("Analyse1");
    QMenu* graph = menu("Show1");
    graph->setTitle(QStringLiteral("&Graph"));
    QMenu* show = graph->addMenu(QStringLiteral("Show"));
    show->setObjectName("Show2");
    const std::tuple<const char*, const char*, void (TFFTAnForm::*)()> shows[] = {
        {"Bar1", "&Bar", &TFFTAnForm::Bar1Click},
        {"Line1", "&Line", &TFFTAnForm::Line1Click},
        {"Both1", "B&oth", &TFFTAnForm::Both1Click},
        {"None1", "&None", &TFFTAnForm::None1Click}};
    auto check = [this](QMenu* m, const char* name, const char* caption, void (TFFTAnForm::*handler)()) {
        return addCheckCommand(m, name, caption, handler);
    };
    for (const auto& [name, caption, handler] : shows) check(show, name, caption, handler);
    check(graph, "Units1", "&Normalized Units", &TFFTAnForm::Units1Click);
    check(graph, "Smooth1", "&Smooth", &TFFTAnForm::Smooth1Click);
    connect(addAction(graph, "SeyIndex1", "Set &Index"), &QAction::triggered, this, &TFFTAnForm::SeyIndex1Click);
    connect(addAction(graph, "AxisScale1", "&Axis Scale"), &QAction::triggered, this, &TFFTAnForm::YAxisScaleClick);
    check(graph, "Grid1", "Grid", &TFFTAnForm::Grid1Click);

    QMenu* fft = addTopMenu("FFT2", "FFT", analyse);
    QMenu* spectrum = fft->addMenu(QStringLiteral("Spectrum"));
    spectrum->setObjectName("Spectrum1");
    // The side buttons use these same handlers. A handler sets a fixed kind and does not read the
    // check mark, so both routes give the same result and NarisiFFT then marks button and entry
    // alike.
    check(spectrum, "Amplitude1", "&Amplitude", &TFFTAnForm::sbAClick);
    check(spectrum, "RMS1", "&RMS", &TFFTAnForm::sbRClick);
    check(spectrum, "Power1", "&Power", &TFFTAnForm::sbPClick);
    QMenu* window = fft->addMenu(QStringLiteral("Window"));
    window->setObjectName("Window1");
    for (int i = 0; i < 12; ++i) {
        QAction* a = addAction(window, kWindowActions[i], fromAnsi(WindowFunctionNames[i]));
        a->setCheckable(true);
        // i is captured by value because the slot runs long after the loop variable is gone.
        connect(a, &QAction::triggered, this, [this, i] { WindowClick(i); });
    }
    QMenu* scale = fft->addMenu(QStringLiteral("Scale"));
    scale->setObjectName("Scale1");
    check(scale, "Linear1", "Li&near", &TFFTAnForm::sbLinClick);
    check(scale, "Logarithmic1", "Lo&garithmic", &TFFTAnForm::sbLogClick);
    // The pointer is kept in LogType1, as the next submenu's is in LogSpan1, so that NarisiFFT can
    // disable both on the linear scale.
    QMenu* logType = LogType1 = fft->addMenu(QStringLiteral("&Log. Type"));
    logType->setObjectName("LogType1");
    check(logType, "Relative1", "&Relative", &TFFTAnForm::sbRelClick);
    check(logType, "Absolute1", "&Absolute", &TFFTAnForm::sbAbsClick);
    QMenu* logSpan = LogSpan1 = fft->addMenu(QStringLiteral("Log. &Span"));
    logSpan->setObjectName("LogSpan1");
    const char* spans[] = {"&60 dB", "&90 dB", "&120 dB", "1&50 dB"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = addAction(logSpan, kSpanActions[i], spans[i]);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { LogSpanClick(i); });
    }

    QMenu* areaMenu = addTopMenu("Area1", "&Area", analyse);
    check(areaMenu, "View2", "&Show", &TFFTAnForm::View2Click);
    QMenu* source = areaMenu->addMenu(QStringLiteral("Source"));
    source->setObjectName("Source1");
    check(source, "Original1", "&Original", &TFFTAnForm::Original1Click);
    check(source, "Smoothed1", "S&moothed", &TFFTAnForm::Smoothed1Click);
    check(areaMenu, "Results1", "Results", &TFFTAnForm::Results1Click);
    connect(addAction(areaMenu, "SetLimits1", "&Set Limits"), &QAction::triggered, this,
            &TFFTAnForm::AreaLimitsClick);
}

// ---- Opening ----------------------------------------------------------------------------------------

void TFFTAnForm::FormCreate() {
    LayOutFrame();
    for (const char* n : {"PrintSlide1", "SaveBMP1", "CopyClipboard1"}) action(n)->setEnabled(true);
    platform::ui::BusyCursor busy;
    // 1. The CCV values need the selection's mean.
    if (!SelectionStatistics()) return;
    AnalysisDone[adFft] = true;
    // 2-5.
    const int32_t n = FFTAnalysedCount(SelStart, SelEnd, ResampleStep);
    AnalysedCount = n;
    // Both FillFFTInput and ComputeFFTResults receive this factor, so it must not change between
    // filling the input and computing results from it.
    FFTSampleFactor = SmallAnimal ? 1000 : 1;
    const TResampledSeries& rs = Resampled();
    // The view covers no more than the vector really holds, even if ResampledCount is larger. A
    // negative count becomes 0 before it is turned into an unsigned length.
    const std::span<const float> rr(rs.ResampledRR.data(),
                                    std::min<std::size_t>(rs.ResampledRR.size(), std::max(rs.ResampledCount, 0)));
    try {
        FillFFTInput(SpectrumPoint1, rr, SelFirstSample, n / 2, ResampleStep, FFTSampleFactor);
    } catch (const ESpectralError& e) {
        platform::ui::info(e.what());
        return;
    }
    // From here on the length really filled counts, not n: the strip, the end time in the title
    // and the foot use it.
    FFTSampleCount = SpectrumPoint1.Length();
    if (FFTSampleCount <= 0) return;
    stripSamples = FFTSampleCount;
    FFTAnalysis1.SetMPoint(&SpectrumPoint1);
    ChartFFT->bottomAxis().setTitle("Frequency (Hz)");
    ChartFFT->leftAxis().setValueFormat("#,##0.#####");
    ChartFFT->leftAxis().setLabelsSize(40);
    // Loads the stored options into FFTState before the first drawing. NarisiFFT writes the state
    // back to the options, so drawing first would overwrite them with whatever the state held.
    Opcija();
    NarisiTimeDiagram();
    // Set only when the input is ready. The early returns above leave it false, and NarisiFFT then
    // returns at once, so commands in a window without data start no transform.
    created_ = true;
    NarisiFFT();
}

void TFFTAnForm::Opcija() {
    TAnalysisForm::Opcija();
    FFTState = ReadFFTState(CommonOptions);
    ApplyFrameOptions();
    Chart& c = *ChartFFT;
    c.findSeries("Series1")->setColor(opt(87));
    c.findSeries("Series2")->setColor(opt(78));
    // Both tables follow the order of kAreaSeries: ULF takes colour 15 and pattern 31, VHF takes
    // 16 and 25. The numbers are not consecutive, so a band's options cannot be worked out from
    // its index.
    const int colours[] = {15, 88, 89, 90, 16};
    const int patterns[] = {31, 171, 172, 173, 25};
    for (int b = 0; b < 5; ++b) {
        c.findSeries(kAreaSeries[b])->setColor(opt(colours[b]));
        c.findSeries(kAreaSeries[b])->setBrushStyle(platform::chart::BrushStyleFromCode(Opt(patterns[b])));
    }
    ApplyChartColours({.gradientOn = 94, .gradientStart = 86, .direction = 96, .back = 79, .wall = 80,
                       .wallTransparent = 93, .grid = 81, .axis = 82, .title = 83, .foot = 92});
    c.findSeries("Series2")->setPenWidth(Opt(95) == 1 ? 2 : 1);
    Series& smooth = *c.findSeries("Series7");
    smooth.setPenWidth(Opt(98) == 1 ? 2 : 1);
    smooth.setColor(opt(97));
    // XOR with the background gives the cursor colour back: 0x0000FF ^ 0xFFFFFF is 0xFFFF00, and
    // that ^ 0xFFFFFF is 0x0000FF again.
    CrossCursorColor = Opt(84) ^ Opt(80);
    button("sbRes")->setChecked(FFTState.ShowResults);
    action("Results1")->setChecked(FFTState.ShowResults);
    {
        // Without the blocker, setValue could emit valueChanged, and SpinEdit1Change would redraw
        // while the options are still being loaded.
        const QSignalBlocker block(SpinEdit1);
        SpinEdit1->setValue(FFTState.SmoothIndex);
    }
    ComboCalc->setCurrentIndex(FFTState.AreaSource);
}

bool TFFTAnForm::nuInForce() const {
    // The user's choice in NormalizedUnits is left alone on the logarithmic scale; it merely has
    // no effect there and applies again once the scale is linear.
    return NormalizedUnits && FFTState.Scale == 1;
}

// ---- The drawing routine ------------------------------------------------------------------------------

void TFFTAnForm::NarisiFFT() {
    // The order below matters. State goes to the controls and the transform, then to the options;
    // after that come the transform, the derived results and the chart. Each failure returns
    // before the chart's series are cleared.
    if (!created_) return;
    TFFTState& s = FFTState;
    // 1.
    CheckBox2->setChecked(CommonOptions[kCommonFFTAbsAutoScale] == 1);
    CheckBox1->setChecked(CommonOptions[kCommonFFTRelAutoScale] == 1);
    CheckYAuto->setChecked(CommonOptions[kCommonFFTYAutoScale] == 1);
    platform::ui::BusyCursor busy;
    // 2.
    button("sbSmootPlot")->setChecked(s.SmoothOn);
    action("Smooth1")->setChecked(s.SmoothOn);
    SmoothLabel->setVisible(s.SmoothOn);
    SmoothCaption->setEnabled(s.SmoothOn);
    // 3.
    button("sbAreaPlot")->setChecked(s.ShowAreas);
    action("View2")->setChecked(s.ShowAreas);
    action("Grid1")->setEnabled(!s.ShowAreas);
    if (!s.ShowAreas) {
        freqLabel->setVisible(true);
        SpectrumLabel->setVisible(true);
        for (QLabel* l : {SpectrumCaption, FreqCaption, CursorCaption}) l->setEnabled(true);
    }
    // 4.
    FFTAnalysis1.SetSpectrumType(SpectrumKindCodes[s.SpectrumKind]);
    // SpectrumKind counts from 1, as do Scale and LogType, while WindowIndex, LogSpan and
    // AreaSource count from 0. The code tables are indexed with these values directly.
    action("Amplitude1")->setChecked(s.SpectrumKind == 1);
    action("RMS1")->setChecked(s.SpectrumKind == 2);
    action("Power1")->setChecked(s.SpectrumKind == 3);
    findChild<QToolButton*>("sbA")->setChecked(s.SpectrumKind == 1);
    findChild<QToolButton*>("sbR")->setChecked(s.SpectrumKind == 2);
    findChild<QToolButton*>("sbP")->setChecked(s.SpectrumKind == 3);
    // 5-8.
    try {
        // A refused window code ends the call before the state is written to the options and
        // before the transform runs.
        FFTAnalysis1.SetWindow(MenuWindowCodes[s.WindowIndex]);
    } catch (const ESpectralError& e) {
        platform::ui::error(e.what());
        return;
    }
    ComboBox1->setCurrentIndex(s.WindowIndex);
    for (int i = 0; i < 12; ++i) action(kWindowActions[i])->setChecked(i == s.WindowIndex);
    FFTAnalysis1.SetLogSpan(MenuLogSpanCodes[s.LogSpan]);
    for (int i = 0; i < 4; ++i) action(kSpanActions[i])->setChecked(i == s.LogSpan);
    ComboCalc->setCurrentIndex(s.AreaSource);
    action("Original1")->setChecked(s.AreaSource == 0);
    action("Smoothed1")->setChecked(s.AreaSource == 1);
    FFTAnalysis1.SetDCDump(true);
    // 9.
    button("sbNU")->setChecked(NormalizedUnits);
    action("Units1")->setChecked(NormalizedUnits);
    // 10.
    for (const char* n : {"Bar1", "Line1", "Both1", "None1"}) action(n)->setChecked(false);
    button("sbBarPlot")->setChecked(s.ShowBars);
    button("sbLinePlot")->setChecked(s.ShowLine);
    // All four entries were cleared above, so exactly one ends up checked. Bars off with the line
    // on marks Line1; both off marks None1.
    action(s.ShowBars ? (s.ShowLine ? "Both1" : "Bar1") : (s.ShowLine ? "Line1" : "None1"))->setChecked(true);
    // 11.
    const bool log = s.Scale == 2;
    FFTAnalysis1.SetLogarithmic(ScaleCodes[s.Scale]);
    // The two scales enable opposite commands: the logarithmic one offers type and span, the
    // linear one axis limits, normalized units and results, because no band power exists on the
    // logarithmic scale.
    LogType1->menuAction()->setEnabled(log);
    LogSpan1->menuAction()->setEnabled(log);
    action("Logarithmic1")->setChecked(log);
    action("Linear1")->setChecked(!log);
    button("sbYscale")->setEnabled(!log);
    action("AxisScale1")->setEnabled(!log);
    button("sbNU")->setEnabled(!log);
    button("sbRes")->setEnabled(!log);
    action("Units1")->setEnabled(!log);
    action("Results1")->setEnabled(!log);
    // 12.
    FFTAnalysis1.SetLogType(LogTypeCodes[s.LogType]);
    action("Absolute1")->setChecked(s.LogType == 2);
    action("Relative1")->setChecked(s.LogType != 2);
    // Written before the transform, so the chosen settings are kept in the options even if the
    // transform then fails.
    WriteFFTState(s, CommonOptions);

    // 13. A failing transform leaves the last display as it is.
    try {
        FFTAnalysis1.AnalyzeData();
    } catch (const EOutOfMemory& e) {
        platform::ui::info(e.what());
        return;
    } catch (const ESpectralError& e) {
        platform::ui::error(e.what());
        return;
    }

    // 14-24.
    TFFTComputeInput in;
    in.spectrum = ViewOf(FFTAnalysis1.ResultSpectrum);
    in.bands = FrequencyBands;
    in.nuLimit = s.NuLimit;
    in.normalizedUnits = nuInForce();
    in.smoothIndex = s.SmoothIndex;
    in.areaSource = s.AreaSource;
    in.wantSmooth = s.SmoothOn;
    in.sampleFactor = FFTSampleFactor;
    try {
        // If the allocation fails, the assignment never takes place and FFTComputed keeps the
        // previous result. The line count in the message is widened to 64 bits before 4 is added,
        // so the sum cannot overflow.
        FFTComputed = ComputeFFTResults(in);
    } catch (const std::bad_alloc&) {
        platform::ui::info(OutOfMemoryText(static_cast<std::int64_t>(in.spectrum.lines) + 4));
        return;
    }
    const TFFTComputeResult& r = FFTComputed;
    Chart& c = *ChartFFT;
    // Cleared only after the last early return. A series that is not refilled below, such as the
    // bars when ShowBars is off, thus stays empty instead of showing old data.
    for (const char* n : {"Series1", "Series2", "Series3", "Series4", "Series5", "Series7", "Series8", "Series9"})
        c.findSeries(n)->clear();
    FFTResults = r.results;
    FFTBandArea = r.bandArea;
    // Normalized units can be asked for and still be undefined for this spectrum. Title and axis
    // then fall back to absolute units; GrafAxe and the export repeat the same test and must stay
    // in step.
    const bool nu = nuInForce() && !r.nuUndefined;

    TSpectrumReadout ro;
    ro.lines = r.lineCount;
    ro.span = r.span;
    ro.startFrequency = in.spectrum.startFrequency;
    ro.smoothIndex = s.SmoothIndex;
    // A copy is taken because the values may be divided below, while the transform's own values
    // stay undivided. The export starts from those and passes the divisor along separately.
    ro.values.assign(in.spectrum.values, in.spectrum.values + r.lineCount);
    if (r.nuDivisor != 1)
        for (double& v : ro.values) v /= r.nuDivisor;
    const double x0 = in.spectrum.startFrequency, dx = r.lineSpacing;
    if (s.ShowBars) c.findSeries("Series1")->setY(ro.values, x0, dx);
    if (s.ShowLine) c.findSeries("Series2")->setY(ro.values, x0, dx);
    c.findSeries("Series1")->setVisible(s.ShowBars);
    c.findSeries("Series2")->setVisible(s.ShowLine);
    for (int b = 0; b < 5; ++b) {
        Series& a = *c.findSeries(kAreaSeries[b]);
        // The areas are filled even when they are hidden; only the visibility depends on ShowAreas
        // and on whether the band is enabled.
        a.setData(r.areaX[b], r.areaY[b]);
        // 23.
        a.setVisible(s.ShowAreas && FrequencyBands.Enabled[b]);
    }
    Series& smooth = *c.findSeries("Series7");
    if (s.SmoothOn && !r.smooth.empty()) smooth.setY(r.smooth, x0 + s.SmoothIndex * dx, dx);
    smooth.setVisible(s.SmoothOn);
    ro.smooth = r.smooth;
    ro.spectrumShown = s.ShowBars || s.ShowLine;
    ro.smoothShown = s.SmoothOn;
    // The read-out is moved away here, so every field has to be set before this call and none used
    // after it.
    SetReadout(std::move(ro));

    // 25. Titles.
    c.leftAxis().setTitle(FFTLeftTitle(s.SpectrumKind, nu, log, SmallAnimal != 0));
    // 26.
    const THistTitleTexts t = MakeHistTitleTexts(SelStart, SelStart + FFTSampleCount * ResampleStep,
                                                 RecordingStartTime, TimeAxisHMS, ActualTime || Zoomed);
    // The end time is counted from the samples transformed, not taken from SelEnd: 1200 samples at
    // a step of 0.5 end 600 after SelStart. The three texts are kept for the export, which then
    // names the same range as the title.
    FFTTimeFrom = t.from;
    FFTTimeTo = t.to;
    FFTDuration = t.duration;
    // 27.
    c.setTitle(t.title);
    ChartFoot = FFTFoot(FFTSampleCount, s.WindowIndex, r.lineSpacing);
    // 28.
    GrafAxe();
    c.refresh();
    // 29.
    showResultsGrid();
    // 30.
    Panel10->setVisible(!log);
    // On the logarithmic scale no power is computed: the read-outs stay empty.
    ShowBandRatios(log ? TBandResults{} : FFTResults, LabelLFHF, Label18, Label17, LabelCCVLF, LabelCCVHF);
    // 31.
    FillResultsGrid(FFTGridRows(FFTResults, FrequencyBands, s.SpectrumKind, r.nuUndefined));
}

void TFFTAnForm::showResultsGrid() {
    const bool log = FFTState.Scale == 2;
    ResultsGrid->setVisible(!log && FFTState.ShowResults);
    // Stores the user's choice, not the actual visibility: on the logarithmic scale the grid is
    // hidden, but the option still says whether to show it on the linear one.
    CommonOptions[46] = FFTState.ShowResults ? 1 : 0;
    PlaceResultsGrid();
}

void TFFTAnForm::GrafAxe() {
    Chart& c = *ChartFFT;
    // Works from the state, the options and the last FFTComputed without a new transform, so the
    // autoscale boxes can call it alone.
    const TAxisRange fx = FFTFrequencyAxis(FFTState, CommonOptions);
    if (fx.automatic) {
        // Automatic: 0 up to the spectrum's span.
        if (FFTComputed.span > 0)
            c.bottomAxis().setRange(0, FFTComputed.span);
        else
            c.bottomAxis().setAutomatic(true);
        c.bottomAxis().setIncrement(0);
    } else {
        c.bottomAxis().setRange(fx.min, fx.max);
        // Divides an entered range into ten steps: 0 to 0.5 gives marks every 0.05.
        c.bottomAxis().setIncrement((fx.max - fx.min) / 10);
    }
    const bool nu = nuInForce() && !FFTComputed.nuUndefined;
    const TAxisRange sy = FFTSpectrumAxis(FFTState, CommonOptions, nu);
    SetSpectrumAxis(sy.automatic, sy.min, sy.max, FFTComputed.spectrumMin, FFTComputed.spectrumMax);
    ShowSpectrumGrid();
}

// ---- Commands -------------------------------------------------------------------------------------------

void TFFTAnForm::sbAClick() {
    FFTState.SpectrumKind = 1;
    NarisiFFT();
}
void TFFTAnForm::sbRClick() {
    FFTState.SpectrumKind = 2;
    NarisiFFT();
}
void TFFTAnForm::sbPClick() {
    FFTState.SpectrumKind = 3;
    NarisiFFT();
}
void TFFTAnForm::WindowClick(int index) {
    // WindowIndex is used unchanged as an index into tables of twelve, so it is limited here. A
    // combo box with no selection reports -1, which becomes 0.
    FFTState.WindowIndex = std::clamp(index, 0, 11);
    NarisiFFT();
}
void TFFTAnForm::ComboBox1Change() {
    WindowClick(ComboBox1->currentIndex());
}
void TFFTAnForm::sbLinClick() {
    FFTState.Scale = 1;
    NarisiFFT();
}
void TFFTAnForm::sbLogClick() {
    FFTState.Scale = 2;
    NarisiFFT();
}
void TFFTAnForm::sbRelClick() {
    FFTState.LogType = 1;
    NarisiFFT();
}
void TFFTAnForm::sbAbsClick() {
    FFTState.LogType = 2;
    NarisiFFT();
}
void TFFTAnForm::LogSpanClick(int span) {
    FFTState.LogSpan = std::clamp(span, 0, 3);
    NarisiFFT();
}
void TFFTAnForm::sbNUClick() {
    // Qt has already toggled the checkable button when the click arrives, so its state is the new
    // value. The menu entry flips the stored flag instead, and NarisiFFT brings both marks into
    // line.
    NormalizedUnits = button("sbNU")->isChecked();
    NarisiFFT();
}
void TFFTAnForm::Units1Click() {
    NormalizedUnits = !NormalizedUnits;
    NarisiFFT();
}
void TFFTAnForm::sbBarPlotClick() {
    FFTState.ShowBars = button("sbBarPlot")->isChecked();
    NarisiFFT();
}
void TFFTAnForm::sbLinePlotClick() {
    FFTState.ShowLine = button("sbLinePlot")->isChecked();
    NarisiFFT();
}
void TFFTAnForm::Bar1Click() {
    // Choosing the entry that is already in force switches it off: with bars alone on, both flags
    // end up false and None1 gets the mark.
    FFTState.ShowBars = !FFTState.ShowBars;
    FFTState.ShowLine = false;
    NarisiFFT();
}
void TFFTAnForm::Line1Click() {
    FFTState.ShowLine = !FFTState.ShowLine;
    FFTState.ShowBars = false;
    NarisiFFT();
}
void TFFTAnForm::Both1Click() {
    FFTState.ShowBars = FFTState.ShowLine = true;
    NarisiFFT();
}
void TFFTAnForm::None1Click() {
    FFTState.ShowBars = FFTState.ShowLine = false;
    NarisiFFT();
}
void TFFTAnForm::sbsmootPlotClick() {
    FFTState.SmoothOn = button("sbSmootPlot")->isChecked();
    NarisiFFT();
}
void TFFTAnForm::Smooth1Click() {
    FFTState.SmoothOn = !FFTState.SmoothOn;
    NarisiFFT();
}
void TFFTAnForm::SpinEdit1Change() {
    FFTState.SmoothIndex = SpinEdit1->value();
    // Stored here directly as well, because in a window without data NarisiFFT returns before it
    // reaches WriteFFTState.
    CommonOptions[kCommonFFTSmoothIndex] = FFTState.SmoothIndex;
    NarisiFFT();
}
void TFFTAnForm::SeyIndex1Click() {
    if (const auto k = AskSmoothIndex(FFTState.SmoothIndex)) {
        FFTState.SmoothIndex = *k;
        // Lasts to the end of this block, so setting the box does not run SpinEdit1Change and the
        // call below is the only redraw. A cancelled dialog skips the block and leaves the index
        // as it was.
        const QSignalBlocker block(SpinEdit1);
        SpinEdit1->setValue(FFTState.SmoothIndex);
        CommonOptions[kCommonFFTSmoothIndex] = *k;
    }
    NarisiFFT();
}
void TFFTAnForm::sbAreaPlotClick() {
    FFTState.ShowAreas = button("sbAreaPlot")->isChecked();
    NarisiFFT();
}
void TFFTAnForm::View2Click() {
    FFTState.ShowAreas = !FFTState.ShowAreas;
    NarisiFFT();
}
void TFFTAnForm::ComboCalcChange() {
    // Limited to the two sources, so that the -1 of an empty selection counts as the original
    // spectrum.
    FFTState.AreaSource = std::clamp(ComboCalc->currentIndex(), 0, 1);
    NarisiFFT();
}
void TFFTAnForm::Original1Click() {
    FFTState.AreaSource = 0;
    NarisiFFT();
}
void TFFTAnForm::Smoothed1Click() {
    FFTState.AreaSource = 1;
    NarisiFFT();
}
void TFFTAnForm::sbResClick() {
    FFTState.ShowResults = button("sbRes")->isChecked();
    action("Results1")->setChecked(FFTState.ShowResults);
    // The grid was filled by the last NarisiFFT, so showing or hiding it needs no new computation.
    showResultsGrid();
}
void TFFTAnForm::Results1Click() {
    FFTState.ShowResults = !FFTState.ShowResults;
    button("sbRes")->setChecked(FFTState.ShowResults);
    action("Results1")->setChecked(FFTState.ShowResults);
    showResultsGrid();
}

void TFFTAnForm::CheckBox2Click() {
    // Two options receive the same value: 24 with 68 here, 25 with 69 and 26 with 70 in the next
    // two handlers. Only the axes depend on them, so GrafAxe is enough.
    CommonOptions[kCommonFFTAbsAutoScale] = CommonOptions[68] = CheckBox2->isChecked() ? 1 : 0;
    GrafAxe();
}
void TFFTAnForm::CheckBox1Click() {
    CommonOptions[kCommonFFTRelAutoScale] = CommonOptions[69] = CheckBox1->isChecked() ? 1 : 0;
    GrafAxe();
}
void TFFTAnForm::CheckYAutoClick() {
    CommonOptions[kCommonFFTYAutoScale] = CommonOptions[70] = CheckYAuto->isChecked() ? 1 : 0;
    GrafAxe();
}

void TFFTAnForm::YAxisScaleClick() {
    TYscSpectForm* dlg = YscSpectForm();
    // Owns the dialog only when no shared one exists, and deletes it on return. A dialog from
    // YscSpectForm() is borrowed and stays alive.
    std::unique_ptr<TYscSpectForm> local;
    if (!dlg) {
        local = std::make_unique<TYscSpectForm>(this);
        dlg = local.get();
    }
    dlg->setWindowTitle(QStringLiteral(" Axis Scale"));
    TFFTAxisEntries e = AxisEntriesFrom(FFTState, CommonOptions);
    // Repeats until the entries pass the check or the dialog is left without acceptance. In the
    // latter case nothing is stored, and the redraw below works with the old limits.
    for (;;) {
        dlg->Fill(e);
        if (platform::ui::execDialog(*dlg) != 1) break;
        e = dlg->Read();
        if (auto why = CheckFFTAxisEntries(e)) {
            // Any answer to the box brings the entries back.
            platform::ui::beep();
            platform::ui::message(platform::ui::MsgKind::Error, *why, platform::ui::BtnRetry, platform::ui::Retry);
            continue;
        }
        StoreFFTAxisEntries(e, FFTState, CommonOptions);
        break;
    }
    GrafAxe();
    NarisiFFT();
}

// ---- Export and report ----------------------------------------------------------------------------------

void TFFTAnForm::FileSaveAsItemClick() {
    const bool log = FFTState.Scale == 2;
    TFFTExportInput in;
    // The time texts and results are those kept by the last drawing, so the file describes the
    // spectrum that was last displayed and not a fresh computation.
    FillExportHead(in, FFTTimeFrom, FFTTimeTo, FFTDuration, FFTResults, FFTComputed.nuUndefined);
    in.kind = FFTState.SpectrumKind;
    in.sampleCount = FFTSampleCount;
    in.windowIndex = FFTState.WindowIndex;
    in.lineSpacing = FFTComputed.lineSpacing;
    in.logarithmic = log;
    in.normalizedUnits = nuInForce() && !FFTComputed.nuUndefined;
    // Raw values go out with the divisor that NarisiFFT applied to its own copy, so they must not
    // be divided before this point.
    in.spectrum = ViewOf(FFTAnalysis1.ResultSpectrum);
    in.divisor = FFTComputed.nuDivisor;
    in.freqAuto = CommonOptions[23] == 1;
    in.freqMin = FFTState.Limits.FreqMin;
    in.freqMax = FFTState.Limits.FreqMax;
    // The line builders are passed as functions, so ExportSpectrum decides which one runs. The
    // last function accepts filter 1 on both scales and every other filter only on the linear
    // scale, where band power exists.
    const int kind = ExportSpectrum(kCommonFFTExportType, [&] { return FFTDensityLines(in); },
                                    [&](bool header) { return FFTAreaTableLines(in, header); },
                                    [log](int filter) { return filter == 1 || !log; });
    if (kind != 0 && log) {
        platform::ui::beep();
        platform::ui::info("Power is NOT calculated (reason: logaritmic scale)!");
    }
}

void TFFTAnForm::FillReportResults(rep::Report& r) {
    const bool log = FFTState.Scale == 2;
    // This is the one label that may be absent from the layout. The others are used as soon as
    // they are found, so the layout has to contain them under these names.
    if (auto* l = r.tryFind<rep::Label>("QRLabel17"))
        l->text = FFTState.SpectrumKind == 3 ? "Power (ms x ms)" : "   Power (ms)  ";
    auto label = [&r](const char* name) { return r.find<rep::Label>(name); };
    // Both notes are emptied first, because on the linear scale with the original spectrum nothing
    // below writes to them and text from an earlier filling would remain.
    label("QRNote1")->text.clear();
    label("QRNote2")->text.clear();
    label("QRLabel23")->visible = false;
    rep::Memo* memo = r.find<rep::Memo>("QRMemo1");
    memo->lines.clear();
    if (log) {
        // Without band power the ratios have no values, so their labels are hidden, the memo stays
        // empty and the note gives the reason.
        for (const char* n : {"QRLabel23", "QRLabel11", "QRLabel5", "QRLabel6", "QRLabel7"}) label(n)->visible = false;
        label("QRNote1")->text = "Note:";
        label("QRNote2")->text = "Power is NOT calculated (logaritmic scale)";
        return;
    }
    FillReportRatios(r, FFTResults, TimeDomainStats.StatMean[1]);
    memo->lines = FFTReportMemoLines(FFTResults, FrequencyBands, FFTComputed.nuUndefined);
    // Areas taken from the smoothed curve differ from those of the original spectrum, so the
    // printed page has to name the source.
    if (FFTState.AreaSource == 1) {
        label("QRNote1")->text = "Note:";
        label("QRNote2")->text = "Power is calculated from the Smoothed Spectrum";
    }
}

// ---- Registration ---------------------------------------------------------------------------------------

void RegisterFFTWindow() {
    RegisterWindowClass<TFFTAnForm>(AnalysisKind::FFT);
    // The explicit return type gives the four factories one signature, although each creates a
    // different dialog class. YAxisScaleClick also copes when its dialog is not there, by making a
    // temporary one.
    RegisterStartupDialog("TSmDlgForm", [](QWidget* owner) -> QDialog* { return new TSmDlgForm(owner); });
    RegisterStartupDialog("TYScARForm", [](QWidget* owner) -> QDialog* { return new TYScARForm(owner); });
    RegisterStartupDialog("TYscSpectForm", [](QWidget* owner) -> QDialog* { return new TYscSpectForm(owner); });
    RegisterStartupDialog("TAreaDlgForm", [](QWidget* owner) -> QDialog* { return new TAreaDlgForm(owner); });
}

} // namespace tavrin
