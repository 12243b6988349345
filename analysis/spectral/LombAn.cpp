/*
 * Runs the Lomb periodogram window: it writes the selected beats to a work file, starts an
 * external program on it, reads the program's output file and draws the result. FormCreate does
 * this on opening, IzracunajLomb repeats the run when an argument of the program changes, and the
 * display commands call NarisiFFT, which reads the output again and recomputes the pass without a
 * new run. Settings travel from CommonOptions into LombState in Opcija and mostly back in
 * NarisiFFT, while LombSpectrum and LombComputed hold the last data for drawing, export and
 * report. runProgram leaves the controls disabled, so NarisiFFT or showNothing has to follow it.
 */
#include "analysis/spectral/LombAn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <tuple>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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
#include "analysis/frame/FFTAnCalc.h"
#include "analysis/frame/FrameGuards.h"
#include "analysis/frame/FrameText.h"
#include "analysis/spectral/ARAnQR.h"
#include "analysis/spectral/LombText.h"
#include "analysis/spectral/SmDlg.h"
#include "analysis/spectral/YscLOSpect.h"
#include "platform/chart/Chart.h"
#include "platform/exec/Exec.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::chart::Chart;
using platform::chart::Series;
using platform::chart::SeriesKind;
using platform::ui::fromAnsi;

void ResetLombWindowState() {
    // These are globals that outlive the window object, so they are put back to their defaults one
    // by one. With LombReady false, IzracunajLomb does nothing until a window has made its first
    // drawing attempt.
    LombState = TLombState{};
    LombSpectrum = TLombSpectrum{};
    LombComputed = TLombPass{};
    LombInputPath.clear();
    LombReady = false;
}

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonLombAbsAutoScale = 290;
// Automatic vertical scale of the power spectrum in absolute units; 290 is its counterpart for the
// amplitude spectrum. The option after each, 300 and 291, serves normalized units.
constexpr int kCommonLombYAutoScale = 299;
constexpr int kCommonLombShowAreas = 305;
constexpr int kCommonLombSmoothOn = 306;
constexpr int kCommonLombSmoothIndex = 307;
constexpr int kCommonLombShowLine = 308;
// 0 takes the band areas from the original spectrum, 1 from the smoothed one; the same numbers are
// the indexes of ComboCalc.
constexpr int kCommonLombAreaSource = 309;

TFrameConfig lombConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::Lomb;
    c.caption = "Lomb Periodogram";
    c.reportTitle = "Lomb Periodogram";
    c.preferencesPage = 12;
    c.hasGraph = true;
    c.strip = StripStyle::SingleLine;
    c.previewBusy = &PreviewBusyLomb;
    // Opcija combines the same two options, 29 and 217, into CrossCursorColor, so a change of
    // number here has to be made there as well.
    c.crossCursorOption = 29;
    c.crossBackgroundOption = 217;
    return c;
}

TSpectrumFrameConfig lombSpectrumConfig() {
    TSpectrumFrameConfig s;
    s.chartName = "ChartLO";
    s.gridName = "LOStringGrid";
    s.gridLeftOption = 83;
    s.gridTopOption = 84;
    s.bandMessages = BandNameMessages();
    s.smoothKeptOutside = true;
    s.reportLayout = ARReportLayout;
    return s;
}

// Band areas ULF, VLF, LF, HF, VHF.
const char* const kAreaSeries[] = {"Series6", "Series2", "Series3", "Series4", "Series7"};

QColor opt(int n) { return OptionColor(Opt(n)); }

// Deletes program folder + name when it is there.
void ZbrisiTemp(const std::string& name) {
    const std::string path = InProgramDir(name);
    if (FileReadable(path)) {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing; the failure itself is
        // ignored.
        std::filesystem::remove(path, ec);
    }
}

// The next opening runs the program again.
void forgetLastRun() {
    LombLastFirstBeat = LombLastLastBeat = -1;
}

} // namespace

