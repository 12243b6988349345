// Window placement clamped to the screen's available area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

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

// The stored values restore the window; a missing, unreadable or too small one gives the first size.
TEST(Placement, StoredPlacementRestoresOrFallsBackToTheFirstSize) {
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(avail.width(), 700);
    ASSERT_GE(avail.height(), 500);
    std::map<std::string, std::string> stored;
    auto read = [&](const char* name) -> std::optional<std::string> {
        const auto it = stored.find(name);
        return it == stored.end() ? std::nullopt : std::optional(it->second);
    };
    auto write = [&](const char* name, const std::string& value) {
        stored[name] = value;
        return true;
    };
    const QRect inside(avail.left() + 100, avail.top() + 120, 500, 300);
    const QSize first(640, 480);
    struct Case {
        const char* width;
        const char* left; // null: the one of `inside`
        bool restored;
    } cases[] = {
        {"500", nullptr, true},
        {"101", nullptr, true},
        {"100", nullptr, false}, // too narrow to be a real placement
        {"5x0", nullptr, false}, // damaged
        {nullptr, nullptr, false}, // never stored
        {"500", "left", false},  // damaged left
    };
    for (const auto& c : cases) {
        stored = {{"Left", c.left ? c.left : std::to_string(inside.left())},
                  {"Top", std::to_string(inside.top())},
                  {"Height", "300"}};
        if (c.width) stored["Width"] = c.width;
        QWidget w;
        platform::ui::restorePlacement(w, read, first);
        if (c.restored) {
            EXPECT_EQ(w.geometry(), QRect(inside.topLeft(), QSize(std::atoi(c.width), 300))) << c.width;
        } else {
            EXPECT_EQ(w.size(), first) << (c.width ? c.width : "none");
        }
        EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    }

    // What is stored comes back; "State" 2 maximises.
    stored.clear();
    QWidget a;
    a.setGeometry(inside);
    EXPECT_TRUE(platform::ui::storePlacement(a, write));
    EXPECT_EQ(stored, (std::map<std::string, std::string>{{"Left", std::to_string(inside.left())},
                                                          {"Top", std::to_string(inside.top())},
                                                          {"Width", "500"},
                                                          {"Height", "300"},
                                                          {"State", "0"}}));
    stored["State"] = "2";
    QWidget b;
    platform::ui::restorePlacement(b, read, first);
    EXPECT_EQ(b.normalGeometry(), inside);
    EXPECT_TRUE(b.windowState() & Qt::WindowMaximized);
    // A value that cannot be written is reported.
    int calls = 0;
    EXPECT_FALSE(platform::ui::storePlacement(a, [&](const char* name, const std::string&) {
        ++calls;
        return std::string(name) != "Top";
    }));
    EXPECT_EQ(calls, 5);
}
