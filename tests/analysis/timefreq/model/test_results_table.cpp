/*
 * Exercises the results table from assembled input to saved text. A fixture owns the segment
 * statistics and band arrays, each test changes a few numbers in them, and BuildResultsTable turns
 * them into text cells addressed as (column, row). Column 0 holds the time, rows 0 and 1 hold the
 * heading and the unit, and segments start at row 2. The built table then goes through the text
 * export together with a settings grid. Further tests cover file names, the option behind a
 * column's box and the fitting of wide headings.
 */
#include <memory>

#include <gtest/gtest.h>

#include "analysis/timefreq/FFTresTable.h"
#include "analysis/timefreq/PodatkiTabele.h"

using namespace tavrin;

namespace {

// Three 300 s segments from 00:00:00, band arrays over grid numbers 0..10.
struct TableFixture {
    std::unique_ptr<TSegmentStats> seg = std::make_unique<TSegmentStats>();
    std::array<std::vector<double>, 5> power, nu, peak;
    std::vector<double> total = std::vector<double>(11), totalNU = std::vector<double>(11);
    std::vector<uint8_t> nuDefined = std::vector<uint8_t>(11, 1);
    TResultsTableInput in;

    TableFixture() {
        for (int b = 0; b < 5; ++b) {
            power[b].assign(11, 0);
            nu[b].assign(11, 0);
            peak[b].assign(11, 0);
        }
        // Statistics and band arrays count segments from 1, so with firstSegment left alone the
        // three rows read elements 1 to 3. The step is a percentage of the length: 100 puts the
        // segments end to end, 50 would start one every 150 s.
        in.count = 3;
        in.segmentLength = 300;
        in.segmentStep = 100;
        in.nnThreshold = 50;
        in.seg = seg.get();
        bind();
    }
    // The bands refer to the fixture's vectors instead of copying them, so a test can write
    // f.power[2][1] after construction and the builder sees it. The vectors must therefore have
    // their final size before this runs, and one that is resized later has to be bound again.
    void bind() {
        for (int b = 0; b < 5; ++b) {
            in.bands.power[b] = power[b];
            in.bands.powerNU[b] = nu[b];
            in.bands.peak[b] = peak[b];
        }
        in.bands.totalPower = total;
        in.bands.totalPowerNU = totalNU;
        in.bands.nuDefined = nuDefined;
    }
    // Clears earlier choices first. Chosen columns fill the table from column 1 in ascending
    // option order, so {31, 38} puts 31 in column 1 and 38 in column 2.
    void only(std::initializer_list<int> cols) {
        in.columns = {};
        for (int c : cols) in.columns[c] = true;
    }
};

} // namespace

TEST(ResultsTable, TimeColumnAndHeadersWithoutColumns) {
    TableFixture f;
    TResultsTable t = BuildResultsTable(f.in);
    // With nothing chosen the time column still stands: one column, and two heading rows plus
    // three segments make five rows.
    ASSERT_EQ(t.cols, 1);
    ASSERT_EQ(t.rows, 5);
    EXPECT_EQ(t.at(0, 0), "Time");
    EXPECT_EQ(t.at(0, 1), "(s)");
    // Segment centres 150, 450, 750 s, right-aligned in five characters.
    EXPECT_EQ(t.at(0, 2), "  150");
    EXPECT_EQ(t.at(0, 3), "  450");
    EXPECT_EQ(t.at(0, 4), "  750");
    // A comma table with only the time column: the time and one comma per line.
    EXPECT_EQ(ExportTableText(t, ',', false), "  150,\r\n  450,\r\n  750,\r\n");

    f.in.timeAxisHMS = true;
    // The start time is a fraction of a day, so 10/24 means 10:00:00.
    f.in.recordingStartTime = 10.0 / 24.0;
    f.in.firstSegment = 2;
    f.in.segmentStep = 50;
    t = BuildResultsTable(f.in);
    EXPECT_EQ(t.at(0, 1), "(h:m:s)");
    EXPECT_EQ(t.at(0, 2), "10:07:30"); // 150 * 2 + 150 s after 10:00:00
}

