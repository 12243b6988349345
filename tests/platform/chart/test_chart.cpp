// The chart widget: mapping against Qt Charts' own, zoom, paging, thinning on the way to Qt Charts,
// point clouds, the drag-point tool, redraw notification, output and copies.
#include <cmath>
#include <set>
#include <random>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QXYSeries>
#include <gtest/gtest.h>

#include "platform/chart/Chart.h"
#include "support/LegendClear.h"
#include "support/TestFiles.h"
#include "support/TextCapture.h"

using namespace platform::chart;

namespace {

QChart* qtChart(Chart& c) {
    return c.findChild<QChartView*>()->chart();
}
QWidget* viewport(Chart& c) {
    return c.findChild<QChartView*>()->viewport();
}
int qtCount(Chart& c, int index) {
    return static_cast<QXYSeries*>(qtChart(c)->series().at(index))->count();
}

void showChart(Chart& c, int w = 800, int h = 500) {
    c.resize(w, h);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    QTest::qWait(20);
}

std::vector<double> noisy(std::size_t n, unsigned seed = 1) {
    std::vector<double> y(n);
    std::mt19937 rng(seed);
    std::normal_distribution<double> v(800, 50);
    for (double& e : y)
        e = v(rng);
    return y;
}

} // namespace

TEST(Chart, MappingAgreesWithQtChartsOnBothAxisKinds) {
    for (bool timeOfDay : {false, true}) {
        Chart c;
        Series& s = c.addSeries(SeriesKind::FastLine, "Series1");
        const double step = 0.5;
        // Seconds: x = 3600 + t; time of day: x = 1/24 + t / 86400 (a record starting at 1:00:00).
        const double x0 = timeOfDay ? 1.0 / 24 + step / 86400 : 3600 + step;
        const double dx = timeOfDay ? step / 86400 : step;
        s.setY(noisy(7200), x0, dx);
        c.bottomAxis().setDateTime(timeOfDay);
        c.leftAxis().setRange(400, 1200);
        showChart(c);
        QChart* q = qtChart(c);
        for (double k : {0.0, 0.137, 0.5, 0.999}) {
            const QPointF v(x0 + k * 7199 * dx, 400 + k * 800);
            const QPointF ours = c.toPixel(v), theirs = q->mapToPosition(v, q->series().front());
            EXPECT_NEAR(ours.x(), theirs.x(), 1e-6);
            EXPECT_NEAR(ours.y(), theirs.y(), 1e-6);
            const QPointF back = c.toValue(ours);
            EXPECT_NEAR(back.x(), v.x(), std::fabs(dx) * 1e-6);
            EXPECT_NEAR(back.y(), v.y(), 1e-9);
        }
        const QRectF plot = c.plotRect();
        EXPECT_NEAR(c.toValue(plot.topLeft()).x(), c.bottomAxis().minimum(), 1e-12);
        EXPECT_NEAR(c.toValue(plot.bottomRight()).y(), 400, 1e-9);
    }
}

TEST(Chart, AxisLabelTexts) {
    Chart c;
    EXPECT_EQ(c.bottomAxis().labelText(1234.5), "1234.5");
    c.bottomAxis().setDateTime(true);
    EXPECT_EQ(c.bottomAxis().labelText((9 * 3600 + 5 * 60 + 7) / 86400.0), "9:5:07");
    c.bottomAxis().setDateTime(true, "hh:nn:ss");
    EXPECT_EQ(c.bottomAxis().labelText((9 * 3600 + 5 * 60 + 7) / 86400.0), "09:05:07");
}

