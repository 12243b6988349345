/*
 * Connects the FFT sequence window's controls to its charts and builds the panels, charts and
 * menus they sit in. The form's build methods create each control, register it by object name in
 * controls_ and connect the handler that stores options or globals and recomputes or redraws.
 * TFFTSeqControls finds these controls by name and adds a second layer: the axis and band
 * commands, the animator's callbacks, the "Orthogonal" boxes and a redraw of one spectrum view
 * after a panel change. The controls must therefore exist before a TFFTSeqControls is made. Option
 * changes travel through shared globals such as CommonOptions, FFTSeqGraph and NormalizedUnits,
 * which the handlers set before they compute or draw.
 */
#include "analysis/timefreq/FFTSeqControls.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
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
#include "analysis/frame/AreaDlg.h"
#include "analysis/timefreq/FFTSeq.h"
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

namespace {
// Common option 71 holds the n.u. limit times this.
constexpr double kNuLimitScale = 100000;

// The "Orthogonal" box of the waterfall and surface panels and the controls it switches: "Angle:"
// only while orthogonal; "Zoom:", "Rotation:" and "Elevation:" only while not.
struct OrthoPanel {
    // Object names as registered in controls_; a control renamed in buildPanels must be renamed
    // here too, because orthogonal() looks it up by this text.
    const char* box;
    const char* angle;
    const char* others[3];
};
// One entry for each panel that has a camera. The order of the three names in others does not
// matter, since they are switched together.
const OrthoPanel kWaterfallOrtho{"CheckBox5", "UpDown5", {"UpDown6", "UpDown12", "UpDown7"}};
const OrthoPanel kSurfaceOrtho{"CheckBox47", "UpDown11", {"UpDown10", "UpDown9", "UpDown8"}};
} // namespace

// The form is both the QObject parent, which deletes this object, and the source of the controls.
// bindAnimator() comes before the two orthogonal() calls, so the animator already holds its box
// pointers when orthogonal() notifies it.
TFFTSeqControls::TFFTSeqControls(TFFTseqForm& form) : QObject(&form), f_(form) {
    for (const char* n : {"sbScaleAxis", "SpeedButton9"})
        f_.button(n)->setEnabled(true);
    connect(f_.button("sbScaleAxis"), &QToolButton::clicked, this, &TFFTSeqControls::sbScaleAxisClick);
    connect(f_.button("SpeedButton9"), &QToolButton::clicked, this, &TFFTSeqControls::AreaLimitsClick);
    bindAnimator();
    bindPanel(gtWaterfall, "PanelWF");
    bindPanel(gtSurface, "PanelSur");
    bindPanel(gtContour, "PanelCon1");
    bindPanel(gtFSDmax, "PanelCon2");
    // The boxes as the options left them.
    orthogonal(gtWaterfall, false);
    // False leaves out the redraw: at this point only the enabled state of the controls and the
    // animator have to be brought in line with the boxes.
    orthogonal(gtSurface, false);
}

// ---- Axis Scales and Frequency Bands -----------------------------------------------------------------

void TFFTSeqControls::sbScaleAxisClick() {
    // SeqFFT() is not called here, unlike after a change of the frequency bands: new axis limits
    // alter how the spectra are shown, not how they are computed.
    RunAxisScaleCommand(FFTSeqGraph, FFTSeqScales, CommonOptions, &f_);
    // Stored or not, every chart takes the limits again; the spectrum views are drawn with them.
    f_.GrafAxe();
    f_.drawViews();
}

void TFFTSeqControls::AreaLimitsClick() {
    RunBandLimits(FFTSeqNuLowLimit, kNuLimitScale, TimeFreqBandMessages(), &f_);
    // The "Freq. Bands" lines follow the bands; then the spectra anew, whether stored or cancelled.
    for (int b = 0; b < 5; ++b) {
        // A band needs both its own Enabled flag and the graph's box: with "Freq. Bands" ticked
        // and band 3 disabled, four lines are shown at most. The contour graph follows CheckBox30
        // and the FSDmax graph CheckBox33, so one can show the lines without the other.
        f_.ContourView.bandShown[b] = FrequencyBands.Enabled[b] && f_.check("CheckBox30")->isChecked();
        f_.FSDmaxView.bandShown[b] = FrequencyBands.Enabled[b] && f_.check("CheckBox33")->isChecked();
    }
    f_.SeqFFT();
    // Without valid segments the computation leaves the axes alone.
    if (!SegmentSpectraValid) f_.GrafAxe();
    f_.SerijeChartiPaneli();
}

// ---- Animation and "Orthogonal" -----------------------------------------------------------------------

void TFFTSeqControls::bindAnimator() {
    // The animator is given its boxes as pointers and reaches the charts through callbacks, so it
    // needs no knowledge of the form. The callbacks capture this and use the chart pointers at
    // call time, so the charts must exist whenever a timer fires.
    TfAnimator& a = Animator;
    a.CheckBox4 = f_.check("CheckBox4");
    a.CheckBox6 = f_.check("CheckBox6");
    a.CheckBox8 = f_.check("CheckBox8");
    a.CheckBox47 = f_.check("CheckBox47");
    a.CheckBox5 = f_.check("CheckBox5");
    // A value is written into the panel's edit and applied to the view as it is, also past the
    // up-down's range (levels up to 51, a rotation of 269); the up-down keeps the nearest position.
    auto show = [this](const char* upDown, int value) {
        // The edit's name is derived from the up-down's, "UpDown2" giving "Edit2", the same rule
        // addUpDown() uses to create the pair. With 51 levels, UpDown2 with its range of 1 to 20
        // stays at 20 while Edit2 reads 51.
        f_.upDown(upDown)->setPosition(value);
        if (auto* e = qobject_cast<QLineEdit*>(f_.control(QString(upDown).replace("UpDown", "Edit"))))
            e->setText(QString::number(value));
    };
    // Read from the chart, not from the up-down, because the up-down cannot hold a value past its
    // range and the animation would then step on from the wrong number.
    a.levels = [this] { return f_.ContourChart->levels; };
    // Each setter writes the value twice: into the view's settings and into the live chart. The
    // chart's copy is the one RedrawView() reads back while the timer runs.
    a.setLevels = [this, show](int n) {
        f_.ContourView.settings.levels = n;
        f_.ContourChart->levels = n;
        show("UpDown2", n);
        f_.ContourChart->refresh();
    };
    a.surfaceRotation = [this] { return f_.SurfaceChart->camera.rotation; };
    a.setSurfaceRotation = [this, show](int r) {
        f_.SurfaceView.settings.rotation = r;
        f_.SurfaceChart->camera.rotation = r;
        show("UpDown9", r);
        f_.SurfaceChart->refreshCamera();
    };
    a.waterfallRotation = [this] { return f_.WaterfallChart->camera.rotation; };
    a.setWaterfallRotation = [this, show](int r) {
        f_.WaterfallView.settings.rotation = r;
        f_.WaterfallChart->camera.rotation = r;
        show("UpDown12", r);
        f_.WaterfallChart->refresh();
    };
    // The boxes switch the timers also when set in code (options applied, tests).
    connect(a.CheckBox4, &QCheckBox::toggled, &a, &TfAnimator::CheckBox4Click);
    connect(a.CheckBox6, &QCheckBox::toggled, &a, &TfAnimator::CheckBox6Click);
    connect(a.CheckBox8, &QCheckBox::toggled, &a, &TfAnimator::CheckBox8Click);
    // toggled also fires for setChecked(), so the enabled state of the angle and camera controls
    // follows the box when options are applied in code. On a user's click Qt emits toggled before
    // clicked, so this runs ahead of the form's checkClicked().
    connect(a.CheckBox5, &QCheckBox::toggled, this, &TFFTSeqControls::CheckBox5Click);
    connect(a.CheckBox47, &QCheckBox::toggled, this, &TFFTSeqControls::CheckBox47Click);
}

