/*
 * Moves the time-frequency window's settings between the option store, the controls and the
 * charts. Opcija reads a table of option rows into controls, members and the colour map colours_,
 * then has the colours and line styles applied from them; ShraniNastavitve walks a second table
 * the other way. OptionsChanged runs Opcija first and only then redraws, since the drawing depends
 * on what was just read. Colours belong to an option set and are written back only while the
 * Custom set is active, whereas common options are saved whichever set is active. A colour picked
 * with a button goes through ColourButtonClick, which updates the map at once and stores some
 * kinds of colour immediately.
 */
#include "analysis/timefreq/FFTSeq.h"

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

// ---- Options --------------------------------------------------------------------------------------

void TFFTseqForm::Opcija() {
    TAnalysisForm::Opcija();
    // The Qt setters below emit change signals just as a user's edit would. applying_ stays true
    // while the controls are being filled, so that handlers can tell the two apart.
    applying_ = true;
    const bool custom = ActiveOptionSet == osCustom;
    // This switches all colour buttons together; colourButtonStates at the end narrows the choice
    // by the other controls, so it has to come later.
    for (const auto& [name, key] : colourButtons_)
        control(name)->setEnabled(custom);
    // Each row names a target and the option behind it. The target is tried as a check box, an
    // up-down, then a combo box, and after that as one of the few names handled by hand, so a new
    // plain control needs a table row but no code here.
    for (const TFFTSeqOptionRow& r : FFTSeqApplyRows()) {
        const QString t = r.target;
        if (r.store == TOptionStore::Set) {
            // Set colours are copied into colours_ for every active set, not just Custom, because
            // the drawing code looks them up there.
            colours_[r.target] = Opt(r.option);
            continue;
        }
        const int32_t v = CommonOptions[r.option];
        if (auto* c = controlIf<QCheckBox>(t)) {
            // Only the value 1 checks the box; any other stored number leaves it clear.
            c->setChecked(v == 1);
        } else if (auto* u = controlIf<TUpDown>(t)) {
            u->setPosition(v);
            // The edit field belonging to an up-down has the same name with "Edit" in place of
            // "UpDown", as in UpDown14 and Edit14. Its text comes from position() and not from v,
            // so it shows what the control really holds.
            if (auto* e = controlIf<QLineEdit>(QString(t).replace("UpDown", "Edit")))
                e->setText(QString::number(u->position()));
        } else if (auto* cb = controlIf<QComboBox>(t)) {
            cb->setCurrentIndex(std::clamp<int>(v, 0, cb->count() - 1));
        } else if (t == "ScrollBar1") {
            ScrollBar1->setValue(v);
        } else if (t == "sbSmootPlot") {
            FFTSeqSmoothing = v == 1;
            button("sbSmootPlot")->setChecked(FFTSeqSmoothing);
        } else if (t == "FFTSeqSpectrumType") {
            // A stored value outside 1 to 3 is pulled to the nearest kind, so 0 becomes 1. Kind 2
            // leaves both of these buttons unchecked.
            FFTSeqSpectrumType = std::clamp<int>(v, 1, 3);
            button("sbA")->setChecked(FFTSeqSpectrumType == 1);
            button("sbP")->setChecked(FFTSeqSpectrumType == 3);
        } else if (t == "FFTSeqNuLowLimit") {
            FFTSeqNuLowLimit = v * r.factor;
        }
    }
    // These members are copied from the controls and so must follow the loop; read earlier, they
    // would still hold the previous settings.
    FFTSeqSmoothIndex = upDown("UpDown14")->position();
    FFTSeqWindow = ComboBox1->currentIndex();
    FFTSeqScales = ReadFFTSeqScales(CommonOptions);
    SpectrumGrid = CommonOptions[38] == 1;
    // The cross cursor does not survive a change of options: both the stored option and the member
    // are switched off here.
    CommonOptions[39] = 0;
    SpectrumCrossCursor = false;
    FFTSeqShowSegments = check("CheckBox70")->isChecked();
    // The smoothing index can be edited only while smoothing is on.
    Edit14->setEnabled(FFTSeqSmoothing);
    upDown("UpDown14")->setEnabled(FFTSeqSmoothing);
    applying_ = false;
    // All three calls use what the loop has set: the check boxes, the combo boxes and the colour
    // map. Moved above it, they would apply the old state.
    colourButtonStates();
    applyColours();
    applyLineStyles();
}

