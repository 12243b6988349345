#pragma once
// Top-level windows always open on a screen: a first size or a stored placement (maybe written on
// a larger screen, or damaged) is clamped so that the window with its frame lies inside the
// available geometry of the screen it belongs to.
#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

namespace platform::ui {

// The frame rectangle moved and shrunk into `available`. Values are taken as 64-bit so that any
// stored number (2147483647 too) is safe.
QRect fitInto(long long x, long long y, long long width, long long height, const QRect& available);

// The frame a window manager puts around a window: the real one once the window has been shown,
// else a usual title bar and border.
QMargins frameMargins(const QWidget& window);

// The screen whose area holds the point, else the window's own screen, else the primary one.
QScreen* screenFor(const QWidget& window, const QPoint& at);

// Sets the window's geometry (client area, as QWidget::setGeometry takes) so that its frame lies
// inside the available geometry of the screen that holds the rectangle's centre.
void placeWindow(QWidget& window, long long x, long long y, long long width, long long height);

// A first size: the window at most this big, centred on its screen's available area.
void sizeWindow(QWidget& window, int width, int height);

} // namespace platform::ui
