#pragma once
// Windows keep their commands, buttons and menus by name; a name not there gives nullptr.
#include <map>

#include <QString>

class QAction;
class QKeySequence;
class QMenu;
class QWidget;

namespace platform::ui {

// Closes a window after the event being handled (its handler is still running in it): the MDI
// sub-window that holds it, or the window itself.
void closeDeferred(QWidget* window);

// A menu command named for look-up, with its shortcut when one is given, kept in `into` by name.
QAction* addNamedAction(std::map<QString, QAction*>& into, QMenu* menu, const QString& name, const QString& caption,
                        const QKeySequence& key);

template <class T> T* findNamed(const std::map<QString, T*>& items, const QString& name) {
    const auto it = items.find(name);
    return it == items.end() ? nullptr : it->second;
}

} // namespace platform::ui