void TFFTSeqControls::CheckBox5Click() {
    orthogonal(gtWaterfall, true);
}

void TFFTSeqControls::CheckBox47Click() {
    orthogonal(gtSurface, true);
}

// Brings one panel, the animator and, if asked, the chart in line with the "Orthogonal" box. A
// graph number other than gtWaterfall is treated as the surface, so callers should pass just these
// two.
void TFFTSeqControls::orthogonal(int graph, bool redraw) {
    const OrthoPanel& p = graph == gtWaterfall ? kWaterfallOrtho : kSurfaceOrtho;
    const bool on = f_.check(p.box)->isChecked();
    // Each up-down sits in one line with its label and edit.
    f_.upDown(p.angle)->parentWidget()->setEnabled(on);
    // The parent is the line widget made by addUpDown(); disabling it greys the label, edit and
    // up-down in one go. With the box ticked, "Angle:" is open and the three camera lines are
    // closed; unticked, it is the reverse.
    for (const char* n : p.others)
        f_.upDown(n)->parentWidget()->setEnabled(!on);
    if (graph == gtWaterfall)
        Animator.WaterfallOrthogonalChanged();
    else
        Animator.SurfaceOrthogonalChanged();
    // The animator is told first and the redraw comes last, so the view is drawn with the box, the
    // controls and the animator already agreeing.
    if (redraw) RedrawView(graph);
}

// ---- Panel settings -----------------------------------------------------------------------------------

void TFFTSeqControls::bindPanel(int graph, const char* name) {
    // The control lists come from findChildren, which searches all depths. Boxes nested in the
    // "Fill", "Pen" and "Lines" groups are therefore connected as well, and a new control added to
    // a panel gets its redraw without a change here.
    QWidget* panel = f_.control(name);
    const auto redraw = [this, graph] { RedrawView(graph); };
    // The window's own handler of a box runs first (it was connected first).
    for (QCheckBox* c : panel->findChildren<QCheckBox*>()) {
        const QString n = c->objectName();
        if (n == "CheckBox4" || n == "CheckBox6" || n == "CheckBox8" || n == "CheckBox5" || n == "CheckBox47")
            continue; // animation and "Orthogonal" have handlers of their own
        // clicked, unlike toggled, is emitted for user actions and not for setChecked(), so
        // applying a whole option set in code does not redraw the view once per box.
        connect(c, &QCheckBox::clicked, this, redraw);
    }
    for (TUpDown* u : panel->findChildren<TUpDown*>())
        connect(u, &TUpDown::clicked, this, redraw);
    // activated follows the same rule as clicked: a choice by the user redraws, setCurrentIndex()
    // in code does not.
    for (QComboBox* c : panel->findChildren<QComboBox*>())
        connect(c, &QComboBox::activated, this, redraw);
    // valueChanged is different: it also fires when setValue() in code changes the scroll bar, so
    // such a call does lead to a redraw.
    for (QScrollBar* s : panel->findChildren<QScrollBar*>())
        connect(s, &QScrollBar::valueChanged, this, redraw);
}

// Refills the settings of the views from the form and applies those of one graph. No spectra are
// computed, which keeps it cheap enough to run on each step of a scroll bar.
void TFFTSeqControls::RedrawView(int graph) {
    // Without the charts there is nothing to read or draw, and the lines below dereference them.
    if (!f_.WaterfallChart) return;
    // What a running animation applied stays applied.
    const int levels = f_.ContourChart->levels;
    // These values must be read before fillViews(), while the charts still hold what the animation
    // set last.
    const int surfaceRotation = f_.SurfaceChart->camera.rotation;
    const int waterfallRotation = f_.WaterfallChart->camera.rotation;
    f_.fillViews();
    // Each timer guards one value: Timer1 the contour levels, Timer2 the surface rotation, Timer3
    // the waterfall rotation. Say the levels animation stands at 35 and the user changes a colour
    // step: the 35 is put back over the filled-in setting. With the timer stopped, the filled-in
    // setting is kept.
    if (Animator.Timer1.isActive()) f_.ContourView.settings.levels = levels;
    if (Animator.Timer2.isActive()) f_.SurfaceView.settings.rotation = surfaceRotation;
    if (Animator.Timer3.isActive()) f_.WaterfallView.settings.rotation = waterfallRotation;
    const bool hms = TimeAxisHMS;
    switch (graph) {
    case gtWaterfall:
        ApplyWaterfall(*f_.WaterfallChart, f_.WaterfallView, hms);
        break;
    case gtSurface:
        ApplySurface(*f_.SurfaceChart, f_.SurfaceView, hms);
        break;
    case gtContour:
        // The contour graph gets its time limits from FSDmaxView, not from its own view, so
        // FSDmaxView has to be filled even when only the contour graph is redrawn.
        ApplyContour(*f_.ContourChart, f_.ContourView, hms, f_.FSDmaxView.timeMin, f_.FSDmaxView.timeMax);
        break;
    case gtFSDmax:
        ApplyFSDmax(*f_.FSDmaxChart, f_.FSDmaxView, hms);
        break;
    default:
        break;
    }
}