TLombAnForm::TLombAnForm(TMainForm* owner, QWidget* parent)
    : TSpectrumForm(owner, lombConfig(), lombSpectrumConfig(), parent) {
    setObjectName("LombAnForm");
    Chart& c = *ChartFFT;
    Series& line = c.addSeries(SeriesKind::Line, "Series1");
    line.setShowInLegend(false);
    AddAreaSeries(kAreaSeries);
    c.addSeries(SeriesKind::Line, "Series9").setColor(Qt::red);
    // A child of the chart, so it lies over the plot and is positioned in chart coordinates. It
    // stays hidden until NarediNeVidno shows it for a run.
    Panel16 = new QLabel(QStringLiteral("Wait, processing data ..."), ChartFFT);
    Panel16->setObjectName("Panel16");
    Panel16->setStyleSheet(QStringLiteral("background: blue; color: yellow; font-weight: bold; padding: 8px;"));
    Panel16->adjustSize();
    Panel16->hide();
    // The three builders have to come before FormCreate, which looks up actions such as Smoothing1
    // by name and sets the controls made here.
    buildTools();
    buildSide();
    buildMenus();
    // Leaving for the AR or FFT window ends what the main window showed for the periodogram run.
    for (auto [name, actionName, fft] : {std::tuple{"SbAR", "AR1", false}, {"sbFFT", "FFT1", true}}) {
        // The init-capture copies fft out of the structured binding, so each handler keeps its own
        // value after the loop has ended.
        auto leave = [this, fft = fft] { LeaveForSpectrum(fft); };
        // The connections already made to this window are dropped first; otherwise one click would
        // run the earlier handler as well as LeaveForSpectrum.
        disconnect(button(name), &QToolButton::clicked, this, nullptr);
        connect(button(name), &QToolButton::clicked, this, leave);
        disconnect(action(actionName), &QAction::triggered, this, nullptr);
        connect(action(actionName), &QAction::triggered, this, leave);
    }
    // Comes last because it can run the program and draw at once, which needs the series, the
    // tools and the menus in place.
    FormCreate();
}

void TLombAnForm::LeaveForSpectrum(bool fft) {
    const FrameSpectrum kind = fft ? FrameSpectrum::FFT : FrameSpectrum::AR;
    // The main window is changed only when the guard returns nothing true for the new window's
    // kind and the current selection. The click handler at the end is called in either case.
    if (!FrameSampleGuard(kind, SelFirstSample, SelLastSample)) {
        if (TMainForm* m = mainForm()) {
            // The notice sits on the main window's tachogram chart (this window has one of its own).
            if (m->chart())
                if (auto* notice = m->chart()->findChild<QLabel*>(QStringLiteral("Panel16"), Qt::FindDirectChildrenOnly))
                    notice->hide();
            m->button(QStringLiteral("sbLomb"))->setChecked(false);
            m->button(QStringLiteral("sbTD"))->setChecked(true);
        }
    }
    if (fft)
        sbFFTClick();
    else
        SbARClick();
}

// ---- Building ---------------------------------------------------------------------------------------

void TLombAnForm::buildTools() {
    auto tool = [&](const char* name, const char* text, const char* hint, bool checkable, void (TLombAnForm::*handler)()) {
        addToolCommand(name, text, hint, checkable, handler);
    };
    tool("sbYscale", "Y", "Axis Scale", false, &TLombAnForm::YAxisScaleClick);
    tool("sbNU", "NU", "Units - Absolute/Normalized", true, &TLombAnForm::sbNUClick);
    tool("sbLinePlot", "Line", "Line Plot", true, &TLombAnForm::sbLinePlotClick);
    tool("sbSmootPlot", "Sm", "Smooth", true, &TLombAnForm::sbSmootPlotClick);
    SpinEdit1 = addSmoothIndexSpin(100);
    // valueChanged is also emitted by setValue in code, so each place that sets this box from the
    // options has to block its signals, or SpinEdit1Change would start another pass.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TLombAnForm::SpinEdit1Change);
    tool("SpeedButton9", "Lim", "Area Limits", false, &TLombAnForm::AreaLimitsClick);
    tool("sbAreaPlot", "Area", "Area", true, &TLombAnForm::sbAreaPlotClick);
    ComboCalc = addAreaSourceCombo();
    // activated is emitted only for a user's choice, so setCurrentIndex in Opcija and NarisiFFT
    // needs no blocker.
    connect(ComboCalc, &QComboBox::activated, this, &TLombAnForm::ComboCalcChange);
    tool("sbResults", "Res", "Show Results", true, &TLombAnForm::sbResultsClick);
}

void TLombAnForm::buildSide() {
    QVBoxLayout* col = sidePanel();
    addKindButton("sbA", "Amplitude", "Amplitude Spectrum", &TLombAnForm::Amplitude1Click);
    addKindButton("sbR", "Power", "RMS Spectrum", &TLombAnForm::Power1Click);
    col->addSpacing(6);
    LabelLFHF = addValueLabel("LF/HF:", "LabelLFHF", Panel3, col);
    LabelLFLFHF = addValueLabel("LF/(LF+HF):", "LabelLFLFHF", Panel3, col);
    LabelHFLFHF = addValueLabel("HF/(LF+HF):", "LabelHFLFHF", Panel3, col);
    LabelCCVLF = addValueLabel("CCVLF (%):", "LabelCCVLF", Panel3, col, "Coefficient of Component Variance for LF");
    LabelCCVHF = addValueLabel("CCVHF (%):", "LabelCCVHF", Panel3, col, "Coefficient of Component Variance for HF");

    CheckBox2 = addAutoScaleBox("CheckBox2", "A.S. AutoSc.");
    connect(CheckBox2, &QCheckBox::clicked, this, &TLombAnForm::CheckBox2Click);
    CheckYAuto = addAutoScaleBox("CheckYAuto", "P.S. AutoSc.");
    connect(CheckYAuto, &QCheckBox::clicked, this, &TLombAnForm::CheckYAutoClick);
}

