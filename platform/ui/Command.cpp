#include "platform/ui/Command.h"

#include <new>

#include <QtGlobal>

#include "platform/ui/Named.h"
#include "platform/ui/Ui.h"

namespace platform::ui {

std::string stoppedCommandText(const std::exception& e) {
    if (const auto* u = dynamic_cast<const UnknownName*>(&e))
        return "Internal error: the window has no item named \"" + u->name() +
               "\".\nThe command was stopped; your data are unchanged.";
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "Not enough memory to finish the command.\nThe command was stopped.";
    return std::string("Internal error: ") + e.what() + "\nThe command was stopped.";
}

namespace {

void report(const std::string& text) {
    qCritical("%s", text.c_str());
    error(text);
}

} // namespace

bool runCommand(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        report(stoppedCommandText(e));
    } catch (...) {
        report("Internal error.\nThe command was stopped.");
    }
    return false;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    runCommand([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace platform::ui
