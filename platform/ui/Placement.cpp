#include "platform/ui/Placement.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform::ui {

QRect fitInto(long long x, long long y, long long width, long long height, const QRect& available) {
    const long long aw = std::max(1, available.width()), ah = std::max(1, available.height());
    const long long w = std::clamp<long long>(width, 1, aw), h = std::clamp<long long>(height, 1, ah);
    const long long left = std::clamp<long long>(x, available.left(), available.left() + aw - w);
    const long long top = std::clamp<long long>(y, available.top(), available.top() + ah - h);
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h));
}

QMargins frameMargins(const QWidget& window) {
    if (window.testAttribute(Qt::WA_WState_Created) && window.isVisible()) {
        const QRect f = window.frameGeometry(), g = window.geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    return QMargins(4, 30, 4, 4);
}

QScreen* screenFor(const QWidget& window, const QPoint& at) {
    if (QScreen* s = QGuiApplication::screenAt(at)) return s;
    if (QScreen* s = window.screen()) return s;
    return QGuiApplication::primaryScreen();
}

void placeWindow(QWidget& window, long long x, long long y, long long width, long long height) {
    const QMargins m = frameMargins(window);
    const long long cx = std::clamp<long long>(x + width / 2, -1000000, 1000000);
    const long long cy = std::clamp<long long>(y + height / 2, -1000000, 1000000);
    QScreen* screen = screenFor(window, QPoint(static_cast<int>(cx), static_cast<int>(cy)));
    if (!screen) {
        window.setGeometry(QRect(0, 0, 640, 480));
        return;
    }
    const QRect frame = fitInto(x - m.left(), y - m.top(), width + m.left() + m.right(),
                                height + m.top() + m.bottom(), screen->availableGeometry());
    window.setGeometry(frame.marginsRemoved(m));
}

void sizeWindow(QWidget& window, int width, int height) {
    const QMargins m = frameMargins(window);
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window.resize(width, height);
        return;
    }
    const QRect avail = screen->availableGeometry();
    const long long fw = static_cast<long long>(width) + m.left() + m.right();
    const long long fh = static_cast<long long>(height) + m.top() + m.bottom();
    const QRect frame = fitInto(avail.left() + (avail.width() - fw) / 2, avail.top() + (avail.height() - fh) / 2,
                                fw, fh, avail);
    window.setGeometry(frame.marginsRemoved(m));
}

void restorePlacement(QWidget& window, const ReadPlacementValue& read, QSize firstSize) {
    auto num = [&](const char* name) -> std::optional<long long> {
        const auto v = read(name);
        if (!v) return std::nullopt;
        try {
            return std::stoll(*v);
        } catch (...) {
            return std::nullopt;
        }
    };
    // A placement stored on a larger screen (or a damaged one) still opens on this screen.
    const auto l = num("Left"), t = num("Top"), w = num("Width"), h = num("Height");
    if (l && t && w && h && *w > 100 && *h > 100) placeWindow(window, *l, *t, *w, *h);
    else sizeWindow(window, firstSize.width(), firstSize.height());
    if (num("State").value_or(0) == 2) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

bool storePlacement(const QWidget& window, const WritePlacementValue& write) {
    const QRect g = window.normalGeometry();
    bool ok = write("Left", std::to_string(g.x()));
    ok = write("Top", std::to_string(g.y())) && ok;
    ok = write("Width", std::to_string(g.width())) && ok;
    ok = write("Height", std::to_string(g.height())) && ok;
    ok = write("State", window.isMaximized() ? "2" : "0") && ok;
    return ok;
}

} // namespace platform::ui