void TLombAnForm::buildMenus() {
    QMenu* analyse = menu("Analyse1");
    QMenu* graph = menu("Show1");
    graph->setTitle(QStringLiteral("&Graph"));
    auto check = [this](QMenu* m, const char* name, const char* caption, void (TLombAnForm::*handler)()) {
        return addCheckCommand(m, name, caption, handler);
    };
    check(graph, "Units1", "&Normalized Units", &TLombAnForm::Units1Click);
    check(graph, "Smooth1", "Smooth", &TLombAnForm::Smooth1Click);
    connect(addAction(graph, "SetIndex1", "Set Index"), &QAction::triggered, this, &TLombAnForm::SetIndex1Click);
    connect(addAction(graph, "AxisScale1", "&Axis Scale"), &QAction::triggered, this, &TLombAnForm::YAxisScaleClick);
    check(graph, "Grid1", "Grid", &TLombAnForm::Grid1Click);

    QMenu* periodogram = addTopMenu("Periodogram1", "Periodogram", analyse);
    check(periodogram, "Amplitude1", "Amplitude", &TLombAnForm::Amplitude1Click);
    check(periodogram, "Power1", "Power", &TLombAnForm::Power1Click);
    periodogram->addSeparator()->setVisible(false);
    // The entry is hidden, but the action has to exist because FormCreate and Smoothing1Click look
    // it up by name. It switches LombSmooth, an argument of the program, whereas Smooth1 in the
    // Graph menu only shows or hides the smoothed curve.
    check(periodogram, "Smoothing1", "Smooth", &TLombAnForm::Smoothing1Click)->setVisible(false);

    QMenu* areaMenu = addTopMenu("Area1", "&Area", analyse);
    check(areaMenu, "View2", "&Show", &TLombAnForm::View2Click);
    QMenu* source = areaMenu->addMenu(QStringLiteral("Source"));
    source->setObjectName("Source1");
    check(source, "Original1", "Original", &TLombAnForm::Original1Click);
    check(source, "Smoothed1", "Smoothed", &TLombAnForm::Smoothed1Click);
    check(areaMenu, "Results1", "&Results", &TLombAnForm::Results1Click);
    connect(addAction(areaMenu, "SetLimits1", "&Set Limits"), &QAction::triggered, this,
            &TLombAnForm::AreaLimitsClick);
}

// ---- Opening and running ------------------------------------------------------------------------------

void TLombAnForm::FormCreate() {
    LayOutFrame();
    for (const char* n : {"PrintSlide1", "SaveBMP1", "CopyClipboard1"}) action(n)->setEnabled(true);
    button("sbHRVres")->setVisible(false);
    button("sbHRVres")->setEnabled(false);
    LombReady = false;
    // Before the periodogram program: the beats of a refused selection are no input for it.
    if (!SelectionStatistics()) return;
    created_ = true;
    bool ran = true;
    // Without a recompute the program is not started, and NarisiFFT reads the output file that an
    // earlier run left in the program folder.
    if (LombRecompute) {
        LombInputPath = InProgramDir(WorkLombInput);
        // Has to precede the lines below, which take SelFirstBeat and SelLastBeat both for the
        // record of this run and for the input text.
        FindSelectionBeats();
        // These four values record what the run covers. When the run or the reading of its output
        // fails, showNothing sets the two beat numbers to -1 again.
        LombLastFirstBeat = SelFirstBeat;
        LombLastLastBeat = SelLastBeat;
        LombLastPower = LombPower;
        LombLastSmooth = LombSmooth;
        ZbrisiTemp(WorkLombInput);
        // The old output goes before the run, so that a program ending without writing anything
        // cannot leave the previous selection's result to be read as the new one.
        ZbrisiTemp(WorkLombOutput);
        const TBeatSeries& b = Beats();
        const std::string input = LombWorkInput(b.BeatRR, SelFirstBeat, SelLastBeat);
        // If the input cannot be written, the program is not started, and the window still opens
        // through the same path as after a failed run.
        if (const int err = platform::sys::writeFileAtomically(LombInputPath, input); err != 0) {
            platform::ui::error("Cannot write " + platform::sys::pathInText(LombInputPath) + ": " + platform::sys::errorText(err));
            ran = false;
        } else {
            ran = runProgram();
        }
        LombRunning = false;
    }
    ChartFFT->bottomAxis().setTitle("Frequency (Hz)");
    ChartFFT->leftAxis().setLabelsSize(60);
    // Fills LombState and the chart colours from the options; NarisiFFT below reads LombState and
    // would write its old contents back into the options.
    Opcija();
    // The periodogram takes every beat of the selection: the strip shows the whole analysed range.
    stripSamples = std::max(0, AnalysedLast - AnalysedFirst);
    NarisiTimeDiagram();
    action("Smoothing1")->setChecked(LombSmooth);
    if (ran) {
        NarisiFFT();
    } else {
        // showNothing does not set this flag. Without it IzracunajLomb would return at once, and
        // the Amplitude and Power commands could not try again after a failed opening.
        LombReady = true;
        showNothing();
    }
}

