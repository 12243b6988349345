/*
 * Computes the variogram of the selected beats, shows it with its band sums and hands it to the
 * exports and the report. IzracunajCZF fills CZFComputed and CZFResults, NarisiCZF draws from the
 * former, and GrafAxe sets the axes before the chart is refreshed, so computing has to come before
 * drawing. Display choices live twice, in CZFState and in CommonOptions; Opcija reloads the first
 * from the second, so a change that is not written back is lost at the next reload. The results
 * are globals that outlive the window.
 */
#include "analysis/spectral/CZFAn.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/OptionColor.h"
#include "analysis/core/Services.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/frame/AreaDlg.h"
#include "analysis/frame/FrameText.h"
#include "analysis/frame/XYscDlg.h"
#include "analysis/spectral/CZFText.h"
#include "analysis/spectral/CZFanQR.h"
#include "platform/chart/Chart.h"
#include "platform/exec/Exec.h"
#include "platform/sys/PathText.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::chart::Chart;
using platform::chart::Series;
using platform::chart::SeriesKind;
using platform::ui::fromAnsi;

// These globals survive the window, so they need an explicit reset. CZFResults and the
// AnalysisDone flag for CZF are not touched here.
void ResetCZFWindowState() {
    CZFState = TCZFState{};
    CZFComputed = TCZFVariogram{};
    CZFPrintable = false;
    CZFTimeFrom.clear();
    CZFTimeTo.clear();
    CZFDuration.clear();
}

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonCZFShowAreas = 107;
constexpr int kCommonCZFYAutoScale = 204;
constexpr int kCommonCZFGrid = 288;
constexpr int kCommonCZFExportType = 289;
constexpr int kOptCZFCrossColor = 176;
constexpr int kOptCZFPlotColor = 179;

// The literals 176 and 179 are the same option numbers as kOptCZFCrossColor and kOptCZFPlotColor,
// so a renumbering has to change both places.
TFrameConfig czfConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::CZF;
    c.caption = "CZF Analysis";
    c.reportTitle = "CZF Analysis";
    c.preferencesPage = 11;
    c.hasGraph = true;
    c.strip = StripStyle::SingleLine;
    c.previewBusy = &PreviewBusyCZF;
    c.crossCursorOption = 176;
    c.crossBackgroundOption = 179;
    return c;
}

// The layout given here must contain the labels and the memo that FillReportResults looks up by
// name, because it writes through the result of each lookup directly.
TSpectrumFrameConfig czfSpectrumConfig() {
    TSpectrumFrameConfig s;
    s.chartName = "ChartCZF";
    s.gridName = "CZFStringGrid";
    s.reportLayout = CZFReportLayout;
    return s;
}

// Shaded VLF, LF and HF (bands 1..3).
const char* const kAreaSeries[] = {"Series2", "Series3", "Series4"};
// One label is made per entry, stacked in Panel8, so the line breaks of the notice are set here.
const char* const kNoBeats[] = {"The number of R-R intervals is not sufficient.", "Select another recording or",
                                "decrease the upper limit of the High Frequency (HF) band."};
constexpr const char* kCursorOutside = "cursor";

// Lower-case opt gives an option of the active set as a colour, upper-case Opt gives its raw
// number. They differ only in case and Opcija uses both.
QColor opt(int n) { return OptionColor(Opt(n)); }

QLabel* redNote(const char* text, const char* name, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return l;
}

} // namespace