TEST(ResultsTable, ZeroHfGivesDashesInTheRatioColumns) {
    TableFixture f;
    f.only({31, 38, 39, 40, 41, 42});
    f.power[2][1] = 400; // LF of segment 1; HF 0
    f.total[1] = 400;
    f.seg->SegMean[1][1] = 800;
    f.power[2][2] = 300;
    f.power[3][2] = 100;
    f.total[2] = 400;
    f.seg->SegMean[1][2] = 1000;
    const TResultsTable t = BuildResultsTable(f.in);
    EXPECT_EQ(t.at(1, 0), "HF Power");
    EXPECT_EQ(t.at(1, 1), "(%)");
    EXPECT_EQ(t.at(2, 0), "LF/HF");
    EXPECT_EQ(t.at(2, 1), " ");
    // Segment 1: HF 0.
    EXPECT_EQ(t.at(1, 2), "0.00");
    // An HF of zero blanks all three ratio columns, even where a quotient could be formed: LF is
    // 400 of a total of 400 here, yet column 3 expects dashes, not 1.000.
    EXPECT_EQ(t.at(2, 2), "---");
    EXPECT_EQ(t.at(3, 2), "---");
    EXPECT_EQ(t.at(4, 2), "---");
    EXPECT_EQ(t.at(5, 2), "2.500"); // sqrt(400) * 100 / 800
    // This column has HF under the root and the mean as divisor, so a zero HF is a real result:
    // sqrt(0) * 100 / 800 = 0. In segment 2 it is sqrt(100) * 100 / 1000 = 1.
    EXPECT_EQ(t.at(6, 2), "0.000");
    // Segment 2: 3.000, 0.750, 0.250; CCVLF sqrt(300) * 100 / 1000 = 1.732.
    EXPECT_EQ(t.at(1, 3), "25.00");
    EXPECT_EQ(t.at(2, 3), "3.000");
    EXPECT_EQ(t.at(3, 3), "0.750");
    EXPECT_EQ(t.at(4, 3), "0.250");
    EXPECT_EQ(t.at(5, 3), "1.732");
    EXPECT_EQ(t.at(6, 3), "1.000");
    // Segment 3: all zero, the mean too.
    EXPECT_EQ(t.at(1, 4), "---");
    EXPECT_EQ(t.at(5, 4), "---");
}

TEST(ResultsTable, QuantityHeadersAndPoincareQuotients) {
    TableFixture f;
    f.only({1, 8, 13, 14, 15});
    f.in.nnThreshold = 100;
    f.seg->SegMean[1][1] = 800;
    // The first index of SegMean selects the quantity, 1 for RR and 2 for HR. In SegPoincareSD it
    // selects SD1 or SD2, so the quotients below are 20 / 50 and 50 / 20.
    f.seg->SegMean[2][1] = 75;
    f.seg->SegPoincareSD[1][1] = 20;
    f.seg->SegPoincareSD[2][1] = 50;
    TResultsTable t = BuildResultsTable(f.in);
    EXPECT_EQ(t.at(1, 0), "Mean RR");
    EXPECT_EQ(t.at(1, 1), "(ms)");
    // The heading carries the threshold from the input, here 100.
    EXPECT_EQ(t.at(2, 0), "pNN100");
    EXPECT_EQ(t.at(1, 2), "800.000");
    EXPECT_EQ(t.at(3, 2), "0.400");
    EXPECT_EQ(t.at(4, 2), "2.500");
    EXPECT_EQ(t.at(5, 2), "4.204"); // log10(16 * 20 * 50) = log10(16000)
    // Segment 2: SD1 and SD2 of 0.
    EXPECT_EQ(t.at(3, 3), "---");
    EXPECT_EQ(t.at(4, 3), "---");
    EXPECT_EQ(t.at(5, 3), "---");

    f.in.mode = 2;
    t = BuildResultsTable(f.in);
    EXPECT_EQ(t.at(1, 0), "Mean HR");
    EXPECT_EQ(t.at(1, 1), "(bpm)");
    EXPECT_EQ(t.at(1, 2), "75.000");
    EXPECT_EQ(t.at(3, 2), "0.400"); // Poincare values stay
}

