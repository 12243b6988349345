// The main window's launchers: guards, opening an analysis window inside the main window, and
// the way back to the tachogram.
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

#include "analysis/core/LaunchGuards.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "platform/chart/Chart.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace {
const std::vector<QString> kGroup3 = {"sb27", "sbStat", "sbWF", "sbSur", "sbCon1", "sbCon2", "sbPower",
                                      "sbArea", "sbLFHF", "sb4gr", "sbRes", "sbPC", "sbPC3D"};
// The order is part of the meaning: sbFFTseqClick stores the position of the pressed button plus
// one in FFTSeqGraph, so sbWF stands for 1 and sbPC3D for 10. Inserting or moving a name changes
// the number passed on for the names after it.
const std::vector<QString> kTimeFreqButtons = {"sbWF",  "sbSur", "sbCon1", "sbCon2", "sbPower",
                                               "sbArea", "sbLFHF", "sb4gr", "sbPC", "sbPC3D"};
} // namespace

// The result is false in every case, so a launcher can report the refusal and end with one return
// statement, and its caller sees that no window opened.
bool TMainForm::refuse(const Refusal& r) {
    platform::ui::beep();
    platform::ui::message(r.box == GuardBox::Warning ? platform::ui::MsgKind::Warning
                                                     : platform::ui::MsgKind::Information,
                          r.text);
    return false;
}

