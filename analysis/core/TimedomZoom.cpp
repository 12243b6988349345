// Zoom, paging and the time-segment commands of the main window: which part of the record the
// analyses receive, and the segment length (with overlap and FFT length in the long-term edition).
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/Services.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/UpDown.h"
#include "analysis/core/Variable.h"
#include "analysis/core/ZoomRange.h"
#include "analysis/core/tSegDlg.h"
#include "analysis/core/tSegFFTDlgBase.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::ui::fromAnsi;

namespace {
const char* const kZoomHint = "Zoom in 3 steps:\r\n\r\n1. Fix left marker with left mouse button.\r\n"
                              "2. Fix right marker with right mouse button.\r\n3. Click the Zoom icon.";

std::string tooManySegments() {
    return "Total number of Time Segments in the record must be less than " + std::to_string(MaxSegments) +
           "!";
}

// The dialog created at start-up, or one of our own when this build has none.
template <class Dialog>
Dialog* startupOrOwn(const char* className, std::unique_ptr<Dialog>& own, QWidget* owner) {
    // The cast gives null both when no such dialog was created and when it is of another type;
    // either way the fallback below is used.
    if (auto* d = qobject_cast<Dialog*>(StartupDialog(className))) return d;
    // The caller's unique_ptr owns this dialog, so the returned pointer is good only while that
    // variable lives. A start-up dialog is not owned here.
    own = std::make_unique<Dialog>(owner);
    return own.get();
}
} // namespace

// The paging entries must be added first, because the tables below look their actions up by name.
// chart1_ must already exist, as its signals and overlay are set here.
void TMainForm::connectZoomCommands() {
    QMenu* paging = menu("Paging1");
    addAction(paging, "PagingOff1", "Off");
    addAction(paging, "First1", "First");
    addAction(paging, "Previous1", "Previous", QKeySequence(Qt::CTRL | Qt::Key_L));
    addAction(paging, "Next1", "Next", QKeySequence(Qt::CTRL | Qt::Key_R));
    addAction(paging, "Last1", "Last");
    action("SetZoom1")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    action("SetTimeSegments1")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));

    using Slot = void (TMainForm::*)();
    // Unzoom and paging off share one handler, since leaving either state means going back to the
    // whole record.
    const std::pair<const char*, Slot> items[] = {
        {"Zoom1", &TMainForm::Zoom1Click},         {"SetZoom1", &TMainForm::sbEdZoomClick},
        {"Unzoom1", &TMainForm::Unzoom1Click},     {"PagingOff1", &TMainForm::Unzoom1Click},
        {"PagingOn1", &TMainForm::Activate1Click}, {"First1", &TMainForm::First1Click},
        {"Previous1", &TMainForm::Previous1Click}, {"Next1", &TMainForm::Next1Click},
        {"Last1", &TMainForm::Last1Click},         {"SetTimeSegments1", &TMainForm::TimeSegments1Click}};
    for (const auto& [name, slot] : items)
        connect(action(name), &QAction::triggered, this, slot);
    const std::pair<const char*, Slot> tools[] = {{"sbZoom", &TMainForm::Zoom1Click},
                                                  {"sbSetZoom", &TMainForm::sbEdZoomClick},
                                                  {"sbUnzoom", &TMainForm::Unzoom1Click},
                                                  {"sbTimeSegment", &TMainForm::TimeSegments1Click}};
    for (const auto& [name, slot] : tools)
        connect(button(name), &QToolButton::clicked, this, slot);

    connect(chart1_, &platform::chart::Chart::pageChanged, this, &TMainForm::Chart1PageChange);
    connect(chart1_, &platform::chart::Chart::mousePressed, this, &TMainForm::Chart1MouseDown);
    connect(chart1_, &platform::chart::Chart::mouseMoved, this, &TMainForm::Chart1MouseMove);
    // Leaving the chart is passed on as a move to a point outside it, so a single handler deals
    // with both.
    connect(chart1_, &platform::chart::Chart::mouseLeft, this, [this] { Chart1MouseMove(QPoint(-1, -1)); });
    // The measuring markers are drawn second and so lie over the event markers where they meet.
    chart1_->setOverlay(
        [this](QPainter& p, const platform::chart::OverlayContext& c) {
            drawEventMarkers(p, c);
            drawMeasuringMarkers(p, c);
        });
    // Gives the new menu entries their first enabled state.
    applyPagingCommands();
}

