/*
 * Pure functions of the dialog's settings: the colour map is rebuilt whole on each call, with
 * later layers painted over earlier ones.
 */
#include "analysis/interchange/CsvColours.h"

#include <algorithm>

namespace tavrin {

TCsvColours CsvColourMap(int offset, int dataColumn, int markerColumn, bool markersOn, int count) {
    TCsvColours c;
    count = std::max(count, 0);
    const int skipped = std::min(std::max(offset, 0), 20);
    c.Grid.assign(25, std::vector<uint32_t>(static_cast<size_t>(count), kColInfoBk));
    auto paint = [&](int column, int fromRow, uint32_t colour) {
        // A column outside 1..count paints nothing, so a count of 0 is harmless here.
        if (column < 1 || column > count) return;
        for (int r = fromRow; r <= 25; ++r) c.Grid[static_cast<size_t>(r - 1)][static_cast<size_t>(column - 1)] = colour;
    };
    for (int r = 1; r <= skipped; ++r)
        for (auto& cell : c.Grid[static_cast<size_t>(r - 1)]) cell = kColSkipped;
    paint(dataColumn, skipped + 1, kColMoneyGreen);
    // Painted last, so blue wins where marker and data share a column.
    if (markersOn) paint(markerColumn, skipped + 1, kColSkyBlue);
    // The list clamps where the grid ignores: data column 7 of 5 marks list row 5 but no grid
    // column.
    const int listData = std::min(dataColumn, count);
    c.List.assign(static_cast<size_t>(count), kColWhite);
    if (listData >= 1) c.List[static_cast<size_t>(listData - 1)] = kColMoneyGreen;
    if (markersOn && markerColumn >= 1 && markerColumn <= count) c.List[static_cast<size_t>(markerColumn - 1)] = kColSkyBlue;
    return c;
}

int CsvOffsetStep(int offset, bool up) { return up ? std::min(offset + 1, 21) : std::max(offset - 1, 0); }

int CsvColumnStep(int column, int count, bool up) {
    // A column beyond count also wraps: 7 of 5 steps up to 1, yet down to 6.
    if (up) return column >= count ? 1 : column + 1;
    return column <= 1 ? count : column - 1;
}

} // namespace tavrin
