#pragma once
// Top-level windows always open on a screen: a first size or a stored placement (maybe written on
// a larger screen, or damaged) is clamped so that the window with its frame lies inside the
// available geometry of the screen it belongs to.
#include <functional>
#include <optional>
#include <string>

#include <QMargins>
#include <QRect>
#include <QSize>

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

// A main window's placement as the settings keep it: "Left", "Top", "Width", "Height" (the normal,
// not maximised, client area) and "State" ("2" maximised, "0" not). The caller says where the values
// live, so that each program keeps its own key.
using ReadPlacementValue = std::function<std::optional<std::string>(const char* name)>;
using WritePlacementValue = std::function<bool(const char* name, const std::string& value)>;

// Puts the window where it was stored, inside its screen; without a whole, readable placement wider
// and higher than 100 pixels it gets `firstSize`, centred. A stored "State" of 2 maximises it.
void restorePlacement(QWidget& window, const ReadPlacementValue& read, QSize firstSize);

// Writes all five values; false when one of them could not be written.
bool storePlacement(const QWidget& window, const WritePlacementValue& write);

} // namespace platform::ui
