// Thinning, mapping, axis labels and paging arithmetic of the chart layer.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/chart/ChartMath.h"

using namespace platform::chart;

namespace {

// Random ascending series whose points lie well inside pixel columns (never near a border, so any
// way of computing a column agrees), some columns empty, plus points left and right of the range.
struct Generated {
    std::vector<double> x, y;
    std::vector<int> column; // -1 left of the range, `columns` right of it
};

Generated generate(int columns, int maxPerColumn, double xmin, double xmax, bool integerY, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.1, 0.9);
    std::uniform_int_distribution<int> count(0, maxPerColumn), small(0, 4);
    std::normal_distribution<double> value(800, 120);
    const double w = (xmax - xmin) / columns;
    Generated g;
    auto push = [&](double x, int col) {
        g.x.push_back(x);
        g.y.push_back(integerY ? double(small(rng)) : value(rng));
        g.column.push_back(col);
    };
    for (int k = 3; k >= 1; --k)
        push(xmin - k * w - 0.5 * w, -1);
    for (int c = 0; c < columns; ++c) {
        std::vector<double> us(std::size_t(count(rng)));
        for (double& v : us)
            v = u(rng);
        std::sort(us.begin(), us.end());
        for (double v : us)
            push(xmin + (c + v) * w, c);
    }
    for (int k = 1; k <= 3; ++k)
        push(xmax + k * w, columns);
    return g;
}

} // namespace

struct ThinCase {
    const char* name;
    int columns, maxPerColumn;
    double xmin, xmax;
    bool integerY; // many equal values
};

class Thinning : public ::testing::TestWithParam<ThinCase> {};

// Brute force: group the points by column and compare each group with what thinning kept of it.
TEST_P(Thinning, KeepsFirstLowestHighestAndLastOfEveryColumn) {
    const ThinCase& tc = GetParam();
    const Generated g = generate(tc.columns, tc.maxPerColumn, tc.xmin, tc.xmax, tc.integerY, 11);
    const std::vector<Pt> out = thinColumns(g.x, g.y, tc.xmin, tc.xmax, tc.columns);

    std::map<int, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < g.x.size(); ++i)
        groups[g.column[i]].push_back(i);
    // Where each x value sits in the input; x values are distinct.
    std::map<double, std::size_t> indexOf;
    for (std::size_t i = 0; i < g.x.size(); ++i)
        indexOf[g.x[i]] = i;

    // Output in input order, every point a real one.
    std::vector<std::size_t> kept;
    for (const Pt& p : out) {
        auto it = indexOf.find(p.x);
        ASSERT_NE(it, indexOf.end());
        ASSERT_EQ(g.y[it->second], p.y);
        if (!kept.empty()) {
            ASSERT_LT(kept.back(), it->second);
        }
        kept.push_back(it->second);
    }
    // Outside the range only the neighbours the line leaves the plot through.
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept.front(), groups[-1].back());
    EXPECT_EQ(kept.back(), groups[tc.columns].front());

    std::map<int, std::vector<std::size_t>> keptByColumn;
    for (std::size_t i : kept)
        keptByColumn[g.column[i]].push_back(i);
    for (int c = 0; c < tc.columns; ++c) {
        const auto& all = groups[c];
        const auto& k = keptByColumn[c];
        if (all.empty()) {
            EXPECT_TRUE(k.empty());
            continue;
        }
        double lo = g.y[all[0]], hi = g.y[all[0]];
        for (std::size_t i : all)
            lo = std::min(lo, g.y[i]), hi = std::max(hi, g.y[i]);
        ASSERT_FALSE(k.empty()) << "column " << c;
        EXPECT_LE(k.size(), 4u);
        EXPECT_EQ(k.front(), all.front()) << "column " << c;
        EXPECT_EQ(k.back(), all.back()) << "column " << c;
        bool hasLo = false, hasHi = false;
        for (std::size_t i : k)
            hasLo |= g.y[i] == lo, hasHi |= g.y[i] == hi;
        EXPECT_TRUE(hasLo && hasHi) << "column " << c;
    }
    // It thins: never more than four points a column plus the two neighbours.
    EXPECT_LE(out.size(), std::size_t(4 * tc.columns + 2));
}