TEST(Chart, ZoomToPixelRectangleAndUndo) {
    Chart c;
    Series& s = c.addSeries(SeriesKind::Line, "Series1");
    s.setData(std::vector<double>{0, 100}, std::vector<double>{0, 50});
    c.bottomAxis().setRange(0, 100);
    c.leftAxis().setRange(0, 50);
    showChart(c);
    QSignalSpy spy(&c, &Chart::zoomChanged);

    c.zoomToPixels(QRectF(c.toPixel({20, 40}), c.toPixel({60, 10})));
    EXPECT_TRUE(c.isZoomed());
    EXPECT_NEAR(c.bottomAxis().minimum(), 20, 1e-9);
    EXPECT_NEAR(c.bottomAxis().maximum(), 60, 1e-9);
    EXPECT_NEAR(c.leftAxis().minimum(), 10, 1e-9);
    EXPECT_NEAR(c.leftAxis().maximum(), 40, 1e-9);

    // A zoom of the bottom axis alone keeps the vertical range.
    c.zoomX(30, 35);
    EXPECT_DOUBLE_EQ(c.bottomAxis().minimum(), 30);
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 35);
    EXPECT_NEAR(c.leftAxis().minimum(), 10, 1e-9);

    c.undoZoom();
    EXPECT_FALSE(c.isZoomed());
    EXPECT_DOUBLE_EQ(c.bottomAxis().minimum(), 0);
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 100);
    EXPECT_DOUBLE_EQ(c.leftAxis().maximum(), 50);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_TRUE(spy[0][0].toBool());
    EXPECT_FALSE(spy[2][0].toBool());

    // With the mouse: a drag to the lower right zooms, one to the upper left undoes it.
    c.setMouseZoom(true);
    const QPoint a = c.toPixel({10, 45}).toPoint(), b = c.toPixel({50, 5}).toPoint();
    QTest::mousePress(viewport(c), Qt::LeftButton, {}, a);
    QTest::mouseMove(viewport(c), b);
    QTest::mouseRelease(viewport(c), Qt::LeftButton, {}, b);
    EXPECT_TRUE(c.isZoomed());
    EXPECT_NEAR(c.bottomAxis().minimum(), 10, 0.2); // whole pixels: 100 units over ~700 pixels
    EXPECT_NEAR(c.bottomAxis().maximum(), 50, 0.2);
    QTest::mousePress(viewport(c), Qt::LeftButton, {}, b);
    QTest::mouseMove(viewport(c), a);
    QTest::mouseRelease(viewport(c), Qt::LeftButton, {}, a);
    EXPECT_FALSE(c.isZoomed());
}

// A time zoom narrows the bottom axis only: the value axes go on following their settings, a fixed
// range set while zoomed and a return to automatic included. A rectangle keeps its values.
TEST(Chart, TimeZoomLeavesTheValueAxesToTheirOwnSettings) {
    Chart c;
    Series& a = c.addSeries(SeriesKind::Line, "Series1");
    Series& b = c.addSeries(SeriesKind::Line, "Series2");
    a.setData(std::vector<double>{0, 50, 100}, std::vector<double>{400, 1600, 800});
    b.setData(std::vector<double>{0, 50, 100}, std::vector<double>{150, 37.5, 75});
    b.setVisible(false);
    c.leftAxis().setRange(400, 1600);
    showChart(c);

    c.zoomX(20, 60);
    EXPECT_TRUE(c.isZoomed());
    EXPECT_DOUBLE_EQ(c.bottomAxis().minimum(), 20);
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 60);
    // Another quantity with its own fixed range, while zoomed.
    a.setVisible(false);
    b.setVisible(true);
    c.leftAxis().setRange(37.5, 150);
    EXPECT_DOUBLE_EQ(c.leftAxis().minimum(), 37.5);
    EXPECT_DOUBLE_EQ(c.leftAxis().maximum(), 150);
    // Automatic: what the visible series span.
    c.leftAxis().setAutomatic(true);
    EXPECT_DOUBLE_EQ(c.leftAxis().minimum(), 37.5);
    EXPECT_DOUBLE_EQ(c.leftAxis().maximum(), 150);
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 60);
    c.undoZoom();
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 100);

    // A rectangle fixes both axes until undone, whatever the value axis is set to meanwhile.
    c.zoomToPixels(QRectF(c.toPixel({20, 140}), c.toPixel({60, 50})));
    c.leftAxis().setRange(0, 1000);
    EXPECT_NEAR(c.leftAxis().minimum(), 50, 1e-9);
    EXPECT_NEAR(c.leftAxis().maximum(), 140, 1e-9);
    c.undoZoom();
    EXPECT_DOUBLE_EQ(c.leftAxis().maximum(), 1000);
}