bool TLombAnForm::runProgram() {
    // Set for the whole wait: closeEvent refuses to close and IzracunajLomb refuses a second run
    // while it is true.
    running_ = true;
    NarediNeVidno();
    platform::exec::Result r;
    {
        // The inner block ends the busy cursor before an error message can appear.
        platform::ui::BusyCursor busy;
        r = platform::exec::start(InProgramDir("/add1"), LombArguments(LombPower, LombSmooth, LombInputPath), true,
                                  ProgramDir);
    }
    running_ = false;
    // started is tested first, since an exit code means something only for a program that ran.
    // Only a started program with exit code 0 counts as success.
    if (!r.started)
        platform::ui::error("The periodogram program could not be started!");
    else if (r.exitCode != 0)
        platform::ui::error("The periodogram program ended with exit code " + std::to_string(r.exitCode) + "!");
    else
        return true;
    return false;
}

void TLombAnForm::IzracunajLomb() {
    // Returns silently before the first drawing attempt and during a run. The input file is not
    // written here: the rerun uses LombInputPath as the opening left it, with only the power and
    // smoothing arguments changed.
    if (!LombReady || running_) return;
    if (runProgram()) {
        GrafAxe();
        NarisiFFT();
    } else {
        showNothing();
    }
}

void TLombAnForm::closeEvent(QCloseEvent* e) {
    // The program's end is awaited inside a command of this window.
    if (running_) {
        // Ignoring the event keeps the window open, so that runProgram does not return into a
        // window closed during the wait.
        e->ignore();
        return;
    }
    TSpectrumForm::closeEvent(e);
}

void TLombAnForm::NarediNeVidno() {
    toolPanel()->setEnabled(false);
    Panel3->setEnabled(false);
    menuBar()->setEnabled(false);
    // Centres the notice: a chart 800 wide and a notice 200 wide give x = 300. The lower bound of
    // 0 keeps its top left corner visible when the chart is smaller than the notice.
    Panel16->move(std::max(0, (ChartFFT->width() - Panel16->width()) / 2),
                  std::max(0, (ChartFFT->height() - Panel16->height()) / 2));
    Panel16->show();
    Panel16->raise();
}

void TLombAnForm::NarediVidno() {
    // Done before the controls are enabled, so the pair already shows the kind in LombPower when
    // it can be used again.
    setPowerControls();
    Panel16->hide();
    toolPanel()->setEnabled(true);
    Panel3->setEnabled(true);
    menuBar()->setEnabled(true);
}

void TLombAnForm::setPowerControls() {
    // Menu entries and side buttons are all set from LombPower, so they agree whichever was
    // clicked, and clicking the kind already in force cannot leave both off.
    action("Amplitude1")->setChecked(!LombPower);
    action("Power1")->setChecked(LombPower);
    findChild<QToolButton*>("sbA")->setChecked(!LombPower);
    findChild<QToolButton*>("sbR")->setChecked(LombPower);
}

// A failed run or read: no spectrum, no band values, every command back.
void TLombAnForm::showNothing() {
    NarediVidno();
    AnalysisDone[adLomb] = false;
    forgetLastRun();
    // Grid, export and report read these globals, so they are emptied along with the chart;
    // otherwise they would go on giving the previous run's values.
    LombResults = TBandResults{};
    LombComputed = TLombPass{};
    // Keeps FileSaveAsItemClick from exporting LombSpectrum, which still holds the previous
    // spectrum when it was the program that failed and not the reading.
    drawn_ = false;
    ChartFoot.clear();
    Chart& c = *ChartFFT;
    for (const char* n : {"Series1", "Series9", "Series6", "Series2", "Series3", "Series4", "Series7"})
        c.findSeries(n)->clear();
    c.refresh();
    for (QLabel* l : {LabelLFHF, LabelLFLFHF, LabelHFLFHF, LabelCCVLF, LabelCCVHF}) l->clear();
    FillResultsGrid(LombGridRows(LombResults, FrequencyBands, LombPower, false));
    SetReadout(TSpectrumReadout{});
}

// ---- Options and the drawing pass ---------------------------------------------------------------------

