// Isolines by marching squares against contourpy (contour_reference.py beside this file writes the
// fixture: the grid, the levels and every crossing point of each level), palettes, thinning and
// the waterfall camera.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "platform/chart/ContourMath.h"
#include "support/TestFiles.h"

using namespace platform::chart;

namespace {
std::vector<Pt> distinctEnds(const std::vector<Segment>& segs) {
    std::vector<Pt> pts;
    for (const Segment& s : segs) pts.push_back(s.a), pts.push_back(s.b);
    std::sort(pts.begin(), pts.end(), [](Pt u, Pt v) { return u.x < v.x || (u.x == v.x && u.y < v.y); });
    std::vector<Pt> out;
    for (Pt p : pts)
        if (out.empty() || std::abs(out.back().x - p.x) > 1e-11 || std::abs(out.back().y - p.y) > 1e-11)
            out.push_back(p);
    return out;
}
} // namespace

TEST(ContourMath, CrossingPointsMatchContourpyForOneToTwentyLevels) {
    std::ifstream f(testing_support::fixture("chart/contour_reference.txt"));
    ASSERT_TRUE(f.good());
    std::size_t rows = 0, cols = 0;
    f >> rows >> cols;
    ASSERT_EQ(rows, 20u);
    ASSERT_EQ(cols, 30u);
    std::vector<double> x(cols), y(rows), z(rows * cols);
    for (double& v : x) f >> v;
    for (double& v : y) f >> v;
    for (double& v : z) f >> v;
    const GridView grid{rows, cols, z.data(), x.data(), y.data()};
    const auto [lo, hi] = std::minmax_element(z.begin(), z.end());
    int checkedLevels = 0;
    std::string word;
    while (f >> word) {
        ASSERT_EQ(word, "level");
        int n = 0, k = 0;
        double level = 0;
        std::size_t count = 0;
        f >> n >> k >> level >> count;
        std::vector<Pt> ref(count);
        for (Pt& p : ref) f >> p.x >> p.y;
        const std::vector<double> levels = contourLevels(*lo, *hi, n);
        ASSERT_EQ(levels.size(), std::size_t(n));
        EXPECT_NEAR(levels[k], level, 1e-12) << n << " levels, level " << k;
        std::vector<Segment> segs;
        isolineSegments(grid, levels[k], segs);
        const std::vector<Pt> mine = distinctEnds(segs);
        ASSERT_EQ(mine.size(), ref.size()) << n << " levels, level " << k;
        for (const Pt& p : ref) {
            auto it = std::lower_bound(mine.begin(), mine.end(), p.x - 1e-9, [](Pt u, double v) { return u.x < v; });
            bool found = false;
            for (; it != mine.end() && it->x <= p.x + 1e-9 && !found; ++it) found = std::abs(it->y - p.y) <= 1e-9;
            EXPECT_TRUE(found) << n << " levels, level " << k << ": (" << p.x << ", " << p.y << ")";
        }
        ++checkedLevels;
    }
    EXPECT_EQ(checkedLevels, 210); // 1 + 2 + ... + 20
}

TEST(ContourMath, SaddleCellIsSplitByItsCentre) {
    // Corners a=(0,0) 1, b=(1,0) 0, d=(1,1) 1, e=(0,1) 0; level 0.5 crosses every edge at its middle.
    const double x[] = {0, 1}, y[] = {0, 1};
    const double high[] = {1, 0, 0, 1}; // rows: (a, b), (e, d); centre 0.5 + bias below
    std::vector<Segment> segs;
    isolineSegments({2, 2, high, x, y}, 0.4, segs); // centre 0.5 above 0.4: cut off b and e
    ASSERT_EQ(segs.size(), 2u);
    auto joins = [&](Pt p, Pt q) {
        for (const Segment& s : segs)
            if ((std::abs(s.a.x - p.x) + std::abs(s.a.y - p.y) < 1e-12 && std::abs(s.b.x - q.x) + std::abs(s.b.y - q.y) < 1e-12) ||
                (std::abs(s.b.x - p.x) + std::abs(s.b.y - p.y) < 1e-12 && std::abs(s.a.x - q.x) + std::abs(s.a.y - q.y) < 1e-12))
                return true;
        return false;
    };
    // level 0.4: bottom edge crossing at x = 0.6, right edge at y = 0.4, top at x = 0.4, left at y = 0.6
    EXPECT_TRUE(joins({0.6, 0}, {1, 0.4}));
    EXPECT_TRUE(joins({0.4, 1}, {0, 0.6}));
    segs.clear();
    isolineSegments({2, 2, high, x, y}, 0.6, segs); // centre below 0.6: cut off a and d
    EXPECT_TRUE(joins({0.4, 0}, {0, 0.4}));
    EXPECT_TRUE(joins({1, 0.6}, {0.6, 1}));
}

TEST(ContourMath, CellsWithAMissingValueAreSkipped) {
    const double x[] = {0, 1, 2}, y[] = {0, 1};
    const double z[] = {0, 1, NAN, 0, 1, 2};
    std::vector<Segment> segs;
    isolineSegments({2, 3, z, x, y}, 0.5, segs);
    ASSERT_EQ(segs.size(), 1u); // only the first cell: vertical line x = 0.5
    EXPECT_DOUBLE_EQ(segs[0].a.x, 0.5);
    EXPECT_DOUBLE_EQ(segs[0].b.x, 0.5);
}