TEST(Chart, PagingShowsPagesOfPoints) {
    Chart c;
    Series& s = c.addSeries(SeriesKind::FastLine, "Series1");
    s.setY(noisy(1050), 0.5, 0.5); // sample i at x = 0.5 * (i + 1)
    QSignalSpy spy(&c, &Chart::pageChanged);
    c.setPointsPerPage(100);
    EXPECT_EQ(c.pageCount(), 11);
    c.setPage(3); // samples 200 .. 299
    EXPECT_DOUBLE_EQ(c.bottomAxis().minimum(), 100.5);
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 150);
    c.setPage(11); // samples 1000 .. 1049, drawn at the width of a full page
    EXPECT_DOUBLE_EQ(c.bottomAxis().minimum(), 500.5);
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 550);
    c.setScaleLastPage(true);
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 525);
    c.setPage(99); // no such page: stays on the last
    EXPECT_EQ(c.page(), 11);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[1][0].toInt(), 11);
    c.setPointsPerPage(0);
    EXPECT_EQ(c.pageCount(), 1);
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 525);
}

TEST(Chart, LongSeriesReachQtChartsThinnedAndAreRethinnedOnZoom) {
    Chart c;
    Series& s = c.addSeries(SeriesKind::FastLine, "Series1");
    std::vector<double> y = noisy(500000);
    y[123457] = 5000; // one artefact must survive the thinning
    s.setY(y, 0, 1);
    showChart(c);
    const int plotWidth = int(std::ceil(c.plotRect().width()));
    EXPECT_GT(qtCount(c, 0), plotWidth);
    EXPECT_LE(qtCount(c, 0), 4 * plotWidth + 2);
    const auto* qs = static_cast<QXYSeries*>(qtChart(c)->series().at(0));
    double top = 0;
    for (const QPointF& p : qs->points())
        top = std::max(top, p.y());
    EXPECT_EQ(top, 5000);
    // A hundred samples in view are handed over as they are, with one neighbour each side.
    c.zoomX(1000, 1099);
    QTest::qWait(20);
    EXPECT_EQ(qtCount(c, 0), 102);
    c.undoZoom();
    QTest::qWait(20);
    EXPECT_LE(qtCount(c, 0), 4 * plotWidth + 2);
}

TEST(Chart, LargePointCloudIsDrawnWithoutQtMarkers) {
    Chart c;
    c.resize(600, 600);
    Series& small = c.addSeries(SeriesKind::Point, "Small");
    small.setData(std::vector<double>{500, 600}, std::vector<double>{500, 600});
    Series& big = c.addSeries(SeriesKind::Point, "Big");
    big.setPointColors(Qt::black, Qt::red);
    std::vector<double> x = noisy(150000, 2), y = noisy(150000, 3);
    big.setData(x, y);
    const QImage img = c.toImage();
    EXPECT_EQ(qtCount(c, 0), 2);
    EXPECT_EQ(qtCount(c, 1), 0);
    // The cloud is there: the pixel under the data's centre is a marker's.
    const QPointF centre = c.toPixel({800, 800});
    const QColor px = img.pixelColor(centre.toPoint());
    EXPECT_TRUE(px == QColor(Qt::red) || px == QColor(Qt::black)) << px.name().toStdString();
}