void TLombAnForm::Opcija() {
    TAnalysisForm::Opcija();
    TLombState& s = LombState;
    s.ShowAreas = CommonOptions[kCommonLombShowAreas] == 1;
    s.ShowLine = CommonOptions[kCommonLombShowLine] != 0;
    s.SmoothOn = CommonOptions[kCommonLombSmoothOn] == 1;
    s.SmoothIndex = CommonOptions[kCommonLombSmoothIndex];
    s.ShowResults = CommonOptions[kCommonSpectrumShowResults] == 1;
    // Held to 0 or 1 because it is used as the index of ComboCalc. The explicit int gives the
    // option and both bounds one type, as std::clamp requires.
    s.AreaSource = std::clamp<int>(CommonOptions[kCommonLombAreaSource], 0, 1);
    // The option holds hundred-thousandths: 4000 gives 0.04.
    s.NuLimit = CommonOptions[71] / 100000.0;
    ApplyFrameOptions();
    Chart& c = *ChartFFT;
    c.findSeries("Series1")->setColor(opt(28));
    c.findSeries("Series1")->setPenWidth(Opt(281) == 1 ? 2 : 1);
    // Opt and CommonOptions are separate tables. 295 and 296 here are the smoothed curve's pen and
    // colour, while the same numbers in CommonOptions are axis limits in GrafAxe.
    c.findSeries("Series9")->setColor(opt(296));
    c.findSeries("Series9")->setPenWidth(Opt(295) == 1 ? 2 : 1);
    // In the order of kAreaSeries: entry b colours the series of band b, and options 132 to 136
    // give the brush patterns in the same order.
    const int colours[] = {12, 13, 14, 16, 27};
    for (int b = 0; b < 5; ++b) {
        c.findSeries(kAreaSeries[b])->setColor(opt(colours[b]));
        c.findSeries(kAreaSeries[b])->setBrushStyle(platform::chart::BrushStyleFromCode(Opt(132 + b)));
    }
    ApplyChartColours({.gradientOn = 293, .gradientStart = 219, .direction = 294, .back = 218, .wall = 217,
                       .wallTransparent = 282, .grid = 237, .axis = 236, .title = 238, .foot = 239});
    // Exclusive-or with the background a second time gives the cursor option back: 0x0000FF ^
    // 0xFFFFFF is 0xFFFF00, and 0xFFFF00 ^ 0xFFFFFF is 0x0000FF.
    CrossCursorColor = Opt(29) ^ Opt(217);
    button("sbResults")->setChecked(s.ShowResults);
    action("Results1")->setChecked(s.ShowResults);
    {
        const QSignalBlocker block(SpinEdit1);
        // Only the displayed number is limited to 1..100. An option of 0 shows as 1 while
        // LombState keeps 0, and the blocked signal keeps the shown value from being stored.
        SpinEdit1->setValue(std::clamp(s.SmoothIndex, 1, 100));
    }
    ComboCalc->setCurrentIndex(s.AreaSource);
    action("Smoothed1")->setChecked(s.AreaSource == 1);
    action("Original1")->setChecked(s.AreaSource == 0);
}

bool TLombAnForm::nu() const {
    // NormalizedUnits is the user's choice; it takes effect only if the last pass could define the
    // units. The answer therefore depends on LombComputed and can change with each pass.
    return NormalizedUnits && !LombComputed.nuUndefined;
}

