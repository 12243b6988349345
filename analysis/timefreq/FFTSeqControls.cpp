#include "analysis/timefreq/FFTSeqControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include "analysis/core/UpDown.h"
#include "analysis/core/Variable.h"
#include "analysis/frame/AreaDlg.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTSeqDraw.h"
#include "platform/chart/SpectrumViews.h"

namespace tavrin {

namespace {
// Common option 71 holds the n.u. limit times this.
constexpr double kNuLimitScale = 100000;

// The "Orthogonal" box of the waterfall and surface panels and the controls it switches: "Angle:"
// only while orthogonal; "Zoom:", "Rotation:" and "Elevation:" only while not.
struct OrthoPanel {
    const char* box;
    const char* angle;
    const char* others[3];
};
const OrthoPanel kWaterfallOrtho{"CheckBox5", "UpDown5", {"UpDown6", "UpDown12", "UpDown7"}};
const OrthoPanel kSurfaceOrtho{"CheckBox47", "UpDown11", {"UpDown10", "UpDown9", "UpDown8"}};
} // namespace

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
    orthogonal(gtSurface, false);
}

// ---- Axis Scales and Frequency Bands -----------------------------------------------------------------

void TFFTSeqControls::sbScaleAxisClick() {
    RunAxisScaleCommand(FFTSeqGraph, FFTSeqScales, CommonOptions, &f_);
    // Stored or not, every chart takes the limits again; the spectrum views are drawn with them.
    f_.GrafAxe();
    f_.drawViews();
}

void TFFTSeqControls::AreaLimitsClick() {
    RunBandLimits(FFTSeqNuLowLimit, kNuLimitScale, TimeFreqBandMessages(), &f_);
    // The "Freq. Bands" lines follow the bands; then the spectra anew, whether stored or cancelled.
    for (int b = 0; b < 5; ++b) {
        f_.ContourView.bandShown[b] = FrequencyBands.Enabled[b] && f_.check("CheckBox30")->isChecked();
        f_.FSDmaxView.bandShown[b] = FrequencyBands.Enabled[b] && f_.check("CheckBox33")->isChecked();
    }
    f_.SeqFFT();
    // Without valid segments the computation leaves the axes alone.
    if (!SegmentedDataValid) f_.GrafAxe();
    f_.SerijeChartiPaneli();
}

// ---- Animation and "Orthogonal" -----------------------------------------------------------------------

void TFFTSeqControls::bindAnimator() {
    TfAnimator& a = Animator;
    a.CheckBox4 = f_.check("CheckBox4");
    a.CheckBox6 = f_.check("CheckBox6");
    a.CheckBox8 = f_.check("CheckBox8");
    a.CheckBox47 = f_.check("CheckBox47");
    a.CheckBox5 = f_.check("CheckBox5");
    // A value is written into the panel's edit and applied to the view as it is, also past the
    // up-down's range (levels up to 51, a rotation of 269); the up-down keeps the nearest position.
    auto show = [this](const char* upDown, int value) {
        f_.upDown(upDown)->setPosition(value);
        if (auto* e = qobject_cast<QLineEdit*>(f_.control(QString(upDown).replace("UpDown", "Edit"))))
            e->setText(QString::number(value));
    };
    a.levels = [this] { return f_.ContourChart->levels; };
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
    connect(a.CheckBox5, &QCheckBox::toggled, this, &TFFTSeqControls::CheckBox5Click);
    connect(a.CheckBox47, &QCheckBox::toggled, this, &TFFTSeqControls::CheckBox47Click);
}

void TFFTSeqControls::CheckBox5Click() {
    orthogonal(gtWaterfall, true);
}

void TFFTSeqControls::CheckBox47Click() {
    orthogonal(gtSurface, true);
}

void TFFTSeqControls::orthogonal(int graph, bool redraw) {
    const OrthoPanel& p = graph == gtWaterfall ? kWaterfallOrtho : kSurfaceOrtho;
    const bool on = f_.check(p.box)->isChecked();
    // Each up-down sits in one line with its label and edit.
    f_.upDown(p.angle)->parentWidget()->setEnabled(on);
    for (const char* n : p.others)
        f_.upDown(n)->parentWidget()->setEnabled(!on);
    if (graph == gtWaterfall)
        Animator.WaterfallOrthogonalChanged();
    else
        Animator.SurfaceOrthogonalChanged();
    if (redraw) RedrawView(graph);
}

// ---- Panel settings -----------------------------------------------------------------------------------

void TFFTSeqControls::bindPanel(int graph, const char* name) {
    QWidget* panel = f_.control(name);
    const auto redraw = [this, graph] { RedrawView(graph); };
    // The window's own handler of a box runs first (it was connected first).
    for (QCheckBox* c : panel->findChildren<QCheckBox*>()) {
        const QString n = c->objectName();
        if (n == "CheckBox4" || n == "CheckBox6" || n == "CheckBox8" || n == "CheckBox5" || n == "CheckBox47")
            continue; // animation and "Orthogonal" have handlers of their own
        connect(c, &QCheckBox::clicked, this, redraw);
    }
    for (TUpDown* u : panel->findChildren<TUpDown*>())
        connect(u, &TUpDown::clicked, this, redraw);
    for (QComboBox* c : panel->findChildren<QComboBox*>())
        connect(c, &QComboBox::activated, this, redraw);
    for (QScrollBar* s : panel->findChildren<QScrollBar*>())
        connect(s, &QScrollBar::valueChanged, this, redraw);
}

void TFFTSeqControls::RedrawView(int graph) {
    if (!f_.WaterfallChart) return;
    // What a running animation applied stays applied.
    const int levels = f_.ContourChart->levels;
    const int surfaceRotation = f_.SurfaceChart->camera.rotation;
    const int waterfallRotation = f_.WaterfallChart->camera.rotation;
    f_.fillViews();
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
        ApplyContour(*f_.ContourChart, f_.ContourView, hms, f_.FSDmaxView.timeMin, f_.FSDmaxView.timeMax);
        break;
    case gtFSDmax:
        ApplyFSDmax(*f_.FSDmaxChart, f_.FSDmaxView, hms);
        break;
    default:
        break;
    }
}

} // namespace tavrin
