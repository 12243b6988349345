/*
 * Lays out twelve line edits, eight labelled ones above four note lines, and takes the field names
 * for messages from the same label table.
 */
#include "analysis/core/PatientDlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace tavrin {

namespace {
// Entry k - 1 belongs to box k, and each text must end in the one character FieldName cuts off.
const char* const kLabels[] = {"Patient Name:", "ID:", "Date of Birth:", "Weight:", "Height:", "Sex:",
                               "Physician:", "Assistant:"};
} // namespace

std::string TPatientDlgForm::FieldName(int k) {
    if (k >= 1 && k <= 8) {
        const std::string label = kLabels[k - 1];
        return label.substr(0, label.size() - 1);
    }
    return "Note, line " + std::to_string(k - 8);
}

TPatientDlgForm::TPatientDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName("PatientDlgForm");
    setWindowTitle(QStringLiteral("Patient Record"));
    auto* g = new QGridLayout(this);
    // Qt's tab order follows creation, so it runs from 1 to 12; element 0 stays null.
    for (int k = 1; k <= 12; ++k) {
        Edit[k] = new QLineEdit(this);
        Edit[k]->setObjectName(QStringLiteral("Edit%1").arg(k));
    }
    int row = 0;
    for (int k = 1; k <= 8; ++k) {
        g->addWidget(new QLabel(QString::fromLatin1(kLabels[k - 1]), this), row, 0);
        // Name, physician and assistant take the whole width; the others a narrow box.
        const bool wide = k == 1 || k == 7 || k == 8;
        g->addWidget(Edit[k], row++, 1, 1, wide ? 3 : 1);
    }
    g->addWidget(new QLabel(QStringLiteral("Note:"), this), row++, 0);
    for (int k = 9; k <= 12; ++k) {
        Edit[k]->setFrame(false);
        g->addWidget(Edit[k], row++, 0, 1, 4);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Either button only closes the dialog with its result; the texts stay in Edit.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The row is 13 here: eight fields, the note label and four note lines precede it.
    g->addWidget(buttons, row, 0, 1, 4);
}

} // namespace tavrin
