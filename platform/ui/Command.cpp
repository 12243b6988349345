#include "platform/ui/Command.h"

#include <new>

#include <QCloseEvent>
#include <QtGlobal>

#include "platform/ui/Named.h"
#include "platform/ui/Ui.h"

namespace platform::ui {

namespace {

// What went wrong, then what was not done. The boundary cannot know how far the command got, so it
// never claims that nothing changed.
std::string stoppedText(const std::exception& e, const char* finishing, const std::string& notDone) {
    if (const auto* u = dynamic_cast<const UnknownName*>(&e))
        return "Internal error: the window has no item named \"" + u->name() + "\".\n" + notDone;
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return std::string("Not enough memory to finish ") + finishing + ".\n" + notDone;
    return std::string("Internal error: ") + e.what() + "\n" + notDone;
}

const char* const kCommandStopped = "The command was stopped.";
const char* const kCloseStopped =
    "Closing was stopped; the window stays open.\nSave what you need, then close it again.";

void report(const std::string& text) {
    qCritical("%s", text.c_str());
    error(text);
}

bool guarded(const std::function<void()>& run, const char* finishing, const char* notDone) {
    try {
        run();
        return true;
    } catch (const std::exception& e) {
        report(stoppedText(e, finishing, notDone));
    } catch (...) {
        report(std::string("Internal error.\n") + notDone);
    }
    return false;
}

} // namespace

std::string stoppedCommandText(const std::exception& e) {
    return stoppedText(e, "the command", kCommandStopped);
}

std::string stoppedCloseText(const std::exception& e) {
    return stoppedText(e, "closing", kCloseStopped);
}

bool runCommand(const std::function<void()>& command) {
    return guarded(command, "the command", kCommandStopped);
}

bool runClose(QCloseEvent& event, const std::function<void()>& handler) {
    if (guarded(handler, "closing", kCloseStopped)) return true;
    // A close event starts out accepted: left so, the window would go with its unsaved data.
    event.ignore();
    return false;
}

bool runCloseUnlessKept(QCloseEvent& event, const std::function<bool()>& handler) {
    bool goes = true;
    if (!runClose(event, [&] { goes = handler(); })) return false;
    if (!goes) event.ignore();
    return goes;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    const auto deliver = [&] { handled = QApplication::notify(receiver, event); };
    if (event->type() == QEvent::Close)
        runClose(*static_cast<QCloseEvent*>(event), deliver);
    else
        runCommand(deliver);
    return handled;
}

} // namespace platform::ui
