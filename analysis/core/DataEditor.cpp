/*
 * Shows the record's beats as a chart and lets the user correct them, by dragging points or by an
 * automatic correction whose result appears in a second chart. Each kind of data has one series in
 * RR and one in heart rate, and RriHrMode decides which of the two is shown and edited. Accepting
 * turns the values of a series back into beats, keeps them in undo_ and refills the upper chart
 * from them. The record itself changes only when the window is left through btCloseClick; the
 * mode, parameters and display options are program-wide settings that outlive the window.
 */
#include "analysis/core/DataEditor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/About.h"
#include "analysis/core/OptionColor.h"
#include "analysis/core/Services.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/ZoomRange.h"
#include "platform/chart/Chart.h"
#include "platform/ui/Named.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"
#include "shared/MarkerDlg.h"

namespace tavrin {

using platform::ui::fromAnsi;
namespace chart = platform::chart;

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonEditorGrid = 106;

// A local static, so it exists on first use whatever the start-up order. While it is empty, Opcija
// keeps the Preferences entry disabled and Preferences1Click returns at once.
DataEditorPreferencesHook& preferencesHook() {
    static DataEditorPreferencesHook hook;
    return hook;
}

// Page of the preferences dialog that holds the editor's options.
constexpr int kPreferencesPage = 10;

// These three are openings of refusal texts. checkField has them completed with the minimum and
// maximum of the field itself, so the limits aren't repeated here.
const char* const kBeatCountField = "Number of the normal preceeding RRI's must be between ";
const char* const kPercentField = "% of the mean of the preceeding RRI's must be between ";
const char* const kSDFactorField = "SD of the normal preceeding RRI's must be between ";

const char* const kManualNote =
    "Manual correction:\n"
    "1. Zoom to an interval of less than 60 s (drag a frame to the lower right).\n"
    "2. Drag the point up or down with the mouse.\n"
    "3. Press Accept.";
const char* const kAutomaticNote = "Automatic correction:\n"
                                   "1. Modify the parameters.\n"
                                   "2. Press Apply.\n"
                                   "3. Repeat, or press Accept.";

// Turns option 223 into a direction. Zero and any number outside 1 to 6 give top to bottom.
chart::GradientDirection gradientDirection(int v) {
    switch (v) {
    case 1:
        return chart::GradientDirection::BottomTop;
    case 2:
        return chart::GradientDirection::LeftRight;
    case 3:
        return chart::GradientDirection::RightLeft;
    case 4:
        return chart::GradientDirection::FromCenter;
    case 5:
        return chart::GradientDirection::FromTopLeft;
    case 6:
        return chart::GradientDirection::FromBottomLeft;
    default:
        return chart::GradientDirection::TopBottom;
    }
}

// ShowMarkers is the user's choice and is kept even when a record has no marker file, so both must
// hold before anything is drawn.
bool markersShown() {
    return ShowMarkers && MarkerFileExists;
}

// The values are in the unit of the series, RR or heart rate. Whoever turns them back into beats
// has to pass the matching heartRate().
std::vector<double> valuesOf(const chart::Series& s) {
    std::vector<double> v(s.count());
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = s.y(i);
    return v;
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The read-only note with the steps of a procedure.
QLabel* note(const char* text, QWidget* parent) {
    auto* n = new QLabel(QString::fromLatin1(text), parent);
    n->setWordWrap(true);
    n->setFrameShape(QFrame::StyledPanel);
    n->setMargin(4);
    n->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    n->setStyleSheet(QStringLiteral("background: white"));
    return n;
}

} // namespace

void SetDataEditorPreferencesHook(DataEditorPreferencesHook hook) {
    preferencesHook() = std::move(hook);
}

void RegisterDataEditorWindow() {
    // The main window is passed as owner only. The Qt parent stays null, so the main window does
    // not delete the editor as its child through this call.
    RegisterAnalysisWindow(AnalysisKind::DataEditor,
                           [](TMainForm& owner) -> QWidget* { return new TDataEditorForm(&owner); });
}

// ---- Construction ---------------------------------------------------------------------------------

TDataEditorForm::TDataEditorForm(TMainForm* owner, QWidget* parent) : QMainWindow(parent), owner_(owner) {
    setObjectName("DataEditorForm");
    setWindowTitle(QStringLiteral("Data Editor"));
    // FormCreate looks up actions and buttons by name and fills the series, so all three build
    // steps have to come before it.
    buildMenus();
    buildTools();
    buildContent();
    FormCreate();
}

TDataEditorForm::~TDataEditorForm() = default;

// Creates a menu entry and files it under its object name, which is how action() finds it later. A
// second entry with the same name would replace the first in that table.
QAction* TDataEditorForm::addAction(QMenu* m, const QString& name, const QString& caption) {
    auto* a = m->addAction(caption);
    a->setObjectName(name);
    actions_[name] = a;
    return a;
}

// Toolbar, marker bar and both side panels share one table of buttons, so a name must be unique
// across all of them. An empty hint falls back to the caption.
QToolButton* TDataEditorForm::addTool(QWidget* parent, const QString& name, const QString& caption,
                                      const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint.isEmpty() ? caption : hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttons_[name] = b;
    return b;
}

QAction* TDataEditorForm::action(const QString& name) const {
    return platform::ui::findNamed(actions_, name);
}
QToolButton* TDataEditorForm::button(const QString& name) const {
    return platform::ui::findNamed(buttons_, name);
}

QString TDataEditorForm::readout(const QString& name) const {
    // The result is used without a check, so the name has to be one of the readouts made in
    // buildContent.
    return platform::ui::findNamed(readouts_, name)->text();
}

void TDataEditorForm::buildMenus() {
    // Keeps the menu inside this window on desktops that would otherwise move it to a shared bar.
    menuBar()->setNativeMenuBar(false);
    auto top = [this](const QString& name, const QString& caption) {
        auto* m = menuBar()->addMenu(caption);
        m->setObjectName(name);
        return m;
    };
    QMenu* show = top("Show1", "Show");
    QAction* markers = addAction(show, "ShowMarkers1", "Show Event Markers");
    markers->setCheckable(true);
    connect(markers, &QAction::triggered, this, &TDataEditorForm::sbShowMarClick);
    QAction* grid = addAction(show, "Grid1", "Grid");
    grid->setCheckable(true);
    connect(grid, &QAction::triggered, this, &TDataEditorForm::Grid1Click);

    QMenu* opt = top("Options1", "&Options");
    using Slot = void (TDataEditorForm::*)();
    for (const auto& [name, caption, slot] :
         {std::tuple<const char*, const char*, Slot>{"Standard1", "&Standard",
                                                     &TDataEditorForm::Standard1Click},
          {"Presentation1", "&Presentation", &TDataEditorForm::Presentation2Click},
          {"Custom1", "&Custom", &TDataEditorForm::Custom2Click}}) {
        QAction* a = addAction(opt, name, caption);
        // The three sets are checkable but not grouped. Clicking the active one would clear its
        // tick, and Opcija, which each handler calls, puts the ticks right again.
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, slot);
    }
    opt->addSeparator();
    connect(addAction(opt, "Preferences1", "Preferences"), &QAction::triggered, this,
            &TDataEditorForm::Preferences1Click);