INSTANTIATE_TEST_SUITE_P(Cases, Thinning,
                         ::testing::Values(ThinCase{"dense", 300, 40, 0, 86400, false},
                                           ThinCase{"sparse", 500, 2, 0.35, 1.35, false},
                                           ThinCase{"equalValues", 200, 30, -50, 50, true},
                                           ThinCase{"oneColumn", 1, 500, 10, 11, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Thinning, UniformAndExplicitXGiveTheSamePoints) {
    std::vector<double> y(100000), x(y.size());
    std::mt19937 rng(3);
    std::normal_distribution<double> v(0, 1);
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = v(rng), x[i] = 2.0 + 0.5 * double(i);
    std::vector<Pt> a, b;
    const double xmin = 1000, xmax = 31000;
    IndexRange ra = visibleRange(XSource(2.0, 0.5), y.size(), xmin, xmax);
    IndexRange rb = visibleRange(XSource(x.data()), y.size(), xmin, xmax);
    EXPECT_EQ(ra.first, rb.first);
    EXPECT_EQ(ra.last, rb.last);
    // x = 1000 is sample 1996, x = 31000 sample 61996; one neighbour each side.
    EXPECT_EQ(ra.first, 1995u);
    EXPECT_EQ(ra.last, 61998u);
    thinColumns(XSource(2.0, 0.5), y.data(), ra.first, ra.last, xmin, xmax, 700, a);
    thinColumns(XSource(x.data()), y.data(), rb.first, rb.last, xmin, xmax, 700, b);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
}

// The point of thinning: a line through the kept points paints (almost) the same pixels as one
// through all points.
TEST(Thinning, PictureMatchesFullDraw) {
    const int w = 400, h = 300;
    std::vector<double> x(300000), y(x.size());
    std::mt19937 rng(5);
    std::normal_distribution<double> step(0, 2);
    double v = h / 2.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        v = std::clamp(v + step(rng), 10.0, h - 10.0);
        x[i] = double(i) * w / double(x.size());
        y[i] = v;
    }
    auto draw = [&](const std::vector<Pt>& pts) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 0));
        std::vector<QPointF> q;
        for (const Pt& pt : pts)
            q.emplace_back(pt.x, pt.y);
        p.drawPolyline(q.data(), int(q.size()));
        return img;
    };
    std::vector<Pt> all;
    for (std::size_t i = 0; i < x.size(); ++i)
        all.push_back({x[i], y[i]});
    const std::vector<Pt> thin = thinColumns(x, y, 0, w, w);
    ASSERT_LT(thin.size(), std::size_t(4 * w + 2));
    const QImage a = draw(all), b = draw(thin);
    int inked = 0, differ = 0;
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            inked += a.pixel(xx, yy) != qRgb(255, 255, 255);
            differ += a.pixel(xx, yy) != b.pixel(xx, yy);
        }
    EXPECT_GT(inked, 5000);
    EXPECT_LT(differ, inked / 200);
}

