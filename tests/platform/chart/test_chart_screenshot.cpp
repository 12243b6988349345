// A day-long tachogram drawn under the test display, saved for a look in the build folder
// (tests/look/chart.png).
#include <cmath>
#include <random>

#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/chart/Chart.h"
#include "support/TestFiles.h"

using namespace platform::chart;

TEST(ChartScreenshot, DayLongTachogramOnTimeAxis) {
    // RR every 0.5 s for 24 h from 8:30:00: a day/night level, breathing and a few artefacts.
    const double step = 0.5, start = 8.5 / 24;
    const std::size_t n = std::size_t(86400 / step);
    std::vector<double> rr(n);
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 15);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = (double(i) + 1) * step;
        const double hour = std::fmod(8.5 + t / 3600, 24);
        const double night = (hour > 23 || hour < 6.5) ? 180 : 0;
        rr[i] = 780 + night + 40 * std::sin(2 * M_PI * t / 4.2) + noise(rng);
        if (i % 40000 == 123) rr[i] = 1600;
    }
    Chart chart;
    chart.resize(1200, 500);
    chart.setTitle("Tachogram");
    Series& s = chart.addSeries(SeriesKind::FastLine, "Series1");
    s.setColor(Qt::blue);
    s.setY(rr, start + step / 86400, step / 86400);
    Series& seg = chart.addSeries(SeriesKind::Volume, "Series6");
    seg.setColor(QColor(0, 160, 0));
    for (double t = 0; t <= n * step; t += 3600)
        seg.add(start + t / 86400, 10000);
    chart.leftAxis().setTitle("RR Interval (ms)");
    chart.leftAxis().setRange(400, 1700);
    chart.leftAxis().setIncrement(130);
    chart.bottomAxis().setTitle("Time (h:m:s)");
    chart.bottomAxis().setDateTime(true, "h:n:ss");
    chart.setOverlay([start](QPainter& p, const OverlayContext& c) {
        Chart::setXorPen(p, QColor(255, 0, 255), 1);
        const double x = c.map.xToPixel(start + 11.75 * 3600 / 86400); // 20:15, off the segment marks
        p.drawLine(QPointF(x, c.map.top), QPointF(x, c.map.top + c.map.height));
    });
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    // What the display shows, read back from the X server; a loaded machine may paint late.
    const QRectF plot = chart.plotRect();
    auto columnsWithLine = [&](const QImage& shot) {
        int columns = 0;
        for (int x = int(plot.left()) + 2; x < int(plot.right()) - 2; ++x) {
            bool found = false;
            for (int y = int(plot.top()); y < int(plot.bottom()) && !found; ++y) {
                const QColor c = shot.pixelColor(x, y);
                found = c.blue() > 200 && c.red() < 60 && c.green() < 60;
            }
            columns += found;
        }
        return columns;
    };
    QImage shot;
    (void)QTest::qWaitFor([&] {
        shot = chart.screen()->grabWindow(chart.winId()).toImage();
        return columnsWithLine(shot) > int(plot.width()) - 30;
    }, 10000);
    ASSERT_TRUE(shot.save(QString::fromStdString(testing_support::lookFile("chart.png"))));
    // Blue line pixels must be present across the whole width of the plot.
    EXPECT_GT(columnsWithLine(shot), int(plot.width()) - 30);
}
