/*
 * Builds the dialog in which the five frequency bands and the n.u. limit are edited, and runs it.
 * Edit loads a TBandEntries into the controls, shows the dialog modally and copies the controls
 * back only when it ended with 1. In between, toggling a check box calls FormCreate, which sets
 * which edits are enabled, and OKBtnClick reads that enabled state to decide what to validate.
 * RunBandLimits passes Edit and an error box to EditBandLimits as callbacks.
 */
#include "analysis/frame/AreaDlg.h"

#include <memory>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/core/Services.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::ui::NumEdit;

namespace {
// Indexed by band number like the control arrays and the entries, so both tables must keep the
// order ULF to VHF.
const char* kCaptions[] = {"ULF - Ultra Low Frequency Band", "VLF - Very Low Frequency Band",
                           "LF - Low Frequency Band", "HF - High Frequency Band", "VHF - Very High Frequency Band"};
const char* kNames[] = {"ULF", "VLF", "LF", "HF", "VHF"};

// The enabled state set here is more than looks: OKBtnClick skips a band whose minimum edit is
// disabled.
void colour(QWidget* w, bool on) {
    w->setEnabled(on);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, on ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
    w->setPalette(p);
}
} // namespace

TAreaDlgForm::TAreaDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AreaDlgForm");
    setWindowTitle(QStringLiteral("Area Limits"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* col = new QVBoxLayout(this);
    // Top to bottom: VHF, HF, LF, VLF, ULF.
    for (int b = 4; b >= 0; --b) {
        auto* box = new QGroupBox(QString::fromLatin1(kCaptions[b]), this);
        // Object names run GroupBox1 to GroupBox4 for VLF to VHF and GroupBox5 for ULF, while the
        // check boxes and edits below are named by b itself, 0 to 4.
        box->setObjectName(QStringLiteral("GroupBox%1").arg(b == 0 ? 5 : b));
        box->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: blue; }"));
        auto* row = new QHBoxLayout(box);
        CheckInt[b] = new QCheckBox(QStringLiteral("Enabled"), box);
        CheckInt[b]->setObjectName(QStringLiteral("CheckInt%1").arg(b));
        fminEdit[b] = new NumEdit(box, 0, 5, 4, std::string("Invalid ") + kNames[b] + " MINIMUM entry!");
        fminEdit[b]->setObjectName(QStringLiteral("f%1minEdit").arg(b));
        fmaxEdit[b] = new NumEdit(box, 0, 5, 4, std::string("Invalid ") + kNames[b] + " MAXIMUM entry!");
        fmaxEdit[b]->setObjectName(QStringLiteral("f%1maxEdit").arg(b));
        for (NumEdit* e : {fminEdit[b], fmaxEdit[b]}) e->setMaxLength(10);
        row->addWidget(CheckInt[b]);
        row->addWidget(new QLabel(QStringLiteral("from"), box));
        row->addWidget(fminEdit[b]);
        row->addWidget(new QLabel(QStringLiteral("Hz    to"), box));
        row->addWidget(fmaxEdit[b]);
        row->addWidget(new QLabel(QStringLiteral("Hz"), box));
        GroupBox[b] = box;
        col->addWidget(box);
        connect(CheckInt[b], &QCheckBox::toggled, this, &TAreaDlgForm::FormCreate);
    }
    auto* nu = new QHBoxLayout;
    VLFLabel = new QLabel(QStringLiteral("Low Frequency Limit for n.u. Calculation (Hz):"), this);
    VLFEdit = new NumEdit(this, 0, 1, 4, "Invalid Frequency entry!");
    VLFEdit->setObjectName("VLFEdit");
    VLFEdit->setMaxLength(10);
    nu->addWidget(VLFLabel);
    nu->addWidget(VLFEdit);
    nu->addWidget(new QLabel(QStringLiteral("Hz"), this));
    col->addLayout(nu);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    col->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &TAreaDlgForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TAreaDlgForm::reject);
    // The check boxes start unchecked, so this first pass disables all ten band edits until a box
    // is checked.
    FormCreate();
}

