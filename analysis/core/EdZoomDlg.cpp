#include "analysis/core/EdZoomDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/core/ZoomRange.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::ui::NumEdit;

TEdZoomDlgForm::TEdZoomDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName("EdZoomDlgForm");
    setWindowTitle(QStringLiteral("Zoom"));
    auto* col = new QVBoxLayout(this);

    // Hours run on past 24, so the later days of a long record can be typed.
    const char* const hours = "You must enter the value between 0 and 999!";
    const char* const sixty = "You must enter the value between 0 and 59!";
    PanelHMS = new QFrame(this);
    PanelHMS->setFrameShape(QFrame::StyledPanel);
    auto* gh = new QGridLayout(PanelHMS);
    FromHour = new NumEdit(PanelHMS, 0, kMaxZoomHours, 0, hours);
    FromMin = new NumEdit(PanelHMS, 0, 59, 0, sixty);
    FromSec = new NumEdit(PanelHMS, 0, 59, 0, sixty);
    ToHour = new NumEdit(PanelHMS, 0, kMaxZoomHours, 0, hours);
    ToMin = new NumEdit(PanelHMS, 0, 59, 0, sixty);
    ToSec = new NumEdit(PanelHMS, 0, 59, 0, sixty);
    gh->addWidget(new QLabel(QStringLiteral(" From (h:m:s) :"), PanelHMS), 0, 0);
    gh->addWidget(new QLabel(QStringLiteral(" To (h:m:s) :"), PanelHMS), 1, 0);
    int c = 1;
    for (NumEdit* e : {FromHour, FromMin, FromSec})
        gh->addWidget(e, 0, c++);
    c = 1;
    for (NumEdit* e : {ToHour, ToMin, ToSec})
        gh->addWidget(e, 1, c++);
    col->addWidget(PanelHMS);

    PanelSec = new QFrame(this);
    PanelSec->setFrameShape(QFrame::StyledPanel);
    auto* gs = new QGridLayout(PanelSec);
    FromEdit = new NumEdit(PanelSec, 0, 1000000, 0, "Invalid MINIMUM entry!");
    ToEdit = new NumEdit(PanelSec, 1, 10000000, 0, "Invalid MAXIMUM entry!");
    gs->addWidget(new QLabel(QStringLiteral(" From (s) :"), PanelSec), 0, 0);
    gs->addWidget(FromEdit, 0, 1);
    gs->addWidget(new QLabel(QStringLiteral(" To (s) :"), PanelSec), 1, 0);
    gs->addWidget(ToEdit, 1, 1);
    col->addWidget(PanelSec);

    for (NumEdit* e : {FromHour, FromMin, FromSec, ToHour, ToMin, ToSec, FromEdit, ToEdit})
        e->installEventFilter(this);

    CheckBox1 = new QCheckBox(QStringLiteral("Auto Scale"), this);
    connect(CheckBox1, &QCheckBox::toggled, this, &TEdZoomDlgForm::CheckBox1Click);
    col->addWidget(CheckBox1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TEdZoomDlgForm::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    col->addWidget(buttons);
    showPanel(false);
}

void TEdZoomDlgForm::showPanel(bool hms) {
    hms_ = hms;
    PanelHMS->setVisible(hms);
    PanelSec->setVisible(!hms);
}

bool TEdZoomDlgForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) CheckBoxFalse();
    return QDialog::eventFilter(watched, event);
}

void TEdZoomDlgForm::CheckBoxFalse() {
    CheckBox1->setChecked(false);
}

void TEdZoomDlgForm::CheckBox1Click() {
    if (!CheckBox1->isChecked()) return;
    // The record's start and end in the terms the boxes are read back in.
    const double offset = RecordingStartTime * 86400.0;
    FromEdit->setValue(offset);
    ToEdit->setValue(offset + RecordEnd);
    const ClockParts start = ClockPartsOf(RecordingStartTime);
    FromHour->setValue(start.hours);
    FromMin->setValue(start.minutes);
    FromSec->setValue(start.seconds);
    const ClockParts end = ClockPartsOf(RecordingStartTime + RecordEnd / 86400.0);
    ToHour->setValue(end.hours);
    ToMin->setValue(end.minutes);
    ToSec->setValue(end.seconds);
}

void TEdZoomDlgForm::OKBtnClick() {
    const bool autoScale = CheckBox1->isChecked();
    if (!autoScale) {
        // Only the boxes of the panel shown count; "Auto Scale" ignores them all.
        const std::vector<NumEdit*> boxes =
            hms_ ? std::vector<NumEdit*>{FromHour, FromMin, FromSec, ToHour, ToMin, ToSec}
                 : std::vector<NumEdit*>{FromEdit, ToEdit};
        for (NumEdit* e : boxes)
            if (!e->checkEntry()) return;
    }
    if (autoScale) {
        ZoomFrom = 0;
        ZoomTo = RecordEnd;
    } else if (hms_) {
        ZoomFrom = ElapsedFromClock(FromHour->intValue(), FromMin->intValue(), FromSec->intValue(),
                                    RecordingStartTime);
        ZoomTo =
            ElapsedFromClock(ToHour->intValue(), ToMin->intValue(), ToSec->intValue(), RecordingStartTime);
    } else {
        ZoomFrom = ElapsedFromAxisSeconds(FromEdit->value(), RecordingStartTime);
        ZoomTo = ElapsedFromAxisSeconds(ToEdit->value(), RecordingStartTime);
    }
    accept();
}

} // namespace tavrin