// The order matters: the series, Panel8, the tools and the menus must exist before FormCreate,
// which looks them up by name and uses them without a further check.
TCZFanForm::TCZFanForm(TMainForm* owner, QWidget* parent)
    : TSpectrumForm(owner, czfConfig(), czfSpectrumConfig(), parent) {
    setObjectName("CZFanForm");
    Chart& c = *ChartFFT;
    // The areas first, so the variogram's line, which drops to 0 at every even lag, stays on top.
    for (int b = 0; b < 3; ++b) {
        // Opcija and NarisiCZF find these series again by name, with index 0 standing for band 1,
        // so the array's order ties each series to its band.
        Series& a = c.addSeries(SeriesKind::Area, kAreaSeries[b]);
        a.setTitle("Area " + std::to_string(b + 1));
        a.setDrawnBehind(true);
        a.setShowInLegend(false);
    }
    Series& line = c.addSeries(SeriesKind::Line, "Series1");
    line.setShowInLegend(false);
    c.leftAxis().setTitle("RR Variability (ms*ms)");
    c.bottomAxis().setTitle("Frequency (Hz)");
    c.leftAxis().setLabelsSize(40);
    // Variances in ms*ms: the chart's usual picture of up to three decimals.
    c.leftAxis().setValueFormat("#,##0.###");

    // The cross-hair reads the variogram itself and says "cursor" outside the plot.
    disconnect(ChartFFT, &Chart::mouseMoved, this, nullptr);
    disconnect(ChartFFT, &Chart::mouseLeft, this, nullptr);
    // A disconnect with a null method removes every slot of this window from that signal, so the
    // window's own connections have to be made after the two calls above.
    connect(ChartFFT, &Chart::mouseMoved, this, &TCZFanForm::ChartCZFMouseMove);
    connect(ChartFFT, &Chart::mouseLeft, this, [this] {
        // A CrossX of -1 stands for a pointer outside the plot; ChartCZFMouseMove uses the same
        // value.
        CrossX = -1;
        freqLabel->setText(QString::fromLatin1(kCursorOutside));
        SpectrumLabel->setText(QString::fromLatin1(kCursorOutside));
        ChartFFT->updateOverlay();
    });

    // As a child of the chart the notice floats over the plot and belongs to no layout, which is
    // why FormResize has to place it by hand.
    Panel8 = new QFrame(ChartFFT);
    Panel8->setObjectName("Panel8");
    Panel8->setAutoFillBackground(true);
    Panel8->setStyleSheet(QStringLiteral("QFrame#Panel8 { background: blue; } QLabel { color: white; }"));
    auto* notice = new QVBoxLayout(Panel8);
    for (const char* text : kNoBeats) {
        auto* l = new QLabel(QString::fromLatin1(text), Panel8);
        l->setAlignment(Qt::AlignCenter);
        notice->addWidget(l);
    }
    // FormResize centres by the panel's own size, so the size is settled here, once the labels are
    // in.
    Panel8->adjustSize();
    Panel8->hide();
    // Installed after Panel8 exists, because a resize of the chart leads through eventFilter to
    // FormResize, which moves that panel.
    ChartFFT->installEventFilter(this);

    buildTools();
    buildSide();
    buildBottom();
    buildMenus();
    // Comes last, since it computes and draws with what was built above. It runs inside the
    // constructor, so its virtual calls reach this class's versions and not those of a class
    // derived from it.
    FormCreate();
}

// ---- Building ---------------------------------------------------------------------------------------

void TCZFanForm::buildTools() {
    // The handlers take no argument, so the checked state that clicked carries is dropped;
    // sbAreaPlotClick asks the button for it instead.
    auto tool = [&](const char* name, const char* text, const char* hint, bool checkable, auto handler) {
        connect(addTool(name, text, hint, checkable), &QToolButton::clicked, this, handler);
    };
    tool("sbYscale", "Y", "Axis Scale", false, &TCZFanForm::YAxisScaleClick);
    tool("SpeedButton9", "Lim", "Area Limits", false, &TCZFanForm::AreaLimitsClick);
    tool("sbAreaPlot", "Area", "Area", true, &TCZFanForm::sbAreaPlotClick);
}

void TCZFanForm::buildSide() {
    QVBoxLayout* col = sidePanel();
    // The row holds the address of the member pointer, so the loop below can create each label and
    // store it in its member in one step.
    struct Row {
        const char* caption;
        const char* name;
        QLabel** label;
    };
    const Row rows[] = {{"VLF (ms*ms)", "Label15", &Label15},   {"LF (ms*ms)", "Label17", &Label17},
                        {"HF (ms*ms)", "Label19", &Label19},    {"Var. To.t (ms*ms)", "Label21", &Label21},
                        {"VLF (%)", "Label23", &Label23},       {"LF (%)", "Label6", &Label6},
                        {"HF (%)", "Label9", &Label9},          {"LF (n.u.)", "Label25", &Label25},
                        {"HF (n.u.)", "Label27", &Label27},     {"LF/HF", "Label29", &Label29},
                        {"VLF/ (LF+HF)", "Label3", &Label3}};
    for (const Row& r : rows) *r.label = addValueLabel(r.caption, r.name, Panel3, col);
    SpectrumCaption->setText(QStringLiteral("Variability (ms*ms)"));
    FreqCaption->setText(QStringLiteral("Frequency (Hz)"));
    SmoothCaption->setVisible(false);
    SmoothLabel->setVisible(false);
    freqLabel->setText(QString::fromLatin1(kCursorOutside));
    SpectrumLabel->setText(QString::fromLatin1(kCursorOutside));
    CheckYAuto = addAutoScaleBox("CheckYAuto", "Y Auto Scale");
    // Bound to clicked, which a user's click emits and setChecked does not, so drawing code can
    // set the box without starting this handler.
    connect(CheckYAuto, &QCheckBox::clicked, this, &TCZFanForm::CheckYAutoClick);
}