    QMenu* help = top("Help1", "&Help");
    connect(addAction(help, "HelpContents1", "Help Contents"), &QAction::triggered, this,
            &TDataEditorForm::HelpContents1Click);
    connect(addAction(help, "About1", "About"), &QAction::triggered, this, &TDataEditorForm::About1Click);
}

void TDataEditorForm::buildTools() {
    auto* bar = new QToolBar(this);
    bar->setObjectName("SpeedBar");
    bar->setMovable(false);
    bar->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, bar);
    using Slot = void (TDataEditorForm::*)();
    const std::tuple<const char*, const char*, const char*, Slot> tools[] = {
        {"SbExit", "Exit", "Exit", &TDataEditorForm::SbExitClick},
        {"btBack", "Use changes", "Back to Time Diagram", &TDataEditorForm::btCloseClick},
        {"SbUnzoom", "Unzoom", "Unzoom", &TDataEditorForm::SbUnzoomClick},
        {"sbManual", "Manual", "Manual", &TDataEditorForm::sbManualClick},
        {"sbAutomatic", "Automatic", "Automatic", &TDataEditorForm::sbAutomaticClick},
        {"sbShowMar", "Show Event Markers", "Show Event Markers", &TDataEditorForm::sbShowMarClick},
        {"btCancel", "Cancel", "Cancel", &TDataEditorForm::btCancelClick},
    };
    for (const auto& [name, caption, hint, slot] : tools) {
        QToolButton* b = addTool(bar, name, caption, hint);
        QAction* placed = bar->addWidget(b);
        // A widget in a QToolBar is shown and hidden through the action that holds it, not through
        // the widget, so ManAuto needs this pointer.
        if (QString(name) == "SbUnzoom") unzoomAction_ = placed;
        connect(b, &QToolButton::clicked, this, slot);
    }
    // The click flips the check by itself; ManAuto and applyMarkerBar then set it to the real
    // state.
    for (const char* n : {"sbManual", "sbAutomatic", "sbShowMar"})
        button(n)->setCheckable(true);
}

