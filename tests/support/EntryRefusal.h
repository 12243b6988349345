#pragma once
// Plays a user who types into one number entry of a dialog and presses its OK button, and reports
// what followed: the messages shown, whether the dialog closed and where the focus went.
#include <string>

#include <QAbstractButton>
#include <QDialog>

#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"

namespace testing_support {

struct EntryRefusal {
    int messages = 0;     // shown after OK
    std::string text;     // the last of them
    bool closed = false;  // OK closed the dialog (any modal result)
    bool focused = false; // the entry holds the dialog's focus
};

// The dialog's button captioned OK.
inline QAbstractButton* okButton(QDialog& d) {
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
        if (b->text().remove(QChar('&')) == QStringLiteral("OK")) return b;
    return nullptr;
}

inline EntryRefusal typeAndConfirm(QDialog& d, platform::ui::NumEdit* edit, const std::string& text,
                                   QAbstractButton* ok, const ScriptedUi& ui) {
    const std::size_t before = ui.messages.size();
    d.setResult(0);
    edit->setText(QString::fromStdString(text));
    if (ok) ok->click();
    EntryRefusal r;
    r.messages = static_cast<int>(ui.messages.size() - before);
    if (r.messages > 0) r.text = ui.messages.back().text;
    r.closed = d.result() != 0;
    r.focused = d.focusWidget() == edit;
    return r;
}

inline EntryRefusal typeAndConfirm(QDialog& d, platform::ui::NumEdit* edit, const std::string& text,
                                   const ScriptedUi& ui) {
    return typeAndConfirm(d, edit, text, okButton(d), ui);
}

} // namespace testing_support