void TLombAnForm::NarisiFFT() {
    TLombState& s = LombState;
    {
        // Only the boxes follow the options here; their commands would start a pass of their own.
        const QSignalBlocker b1(CheckYAuto), b2(CheckBox2);
        CheckYAuto->setChecked(CommonOptions[kCommonLombYAutoScale] == 1);
        CheckBox2->setChecked(CommonOptions[kCommonLombAbsAutoScale] == 1);
    }
    platform::ui::BusyCursor busy;
    // Set before the file is read, so a failed read still leaves the commands able to start a new
    // run.
    LombReady = true;
    std::string bytes;
    // The file is read on every call, even for a change of display only, so the output has to stay
    // in the program folder while the window is in use.
    const int err = platform::sys::readWholeFile(InProgramDir(WorkLombOutput), bytes);
    std::optional<std::string> why;
    if (err != 0)
        why = "File not found";
    else
        why = ReadLombOutput(bytes, LombSpectrum);
    if (why) {
        // A refused file may have been read in part, so the spectrum is emptied before the display
        // is cleared.
        LombSpectrum = TLombSpectrum{};
        platform::ui::error(*why);
        showNothing();
        return;
    }
    NarediVidno();

    TLombPassInput in;
    in.spectrum = &LombSpectrum;
    in.power = LombPower;
    in.smallAnimal = SmallAnimal != 0;
    in.bands = FrequencyBands;
    in.nuLimit = s.NuLimit;
    in.normalizedUnits = NormalizedUnits;
    in.smoothIndex = s.SmoothIndex;
    in.areaSource = s.AreaSource;
    LombComputed = ComputeLombPass(in);
    const TLombPass& r = LombComputed;
    // LombResults is a copy of its own beside LombComputed; the two have to be set together here
    // and cleared together in showNothing.
    LombResults = r.results;
    drawn_ = true;

    // The display state back into the options and the controls.
    CommonOptions[kCommonLombShowAreas] = s.ShowAreas ? 1 : 0;
    CommonOptions[kCommonLombShowLine] = s.ShowLine ? 1 : 0;
    CommonOptions[kCommonLombSmoothOn] = s.SmoothOn ? 1 : 0;
    CommonOptions[kCommonLombAreaSource] = s.AreaSource;
    CommonOptions[kCommonSpectrumShowResults] = s.ShowResults ? 1 : 0;
    button("sbAreaPlot")->setChecked(s.ShowAreas);
    action("View2")->setChecked(s.ShowAreas);
    button("sbLinePlot")->setChecked(s.ShowLine);
    button("sbNU")->setChecked(NormalizedUnits);
    action("Units1")->setChecked(NormalizedUnits);
    ComboCalc->setCurrentIndex(s.AreaSource);
    action("Original1")->setChecked(s.AreaSource == 0);
    action("Smoothed1")->setChecked(s.AreaSource == 1);
    {
        const QSignalBlocker block(SpinEdit1);
        SpinEdit1->setValue(std::clamp(s.SmoothIndex, 1, 100));
    }
    button("sbSmootPlot")->setChecked(s.SmoothOn);
    action("Smooth1")->setChecked(s.SmoothOn);

    Chart& c = *ChartFFT;
    const std::vector<double>& f = LombSpectrum.frequency;
    // A copy is divided, so LombComputed.values keeps the undivided numbers. The export divides
    // them by the same nuDivisor, and dividing in place would make it divide twice.
    std::vector<double> drawn = r.values;
    if (r.nuDivisor != 1)
        for (double& v : drawn) v /= r.nuDivisor;
    c.findSeries("Series1")->setData(f, drawn);
    c.findSeries("Series1")->setVisible(s.ShowLine);
    // The smoothing index counts as at least 1, since it is also the offset of the first smoothed
    // point.
    const int32_t m = std::max(s.SmoothIndex, 1);
    Series& smooth = *c.findSeries("Series9");
    if (!r.smooth.empty())
        smooth.setData(std::vector<double>(f.begin() + m, f.begin() + m + static_cast<std::ptrdiff_t>(r.smooth.size())),
                       r.smooth);
    else
        smooth.clear();
    smooth.setVisible(s.SmoothOn);
    for (int b = 0; b < 5; ++b) {
        Series& a = *c.findSeries(kAreaSeries[b]);
        a.setData(r.areaX[b], r.areaY[b]);
        // A band switched off keeps its data but stays hidden, even when areas are shown.
        a.setVisible(s.ShowAreas && FrequencyBands.Enabled[b]);
    }
    c.leftAxis().setTitle(LombLeftTitle(LombPower, nu(), SmallAnimal != 0));
    // The small-animal editions show ms units in whole numbers.
    c.leftAxis().setValueFormat(SmallAnimal != 0 && !nu() ? "####" : "#,##0.######");
    const THistTitleTexts t =
        MakeHistTitleTexts(SelStart, SelEnd, RecordingStartTime, TimeAxisHMS, ActualTime || Zoomed);
    LombTimeFrom = t.from;
    LombTimeTo = t.to;
    LombDuration = t.duration;
    c.setTitle("Lomb " + t.title);
    // The foot goes under the plot, as in the other spectrum windows (and so into the report).
    ChartFoot = LombFoot(static_cast<int32_t>(f.size()), r.resolution);
    // Has to follow the new pass: the axis uses its smallest and largest values, and nu() decides
    // from it which set of limits applies.
    GrafAxe();
    c.refresh();

    ResultsGrid->setVisible(s.ShowResults);
    PlaceResultsGrid();
    ShowBandRatios(LombResults, LabelLFHF, LabelLFLFHF, LabelHFLFHF, LabelCCVLF, LabelCCVHF);
    FillResultsGrid(LombGridRows(LombResults, FrequencyBands, LombPower, r.nuUndefined));

    // Read-outs: point p = trunc(f / resolution) of the spectrum and p - m - 1 of the smoothed one.
    TSpectrumReadout ro;
    // Taken before drawn is moved into the read-out below; afterwards its size could no longer be
    // relied on.
    ro.lines = static_cast<int32_t>(drawn.size());
    ro.span = r.resolution * ro.lines;
    ro.startFrequency = 0;
    ro.smoothIndex = m + 1;
    ro.values = std::move(drawn);
    ro.smooth = r.smooth;
    // With areas shown, the read-out follows the curve they are taken from, even if that curve
    // itself is hidden. Without areas it follows the visible curves.
    ro.spectrumShown = s.ShowAreas ? s.AreaSource == 0 : s.ShowLine;
    ro.smoothShown = s.ShowAreas ? s.AreaSource == 1 : s.SmoothOn;
    SpectrumCaption->setEnabled(s.ShowLine);
    SmoothCaption->setEnabled(s.SmoothOn);
    SetReadout(std::move(ro));
    // Reached only after a successful read and pass; each failing path goes through showNothing,
    // which sets the flag to false.
    AnalysisDone[adLomb] = true;
}