// Reads the flags only at the moment of the call, so a change of PagingOn or LombRunning shows in
// the menu after another call.
void TMainForm::applyPagingCommands() {
    for (const char* n : {"First1", "Previous1", "Next1", "Last1", "PagingOff1"})
        action(n)->setEnabled(PagingOn);
    // Greyed out while paging is on, when PagingOff1 is the menu's way back, and also while
    // LombRunning is set.
    action("PagingOn1")->setEnabled(!PagingOn && !LombRunning);
    action("PagingOn1")->setChecked(PagingOn);
}

void TMainForm::Zoom1Click() {
    // A pixel position of -1 means that the marker is not set; both are needed.
    if (Marker1X == -1 || Marker2X == -1) {
        platform::ui::beep();
        platform::ui::info(kZoomHint);
        return;
    }
    // Unless both markers have a data index, the stored times and sample numbers stay as they are
    // and only the chart is zoomed by pixel position.
    if (Marker1Index != -1 && Marker2Index != -1) {
        // Markers set right to left give the same range.
        const bool swap = Marker1Seconds > Marker2Seconds;
        const int count = Resampled().ResampledCount;
        ViewStart = swap ? Marker2Seconds : Marker1Seconds;
        ViewEnd = swap ? Marker1Seconds : Marker2Seconds;
        // Marker samples are one higher than the selection's zero-based numbers: 11 becomes 10.
        // The subtraction is done in 64 bits so it cannot overflow, and the result is then limited
        // to the record.
        SelFirstSample = ClampSample(int64_t(swap ? Marker2Sample : Marker1Sample) - 1, count);
        SelLastSample = ClampSample(int64_t(swap ? Marker1Sample : Marker2Sample) - 1, count);
    }
    // A time zoom: the value axis keeps following the RR/HR display and the scale in force.
    chart1_->zoomX(chart1_->toValue(QPointF(std::min(Marker1X, Marker2X), 0)).x(),
                   chart1_->toValue(QPointF(std::max(Marker1X, Marker2X), 0)).x());
    Zoomed = true;
    SelStart = ViewStart;
    SelEnd = ViewEnd;
    // Must follow the steps above, which still take their times, samples and pixel positions from
    // the markers.
    clearMeasuringMarkers();
    writeRangeTexts();
    // Counted again because the selection has changed; results of the former selection are cleared
    // for the same reason.
    SegmentCount = CountTimeSegments(SegmentLength);
    setReadout("Label29", QString::number(SegmentCount));
    ClearSelectionResults();
}

// Asks until the range is accepted or the dialog is cancelled. Cancelling returns before the view,
// the selection or the results are touched.
void TMainForm::sbEdZoomClick() {
    std::unique_ptr<TEdZoomDlgForm> own;
    TEdZoomDlgForm* dlg = startupOrOwn("TEdZoomDlgForm", own, this);
    // The start time is a fraction of a day: 0.25 is 21600 s, so a view starting at 10 s is
    // offered as 21610.
    const double offset = RecordingStartTime * 86400.0;
    for (;;) {
        // The fields are filled on every round, so a refused entry gives way to the range in
        // force. Both the seconds and the clock fields are set, whichever panel is shown.
        dlg->showPanel(TimeAxisHMS);
        dlg->ToEdit->setValue(offset + ViewEnd);
        dlg->FromEdit->setValue(offset + ViewStart);
        // Seconds are turned into days before adding: a start of 0.25 with a view start of 90 s
        // stands for 6:01:30.
        const ClockParts from = ClockPartsOf(RecordingStartTime + ViewStart / 86400.0);
        const ClockParts to = ClockPartsOf(RecordingStartTime + ViewEnd / 86400.0);
        dlg->FromHour->setValue(from.hours);
        dlg->FromMin->setValue(from.minutes);
        dlg->FromSec->setValue(from.seconds);
        dlg->ToHour->setValue(to.hours);
        dlg->ToMin->setValue(to.minutes);
        dlg->ToSec->setValue(to.seconds);
        // A start-up dialog is used again and again, so the result of its last run is cleared
        // first.
        dlg->setResult(QDialog::Rejected);
        if (platform::ui::execDialog(*dlg) != QDialog::Accepted) return;
        // An empty text means the range is accepted. The entry is read from ZoomFrom and ZoomTo,
        // not from the dialog's fields.
        const std::string refusal = ZoomRangeRefusal(ZoomFrom, ZoomTo, RecordEnd);
        if (refusal.empty()) break;
        platform::ui::beep();
        platform::ui::error(refusal);
    }
    ClearSelectionResults();
    chart1_->zoomX(AxisX(ZoomFrom, RecordingStartTime, TimeAxisHMS),
                   AxisX(ZoomTo, RecordingStartTime, TimeAxisHMS));
    Zoomed = true;
    ViewStart = ZoomFrom;
    ViewEnd = ZoomTo;
    SelStart = ViewStart;
    SelEnd = ViewEnd;
    clearMeasuringMarkers();
    // The same three texts go to the members used by the printed report and to the readouts, so
    // both show the same range.
    const RangeTexts t = EnteredRangeTexts(ViewStart, ViewEnd, RecordingStartTime, TimeAxisHMS);
    RangeFromText = t.from;
    RangeToText = t.to;
    RangeDurationText = t.duration;
    setReadout("Tmin", fromAnsi(t.from));
    setReadout("Tmax", fromAnsi(t.to));
    setReadout("Tdur", fromAnsi(t.duration));
    // There are no markers to take sample numbers from here, so they are worked out from the times
    // and the resampling step.
    const SampleRange r = ZoomSampleRange(ViewStart, ViewEnd, ResampleStep, Resampled().ResampledCount);
    SelFirstSample = r.first;
    SelLastSample = r.last;
    SegmentCount = CountTimeSegments(SegmentLength);
    setReadout("Label29", QString::number(SegmentCount));
    chart1_->refresh();
}