// Builds the marker bar on top and, below it, a row with the two charts and both side panels. Both
// panels are always created, and ManAuto shows the one that fits the mode.
void TDataEditorForm::buildContent() {
    auto* central = new QWidget(this);
    auto* col = new QVBoxLayout(central);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The event-marker bar: the marker nearest to the mouse and the list button.
    SpeedBarMar = new QFrame(central);
    SpeedBarMar->setObjectName("SpeedBarMar");
    SpeedBarMar->setFixedHeight(24);
    auto* bar = new QHBoxLayout(SpeedBarMar);
    bar->setContentsMargins(4, 0, 4, 0);
    for (const auto& [caption, name, stretch] : {std::tuple{"Event Marker:", "MarkerNumber", 0},
                                                 {"Time: ", "MarkerTime", 0},
                                                 {"Text: ", "MarkerText", 1}}) {
        bar->addWidget(new QLabel(QString::fromLatin1(caption), SpeedBarMar));
        auto* v = new QLabel(SpeedBarMar);
        v->setMinimumWidth(80);
        readouts_[name] = v;
        bar->addWidget(v, stretch);
    }
    QToolButton* list = addTool(SpeedBarMar, "SpeedButton1", "List", "List of Event Markers");
    connect(list, &QToolButton::clicked, this, &TDataEditorForm::SpeedButton1Click);
    bar->addWidget(list);
    col->addWidget(SpeedBarMar);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    col->addLayout(row, 1);
    auto* charts = new QVBoxLayout;
    charts->setSpacing(0);
    row->addLayout(charts, 1);

    Chart1 = new chart::Chart(central);
    Chart1->setObjectName("Chart1");
    Series4 = &Chart1->addSeries(chart::SeriesKind::Line, "Series4");
    Series5 = &Chart1->addSeries(chart::SeriesKind::Line, "Series5");
    Series1 = &Chart1->addSeries(chart::SeriesKind::Line, "Series1");
    Series3 = &Chart1->addSeries(chart::SeriesKind::Line, "Series3");
    Series2 = &Chart1->addSeries(chart::SeriesKind::Line, "Series2");
    for (auto* s : {Series4, Series5})
        s->setTitle("Original Data");
    for (auto* s : {Series1, Series3})
        s->setTitle("Modified Data");
    // Receives a copy of the last accepted beats but is never shown. Undo Last refills the chart
    // from undo_, not from this series.
    Series2->setTitle("Undo");
    Series2->setVisible(false);
    Series2->setShowInLegend(false);
    Chart1->setLegendVisible(true);
    charts->addWidget(Chart1, 1);

    Chart2 = new chart::Chart(central);
    Chart2->setObjectName("Chart2");
    Series7 = &Chart2->addSeries(chart::SeriesKind::Line, "Series7");
    Series9 = &Chart2->addSeries(chart::SeriesKind::Line, "Series9");
    for (auto* s : {Series7, Series9})
        s->setTitle("Corrected Data");
    Chart2->setLegendVisible(true);
    Chart2->setMouseZoom(true);
    charts->addWidget(Chart2, 1);

    // Both charts report to the same handlers, and Chart1MouseMove asks sender() which one it was.
    // A zoom of either chart runs NarisiGraf again, because the visible width decides whether
    // points are drawn.
    for (auto* c : {Chart1, Chart2}) {
        connect(c, &chart::Chart::zoomChanged, this, &TDataEditorForm::NarisiGraf);
        connect(c, &chart::Chart::mouseMoved, this, &TDataEditorForm::Chart1MouseMove);
        connect(c, &chart::Chart::mouseLeft, this, [this] { clearMarkerReadouts(); });
    }
    connect(Chart1, &chart::Chart::pointMoved, this, &TDataEditorForm::DragPointMoved);
    // The event markers, drawn over the upper chart after each of its paints.
    Chart1->setOverlay([this](QPainter& p, const chart::OverlayContext& c) { drawEventMarkers(p, c); });

    // Manual panel.
    Panel3 = new QFrame(central);
    Panel3->setObjectName("Panel3");
    static_cast<QFrame*>(Panel3)->setFrameShape(QFrame::StyledPanel);
    Panel3->setFixedWidth(190);
    auto* p3 = new QVBoxLayout(Panel3);
    p3->addWidget(boldLabel(QStringLiteral("Manual"), Panel3));
    for (const auto& [name, caption] :
         {std::pair{"sbAccept", "Accept"}, {"sbUndoAll", "Undo All"}, {"sbUndoLast", "Undo Last"}}) {
        QToolButton* b = addTool(Panel3, name, caption, caption);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        p3->addWidget(b);
    }
    connect(button("sbAccept"), &QToolButton::clicked, this, &TDataEditorForm::sbAcceptClick);
    connect(button("sbUndoAll"), &QToolButton::clicked, this, &TDataEditorForm::sbUndoAllClick);
    connect(button("sbUndoLast"), &QToolButton::clicked, this, &TDataEditorForm::sbUndoLastClick);
    p3->addWidget(note(kManualNote, Panel3));
    p3->addStretch(1);
    row->addWidget(Panel3);

    // Automatic panel.
    Panel1 = new QFrame(central);
    Panel1->setObjectName("Panel1");
    static_cast<QFrame*>(Panel1)->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedWidth(230);
    auto* p1 = new QVBoxLayout(Panel1);
    p1->addWidget(boldLabel(QStringLiteral("Automatic"), Panel1));
    for (const auto& [name, caption, hint] : {std::tuple{"SpeedButton2", "Accept", "Accept"},
                                              {"SpeedButton4", "Apply", "Execute data correction"},
                                              {"SpeedButton5", "Undo All", "Undo All"}}) {
        QToolButton* b = addTool(Panel1, name, caption, hint);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        p1->addWidget(b);
    }
    connect(button("SpeedButton2"), &QToolButton::clicked, this, &TDataEditorForm::SpeedButton2Click);
    connect(button("SpeedButton4"), &QToolButton::clicked, this, &TDataEditorForm::SpeedButton4Click);
    connect(button("SpeedButton5"), &QToolButton::clicked, this, &TDataEditorForm::sbUndoAllClick);

    auto* ref = new QGroupBox(QStringLiteral("Identification"), Panel1);
    auto* g = new QGridLayout(ref);
    g->addWidget(new QLabel(QStringLiteral("Preceding RRI's:"), ref), 0, 0);
    NEdit3 = new platform::ui::NumEdit(ref, kEditorBeatCountMin, kEditorBeatCountMax, 0, "");
    NEdit3->setObjectName("NEdit3");
    g->addWidget(NEdit3, 0, 1);
    RadioButton1 = new QRadioButton(QStringLiteral("% mean"), ref);
    RadioButton1->setObjectName("RadioButton1");
    Nedit1 = new platform::ui::NumEdit(ref, kEditorPercentMin, kEditorPercentMax, 0, "");
    Nedit1->setObjectName("Nedit1");
    g->addWidget(RadioButton1, 1, 0);
    g->addWidget(Nedit1, 1, 1);
    RadioButton2 = new QRadioButton(QStringLiteral("x SD"), ref);
    RadioButton2->setObjectName("RadioButton2");
    NEdit2 = new platform::ui::NumEdit(ref, kEditorSDFactorMin, kEditorSDFactorMax, 1, "");
    NEdit2->setObjectName("NEdit2");
    g->addWidget(RadioButton2, 2, 0);
    g->addWidget(NEdit2, 2, 1);
    p1->addWidget(ref);
    connect(RadioButton1, &QRadioButton::clicked, this, &TDataEditorForm::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TDataEditorForm::RadioButton2Click);
    // Each of the three fields arms Apply in two ways: by typing, through textEdited, and by a
    // mouse press, through the event filter. textEdited does not fire for values set by the
    // program.
    for (auto* e : {NEdit3, Nedit1, NEdit2}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, &TDataEditorForm::NEdit3Click);
    }

    RadioGroup1 = new QGroupBox(QStringLiteral("Correction"), Panel1);
    RadioGroup1->setObjectName("RadioGroup1");
    auto* rg = new QVBoxLayout(RadioGroup1);
    Deleting = new QRadioButton(QStringLiteral("Deleting"), RadioGroup1);
    Interpolating = new QRadioButton(QStringLiteral("Interpolating"), RadioGroup1);
    rg->addWidget(Deleting);
    rg->addWidget(Interpolating);
    connect(Deleting, &QRadioButton::clicked, this, &TDataEditorForm::RadioGroup1Click);
    connect(Interpolating, &QRadioButton::clicked, this, &TDataEditorForm::RadioGroup1Click);
    p1->addWidget(RadioGroup1);

    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral(" Total nr. of beats: "), Panel1), 0, 0);
    Label7 = new QLabel(Panel1);
    Label7->setObjectName("Label7");
    counts->addWidget(Label7, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral(" Corrected beats: "), Panel1), 1, 0);
    Label8 = new QLabel(Panel1);
    Label8->setObjectName("Label8");
    counts->addWidget(Label8, 1, 1);
    p1->addLayout(counts);
    p1->addWidget(note(kAutomaticNote, Panel1));
    p1->addStretch(1);
    row->addWidget(Panel1);

    setCentralWidget(central);
}

