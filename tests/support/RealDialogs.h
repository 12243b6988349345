#pragma once
// Plays the user in the real Qt dialogs (not the scripted prompter): the next modal QFileDialog or
// QMessageBox that opens is answered by keyboard and mouse, as a user would.
#include <string>

#include <QStringList>

namespace testing_support {

struct FileDialogPlay {
    int entry = 0;            // 1-based filter entry to pick with the keyboard; 0 keeps the shown one
    std::string path;         // typed into the file-name field; empty cancels the dialog
    int shownEntry = 0;       // filled in: the entry the dialog opened with
    QStringList shownFilters{}; // filled in: the entries as the dialog lists them
    bool seen = false;        // filled in: a file dialog did open
};

// Answers the next file dialog with `play` (which must outlive the dialog).
void playNextFileDialog(FileDialogPlay& play);

struct MessageBoxPlay {
    std::string button;       // text of the button to click, e.g. "&Yes" or "OK"; empty presses Escape
    std::string shownText{};  // filled in
    bool seen = false;
};

void playNextMessageBox(MessageBoxPlay& play);

} // namespace testing_support