// ---- The window's panels: their building and the handlers of their controls ------------------------

using namespace fftseq;

// ---- Building -------------------------------------------------------------------------------------

QToolButton* TFFTseqForm::addGraphButton(QWidget* row, const QString& name, const QString& text,
                                         const QString& hint) {
    // The row must already have a layout, as the button is added to it. Registration in controls_
    // is what lets later code find the button by its name.
    auto* b = new QToolButton(row);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true);
    row->layout()->addWidget(b);
    controls_[name] = b;
    return b;
}

// Adds a box to a panel that already has a layout and registers it. Its clicked signal goes to
// checkClicked() with the name, so one method serves the boxes made here. The box is returned for
// callers that hide it or give it a tooltip.
QCheckBox* TFFTseqForm::addCheck(QWidget* panel, const QString& name, const QString& caption, bool checked) {
    auto* c = new QCheckBox(caption, panel);
    c->setObjectName(name);
    c->setChecked(checked);
    panel->layout()->addWidget(c);
    controls_[name] = c;
    connect(c, &QCheckBox::clicked, this, [this, name] { checkClicked(name); });
    return c;
}

// Builds one line of label, read-only edit and up-down in a widget of its own, so that
// orthogonal() can switch the three together through the up-down's parent. Both the edit and the
// up-down are registered, the edit under the derived name, for example "Edit14" for "UpDown14".
TUpDown* TFFTseqForm::addUpDown(QWidget* panel, const QString& name, const QString& caption, int min, int max,
                                int pos) {
    auto* line = new QWidget(panel);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(caption, line));
    auto* edit = new QLineEdit(line);
    const QString editName = QString(name).replace("UpDown", "Edit");
    edit->setObjectName(editName);
    edit->setReadOnly(true);
    edit->setFixedWidth(36);
    h->addWidget(edit);
    auto* ud = new TUpDown(line);
    ud->setObjectName(name);
    ud->setRange(min, max);
    ud->setPosition(pos);
    // Taken back from the up-down and not from pos, so the edit shows the position really kept
    // within the range.
    edit->setText(QString::number(ud->position()));
    h->addWidget(ud);
    panel->layout()->addWidget(line);
    controls_[name] = ud;
    controls_[editName] = edit;
    // This connection is made while building, ahead of the redraw that bindPanel() adds, so the
    // edit is already up to date when the view is redrawn. UpDown14 lies outside those panels and
    // starts its own recomputation through Edit14Change().
    connect(ud, &TUpDown::clicked, this, [this, ud, edit, name] {
        edit->setText(QString::number(ud->position()));
        if (name == "UpDown14") Edit14Change();
    });
    return ud;
}

// The button is registered twice: in controls_ as a widget, and in colourButtons_ with the key of
// the colour it stands for, for example ButtonColor9 with "Series2.Color". The click handler
// receives just the name, so the entry in colourButtons_ must exist for the key to be found.
void TFFTseqForm::addColourButton(QWidget* panel, const QString& name, const QString& caption,
                                  const std::string& key) {
    auto* b = new QToolButton(panel);
    b->setObjectName(name);
    b->setText(caption);
    panel->layout()->addWidget(b);
    controls_[name] = b;
    colourButtons_[name] = key;
    connect(b, &QToolButton::clicked, this, [this, name] { ColourButtonClick(name); });
}