// The end colour at the lowest value, the start colour at the highest.
TEST(ContourMath, PaletteRunsFromEndAtTheLowestThroughMiddleToStartAtTheHighest) {
    const Rgb red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;
    EXPECT_EQ(rangeColour(red, green, blue, 0), blue);
    EXPECT_EQ(rangeColour(red, green, blue, 0.5), green);
    EXPECT_EQ(rangeColour(red, green, blue, 1), red);
    EXPECT_EQ(rangeColour(red, green, blue, 0.25), 0x008080u); // 127.5 rounds away from 0
    EXPECT_EQ(rangeColour(red, green, blue, 0.75), 0x808000u);
    const auto steps = paletteSteps(red, green, blue, 5);
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0], blue);
    EXPECT_EQ(steps[2], green);
    EXPECT_EQ(steps[4], red);
    EXPECT_EQ(paletteSteps(red, green, blue, 1), std::vector<Rgb>{green});
    EXPECT_EQ(paletteColour(steps, red, green, blue, 0.99), red);
    EXPECT_EQ(paletteColour(steps, red, green, blue, 0.1), blue);
    EXPECT_EQ(paletteColour({}, red, green, blue, 0.5), green);
    EXPECT_EQ(blendColour(0x000000, 0xFF8040, 0.5), 0x804020u);
}

TEST(ContourMath, ThinningKeepsEndsAndLimit) {
    EXPECT_EQ(thinIndices(4, 10), (std::vector<std::size_t>{0, 1, 2, 3}));
    const auto t = thinIndices(10000, 500);
    ASSERT_EQ(t.size(), 500u);
    EXPECT_EQ(t.front(), 0u);
    EXPECT_EQ(t.back(), 9999u);
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
}

// Picks 0, 3, 6 of rows 0..6 stand for {0, 1}, {2, 3, 4} and {5, 6} (ties of halfway go to the
// earlier pick); picks 1, 3 of columns 0..4 for {1, 2} and {3} only: columns 0 and 4 lie outside
// the picked run. Expected maxima worked out by hand from the table below.
TEST(ContourMath, PooledMaximaCarryTheHighestNodeEachPickStandsFor) {
    // z[r][c] = 10 r + c, with a peak of 500 at (4, 2), NaN at (1, 1), and row 6 all NaN.
    const std::size_t rows = 7, cols = 5;
    std::vector<double> z(rows * cols), x(cols), y(rows);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < cols; ++c) z[r * cols + c] = 10.0 * r + c;
    z[4 * cols + 2] = 500;
    z[1 * cols + 1] = std::nan("");
    for (std::size_t c = 0; c < cols; ++c) z[6 * cols + c] = std::nan("");
    const GridView g{rows, cols, z.data(), x.data(), y.data()};
    const auto m = pooledMaxima(g, {0, 3, 6}, {1, 3});
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[0], 12); // rows 0-1, columns 1-2: max(1, 2, NaN, 12)
    EXPECT_EQ(m[1], 13); // rows 0-1, column 3
    EXPECT_EQ(m[2], 500); // rows 2-4, columns 1-2: the peak
    EXPECT_EQ(m[3], 43);
    EXPECT_EQ(m[4], 52); // rows 5-6 (6 all NaN), columns 1-2
    EXPECT_EQ(m[5], 53);
    // Every pick alone: the grid itself; a pick standing only for NaN stays NaN.
    const auto same = pooledMaxima(g, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4});
    for (std::size_t k = 0; k < z.size(); ++k)
        if (std::isnan(z[k])) EXPECT_TRUE(std::isnan(same[k])) << k;
        else EXPECT_EQ(same[k], z[k]) << k;
    // Thinned as the views thin, the largest value of the grid survives.
    EXPECT_EQ(*std::max_element(m.begin(), m.end()), 500);
}

TEST(ContourMath, CameraFitsTheBoxAndEachSettingMovesIt) {
    auto corners = [](const Camera& c) {
        BoxProjection p(c, 0, 0, 400, 300);
        std::vector<Pt> out;
        for (int k = 0; k < 8; ++k) out.push_back(p.project(k & 1, (k >> 1) & 1, (k >> 2) & 1));
        return out;
    };
    auto same = [](const std::vector<Pt>& u, const std::vector<Pt>& v) {
        for (std::size_t i = 0; i < u.size(); ++i)
            if (std::abs(u[i].x - v[i].x) > 1e-6 || std::abs(u[i].y - v[i].y) > 1e-6) return false;
        return true;
    };
    Camera base;
    const auto b = corners(base);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (Pt p : b) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    EXPECT_GE(minX, -1e-9);
    EXPECT_LE(maxX, 400 + 1e-9);
    EXPECT_GE(minY, -1e-9);
    EXPECT_LE(maxY, 300 + 1e-9);
    EXPECT_TRUE(std::abs(minX) < 1e-6 || std::abs(minY) < 1e-6); // fills one dimension
    Camera c = base;
    c.rotation = 300;
    EXPECT_FALSE(same(corners(c), b));
    c = base, c.elevation = 300;
    EXPECT_FALSE(same(corners(c), b));
    c = base, c.zoom = 50;
    EXPECT_FALSE(same(corners(c), b));
    c = base, c.depth = 3;
    EXPECT_FALSE(same(corners(c), b));
    c = base, c.orthogonal = true;
    const auto o = corners(c);
    EXPECT_FALSE(same(o, b));
    c.angle = 10;
    EXPECT_FALSE(same(corners(c), o));
    // Straight front view: the depth collapses, so front and back corners coincide.
    c = base, c.rotation = 360, c.elevation = 360;
    const auto f = corners(c);
    EXPECT_NEAR(f[0].x, f[4].x, 1e-9);
    EXPECT_NEAR(f[0].y, f[4].y, 1e-9);
}
