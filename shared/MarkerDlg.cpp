/*
 * Builds a window with a heading, a read-only text area and an OK button. Heading and Memo start
 * empty, and the caller fills them through the public members.
 */
#include "shared/MarkerDlg.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shared {

TMarkerDlgForm::TMarkerDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName("MarkerDlgForm");
    setWindowTitle(QStringLiteral("List of Event Markers"));
    // No close box: the list is left with OK.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* lay = new QVBoxLayout(this);
    Heading = new QLabel(this);
    lay->addWidget(Heading);
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    // Unwrapped, each marker line stays on one row; long ones are reached with the horizontal
    // scroll bar.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setMinimumSize(420, 300);
    lay->addWidget(Memo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The button box only emits accepted; this connection is what closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    lay->addWidget(buttons);
}

} // namespace shared