// Creates the charts and framed spectrum views as children of area, hidden, and enters them in
// FFTSeqChartTable by graph number. Series are created here once with their names and titles; the
// colour buttons in buildPanels() use the same series names in their keys.
void TFFTseqForm::buildCharts(QWidget* area) {
    auto newChart = [&](const char* name) {
        auto* c = new Chart(area);
        c->setObjectName(name);
        c->setLegendVisible(true);
        // An explicitly hidden child stays hidden when its parent is shown, so no chart appears
        // until it is shown by a call of its own.
        c->hide();
        return c;
    };
    ChartRRI = newChart("ChartRRI");
    ChartRRI->setLegendVisible(false);
    ChartRRI->addSeries(SeriesKind::FastLine, "Series18").setTitle("RR Intervals");
    ChartRRI->addSeries(SeriesKind::FastLine, "Series56").setTitle("Heart Rate");
    Series& s55 = ChartRRI->addSeries(SeriesKind::Point, "Series55");
    s55.setAxisSide(AxisSide::Right);
    s55.setVisible(false);
    // The segment marks run through the strip at any height: the strip's range stays the trace's.
    ChartRRI->addSeries(SeriesKind::Volume, "Series65").setInAutoRange(false);

    ChartPower = newChart("ChartPower");
    for (int b = 0; b < 5; ++b)
        ChartPower->addSeries(SeriesKind::Line, kPowerSeries[b])
            .setTitle(std::string(kBandTitles[b]) + " Power");
    ChartPower->addSeries(SeriesKind::Line, "Series12").setTitle("Total Power");
    // Each band has two series with the same title here, one from kPowerSeries and one from
    // kPercentSeries. They differ by name, so code that looks for a series must not go by its
    // title.
    for (int b = 0; b < 5; ++b)
        ChartPower->addSeries(SeriesKind::Line, kPercentSeries[b])
            .setTitle(std::string(kBandTitles[b]) + " Power");

    // With bands of 1, 2, 3, 4 and 5 the running sums are 1, 3, 6, 10 and 15. The area reaching 15
    // has to be added first, or it would cover the four lower ones.
    ChartArea = newChart("ChartArea");
    // Stacked: the running sums drawn back to front, the top band first.
    for (int b = 4; b >= 0; --b)
        ChartArea->addSeries(SeriesKind::Area, kAreaSeries[b])
            .setTitle(std::string(kBandTitles[b]) + " Power");

    ChartLFHF = newChart("ChartLFHF");
    // The first entry spells out std::pair so that the compiler can deduce the element type; the
    // other braced entries are then built as that type. The same form is used for the lists below.
    for (auto [n, t] :
         {std::pair{"Series16", "LF/HF"}, {"Series58", "LF/(LF+HF)"}, {"Series59", "HF/(LF+HF)"}})
        ChartLFHF->addSeries(SeriesKind::Line, n).setTitle(t);
    // The percentages get the right axis, so they do not have to share a scale with the ratios on
    // the left.
    for (auto [n, t] : {std::pair{"Series53", "CCVLF"}, {"Series54", "CCVHF"}}) {
        Series& s = ChartLFHF->addSeries(SeriesKind::Line, n);
        s.setTitle(t);
        s.setAxisSide(AxisSide::Right);
    }
    ChartLFHF->leftAxis().setTitle("LF/HF");
    ChartLFHF->rightAxis().setTitle("CCV (%)");

    ChartPc = newChart("ChartPc");
    for (auto [n, t] : {std::pair{"Series60", "SD1"}, {"Series61", "SD2"}})
        ChartPc->addSeries(SeriesKind::Line, n).setTitle(t);
    // These three are plotted on the right axis, apart from SD1 and SD2, which are in
    // milliseconds. checkClicked() calls GrafAxe() when one of them is switched.
    for (auto [n, t] : {std::pair{"Series62", "SD1/SD2"}, {"Series63", "CSI"}, {"Series64", "CVI"}}) {
        Series& s = ChartPc->addSeries(SeriesKind::Line, n);
        s.setTitle(t);
        s.setAxisSide(AxisSide::Right);
    }
    ChartPc->leftAxis().setTitle("SD (ms)");
    // The strip stands over each of these charts: one time at one x in both.
    for (Chart* c : {ChartPower, ChartArea, ChartLFHF, ChartPc}) ChartRRI->alignPlotWith(*c);

    // The spectrum views, each filling its frame.
    auto frame = [&](const char* name, platform::chart::SpectrumView* view) {
        auto* f = new QFrame(area);
        f->setObjectName(name);
        f->setFrameShape(QFrame::Box);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        view->setParent(f);
        l->addWidget(view);
        f->hide();
        return f;
    };
    WaterfallChart = new platform::chart::WaterfallView;
    SurfaceChart = new platform::chart::SurfaceView;
    ContourChart = new platform::chart::ContourView;
    FSDmaxChart = new platform::chart::ContourView;
    // Both this graph and the contour graph use ContourView; the flag is what sets this one apart
    // when it is drawn.
    FSDmaxChart->transposed = true;
    // No member keeps this view; it is reached as a child of the ChartPC3D frame, which owns it.
    auto* pc3d = new platform::chart::WaterfallView;
    pc3d->setEmptyNote("No data");
    Chartwf = frame("Chartwf", WaterfallChart);
    Chartsur = frame("Chartsur", SurfaceChart);
    ChartCon1 = frame("ChartCon1", ContourChart);
    ChartCon2 = frame("ChartCon2", FSDmaxChart);
    ChartPC3D = frame("ChartPC3D", pc3d);
    // The position is the graph number, the same one used by panels_ and ShowGraph(), so the order
    // must not change. Slot 8 is null because it has no single chart, and readers of the table
    // have to check for that. For the spectrum views the entry is the frame, not the view inside
    // it.
    QWidget* table[11] = {ChartRRI,  Chartwf,   Chartsur, ChartCon1, ChartCon2, ChartPower,
                          ChartArea, ChartLFHF, nullptr,  ChartPc,   ChartPC3D};
    std::copy(std::begin(table), std::end(table), FFTSeqChartTable);
    for (Chart* c : {ChartPower, ChartArea, ChartLFHF, ChartPc})
        connect(c, &Chart::mousePressed, this, [this, c](Qt::MouseButton, QPoint) {
            // In the grouped view a click on a chart shows its presentation alone.
            if (FFTSeqGraph != gtGrouped) return;
            for (int g = 0; g < 11; ++g)
                if (FFTSeqChartTable[g] == c) ShowGraph(g);
        });
}

