#pragma once
// The colouring of the CSV column dialog: which preview cells are skipped header lines, the data
// column or the marker column, and the spin buttons' wrap-around. Colours are 0xRRGGBB.
#include <cstdint>
#include <vector>

namespace tavrin {

constexpr uint32_t kColInfoBk = 0xFFFFE1;    // the tooltip background
constexpr uint32_t kColSkipped = 0xDBDBDB;   // light grey
constexpr uint32_t kColMoneyGreen = 0xC0DCC0;
constexpr uint32_t kColSkyBlue = 0xA6CAF0;
constexpr uint32_t kColWhite = 0xFFFFFF;

struct TCsvColours {
    // Grid[row - 1][column - 1] for preview rows 1..25 and data columns 1..count.
    std::vector<std::vector<uint32_t>> Grid;
    std::vector<uint32_t> List; // rows 0..count-1 of the column list
};

TCsvColours CsvColourMap(int offset, int dataColumn, int markerColumn, bool markersOn, int count);

// Offset: 0..21 without wrap. Columns: 1 down wraps to count, count up wraps to 1.
int CsvOffsetStep(int offset, bool up);
int CsvColumnStep(int column, int count, bool up);

} // namespace tavrin
