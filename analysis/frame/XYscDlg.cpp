/*
 * Builds two dialogs for axis limits and hands out their start-up instances. Each constructor
 * creates the controls, wires them and calls FormCreate, which derives the enabled state of the
 * edits from the automatic boxes and runs again on each toggle and each show. OK closes with
 * result 1 once the entries are accepted, and Cancel closes with 2. The accessors look the dialogs
 * up by the same names under which RegisterAxisScaleDialogs enters them, so a name must be changed
 * in both places.
 */
#include "analysis/frame/XYscDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "analysis/core/Services.h"
#include "platform/ui/NumEdit.h"

namespace tavrin {

using platform::ui::NumEdit;

namespace {
// The parent owns the edit, as Qt deletes children with their parent, so no caller has to free it.
NumEdit* numEdit(QWidget* parent, const char* name, double mn, double mx) {
    auto* e = new NumEdit(parent);
    e->setObjectName(name);
    e->setLimits(mn, mx);
    e->setDecimals(0);
    e->setMaxLength(10);
    return e;
}
QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(name);
    return b;
}
} // namespace

TXYscDlgForm::TXYscDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName("XYscDlgForm");
    setWindowTitle(QStringLiteral("XY Axis Scale"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Automatic"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Minimum"), this), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Maximum"), this), 0, 4);
    Label5 = new QLabel(QStringLiteral("Ratio"), this);
    Label6 = new QLabel(this);
    Label7 = new QLabel(QStringLiteral("CCV"), this);
    Label11 = new QLabel(QStringLiteral("[%]"), this);
    CheckXAxisAuto = new QCheckBox(this);
    CheckXAxisAuto->setObjectName("CheckXAxisAuto");
    CheckYAxisAuto = new QCheckBox(this);
    CheckYAxisAuto->setObjectName("CheckYAxisAuto");
    // These limits are only the starting ones: the edits are public, and a caller may set others.
    XminEdit = numEdit(this, "XminEdit", 0, 500);
    XmaxEdit = numEdit(this, "XmaxEdit", 0, 500);
    YminEdit = numEdit(this, "YminEdit", 0, 100);
    YmaxEdit = numEdit(this, "YmaxEdit", 0, 100);
    g->addWidget(Label5, 1, 0);
    g->addWidget(Label6, 1, 1);
    g->addWidget(CheckXAxisAuto, 1, 2);
    g->addWidget(XminEdit, 1, 3);
    g->addWidget(XmaxEdit, 1, 4);
    g->addWidget(Label7, 2, 0);
    g->addWidget(Label11, 2, 1);
    g->addWidget(CheckYAxisAuto, 2, 2);
    g->addWidget(YminEdit, 2, 3);
    g->addWidget(YmaxEdit, 2, 4);
    OKBtn = button(this, "OKBtn", "OK");
    OKBtn->setDefault(true);
    CancelBtn = button(this, "CancelBtn", "Cancel");
    g->addWidget(OKBtn, 3, 3);
    g->addWidget(CancelBtn, 3, 4);
    // The signal also fires when a caller ticks a box in code, so the edits follow at once; it
    // does not fire when the state stays the same.
    connect(CheckXAxisAuto, &QCheckBox::toggled, this, &TXYscDlgForm::FormCreate);
    connect(CheckYAxisAuto, &QCheckBox::toggled, this, &TXYscDlgForm::FormCreate);
    XminEdit->setRefusalText("Invalid MINIMUM entry!");
    YminEdit->setRefusalText("Invalid MINIMUM entry!");
    XmaxEdit->setRefusalText("Invalid MAXIMUM entry!");
    YmaxEdit->setRefusalText("Invalid MAXIMUM entry!");
    // Entries that are no number or out of the range the caller set are refused here; the caller
    // checks the pairs' order.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // The dialog stays open when an entry is refused.
        if (NumEdit::checkEntries({XminEdit, XmaxEdit, YminEdit, YmaxEdit})) done(1);
    });
    connect(CancelBtn, &QPushButton::clicked, this, &TXYscDlgForm::reject);
    // No toggle has happened yet, so the first state of the edits has to be set by hand.
    FormCreate();
}