// Returns to the whole record and also ends paging, so Activate1Click can use it as its way out.
void TMainForm::Unzoom1Click() {
    Zoomed = false;
    // Zero points per page means an unpaged chart, which is also how fillReportFileInfo reads it.
    chart1_->setPointsPerPage(0);
    PagingOn = false;
    chart1_->undoZoom();
    chart1_->bottomAxis().setAutomatic(true);
    ClearSelectionResults();
    clearMeasuringMarkers();
    ViewStart = 0;
    ViewEnd = RecordEnd;
    SelFirstSample = 0;
    // The last index is one below the count: 1000 samples give 999. An empty record gives 0
    // instead of -1.
    SelLastSample = std::max(0, Resampled().ResampledCount - 1);
    writeRangeTexts();
    SelStart = ViewStart;
    SelEnd = ViewEnd;
    SegmentCount = CountTimeSegments(SegmentLength);
    setReadout("Label29", QString::number(SegmentCount));
    // A count equal to the maximum already hides the bars here.
    ShowSegments = CommonOptions[1] == 1 && SegmentCount < MaxSegments;
    button("sbShowSegments")->setChecked(ShowSegments);
    action("ShowTimeSegments1")->setChecked(ShowSegments);
    // The bars may not exist yet, so they are looked up each time. They are drawn anew only when
    // they are to be seen.
    if (auto* bars = chart1_->findSeries("Series6")) bars->setVisible(ShowSegments);
    if (ShowSegments) NarisiSegmente(SegmentLength);
    sbRRClick();
    // Comes after PagingOn has been cleared, so the page commands are greyed out.
    applyPagingCommands();
    chart1_->refresh();
}

// One command switches both ways. Switching off leaves the whole reset to Unzoom1Click, which
// expects nothing but the cleared flag.
void TMainForm::Activate1Click() {
    PagingOn = !PagingOn;
    if (!PagingOn) {
        Unzoom1Click();
        return;
    }
    // Segment bars are hidden while paging. CommonOptions[1] is left alone, so Unzoom1Click can
    // bring them back from the stored choice.
    ShowSegments = false;
    button("sbShowSegments")->setChecked(false);
    action("ShowTimeSegments1")->setChecked(false);
    if (auto* bars = chart1_->findSeries("Series6")) bars->setVisible(false);
    chart1_->setScaleLastPage(false);
    chart1_->setPage(1);
    // The page size follows the segment length at this moment; setting another length later does
    // not resize the pages by itself.
    chart1_->setPointsPerPage(PagePoints(SegmentLength, ResampleStep));
    chart1_->undoZoom();
    chart1_->bottomAxis().setAutomatic(true);
    ClearSelectionResults();
    applyPagingCommands();
}

