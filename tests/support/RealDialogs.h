#pragma once
// Plays the user in the real Qt dialogs (not the scripted prompter): the next modal QFileDialog or
// QMessageBox that opens is answered by keyboard and mouse, as a user would. A dialog awaited in
// vain fails the test within kRealDialogWaitMs, naming what it waited for, and from then on every
// modal window of that test is closed, so that the program under test goes on instead of hanging.
#include <functional>
#include <string>
#include <vector>

#include <QStringList>

class QDialog;

namespace testing_support {

inline constexpr int kRealDialogWaitMs = 10000;
// A modal dialog (a message box, a file dialog or one of the program's own) that no play answers
// holds the program in its loop for ever; watched from main, one left standing this long while the
// program is not busy fails the running test, naming the dialog, and is closed.
inline constexpr int kUnansweredDialogMs = 15000;
inline constexpr int kUnansweredWatchTickMs = 500;
void watchUnansweredDialogs();

// Polls from the event loop (also the nested loops of modal dialogs) until `ready`, then runs `act`;
// after kRealDialogWaitMs the test fails naming `what` (e.g. "the EDF reader window").
void waitUntil(std::string what, std::function<bool()> ready, std::function<void()> act);

struct FileDialogPlay {
    int entry = 0;            // 1-based filter entry to pick with the keyboard; 0 keeps the shown one
    std::string path;         // file system bytes, typed into the file-name field; empty cancels the dialog
    int shownEntry = 0;       // filled in: the entry the dialog opened with
    QStringList shownFilters{}; // filled in: the entries as the dialog lists them
    bool list = false;          // fill in `listed`
    QStringList listed{};       // filled in: the names the dialog lists in its folder, sorted, once the entry is picked
    QString shownFolder{};      // filled in: the folder the dialog opened in
    bool seen = false;        // filled in: a file dialog did open
};

// Answers the next file dialog with `play` (which must outlive the dialog).
void playNextFileDialog(FileDialogPlay& play);

struct MessageBoxPlay {
    std::string button;       // text of the button to click, e.g. "&Yes" or "OK" ('&' aside); empty presses Escape
    std::string shownText{};  // filled in, as a program text (Windows-1252)
    QString shown{};          // filled in: the text as the box shows it
    bool seen = false;
    std::string picture{};    // when set, the box is saved there as shown, before the click
};

void playNextMessageBox(MessageBoxPlay& play);
// Answers the next message boxes one after the other (`plays` must outlive them).
void playMessageBoxes(std::vector<MessageBoxPlay>& plays);

// Hands the next modal dialog of the program's own (no message box, no file dialog) to `act` once it
// is up; `act` plays the user with the mouse and keyboard.
void playNextDialog(std::function<void(QDialog&)> act);

} // namespace testing_support