// Goes through the save rows with the same lookup by control type as Opcija. A row whose target
// matches none of the branches leaves its option unchanged.
void TFFTseqForm::ShraniNastavitve() {
    const bool custom = ActiveOptionSet == osCustom;
    for (const TFFTSeqOptionRow& r : FFTSeqSaveRows()) {
        const QString t = r.target;
        if (r.store == TOptionStore::Set) {
            // A set other than Custom is never overwritten, so colours from such a set are simply
            // passed over here.
            if (custom) OptionTable[osCustom][r.option] = colourOf(r.target);
            continue;
        }
        // The reference lets every branch below write straight into the option's slot.
        int32_t& o = CommonOptions[r.option];
        if (auto* c = controlIf<QCheckBox>(t))
            o = c->isChecked() ? 1 : 0;
        else if (auto* u = controlIf<TUpDown>(t))
            o = u->position();
        else if (auto* cb = controlIf<QComboBox>(t))
            o = cb->currentIndex();
        else if (t == "ScrollBar1")
            o = ScrollBar1->value();
        else if (t == "FFTSeqSpectrumType")
            o = FFTSeqSpectrumType;
    }
}

// The grouped presentation is refreshed through its own button handler and takes none of the
// single-chart steps. The others get their axes first, then their series and panels.
void TFFTseqForm::OptionsChanged() {
    Opcija();
    if (FFTSeqGraph == gtGrouped) {
        sb4grClick();
    } else {
        GrafAxe();
        SerijeChartiPaneli();
        // A spectrum view takes the set's colours only when it is drawn again.
        if (FFTSeqGraph >= gtWaterfall && FFTSeqGraph <= gtFSDmax && Controls) Controls->RedrawView(FFTSeqGraph);
    }
}

void TFFTseqForm::applyColours() {
    // A series missing from its chart is skipped, so this helper can be called with any name.
    auto series = [&](Chart* c, const char* name, const std::string& key) {
        if (Series* s = c->findSeries(name)) s->setColor(colour(colourOf(key)));
    };
    for (int b = 0; b < 5; ++b) {
        series(ChartPower, kPowerSeries[b], kPowerSeries[b]);
        // The percent line of a band uses the key of its power line, so one colour choice covers
        // both scales.
        series(ChartPower, kPercentSeries[b], kPowerSeries[b]);
        series(ChartArea, kAreaSeries[b], kAreaSeries[b]);
    }
    series(ChartPower, "Series12", "Series12");
    for (const char* n : {"Series16", "Series53", "Series54", "Series58", "Series59"})
        series(ChartLFHF, n, n);
    for (const char* n : {"Series60", "Series61", "Series62", "Series63", "Series64"})
        series(ChartPc, n, n);
    const std::pair<Chart*, const char*> walls[] = {
        {ChartPower, "ChartPower"}, {ChartArea, "ChartArea"}, {ChartLFHF, "ChartLFHF"}, {ChartPc, "ChartPc"}};
    // The chart's name is the stem of two keys, for example "ChartPower.Wall" and
    // "ChartPower.Grid". The legend takes the wall colour so that it blends into the plot.
    for (auto [c, key] : walls) {
        const QColor wall = colour(colourOf(std::string(key) + ".Wall"));
        const QColor grid = colour(colourOf(std::string(key) + ".Grid"));
        c->setPlotBackground(wall);
        c->setLegendColor(wall);
        c->leftAxis().setGridColor(grid);
        c->bottomAxis().setGridColor(grid);
        c->rightAxis().setGridColor(grid);
    }
    // The strip takes the colours of the presentation shown.
    if (const StripPanel* sp = stripPanelOf(FFTSeqGraph)) {
        const int32_t line = Opt(sp->lineOption);
        const std::string key = "Strip" + std::to_string(sp->graph) + ".Line";
        // A line colour held in colours_ for this presentation wins; without one, the active set's
        // option is used. The strip's wall and grid colours come straight from the options and
        // have no such override.
        const int32_t chosen = colours_.count(key) ? colourOf(key) : line;
        ChartRRI->findSeries("Series18")->setColor(colour(chosen));
        ChartRRI->findSeries("Series56")->setColor(colour(chosen));
        ChartRRI->setPlotBackground(colour(Opt(sp->wallOption)));
        const QColor grid = colour(Opt(sp->gridOption));
        ChartRRI->leftAxis().setGridColor(grid);
        ChartRRI->bottomAxis().setGridColor(grid);
        // This series is painted like the grid, and the colour is also kept in stripGrid_ for use
        // outside this method.
        ChartRRI->findSeries("Series65")->setColor(grid);
        stripGrid_ = grid;
    }
}

