/*
 * Lays out chart series as a sparse list of cells and writes that list as text or as a binary
 * sheet. SeriesCells alone decides the layout, and both writers consume its result, so the two
 * formats agree on rows and columns. SeriesText depends on the cells coming row by row with rising
 * columns. SaveSeriesData builds the complete output in memory before it touches the target path.
 */
#include "platform/chart/SeriesExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"

namespace platform::chart {

// The comparison is exact, so one slightly different value makes x a written column. An empty x
// counts as plain.
bool ExportSeries::plainX() const {
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != double(i)) return false;
    return true;
}

// The first pass fixes each series' starting column, the second emits the cells. With labels, a
// series with its own x and z and then a plain one, the columns are 0 for labels, 1 to 3 and 4.
// The row count comes from y alone, so surplus labels or x values are not written.
std::vector<ExportCell> SeriesCells(const std::vector<ExportSeries>& series, std::size_t* rowsOut,
                                    std::size_t* colsOut) {
    std::size_t rows = 0, cols = 0;
    const bool labels = !series.empty() && !series[0].labels.empty();
    if (labels) ++cols;
    std::vector<std::size_t> first;
    std::vector<bool> plain;
    for (const ExportSeries& s : series) {
        rows = std::max(rows, s.y.size());
        first.push_back(cols);
        plain.push_back(s.plainX());
        cols += (plain.back() ? 0 : 1) + 1 + (s.hasZ ? 1 : 0);
    }
    std::vector<ExportCell> cells;
    for (std::size_t r = 0; r < rows; ++r) {
        if (labels && r < series[0].labels.size() && !series[0].labels[r].empty())
            cells.push_back({r, 0, true, 0, series[0].labels[r]});
        for (std::size_t k = 0; k < series.size(); ++k) {
            const ExportSeries& s = series[k];
            if (r >= s.y.size()) continue;
            std::size_t c = first[k];
            // Where x is shorter than y, the row index stands in.
            if (!plain[k]) cells.push_back({r, c++, false, r < s.x.size() ? s.x[r] : double(r), {}});
            // A value that is no number (a row without a spectrum) is written as not defined, never
            // as a number or as "nan".
            if (std::isnan(s.y[r]))
                cells.push_back({r, c++, true, 0, kNotDefined});
            else
                cells.push_back({r, c++, false, s.y[r], {}});
            // A missing depth value is written as 0, unlike a missing y, which ends the series.
            if (s.hasZ) cells.push_back({r, c, false, r < s.z.size() ? s.z[r] : 0.0, {}});
        }
    }
    if (rowsOut) *rowsOut = rows;
    if (colsOut) *colsOut = cols;
    return cells;
}

std::string ShortestNumber(double v) {
    char buf[64];
    // Without a precision to_chars gives the shortest form that reads back equal, whatever the
    // locale; 64 bytes are ample for it.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string SeriesText(const std::vector<ExportSeries>& series) {
    std::size_t rows = 0, cols = 0;
    const std::vector<ExportCell> cells = SeriesCells(series, &rows, &cols);
    std::string out;
    std::size_t i = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        std::size_t col = 0;
        // One cursor runs through all cells across the rows; a row without cells leaves it in
        // place.
        for (; i < cells.size() && cells[i].row == r; ++i) {
            // col stays on the last written cell, so the next column costs one tab. Cells in
            // columns 0 and 3 of five get three tabs between them and one after.
            for (; col < cells[i].col; ++col) out += '\t';
            out += cells[i].isText ? cells[i].text : ShortestNumber(cells[i].number);
        }
        // Fills each line to cols - 1 tabs. The sum col + 1 avoids subtracting from an unsigned
        // cols that may be 0.
        for (; col + 1 < cols; ++col) out += '\t';
        out += "\r\n";
    }
    return out;
}

namespace {
// Low byte first; bits above the sixteenth are dropped.
void put16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
// The length field has 16 bits, so a body must stay below 65536 bytes. The longest one built here
// is a label with 263.
void record(std::string& s, unsigned id, const std::string& body) {
    put16(s, id);
    put16(s, unsigned(body.size()));
    s += body;
}
} // namespace

XlsResult SeriesXls(const std::vector<ExportSeries>& series) {
    std::size_t rows = 0, cols = 0;
    const std::vector<ExportCell> cells = SeriesCells(series, &rows, &cols);
    XlsResult out;
    // Both limits are checked before any byte is written, because cells store row and column in 16
    // bits. A refusal leaves bytes empty.
    if (rows > kXlsRows) {
        out.refusal = "The chart has " + std::to_string(rows) + " points; an Excel sheet holds at most 65536 rows.";
        return out;
    }
    if (cols > kXlsCols) {
        out.refusal = "The chart needs " + std::to_string(cols) + " columns; an Excel sheet holds at most 256 columns.";
        return out;
    }
    // BIFF2 worksheet: BOF, code page 1252, dimensions, cells, EOF.
    std::string& s = out.bytes;
    std::string body;
    put16(body, 0x0002);
    put16(body, 0x0010);
    record(s, 0x0009, body);
    body.clear();
    put16(body, 1252);
    record(s, 0x0042, body);
    body.clear();
    put16(body, 0);
    put16(body, unsigned(std::min(rows, kXlsRows)));
    put16(body, 0);
    put16(body, unsigned(cols));
    record(s, 0x0000, body);
    for (const ExportCell& c : cells) {
        body.clear();
        put16(body, unsigned(c.row));
        put16(body, unsigned(c.col));
        body.append(3, '\0'); // cell attributes
        if (c.isText) {
            // The length goes into a single byte, so longer labels are cut at 255 bytes.
            const std::string t = c.text.substr(0, 255);
            body += char(t.size());
            body += t;
            record(s, 0x0004, body);
        } else {
            char d[8];
            std::memcpy(d, &c.number, 8); // little-endian IEEE double, as the format has it
            body.append(d, 8);
            record(s, 0x0003, body);
        }
    }
    record(s, 0x000A, {});
    return out;
}

bool SaveSeriesData(const std::vector<ExportSeries>& series, const std::string& path, bool excel, std::string* error) {
    std::string bytes;
    if (excel) {
        XlsResult x = SeriesXls(series);
        // A refused sheet returns before the write, so an existing target stays as it was.
        if (x.refusal) {
            if (error) *error = *x.refusal;
            return false;
        }
        bytes = std::move(x.bytes);
    } else {
        bytes = SeriesText(series);
    }
    // Zero means success; any other result is turned into the error text, followed by the path.
    if (const int err = platform::sys::writeFileAtomically(path, bytes)) {
        if (error) *error = platform::sys::errorText(err) + "\n" + platform::sys::pathInText(path);
        return false;
    }
    return true;
}

std::string WithExtension(const std::string& path, const std::string& ext) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    // The dot must come after the name's first character, so ".data" becomes ".data.txt" and
    // "/a.b/plot" becomes "/a.b/plot.txt". Only the last extension goes: "plot.v2.csv" becomes
    // "plot.v2.txt".
    if (dot != std::string::npos && dot > nameStart) return path.substr(0, dot) + ext;
    return path + ext;
}

} // namespace platform::chart
