// Save Data: the text layout read back by a parser of its own, the .xls sheet read back by a small
// BIFF reader written here (the same kind of file was also opened once with python3-xlrd), the
// sheet's limits, and the file-name rule.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "platform/chart/SeriesExport.h"
#include "support/TestFiles.h"

using namespace platform::chart;

namespace {
// Splits at CR LF, then at tabs, keeping empty fields so that column positions can be compared.
// The last line needs its CR LF too: a remainder without one fails the expectation and ends the
// loop.
std::vector<std::vector<std::string>> parseText(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "line without CR LF";
        if (end == std::string::npos) break;
        const std::string line = text.substr(pos, end - pos);
        std::vector<std::string> fields;
        std::size_t f = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', f);
            // Without a further tab the field takes the rest of the line, so "c" followed by two
            // tabs gives three fields, the last two empty.
            fields.push_back(line.substr(f, tab == std::string::npos ? std::string::npos : tab - f));
            if (tab == std::string::npos) break;
            f = tab + 1;
        }
        lines.push_back(fields);
        pos = end + 2;
    }
    return lines;
}

// One decoded cell: text tells whether s or number holds the value.
struct Cell {
    bool text = false;
    double number = 0;
    std::string s;
};
// Records of a BIFF2 worksheet: id, length, body; NUMBER (3), LABEL (4); BOF first, EOF last.
std::map<std::pair<int, int>, Cell> readBiff(const std::string& b, bool* wellFormed) {
    std::map<std::pair<int, int>, Cell> cells;
    // Little-endian word. The bytes go through uint8_t first because a signed char of 0x80 or more
    // would otherwise spread its sign into the high bits.
    auto u16 = [&](std::size_t at) { return unsigned(uint8_t(b[at])) | unsigned(uint8_t(b[at + 1])) << 8; };
    std::size_t pos = 0;
    bool bof = false, eof = false;
    while (pos + 4 <= b.size()) {
        const unsigned id = u16(pos), len = u16(pos + 2);
        const std::size_t body = pos + 4;
        // A record whose body runs past the end stops the walk before any of its body is read; eof
        // is then still false, so the sheet counts as malformed.
        if (body + len > b.size()) break;
        if (pos == 0) bof = id == 0x0009;
        if (id == 0x0003 || id == 0x0004) {
            Cell c;
            const int row = int(u16(body)), col = int(u16(body + 2));
            // The body holds row and column in two bytes each, then three attribute bytes. The
            // value therefore starts at offset 7: eight bytes of a double, or a length byte with
            // the text from offset 8.
            if (id == 0x0003) std::memcpy(&c.number, b.data() + body + 7, 8);
            else c.text = true, c.s = b.substr(body + 8, uint8_t(b[body + 7]));
            cells[{row, col}] = c;
        }
        // Set anew for each record, so it stays true only if the end record is the last one and
        // closes exactly at the final byte.
        eof = id == 0x000A && body + len == b.size();
        pos = body + len;
    }
    *wellFormed = bof && eof;
    return cells;
}

// Two series that together give five columns: label, x and y from the first, y and depth from the
// second, whose x of 0, 1 needs no column.
std::vector<ExportSeries> sample() {
    ExportSeries a; // x not a plain sequence, with labels
    a.x = {0.5, 1.5, 2.5};
    a.y = {10, 0.1, -3.25};
    a.labels = {"a", "", "c"};
    ExportSeries b; // plain x, fewer points, a depth value, a value that is no number
    b.x = {0, 1};
    b.y = {7, std::nan("")};
    b.z = {100, 200.5};
    b.hasZ = true;
    return {a, b};
}
} // namespace

TEST(SeriesExport, TextLayoutReadsBack) {
    const auto lines = parseText(SeriesText(sample()));
    // The NaN becomes "---", while the third row, which the second series does not reach, ends in
    // two empty fields.
    const std::vector<std::vector<std::string>> want = {
        {"a", "0.5", "10", "7", "100"}, {"", "1.5", "0.1", "---", "200.5"}, {"c", "2.5", "-3.25", "", ""}};
    EXPECT_EQ(lines, want);
}

