// Commands of the main window: starting the analysis programs and the help program, the About box,
// the RR display commands, the intro panel and the event markers.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>

#include "fileprep/core/Dialogs.h"
#include "fileprep/core/Main.h"
#include "fileprep/core/MarkerFile.h"
#include "fileprep/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/exec/Exec.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"
#include "shared/FileTexts.h"
#include "shared/MarkerDlg.h"
#include "shared/OptionControls.h"

namespace pramo {

namespace chart = platform::chart;
using platform::ui::fromAnsi;

// ---- Starting other programs ------------------------------------------------------------------

void TMainForm::launch(const std::string& program, const std::string& notInstalled) {
    // The program is looked for before anything is saved, so a missing one ends the command with
    // the recording's files untouched.
    if (!FileReadable(program)) {
        platform::ui::beep(platform::ui::BeepKind::Warning);
        platform::ui::info(notInstalled);
        return;
    }
    // The RRI file on disk is what the program gets, also when the user kept an existing one.
    if (FileSave() == TSaveResult::Failed) return;
    // Only a failed save stops the launch; every other result of FileSave comes here. RriFileName
    // is read after FileSave has returned and is the single argument the program is started with.
    const auto r = platform::exec::start(program, {RriFileName}, false);
    if (!r.started) platform::ui::error("The program " + platform::sys::pathInText(program) + " could not be started.");
}

// SmallAnimal is the index into the table of program names, so the order of that table has to
// follow its values. The folder is the same for each of them.
void TMainForm::SpeedButton1Click() {
    launch(JoinFolder(AnalysisProgramDir, AnalysisProgramNames[SmallAnimal]),
           "Velantrix " + ProductWord() + " software is NOT installed on this computer!");
}

void TMainForm::SpeedButton4Click() {
    launch(JoinFolder(LongTermProgramDir, LongTermProgramNames[SmallAnimal]),
           "Velantrix " + ProductWord() + " software is NOT installed on this computer!");
}

void TMainForm::SpeedButton5Click() {
    launch(JoinFolder(NoxaProgramDir, NoxaProgramName),
           "Velantrix Noxa (Somnexa) software\n is NOT installed on this computer!");
}

void TMainForm::HelpContents1Click() {
    // NoxaEdition is tested first and wins over LongTerm: with both set the help program is looked
    // for in NoxaProgramDir.
    const std::string folder = NoxaEdition ? NoxaProgramDir : LongTerm ? LongTermProgramDir : AnalysisProgramDir;
    const std::string path = JoinFolder(folder, HelpProgramName());
    if (FileReadable(path)) {
        // Unlike launch, this passes no file and does not call FileSave, so asking for help never
        // writes the recording.
        if (!platform::exec::start(path, {}, false).started)
            platform::ui::error("The program " + platform::sys::pathInText(path) + " could not be started.");
        return;
    }
    platform::ui::beep(platform::ui::BeepKind::Warning);
    platform::ui::info("Velantrix " + ProductWord() + " Help file is NOT installed on this computer!");
}

void TMainForm::About2Click() { ShowAboutBox(); }

// ---- RR display commands ----------------------------------------------------------------------

void TMainForm::Yscale1Click() {
    TYscDlgForm& d = *ysc_;
    // The entries stay apart from the scale in force until they are accepted: Retry shows them again
    // for correction, Cancel leaves the scale as it was.
    bool autoEntry = YAutoScale;
    double maxEntry = YScaleMax, minEntry = YScaleMin;
    for (;;) {
        // The same dialog object is shown on each pass, so its controls are filled again every
        // time from the local entries, which after Retry hold what was just typed.
        d.maxEdit->setValue(maxEntry);
        d.maxEdit->setLimits(1, 10000);
        d.minEdit->setValue(minEntry);
        d.minEdit->setLimits(0, 10000);
        d.CheckYAuto->setChecked(autoEntry);
        d.FormCreate();
        if (platform::ui::execDialog(d) == QDialog::Rejected) break;
        autoEntry = d.CheckYAuto->isChecked();
        if (!autoEntry) {
            maxEntry = d.maxEdit->intValue();
            minEntry = d.minEdit->intValue();
            // Equal limits are refused too: 500 and 500 would leave the axis no height. The scale
            // in force is still unchanged here, so Cancel after Retry drops the refused pair.
            if (minEntry >= maxEntry) {
                platform::ui::beep();
                platform::ui::message(platform::ui::MsgKind::Error, "Invalid Y SCALE entry!   (max<min)",
                                      platform::ui::BtnRetry, platform::ui::Retry);
                continue;
            }
            YScaleMax = maxEntry;
            YScaleMin = minEntry;
        }
        YAutoScale = autoEntry;
        ApplyYScale();
        // The entries as they stand, also under "Automatic", which leaves the limits in force alone.
        // Under "Automatic" the entries are unchecked: one that holds no number leaves its key alone.
        if (d.minEdit->entryValid()) ini_.writeInteger("Y scale", "minimum", d.minEdit->intValue());
        if (d.maxEdit->entryValid()) ini_.writeInteger("Y scale", "maximum", d.maxEdit->intValue());
        ini_.writeBool("Y scale", "autoscale", YAutoScale);
        break;
    }
    // Both ways out of the loop come here, so the chart is drawn again after Cancel as well.
    if (BeatCount > 0) DrawMarkerLine();
    chart(1)->refresh();
}

// Switches the time display without losing edits: the X values of the drawn points are turned into
// seconds under the old setting, change() sets the new one, and the seconds are turned back into X
// values. The caller must therefore alter the setting inside change and not before the call, or
// the old X values would be read under the wrong setting.
void TMainForm::changeTimeDisplay(const std::function<void()>& change, bool allCharts) {
    // The beats on screen may hold edits that are in memory only: the series are drawn again from
    // the times of their points, not read again from the beat list file.
    const std::vector<std::string> drawn{"Series1", "Series3"};
    std::vector<std::vector<double>> seconds;
    ComputeTimeOrigin();
    for (const std::string& name : drawn) {
        const chart::Series& s = *series(name);
        std::vector<double> t(s.count());
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = SecondsOfX(s.x(i));
        seconds.push_back(std::move(t));
    }
    // Noted before anything is redrawn, so that the marker line comes back only where it was on
    // screen.
    const bool markerLine = series("Series7")->count() > 0;
    change();
    setTimeAxisForm();
    // Without a beat list the new setting and the axis form still take effect; there are just no
    // beats to convert.
    if (BeatListFileName.empty()) return;
    // The origin is worked out a second time because change() may have switched ActualTime or
    // TimeAxisHMS, and XOf below has to use the new setting.
    ComputeTimeOrigin();
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        chart::Series& s = *series(drawn[k]);
        // Y values are carried over by index, so change() must leave the number of points in both
        // series as it was. Both vectors are complete before setData replaces the points they are
        // read from.
        std::vector<double> x(seconds[k].size()), y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = XOf(seconds[k][i]);
            y[i] = s.y(i);
        }
        s.setData(std::move(x), std::move(y));
    }
    FileNarisi();
    NaloziSource();
    if (markerLine) DrawMarkerLine();
    // Charts 4 and 5 are refreshed only for a change of the axis format; the switch between
    // elapsed and actual time passes false and refreshes charts 1 and 3.
    for (int n : allCharts ? std::vector<int>{1, 3, 4, 5} : std::vector<int>{1, 3}) chart(n)->refresh();
}

