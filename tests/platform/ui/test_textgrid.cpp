// The text grid's column fitting: every column as wide as its widest cell, whatever the row count
// and wherever the widest cell stands; its fixed rows and columns stay in view as it scrolls.
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "platform/ui/TextGrid.h"
#include "platform/ui/Ui.h"

using platform::ui::TextGrid;

TEST(TextGrid, EveryColumnFitsItsWidestCellAtAnyRowCount) {
    struct Case {
        int rows, wideRow;
        std::string heading, filler, wide;
    } cases[] = {
        // A heading as long as the widest number wins no tie.
        {10, 5, "HF Power", "98.074", "1298.074"},
        {100, 70, "HF Power", "98.074", "1298.074"},
        {300, 299, "HF Power", "98.074", "1298.074"},
        // The widest text is not the longest.
        {300, 150, "Tot.", "iiiiiiiiiiii", "WWWWWWW"},
        // A text with other characters than digits among numbers.
        {300, 2, "LF/HF", "1.459", "---"},
        {300, 200, "(ms)", "11.111", "-0.000"},
    };
    const int margin = 2 * (TextGrid().style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    for (const Case& c : cases) {
        std::vector<std::string> cells;
        for (int r = 0; r < c.rows; ++r) {
            cells.push_back(std::to_string(r));
            cells.push_back(r == 0 ? c.heading : r == c.wideRow ? c.wide : c.filler);
        }
        TextGrid grid;
        grid.setCells(2, c.rows, cells);
        grid.fitColumns(0);
        const QFontMetrics fm(grid.font());
        for (int col = 0; col < 2; ++col) {
            int widest = 0;
            for (int r = 0; r < c.rows; ++r)
                widest = std::max(widest, fm.horizontalAdvance(platform::ui::fromAnsi(grid.cell(col, r))));
            EXPECT_GE(grid.columnWidth(col) - margin, widest) << c.rows << " " << c.wide << " column " << col;
            EXPECT_LE(grid.columnWidth(col), std::max(widest + 8, grid.horizontalHeader()->minimumSectionSize())) << c.rows << " " << c.wide << " column " << col;
        }
    }
}

namespace {

// The cell a person sees at a point of the grid's viewport: the fixed panes lie over the grid.
QModelIndex shownAt(TextGrid& grid, QPoint inViewport) {
    const QPoint inGrid = grid.viewport()->mapTo(&grid, inViewport);
    QWidget* w = grid.childAt(inGrid);
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* view = qobject_cast<QTableView*>(p)) return view->indexAt(view->viewport()->mapFrom(&grid, inGrid));
    return {};
}

// Two heading rows and a time column over `rows` x `cols` numbers.
std::vector<std::string> table(int cols, int rows) {
    std::vector<std::string> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            cells.push_back(r == 0   ? (c == 0 ? "Time" : "Heading " + std::to_string(c))
                            : r == 1 ? (c == 0 ? "(s)" : "(ms)")
                            : c == 0 ? std::to_string(150 + 300 * (r - 2))
                                     : std::to_string(c * 1000 + r) + ".000");
    return cells;
}

} // namespace