// Qt does not let the checked button of an auto-exclusive group be unchecked directly, so
// exclusivity is lifted for the moment of the change and then restored. Names without a button are
// skipped.
void TMainForm::releaseGroup3(const std::vector<QString>& names) {
    for (const auto& n : names)
        if (hasButton(n)) {
            QToolButton* b = button(n);
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    // The group must not end up with nothing pressed; sb27 is also the button Timedomainplot1Click
    // presses on the way back.
    button("sb27")->setChecked(true);
}

// The common last step of the launchers. An unavailable kind returns before anything on screen
// changes; if creation yields no window, only panel16_ and perhaps the marker bar have been hidden
// and the tachogram stays in front. What is hidden after that point is brought back by
// Timedomainplot1Click, so a widget added to one belongs in the other too.
bool TMainForm::openAnalysisWindow(int kindValue, bool hideMarkerBar) {
    const auto kind = static_cast<AnalysisKind>(kindValue);
    if (!HasAnalysisWindow(kind)) return false;
    panel16_->hide();
    if (hideMarkerBar && speedBarMar_) speedBarMar_->hide();
    QWidget* w = CreateAnalysisWindow(kind, *this);
    if (!w) return false;
    // The analysis window brings its own menu and tool bar and has no border of its own.
    QMdiSubWindow* sub = mdi_->addSubWindow(w, Qt::FramelessWindowHint);
    // Closing the window destroys it together with the analysis widget inside, so no pointer to
    // either may be kept past that, and a later launch creates a new one.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    stack_->setCurrentWidget(mdi_);
    menuBar()->hide();
    exitBar_->hide();
    speedBar_->hide();
    // Hiding is not the only change here: the bar must be enabled again as well as shown, which
    // showTachogramPage alone does not do.
    speedBar_->setEnabled(false);
    speedLT_->hide();
    panel5_->hide();
    chart1_->hide();
    return true;
}

// Restores the page, the menu and the exit bar only. The chart, the speed bars and the button
// states are left to Timedomainplot1Click.
void TMainForm::showTachogramPage() {
    stack_->setCurrentWidget(tachoPage_);
    menuBar()->show();
    exitBar_->show();
}

// These four launchers have no guard and open for whatever is selected. Statistics alone passes
// false and so leaves the event marker bar as it is.
bool TMainForm::Statistics1Click() { return openAnalysisWindow(int(AnalysisKind::Statistics), false); }
bool TMainForm::Trend1Click() { return openAnalysisWindow(int(AnalysisKind::Trend), true); }
bool TMainForm::Histogram1Click() { return openAnalysisWindow(int(AnalysisKind::Histogram), true); }
bool TMainForm::sbScatClick() { return openAnalysisWindow(int(AnalysisKind::Poincare), true); }

bool TMainForm::EBars1Click() {
    // The guard runs before openAnalysisWindow, so a refusal leaves the tachogram on screen. The
    // button is released first, as otherwise sbStat would stay pressed with no window behind it.
    if (auto r = SegmentGuard(SegmentLauncher::SegmentedStatistics, LongTerm == 1, SelStart, SelEnd, SegmentCount,
                              MaxSegments)) {
        releaseGroup3({"sbStat"});
        return refuse(*r);
    }
    return openAnalysisWindow(int(AnalysisKind::SegmentedStatistics), true);
}

bool TMainForm::sbCZFClick() {
    // A returned value is the refusal to show and an empty one means go ahead. The three spectrum
    // launchers differ only in the kind they pass, and all test the selection in resampled
    // samples, not in seconds.
    if (auto r = SampleGuard(SpectrumKind::CZF, SelFirstSample, SelLastSample)) return refuse(*r);
    return openAnalysisWindow(int(AnalysisKind::CZF), true);
}
bool TMainForm::ARClick() {
    if (auto r = SampleGuard(SpectrumKind::Autoregressive, SelFirstSample, SelLastSample)) return refuse(*r);
    return openAnalysisWindow(int(AnalysisKind::Autoregressive), true);
}
bool TMainForm::FFT1Click() {
    if (auto r = SampleGuard(SpectrumKind::FFT, SelFirstSample, SelLastSample)) return refuse(*r);
    return openAnalysisWindow(int(AnalysisKind::FFT), true);
}

bool TMainForm::sbLombClick() {
    // Without the periodogram window nothing runs and nothing changes.
    if (!HasAnalysisWindow(AnalysisKind::Lomb)) return false;
    panel16_->hide();
    if (auto r = SampleGuard(SpectrumKind::Lomb, SelFirstSample, SelLastSample)) return refuse(*r);
    // The beat range has to be settled before LombMustRecompute compares it with the range, power
    // and smoothing of the last run.
    FindSelectionBeats();
    LombRunning = false;
    // An earlier result can only be used again if its output file can still be read, so this goes
    // into the decision too.
    const bool resultReadable = ::access(InProgramDir(WorkLombOutput).c_str(), R_OK) == 0;
    LombRecompute = LombMustRecompute(SelFirstBeat, SelLastBeat, LombPower, LombSmooth, LombLastFirstBeat,
                                      LombLastLastBeat, LombLastPower, LombLastSmooth, resultReadable);
    // LombRunning is set before the window is created. While it is true the chart's mouse handlers
    // return at once, and Timedomainplot1Click keeps panel5_ hidden.
    if (LombRecompute) {
        NerediNeVidneUkaze();
        LombRunning = true;
        button("sbTD")->setChecked(false);
        button("sbLomb")->setChecked(true);
        panel16_->move((chart1_->width() - panel16_->width()) / 2, (chart1_->height() - panel16_->height()) / 2);
        panel16_->show();
        panel16_->raise();
        // Lets panel16_ be painted now: openAnalysisWindow hides it again before control gets back
        // to the event loop.
        QApplication::processEvents();
    }
    const bool opened = openAnalysisWindow(int(AnalysisKind::Lomb), true);
    if (!opened && LombRunning) {
        // The window did not come up: give the user the tachogram back.
        LombRunning = false;
        // The flag must be cleared before this call, or panel5_ would stay hidden on the restored
        // page.
        Timedomainplot1Click();
    }
    return opened;
}

bool TMainForm::sbFFTseqClick() {
    if (!HasAnalysisWindow(AnalysisKind::FFTSequence)) {
        // No time-frequency window: the presentation setting is left as it was.
        releaseGroup3(kTimeFreqButtons);
        // A preset meant for this launch must not carry over to a later one.
        FFTSeqGraphPreset = false;
        return false;
    }
    if (auto r = SegmentGuard(SegmentLauncher::FFTSequence, LongTerm == 1, SelStart, SelEnd, SegmentCount,
                              MaxSegments)) {
        releaseGroup3(kTimeFreqButtons);
        return refuse(*r);
    }
    // With a preset, FFTSeqGraph keeps the value it was given and the buttons are ignored.
    // Otherwise the pressed button decides: sbLFHF, at index 6, gives 7. If none of them is
    // pressed, the previous value stays.
    if (!FFTSeqGraphPreset) {
        for (size_t i = 0; i < kTimeFreqButtons.size(); ++i)
            if (button(kTimeFreqButtons[i])->isChecked()) FFTSeqGraph = static_cast<int>(i) + 1;
    }
    // The preset is used up by one opening; the next launch reads the buttons again unless it is
    // set anew.
    FFTSeqGraphPreset = false;
    return openAnalysisWindow(int(AnalysisKind::FFTSequence), true);
}

bool TMainForm::sbResClick() {
    if (auto r = SegmentGuard(SegmentLauncher::FFTResults, LongTerm == 1, SelStart, SelEnd, SegmentCount,
                              MaxSegments)) {
        releaseGroup3({"sbRes"});
        return refuse(*r);
    }
    return openAnalysisWindow(int(AnalysisKind::FFTResults), true);
}

// The selection is not tested here. The way back from the editor is TimedomainNewplot or
// TimedomainOldplot, both of which go through Timedomainplot1Click.
bool TMainForm::sbDataEditorClick() {
    if (!HasAnalysisWindow(AnalysisKind::DataEditor)) return false;
    if (speedBarMar_) speedBarMar_->hide();
    return openAnalysisWindow(int(AnalysisKind::DataEditor), true);
}

// The button has to be pressed before the launch because sbFFTseqClick finds the presentation by
// looking for the checked one. From the menu, Power1Click presses sbPower at index 4, which makes
// FFTSeqGraph 5.
bool TMainForm::pressGroup3AndLaunch(const QString& name) {
    button(name)->setChecked(true);
    return sbFFTseqClick();
}
bool TMainForm::Waterfall1Click() { return pressGroup3AndLaunch("sbWF"); }
bool TMainForm::Surface1Click() { return pressGroup3AndLaunch("sbSur"); }
bool TMainForm::Contour1Click() { return pressGroup3AndLaunch("sbCon1"); }
bool TMainForm::Fmax1Click() { return pressGroup3AndLaunch("sbCon2"); }
bool TMainForm::Power1Click() { return pressGroup3AndLaunch("sbPower"); }
bool TMainForm::StackedPower1Click() { return pressGroup3AndLaunch("sbArea"); }
bool TMainForm::LFHF1Click() { return pressGroup3AndLaunch("sbLFHF"); }
bool TMainForm::Group1Click() { return pressGroup3AndLaunch("sb4gr"); }
bool TMainForm::PC1Click() { return pressGroup3AndLaunch("sbPC"); }
bool TMainForm::PC3D1Click() { return pressGroup3AndLaunch("sbPC3D"); }

// Undoes openAnalysisWindow and is also used after the editor and after a periodogram window that
// failed to open. It can run when the tachogram is already in front.
void TMainForm::Timedomainplot1Click() {
    platform::ui::BusyCursor busy;
    panel16_->hide();
    showTachogramPage();
    NerediVidneUkaze();
    button("sbLomb")->setChecked(false);
    button("sbTD")->setChecked(true);
    if (speedBarMar_) speedBarMar_->setVisible(ShowMarkers && MarkerFileExists);
    Opcija();
    chart1_->show();
    setWindowTitle(platform::ui::fromShown(ProgramTitle + " - " + platform::sys::pathInText(DataFileName)));
    speedBar_->setEnabled(true);
    speedBar_->show();
    speedLT_->setVisible(LongTerm == 1);
    // During a periodogram run the panel stays hidden, so LombRunning has to be up to date before
    // this method is called.
    panel5_->setVisible(!LombRunning);
    button("sb27")->setChecked(true);
    for (const char* n : {"Statistics1", "EBars1", "Trend1", "Histogram1", "Scatter1", "CZF1", "Lomb1", "AR1", "FFT1",
                          "GroupedResults1"})
        action(n)->setChecked(false);
    applyRriHrMode();
    // An analysis window may have switched RR/HR: the trace, its title and its scale follow.
    sbRRClick();
}

void TMainForm::setLaunchCommandsAvailability() {
    // Analysis windows not part of this build stay greyed.
    struct Entry {
        AnalysisKind kind;
        std::vector<const char*> actions, buttons;
    };
    const Entry entries[] = {
        {AnalysisKind::Statistics, {"Statistics1"}, {"sbStatistics"}},
        {AnalysisKind::SegmentedStatistics, {"EBars1", "LTSegmented1"}, {"sbEBars", "sbStat"}},
        {AnalysisKind::Trend, {"Trend1"}, {"SbTrend"}},
        {AnalysisKind::Histogram, {"Histogram1"}, {"sbhistogram"}},
        {AnalysisKind::Poincare, {"Scatter1"}, {"sbScat"}},
        {AnalysisKind::CZF, {"CZF1"}, {"sbCZF"}},
        {AnalysisKind::Lomb, {"Lomb1"}, {"sbLomb"}},
        {AnalysisKind::Autoregressive, {"AR1"}, {"SbAR"}},
        {AnalysisKind::FFT, {"FFT1"}, {"sbFFT"}},
        {AnalysisKind::FFTSequence,
         {"Waterfall1", "Surface1", "Contour1", "Fmax1", "Power1", "StackedPower1", "LFHF1", "Group1", "PC1"},
         {"sbWF", "sbSur", "sbCon1", "sbCon2", "sbPower", "sbArea", "sbLFHF", "sb4gr", "sbPC", "sbPC3D"}},
        {AnalysisKind::FFTResults, {"Results1"}, {"sbRes"}},
        {AnalysisKind::DataEditor, {"DataEditor1"}, {"sbDataEditor"}},
    };
    for (const auto& e : entries) {
        // This method only greys commands and never enables one, so those of an available window
        // keep the state they had.
        if (HasAnalysisWindow(e.kind)) continue;
        for (const char* a : e.actions) action(a)->setEnabled(false);
        for (const char* b : e.buttons) button(b)->setEnabled(false);
    }
    // Without the export in this build its commands stay greyed rather than doing nothing.
    if (!HasExportSettings()) {
        action("ExportResults1")->setEnabled(false);
        action("ExportResults2")->setEnabled(false);
    }
}

void TMainForm::ExportResults1Click() {
    if (!RunExportSettings()) return;
    // The export command needs all three: export switched on, a target file name and the name of
    // an RRI file. If the settings call returns false, its state is left alone.
    action("ExportResults2")->setEnabled(ExportEnabled && !ExportFileName.empty() && !RriFileName.empty());
}

void TMainForm::ExportResults2Click() {
    if (ExportEnabled) RunResultsExport();
}

} // namespace tavrin
