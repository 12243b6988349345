#pragma once
// Plays a user who types into one number entry of a dialog and presses its OK button, and reports
// what followed: the messages shown, whether the dialog closed and where the focus went.
#include <functional>
#include <string>

#include <QAbstractButton>
#include <QDialog>
#include <gtest/gtest.h>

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

// One row of a table of entries refused through a command: the command that opens the dialog, the
// entry, a value beyond its range and the refusal.
using EntryPick = std::function<platform::ui::NumEdit*(QDialog&)>;
struct CommandEntryCase {
    const char* name;
    std::function<void()> command;
    EntryPick pick;
    const char* outOfRange;
    std::string refusal;
};

// A dialog handler for a command: shows the dialog, types `text` into the entry `pick` names and
// presses OK; when that was refused the user gives up with Cancel. What followed goes to `seen`.
inline std::function<int(QDialog&)> typeConfirmOrGiveUp(EntryPick pick, std::string text, const ScriptedUi& ui,
                                                       EntryRefusal& seen) {
    return [pick, text, &ui, &seen](QDialog& d) {
        d.show();
        seen = typeAndConfirm(d, pick(d), text, ui);
        d.hide();
        return seen.closed ? d.result() : int(QDialog::Rejected);
    };
}

// One refusal with `text`, the dialog left open and the focus on the entry.
inline void expectRefused(const EntryRefusal& seen, const std::string& text) {
    EXPECT_EQ(seen.messages, 1);
    EXPECT_EQ(seen.text, text);
    EXPECT_FALSE(seen.closed);
    EXPECT_TRUE(seen.focused);
}

} // namespace testing_support