void TLombAnForm::GrafAxe() {
    Chart& c = *ChartFFT;
    const auto& co = CommonOptions;
    if (co[292] != 0) {
        c.bottomAxis().setAutomatic(true);
        c.bottomAxis().setIncrement(0);
    } else {
        // The frequency limits are stored in hundredths of a hertz: 0 and 50 give 0 to 0.5 Hz,
        // with an increment of 0.05.
        const double mn = co[298] / 100.0, mx = co[297] / 100.0;
        c.bottomAxis().setRange(mn, mx);
        c.bottomAxis().setIncrement((mx - mn) / 10);
    }
    const bool n = nu();
    bool automatic;
    double mn, mx;
    if (LombPower) {
        automatic = co[n ? 300 : 299] != 0;
        // Normalized limits are stored as they are, absolute ones in ten-millionths: 25000 gives
        // 0.0025. Power and amplitude each have their own flags and limits for both kinds of unit.
        mn = n ? co[304] : co[302] / 10000000.0;
        mx = n ? co[303] : co[301] / 10000000.0;
    } else {
        automatic = co[n ? 291 : 290] != 0;
        mn = n ? co[296] : co[294] / 10000000.0;
        mx = n ? co[295] : co[293] / 10000000.0;
    }
    // An equal pair draws automatic.
    SetSpectrumAxis(automatic || !(mx > mn), mn, mx, LombComputed.spectrumMin, LombComputed.spectrumMax);
    ShowSpectrumGrid();
}

// ---- Commands -------------------------------------------------------------------------------------------

void TLombAnForm::Amplitude1Click() {
    LombPower = false;
    // Called before the run because IzracunajLomb may return at once, and the controls must show
    // the new kind even then. The kind is an argument of the program, so a redraw alone would not
    // change the spectrum.
    setPowerControls();
    IzracunajLomb();
}
void TLombAnForm::Power1Click() {
    LombPower = true;
    setPowerControls();
    IzracunajLomb();
}
void TLombAnForm::Smoothing1Click() {
    LombSmooth = !LombSmooth;
    action("Smoothing1")->setChecked(LombSmooth);
    IzracunajLomb();
}
void TLombAnForm::sbNUClick() {
    // The button has already changed when its command runs, so its state is read. The menu command
    // below flips the variable instead, and NarisiFFT then sets both controls from it; the other
    // pairs of button and menu entry work alike.
    NormalizedUnits = button("sbNU")->isChecked();
    GrafAxe();
    NarisiFFT();
}
void TLombAnForm::Units1Click() {
    NormalizedUnits = !NormalizedUnits;
    GrafAxe();
    NarisiFFT();
}
void TLombAnForm::sbAreaPlotClick() {
    LombState.ShowAreas = button("sbAreaPlot")->isChecked();
    NarisiFFT();
}
void TLombAnForm::View2Click() {
    LombState.ShowAreas = !LombState.ShowAreas;
    NarisiFFT();
}
void TLombAnForm::sbLinePlotClick() {
    LombState.ShowLine = button("sbLinePlot")->isChecked();
    NarisiFFT();
}
void TLombAnForm::sbSmootPlotClick() {
    LombState.SmoothOn = button("sbSmootPlot")->isChecked();
    NarisiFFT();
}
void TLombAnForm::Smooth1Click() {
    LombState.SmoothOn = !LombState.SmoothOn;
    NarisiFFT();
}
void TLombAnForm::SpinEdit1Change() {
    LombState.SmoothIndex = SpinEdit1->value();
    // Stored here because NarisiFFT does not write the index back, and the next Opcija would
    // otherwise bring the old one back.
    CommonOptions[kCommonLombSmoothIndex] = LombState.SmoothIndex;
    NarisiFFT();
}
void TLombAnForm::SetIndex1Click() {
    // An empty answer leaves the index as it is; the window is redrawn all the same. On a new
    // index NarisiFFT brings the spin box into line with its signals blocked.
    if (const auto k = AskSmoothIndex(LombState.SmoothIndex)) {
        LombState.SmoothIndex = *k;
        CommonOptions[kCommonLombSmoothIndex] = *k;
    }
    NarisiFFT();
}
void TLombAnForm::ComboCalcChange() {
    // currentIndex is -1 when nothing is selected; the clamp turns that into 0, the original
    // spectrum.
    LombState.AreaSource = std::clamp(ComboCalc->currentIndex(), 0, 1);
    NarisiFFT();
}
void TLombAnForm::Original1Click() {
    LombState.AreaSource = 0;
    NarisiFFT();
}
void TLombAnForm::Smoothed1Click() {
    LombState.AreaSource = 1;
    NarisiFFT();
}
void TLombAnForm::sbResultsClick() {
    LombState.ShowResults = button("sbResults")->isChecked();
    action("Results1")->setChecked(LombState.ShowResults);
    // This command only shows or hides the grid and starts no pass, so it has to do what NarisiFFT
    // otherwise does: store the option and match the menu entry. Results1Click leaves the storing
    // to NarisiFFT.
    CommonOptions[kCommonSpectrumShowResults] = LombState.ShowResults ? 1 : 0;
    ResultsGrid->setVisible(LombState.ShowResults);
    PlaceResultsGrid();
}
void TLombAnForm::Results1Click() {
    LombState.ShowResults = !LombState.ShowResults;
    button("sbResults")->setChecked(LombState.ShowResults);
    action("Results1")->setChecked(LombState.ShowResults);
    NarisiFFT();
}
void TLombAnForm::CheckBox2Click() {
    // One box sets the flags for absolute and normalized units together, so the amplitude spectrum
    // keeps its scaling choice when the units are switched. CheckYAutoClick does the same for the
    // power spectrum.
    CommonOptions[kCommonLombAbsAutoScale] = CommonOptions[291] = CheckBox2->isChecked() ? 1 : 0;
    GrafAxe();
    NarisiFFT();
}
void TLombAnForm::CheckYAutoClick() {
    CommonOptions[kCommonLombYAutoScale] = CommonOptions[300] = CheckYAuto->isChecked() ? 1 : 0;
    GrafAxe();
    NarisiFFT();
}

