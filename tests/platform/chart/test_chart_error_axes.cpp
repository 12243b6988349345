// The right value axis, hidden axes, error bars and point labels of the chart layer.
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/chart/Chart.h"

using namespace platform::chart;

namespace {

// Pixels of the colour inside a rectangle of the image.
int countColour(const QImage& img, const QRect& r, const QColor& c) {
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence the <=. Clamping
    // to the image keeps pixelColor() on valid coordinates, and whatever part of the rectangle
    // lies outside counts as zero.
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (img.pixelColor(x, y) == c) ++n;
    return n;
}

} // namespace

TEST(ChartAxes, RightAxisScalesItsOwnSeriesOnly) {
    Chart c;
    c.resize(600, 400);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    Series& mean = c.addSeries(SeriesKind::Line, "Series5");
    mean.setData(std::vector<double>{0, 10, 20}, std::vector<double>{800, 900, 850});
    Series& sd = c.addSeries(SeriesKind::Line, "Series6");
    sd.setData(std::vector<double>{0, 10, 20}, std::vector<double>{40, 80, 60});
    EXPECT_FALSE(c.rightAxis().isVisible());
    // Width while only the left axis takes room; the baseline for the comparison once the right
    // axis shows.
    const double plainWidth = c.plotRect().width();

    // On a shared left axis the two series would span 40 to 900. Moving this one away must leave
    // 800 to 900 on the left and give 40 to 80 to the right.
    sd.setAxisSide(AxisSide::Right);
    c.rightAxis().setVisible(true);
    // Automatic ranges: each axis over its own series.
    EXPECT_DOUBLE_EQ(c.leftAxis().minimum(), 800);
    EXPECT_DOUBLE_EQ(c.leftAxis().maximum(), 900);
    EXPECT_DOUBLE_EQ(c.rightAxis().minimum(), 40);
    EXPECT_DOUBLE_EQ(c.rightAxis().maximum(), 80);
    // The right axis takes room from the plot.
    EXPECT_LT(c.plotRect().width(), plainWidth);

    // A fixed range replaces the automatic 40 to 80, so that 88 falls on the top edge and 44 on
    // the middle. The left axis stays automatic, so the same centre pixel reads 44 on the right
    // but 850 on the left, halfway between 800 and 900.
    c.rightAxis().setRange(0, 88);
    const QRectF plot = c.plotRect();
    const QPointF top = c.toPixel({10, 88}, AxisSide::Right);
    EXPECT_NEAR(top.y(), plot.top(), 1e-9);
    EXPECT_NEAR(c.toPixel({10, 44}, AxisSide::Right).y(), plot.center().y(), 1e-9);
    EXPECT_NEAR(c.toValue(plot.center(), AxisSide::Right).y(), 44, 1e-9);
    EXPECT_NEAR(c.toValue(plot.center()).y(), 850, 1e-9);

    // A hidden left axis leaves its room to the plot too.
    const double withLeft = c.plotRect().width();
    c.leftAxis().setVisible(false);
    EXPECT_GT(c.plotRect().width(), withLeft);
}

TEST(ChartAxes, ErrorSeriesReachTheEndsOfTheirWhiskers) {
    struct Case {
        SeriesKind kind;
        double lo, hi; // whisker extent of the data
        double axisLo; // automatic axis: error bars stand on 0
    };
    // Values 800, 820 with errors 40, 30: bars up to 840 and 850; whiskers 760..840 and 790..850.
    const Case cases[] = {{SeriesKind::ErrorBar, 800, 850, 0}, {SeriesKind::Error, 760, 850, 760}};
    for (const auto& k : cases) {
        Chart c;
        c.resize(400, 300);
        Series& s = c.addSeries(k.kind, "Series3");
        // Reaches up to 840 and, for the kind with whiskers both ways, down to 760, the lowest end
        // of both points.
        s.add(100, 800, 40.0);
        s.add(200, 820, -30.0); // the size of the error counts
        // For ErrorBar the series reports 800, its lowest value, and not the 0 its bars stand on;
        // only the automatic axis below goes down to 0.
        EXPECT_DOUBLE_EQ(s.minY(), k.lo);
        EXPECT_DOUBLE_EQ(s.maxY(), k.hi);
        // The sign is kept in storage and dropped only for the extents: 820 + 30 gives the 850
        // above.
        EXPECT_DOUBLE_EQ(s.error(1), -30);
        EXPECT_DOUBLE_EQ(c.leftAxis().minimum(), k.axisLo);
        EXPECT_DOUBLE_EQ(c.leftAxis().maximum(), 850);
    }
}