TEST(ResultsTable, BandColumnsReadTheGridNumber) {
    TableFixture f;
    f.only({24, 25, 26, 37});
    f.in.firstSegment = 4; // grid numbers 5, 6, 7
    f.peak[2][5] = 0.1;
    f.power[2][5] = 12.5;
    f.nu[2][5] = 60;
    f.totalNU[5] = 100;
    // Grid number 6 is the second row, table row 3. The flag belongs to a segment, so the first
    // row keeps its 60.
    f.nuDefined[6] = 0;
    const TResultsTable t = BuildResultsTable(f.in);
    EXPECT_EQ(t.at(1, 0), "LF Fmax");
    EXPECT_EQ(t.at(1, 2), "0.100");
    EXPECT_EQ(t.at(2, 2), "12.500");
    EXPECT_EQ(t.at(3, 2), "60.000");
    EXPECT_EQ(t.at(4, 2), "100.000");
    // No reference total in segment 6: no n.u. values.
    EXPECT_EQ(t.at(3, 3), "---");
    EXPECT_EQ(t.at(0, 2), " 1350"); // (4 * 300) + 150
}

TEST(ResultsTable, SaveKindsAndFileNames) {
    TableFixture f;
    f.only({1});
    const TResultsTable t = BuildResultsTable(f.in);
    TSettingsGrid g;
    TTableDataInput di;
    di.segmentStep = 100;
    di.unit = "ms";
    const TTableData d = PodatkiTabele(di);
    // The grid alternates label and value columns: block b goes to columns 2b and 2b + 1, which
    // gives six columns of eight rows.
    for (int b = 0; b < 3; ++b)
        for (int r = 0; r < 8; ++r) {
            g[2 * b][r] = d.labels[b][r];
            g[2 * b + 1][r] = d.values[b][r];
        }
    g[1][0] = "   14,12,2026  10:00:00"; // a locale date with commas

    const std::string k2 = ResultsFileText(2, t, g, true);
    std::vector<std::string> lines;
    for (std::size_t p = 0, e; (e = k2.find("\r\n", p)) != std::string::npos; p = e + 2) lines.push_back(k2.substr(p, e - p));
    // Kind 2 writes the settings one below the other: 3 blocks of 8 lines, a blank line, then two
    // heading rows and three segments. The loop above collects just the lines that end in CR LF,
    // so the count also depends on the last line being closed.
    ASSERT_EQ(lines.size(), 24u + 1 + 5);
    EXPECT_EQ(lines[0].substr(0, 24), "     Created:           ");
    EXPECT_EQ(lines[8].substr(0, 21), "     SDANN:          ");
    EXPECT_EQ(lines[16].substr(0, 21), "     FFT Data Points:");
    EXPECT_EQ(lines[24], "");
    EXPECT_EQ(lines[25], "Time\tMean RR\t");
    EXPECT_EQ(lines[27], "  150\t0.000\t");
    EXPECT_EQ(k2.substr(k2.size() - 2), "\r\n");

    const std::string k4 = ResultsFileText(4, t, g, false);
    // The comma inside the date became a blank: still six cells.
    EXPECT_EQ(k4.substr(0, k4.find("\r\n")),
              "     Created:        ,   14 12 2026  10:00:00,     SDANN:          ,   0.0000 ms,"
              "     FFT Data Points:,   0,");
    // Kind 4 sets the three blocks side by side. With the headings switched off, the blank line is
    // followed directly by the first segment.
    EXPECT_NE(k4.find("\r\n\r\n  150,0.000,\r\n"), std::string::npos);
    EXPECT_EQ(ResultsFileText(1, t, g, true), ExportTableText(t, '\t', true));

    // Kinds 1 and 2 take .txt, 3 and 4 take .csv. Only the last extension is replaced, a dot in a
    // folder name does not count as one, and an extension that already matches apart from its case
    // is left as typed.
    EXPECT_EQ(ResultsFileName("/a/b/res.xls", 4), "/a/b/res.csv");
    EXPECT_EQ(ResultsFileName("/a/b/res", 3), "/a/b/res.csv");
    EXPECT_EQ(ResultsFileName("/a.dir/res", 1), "/a.dir/res.txt");
    EXPECT_EQ(ResultsFileName("/a/b/res.x.CSV", 2), "/a/b/res.x.txt");
    EXPECT_EQ(ResultsFileName("/a/b/res.x.CSV", 3), "/a/b/res.x.CSV");
}

