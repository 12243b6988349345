#pragma once
// Windows keep their commands, buttons, menus, series and report items by name. A name that is not
// there is a fault of the program: the look-up throws UnknownName, which names it, and the command
// boundary (Command.h) ends that command with a clear message instead of dereferencing nothing.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QString>

class QAction;
class QKeySequence;
class QMenu;
class QWidget;

namespace platform::ui {

class UnknownName : public std::logic_error {
public:
    explicit UnknownName(std::string_view name)
        : std::logic_error("No item named \"" + std::string(name) + "\"."), name_(name) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

[[noreturn]] inline void throwUnknownName(std::string_view name) { throw UnknownName(name); }
[[noreturn]] inline void throwUnknownName(const QString& name) { throw UnknownName(name.toStdString()); }

// Closes a window after the event being handled (its handler is still running in it): the MDI
// sub-window that holds it, or the window itself.
void closeDeferred(QWidget* window);

// A menu command named for look-up, with its shortcut when one is given, kept in `into` by name.
QAction* addNamedAction(std::map<QString, QAction*>& into, QMenu* menu, const QString& name, const QString& caption,
                        const QKeySequence& key);

// Keeps a menu's title off its menu bar while the menu holds no visible command, and brings it back
// once it does (unless it was hidden by someone else): a title that opens nothing is not offered.
void hideWhileEmpty(QMenu* menu);

// The item of that name; throws UnknownName when there is none.
template <class Key, class T, class Name> T* findNamed(const std::map<Key, T*>& items, const Name& name) {
    const auto it = items.find(name);
    if (it == items.end() || !it->second) throwUnknownName(name);
    return it->second;
}

// For the few places where a missing item is an answer (a button only some windows have).
template <class Key, class T, class Name> T* findNamedOrNull(const std::map<Key, T*>& items, const Name& name) {
    const auto it = items.find(name);
    return it == items.end() ? nullptr : it->second;
}

} // namespace platform::ui