// Moves the chart from the frame's row into a new vertical stack, so that the ratio panel can sit
// under it. The cast is not checked at run time and relies on the content area having a
// QHBoxLayout.
void TCZFanForm::buildBottom() {
    // The chart and the ratio panel below it share the place the frame gave the chart.
    auto* row = static_cast<QHBoxLayout*>(contentArea()->layout());
    auto* left = new QWidget(contentArea());
    auto* stack = new QVBoxLayout(left);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // removeWidget takes the chart out of the row but does not delete it; adding it to the stack
    // then makes the new container its parent. The container goes in at position 0 with stretch 1,
    // ahead of the other items in the row.
    row->removeWidget(ChartFFT);
    stack->addWidget(ChartFFT, 1);
    row->insertWidget(0, left, 1);

    Panel9 = new QFrame(left);
    Panel9->setObjectName("Panel9");
    Panel9->setFrameShape(QFrame::Panel);
    Panel9->setFrameShadow(QFrame::Raised);
    auto* g = new QGridLayout(Panel9);
    g->setContentsMargins(8, 4, 8, 4);
    const char* captions[] = {"VLF(FFT) / VLF(CZF)", "LF(FFT) / LF(CZF)", "HF(FFT) / HF(CZF)"};
    const char* names[] = {"LabelV", "LabelL", "LabelH"};
    QLabel** values[] = {&LabelV, &LabelL, &LabelH};
    // Each ratio takes two grid columns, caption then value: i = 1 puts its caption in column 2
    // and its value in column 3, and the three pairs fill columns 0 to 5.
    for (int i = 0; i < 3; ++i) {
        g->addWidget(new QLabel(QString::fromLatin1(captions[i]), Panel9), 0, 2 * i);
        auto* v = new QLabel(Panel9);
        v->setObjectName(names[i]);
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        v->setMinimumWidth(60);
        g->addWidget(v, 0, 2 * i + 1);
        *values[i] = v;
    }
    LabelVLH = redNote("Ratios cannot be calculated.", "LabelVLH", Panel9);
    LabelVLH2 = redNote("Proceed with FFT analysis first.", "LabelVLH2", Panel9);
    // The notes share row 1, three of the six columns each. FormCreate decides whether they or the
    // ratio values are shown.
    g->addWidget(LabelVLH, 1, 0, 1, 3);
    g->addWidget(LabelVLH2, 1, 3, 1, 3);
    auto* more = new QHBoxLayout;
    more->addWidget(new QLabel(QStringLiteral("For more information about"), Panel9));
    more->addWidget(new QLabel(QStringLiteral("the CZF Analysis"), Panel9));
    // The link target is only a trigger: QLabel does not open links itself by default, so
    // linkActivated leads to mxLinkLabel2Click, which builds the real path.
    mxLinkLabel1 = new QLabel(QStringLiteral("<a href=\"czf\" style=\"color:blue\">click here.</a>"), Panel9);
    mxLinkLabel1->setObjectName("mxLinkLabel1");
    mxLinkLabel1->setCursor(Qt::PointingHandCursor);
    connect(mxLinkLabel1, &QLabel::linkActivated, this, &TCZFanForm::mxLinkLabel2Click);
    more->addWidget(mxLinkLabel1);
    more->addStretch(1);
    g->addLayout(more, 2, 0, 1, 6);
    stack->addWidget(Panel9);
}

void TCZFanForm::buildMenus() {
    QMenu* analyse = menu("Analyse1");
    QMenu* graph = menu("Show1");
    graph->setTitle(QStringLiteral("&Graph"));
    connect(addAction(graph, "AxisScale1", "&Axis Scale"), &QAction::triggered, this, &TCZFanForm::YAxisScaleClick);
    QAction* grid = addAction(graph, "Grid1", "Grid");
    grid->setCheckable(true);
    // Uses triggered, which setChecked does not emit; GrafAxe can therefore set the mark without
    // running Grid1Click again and flipping the grid back.
    connect(grid, &QAction::triggered, this, &TCZFanForm::Grid1Click);

    QMenu* areaMenu = addTopMenu("Area1", "&Area", analyse);
    QAction* show = addAction(areaMenu, "View2", "&Show");
    show->setCheckable(true);
    connect(show, &QAction::triggered, this, &TCZFanForm::View2Click);
    // A check mark only: the item has no command.
    QAction* results = addAction(areaMenu, "Results1", "&Results");
    results->setCheckable(true);
    // A checkable action flips its own mark when chosen, so the handler puts the mark back to the
    // stored state.
    connect(results, &QAction::triggered, this, [results] { results->setChecked(CZFState.ShowResults); });
    connect(addAction(areaMenu, "SetLimits1", "&Set Limits"), &QAction::triggered, this,
            &TCZFanForm::AreaLimitsClick);
}

// ---- Opening and the computation ---------------------------------------------------------------------