// Builds one settings panel per graph into a single column. The order of the calls is the order on
// screen, and the object names are the ones that the handlers, bindPanel() and the option code
// look up, so captions may change freely but names may not.
void TFFTseqForm::buildPanels(QWidget* left) {
    auto* stack = new QVBoxLayout(left);
    stack->setContentsMargins(0, 0, 0, 0);
    // The number is the key in panels_ and matches FFTSeqChartTable: 1 is PanelWF beside Chartwf,
    // 9 is PanelPC beside ChartPc. Graphs 0, 8 and 10 get no panel. Each panel starts hidden and
    // has its layout before controls are added, as the add methods need one.
    auto panel = [&](int graph, const char* name) {
        auto* p = new QFrame(left);
        p->setObjectName(name);
        p->setFrameShape(QFrame::Panel);
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(3, 3, 3, 3);
        l->setSpacing(1);
        p->hide();
        stack->addWidget(p);
        panels_[graph] = p;
        controls_[name] = p;
        return p;
    };
    // Waterfall.
    QFrame* p = panel(1, "PanelWF");
    // The fill, pen and water-line switches under the captions of their colour buttons.
    auto group = [&](const char* caption) {
        // p is captured by reference, so a group always lands on the panel p points to at the time
        // of the call. Calling this after p is reassigned below would add the group to the next
        // panel.
        auto* g = new QGroupBox(caption, p);
        auto* l = new QVBoxLayout(g);
        l->setContentsMargins(3, 1, 3, 1);
        l->setSpacing(0);
        p->layout()->addWidget(g);
        return g;
    };
    QGroupBox* fill = group("Fill");
    addColourButton(fill, "ButtonColor9", "Fill", "Series2.Color");
    addCheck(fill, "CheckBox43", "Visible");
    QGroupBox* pen = group("Pen");
    addColourButton(pen, "ButtonColor10", "Pen", "Series2.Pen");
    addCheck(pen, "CheckBox9", "Visible");
    addCheck(pen, "CheckBox37", "Thick");
    QGroupBox* lines = group("Lines");
    addColourButton(lines, "ButtonColor38", "Lines", "Series2.WaterLines");
    addCheck(lines, "CheckBox3", "Visible");
    addCheck(lines, "CheckBox42", "Thick");
    addCheck(p, "CheckBox5", "Orthogonal", false);
    addUpDown(p, "UpDown5", "Angle:", 0, 90, 45);
    addUpDown(p, "UpDown6", "Zoom:", 10, 300, 100);
    addUpDown(p, "UpDown12", "Rotation:", 270, 345, 345);
    addUpDown(p, "UpDown7", "Elevation:", 270, 360, 345);
    addUpDown(p, "UpDown13", "Depth:", 1, 5, 1);
    addCheck(p, "CheckBox8", "Animate ", false);
    // Surface.
    p = panel(2, "PanelSur");
    // The box is hidden but still registered, so looking it up by name keeps working.
    addCheck(p, "CheckBox7", "Sides visible")->hide();
    auto* cb2 = new QComboBox(p);
    cb2->setObjectName("ComboBox2");
    cb2->addItems({"Single", "Range"});
    p->layout()->addWidget(cb2);
    controls_["ComboBox2"] = cb2;
    connect(cb2, &QComboBox::activated, this, [this] {
        // The index goes straight into option 117, 0 for "Single" and 1 for "Range", so the order
        // of the items is part of the stored format. The option is set before the button states
        // are refreshed.
        CommonOptions[117] = combo("ComboBox2")->currentIndex();
        colourButtonStates();
    });
    addColourButton(p, "ButtonColor6", "Single", "Series1.Color");
    addColourButton(p, "ButtonColor7", "Highest   ", "Series1.MidColor");
    addColourButton(p, "ButtonColor8", "Lowest   ", "Series1.EndColor");
    addColourButton(p, "ButtonColor42", "Lines", "Series1.Pen");
    addCheck(p, "CheckBox47", "Orthogonal", false);
    addUpDown(p, "UpDown11", "Angle:", 0, 90, 45);
    addUpDown(p, "UpDown10", "Zoom:", 10, 300, 100);
    addUpDown(p, "UpDown9", "Rotation:", 270, 345, 345);
    addUpDown(p, "UpDown8", "Elevation:", 270, 360, 345);
    addUpDown(p, "UpDown3", "Depth:", 1, 5, 1);
    addCheck(p, "CheckBox6", "Animate ", false);
    // Contour.
    p = panel(3, "PanelCon1");
    addUpDown(p, "UpDown1", "Color Steps:", 1, 250, 10);
    addCheck(p, "CheckBox1", "No Steps");
    addCheck(p, "CheckBox2", "Grid on/off");
    addUpDown(p, "UpDown2", "Levels:", 1, 20, 10);
    addCheck(p, "CheckBox14", "Fit to Graph", false);
    addCheck(p, "CheckBox30", "Freq. Bands", false);
    addColourButton(p, "ButtonColor1", "Highest   ", "Series3.StartColor");
    addColourButton(p, "ButtonColor3", "Middle   ", "Series3.MidColor");
    addColourButton(p, "ButtonColor2", "Lowest   ", "Series3.EndColor");
    addColourButton(p, "ButtonColor4", "Backgr.  ", "ChartCon1.Wall");
    addColourButton(p, "ButtonColor5", "Grid   ", "ChartCon1.Grid");
    addCheck(p, "CheckBox4", "Animate ", false);
    // FSDmax.
    p = panel(4, "PanelCon2");
    addCheck(p, "CheckBox12", "&Contour");
    addColourButton(p, "ButtonColor14", "Highest   ", "Series4.StartColor");
    addColourButton(p, "ButtonColor15", "Middle   ", "Series4.MidColor");
    addColourButton(p, "ButtonColor16", "Lowest   ", "Series4.EndColor");
    addCheck(p, "CheckBox10", "Points", false);
    addCheck(p, "CheckBox11", "Marks", false);
    for (int b = 0; b < 5; ++b)
        addCheck(p, kPeakBoxes[b], QString("f max. ") + kBandTitles[b]);
    for (int b = 0; b < 5; ++b)
        addColourButton(p, kPeakButtons[b], QString("f ") + kBandTitles[b], kPeakSeries[b]);
    addCheck(p, "CheckBox13", "Grid on/off");
    addColourButton(p, "ButtonColor17", "Grid   ", "ChartCon2.Grid");
    addColourButton(p, "ButtonColor18", "Backgr.  ", "ChartCon2.Wall");
    addCheck(p, "CheckBox15", "Tachogram");
    addColourButton(p, "ButtonColor19", "RRI", "Series17");
    p->layout()->addWidget(new QLabel("Scale:", p));
    ScrollBar1 = new QScrollBar(Qt::Horizontal, p);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setRange(0, 100);
    // The value is set before bindPanel() connects valueChanged, so this starting position causes
    // no redraw.
    ScrollBar1->setValue(50);
    p->layout()->addWidget(ScrollBar1);
    controls_["ScrollBar1"] = ScrollBar1;
    addUpDown(p, "UpDown4", "Levels:", 1, 20, 20);
    addCheck(p, "CheckBox28", "Thick", false);
    addCheck(p, "CheckBox33", "Freq. Bands", false);
    // Power.
    p = panel(5, "PanelPower");
    addCheck(p, "CheckBox25", "Tachogram");
    addCheck(p, "CheckBox19", "Total Power");
    for (int b = 0; b < 5; ++b)
        addCheck(p, kPowerBoxes[b], QString(kBandTitles[b]) + " Power");
    for (int b = 0; b < 5; ++b)
        addColourButton(p, kPowerButtons[b], kBandTitles[b], kPowerSeries[b]);
    addColourButton(p, "ButtonColor20", "Total", "Series12");
    addCheck(p, "CheckBox23", "Points", false);
    addCheck(p, "CheckBox24", "Marks", false);
    addCheck(p, "CheckBox27", "Thick", false);
    addCheck(p, "CheckBox20", "Grid on/off");
    addColourButton(p, "ButtonColor24", "Backgr.  ", "ChartPower.Wall");
    addColourButton(p, "ButtonColor25", "Grid   ", "ChartPower.Grid");
    addColourButton(p, "ButtonColor26", "RRI", "Strip5.Line");
    addCheck(p, "CheckBox70", "Segments");
    // Stacked power.
    p = panel(6, "PanelArea");
    addCheck(p, "CheckBox35", "Tachogram");
    for (int b = 0; b < 5; ++b)
        addCheck(p, kAreaBoxes[b], QString(kBandTitles[b]) + " Power");
    for (int b = 0; b < 5; ++b)
        addColourButton(p, kAreaButtons[b], kBandTitles[b], kAreaSeries[b]);
    addCheck(p, "CheckBox29", "Grid on/off");
    addColourButton(p, "ButtonColor27", "Backgr.  ", "ChartArea.Wall");
    addColourButton(p, "ButtonColor28", "Grid   ", "ChartArea.Grid");
    addColourButton(p, "ButtonColor32", "RRI", "Strip6.Line");
    addCheck(p, "CheckBox71", "Segments");
    // Spectral results.
    p = panel(7, "PanelLFHF");
    addCheck(p, "CheckBox38", "Tachogram");
    addCheck(p, "CheckBox51", "LF/HF");
    addCheck(p, "CheckBox52", "CCVLF", false);
    addCheck(p, "CheckBox53", "CCVHF", false);
    addCheck(p, "CheckBox54", "LF/(LF+HF)", false);
    addCheck(p, "CheckBox55", "HF/(LF+HF)", false);
    addColourButton(p, "ButtonColor36", "LF/HF", "Series16");
    addColourButton(p, "ButtonColor45", "CCVLF ", "Series53");
    addColourButton(p, "ButtonColor46", "CCVHF ", "Series54");
    addColourButton(p, "ButtonColor47", "LF/(LF+HF)", "Series58");
    addColourButton(p, "ButtonColor48", "HF/(LF+HF)", "Series59");
    addCheck(p, "CheckBox39", "Points", false);
    addCheck(p, "CheckBox40", "Marks", false);
    addCheck(p, "CheckBox41", "Thick", false);
    addCheck(p, "CheckBox34", "Grid on/off");
    addColourButton(p, "ButtonColor33", "Backgr.  ", "ChartLFHF.Wall");
    addColourButton(p, "ButtonColor34", "Grid   ", "ChartLFHF.Grid");
    addColourButton(p, "ButtonColor35", "RRI", "Strip7.Line");
    addCheck(p, "CheckBox72", "Segments");
    // Poincare.
    p = panel(9, "PanelPC");
    RadioGroup2 = new TRadioGroup("Units", {"absolute", "normalized"}, p);
    RadioGroup2->setObjectName("RadioGroup2");
    p->layout()->addWidget(RadioGroup2);
    // Connected to the buttons' clicked signals, so selecting a unit in code changes the mark
    // without starting a computation.
    for (int i = 0; i < 2; ++i)
        connect(RadioGroup2->item(i), &QAbstractButton::clicked, this, &TFFTseqForm::RadioGroup2Click);
    addCheck(p, "CheckBox57", "SD1");
    addCheck(p, "CheckBox65", "SD2");
    addCheck(p, "CheckBox58", "SD1/SD2", false);
    addCheck(p, "CheckBox59", "CSI", false)->setToolTip("Cardiac Sympathetic Index");
    addCheck(p, "CheckBox63", "CVI", false)->setToolTip("Cardiac Vagal Index");
    for (auto [n, t, k] : {std::tuple{"ButtonColor51", "SD1", "Series60"},
                           {"ButtonColor56", "SD2", "Series61"},
                           {"ButtonColor52", "SD1/SD2", "Series62"},
                           {"ButtonColor53", "CSI", "Series63"},
                           {"ButtonColor55", "CVI", "Series64"}})
        addColourButton(p, n, t, k);
    addCheck(p, "CheckBox60", "Points", false);
    addCheck(p, "CheckBox61", "Marks", false);
    addCheck(p, "CheckBox64", "Thick", false);
    addCheck(p, "CheckBox56", "Grid on/off");
    addCheck(p, "CheckBox62", "Tachogram");
    addCheck(p, "CheckBox69", "Segments");
    addColourButton(p, "ButtonColor49", "Backgr.  ", "ChartPc.Wall");
    addColourButton(p, "ButtonColor50", "Grid   ", "ChartPc.Grid");
    addColourButton(p, "ButtonColor54", "RRI", "Strip9.Line");
    // The Poincare means.
    Panel1 = new QFrame(p);
    Panel1->setObjectName("Panel1");
    // One grid, so the captions and both value columns line up and each gets the width it needs.
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    grid->addWidget(new QLabel("Mean Values  +/- Std. Dev.", Panel1), 0, 0, 1, 3);
    // Each row holds the caption and the object names of its two value labels. The names are
    // registered in controls_, and the texts are left empty until other code fills them.
    const char* rows[][3] = {
        {"SD1 (ms)", "LabelSD1m", "Label39"},     {"SD2 (ms)", "LabelSD2m", "Label40"},
        {"SD1 (n.u.)", "LabelSD1num", "Label41"}, {"SD2 (n.u.)", "LabelSD2num", "Label42"},
        {"SD1/SD2", "LabelSD1SD2m", "Label43"},   {"CSI", "Labelcsim", "Label49"},
        {"CVI", "Labelcvim", "Label50"}};
    // Row 0 is taken by the heading, which spans the three columns, so the values begin in row 1.
    int at = 1;
    for (auto& r : rows) {
        grid->addWidget(new QLabel(r[0], Panel1), at, 0);
        for (int i = 1; i < 3; ++i) {
            auto* l = new QLabel(Panel1);
            l->setObjectName(r[i]);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(l, at, i);
            controls_[r[i]] = l;
        }
        ++at;
    }
    p->layout()->addWidget(Panel1);
    // The stretch takes the spare height, so the visible panel keeps to the top instead of being
    // pulled apart.
    stack->addStretch(1);
}

