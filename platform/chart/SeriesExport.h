#pragma once
// The data of a chart's series written out: as tab-separated text (one line per point position,
// CR LF) or as an Excel sheet in a minimal BIFF stream of our own (NUMBER and LABEL cells, no
// header row, no index column). No Qt.
#include <optional>
#include <string>
#include <vector>

namespace platform::chart {

// One series: x, y and, for the 3-D views, the depth value of each point; labels optional.
struct ExportSeries {
    std::vector<double> x, y, z;
    bool hasZ = false;
    std::vector<std::string> labels;
    // x is written unless it is the plain sequence 0, 1, 2, ...
    bool plainX() const;
};

// A cell of the sheet: a number, or a text when `isText`.
struct ExportCell {
    std::size_t row = 0, col = 0;
    bool isText = false;
    double number = 0;
    std::string text;
};

// The text of a y value that is no number (NaN).
inline const std::string kNotDefined = "---";

// The cells of the layout, row by row: the first series' point label (when it has labels), then
// for every series x (unless plain), y (kNotDefined for NaN) and z; a series with fewer points
// leaves its cells empty.
std::vector<ExportCell> SeriesCells(const std::vector<ExportSeries>& series, std::size_t* rows = nullptr,
                                    std::size_t* cols = nullptr);

// Tab-separated text of the cells, each line ended by CR LF.
std::string SeriesText(const std::vector<ExportSeries>& series);

// An .xls sheet holds 65,536 rows and 256 columns.
constexpr std::size_t kXlsRows = 65536, kXlsCols = 256;
// The sheet's bytes, or the refusal naming the limit the data exceeds.
struct XlsResult {
    std::string bytes;
    std::optional<std::string> refusal;
};
XlsResult SeriesXls(const std::vector<ExportSeries>& series);

// The shortest decimal text with a point that reads back as the same double ("0.1", "1e-07").
std::string ShortestNumber(double value);

// Writes the series as text (excel false) or as a sheet through a temporary file renamed over the
// target; false with the reason when it was refused or failed (no file is left then).
bool SaveSeriesData(const std::vector<ExportSeries>& series, const std::string& path, bool excel,
                    std::string* error = nullptr);

// The chosen file name with its own extension (if any) replaced by `ext` (".txt"): a dot in a
// folder name is not an extension.
std::string WithExtension(const std::string& path, const std::string& ext);

} // namespace platform::chart
