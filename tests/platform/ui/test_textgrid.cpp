// The text grid's column fitting: every column as wide as its widest cell, whatever the row count
// and wherever the widest cell stands.
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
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