TEST(ChartAxes, ErrorBarsAndLabelsAreDrawn) {
    Chart c;
    c.setBackgroundColor(Qt::white);
    c.setPlotBackground(Qt::white);
    c.leftAxis().setRange(0, 1000);
    c.bottomAxis().setRange(0, 300);
    // Grid lines off and both backgrounds white, so that the colours counted below come from the
    // series.
    c.leftAxis().setGridVisible(false);
    c.bottomAxis().setGridVisible(false);
    Series& bars = c.addSeries(SeriesKind::ErrorBar, "Series3");
    bars.setColor(Qt::blue);
    bars.setBarWidth(20);
    bars.add(100, 500, 200.0);
    Series& err = c.addSeries(SeriesKind::Error, "Series4");
    err.setColor(Qt::red);
    err.setPenWidth(2);
    err.add(200, 500, 200.0);
    Series& marks = c.addSeries(SeriesKind::Point, "Series8");
    marks.setMarksVisible(true);
    marks.add(250, 300, std::string("Group 1"));
    EXPECT_EQ(marks.label(0), "Group 1");
    // An index past the last point yields an empty label.
    EXPECT_EQ(marks.label(1), "");

    // The pixel positions below come from the chart's own layout, so the chart gets the same size
    // as the image they are looked up in.
    c.resize(600, 400);
    const QImage img = c.toImage(QSize(600, 400));
    auto px = [&](double x, double y) { return c.toPixel({x, y}).toPoint(); };
    // The bar is filled up to its value; its whisker continues up to 700 and not beyond.
    EXPECT_EQ(img.pixelColor(px(100, 250)), QColor(Qt::blue));
    // 650 lies between the value 500 and the whisker end 700. The strip is five pixels wide
    // because rounding may put the thin whisker beside the computed column.
    EXPECT_GT(countColour(img, QRect(px(100, 650) - QPoint(2, 0), QSize(5, 1)), Qt::blue), 0);
    EXPECT_EQ(countColour(img, QRect(px(100, 760) - QPoint(3, 0), QSize(7, 1)), Qt::blue), 0);
    // The error whiskers reach from 300 to 700 and leave the value's 0 side empty.
    EXPECT_GT(countColour(img, QRect(px(200, 350) - QPoint(2, 0), QSize(5, 1)), Qt::red), 0);
    EXPECT_GT(countColour(img, QRect(px(200, 650) - QPoint(2, 0), QSize(5, 1)), Qt::red), 0);
    // 150 is below the lower whisker end, 500 - 200 = 300; a bar standing on 0 would have painted
    // here.
    EXPECT_EQ(countColour(img, QRect(px(200, 150) - QPoint(3, 0), QSize(7, 1)), Qt::red), 0);
    // The label box (light yellow) sits above its point.
    const QPoint p = px(250, 300);
    // Covers the rows from 40 to 6 pixels above the point. Asking for more than 20 pixels demands
    // a filled area, not a stray dot.
    EXPECT_GT(countColour(img, QRect(p.x() - 20, p.y() - 40, 40, 35), QColor(255, 255, 200)), 20);
    EXPECT_EQ(countColour(img, QRect(p.x() - 20, p.y() + 5, 40, 35), QColor(255, 255, 200)), 0);
}

TEST(ChartAxes, MarksDrawnBehindLeaveTheLineOnTop) {
    for (bool behind : {false, true}) {
        Chart c;
        c.leftAxis().setRange(0, 10);
        c.bottomAxis().setRange(0, 10);
        Series& line = c.addSeries(SeriesKind::Line, "Series1");
        line.setColor(Qt::blue);
        line.setPenWidth(3);
        line.setData(std::vector<double>{0, 10}, std::vector<double>{5, 5});
        Series& marks = c.addSeries(SeriesKind::Volume, "Series2");
        marks.setColor(Qt::red);
        marks.setPenWidth(3);
        // The marks are added after the line and so cover it by default; the flag reverses that
        // without changing the order of adding.
        marks.setDrawnBehind(behind);
        marks.add(5, 10);
        const QImage img = c.toImage(QSize(400, 300));
        // The flat line at 5 and the vertical mark, which reaches up to 10 at x = 5, cross at this
        // pixel, so its colour tells which was painted last.
        EXPECT_EQ(img.pixelColor(c.toPixel({5, 5}).toPoint()), behind ? QColor(Qt::blue) : QColor(Qt::red));
    }
}

TEST(ChartAxes, CopiesKeepAxisSideErrorsAndLabels) {
    Chart window;
    window.rightAxis().setVisible(true);
    // Set by hand and far from 55, the only value on this axis, so a maximum of 110 in the copy
    // must come from the copied setting.
    window.rightAxis().setRange(0, 110);
    window.rightAxis().setTitle("pNN50 (%)");
    Series& e = window.addSeries(SeriesKind::ErrorBar, "Series3");
    e.add(1, 800, 40.0);
    Series& p = window.addSeries(SeriesKind::Line, "Series10");
    p.setAxisSide(AxisSide::Right);
    p.add(1, 55);
    Series& m = window.addSeries(SeriesKind::Point, "Series8");
    m.add(1, 900, std::string("Group 2"));

    Chart report;
    report.copySettingsFrom(window);
    report.copySeriesFrom(window);
    // The right axis of a new chart is hidden, so this can only hold through the copy.
    EXPECT_TRUE(report.rightAxis().isVisible());
    EXPECT_EQ(report.rightAxis().title(), "pNN50 (%)");
    EXPECT_DOUBLE_EQ(report.rightAxis().maximum(), 110);
    // Series are indexed in the order they were added: 0 the error bars, 1 the line on the right
    // axis, 2 the labelled point.
    EXPECT_EQ(report.series(1).axisSide(), AxisSide::Right);
    EXPECT_DOUBLE_EQ(report.series(0).error(0), 40);
    EXPECT_EQ(report.series(2).label(0), "Group 2");
}