// Fills the right-hand column with the settings of the computation: spectrum type, smoothing,
// window, units and the choices for the grouped view. Panel3 must already exist, as it is named
// here and not created.
void TFFTseqForm::buildPanel3(QWidget* right) {
    Panel3->setObjectName("Panel3");
    Panel3->setFrameShape(QFrame::Panel);
    auto* col = new QVBoxLayout(right);
    col->setContentsMargins(3, 3, 3, 3);
    col->addWidget(new QLabel("Spectrum:", right));
    // A QButtonGroup is exclusive by default, so pressing one kind releases the other and the two
    // handlers need not look after the buttons.
    auto* kinds = new QButtonGroup(this);
    for (auto [n, t] : {std::pair{"sbA", "Amplitude"}, {"sbP", "Power"}}) {
        auto* b = new QToolButton(right);
        b->setObjectName(n);
        b->setText(t);
        b->setCheckable(true);
        kinds->addButton(b);
        col->addWidget(b);
        controls_[n] = b;
    }
    connect(button("sbA"), &QToolButton::clicked, this, &TFFTseqForm::sbAClick);
    connect(button("sbP"), &QToolButton::clicked, this, &TFFTseqForm::sbPClick);
    auto* smooth = new QToolButton(right);
    smooth->setObjectName("sbSmootPlot");
    smooth->setText("Smooth");
    smooth->setCheckable(true);
    col->addWidget(smooth);
    controls_["sbSmootPlot"] = smooth;
    connect(smooth, &QToolButton::clicked, this, &TFFTseqForm::sbsmootPlotClick);
    addUpDown(right, "UpDown14", "Index:", 1, 99, 12);
    // Works because addUpDown() has just registered the edit under this derived name; moving this
    // line above that call would leave nothing to find.
    Edit14 = qobject_cast<QLineEdit*>(control("Edit14"));
    col->addWidget(new QLabel("Window:", right));
    ComboBox1 = new QComboBox(right);
    ComboBox1->setObjectName("ComboBox1");
    for (const char* w : kWindowItems)
        ComboBox1->addItem(w);
    col->addWidget(ComboBox1);
    controls_["ComboBox1"] = ComboBox1;
    connect(ComboBox1, &QComboBox::activated, this, &TFFTseqForm::ComboBox1Change);
    RadioGroup1 = new TRadioGroup("Units", {"absolute", "normalized"}, right);
    RadioGroup1->setObjectName("RadioGroup1");
    col->addWidget(RadioGroup1);
    for (int i = 0; i < 2; ++i)
        connect(RadioGroup1->item(i), &QAbstractButton::clicked, this, &TFFTseqForm::RadioGroup1Click);
    // Made by hand and not with addCheck(), so that its click goes to cbprcClick() alone and not
    // through checkClicked() too.
    auto* prc = new QCheckBox("% scale", right);
    prc->setObjectName("cbprc");
    col->addWidget(prc);
    controls_["cbprc"] = prc;
    connect(prc, &QCheckBox::clicked, this, &TFFTseqForm::cbprcClick);
    PanelG = new QFrame(right);
    PanelG->setObjectName("PanelG");
    auto* g = new QVBoxLayout(PanelG);
    g->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= 4; ++i) {
        auto* c = new QComboBox(PanelG);
        const QString name = QString("ComboG%1").arg(i);
        c->setObjectName(name);
        for (const char* it : kGroupItems)
            c->addItem(it);
        // Only the text differs in boxes 2 to 4; the index stays 8. ComboGChange() compares
        // indexes, so the same graph is still recognised across the boxes.
        if (i > 1) c->setItemText(8, "Results Gr");
        g->addWidget(c);
        controls_[name] = c;
        // i is captured by value, as the loop variable is gone by the time a choice is made.
        connect(c, &QComboBox::activated, this, [this, i] { ComboGChange(i); });
    }
    col->addWidget(PanelG);
    col->addStretch(1);
}

