#pragma once
// Windows keep their commands, buttons and menus by name; a name not there gives nullptr.
#include <map>

#include <QString>

class QWidget;

namespace platform::ui {

// Closes a window after the event being handled (its handler is still running in it): the MDI
// sub-window that holds it, or the window itself.
void closeDeferred(QWidget* window);

template <class T> T* findNamed(const std::map<QString, T*>& items, const QString& name) {
    const auto it = items.find(name);
    return it == items.end() ? nullptr : it->second;
}

} // namespace platform::ui