void TCZFanForm::FormCreate() {
    // Without selection statistics there is nothing to compute, so the window stays laid out but
    // empty and created_ remains false.
    LayOutFrame();
    if (!SelectionStatistics()) return;
    created_ = true;
    // Which ratios can be given is settled now: a later FFT spectrum is seen by a new window.
    const bool fft = AnalysisDone[adFft];
    LabelVLH->setVisible(!fft);
    LabelVLH2->setVisible(!fft);
    for (QLabel* l : {LabelV, LabelL, LabelH}) l->setVisible(fft);
    // The options come before the drawing because NarisiCZF reads ShowAreas and Grid from
    // CZFState, and it also writes ShowAreas back to the common options.
    Opcija();
    FormResize();
    stripSamples = AnalysedLast - AnalysedFirst;
    NarisiTimeDiagram();
    // Must run before NarisiCZF, which draws whatever CZFComputed holds at that moment.
    IzracunajCZF();
    NarisiCZF();
}

// Centres the notice over the chart: with a chart 800 wide and a panel 300 wide, x is 400 - 150 =
// 250. A panel wider than the chart gets a negative position and overhangs on both sides.
void TCZFanForm::FormResize() {
    Panel8->move(ChartFFT->width() / 2 - Panel8->width() / 2, ChartFFT->height() / 2 - Panel8->height() / 2);
}

// The resize is noted and still passed on, so the base class handles the event as usual.
bool TCZFanForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ChartFFT && event->type() == QEvent::Resize) FormResize();
    return TSpectrumForm::eventFilter(watched, event);
}

// Loads CZFState and the chart's look from the options. It replaces the display state entirely, so
// a command that changes that state must also see to the matching common option.
void TCZFanForm::Opcija() {
    TAnalysisForm::Opcija();
    TCZFState& s = CZFState;
    // Only the value 1 means on; any other stored number counts as off.
    s.ShowAreas = CommonOptions[kCommonCZFShowAreas] == 1;
    s.ShowResults = CommonOptions[61] == 1;
    s.Grid = CommonOptions[kCommonCZFGrid] == 1;
    s.LineWidth = Opt(189) == 1 ? 2 : 1;
    ApplyFrameOptions();
    Chart& c = *ChartFFT;
    Series& line = *c.findSeries("Series1");
    line.setColor(opt(174));
    line.setPenWidth(s.LineWidth);
    for (int b = 0; b < 3; ++b) {
        // Colours come from options 183 to 185 and brush patterns from 191 to 193, in the order of
        // the bands, so the third area uses 185 and 193.
        c.findSeries(kAreaSeries[b])->setColor(opt(183 + b));
        c.findSeries(kAreaSeries[b])->setBrushStyle(platform::chart::BrushStyleFromCode(Opt(191 + b)));
    }
    // The direction code is clamped to 0..6 before the cast, so a stored 9 is taken as 6 and never
    // becomes a value outside that range.
    if (Opt(188) == 1)
        c.setBackgroundGradient(opt(181), opt(180),
                                static_cast<platform::chart::GradientDirection>(std::clamp(Opt(195), 0, 6)));
    else
        c.setBackgroundColor(opt(180));
    c.setPlotBackground(opt(kOptCZFPlotColor), Opt(187) == 1);
    QFont titleFont = font();
    titleFont.setPointSize(10);
    for (platform::chart::Axis* a : {&c.leftAxis(), &c.bottomAxis()}) {
        a->setGridColor(opt(177));
        a->setColor(opt(178));
        a->setTitleFont(titleFont);
    }
    c.setTitleColor(opt(166));
    ChartFootColor = opt(175);
    // The cursor colour is the option XORed with the plot background: 0x0000FF on 0xFFFFFF gives
    // 0xFFFF00. It depends on both options and has to be formed again when either changes.
    CrossCursorColor = Opt(kOptCZFCrossColor) ^ Opt(kOptCZFPlotColor);
    action("Results1")->setChecked(s.ShowResults);
}

// Menu actions and tool buttons are switched together. The has... checks let the lists name
// commands that a given frame does not offer.
void TCZFanForm::setOutputCommands(bool on) {
    for (const char* n : {"Print1", "PrintPreview1", "PrintSlide1", "SaveAs1", "SaveBMP1", "CopyClipboard1"})
        if (hasAction(n)) action(n)->setEnabled(on);
    for (const char* n : {"sbPrint", "SbPreview", "SbSaveAs"})
        if (hasButton(n)) button(n)->setEnabled(on);
}