TEST(Chart, DragPointMovesOnlyItsValue) {
    Chart c;
    Series& s = c.addSeries(SeriesKind::Line, "Series1");
    s.setPointsVisible(true);
    s.setData(std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, std::vector<double>(10, 100));
    c.leftAxis().setRange(0, 200);
    c.setDragSeries(&s);
    showChart(c);
    QSignalSpy moved(&c, &Chart::pointMoved);
    const QPoint p = c.toPixel({5, 100}).toPoint(), to = p - QPoint(0, 40);
    QTest::mousePress(viewport(c), Qt::LeftButton, {}, p + QPoint(3, 2));
    QTest::mouseMove(viewport(c), to);
    QTest::mouseRelease(viewport(c), Qt::LeftButton, {}, to);
    ASSERT_GE(moved.count(), 1);
    EXPECT_EQ(moved.last()[0].toInt(), 5);
    const double expected = c.toValue(to).y(); // about 100 + 40 px of 200 units over the plot height
    EXPECT_DOUBLE_EQ(moved.last()[1].toDouble(), expected);
    EXPECT_DOUBLE_EQ(s.y(5), expected);
    EXPECT_DOUBLE_EQ(s.x(5), 5);
    EXPECT_DOUBLE_EQ(s.y(4), 100);
    // A press far from every point drags nothing.
    const QPoint empty = c.toPixel({2.5, 20}).toPoint();
    const int before = moved.count();
    QTest::mousePress(viewport(c), Qt::LeftButton, {}, empty);
    QTest::mouseMove(viewport(c), empty - QPoint(0, 30));
    QTest::mouseRelease(viewport(c), Qt::LeftButton, {}, empty - QPoint(0, 30));
    EXPECT_EQ(moved.count(), before);
}

TEST(Chart, AfterDrawFollowsContentChangesOnly) {
    Chart c;
    Series& line = c.addSeries(SeriesKind::FastLine, "Series1");
    Series& marks = c.addSeries(SeriesKind::Volume, "Series6");
    showChart(c);
    int overlays = 0;
    c.setOverlay([&](QPainter&, const OverlayContext& ctx) { overlays += ctx.onScreen; });
    QSignalSpy draws(&c, &Chart::afterDraw);
    // The handler refills a series, as the tachogram's segment marks are refilled after every
    // redraw; that must not start another redraw notification.
    QObject::connect(&c, &Chart::afterDraw, [&] {
        marks.clear();
        for (double x = 0; x <= 1000; x += 100)
            marks.add(x, 10000);
    });
    line.setY(noisy(1000), 0, 1);
    QTRY_COMPARE(draws.count(), 1);
    QTest::qWait(150);
    EXPECT_EQ(draws.count(), 1);
    EXPECT_EQ(marks.count(), 11u);

    const int seen = overlays;
    c.updateOverlay();
    QTRY_VERIFY(overlays > seen);
    QTest::qWait(50);
    EXPECT_EQ(draws.count(), 1);

    c.resize(700, 400);
    QTRY_COMPARE(draws.count(), 2);
}

TEST(Chart, ImagesBitmapFilesAndReportsIncludeTheOverlay) {
    testing_support::TempDir dir;
    Chart c; // never shown, like the printed tachogram's chart
    Series& s = c.addSeries(SeriesKind::FastLine, "Series1");
    s.setColor(Qt::blue);
    s.setY(noisy(100000), 0, 1);
    std::vector<bool> onScreen;
    c.setOverlay([&](QPainter& p, const OverlayContext& ctx) {
        onScreen.push_back(ctx.onScreen);
        const double x = ctx.map.xToPixel(50000);
        p.fillRect(QRectF(x - 5, ctx.map.top + 5, 10, 10), Qt::green);
    });
    c.resize(640, 400);
    const QImage img = c.toImage();
    ASSERT_EQ(img.size(), QSize(640, 400));
    ASSERT_FALSE(onScreen.empty());
    EXPECT_FALSE(onScreen.back());
    const QPointF mark(c.toPixel({50000, 0}).x(), c.plotRect().top() + 10);
    EXPECT_EQ(img.pixelColor(mark.toPoint()), QColor(Qt::green));

    const std::string bmp = dir.file("chart.bmp");
    ASSERT_TRUE(c.saveBmp(bmp));
    EXPECT_EQ(testing_support::readFile(bmp).substr(0, 2), "BM");
    QImage back(QString::fromStdString(bmp));
    EXPECT_EQ(back.size(), QSize(640, 400));
    std::string error;
    EXPECT_FALSE(c.saveBmp(dir.file("missing/chart.bmp"), &error));
    EXPECT_FALSE(error.empty());
    c.copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(640, 400));

    // Into part of a larger page through the painter callback: only the target is drawn on.
    QImage page(1600, 1200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        c.painter()(p, QRectF(200, 300, 1280, 800));
    }
    EXPECT_EQ(page.pixel(100, 100), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(1550, 1150), qRgb(255, 255, 255));
    int blue = 0;
    for (int y = 300; y < 1100; ++y)
        for (int x = 200; x < 1480; x += 3)
            blue += qBlue(page.pixel(x, y)) > 150 && qRed(page.pixel(x, y)) < 100;
    EXPECT_GT(blue, 0);
}

