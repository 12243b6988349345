#pragma once
// Windows keep their commands, buttons and menus by name; a name not there gives nullptr.
#include <map>

#include <QString>

namespace platform::ui {

template <class T> T* findNamed(const std::map<QString, T*>& items, const QString& name) {
    const auto it = items.find(name);
    return it == items.end() ? nullptr : it->second;
}

} // namespace platform::ui