// Fills CZFComputed, and CZFResults if there are enough beats, then the read-outs. It does not
// redraw the chart, so callers follow it with NarisiCZF.
void TCZFanForm::IzracunajCZF() {
    platform::ui::BusyCursor busy;
    const TBeatSeries& beats = Beats();
    const double meanRR = TimeDomainStats.StatMean[1];
    // Rounds to the nearest whole number where a plain cast would cut off: a stored 299.9999 gives
    // 300, not 299.
    const auto n = static_cast<int32_t>(std::nearbyint(TimeDomainStats.StatCount[1]));
    // The selection's beats, never past the loaded ones.
    const int64_t loaded = std::min<int64_t>(static_cast<int64_t>(beats.BeatCount) + 1, beats.BeatRR.size());
    // Both clamps keep the span inside the loaded beats. With 1000 loaded, a first beat of 900 and
    // n = 200, first stays 900 and count becomes 100; a first beat past the end gives a count of
    // 0.
    const int64_t first = std::clamp<int64_t>(SelFirstBeat, 0, loaded);
    const int64_t count = std::clamp<int64_t>(n, 0, loaded - first);
    // The span only views the beat data, without a copy. The variogram is replaced even when the
    // check below finds too few beats, so the chart still follows the selection.
    CZFComputed = ComputeCZFVariogram(
        std::span<const float>(beats.BeatRR.data() + first, static_cast<std::size_t>(count)), meanRR, ResampleStep);

    // Cleared before the check, so that no figures of an earlier selection stay beside the notice.
    for (QLabel* l : {Label15, Label17, Label19, Label21, Label23, Label6, Label9, Label25, Label27, Label29, Label3})
        l->clear();
    // The answer depends on the upper HF limit, which AreaLimitsClick can change, so this check
    // has to be repeated after an edit of the bands.
    if (!CZFSufficient(n, FrequencyBands.High[3], meanRR)) {
        Panel8->show();
        Panel8->raise();
        // CZFResults keeps its earlier contents on this path; CZFPrintable is what stops
        // FileSaveAsItemClick from writing them.
        CZFPrintable = false;
        AnalysisDone[adCzf] = false;
        setOutputCommands(false);
        return;
    }
    Panel8->hide();
    CZFPrintable = true;
    setOutputCommands(true);
    CZFResults = CZFBandSums(CZFComputed);
    AnalysisDone[adCzf] = true;
    const TCZFReadouts t = CZFReadoutTexts(CZFResults, FFTBandArea);
    // The table points into t and copies no text, so t has to stay alive until the loop below is
    // done.
    const std::pair<QLabel*, const std::string*> texts[] = {
        {Label15, &t.vlf},    {Label17, &t.lf},   {Label19, &t.hf},   {Label21, &t.total},
        {Label23, &t.vlfPct}, {Label6, &t.lfPct}, {Label9, &t.hfPct}, {Label25, &t.lfNU},
        {Label27, &t.hfNU},   {Label29, &t.lfhf}, {Label3, &t.vlfRatio}};
    for (const auto& [label, text] : texts) label->setText(fromAnsi(*text));
    // Tests the flag as it is now, while the visibility of these labels was settled when the
    // window opened. If an FFT spectrum arrives in between, the texts are set but stay hidden.
    if (AnalysisDone[adFft]) {
        LabelV->setText(fromAnsi(t.fftRatio[0]));
        LabelL->setText(fromAnsi(t.fftRatio[1]));
        LabelH->setText(fromAnsi(t.fftRatio[2]));
    }
}

// Redraws everything from CZFComputed without computing anew. Commands that change only the
// display end here, and so does the frame's Recompute.
void TCZFanForm::NarisiCZF() {
    TCZFState& s = CZFState;
    {
        const QSignalBlocker b(CheckYAuto);
        CheckYAuto->setChecked(CommonOptions[kCommonCZFYAutoScale] == 1);
    }
    platform::ui::BusyCursor busy;
    // The areas option is written back here for both commands that switch them, so sbAreaPlotClick
    // and View2Click need to change nothing but CZFState. The button and the menu mark are brought
    // in step at the same place.
    CommonOptions[kCommonCZFShowAreas] = s.ShowAreas ? 1 : 0;
    button("sbAreaPlot")->setChecked(s.ShowAreas);
    action("View2")->setChecked(s.ShowAreas);

    Chart& c = *ChartFFT;
    const TCZFVariogram& v = CZFComputed;
    // Entry 0 is left out of the drawn line. Both vectors must hold at least that entry, since
    // begin() + 1 is not valid on an empty vector.
    std::vector<double> fx(v.frequency.begin() + 1, v.frequency.end());
    std::vector<double> fy(v.variogram.begin() + 1, v.variogram.end());
    c.findSeries("Series1")->setData(std::move(fx), std::move(fy));
    for (int b = 0; b < 3; ++b) {
        // The bands count from 1 and the series from 0, hence b + 1. The shading follows the
        // edited FrequencyBands, so it can cover a different range than the sums shown beside it.
        TCZFBandPoints p = CZFBandPoints(v, FrequencyBands.Low[b + 1], FrequencyBands.High[b + 1]);
        Series& a = *c.findSeries(kAreaSeries[b]);
        a.setData(std::move(p.x), std::move(p.y));
        // Hidden areas get their data too.
        a.setVisible(s.ShowAreas);
    }
    c.leftAxis().setTitle("RR Variability (ms*ms)");
    const THistTitleTexts t =
        MakeHistTitleTexts(SelStart, SelEnd, RecordingStartTime, TimeAxisHMS, ActualTime || Zoomed);
    // Kept in globals because the export writes these same texts; FileSaveAsItemClick relies on a
    // drawing having been made for the current selection.
    CZFTimeFrom = t.from;
    CZFTimeTo = t.to;
    CZFDuration = t.duration;
    std::string range = "from " + t.from + " to " + t.to;
    // The same condition sets withDuration in FileSaveAsItemClick, so that the title and the
    // exported heading agree on showing the duration.
    if (ActualTime || Zoomed) range += " (duration= " + t.duration + ")";
    c.setTitle(CZFTitle + "\n" + range);
    ChartFoot = CZFFoot(v.lagCount, v.freqStep);
    // GrafAxe only sets axis properties and does not repaint, so the refresh has to follow it,
    // here and in CheckYAutoClick.
    GrafAxe();
    c.refresh();
}