TEST(Mapping, PixelsAndValuesRoundTrip) {
    struct Case {
        Mapping m;
        double px, py;
    } cases[] = {
        // Seconds axis: 0 .. 86400 s over 1000 pixels from x = 50.
        {{50, 20, 1000, 400, 0, 86400, 400, 1200}, 50 + 1000 * 0.25, 20 + 400 * 0.5},
        // Time-of-day axis: 8:30 to 8:30 the next day as day fractions.
        {{40, 10, 1517, 733, 8.5 / 24, 32.5 / 24, 40, 140}, 812.3, 77.7},
        // Tiny zoomed range of day fractions: 12:00:00 to 12:00:10.
        {{0, 0, 800, 600, 0.5, 0.5 + 10.0 / 86400, -1, 1}, 399.5, 0.25},
    };
    for (const Case& c : cases) {
        const double x = c.m.pixelToX(c.px), y = c.m.pixelToY(c.py);
        EXPECT_NEAR(c.m.xToPixel(x), c.px, 1e-6);
        EXPECT_NEAR(c.m.yToPixel(y), c.py, 1e-6);
        // Edges of the plot are the ends of the axes; y grows upwards.
        EXPECT_DOUBLE_EQ(c.m.pixelToX(c.m.left), c.m.xmin);
        EXPECT_NEAR(c.m.pixelToX(c.m.left + c.m.width), c.m.xmax, 1e-12 * std::fabs(c.m.xmax) + 1e-12);
        EXPECT_DOUBLE_EQ(c.m.pixelToY(c.m.top), c.m.ymax);
        EXPECT_NEAR(c.m.pixelToY(c.m.top + c.m.height), c.m.ymin, 1e-9);
    }
    // A quarter of the width on the seconds axis is 21600 s (hand: 86400 / 4); the middle
    // height is 800 ms.
    EXPECT_NEAR(cases[0].m.pixelToX(cases[0].px), 21600, 1e-9);
    EXPECT_NEAR(cases[0].m.pixelToY(cases[0].py), 800, 1e-9);
    // The middle of the tiny range is 12:00:05 (hand: 0.5 + 5 / 86400).
    EXPECT_NEAR(cases[2].m.pixelToX(400), 0.5 + 5.0 / 86400, 1e-15);
}

