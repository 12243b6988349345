/*
 * Builds three small modal windows and the edition captions one of them shows. The About box fills
 * its labels as the last step of its construction, from the edition flags, the version text and a
 * memory reading taken at that moment. The two entry dialogs hold number fields and close with OK
 * only after those fields pass their own check; Cancel bypasses the check. The dialogs store
 * nothing themselves: a caller sets the widgets up, runs the dialog and reads the entries back
 * through the public pointers.
 */
#include "fileprep/core/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "fileprep/core/Variable.h"
#include "platform/sys/Sys.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"
#include "shared/FileTexts.h"

namespace pramo {

using platform::ui::fromAnsi;

// The order of the tests decides: NoxaEdition wins over HrtEdition, and the long-term and
// small-animal flags count only when both are off.
TEditionNames AboutNames() {
    if (NoxaEdition) return {"FP", EditionCaptions[3]};
    if (HrtEdition) return {"HRT", EditionCaptions[2]};
    // With flags of 0 or 1 the index is 0, 1, 4 or 5, for example 1 * 4 + 1 = 5 for long-term
    // small-animal. Entries 2 and 3 stay free for the two special editions above.
    return {ProductWord(), EditionCaptions[LongTerm * 4 + SmallAnimal]};
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    setFixedSize(302, 257);
    auto* lay = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    lay->addWidget(panel);
    auto* p = new QVBoxLayout(panel);
    auto* logo = new QLabel(QStringLiteral("velantrix"), panel);
    logo->setObjectName("Image1");
    QFont lf = logo->font();
    lf.setPointSize(lf.pointSize() + 6);
    lf.setItalic(true);
    logo->setFont(lf);
    p->addWidget(logo);
    LabelPrgName = new QLabel(panel);
    QFont nf(QStringLiteral("Arial"), 16);
    nf.setBold(true);
    LabelPrgName->setFont(nf);
    LabelPrgName->setStyleSheet(QStringLiteral("color: red"));
    LabelPrgName->setAlignment(Qt::AlignCenter);
    p->addWidget(LabelPrgName);
    LabelPrg = new QLabel(panel);
    QFont pf = LabelPrg->font();
    pf.setPointSize(15);
    pf.setBold(true);
    LabelPrg->setFont(pf);
    LabelPrg->setWordWrap(true);
    p->addWidget(LabelPrg);
    LabelVer = new QLabel(panel);
    LabelVer->setAlignment(Qt::AlignCenter);
    p->addWidget(LabelVer);
    auto* grid = new QGridLayout;
    p->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("Physical memory available: "), panel), 0, 0);
    PhysMem = new QLabel(panel);
    grid->addWidget(PhysMem, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Memory in Use:"), panel), 1, 0);
    FreeRes = new QLabel(panel);
    grid->addWidget(FreeRes, 1, 1);
    auto* link = new QLabel(QStringLiteral("<a href=\"https://velantrix.example\">velantrix.example</a>"), panel);
    link->setOpenExternalLinks(true);
    p->addWidget(link);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(OKButton, 0, Qt::AlignCenter);
    // Has to come last, because it writes into labels created above that are still null before
    // that.
    FormCreate();
}

// Can run again on an existing box: it only replaces texts, so a repeated call refreshes the
// memory figures.
void TAboutBox::FormCreate() {
    setWindowTitle(platform::ui::fromShown("About " + (NoxaEdition ? EditionCaptions[3] : EditionCaptions[LongTerm * 4 + SmallAnimal])));
    const TEditionNames n = AboutNames();
    LabelPrgName->setText(fromAnsi(n.prgName));
    LabelPrg->setText(fromAnsi(n.prg));
    LabelVer->setText(fromAnsi(VersionText));
    const auto mem = platform::sys::memoryStatus();
    PhysMem->setText(fromAnsi(shared::FormatPhysicalMemory(mem.totalPhysBytes)));
    FreeRes->setText(fromAnsi(shared::FormatMemoryLoad(mem.memoryLoadPercent)));
}