// ---- Opening --------------------------------------------------------------------------------------

bool TDataEditorForm::heartRate() const {
    // Only 2 means heart rate; every other mode is treated as RR.
    return RriHrMode == 2;
}

double TDataEditorForm::chartTime(double seconds) const {
    // With h:m:s labels the axis counts in days, otherwise in seconds. Chart1MouseMove reverses
    // this with a factor of 86400.
    return AxisX(seconds, RecordingStartTime, TimeAxisHMS);
}

// The series that is dragged, corrected and accepted. Dragging changes only this one; its
// counterpart in the other unit follows when an accept refills both.
chart::Series* TDataEditorForm::Modified() const {
    return heartRate() ? Series3 : Series1;
}
chart::Series* TDataEditorForm::Corrected() const {
    return heartRate() ? Series9 : Series7;
}

// Brings the window to its opening state. The order matters: the series come first, Opcija sets
// the grid flag, the time axes get their range, and only then can NarisiGraf decide from that
// range whether points are shown.
void TDataEditorForm::FormCreate() {
    // The series as loaded; nothing accepted yet.
    undo_ = {};
    // As long as this holds, btCloseClick writes nothing back to the record.
    EditorNothingAccepted = true;
    DefinirajSerije();
    // Display options.
    Opcija();
    // Value axes from the tachogram's scale (on the automatic scale widened to every beat of the
    // selection), time axes on the current selection.
    double lo = AutoScale == 1 ? AutoScaleMin : ScaleMin;
    double hi = AutoScale == 1 ? AutoScaleMax : ScaleMax;
    if (AutoScale == 1) {
        const TBeatSeries& b = Beats();
        // BeatCount is the index of the last beat, so a count of 99 gives 100 beats. The clamp
        // keeps the index inside the arrays, and even a count of 0 leaves one beat.
        const auto n = static_cast<std::size_t>(std::clamp(b.BeatCount, 0, kMaxBeatIndex)) + 1;
        const TValueRange r = EditorValueRange(lo, hi, b.BeatRR.data(), b.BeatTime.data(), n, SelStart, SelEnd, heartRate());
        lo = r.Lo;
        hi = r.Hi;
    }
    for (auto* c : {Chart1, Chart2}) {
        // A range without height is not passed on, and the axis keeps the one it has. For 400 to
        // 1200 the increment becomes 80; for 0 to 4 the tenth, 0.4, rounds to 0.
        if (hi > lo) {
            c->leftAxis().setRange(lo, hi);
            // A tenth of the range, whole as on the tachogram, so the labels stay whole numbers.
            c->leftAxis().setIncrement(std::max(0.0, std::nearbyint((hi - lo) / 10)));
        }
        c->bottomAxis().setDateTime(TimeAxisHMS, "h:n:ss");
        // An empty selection leaves the time axis as it is.
        if (SelEnd > SelStart) c->bottomAxis().setRange(chartTime(SelStart), chartTime(SelEnd));
    }
    // Event markers.
    applyMarkerBar();
    // Points, labels and grid; the pair of the current mode in the legend.
    const bool hr = heartRate();
    // Only the series of the current unit are visible and listed in the legend. The others are
    // still filled, hidden.
    for (auto* s : {Series1, Series4, Series7}) {
        s->setVisible(!hr);
        s->setShowInLegend(!hr);
    }
    for (auto* s : {Series3, Series5, Series9}) {
        s->setVisible(hr);
        s->setShowInLegend(hr);
    }
    NarisiGraf();
    // Parameters from the settings.
    (EditCorrection == 1 ? Interpolating : Deleting)->setChecked(true);
    (EditIdentification == 1 ? RadioButton2 : RadioButton1)->setChecked(true);
    // Only the field that belongs to the chosen identification method can be edited.
    Nedit1->setEnabled(EditIdentification != 1);
    NEdit2->setEnabled(EditIdentification == 1);
    NEdit3->setValue(EditBeatCount);
    Nedit1->setValue(EditPercent);
    NEdit2->setValue(EditSDFactor);
    // Counts the beats as loaded. Accepting a shortened series later does not change this label.
    Label7->setText(QStringLiteral(" %1 ").arg(Series1->count()));
    // Mode.
    ManAuto();
    setApplyPending(true);
    setCorrectedValid(false);
}

// Loads the beats from the record again and drops everything accepted so far. It serves the
// opening of the window as well as Undo All.
void TDataEditorForm::DefinirajSerije() {
    for (auto* s : {Series1, Series2, Series3, Series4, Series5, Series7, Series9})
        s->clear();
    EditorUndoAvailable = false;
    button("sbUndoLast")->setEnabled(false);
    undo_ = {};
    // Only the flag is reset here. Both callers go on to setCorrectedValid(false), which brings
    // the Accept button in line.
    correctedValid_ = false;
    // Every beat of the record, the last one included, so that all their times stay consistent.
    const TBeatSeries& b = Beats();
    const std::size_t n = static_cast<std::size_t>(std::clamp(b.BeatCount, 0, kMaxBeatIndex)) + 1;
    // The values of a series carry no start time, so this one is handed to BeatsFromValues each
    // time beats are rebuilt.
    firstTime_ = b.BeatTime[0];
    fillSeries(b.BeatRR.data(), b.BeatTime.data(), n);
}

void TDataEditorForm::fillChart1(const TEditedBeats& beats) {
    fillSeries(beats.RR.data(), beats.Time.data(), beats.RR.size());
}

