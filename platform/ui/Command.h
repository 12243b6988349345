#pragma once
// The command boundary: everything a user starts (a click, a key, a menu command, a timer) runs as
// one event through the application object. A fault inside a command — an unknown name, any other
// exception — ends that command with a clear message; the program and its data stay.
#include <exception>
#include <functional>
#include <string>

#include <QApplication>

class QCloseEvent;

namespace platform::ui {

// The message for a command stopped by this exception.
std::string stoppedCommandText(const std::exception& e);
// The message for a close stopped by this exception: the window stays open with its data.
std::string stoppedCloseText(const std::exception& e);

// Runs one command; returns false when a fault stopped it (after saying so).
bool runCommand(const std::function<void()>& command);

// Runs a window's close handler. A fault keeps the window open: after the message the close event
// is ignored, so nothing the window holds (unsaved edits, work files) goes, and false is returned.
bool runClose(QCloseEvent& event, const std::function<void()>& handler);
// The same for a close handler that may keep the window itself (it returns false, for instance
// when a save the user asked for did not happen): the event is ignored then too.
bool runCloseUnlessKept(QCloseEvent& event, const std::function<bool()>& handler);

// The application object of both programs.
class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform::ui