void ShowAboutBox() {
    // The box lives on the stack and leaves its parent's child list when destroyed, so the parent
    // does not delete it a second time. With no active window the parent is null and the box is a
    // top-level window.
    TAboutBox box(QApplication::activeWindow());
    platform::ui::execDialog(box);
}

TYscDlgForm::TYscDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName("YscDlgForm");
    setWindowTitle(QStringLiteral("Y Axis Scale"));
    auto* lay = new QGridLayout(this);
    maxEdit = new platform::ui::NumEdit(this, 1, 10000, 0, "Invalid MAXIMUM entry!");
    maxEdit->setObjectName("maxEdit");
    maxEdit->setMaxLength(10);
    minEdit = new platform::ui::NumEdit(this, 0, 10000, 0, "Invalid MINIMUM entry!");
    minEdit->setObjectName("minEdit");
    minEdit->setMaxLength(10);
    auto* maxL = new QLabel(QStringLiteral("&Maximum"), this);
    maxL->setBuddy(maxEdit);
    auto* minL = new QLabel(QStringLiteral("Mi&nimum"), this);
    minL->setBuddy(minEdit);
    lay->addWidget(maxL, 0, 0);
    lay->addWidget(maxEdit, 0, 1);
    lay->addWidget(minL, 1, 0);
    lay->addWidget(minEdit, 1, 1);
    CheckYAuto = new QCheckBox(QStringLiteral("Automatic"), this);
    CheckYAuto->setObjectName("CheckYAuto");
    lay->addWidget(CheckYAuto, 2, 0, 1, 2);
    // Qt emits clicked for the user's click but not for setChecked. Code that presets the box must
    // call FormCreate itself, or the entries keep their old enabled state.
    connect(CheckYAuto, &QCheckBox::clicked, this, &TYscDlgForm::FormCreate);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    lay->addWidget(OKBtn, 3, 0);
    lay->addWidget(CancelBtn, 3, 1);
    // OK goes through OKBtnClick instead of straight to accept, so that a bad entry can keep the
    // dialog open.
    connect(OKBtn, &QPushButton::clicked, this, &TYscDlgForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TYscDlgForm::FormCreate() {
    const bool on = !CheckYAuto->isChecked();
    maxEdit->setEnabled(on);
    minEdit->setEnabled(on);
}

void TYscDlgForm::OKBtnClick() {
    // With "Automatic" checked the entries are not tested, so leftover text in them cannot block
    // OK. Otherwise the maximum is tested first, and a failure there ends the test before the
    // minimum is looked at.
    if (!CheckYAuto->isChecked() && (!maxEdit->checkEntry() || !minEdit->checkEntry())) return;
    accept();
}

TDialgForm::TDialgForm(QWidget* parent) : QDialog(parent) {
    setObjectName("DialgForm");
    setWindowTitle(QStringLiteral("naslov"));
    auto* lay = new QGridLayout(this);
    // Starting values only. The dialog is reused for different quantities, and askEcgWindow sets
    // its own title, label, limits and refusal text before each showing.
    stevEdit = new platform::ui::NumEdit(this, 1, 10000, 0, "Invalid entry!");
    stevEdit->setObjectName("stevEdit");
    stevEdit->setMaxLength(10);
    Label1 = new QLabel(QStringLiteral("&Maximum"), this);
    Label1->setBuddy(stevEdit);
    lay->addWidget(Label1, 0, 0);
    lay->addWidget(stevEdit, 0, 1);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    lay->addWidget(OKBtn, 1, 0);
    lay->addWidget(CancelBtn, 1, 1);
    connect(OKBtn, &QPushButton::clicked, this, &TDialgForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// An accepted dialog therefore means that the entry passed checkEntry, and callers read the value
// without testing it again.
void TDialgForm::OKBtnClick() {
    if (!stevEdit->checkEntry()) return;
    accept();
}

} // namespace pramo