// Fills the modified and the original series in both units from the same beats. After an accept
// the series titled "Original Data" therefore holds the accepted beats, and further drags are seen
// against them.
void TDataEditorForm::fillSeries(const float* beatRR, const float* beatTime, std::size_t n) {
    std::vector<double> x(n), rr(n), hr(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = chartTime(beatTime[i]);
        rr[i] = ValueOfRR(beatRR[i], false);
        hr[i] = ValueOfRR(beatRR[i], true);
    }
    Series1->setData(x, rr);
    Series4->setData(x, rr);
    Series3->setData(x, hr);
    // The arrays are moved here because this is their last use; the calls above still need copies.
    Series5->setData(std::move(x), std::move(hr));
}

// ---- Mode, layout, display ------------------------------------------------------------------------

void TDataEditorForm::ManAuto() {
    const bool automatic = EditAutoMode;
    button("sbManual")->setChecked(!automatic);
    button("sbAutomatic")->setChecked(automatic);
    Panel3->setVisible(!automatic);
    Panel1->setVisible(automatic);
    // Zooming the upper chart belongs to manual work only. Entering automatic mode switches it off
    // and undoes an existing zoom, since the Unzoom button is gone by then.
    Chart1->setMouseZoom(!automatic);
    button("SbUnzoom")->setEnabled(!automatic);
    if (unzoomAction_) unzoomAction_->setVisible(!automatic);
    if (automatic) Chart1->undoZoom();
    Velikost();
    // A change of mode arms Apply again, because the modified series may have been dragged in the
    // meantime.
    setApplyPending(true);
    NarisiGraf();
}

void TDataEditorForm::Velikost() {
    // Records the main window's size, less one in each direction, in the shared variables; without
    // an owner they stay as they are.
    if (owner_) {
        MainWidth = owner_->width() - 1;
        MainHeight = owner_->height() - 1;
    }
    applyMarkerBar();
    // Manual: the upper chart alone; automatic: the corrected series below it, each half the height.
    Chart2->setVisible(EditAutoMode);
}

void TDataEditorForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Velikost();
}

void TDataEditorForm::applyMarkerBar() {
    const bool shown = markersShown();
    SpeedBarMar->setVisible(shown);
    button("sbShowMar")->setEnabled(MarkerFileExists);
    // The button and the menu entry show the same state. setChecked emits neither clicked nor
    // triggered, so this doesn't run sbShowMarClick again.
    button("sbShowMar")->setChecked(shown);
    action("ShowMarkers1")->setEnabled(MarkerFileExists);
    action("ShowMarkers1")->setChecked(shown);
}

// Brings grid, points and value marks in line with the current zoom and mode. It runs on every
// zoom change as well as after option changes.
void TDataEditorForm::NarisiGraf() {
    for (auto* c : {Chart1, Chart2}) {
        c->leftAxis().setGridVisible(EditorGridVisible);
        c->bottomAxis().setGridVisible(EditorGridVisible);
    }
    action("Grid1")->setChecked(EditorGridVisible);
    // The width is in axis units, which is why the two tests below also get TimeAxisHMS: a minute
    // is 60 on a seconds axis but 60/86400, about 0.0007, on an h:m:s axis.
    const double range = Chart1->bottomAxis().maximum() - Chart1->bottomAxis().minimum();
    EditorPointsVisible = EditorPointsShown(range, TimeAxisHMS);
    EditorMarksVisible = EditorMarksShown(range, TimeAxisHMS);
    const bool manual = !EditAutoMode;
    for (auto* s : {Series1, Series3}) {
        // In automatic mode neither points nor marks appear, however narrow the view.
        s->setPointsVisible(manual && EditorPointsVisible);
        s->setMarksVisible(manual && EditorMarksVisible);
    }
    // Only points that are drawn can be taken by the drag tool.
    Chart1->setDragSeries(manual && EditorPointsVisible ? Modified() : nullptr);
}

// Applies the active option set to the charts, the series and the menu ticks. It also reloads the
// grid flag, so callers run NarisiGraf afterwards to make that visible.
void TDataEditorForm::Opcija() {
    const auto& opt = OptionTable[ActiveOptionSet];
    action("Standard1")->setChecked(ActiveOptionSet == osStandard);
    action("Presentation1")->setChecked(ActiveOptionSet == osPresentation);
    action("Custom1")->setChecked(ActiveOptionSet == osCustom);
    // Preferences are open only for the custom set, and only when a hook has been installed to
    // show them.
    action("Preferences1")->setEnabled(ActiveOptionSet == osCustom && static_cast<bool>(preferencesHook()));
    const std::string leftTitle = SeriesTitles[RriHrMode] + " (" + SeriesUnits[RriHrMode] + ")";
    for (auto* c : {Chart1, Chart2}) {
        c->setPlotBackground(OptionColor(opt[220]), opt[224] == 1);
        const QColor panel = OptionColor(opt[222]);
        if (opt[225] == 1)
            c->setBackgroundGradient(panel, panel, gradientDirection(opt[223]));
        else
            c->setBackgroundColor(panel);
        for (auto* axis : {&c->leftAxis(), &c->bottomAxis()}) {
            axis->setGridColor(OptionColor(opt[227]));
            axis->setColor(OptionColor(opt[228]));
        }
        // The title follows the labels the axis writes.
        c->bottomAxis().setTitle(TimeAxisHMS ? "Time (h:m:s)" : "Time (s)");
        c->leftAxis().setTitle(leftTitle);
    }
    Chart1->setLegendColor(OptionColor(opt[220]));
    for (auto* c : {Chart1, Chart2})
        c->setZoomFrame(QPen(OptionColor(opt[226]), 2), QBrush(OptionColor(opt[229])));
    for (auto* s : {Series4, Series5})
        s->setColor(OptionColor(opt[230]));
    for (auto* s : {Series1, Series3, Series7, Series9})
        s->setColor(OptionColor(opt[231]));
    const int width = opt[232] == 1 ? 2 : 1;
    for (auto* s : {Series1, Series3, Series4, Series5, Series7, Series9})
        s->setPenWidth(width);
    for (auto* s : {Series1, Series3}) {
        s->setPointSize(opt[233] == 1 ? 8 : 5);
        s->setPointColors(OptionColor(opt[234]), OptionColor(opt[235]));
    }
    // The grid comes from the common options, not from the active set, so changing the set leaves
    // it alone.
    EditorGridVisible = CommonOptions[kCommonEditorGrid] == 1;
}