// Applies the stored limits to both axes. An axis falls back to automatic scaling when its option
// asks for it or when its limits do not form a range.
void TCZFanForm::GrafAxe() {
    Chart& c = *ChartFFT;
    const TCZFAxisEntries e = CZFAxisEntriesFrom(CommonOptions);
    // Written as !(max > min) so that equal limits, reversed limits and NaN all lead to the
    // automatic axis.
    if (CommonOptions[241] != 0 || !(e.FreqMax > e.FreqMin)) {
        c.bottomAxis().setAutomatic(true);
        c.bottomAxis().setIncrement(0);
    } else {
        c.bottomAxis().setRange(e.FreqMin, e.FreqMax);
        // Divides the fixed range into ten steps: 0 to 0.5 Hz gives an increment of 0.05.
        c.bottomAxis().setIncrement((e.FreqMax - e.FreqMin) / 10);
    }
    if (CommonOptions[kCommonCZFYAutoScale] != 0 || !(e.VarMax > e.VarMin)) {
        c.leftAxis().setAutomatic(true);
        c.leftAxis().setIncrement(0);
    } else {
        c.leftAxis().setRange(e.VarMin, e.VarMax);
        c.leftAxis().setIncrement((e.VarMax - e.VarMin) / 10);
    }
    c.leftAxis().setGridVisible(CZFState.Grid);
    c.bottomAxis().setGridVisible(CZFState.Grid);
    action("Grid1")->setChecked(CZFState.Grid);
}

// ---- Commands -----------------------------------------------------------------------------------------

void TCZFanForm::ChartCZFMouseMove(QPoint pixel) {
    // Set first, so that the early return below leaves the cross-hair marked as outside; a
    // position inside the plot overwrites it.
    CrossX = -1;
    if (!ChartFFT->plotRect().contains(pixel)) {
        freqLabel->setText(QString::fromLatin1(kCursorOutside));
        SpectrumLabel->setText(QString::fromLatin1(kCursorOutside));
        ChartFFT->updateOverlay();
        return;
    }
    CrossX = pixel.x();
    CrossY = pixel.y();
    CrossCursorColor = Opt(kOptCZFCrossColor) ^ Opt(kOptCZFPlotColor);
    // Only the horizontal position counts: the value shown is looked up in CZFComputed at this
    // frequency, not read from the height of the pointer.
    const double f = ChartFFT->toValue(pixel).x();
    freqLabel->setText(fromAnsi(FixedField(f, 0, 3)));
    SpectrumLabel->setText(fromAnsi(CZFCursorValue(CZFComputed, f)));
    ChartFFT->updateOverlay();
}

// The data stays the same, so setting the axes and refreshing is enough and the full NarisiCZF is
// not needed.
void TCZFanForm::CheckYAutoClick() {
    CommonOptions[kCommonCZFYAutoScale] = CheckYAuto->isChecked() ? 1 : 0;
    GrafAxe();
    ChartFFT->refresh();
}

// The option is stored at once, since Opcija takes the grid state from there. The menu mark is
// then set by GrafAxe, through NarisiCZF.
void TCZFanForm::Grid1Click() {
    CZFState.Grid = !CZFState.Grid;
    CommonOptions[kCommonCZFGrid] = CZFState.Grid ? 1 : 0;
    NarisiCZF();
}