void TMainForm::Seconds1Click() {
    changeTimeDisplay([this] {
        TimeAxisHMS = false;
        ini_.writeBool("General", "time axis format", false);
    }, true);
}

void TMainForm::HMS1Click() {
    changeTimeDisplay([this] {
        TimeAxisHMS = true;
        ini_.writeBool("General", "time axis format", true);
    }, true);
}

void TMainForm::Elapsed1Click() {
    changeTimeDisplay([this] {
        ActualTime = false;
        ini_.writeBool("General", "time", false);
    }, false);
}

void TMainForm::Actual1Click() {
    changeTimeDisplay([this] {
        ActualTime = true;
        ini_.writeBool("General", "time", true);
    }, false);
}

void TMainForm::Grid1Click() {
    RrGridVisible = !RrGridVisible;
    SetOpt(12, RrGridVisible ? 1 : 0);
    for (int n : {1, 3}) {
        chart(n)->leftAxis().setGridVisible(RrGridVisible);
        chart(n)->bottomAxis().setGridVisible(RrGridVisible);
    }
    action("Grid1")->setChecked(RrGridVisible);
}

void TMainForm::NapisiUvod() {
    const TEditionNames n = AboutNames();
    label("LabelPrgName")->setText(fromAnsi(n.prgName));
    label("LabelPrg")->setText(fromAnsi(n.prg));
    label("LabelVer")->setText(fromAnsi(VersionText));
    const auto mem = platform::sys::memoryStatus();
    label("PhysMem")->setText(fromAnsi(shared::FormatPhysicalMemory(mem.totalPhysBytes)));
    label("FreeRes")->setText(fromAnsi(shared::FormatMemoryLoad(mem.memoryLoadPercent)));
    uvod_->adjustSize();
}