// ---- Manual correction ----------------------------------------------------------------------------

void TDataEditorForm::DragPointMoved(int index, double y) {
    // A beat stays positive and on the value axis shown.
    const double lo = std::max(1.0, Chart1->leftAxis().minimum());
    // Raised to lo if need be, because std::clamp needs its lower bound not above the upper one.
    // On an axis from 400 to 1200 a point dropped at 1350 is held at 1200.
    const double hi = std::max(lo, Chart1->leftAxis().maximum());
    const double held = std::clamp(y, lo, hi);
    // Written back only when the limit changed the value; a negative index names no point.
    if (held != y && index >= 0) Modified()->setPointY(static_cast<std::size_t>(index), held);
    // Undo Last needs accepted beats to return to. Before the first accept a drag leaves the
    // button disabled.
    if (EditorUndoAvailable) button("sbUndoLast")->setEnabled(true);
}

// Makes the values of a series the accepted state. The beats and their times are rebuilt from the
// values and the first beat's time, so one changed interval moves the beats after it as well.
void TDataEditorForm::acceptFrom(const chart::Series& source) {
    // valuesOf copies the values first. That matters because the source can be the modified
    // series, which fillChart1 overwrites at the end.
    undo_ = BeatsFromValues(valuesOf(source), heartRate(), firstTime_);
    EditorNothingAccepted = false;
    EditorUndoAvailable = true;
    // The undo copy, in the unit shown.
    const std::size_t n = undo_.RR.size();
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = chartTime(undo_.Time[i]);
        y[i] = ValueOfRR(undo_.RR[i], heartRate());
    }
    // Series2 holds one unit only, the one shown, unlike the other series, which come in pairs.
    Series2->setData(std::move(x), std::move(y));
    fillChart1(undo_);
}

void TDataEditorForm::sbAcceptClick() {
    acceptFrom(*Modified());
    button("sbUndoLast")->setEnabled(true);
    // A corrected series made before this accept would undo it.
    setCorrectedValid(false);
}

// Returns to the last accepted beats and drops the drags made since. undo_ itself is kept, so the
// same state can be restored again after the next drag.
void TDataEditorForm::sbUndoLastClick() {
    button("sbUndoLast")->setEnabled(false);
    // Nothing has been accepted yet, and refilling from an empty set would clear the chart.
    if (undo_.RR.empty()) return;
    fillChart1(undo_);
    setCorrectedValid(false);
}

// Goes back to the beats of the record, which are still unedited because accepted beats are
// written only on leaving. The Undo All buttons of both panels end up here.
void TDataEditorForm::sbUndoAllClick() {
    EditorNothingAccepted = true;
    DefinirajSerije();
    setApplyPending(true);
    setCorrectedValid(false);
    Label8->clear();
}

// ---- Automatic correction -------------------------------------------------------------------------

void TDataEditorForm::setApplyPending(bool pending) {
    // Apply is offered only when a new run could give another result: after a change of parameter,
    // mode or input series.
    EditorApplyPending = pending;
    button("SpeedButton4")->setEnabled(pending);
}

void TDataEditorForm::setCorrectedValid(bool valid) {
    correctedValid_ = valid;
    if (!valid) {
        // Clearing both units removes the old result from the lower chart, so what is shown there
        // can always be accepted.
        Series7->clear();
        Series9->clear();
    }
    // Accept takes over only a corrected series that exists.
    button("SpeedButton2")->setEnabled(valid);
}

