// Window placement clamped to the screen's available area.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/ui/Placement.h"

using platform::ui::fitInto;

// On a 1280 x 800 screen whose task bar takes the lowest 40 pixels (available 0,0 1280 x 760).
TEST(Placement, FrameRectangleMovesAndShrinksIntoTheAvailableArea) {
    const QRect avail(0, 0, 1280, 760);
    struct Case {
        long long x, y, w, h;
        QRect want;
    } cases[] = {
        {100, 50, 800, 600, QRect(100, 50, 800, 600)},             // fits: unchanged
        {3000, 10, 800, 600, QRect(480, 10, 800, 600)},            // stored on a wider screen
        {-500, -200, 800, 600, QRect(0, 0, 800, 600)},             // left of and above the screen
        {0, 0, 1288, 838, QRect(0, 0, 1280, 760)},                 // 1280 x 800 plus a frame
        {10, 10, 2147483647, 2147483647, QRect(0, 0, 1280, 760)},  // damaged Width and Height
        {2147483647, -2147483647LL - 1, 300, 200, QRect(980, 0, 300, 200)},
        {50, 50, 0, -5, QRect(50, 50, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitInto(c.x, c.y, c.w, c.h, avail), c.want) << c.x << " " << c.w;
    // An area that does not start at the origin (a second screen to the right).
    EXPECT_EQ(fitInto(0, 0, 500, 400, QRect(1280, 0, 1024, 768)), QRect(1280, 0, 500, 400));
}

TEST(Placement, WindowOpensInsideItsScreen) {
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    platform::ui::placeWindow(w, avail.right() + 2000, 10, 2147483647, 600);
    w.show();
    EXPECT_TRUE(avail.contains(w.frameGeometry())) << w.frameGeometry().x() << " " << w.frameGeometry().width();
    QWidget first;
    platform::ui::sizeWindow(first, avail.width() + 500, avail.height() + 500);
    first.show();
    EXPECT_TRUE(avail.contains(first.frameGeometry()));
}