// ---- Event markers ----------------------------------------------------------------------------

void TMainForm::sbShowMarClick() {
    // The click may already have flipped the button, so button and menu item are cleared here.
    // ShowMarkers and its stored value stay as they are for a recording that has markers.
    if (!MarkersPresent) {
        platform::ui::info("No Event Markers in this file!");
        button("sbShowMar")->setChecked(false);
        action("ShowMarkers1")->setChecked(false);
        return;
    }
    ShowMarkers = !ShowMarkers;
    Velikost();
    button("sbShowMar")->setChecked(ShowMarkers);
    action("ShowMarkers1")->setChecked(ShowMarkers);
    ini_.writeBool("Markers", "show", ShowMarkers);
    chart(1)->refresh();
}

void TMainForm::NarisiMarkerje(QPainter& painter, const chart::OverlayContext& ctx) {
    // Set before the early return, so the button also goes up when no marker is drawn. Painting
    // that is not for the screen leaves it alone.
    if (ctx.onScreen) button("sbShowMar")->setChecked(ShowMarkers && MarkersPresent && button("sbShowMar")->isEnabled());
    if (!(ShowMarkers && MarkersPresent)) return;
    painter.setPen(QPen(shared::OptionColor(EventMarkerColor), 1, Qt::SolidLine));
    const auto& m = ctx.map;
    ComputeTimeOrigin();
    // Markers are counted from 1 to MarkerCount, so entry 0 is not used and the last index is
    // MarkerCount itself.
    for (int32_t i = 1; i <= MarkerCount; ++i) {
        const double x = m.xToPixel(XOf(MarkerTimes[i]));
        painter.drawLine(QPointF(x, m.top), QPointF(x, m.top + m.height));
    }
}

void TMainForm::SpeedButton3Click() {
    shared::TMarkerDlgForm& d = *markerDlg_;
    d.Memo->clear();
    d.Heading->setText(TimeAxisHMS ? QStringLiteral("Time (h:m:s:ms)  -  Text") : QStringLiteral("Time (s)  -  Text"));
    QStringList lines;
    for (int32_t i = 1; i <= MarkerCount; ++i) {
        std::string t;
        if (TimeAxisHMS) {
            // Marker times are in seconds and TimeOrigin in days: a marker at 43200 s with an
            // origin of 0.25 gives 0.75, which is 18:00.
            t = ClockHMSms(MarkerTimes[i] / 86400.0 + TimeOrigin);
        } else {
            // Here the origin is turned into seconds instead: 0.25 becomes 21600, so a marker at
            // 90 s is listed as 21690.0.
            t = platform::sys::fixedNumberText(MarkerTimes[i] + TimeOrigin * 86400.0, 1);
        }
        lines << fromAnsi("  " + t + "\t-  " + MarkerTexts[i]);
    }
    d.Memo->setPlainText(lines.join(QChar('\n')));
    platform::ui::execDialog(d);
    chart(1)->refresh();
}

} // namespace pramo