// Reads nothing but the two boxes, so it may be called at any time and as often as needed.
void TXYscDlgForm::FormCreate() {
    const bool x = !CheckXAxisAuto->isChecked(), y = !CheckYAxisAuto->isChecked();
    XminEdit->setEnabled(x);
    XmaxEdit->setEnabled(x);
    YminEdit->setEnabled(y);
    YmaxEdit->setEnabled(y);
}

// The state is set before the base class handles the event, so it is right when the dialog
// appears.
void TXYscDlgForm::showEvent(QShowEvent* e) {
    FormCreate();
    QDialog::showEvent(e);
}

// QDialog sends Escape and the window's close button through reject as well, so they give 2 just
// as Cancel does, and not Qt's usual 0.
void TXYscDlgForm::reject() {
    done(2);
}

TXscDlgForm::TXscDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName("XscDlgForm");
    setWindowTitle(QStringLiteral("X Axis Scale"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* g = new QGridLayout(this);
    maxEdit = numEdit(this, "maxEdit", 1, 10000);
    // The minimum may lie below zero, while the maximum starts at 1. The two are not compared with
    // each other here.
    minEdit = numEdit(this, "minEdit", -2147483647.0, 10000);
    maxEdit->setRefusalText("Invalid MAXIMUM entry!");
    minEdit->setRefusalText("Invalid MINIMUM entry!");
    g->addWidget(new QLabel(QStringLiteral("&Maximum"), this), 0, 0);
    g->addWidget(maxEdit, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Mi&nimum"), this), 1, 0);
    g->addWidget(minEdit, 1, 1);
    CheckXAuto = new QCheckBox(QStringLiteral("Automatic"), this);
    CheckXAuto->setObjectName("CheckXAuto");
    g->addWidget(CheckXAuto, 2, 0, 1, 2);
    OKBtn = button(this, "OKBtn", "OK");
    OKBtn->setDefault(true);
    CancelBtn = button(this, "CancelBtn", "Cancel");
    g->addWidget(OKBtn, 3, 0);
    g->addWidget(CancelBtn, 3, 1);
    connect(CheckXAuto, &QCheckBox::toggled, this, &TXscDlgForm::FormCreate);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // The maximum is checked first, and the minimum only once the maximum has passed.
        if (maxEdit->checkEntry() && minEdit->checkEntry()) done(1);
    });
    connect(CancelBtn, &QPushButton::clicked, this, &TXscDlgForm::reject);
    FormCreate();
}

void TXscDlgForm::FormCreate() {
    const bool on = !CheckXAuto->isChecked();
    maxEdit->setEnabled(on);
    minEdit->setEnabled(on);
}

void TXscDlgForm::showEvent(QShowEvent* e) {
    FormCreate();
    QDialog::showEvent(e);
}

// As in the XY dialog, Cancel, Escape and the close button all give 2.
void TXscDlgForm::reject() {
    done(2);
}

TXYscDlgForm* XYscDlgForm() {
    // The cast gives nullptr for a missing dialog and for one of another class alike, so callers
    // need a single test.
    return qobject_cast<TXYscDlgForm*>(StartupDialog("TXYscDlgForm"));
}

TXscDlgForm* XscDlgForm() {
    return qobject_cast<TXscDlgForm*>(StartupDialog("TXscDlgForm"));
}

void RegisterAxisScaleDialogs() {
    // The owner becomes the Qt parent, which then deletes the dialog with itself.
    RegisterStartupDialog("TXYscDlgForm", [](QWidget* owner) -> QDialog* { return new TXYscDlgForm(owner); });
    RegisterStartupDialog("TXscDlgForm", [](QWidget* owner) -> QDialog* { return new TXscDlgForm(owner); });
}

} // namespace tavrin