// Extends the frame's File menu and puts an Analyse menu of the window's own before Options. The
// formats, graphs and commands are joined to their handlers here.
void TFFTseqForm::buildMenus() {
    QMenu* file = menu("File1");
    QAction* saveData = addAction(file, "ExportData1", "Save Data");
    QMenu* fmt = file->addMenu("Default Output File Format");
    fmt->menuAction()->setObjectName("DefaultExportFormat1");
    QAction* txt = addAction(fmt, "extFile1", "Text File (*.TXT)");
    QAction* xls = addAction(fmt, "ExcelFile1", "Excel File (*.XLS)");
    for (QAction* a : {txt, xls})
        a->setCheckable(true);
    // The two formats exclude each other by hand. Choosing the format that is already ticked makes
    // Qt untick it, so the handler ticks it again explicitly.
    connect(txt, &QAction::triggered, this, [this] {
        CommonOptions[kCommonTfExportFormat] = 1;
        action("ExcelFile1")->setChecked(false);
        action("extFile1")->setChecked(true);
    });
    connect(xls, &QAction::triggered, this, [this] {
        CommonOptions[kCommonTfExportFormat] = 2;
        action("extFile1")->setChecked(false);
        action("ExcelFile1")->setChecked(true);
    });
    addAction(file, "FilePrintSetupItem", "P&rinter Setup...");
    connect(saveData, &QAction::triggered, this, [this] {
        // Every series of the shown chart, in chart order.
        std::vector<platform::chart::ExportSeries> series;
        // The range check protects the 11-entry table from a graph number outside 0 to 10. An
        // empty slot gives a null pointer, both branches below then do nothing, and the handler
        // ends at the empty series list.
        QWidget* shown = FFTSeqGraph >= 0 && FFTSeqGraph <= 10 ? FFTSeqChartTable[FFTSeqGraph] : nullptr;
        // A table entry is either a Chart itself or a frame around a spectrum view, which is why
        // the second case searches the children. ChartPC3D also frames such a view but is left out
        // of the export.
        if (auto* c = qobject_cast<Chart*>(shown)) series = platform::chart::ExportSeriesOf(*c);
        else if (shown && shown != ChartPC3D)
            if (auto* v = shown->findChild<platform::chart::SpectrumView*>()) series = platform::chart::ExportSeriesOf(*v);
        if (series.empty()) return;
        // Works on a copy: the stored option is written after the save, and only if the call
        // returns a nonzero value.
        int32_t format = CommonOptions[kCommonTfExportFormat];
        if (SaveChartData(series, format) != 0) CommonOptions[kCommonTfExportFormat] = format;
    });
    // The window's own Analyse menu and SpeedLT row stand in for the frame's, which stay hidden.
    QMenu* frameMenu = menu("Analyse1");
    frameMenu->menuAction()->setVisible(false);
    // actions() lists the entries directly in the menu, not those of a submenu, so just these lose
    // their key sequences.
    for (QAction* a : frameMenu->actions())
        a->setShortcut(QKeySequence());
    QMenu* an = addTopMenu("AnalyseTF1", "Analyse", menu("Options1"));
    connect(addAction(an, "Timedomainplot1", "Tachogram"), &QAction::triggered, this,
            &TAnalysisForm::Timedomainplot1Click);
    connect(addAction(an, "Statistics2", "Segmented Statistics"), &QAction::triggered, this,
            &TFFTseqForm::sbStatClick);
    // Sets the order of the menu entries, with graph 9 first. The number also picks the caption
    // and action name from kGraphs and is what ShowGraph() receives.
    for (int g : {9, 1, 2, 3, 4, 5, 6, 7, 8}) {
        QAction* a = addAction(an, kGraphs[g].action, kGraphs[g].menuCaption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, g] { ShowGraph(g); });
    }
    connect(addAction(an, "Results2", "Results"), &QAction::triggered, this, &TFFTseqForm::sbResClick);
}

// ---- Panel3 and the Poincare units --------------------------------------------------------------------

void TFFTseqForm::RadioGroup1Click() {
    // A call that arrives while inUnits_ is set ends here, so the handlers of the two unit groups,
    // which share the flag, cannot run inside each other. The guard object below lives until the
    // end of the handler.
    if (inUnits_) return;
    const UnitsGuard guard(inUnits_, unitsRan_);
    NormalizedUnits = RadioGroup1->itemIndex() == 1;
    check("CheckBox19")->setEnabled(!check("cbprc")->isChecked());
    GrafAxe();
    SeqFFT();
    // Repeated after SeqFFT(), so that the total power box ends up disabled in percent mode
    // whatever the computation did to it.
    if (check("cbprc")->isChecked()) check("CheckBox19")->setEnabled(false);
    SerijeChartiPaneli();
}