void TMainForm::Chart1PageChange() {
    // A zoom made on the page just left would keep the axis at that page's times.
    chart1_->undoZoom();
    // Another page is another selection for the analyses.
    ClearSelectionResults();
}

void TMainForm::First1Click() {
    // Pages count from 1. The results are not cleared here: the chart's pageChanged signal leads
    // to Chart1PageChange, which does it.
    if (PagingOn) chart1_->setPage(1);
}

void TMainForm::Next1Click() {
    if (PagingOn) chart1_->setPage(chart1_->page() + 1);
}

void TMainForm::Previous1Click() {
    if (PagingOn) chart1_->setPage(chart1_->page() - 1);
}

void TMainForm::Last1Click() {
    if (PagingOn) chart1_->setPage(chart1_->pageCount());
}

// Both editions repeat their dialog while the count is too high, showing the entered length again
// for correction. Cancelling leaves the loop but still goes through finishTimeSegments.
void TMainForm::TimeSegments1Click() {
    if (LongTerm == 1) {
        // Without the time-frequency analysis in the build there is no dialog to show.
        if (auto* dlg = qobject_cast<TtSegFFTDlgBase*>(StartupDialog("TtSegFFTDlgForm"))) {
            for (;;) {
                // The dialog shows the complement to 100: a SegmentOverlap of 75 appears as 25 and
                // is turned back in the same way after acceptance.
                dlg->UpDown2->setPosition(100 - SegmentOverlap);
                dlg->tSegEdit->setLimits(32, 10000);
                dlg->tSegEdit->setValue(SegmentLength);
                dlg->LabelNS->setText(QString::number(SegmentCount));
                dlg->CheckOL->setChecked(SegmentOverlapOn);
                dlg->setResult(QDialog::Rejected);
                if (platform::ui::execDialog(*dlg) != QDialog::Accepted) break;
                SegmentOverlapOn = dlg->CheckOL->isChecked();
                SegmentOverlap = 100 - dlg->UpDown2->position();
                SegmentLength = dlg->tSegEdit->intValue();
                SegmentCount = CountTimeSegments(SegmentLength);
                setReadout("Label29", QString::number(SegmentCount));
                if (SegmentCount > MaxSegments) {
                    platform::ui::beep();
                    platform::ui::warning(tooManySegments());
                    // Goes back to the dialog before the FFT length is taken over, so a refused
                    // entry does not change FftPoints or its option.
                    continue;
                }
                // The FFT length is read from the text of a label; toInt gives 0 if that is not a
                // number. The option entry is set with it so that both agree.
                FftPoints = dlg->LabelFFTdp->text().toInt();
                CommonOptions[205] = FftPoints;
                setReadout("TsegLabel", fromAnsi(SegmentLengthText(SegmentLength, TimeAxisHMS)));
                break;
            }
        }
    } else {
        std::unique_ptr<TtSegDlgForm> own;
        // Unlike the long-term branch, this one can always show a dialog, as it makes its own when
        // needed.
        TtSegDlgForm* dlg = startupOrOwn("TtSegDlgForm", own, this);
        for (;;) {
            dlg->tsegEdit->setValue(SegmentLength);
            dlg->setResult(QDialog::Rejected);
            if (platform::ui::execDialog(*dlg) != QDialog::Accepted) break;
            SegmentLength = dlg->tsegEdit->intValue();
            SegmentCount = CountTimeSegments(SegmentLength);
            if (SegmentCount > MaxSegments) {
                platform::ui::beep();
                platform::ui::warning(tooManySegments());
                continue;
            }
            break;
        }
    }
    finishTimeSegments();
}

// Normalising comes first because the step below is taken from the corrected overlap.
void TMainForm::finishTimeSegments() {
    SegmentOverlap = NormaliseSegmentOverlap(SegmentOverlap, SegmentLength);
    // A stored overlap of 25 gives a step of 25. With overlap off, or outside the long-term
    // edition, the step is 100 whatever overlap is stored.
    SegmentStep = (SegmentOverlapOn && LongTerm == 1) ? SegmentOverlap : 100;
    // Also puts back what the long-term dialog showed of an entry that was cancelled.
    writeSegmentReadouts();
    // The bars depend on the segment length, so visible ones are redrawn; hidden ones wait until
    // they are shown.
    if (ShowSegments) {
        NarisiSegmente(SegmentLength);
        chart1_->refresh();
    }
}

} // namespace tavrin
