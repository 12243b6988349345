#include "analysis/core/OptionColor.h"

#include <QApplication>
#include <QPalette>

namespace tavrin {

QColor OptionColor(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    if ((v & 0xFF000000u) == 0x80000000u) {
        // System colours by their index; the roles that carry the same meaning on this desktop.
        const QPalette pal = QApplication::palette();
        switch (v & 0xFF) {
        case 5:
            return pal.color(QPalette::Base); // window background
        case 8:
            return pal.color(QPalette::Text); // window text
        case 13:
            return pal.color(QPalette::Highlight); // highlight
        case 14:
            return pal.color(QPalette::HighlightedText);
        case 15:
            return pal.color(QPalette::Button); // button face
        case 18:
            return pal.color(QPalette::ButtonText); // button text
        case 4:
            return pal.color(QPalette::Window); // menu
        case 7:
            return pal.color(QPalette::WindowText); // menu text
        default:
            return pal.color(QPalette::Window);
        }
    }
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

} // namespace tavrin
