/*
 * Lays out a dialog with a row of minimum and maximum boxes for RR and one for heart rate, plus an
 * auto scale tick. Which boxes can be edited follows from the stored mode and the tick, and
 * enableRows applies both. It has to run before the dialog is shown, since the constructor leaves
 * both rows enabled. OK closes the dialog once the enabled boxes pass their checks, and the
 * entries stay in the public fields.
 */
#include "analysis/core/YscDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::ui::NumEdit;

TYscDlgForm::TYscDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName("YscDlgForm");
    setWindowTitle(QStringLiteral("Y Axis Scale"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Minimum"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Maximum"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("RR Interval"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("[ms]"), this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Heart Rate"), this), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("[bpm]"), this), 2, 1);
    RRMinEdit = new NumEdit(this, 0, 10000, 0, "Invalid MINIMUM entry!");
    RRMaxEdit = new NumEdit(this, 1, 10000, 0, "Invalid MAXIMUM entry!");
    HRMinEdit = new NumEdit(this, 0, 10000, 0, "Invalid MINIMUM entry!");
    HRMaxEdit = new NumEdit(this, 1, 10000, 0, "Invalid MAXIMUM entry!");
    grid->addWidget(RRMinEdit, 1, 2);
    grid->addWidget(RRMaxEdit, 1, 3);
    grid->addWidget(HRMinEdit, 2, 2);
    grid->addWidget(HRMaxEdit, 2, 3);
    AutoScaleBox = new QCheckBox(QStringLiteral("Auto Scale "), this);
    grid->addWidget(AutoScaleBox, 3, 0, 1, 2);
    // The signal carries no mode, so the last one stored is applied again; a tick changed from
    // code arrives here too.
    connect(AutoScaleBox, &QCheckBox::toggled, this, [this] { enableRows(mode_); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 4, 0, 1, 4);
    connect(buttons, &QDialogButtonBox::accepted, this, &TYscDlgForm::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TYscDlgForm::enableRows(int rriHrMode) {
    mode_ = rriHrMode;
    // Any mode other than 1 selects the heart rate row.
    const bool rr = rriHrMode == 1;
    const bool manual = !AutoScaleBox->isChecked();
    RRMinEdit->setEnabled(rr && manual);
    RRMaxEdit->setEnabled(rr && manual);
    HRMinEdit->setEnabled(!rr && manual);
    HRMaxEdit->setEnabled(!rr && manual);
}

void TYscDlgForm::OKBtnClick() {
    // Greyed boxes are skipped, so a bad entry in the unused row cannot block OK. The first
    // failing box ends the loop and the dialog stays open.
    for (NumEdit* e : {RRMaxEdit, RRMinEdit, HRMaxEdit, HRMinEdit})
        if (e->isEnabled() && !e->checkEntry()) return;
    accept();
}

} // namespace tavrin