TEST(Chart, PdfOutputIsVectorEvenForLargeClouds) {
    testing_support::TempDir dir;
    Chart c;
    c.setTitle("Poincare plot");
    Series& line = c.addSeries(SeriesKind::FastLine, "Series1");
    line.setY(noisy(200000), 0, 1);
    Series& cloud = c.addSeries(SeriesKind::Point, "Series2");
    cloud.setData(noisy(20000, 5), noisy(20000, 6));
    const QString path = QString::fromStdString(dir.file("chart.pdf"));
    {
        QPdfWriter pdf(path);
        pdf.setResolution(600);
        QPainter p(&pdf);
        c.render(p, QRectF(0, 0, pdf.width(), pdf.height() / 2.0));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_GT(bytes.size(), 1000);
    EXPECT_FALSE(bytes.contains("/Subtype /Image"));
}

TEST(Chart, ReportCopiesCarryNamesDataAndSettings) {
    Chart window;
    window.setTitle("Statistics");
    window.bottomAxis().setDateTime(true);
    window.bottomAxis().setTitle("Time (h:m:s)");
    window.leftAxis().setRange(400, 1200);
    Series& rr = window.addSeries(SeriesKind::FastLine, "Series1");
    rr.setY(noisy(5000), 0.25, 1.0 / 86400);
    rr.setColor(Qt::darkBlue);
    Series& hr = window.addSeries(SeriesKind::FastLine, "Series4");
    hr.setVisible(false);
    Series& bars = window.addSeries(SeriesKind::Volume, "Series6");
    bars.add(0.25, 10000);

    Chart report;
    report.copySettingsFrom(window);
    report.copySeriesFrom(window);
    ASSERT_EQ(report.seriesCount(), 3u);
    EXPECT_EQ(report.series(0).name(), "Series1copy");
    EXPECT_EQ(report.series(2).name(), "Series6copy");
    EXPECT_EQ(report.series(2).kind(), SeriesKind::Volume);
    EXPECT_FALSE(report.series(1).isVisible());
    EXPECT_EQ(report.series(0).color(), QColor(Qt::darkBlue));
    ASSERT_EQ(report.series(0).count(), 5000u);
    EXPECT_EQ(report.series(0).y(4321), rr.y(4321));
    EXPECT_TRUE(report.bottomAxis().isDateTime());
    EXPECT_EQ(report.bottomAxis().title(), "Time (h:m:s)");
    EXPECT_DOUBLE_EQ(report.leftAxis().maximum(), 1200);
    // The copies are independent of their sources.
    const double was = rr.y(10);
    report.series(0).setPointY(10, 1);
    EXPECT_EQ(rr.y(10), was);
}

TEST(Chart, BarsAndVolumesStandOnZero) {
    Chart c;
    Series& b = c.addSeries(SeriesKind::Bar, "Series1");
    b.setData(std::vector<double>{1, 2, 3}, std::vector<double>{5, 10, 7});
    // Automatic axes: from 0 to the highest bar, and half a bar (0.7 of the spacing) beyond the ends.
    EXPECT_DOUBLE_EQ(c.leftAxis().minimum(), 0);
    EXPECT_DOUBLE_EQ(c.leftAxis().maximum(), 10);
    EXPECT_DOUBLE_EQ(c.bottomAxis().minimum(), 0.65);
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 3.35);
    const QImage img = c.toImage(QSize(400, 300));
    // Inside the middle bar, halfway up, is the bar's colour (default red).
    const QPointF inside = c.toPixel({2, 5});
    EXPECT_EQ(img.pixelColor(inside.toPoint()), QColor(Qt::red));
    const QPointF gap = c.toPixel({1.5, 2});
    EXPECT_NE(img.pixelColor(gap.toPoint()), QColor(Qt::red));
}