TEST(SeriesExport, SheetCellsReadBack) {
    const XlsResult x = SeriesXls(sample());
    ASSERT_FALSE(x.refusal);
    bool ok = false;
    const auto cells = readBiff(x.bytes, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cells.size(), 12u); // 3 rows x 5 columns, less the empty label and three missing cells
    EXPECT_EQ(cells.at({0, 0}).s, "a");
    EXPECT_TRUE(cells.at({2, 0}).text);
    // The empty label has no record at all, unlike the NaN, which is stored as the text "---".
    EXPECT_EQ(cells.count({1, 0}), 0u);
    EXPECT_DOUBLE_EQ(cells.at({0, 1}).number, 0.5);
    EXPECT_DOUBLE_EQ(cells.at({1, 2}).number, 0.1);
    EXPECT_DOUBLE_EQ(cells.at({2, 2}).number, -3.25);
    EXPECT_DOUBLE_EQ(cells.at({1, 4}).number, 200.5);
    EXPECT_TRUE(cells.at({1, 3}).text);
    EXPECT_EQ(cells.at({1, 3}).s, "---");
    EXPECT_EQ(cells.count({2, 3}), 0u);
}

TEST(SeriesExport, SheetLimitsAreRefusedTextIsNot) {
    ExportSeries big;
    big.y.assign(65537, 1.0);
    big.x.resize(65537);
    for (std::size_t i = 0; i < big.x.size(); ++i) big.x[i] = double(i);
    const XlsResult x = SeriesXls({big});
    ASSERT_TRUE(x.refusal);
    EXPECT_NE(x.refusal->find("65536"), std::string::npos);
    // Exactly 65536 rows still fit, which pins the limit from both sides.
    big.y.resize(65536), big.x.resize(65536);
    EXPECT_FALSE(SeriesXls({big}).refusal);
    std::vector<ExportSeries> wide(129); // 129 series x 2 columns = 258
    // An x of 0.5 is not the plain sequence from 0, so each series needs its own x column; 128
    // such series would just fill the 256 columns.
    for (auto& s : wide) s.x = {0.5}, s.y = {1};
    const XlsResult w = SeriesXls(wide);
    ASSERT_TRUE(w.refusal);
    EXPECT_NE(w.refusal->find("256"), std::string::npos);
    EXPECT_EQ(parseText(SeriesText(wide))[0].size(), 258u);

    testing_support::TempDir dir;
    std::string why;
    // A refused sheet must return false and leave no file behind.
    EXPECT_FALSE(SaveSeriesData(wide, dir.file("w.xls"), true, &why));
    EXPECT_FALSE(std::filesystem::exists(dir.file("w.xls")));
    EXPECT_FALSE(SaveSeriesData(sample(), dir.file("no/such/folder.txt"), false, &why));
    EXPECT_FALSE(why.empty());
    ASSERT_TRUE(SaveSeriesData(sample(), dir.file("s.txt"), false));
    EXPECT_EQ(testing_support::readFile(dir.file("s.txt")), SeriesText(sample()));
}

// Numbers use the fewest digits that read back to the same double, so 0.1 + 0.2 needs seventeen.
// An extension is what follows the last dot of the file name itself: a dot in a folder name is
// left alone, and "a.b.c" loses only ".c".
TEST(SeriesExport, ShortestNumbersAndExtensions) {
    EXPECT_EQ(ShortestNumber(0.1), "0.1");
    EXPECT_EQ(ShortestNumber(100), "100");
    EXPECT_EQ(ShortestNumber(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(ShortestNumber(-2.5e-7), "-2.5e-07");
    EXPECT_EQ(WithExtension("/r/a.txt", ".xls"), "/r/a.xls");
    EXPECT_EQ(WithExtension("/r/a", ".txt"), "/r/a.txt");
    EXPECT_EQ(WithExtension("/r/my.folder/name", ".xls"), "/r/my.folder/name.xls");
    EXPECT_EQ(WithExtension("/r/a.b.c", ".txt"), "/r/a.b.txt");
    EXPECT_EQ(WithExtension("a.XLS", ".txt"), "a.txt");
}
