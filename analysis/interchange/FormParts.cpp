/*
 * Helpers shared by the converter dialogs: they make widgets owned by the parent passed in, fill
 * the preview, run a dialog and carry out a conversion that needs no settings.
 */
#include "analysis/interchange/FormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "analysis/interchange/ConvertFrame.h"
#include "platform/ui/Ui.h"

namespace tavrin::formparts {

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPlainTextEdit* memo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setStyleSheet(QStringLiteral("background-color: #C0DCC0"));
    return m;
}

// Both buttons are handed back through the reference parameters, already connected. The row itself
// has no parent yet: the caller must add it to the dialog's layout.
QHBoxLayout* buttonRow(QDialog* d, QPushButton*& ok, QPushButton*& cancel) {
    ok = button(d, "OKBtn", "Continue");
    ok->setDefault(true);
    cancel = button(d, "CancelBtn", "Back");
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void setMemo(QPlainTextEdit* m, const std::vector<std::string>& lines) {
    QString text;
    for (const auto& l : lines) text += platform::ui::fromAnsi(PreviewLine(l)) + "\n";
    // Drops the last line break, which would show as an empty line at the end: two lines give
    // "a\nb". An empty list has none to drop.
    if (!text.isEmpty()) text.chop(1);
    m->setPlainText(text);
}

bool accepted(QDialog& d) { return platform::ui::execDialog(d) == QDialog::Accepted; }

// A source that cannot be read ends with a default result. The inner block restores the cursor
// before the commit starts.
TConvertResult simple(const std::string& source, TConversion (*convert)(std::string_view)) {
    std::string bytes;
    if (!ReadSource(source, bytes)) return {};
    TConversion c;
    {
        platform::ui::BusyCursor busy;
        c = convert(bytes);
    }
    return CommitConversion(source, c);
}

} // namespace tavrin::formparts