void TCZFanForm::sbAreaPlotClick() {
    // The click has already flipped the button, so its state is copied here; View2Click flips the
    // stored state instead, as the menu mark is set from it afterwards.
    CZFState.ShowAreas = button("sbAreaPlot")->isChecked();
    NarisiCZF();
}

void TCZFanForm::View2Click() {
    CZFState.ShowAreas = !CZFState.ShowAreas;
    NarisiCZF();
}

// The X row holds the variability axis, the Y row the frequency axis. Entries are checked on a working
// copy and stored only when every check passes; a refusal reopens the dialog, Cancel stores nothing.
void TCZFanForm::YAxisScaleClick() {
    // Uses the common dialog if there is one; otherwise a local one lives until this method
    // returns.
    TXYscDlgForm* dlg = XYscDlgForm();
    std::unique_ptr<TXYscDlgForm> local;
    if (!dlg) {
        local = std::make_unique<TXYscDlgForm>(this);
        dlg = local.get();
    }
    dlg->setWindowTitle(QStringLiteral(" Axis Scale"));
    dlg->Label5->setText(QStringLiteral("RR Variability"));
    dlg->Label6->setText(QStringLiteral("[ms*ms]"));
    dlg->Label7->setText(QStringLiteral("Frequency"));
    dlg->Label11->setText(QStringLiteral("[Hz]"));
    for (platform::ui::NumEdit* edit : {dlg->XmaxEdit, dlg->XminEdit}) {
        edit->setDecimals(2);
        edit->setLimits(0, 100000);
    }
    for (platform::ui::NumEdit* edit : {dlg->YmaxEdit, dlg->YminEdit}) {
        edit->setDecimals(2);
        edit->setLimits(0, 100);
    }
    // Read once, outside the loop, so entries accepted before a refusal are still there when the
    // dialog reopens. An invalid field shows its last accepted value again.
    TCZFAxisEntries e = CZFAxisEntriesFrom(CommonOptions);
    auto refuse = [](const std::string& text) {
        platform::ui::beep();
        platform::ui::message(platform::ui::MsgKind::Error, text, platform::ui::BtnRetry, platform::ui::Retry);
    };
    for (;;) {
        dlg->XmaxEdit->setValue(e.VarMax);
        dlg->XminEdit->setValue(e.VarMin);
        dlg->CheckXAxisAuto->setChecked(e.AutoVar);
        dlg->YmaxEdit->setValue(e.FreqMax);
        dlg->YminEdit->setValue(e.FreqMin);
        dlg->CheckYAxisAuto->setChecked(e.AutoFreq);
        dlg->FormCreate();
        // Any result other than 1 leaves the loop before anything is stored.
        if (platform::ui::execDialog(*dlg) != 1) break;
        e.AutoVar = dlg->CheckXAxisAuto->isChecked();
        e.AutoFreq = dlg->CheckYAxisAuto->isChecked();
        std::optional<std::string> why;
        // The first refusal wins: once why is set, later fields are not read. With a bad maximum
        // and a bad minimum, only the maximum is reported.
        auto take = [&why](platform::ui::NumEdit* edit, double& into, const char* refusal) {
            if (why) return;
            if (edit->entryValid())
                into = edit->value();
            else
                why = refusal;
        };
        // The limits of an automatic axis are not read, so an unusable entry there does not block
        // the dialog and e keeps its former numbers.
        if (!e.AutoVar) {
            take(dlg->XmaxEdit, e.VarMax, "Invalid MAXIMUM entry!");
            take(dlg->XminEdit, e.VarMin, "Invalid MINIMUM entry!");
        }
        if (!e.AutoFreq) {
            take(dlg->YmaxEdit, e.FreqMax, "Invalid MAXIMUM entry!");
            take(dlg->YminEdit, e.FreqMin, "Invalid MINIMUM entry!");
        }
        // The check of the entries as a whole needs numbers from each field that was read, so it
        // waits until none was refused.
        if (!why) why = CheckCZFAxisEntries(e);
        if (why) {
            refuse(*why);
            continue;
        }
        StoreCZFAxisEntries(e, CommonOptions);
        break;
    }
    // Also reached after Cancel, where it redraws with the unchanged options. After a store it
    // brings the auto-scale box in line as well.
    NarisiCZF();
}

