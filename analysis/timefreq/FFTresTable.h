#pragma once
// The results table of the time segments: one row per segment of the selection, a time column and
// the columns the user ticks (time-domain values of the segment, its Poincare values, the band
// results of its spectrum), under two header rows. A text matrix built from the result arrays, which
// the window shows, saves, copies and prints; plus the save texts of the table and its settings.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/Variable.h"

namespace tavrin {

constexpr int kResultsColumns = 42;

// The per-segment band results, indexed by the segment's 1-based grid number.
struct TSegmentBandArrays {
    std::array<std::span<const double>, 5> power, powerNU, peak;
    std::span<const double> totalPower, totalPowerNU;
    std::span<const uint8_t> nuDefined; // 0: the segment has no n.u. values (nothing above the limit)
};

struct TResultsTableInput {
    std::array<bool, kResultsColumns + 1> columns{}; // [1..42] in table order
    int mode = 1;                                     // 1 RR, 2 HR
    int nnThreshold = 50;
    int firstSegment = 0; // 0-based grid number of the selection's first segment
    int count = 0;        // segments
    int segmentLength = 0, segmentStep = 100;
    bool timeAxisHMS = false;
    double recordingStartTime = 0;
    // Indexed by the segment's place in the selection (1..); none: the time-domain, Poincare and CCV
    // columns show "---". A segment without values (fewer than two beats, SegMean NaN) shows "---" in
    // every column.
    const TSegmentStats* seg = nullptr;
    TSegmentBandArrays bands;
};

// Rows 0 and 1 are the headers, then one row per segment; column 0 is the time.
struct TResultsTable {
    int cols = 1, rows = 2;
    std::vector<std::string> cells; // row-major
    const std::string& at(int col, int row) const { return cells[static_cast<std::size_t>(row * cols + col)]; }
};

TResultsTable BuildResultsTable(const TResultsTableInput& in);

// Every exported row: each cell followed by the separator, then CR LF. With `headers` false the
// two header rows are left out. A separator inside a cell becomes a blank (a comma in a date would
// shift the columns of a comma table).
std::string ExportTableText(const TResultsTable& t, char separator, bool headers);

// The settings grid as six columns of eight rows: label, value, label, value, label, value.
using TSettingsGrid = std::array<std::array<std::string, 8>, 6>;

// The save file of a kind (1 TAB table, 2 TAB table after the 24 settings lines, 3 comma table,
// 4 comma table after the settings as 8 comma lines); an empty line separates settings and table.
std::string ResultsFileText(int kind, const TResultsTable& t, const TSettingsGrid& settings, bool headers);

// The chosen name with its own extension (not a folder's dot) replaced by ".txt" (kinds 1, 2) or
// ".csv" (kinds 3, 4); a name without one gets it appended.
std::string ResultsFileName(const std::string& chosen, int kind);

// A column's two header rows as a narrow printed column shows them, so that each heading stands
// apart from its neighbours. `fits` tells whether a text fits the column. A heading that does not
// fit breaks at a blank or after a '/' onto the second row, before the unit; where no break fits,
// its longest word is shortened to its first letters and a full stop ("Power" to "Pow."), the
// heading's first word last. The unit row is never shortened.
struct THeadingRows {
    std::string top, bottom;
};
THeadingRows FitHeadingRows(const std::string& heading, const std::string& unit,
                            const std::function<bool(const std::string&)>& fits);

// The common options that store the check boxes: t1..t33 at 205 + n, p1..p7 at 280 + n, t34 and t35
// at 253 and 254; and the column (1..42) each box fills.
struct TResultsBox {
    const char* name;
    int option;
    int column;
};
const std::array<TResultsBox, kResultsColumns>& ResultsBoxes();
// The band (0..4) of a column, -1 for columns that belong to no band.
int ColumnBand(int column);

} // namespace tavrin