bool TDataEditorForm::checkField(platform::ui::NumEdit* edit, const std::string& text) {
    if (edit->entryValid()) return true;
    platform::ui::beep();
    // The text names the limits of the field itself, so the message and the check can't drift
    // apart.
    platform::ui::info(edit->refusal(EditorRangeRefusal(text, edit->minimum(), edit->maximum())));
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool TDataEditorForm::NEdit3Change() {
    return checkField(NEdit3, kBeatCountField);
}
bool TDataEditorForm::NEdit1Change() {
    return checkField(Nedit1, kPercentField);
}
bool TDataEditorForm::NEdit2Change() {
    return checkField(NEdit2, kSDFactorField);
}

// Copies the panel into the program-wide settings. An entry outside its limits is passed over and
// the earlier setting stays.
void TDataEditorForm::storeSettings() {
    // Only entries within their limits: a byte setting must never wrap.
    if (NEdit3->entryValid()) EditBeatCount = static_cast<uint8_t>(NEdit3->intValue());
    if (Nedit1->entryValid()) EditPercent = static_cast<uint8_t>(Nedit1->intValue());
    // Kept to one decimal: 2.34 becomes 23.4, rounds to 23 and is stored as 2.3.
    if (NEdit2->entryValid()) EditSDFactor = std::nearbyint(NEdit2->value() * 10) / 10;
    EditIdentification = RadioButton2->isChecked() ? 1 : 0;
    EditCorrection = Interpolating->isChecked() ? 1 : 0;
}

// Runs the automatic correction on the modified series, including drags not yet accepted, and
// shows the result in the lower chart. The upper chart and undo_ stay untouched until the user
// accepts.
void TDataEditorForm::SpeedButton4Click() {
    // A refused field ends Apply; Apply stays on and Accept keeps its state.
    if (!NEdit3Change() || !NEdit1Change() || !NEdit2Change()) return;
    // Stored before the settings are read below, so the correction runs with the rounded values
    // that are kept.
    storeSettings();
    TCorrectionSettings s;
    s.K = EditBeatCount;
    s.P = EditPercent;
    s.F = EditSDFactor;
    s.Identification =
        EditIdentification == 1 ? TIdentification::MultipleOfSD : TIdentification::PercentOfMean;
    s.Correction = EditCorrection == 1 ? TCorrection::Interpolating : TCorrection::Deleting;

    platform::ui::BusyCursor busy;
    EditorCorrectedCount = 0;
    Series7->clear();
    Series9->clear();
    // The values are in the unit shown, so in heart-rate mode the percentage and the SD are
    // applied to heart rates, not to intervals.
    const std::vector<double> values = valuesOf(*Modified());
    const TCorrectionResult r = CorrectSeries(values, s);
    EditorCorrectedCount = r.CorrectedCount;
    // The total is taken from the input, because deleting can leave fewer values in the result.
    Label8->setText(fromAnsi(CorrectedBeatsText(r.CorrectedCount, static_cast<int32_t>(values.size()))));
    // Times are worked out afresh from the corrected values, as beats may be missing or have other
    // lengths now.
    const TEditedBeats beats = BeatsFromValues(r.Values, heartRate(), firstTime_);
    const std::size_t n = beats.RR.size();
    std::vector<double> x(n), rr(n), hr(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = chartTime(beats.Time[i]);
        rr[i] = ValueOfRR(beats.RR[i], false);
        hr[i] = ValueOfRR(beats.RR[i], true);
    }
    Series7->setData(x, rr);
    Series9->setData(std::move(x), std::move(hr));
    setApplyPending(false);
    // A correction that leaves no beats can't be accepted.
    setCorrectedValid(n > 0);
}

void TDataEditorForm::SpeedButton2Click() {
    if (!correctedValid_) return;
    acceptFrom(*Corrected());
    // The accepted result is now the modified series, so another run has new input and Apply is
    // armed again.
    setApplyPending(true);
}

void TDataEditorForm::RadioButton1Click() {
    // The choice goes into the setting at once, not only on Apply or on leaving, so it also
    // survives Cancel. The same holds for the other radio buttons.
    EditIdentification = 0;
    Nedit1->setEnabled(true);
    NEdit2->setEnabled(false);
    setApplyPending(true);
}

void TDataEditorForm::RadioButton2Click() {
    EditIdentification = 1;
    Nedit1->setEnabled(false);
    NEdit2->setEnabled(true);
    setApplyPending(true);
}

void TDataEditorForm::RadioGroup1Click() {
    EditCorrection = Interpolating->isChecked() ? 1 : 0;
    setApplyPending(true);
}

void TDataEditorForm::NEdit3Click() {
    setApplyPending(true);
}

// Counts a mouse press in a parameter field as the start of an edit and arms Apply. The event is
// passed on, so the field still gets the click.
bool TDataEditorForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == NEdit3 || watched == Nedit1 || watched == NEdit2))
        NEdit3Click();
    return QMainWindow::eventFilter(watched, event);
}

void TDataEditorForm::sbManualClick() {
    EditAutoMode = false;
    ManAuto();
}

void TDataEditorForm::sbAutomaticClick() {
    EditAutoMode = true;
    ManAuto();
}

// ---- Leaving --------------------------------------------------------------------------------------

void TDataEditorForm::Release() {
    // Only the first call has an effect. The flag is set before closing because closeEvent reads
    // it to tell a departure by command from a window closed from outside.
    if (released_) return;
    released_ = true;
    platform::ui::closeDeferred(this);
}

// Leaves with the changes: the beats go into the record, the parameters into the settings, and the
// main window draws a new plot.
void TDataEditorForm::btCloseClick() {
    if (released_) return;
    // Drags alone don't count. If nothing was ever accepted, they are dropped and the record stays
    // as it was; after one accept, later drags are taken along by the accept below.
    if (!EditorNothingAccepted) {
        // Accept once more in the current mode; without a corrected series the modified one counts.
        if (EditAutoMode && correctedValid_)
            acceptFrom(*Corrected());
        else
            acceptFrom(*Modified());
        // acceptFrom has just set undo_, so this is exactly the state on the screen.
        WriteBackBeats(undo_);
    }
    storeSettings();
    Release();
    if (owner_) owner_->TimedomainNewplot();
}

// Leaves without writing beats and has the main window show its old plot. Field entries typed
// since the last Apply are not stored either.
void TDataEditorForm::btCancelClick() {
    if (released_) return;
    Release();
    if (owner_) owner_->TimedomainOldplot();
}

void TDataEditorForm::SbExitClick() {
    if (released_ || !owner_) return;
    // FileExit can end with the main window gone. The guarded pointer turns null in that case,
    // which owner_ would not.
    QPointer<TMainForm> main(owner_);
    if (!EditorNothingAccepted) {
        // Accepted edits go into the beat series first, so that the question at close saves them.
        btCloseClick();
        if (main) main->FileExit();
        return;
    }
    // Nothing was accepted, so there are no beats to write; the tachogram is brought back before
    // the program is asked to exit.
    Release();
    main->Timedomainplot1Click();
    main->FileExit();
    // Reached with a live main window when the exit didn't go through; its chart is then
    // repainted.
    if (main && main->chart()) main->chart()->update();
}

void TDataEditorForm::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // A refused close changes nothing, and after Release the command that closed the window has
    // already dealt with the main window.
    if (!event->isAccepted() || released_) return;
    // Closed from outside: the user gets the tachogram back as it was.
    released_ = true;
    QPointer<TMainForm> main(owner_);
    // With the main window gone or hidden, as when the program is closing, there is no tachogram
    // to return to.
    if (!main || !main->isVisible()) return;
    // Queued, so that the main window changes its view only after this close event has finished.
    // The call is dropped if the main window is destroyed before it is delivered.
    QMetaObject::invokeMethod(
        main.data(),
        [main] {
            if (main) main->Timedomainplot1Click();
        },
        Qt::QueuedConnection);
}

void TDataEditorForm::SbUnzoomClick() {
    Chart1->undoZoom();
}

// ---- Event markers --------------------------------------------------------------------------------

