// Event markers over the tachogram, their list, and the patient record of the record.
#include <algorithm>
#include <array>
#include <cerrno>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>

#include "analysis/core/OptionColor.h"
#include "analysis/core/PatientDlg.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Services.h"
#include "analysis/core/SystemConfig.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/ZoomRange.h"
#include "platform/chart/Chart.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"
#include "shared/MarkerDlg.h"

namespace tavrin {

using platform::ui::fromAnsi;
using platform::ui::toAnsi;

namespace {
bool markersShown() { return ShowMarkers && MarkerFileExists; }

// The dialog created at start-up, or one for this call when the program made none.
template <class Dlg> Dlg* startupDialog(const char* name, std::unique_ptr<Dlg>& own, QWidget* parent) {
    if (auto* d = qobject_cast<Dlg*>(StartupDialog(name))) return d;
    own = std::make_unique<Dlg>(parent);
    return own.get();
}
} // namespace

void TMainForm::NarisiMarkerje() {
    const bool shown = markersShown();
    button("sbMarkers")->setChecked(shown);
    action("ShowMarkers1")->setChecked(shown);
    speedBarMar_->setVisible(shown && stack_->currentWidget() == tachoPage_);
    chart1_->updateOverlay();
}

void TMainForm::drawEventMarkers(QPainter& painter, const platform::chart::OverlayContext& context) const {
    if (!markersShown() || !AnalysisDone[adRecordLoaded]) return;
    QPen pen(OptionColor(MarkerPenColor));
    pen.setWidth(1);
    painter.setPen(pen);
    const auto& m = EventMarkers();
    for (int i = 1; i <= m.Count; ++i) {
        const double px = context.map.xToPixel(AxisX(m.Times[i], RecordingStartTime, TimeAxisHMS));
        if (px < context.map.left || px > context.map.left + context.map.width) continue;
        painter.drawLine(QPointF(px, context.map.top), QPointF(px, context.map.top + context.map.height));
    }
}

void TMainForm::sbShowMarClick() {
    if (!MarkerFileExists) {
        platform::ui::info("No Event Markers in this file!");
        button("sbMarkers")->setChecked(false);
        action("ShowMarkers1")->setChecked(false);
        return;
    }
    ShowMarkers = !ShowMarkers;
    SystemIni.writeBool("Markers", "show", ShowMarkers);
    NarisiMarkerje();
}

void TMainForm::showNearestEventMarker(double x) {
    if (!markersShown()) return;
    const auto& m = EventMarkers();
    if (m.Count < 1) return;
    const int n = NearestEventMarker(x, RecordingStartTime * 86400.0, m.Times.data(), m.Count);
    setReadout("MarkerNumber", QStringLiteral("%1/%2").arg(n).arg(m.Count));
    setReadout("MarkerTime", fromAnsi(TimeAxisHMS ? HmsText(RecordingStartTime + m.Times[n] / 86400.0)
                                                  : FixedText(RecordingStartTime * 86400.0 + m.Times[n], 1, 64)));
    setReadout("MarkerText", fromAnsi(m.Texts[n]));
}

void TMainForm::clearEventMarkerBar() {
    if (!markersShown()) return;
    for (const char* n : {"MarkerNumber", "MarkerTime", "MarkerText"}) setReadout(n, {});
}

void TMainForm::SpeedButton1Click() {
    std::unique_ptr<shared::TMarkerDlgForm> own;
    auto* dlg = startupDialog("TMarkerDlgForm", own, this);
    dlg->Memo->clear();
    dlg->Heading->setText(TimeAxisHMS ? QStringLiteral("Time (h:m:s:ms)  -  Text") : QStringLiteral("Time (s)  -  Text"));
    const auto& m = EventMarkers();
    QStringList lines;
    for (int i = 1; i <= m.Count; ++i) lines << fromAnsi(MarkerListLine(m.Times[i], m.Texts[i], RecordingStartTime, TimeAxisHMS));
    dlg->Memo->setPlainText(lines.join(QChar('\n')));
    platform::ui::execDialog(*dlg);
    chart1_->updateOverlay();
}

void TMainForm::sbPatientClick() {
    std::unique_ptr<TPatientDlgForm> own;
    auto* dlg = startupDialog("TPatientDlgForm", own, this);
    std::array<QString, 13> shown;
    for (int k = 1; k <= 12; ++k) {
        shown[k] = fromAnsi(PatientRecord[k]);
        dlg->Edit[k]->setText(shown[k]);
    }
    // Only what the user changed is written: a line left alone keeps its bytes, and the file its
    // line ends and the lines the dialog does not show.
    std::array<bool, 13> changed{};
    TPatientRecord record = PatientRecord;
    while (true) {
        if (platform::ui::execDialog(*dlg) != QDialog::Accepted) return;
        // Each field is one line of the file: a line end pasted along is dropped, a line break inside
        // would shift the fields after it and a letter Windows-1252 lacks would be written as '?', so
        // both are refused and the user chooses another.
        bool refused = false;
        for (int k = 1; k <= 12 && !refused; ++k)
            refused = !platform::ui::oneLineEntered(*dlg->Edit[k], TPatientDlgForm::FieldName(k), "the patient record", true);
        if (refused) continue;
        for (int k = 1; k <= 12; ++k) {
            const QString text = dlg->Edit[k]->text();
            changed[k] = text != shown[k];
            record[k] = changed[k] ? toAnsi(text) : PatientRecord[k];
        }
        if (std::find(changed.begin(), changed.end(), true) == changed.end()) break;
        // The file as it is now: a line the user did not change keeps what the file holds.
        std::string old;
        if (const int err = platform::sys::readWholeFile(RecFileName, old); err != 0 && err != ENOENT) {
            platform::ui::error(platform::sys::cannotOpenText(RecFileName, err));
            continue;
        }
        if (const auto err = WriteFileAtomically(RecFileName, UpdatedPatientRecordText(old, record, changed))) {
            platform::ui::error(*err);
            continue;
        }
        PatientRecord = record;
        break;
    }
    chart1_->updateOverlay();
}

} // namespace tavrin