void TAreaDlgForm::SetCompactLayout(bool compact) {
    // Must be set before the FormCreate call below, which picks its branch by compact_.
    compact_ = compact;
    for (int b : {0, 4}) GroupBox[b]->setVisible(!compact);
    for (int b = 0; b < 5; ++b) CheckInt[b]->setVisible(!compact);
    VLFLabel->setVisible(!compact);
    VLFEdit->setVisible(!compact);
    FormCreate();
}

void TAreaDlgForm::FormCreate() {
    if (compact_) {
        // The check boxes are hidden in this layout, so a band left unchecked must not lock its
        // edits.
        for (int b = 1; b <= 3; ++b) {
            colour(fminEdit[b], true);
            colour(fmaxEdit[b], true);
        }
        return;
    }
    for (int b = 0; b < 5; ++b) {
        const bool on = CheckInt[b]->isChecked();
        colour(fminEdit[b], on);
        colour(fmaxEdit[b], on);
    }
}

void TAreaDlgForm::OKBtnClick() {
    for (int b = 0; b < 5; ++b) {
        // The entry of a band that is switched off cannot hold up OK.
        if (!fminEdit[b]->isEnabled()) continue;
        // Returning without done() keeps the dialog open at the first entry that fails, the
        // minimum being checked before the maximum.
        if (!fminEdit[b]->checkEntry() || !fmaxEdit[b]->checkEntry()) return;
    }
    if (VLFEdit->isVisible() || !compact_)
        if (!VLFEdit->checkEntry()) return;
    done(1);
}

// Qt also comes here for Escape and the window's close button, so those end with 2 like Cancel,
// and Edit treats them as cancelled.
void TAreaDlgForm::reject() {
    done(2);
}

bool TAreaDlgForm::Edit(TBandEntries& e) {
    for (int b = 0; b < 5; ++b) {
        fmaxEdit[b]->setValue(e.bands.High[b]);
        fminEdit[b]->setValue(e.bands.Low[b]);
        CheckInt[b]->setChecked(e.bands.Enabled[b]);
    }
    VLFEdit->setValue(e.nuLimit);
    // Needed although setChecked is connected to it: toggled fires only when a state changes, so
    // loading the same states again would not refresh the edits.
    FormCreate();
    if (platform::ui::execDialog(*this) != 1) return false;
    for (int b = 0; b < 5; ++b) {
        e.bands.Enabled[b] = CheckInt[b]->isChecked();
        // A switched-off band passes OK unchecked and may hold an unusable entry; its limit in e
        // then keeps the old value.
        if (fminEdit[b]->entryValid()) e.bands.Low[b] = fminEdit[b]->value();
        if (fmaxEdit[b]->entryValid()) e.bands.High[b] = fmaxEdit[b]->value();
    }
    if (VLFEdit->entryValid()) e.nuLimit = VLFEdit->value();
    return true;
}

TAreaDlgForm* AreaDlgForm() {
    // The cast gives nullptr both for a missing dialog and for one of another class.
    return qobject_cast<TAreaDlgForm*>(StartupDialog("TAreaDlgForm"));
}

bool RunBandLimits(double& nuLimit, double scale, const TBandMessages& messages, QWidget* parent) {
    TAreaDlgForm* dlg = AreaDlgForm();
    // Owns the fallback dialog until this function returns, so the raw pointer captured by the
    // lambda below stays valid during the call. parent is used only in this case.
    std::unique_ptr<TAreaDlgForm> local;
    if (!dlg) {
        local = std::make_unique<TAreaDlgForm>(parent);
        dlg = local.get();
    }
    return EditBandLimits(
        FrequencyBands, nuLimit, CommonOptions[71], scale, messages,
        [dlg](TBandEntries& e) { return dlg->Edit(e); },
        [](const std::string& text) {
            platform::ui::beep();
            platform::ui::message(platform::ui::MsgKind::Error, text, platform::ui::BtnRetry, platform::ui::Retry);
        });
}

} // namespace tavrin