void TFFTseqForm::applyLineStyles() {
    // The series are used without a null test, so every name in the lists below must exist in its
    // chart. A name that is removed from a chart has to be removed here as well.
    auto style = [](Chart* c, const std::vector<const char*>& names, bool points, bool marks, bool thick) {
        for (const char* n : names) {
            Series* s = c->findSeries(n);
            s->setPointsVisible(points);
            s->setMarksVisible(marks);
            s->setPenWidth(thick ? 2 : 1);
        }
    };
    style(ChartPower,
          {"Series47", "Series9", "Series10", "Series11", "Series48", "Series12", "Series49", "Series19",
           "Series20", "Series21", "Series50"},
          check("CheckBox23")->isChecked(), check("CheckBox24")->isChecked(),
          check("CheckBox27")->isChecked());
    style(ChartLFHF, {"Series16", "Series53", "Series54", "Series58", "Series59"},
          check("CheckBox39")->isChecked(), check("CheckBox40")->isChecked(),
          check("CheckBox41")->isChecked());
    style(ChartPc, {"Series60", "Series61", "Series62", "Series63", "Series64"},
          check("CheckBox60")->isChecked(), check("CheckBox61")->isChecked(),
          check("CheckBox64")->isChecked());
    // Grids of the 2-D charts and of the strip shown with them.
    const std::pair<Chart*, const char*> grids[] = {{ChartPower, "CheckBox20"},
                                                    {ChartArea, "CheckBox29"},
                                                    {ChartLFHF, "CheckBox34"},
                                                    {ChartPc, "CheckBox56"}};
    // One box per chart governs the left, bottom and right grids together. The strip below has
    // only its left and bottom grids switched, by the box of the presentation it is shown with.
    for (auto [c, box] : grids) {
        const bool on = check(box)->isChecked();
        for (auto* a : {&c->leftAxis(), &c->bottomAxis(), &c->rightAxis()})
            a->setGridVisible(on);
    }
    if (const StripPanel* sp = stripPanelOf(FFTSeqGraph)) {
        const bool on = check(sp->grid)->isChecked();
        ChartRRI->leftAxis().setGridVisible(on);
        ChartRRI->bottomAxis().setGridVisible(on);
    }
}

// ---- Colours --------------------------------------------------------------------------------------

void TFFTseqForm::ColourButtonClick(const QString& name) {
    // An unknown button name ends the call before any dialog opens.
    const auto it = colourButtons_.find(name);
    if (it == colourButtons_.end()) return;
    const std::string key = it->second;
    QColorDialog dialog(colour(colourOf(key)), this);
    dialog.setObjectName("ColorDialog1");
    // Cancelling leaves the colour map, the views and the option store as they were.
    if (platform::ui::execDialog(dialog) != QDialog::Accepted) return;
    // The accepted colour is preferred; if the dialog reports none as selected, its current colour
    // is taken.
    const QColor chosen = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
    const int32_t v = shared::ColorToOptionValue(chosen);
    setColour(key, v);
    // A spectrum view takes its colours only when it is drawn.
    for (int g = gtWaterfall; g <= gtFSDmax && Controls; ++g)
        if (panels_.at(g)->isAncestorOf(control(name))) Controls->RedrawView(g);
    // Backgrounds, grids, the tachogram lines and the surface and waterfall colours are stored at
    // the click, in the Custom set only; the others when the window is left.
    if (ActiveOptionSet != osCustom) return;
    // rfind with position 0 tests for a prefix. The dot in "Series1." matters: without it, keys
    // such as "Series12" and "Series16" would match as well and be stored at the click. "Series17"
    // is compared whole.
    const bool atClick = key.find(".Wall") != std::string::npos || key.find(".Grid") != std::string::npos ||
                         key.rfind("Strip", 0) == 0 || key.rfind("Series1.", 0) == 0 ||
                         key.rfind("Series2.", 0) == 0 || key == "Series17";
    if (!atClick) return;
    // The loop does not stop at the first match, so every option row that shares this key receives
    // the new colour.
    for (const TFFTSeqOptionRow& r : FFTSeqApplyRows())
        if (r.store == TOptionStore::Set && r.target == key) OptionTable[osCustom][r.option] = v;
}

// The colour buttons whose use depends on another control of their panel: the surface's palette
// buttons on its colour list, the FSDmax palette on "&Contour", its "RRI" on "Tachogram", its peak
// lines on their bands. Outside the Custom set every colour button stays disabled.
void TFFTseqForm::colourButtonStates() {
    // Returning is enough here because Opcija has already disabled the buttons in colourButtons_
    // for such a set.
    if (ActiveOptionSet != osCustom) return;
    // Entry 1 of the list is the colour range: ButtonColor7 and ButtonColor8 are enabled with it,
    // ButtonColor6 with any other entry, so the two groups are never enabled together.
    const bool range = combo("ComboBox2")->currentIndex() == 1;
    control("ButtonColor6")->setEnabled(!range);
    for (const char* n : {"ButtonColor7", "ButtonColor8"})
        control(n)->setEnabled(range);
    const bool contour = check("CheckBox12")->isChecked();
    for (const char* n : {"ButtonColor14", "ButtonColor15", "ButtonColor16"})
        control(n)->setEnabled(contour);
    control("ButtonColor19")->setEnabled(check("CheckBox15")->isChecked());
    for (int b = 0; b < 5; ++b)
        control(kPeakButtons[b])->setEnabled(FrequencyBands.Enabled[b]);
}

} // namespace tavrin