TEST(ResultsTable, BoxesMapToTheirOptions) {
    const auto& b = ResultsBoxes();
    EXPECT_STREQ(b[0].name, "t1");
    EXPECT_EQ(b[0].option, 206);
    EXPECT_STREQ(b[8].name, "p1");
    EXPECT_EQ(b[8].option, 281);
    EXPECT_STREQ(b[15].name, "t9");
    // The t boxes are numbered on past the p boxes: t9 sits at index 15 but has option 205 + 9 =
    // 214, and t33 at index 39 has 238. An option can't be worked out from the index alone.
    EXPECT_EQ(b[15].option, 214);
    EXPECT_EQ(b[39].option, 238); // t33
    EXPECT_EQ(b[40].option, 253);
    EXPECT_EQ(b[41].option, 254);
    EXPECT_EQ(ColumnBand(16), 0);
    EXPECT_EQ(ColumnBand(23), 1);
    // Minus one marks a column that belongs to no single band.
    EXPECT_EQ(ColumnBand(36), -1);
}

TEST(ResultsTable, HeadingsTooWideForAPrintedColumnBreakOrShorten) {
    // A column that holds `n` characters.
    auto upTo = [](std::size_t n) { return [n](const std::string& t) { return t.size() <= n; }; };
    // Room is counted in characters here, while FitHeadingRows itself just asks a predicate
    // whether a text fits. "dRR (s)" has exactly 7 and passes; "Power (ms*ms)" has 13, so that
    // heading is shortened instead of broken. The unit stays whole even when it is wider than the
    // room, and "V. P." comes back although its 5 characters exceed 4.
    struct Case {
        const char *heading, *unit;
        std::size_t room;
        const char *top, *bottom;
    } cases[] = {
        {"RMSSD", "(ms)", 8, "RMSSD", "(ms)"},
        {"HF Power", "(ms*ms)", 8, "HF Power", "(ms*ms)"},
        {"Mean RR", "(ms)", 7, "Mean RR", "(ms)"},
        // Too wide: the break that leaves the second row room for the unit.
        {"Mean dRR", "(s)", 7, "Mean", "dRR (s)"},
        {"Mean dRR", "", 5, "Mean", "dRR"},
        {"LF/(LF+HF)", " ", 7, "LF/", "(LF+HF)"},
        {"SD1/SD2", "", 4, "SD1/", "SD2"},
        // No break fits beside the unit: the longest word is shortened, the band's name last.
        {"HF Power", "(ms*ms)", 7, "HF Pow.", "(ms*ms)"},
        {"HF Power", "(ms*ms)", 5, "HF P.", "(ms*ms)"},
        {"Tot. Power", "(ms*ms)", 8, "Tot. Po.", "(ms*ms)"},
        {"ULF Fmax", "(Hz)", 7, "ULF Fm.", "(Hz)"},
        {"95% Conf.I.", "(ms)", 10, "95% Conf.", "(ms)"},
        // Nothing shorter is left: the shortest form.
        {"VHF Power", "(n.u.)", 4, "V. P.", "(n.u.)"},
    };
    for (const Case& c : cases) {
        const THeadingRows rows = FitHeadingRows(c.heading, c.unit, upTo(c.room));
        EXPECT_EQ(rows.top, c.top) << c.heading << " in " << c.room;
        EXPECT_EQ(rows.bottom, c.bottom) << c.heading << " in " << c.room;
    }
}