// Limits are checked on a working copy and stored only when every check passes; a refusal reopens
// the dialog with the entries, Cancel changes nothing. The window redraws in either case.
void TLombAnForm::YAxisScaleClick() {
    TYscLOSpectForm* dlg = YscLOSpectForm();
    dlg->setWindowTitle(QStringLiteral(" Axis Scale"));
    // The entries live outside the loop: after a refusal Fill shows what was typed, not the stored
    // limits.
    TLombAxisEntries e = LombAxisEntriesFrom(CommonOptions);
    for (;;) {
        dlg->Fill(e);
        // Leaves the loop before anything is stored; only a result of 1 goes on to the checks.
        if (platform::ui::execDialog(*dlg) != 1) break;
        e = dlg->Read();
        if (auto why = CheckLombAxisEntries(e)) {
            platform::ui::beep();
            platform::ui::message(platform::ui::MsgKind::Error, *why, platform::ui::BtnRetry, platform::ui::Retry);
            continue;
        }
        StoreLombAxisEntries(e, CommonOptions);
        break;
    }
    GrafAxe();
    NarisiFFT();
}

// ---- Export ---------------------------------------------------------------------------------------------

void TLombAnForm::FileSaveAsItemClick() {
    TLombExportInput in;
    FillExportHead(in, LombTimeFrom, LombTimeTo, LombDuration, LombResults, LombComputed.nuUndefined);
    in.power = LombPower;
    // Without a drawn spectrum both lists stay empty, so the frequencies of an earlier spectrum
    // are not exported beside the cleared results.
    if (drawn_) {
        in.frequency = LombSpectrum.frequency;
        in.values = LombComputed.values;
        for (double& v : in.values) v /= LombComputed.nuDivisor;
    }
    // Takes the units in force, not the user's choice, so the export is not labelled normalized
    // when the last pass could not define those units.
    in.normalizedUnits = nu();
    in.resolution = LombComputed.resolution;
    // The texts are passed as functions, so each is built when ExportSpectrum calls for it.
    ExportSpectrum(kCommonSpectrumExportType, [&] { return LombDensityLines(in); },
                   [&](bool header) { return LombAreaTableLines(in, header); });
}

// ---- Report and registration ----------------------------------------------------------------------------

void TLombAnForm::FillReportResults(platform::report::Report& r) {
    // Takes the last pass's results as they stand; after a failed run these are the empty values
    // set by showNothing.
    FillARReportResults(r, LombResults, TimeDomainStats.StatMean[1], LombComputed.nuUndefined);
}

void RegisterLombWindow() {
    // Ties this class to the same AnalysisKind that lombConfig puts into the window's
    // configuration.
    RegisterWindowClass<TLombAnForm>(AnalysisKind::Lomb);
}

} // namespace tavrin