void TDataEditorForm::drawEventMarkers(QPainter& painter, const chart::OverlayContext& context) const {
    if (!markersShown()) return;
    QPen pen(OptionColor(MarkerPenColor));
    pen.setWidth(1);
    painter.setPen(pen);
    const auto& m = EventMarkers();
    // Markers are numbered from 1 to Count, and entry 0 is not used. The same holds for the loops
    // and lookups further down.
    for (int i = 1; i <= m.Count; ++i) {
        const double px = context.map.xToPixel(chartTime(m.Times[i]));
        // When zoomed in, markers outside the visible time span would otherwise be drawn across
        // the axes.
        if (px < context.map.left || px > context.map.left + context.map.width) continue;
        painter.drawLine(QPointF(px, context.map.top), QPointF(px, context.map.top + context.map.height));
    }
}

void TDataEditorForm::Chart1MouseMove(const QPoint& pixel) {
    if (!markersShown()) return;
    // Either chart can be the source. Called directly, without a signal, sender() is null and the
    // upper chart is used.
    auto* c = qobject_cast<chart::Chart*>(sender());
    if (!c) c = Chart1;
    const chart::Mapping m = c->mapping();
    // The mouse can be over the chart but outside its plot area, on the axes or the legend, where
    // a position has no time.
    if (!m.contains(pixel.x(), pixel.y())) {
        clearMarkerReadouts();
        return;
    }
    const double x = m.pixelToX(pixel.x());
    // Turns the position into seconds whichever unit the axis has: 0.5 on an h:m:s axis is 43200
    // s.
    showNearestMarker(TimeAxisHMS ? x * 86400.0 : x);
}

void TDataEditorForm::showNearestMarker(double seconds) {
    const auto& m = EventMarkers();
    if (m.Count < 1) return;
    // The start of the recording is stored in days and the marker times in seconds after it, hence
    // the factor. The result is the marker's number, used both as index and in the "3/12" display.
    const int n = NearestEventMarker(seconds, RecordingStartTime * 86400.0, m.Times.data(), m.Count);
    readouts_["MarkerNumber"]->setText(QStringLiteral("%1/%2").arg(n).arg(m.Count));
    // For a start of 0.5 and a marker at 90 s, the first form gets the day fraction for 12:01:30
    // and the second gets 43290 s.
    readouts_["MarkerTime"]->setText(
        fromAnsi(TimeAxisHMS ? HmsText(RecordingStartTime + m.Times[n] / 86400.0)
                             : FixedText(RecordingStartTime * 86400.0 + m.Times[n], 1, 64)));
    readouts_["MarkerText"]->setText(fromAnsi(m.Texts[n]));
}

void TDataEditorForm::clearMarkerReadouts() {
    for (const char* n : {"MarkerNumber", "MarkerTime", "MarkerText"})
        readouts_[n]->clear();
}

void TDataEditorForm::sbShowMarClick() {
    // The click has already flipped the check of a button or menu entry, so both are put back
    // after the message.
    if (!MarkerFileExists) {
        platform::ui::info("No Event Markers in this file!");
        button("sbShowMar")->setChecked(false);
        action("ShowMarkers1")->setChecked(false);
        return;
    }
    ShowMarkers = !ShowMarkers;
    // Saved at once, so the choice holds for the next run however this window is left.
    SystemIni.writeBool("Markers", "show", ShowMarkers);
    Velikost();
    // Velikost only shows or hides the bar; the lines over the chart need this repaint of their
    // own.
    Chart1->updateOverlay();
}

void TDataEditorForm::SpeedButton1Click() {
    // Holds a dialog only when none was registered at start-up, and deletes it on return. The
    // registered one is borrowed and stays alive.
    std::unique_ptr<shared::TMarkerDlgForm> own;
    auto* dlg = qobject_cast<shared::TMarkerDlgForm*>(StartupDialog("TMarkerDlgForm"));
    if (!dlg) {
        own = std::make_unique<shared::TMarkerDlgForm>(this);
        dlg = own.get();
    }
    // The registered dialog is used again and again, so the text and heading of the last call have
    // to be replaced.
    dlg->Memo->clear();
    dlg->Heading->setText(TimeAxisHMS ? QStringLiteral("Time (h:m:s:ms)  -  Text")
                                      : QStringLiteral("Time (s)  -  Text"));
    const auto& m = EventMarkers();
    QStringList lines;
    for (int i = 1; i <= m.Count; ++i)
        lines << fromAnsi(MarkerListLine(m.Times[i], m.Texts[i], RecordingStartTime, TimeAxisHMS));
    dlg->Memo->setPlainText(lines.join(QChar('\n')));
    platform::ui::execDialog(*dlg);
    Chart1->update();
}

// ---- Other commands -------------------------------------------------------------------------------

void TDataEditorForm::Grid1Click() {
    EditorGridVisible = !EditorGridVisible;
    // Written to the option as well, because Opcija reads the flag back from there and would
    // otherwise undo the change at the next switch of set.
    CommonOptions[kCommonEditorGrid] = EditorGridVisible ? 1 : 0;
    NarisiGraf();
}

void TDataEditorForm::Standard1Click() {
    // The active set is shared by the program, so this choice goes beyond the editor. Opcija comes
    // before NarisiGraf because it reloads the grid flag that NarisiGraf applies.
    ActiveOptionSet = osStandard;
    Opcija();
    NarisiGraf();
}

void TDataEditorForm::Presentation2Click() {
    ActiveOptionSet = osPresentation;
    Opcija();
    NarisiGraf();
}

void TDataEditorForm::Custom2Click() {
    ActiveOptionSet = osCustom;
    Opcija();
    NarisiGraf();
}

void TDataEditorForm::Preferences1Click() {
    if (!preferencesHook()) return;
    // Any answer but 2 makes the custom set active and applies its options again; on 2 the charts
    // are only refreshed.
    if (preferencesHook()(kPreferencesPage) != 2) {
        ActiveOptionSet = osCustom;
        Opcija();
    }
    NarisiGraf();
}

void TDataEditorForm::HelpContents1Click() {
    HelpContents();
}
void TDataEditorForm::About1Click() {
    ShowAboutBox();
}

} // namespace tavrin