TEST(AxisLabels, TimeOfDayTexts) {
    auto t = [](int h, int m, double s) { return (h * 3600 + m * 60 + s) / 86400.0; };
    struct Case {
        double days;
        const char* format;
        const char* text;
    } cases[] = {
        {t(9, 5, 7), "h:n:ss", "9:5:07"},
        {t(9, 5, 7), "hh:nn:ss", "09:05:07"},
        {t(0, 0, 0), "h:n:ss", "0:0:00"},
        {t(23, 59, 59), "h:n:ss", "23:59:59"},
        {t(12, 34, 56.789), "h:nn:ss.zzz", "12:34:56.789"},
        // Past midnight the hours run on: 1.25 days is 30:00, and each moment has one text.
        {1.25, "h:n:ss", "30:0:00"},
        {1 + t(0, 15, 30), "h:n:ss", "24:15:30"},
        {2 + t(0, 59, 34), "h:nn:ss", "48:59:34"},
        // Milliseconds are rounded first, seconds then cut: 59.9996 s reads as the next minute.
        {t(10, 20, 59.9996), "h:n:ss", "10:21:00"},
        {t(10, 20, 59.6), "h:n:ss", "10:20:59"},
        {t(23, 59, 59.9999), "h:n:ss", "24:0:00"},
        {t(7, 8, 9), "Time h:n:s", "Time 7:8:9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatTimeOfDay(c.days, c.format), c.text) << c.text;
}

TEST(AxisLabels, Numbers) {
    EXPECT_EQ(formatAxisNumber(812.5), "812.5");
    EXPECT_EQ(formatAxisNumber(1000), "1000");
    EXPECT_EQ(formatAxisNumber(0.1 + 0.2), "0.3");
    EXPECT_EQ(formatAxisNumber(1234.5678), "1234.568");
    EXPECT_EQ(formatAxisNumber(-0.0001), "0");
    // Python's '%.1f' agrees: -12.25 is exact and its half goes to the even -12.2; the double
    // nearest 86399.95 lies just below it.
    EXPECT_EQ(formatAxisNumber(-12.25, 1), "-12.2");
    EXPECT_EQ(formatAxisNumber(86399.95, 1), "86399.9");
}

TEST(AxisTicks, NumbersAndTimes) {
    // Multiples of the increment 130 within 400 .. 1700: 520 .. 1690 (hand).
    std::vector<double> expect;
    for (int k = 4; k <= 13; ++k)
        expect.push_back(130.0 * k);
    EXPECT_EQ(numberTicks(400, 1700, 130, 20), expect);
    // An increment of 1 would give 1301 labels; with room for 10 the step becomes 200.
    EXPECT_EQ(numberTicks(400, 1700, 1, 10), (std::vector<double>{400, 600, 800, 1000, 1200, 1400, 1600}));
    // No increment: a 1-2-5 step with at most 5 ticks over 0 .. 1 is 0.5 (0.2 would give 6).
    EXPECT_EQ(numberTicks(0, 1, 0, 5), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(tickDecimals(numberTicks(0, 1, 0, 5)), 1);
    EXPECT_EQ(tickDecimals(numberTicks(0, 0.3, 0.1, 5)), 1);
    EXPECT_EQ(tickDecimals(numberTicks(400, 1700, 130, 20)), 0);

    // A day from 8:30: one-hour steps would give 24 ticks, so with room for 15 every 2 hours,
    // 10:00 .. 8:00 of the next day (12 ticks).
    const std::vector<double> day = timeTicks(8.5 / 24, 32.5 / 24, 15);
    ASSERT_EQ(day.size(), 12u);
    EXPECT_NEAR(day.front(), 10.0 / 24, 1e-12);
    EXPECT_NEAR(day.back(), 32.0 / 24, 1e-12);
    EXPECT_EQ(formatTimeOfDay(day[7], "h:n:ss"), "24:0:00");
    // Ten seconds with room for 6 ticks: every 2 s.
    const std::vector<double> ten = timeTicks(0.5, 0.5 + 10.0 / 86400, 6);
    ASSERT_EQ(ten.size(), 6u);
    EXPECT_EQ(formatTimeOfDay(ten[1], "h:n:ss"), "12:0:02");
}

TEST(Paging, PagesAndTheirPoints) {
    struct Case {
        std::size_t count;
        int perPage, pages;
    } cases[] = {
        {1000, 0, 1},
        {1000, 100, 10},
        {1001, 100, 11},
        {99, 100, 1},
        {0, 100, 1},
        // Three hours at 0.5 s, 300 s a page: 21600 samples, 600 a page, 36 pages.
        {21600, 600, 36},
        {21601, 600, 37},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageCount(c.count, c.perPage), c.pages) << c.count << "/" << c.perPage;
    EXPECT_EQ(pageRange(1, 600, 21601).first, 0u);
    EXPECT_EQ(pageRange(1, 600, 21601).last, 600u);
    EXPECT_EQ(pageRange(37, 600, 21601).first, 21600u);
    EXPECT_EQ(pageRange(37, 600, 21601).last, 21601u); // the short last page
    EXPECT_EQ(pageRange(3, 0, 50).last, 50u);
}

TEST(AxisLabels, Pictures) {
    struct Case {
        double value;
        const char* picture;
        const char* want;
    } cases[] = {
        {0.040000001, "#,##0.#####", "0.04"},   // a float limit's artefact disappears
        {1234567.891, "#,##0.#####", "1,234,567.891"},
        {-1234.5, "#,##0.#####", "-1,234.5"},
        {0.000001, "#,##0.#####", "0"},         // rounds away, and no "-0" for -0.000001
        {-0.000001, "#,##0.#####", "0"},
        {0.0000125, "#,##0.######", "0.000013"}, // to six decimals; 0.0000125 lies just above .5
        {12, "0.00", "12.00"},
        {999.996, "#,##0.00", "1,000.00"},
        {7, "000", "007"},
        {0, "####", ""},                        // no digit is required
        {1234.4, "####", "1234"},
        {2.5, "#,##0.#####;(#)", "2.5"},        // only the first section counts
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumberPicture(c.value, c.picture), c.want) << c.value << " " << c.picture;
}