// The band dialog in its three-band layout. The limits are checked on a working copy and stored only
// when every check passes; the sums keep their fixed limits, only the shading and the report's
// ranges follow.
void TCZFanForm::AreaLimitsClick() {
    TAreaDlgForm* dlg = AreaDlgForm();
    std::unique_ptr<TAreaDlgForm> local;
    if (!dlg) {
        local = std::make_unique<TAreaDlgForm>(this);
        dlg = local.get();
    }
    // The dialog may be the common one, so the compact layout is undone after the loop; both ways
    // out of the loop are a break and pass through there.
    dlg->SetCompactLayout(true);
    dlg->adjustSize();
    // Filled once before the loop, so a refused set of limits is offered again for correction.
    TBandEntries e{FrequencyBands, 0};
    for (;;) {
        if (!dlg->Edit(e)) break;
        // Starts from the current bands, so entries other than 1 to 3 pass through unchanged when
        // the copy is stored.
        TFrequencyBands candidate = FrequencyBands;
        for (int b = 1; b <= 3; ++b) {
            candidate.Low[b] = e.bands.Low[b];
            candidate.High[b] = e.bands.High[b];
        }
        if (auto why = CheckCZFBands(candidate)) {
            platform::ui::beep();
            platform::ui::message(platform::ui::MsgKind::Error, *why, platform::ui::BtnRetry, platform::ui::Retry);
            continue;
        }
        FrequencyBands = candidate;
        break;
    }
    dlg->SetCompactLayout(false);
    dlg->adjustSize();
    // The computation has to run again although the sums use fixed limits, because a new upper HF
    // limit can change whether the beats suffice, and with it the notice and the output commands.
    IzracunajCZF();
    NarisiCZF();
}

void TCZFanForm::mxLinkLabel2Click() {
    const std::string path = ProgramDir + "/CZF.pdf";
    // Tested first, so that a missing document leads to a message naming the path and not to a
    // failed open.
    if (FileReadable(path)) {
        platform::exec::openDocument(path);
        return;
    }
    platform::ui::beep(platform::ui::BeepKind::Information);
    platform::ui::info("File " + platform::sys::pathInText(path) + "\r\n" + "is NOT installed on this computer!");
}

// ---- Export and report --------------------------------------------------------------------------------

void TCZFanForm::FileSaveAsItemClick() {
    // Without the sums there is nothing of this selection to write.
    if (!CZFPrintable) return;
    TCZFExportInput in;
    in.dataFileName = DataFileName;
    in.from = CZFTimeFrom;
    in.to = CZFTimeTo;
    in.duration = CZFDuration;
    in.withDuration = ActualTime || Zoomed;
    // Passed as a pointer, so the lines are made from the global variogram itself, which must not
    // be replaced while the export runs.
    in.variogram = &CZFComputed;
    in.results = CZFResults;
    in.fftDone = AnalysisDone[adFft];
    in.fftBandArea = FFTBandArea;
    // The order is fixed by the numbers used below: filter 1 writes the variogram and 2 the
    // results. The stored choice is clamped to these two, so a 0 starts with the first.
    const std::vector<std::string> filters = {"CZF Variogram files (*.txt)", "CZF Results files (*.txt)"};
    const int kind =
        ExportText(filters, std::clamp<int>(CommonOptions[kCommonCZFExportType], 1, 2), [&](int filter) {
            ChartFFT->refresh();
            return CrLfLines(filter == 1 ? CZFVariogramLines(in) : CZFResultLines(in));
        });
    // A result of 0 leaves the remembered file type as it was.
    if (kind != 0) CommonOptions[kCommonCZFExportType] = kind;
}

namespace rep = platform::report;

void TCZFanForm::FillReportResults(rep::Report& r) {
    auto label = [&r](const char* name) { return r.find<rep::Label>(name); };
    // The texts are formed again from the stored results instead of being read from the window's
    // labels, so the report does not depend on what those show.
    const TCZFReadouts t = CZFReadoutTexts(CZFResults, FFTBandArea);
    label("QRLabel23")->text = "LF/HF = " + t.lfhf;
    label("QRLabel11")->text = "VLF/(LF+HF) = " + t.vlfRatio;
    const char* ratioNames[] = {"QRLabel5", "QRLabel6", "QRLabel7"};
    const char* ratioCaptions[] = {"VLF(FFT)/VLF(CZF) = ", "LF(FFT)/LF(CZF) = ", "HF(FFT)/HF(CZF) = "};
    const bool fft = AnalysisDone[adFft];
    // The ratios and the note exclude each other: with an FFT spectrum the three lines are filled
    // and the note is empty, without one it is the reverse. The flag is read when the report is
    // filled, not when the window opened.
    for (int b = 0; b < 3; ++b) label(ratioNames[b])->text = fft ? ratioCaptions[b] + t.fftRatio[b] : "";
    label("QRLabel8")->text = fft ? "" : CZFNoFFTText;
    r.find<rep::Memo>("QRMemo1")->lines = CZFReportMemoLines(CZFResults, FrequencyBands);
}

// ---- Registration ---------------------------------------------------------------------------------------

void RegisterCZFWindow() {
    // Uses the same kind that czfConfig puts into the frame's configuration, so the two belong
    // together.
    RegisterWindowClass<TCZFanForm>(AnalysisKind::CZF);
}

} // namespace tavrin