// A zoomed tachogram whose range ends at a label time (12:10:00): no time label is drawn beyond the
// chart, at any size; the label format stays "h:n:ss".
TEST(Chart, TimeLabelsAreNeverDrawnCutAtTheEdges) {
    Chart c;
    c.setTitle("Tachogram");
    c.bottomAxis().setDateTime(true);
    Series& s = c.addSeries(SeriesKind::FastLine, "Series1");
    std::vector<double> y(7200);
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = 800 + 50 * std::sin(i / 30.0);
    s.setY(y, 11.5 / 24, 1.0 / 86400); // from 11:30:00, one value a second
    c.zoomX((12 * 3600.0 + 1 * 60) / 86400, (12 * 3600.0 + 10 * 60) / 86400);
    for (QSize size : {QSize(640, 300), QSize(1100, 400), QSize(423, 250)}) {
        testing_support::TextCapture capture(size);
        {
            QPainter p(&capture);
            c.render(p, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        const QRectF chart(QPointF(0, 0), QSizeF(size));
        int times = 0;
        for (std::size_t i = 0; i < capture.texts().size(); ++i) {
            const QString t = capture.texts()[i];
            if (!t.contains(QLatin1Char(':'))) continue;
            ++times;
            EXPECT_TRUE(chart.adjusted(-0.5, -0.5, 0.5, 0.5).contains(capture.rects()[i]))
                << t.toStdString() << " at " << capture.rects()[i].right() << " of " << size.width();
        }
        EXPECT_GE(times, 1) << size.width();
    }
}

// A large cloud whose pairs repeat (whole milliseconds) is drawn exactly as the cloud of the last
// occurrence of each pair, in that order: repeats add nothing to the picture.
TEST(Chart, RepeatedPairsOfALargeCloudDrawTheSamePicture) {
    std::vector<double> x, y;
    for (int i = 0; i < 30000; ++i) {
        const int k = (i * 7919) % 6000; // 6000 distinct pairs, each five times, interleaved
        x.push_back(600 + k % 80 * 5);
        y.push_back(600 + k / 80 * 5);
    }
    std::vector<double> lx, ly;
    std::set<std::pair<double, double>> kept;
    for (std::size_t i = x.size(); i-- > 0;)
        if (kept.insert({x[i], y[i]}).second) lx.insert(lx.begin(), x[i]), ly.insert(ly.begin(), y[i]);
    ASSERT_EQ(lx.size(), 6000u);
    auto draw = [](const std::vector<double>& xs, const std::vector<double>& ys) {
        Chart c;
        c.bottomAxis().setRange(550, 1050);
        c.leftAxis().setRange(550, 1050);
        Series& s = c.addSeries(SeriesKind::Point, "Series1");
        s.setPointShape(MarkerShape::Circle);
        s.setPointSize(7);
        s.setPointColors(Qt::black, Qt::yellow);
        s.setData(xs, ys);
        return c.toImage(QSize(700, 700));
    };
    EXPECT_TRUE(draw(x, y) == draw(lx, ly));
}

TEST(Chart, LabelsSizeKeepsThePlotEdgeWhateverTheLabels) {
    // Small and large values give labels of very different widths.
    const auto plotLeft = [](double top, int labelsSize) {
        Chart c;
        Series& s = c.addSeries(SeriesKind::Line, "Series1");
        s.setData(std::vector<double>{0, 1}, std::vector<double>{0, top});
        c.leftAxis().setTitle("Power");
        c.leftAxis().setLabelsSize(labelsSize);
        showChart(c);
        return c.plotRect().left();
    };
    EXPECT_LT(plotLeft(1, 0) + 20, plotLeft(123456, 0)); // without it the plot follows the labels
    EXPECT_NEAR(plotLeft(1, 60), plotLeft(123456, 60), 1.0);
    EXPECT_NEAR(plotLeft(0.5, 60), plotLeft(2500, 60), 1.0);
    // Labels wider than the room still get theirs.
    EXPECT_GE(plotLeft(123456, 10) + 1, plotLeft(123456, 0));
}

TEST(Chart, TitleLinesTakeTheirRoomAboveThePlot) {
    Chart one, two;
    for (Chart* c : {&one, &two}) {
        Series& s = c->addSeries(SeriesKind::Line, "Series1");
        s.setData(std::vector<double>{0, 1}, std::vector<double>{0, 1});
    }
    one.setTitle("CZF Analysis");
    two.setTitle("CZF Analysis\nfrom 0.0 s to 300.0 s <all>");
    showChart(one);
    showChart(two);
    EXPECT_EQ(two.title(), "CZF Analysis\nfrom 0.0 s to 300.0 s <all>");
    const double line = QFontMetricsF(qtChart(one)->titleFont()).height();
    EXPECT_GT(two.plotRect().top(), one.plotRect().top() + line * 0.8);
}

TEST(Chart, AreaPatternsFollowTheOptionCodes) {
    const std::vector<std::pair<int, Qt::BrushStyle>> cases = {
        {0, Qt::SolidPattern},   {1, Qt::NoBrush},      {2, Qt::HorPattern},       {3, Qt::VerPattern},
        {4, Qt::FDiagPattern},   {5, Qt::BDiagPattern}, {6, Qt::CrossPattern},     {7, Qt::DiagCrossPattern},
        {-1, Qt::SolidPattern},  {8, Qt::SolidPattern},
    };
    for (const auto& [code, style] : cases)
        EXPECT_EQ(BrushStyleFromCode(code), style) << code;

    Chart c;
    Series& a = c.addSeries(SeriesKind::Area, "Series2");
    a.setData(std::vector<double>{0, 1, 2}, std::vector<double>{1, 2, 1});
    a.setColor(Qt::green);
    a.setBrushStyle(Qt::BDiagPattern);
    showChart(c);
    auto* q = qobject_cast<QAreaSeries*>(qtChart(c)->series().at(0));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->brush().style(), Qt::BDiagPattern);
    EXPECT_EQ(q->brush().color(), QColor(Qt::green));

    // A report copy draws the same pattern.
    Chart copy;
    copy.copySeriesFrom(c);
    EXPECT_EQ(copy.series(0).brushStyle(), Qt::BDiagPattern);
}

// A legend over a plot whose highest value label sits on the plot's top edge (half of it above):
// the layout leaves room for that half, with and without a title, wide and narrow, with the
// legend's own background, so no label of either value axis is covered.
TEST(Chart, LegendLeavesTheTopValueLabelWhole) {
    struct Case {
        int w, h;
        const char* title;
        bool rightAxis;
    } const cases[] = {{1200, 300, "", false}, {1200, 600, "Power", false}, {500, 300, "", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " " + k.title);
        Chart c;
        c.setTitle(k.title);
        for (const char* name : {"LF", "HF"}) {
            Series& s = c.addSeries(SeriesKind::Line, name);
            s.setTitle(name);
            s.setData(std::vector<double>{0, 100, 200}, std::vector<double>{0, 6000, 3000});
        }
        if (k.rightAxis) {
            Series& r = c.addSeries(SeriesKind::Line, "ratio");
            r.setAxisSide(AxisSide::Right);
            r.setTitle("LF/HF");
            r.setData(std::vector<double>{0, 100, 200}, std::vector<double>{0, 4, 2});
        }
        c.setLegendVisible(true);
        c.setLegendColor(Qt::lightGray);
        showChart(c, k.w, k.h);
        EXPECT_EQ(c.leftAxis().maximum(), 6000); // the top label stands on the plot's edge
        const testing_support::ValueLabels labels = testing_support::valueLabelsUnderLegend(c);
        EXPECT_GE(labels.count, k.rightAxis ? 4 : 2);
        for (const std::string& l : labels.covered) ADD_FAILURE() << "\"" << l << "\" under the legend";
    }
}