TEST(TextGrid, FixedRowsAndColumnStayInViewWhileTheKeysScrollTheRest) {
    struct Step {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        bool lastRow, lastCol;
    } steps[] = {
        // The first key takes the first cell, as in any table.
        {"Page Down x 2", {{Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_PageDown, Qt::NoModifier}}, false, false},
        {"End", {{Qt::Key_End, Qt::NoModifier}}, false, true},
        {"Ctrl+End", {{Qt::Key_End, Qt::ControlModifier}}, true, true},
        {"Ctrl+Home, Right x 40, Page Down x 200",
         [] {
             std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> k{{Qt::Key_Home, Qt::ControlModifier}};
             for (int i = 0; i < 40; ++i) k.emplace_back(Qt::Key_Right, Qt::NoModifier);
             for (int i = 0; i < 200; ++i) k.emplace_back(Qt::Key_PageDown, Qt::NoModifier);
             return k;
         }(),
         true, true},
        {"Up x 3, Left x 5", {{Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier},
          {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier},
          {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier}}, false, false},
    };
    const int cols = 40, rows = 290;
    QWidget window;
    window.resize(700, 420);
    TextGrid grid(&window);
    grid.setGeometry(10, 10, 680, 400);
    grid.setCells(cols, rows, table(cols, rows));
    grid.setFixedCols(1);
    grid.setFixedRows(2, QColor(0xDA, 0xDA, 0xDA));
    grid.fitColumns(56);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid.setFocus();
    QCoreApplication::processEvents();
    const int headH = grid.rowHeight(0) + grid.rowHeight(1), timeW = grid.columnWidth(0);
    const QSize vp = grid.viewport()->size();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        for (const auto& [key, mods] : s.keys) QTest::keyClick(&grid, key, mods);
        QCoreApplication::processEvents();
        const QModelIndex current = grid.currentIndex();
        ASSERT_TRUE(current.isValid());
        if (s.lastRow) {
            EXPECT_EQ(current.row(), rows - 1);
        }
        if (s.lastCol) {
            EXPECT_EQ(current.column(), cols - 1);
        }
        EXPECT_GT(grid.verticalScrollBar()->value(), 0);
        // The heading cells above the body's columns, the time cells beside its rows, "Time" at the corner.
        EXPECT_EQ(shownAt(grid, {2, 2}), grid.model()->index(0, 0));
        EXPECT_EQ(shownAt(grid, {2, headH - 2}), grid.model()->index(1, 0));
        for (int x = timeW + 2; x < vp.width(); x += 37) {
            const QModelIndex body = grid.indexAt({x, headH + 2});
            EXPECT_EQ(shownAt(grid, {x, 2}), grid.model()->index(0, body.column())) << x;
            EXPECT_EQ(shownAt(grid, {x, headH - 2}), grid.model()->index(1, body.column())) << x;
        }
        for (int y = headH + 2; y < vp.height(); y += 11) {
            const QModelIndex body = grid.indexAt({timeW + 2, y});
            EXPECT_EQ(shownAt(grid, {2, y}), grid.model()->index(body.row(), 0)) << y;
        }
        // The rows scroll whole: the first one beneath the headings starts right under them, at
        // the end too (no row half under the headings), and the last row is then wholly in view.
        EXPECT_EQ(grid.visualRect(grid.indexAt({timeW + 2, headH + 1})).top(), headH);
        if (grid.verticalScrollBar()->value() == grid.verticalScrollBar()->maximum()) {
            EXPECT_LE(grid.visualRect(grid.model()->index(rows - 1, 0)).bottom(), vp.height());
        }
        // The cell the keys reached shows beside them, whole.
        const QRect cell = grid.visualRect(current);
        EXPECT_GE(cell.top(), headH);
        EXPECT_GE(cell.left(), current.column() >= 1 ? timeW : 0);
        EXPECT_LE(cell.bottom(), vp.height());
        EXPECT_LE(cell.right(), vp.width());
        EXPECT_EQ(shownAt(grid, cell.center()), current);
    }
    // The wheel over the headings scrolls the table, and the headings follow it.
    const int before = grid.indexAt({timeW + 2, headH + 2}).row();
    QWheelEvent wheel(QPointF(timeW + 20, 5), grid.viewport()->mapToGlobal(QPointF(timeW + 20, 5)), {}, {0, 120},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QWidget* heading = grid.childAt(grid.viewport()->mapTo(&grid, QPoint(timeW + 20, 5)));
    ASSERT_NE(heading, nullptr);
    QCoreApplication::sendEvent(heading, &wheel);
    QCoreApplication::processEvents();
    // A notch moves some rows, not a few pixels.
    EXPECT_LE(grid.indexAt({timeW + 2, headH + 2}).row(), before - 2);
    EXPECT_EQ(shownAt(grid, {2, headH + 2}), grid.model()->index(grid.indexAt({timeW + 2, headH + 2}).row(), 0));
}

TEST(TextGrid, WithoutFixedRowsOrColumnsNothingLiesOverTheCells) {
    TextGrid grid;
    grid.resize(400, 300);
    grid.setCells(10, 100, table(10, 100));
    grid.setFixedRows(2, QColor(0xDA, 0xDA, 0xDA)); // coloured and fixed
    grid.setFixedRows(0, QColor());
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(shownAt(grid, {2, 2}), grid.indexAt({2, 2}));
    EXPECT_GT(grid.indexAt({2, 2}).row(), 50);
}