// Writes the same NormalizedUnits as RadioGroup1Click(), so the units chosen on the Poincare panel
// count for the other spectral results too.
void TFFTseqForm::RadioGroup2Click() {
    if (inUnits_) return;
    const UnitsGuard guard(inUnits_, unitsRan_);
    NormalizedUnits = RadioGroup2->itemIndex() == 1;
    GrafAxe();
    SeqFFT();
    SerijeChartiPaneli();
}

// Switching the percent scale on needs new axes and a redraw but no new spectra. Switching it off
// hands over to RadioGroup1Click(), which takes the units from the group again and recomputes.
// While it is on, the units, the total power box and its colour button are closed; the colour
// button also needs the custom option set.
void TFFTseqForm::cbprcClick() {
    const bool on = check("cbprc")->isChecked();
    CommonOptions[kCommonTfPercentScale] = on ? 1 : 0;
    RadioGroup1->setEnabled(!on);
    check("CheckBox19")->setEnabled(!on);
    control("ButtonColor20")->setEnabled(!on && ActiveOptionSet == osCustom);
    if (on) {
        GrafAxe();
        SerijeChartiPaneli();
    } else {
        RadioGroup1Click();
    }
}

// The type must be set before SeqFFT() so that the new spectra are computed for it. sbPClick()
// follows the same steps with the value 3.
void TFFTseqForm::sbAClick() {
    FFTSeqSpectrumType = 1;
    SeqFFT();
    SerijeChartiPaneli();
}

void TFFTseqForm::sbPClick() {
    FFTSeqSpectrumType = 3;
    SeqFFT();
    SerijeChartiPaneli();
}

// Keeps the running flag, stored option 168 and the index controls in step, then recomputes. The
// index can be edited only while smoothing is on.
void TFFTseqForm::sbsmootPlotClick() {
    FFTSeqSmoothing = button("sbSmootPlot")->isChecked();
    CommonOptions[168] = FFTSeqSmoothing ? 1 : 0;
    upDown("UpDown14")->setEnabled(FFTSeqSmoothing);
    Edit14->setEnabled(FFTSeqSmoothing);
    SeqFFT();
    SerijeChartiPaneli();
}

// Called by the click handler of UpDown14 and reads the position from the up-down, not the text of
// the edit. Before FFTSeqReady is set it returns without storing anything, so option 169 is left
// as it was.
void TFFTseqForm::Edit14Change() {
    if (!FFTSeqReady) return;
    FFTSeqSmoothIndex = upDown("UpDown14")->position();
    CommonOptions[169] = FFTSeqSmoothIndex;
    SeqFFT();
    SerijeChartiPaneli();
}

// The item index itself is the window code, so reordering kWindowItems would change which window
// is computed.
void TFFTseqForm::ComboBox1Change() {
    FFTSeqWindow = ComboBox1->currentIndex();
    SeqFFT();
    SerijeChartiPaneli();
}

// Keeps the four grouped boxes on different graphs. If another box already has the chosen index,
// the user is warned and the box goes back; otherwise sb4grClick() rebuilds the grouped view.
void TFFTseqForm::ComboGChange(int box) {
    QComboBox* changed = combo(QString("ComboG%1").arg(box));
    for (int i = 1; i <= 4; ++i) {
        if (i == box) continue;
        if (combo(QString("ComboG%1").arg(i))->currentIndex() != changed->currentIndex()) continue;
        platform::ui::warning("The " + changed->currentText().toStdString() +
                              " graph is already presented in the Grouped graphs!");
        // Options 200 to 203 belong to boxes 1 to 4, so box 2 goes back to option 201. The clamp
        // keeps a stored number outside the list from selecting nothing. setCurrentIndex() does
        // not emit activated, so this handler is not entered again.
        changed->setCurrentIndex(std::clamp<int>(CommonOptions[199 + box], 0, changed->count() - 1));
        return;
    }
    sb4grClick();
}

// ---- Check boxes --------------------------------------------------------------------------------------

void TFFTseqForm::checkClicked(const QString& name) {
    // The four "Segments" boxes have a handler of their own and skip everything below, including
    // the redraw at the end.
    if (name == "CheckBox69" || name == "CheckBox70" || name == "CheckBox71" || name == "CheckBox72") {
        SegmentsClick(name);
        return;
    }
    for (const StripPanel& p : kStripPanels) {
        // The tachogram box governs what belongs to the strip: the RR and HR buttons, the segments
        // box and the strip's colour button. The colour button also needs the custom option set,
        // so ticking the box alone may leave it closed.
        if (name == p.tachogram) {
            const bool on = check(name)->isChecked();
            button("sbRR")->setVisible(on);
            button("sbHR")->setVisible(on);
            check(p.segments)->setEnabled(on);
            control(p.rri)->setEnabled(on && ActiveOptionSet == osCustom);
        }
        if (name == p.grid) CommonOptions[p.gridCommon] = check(name)->isChecked() ? 1 : 0;
    }
    // These two boxes decide which colour buttons of the FSDmax panel can be used, so the button
    // states are worked out again.
    if (name == "CheckBox12" || name == "CheckBox15") colourButtonStates();
    // Boxes whose state goes into a stored option at once, each with its option number: ticking
    // CheckBox13 sets option 130 to 1, clearing it sets 0.
    const std::pair<const char*, int> atClick[] = {{"CheckBox2", 112},
                                                   {"CheckBox13", 130},
                                                   {"CheckBox14", 131},
                                                   {"CheckBox30", 147},
                                                   {"CheckBox33", 148}};
    for (auto [n, o] : atClick)
        if (name == n) CommonOptions[o] = check(name)->isChecked() ? 1 : 0;
    // These five switch the series drawn against a right axis, SD1/SD2, CSI, CVI and the two CCV
    // curves, so the axes are set again before the redraw.
    if (name == "CheckBox58" || name == "CheckBox59" || name == "CheckBox63" || name == "CheckBox52" ||
        name == "CheckBox53")
        GrafAxe();
    applyLineStyles();
    SerijeChartiPaneli();
    // Runs for each click that gets this far, not just for the two band boxes. For a box on the
    // contour or FSDmax panel, RedrawView() was connected later and so runs after these flags are
    // set.
    for (int b = 0; b < 5; ++b) {
        ContourView.bandShown[b] = FrequencyBands.Enabled[b] && check("CheckBox30")->isChecked();
        FSDmaxView.bandShown[b] = FrequencyBands.Enabled[b] && check("CheckBox33")->isChecked();
    }
}

} // namespace tavrin
