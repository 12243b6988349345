// The spectrum views on a synthetic sequence of spectra with ridges at 0.1 and 0.25 Hz. Pictures
// are written to tests/look/spectrum_*.png in the build folder for a look.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/chart/SpectrumViews.h"
#include "support/SurfaceRuns.h"
#include "support/TestFiles.h"

using namespace platform::chart;

namespace {
const double kStart = 8.0 / 24; // 8:00:00 as a fraction of a day

// 48 segments 150 s apart, lines 0..0.5 Hz in steps of 1/256 Hz; ridges at 0.1 and 0.25 Hz whose
// heights drift slowly with time.
SpectrumGrid ridges(std::size_t rows = 48) {
    SpectrumGrid g;
    g.rows = rows;
    g.cols = 129;
    for (std::size_t c = 0; c < g.cols; ++c) g.x.push_back(c / 256.0);
    for (std::size_t r = 0; r < g.rows; ++r) g.y.push_back(kStart + (150.0 * r + 150) / 86400);
    for (std::size_t r = 0; r < g.rows; ++r)
        for (std::size_t c = 0; c < g.cols; ++c) {
            const double f = g.x[c], w = 0.012;
            const double lf = (1.0 + 0.3 * std::sin(r * 0.2)) * std::exp(-std::pow((f - 0.1) / w, 2));
            const double hf = (0.7 + 0.2 * std::cos(r * 0.15)) * std::exp(-std::pow((f - 0.25) / w, 2));
            g.values.push_back(1000 * (lf + hf) + 5);
        }
    return g;
}

bool sameImage(const QImage& a, const QImage& b) { return a.size() == b.size() && a == b; }
} // namespace

TEST(SpectrumViews, WaterfallDrawsRidgesAndFollowsEveryCameraSetting) {
    WaterfallView wf;
    wf.setGrid(ridges());
    wf.setTitle("Waterfall");
    wf.yAxis().title = "PSD (s*s/Hz)";
    const QImage base = wf.toImage(QSize(800, 600));
    base.save(QString::fromStdString(testing_support::lookFile("spectrum_waterfall.png")));
    // Something besides the background was drawn in the curtain colour.
    int fillPixels = 0;
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x) fillPixels += base.pixelColor(x, y) == wf.fillColor;
    EXPECT_GT(fillPixels, 1000);
    const Camera start = wf.camera;
    auto changed = [&](auto set) {
        wf.camera = start;
        set(wf.camera);
        const bool diff = !sameImage(wf.toImage(QSize(800, 600)), base);
        wf.camera = start;
        return diff;
    };
    EXPECT_TRUE(changed([](Camera& c) { c.rotation = 300; }));
    EXPECT_TRUE(changed([](Camera& c) { c.elevation = 290; }));
    EXPECT_TRUE(changed([](Camera& c) { c.zoom = 60; }));
    EXPECT_TRUE(changed([](Camera& c) { c.depth = 3; }));
    EXPECT_TRUE(changed([](Camera& c) { c.orthogonal = true; }));
    wf.camera.orthogonal = true;
    const QImage ortho = wf.toImage(QSize(800, 600));
    ortho.save(QString::fromStdString(testing_support::lookFile("spectrum_waterfall_orthogonal.png")));
    wf.camera.angle = 20;
    EXPECT_FALSE(sameImage(wf.toImage(QSize(800, 600)), ortho));
    wf.camera = start;
    wf.fill = false;
    wf.toImage(QSize(800, 600)).save(QString::fromStdString(testing_support::lookFile("spectrum_waterfall_wire.png")));
    EXPECT_FALSE(sameImage(wf.toImage(QSize(800, 600)), base));
}

// A fixed frequency range shows only the lines inside it: the picture is the one of a grid cut to
// that range, with nothing drawn beyond the box.
TEST(SpectrumViews, WaterfallKeepsToAFixedFrequencyRange) {
    const SpectrumGrid whole = ridges();
    SpectrumGrid cut = whole;
    cut.cols = 52; // 0 .. 51/256 Hz, the lines up to 0.2 Hz
    cut.x.resize(cut.cols);
    cut.values.clear();
    for (std::size_t r = 0; r < whole.rows; ++r)
        for (std::size_t c = 0; c < cut.cols; ++c) cut.values.push_back(whole.values[r * whole.cols + c]);
    WaterfallView a, b;
    a.setGrid(whole);
    b.setGrid(cut);
    for (WaterfallView* v : {&a, &b}) {
        v->xAxis().automatic = false;
        v->xAxis().min = 0, v->xAxis().max = 0.2;
        v->yAxis().automatic = false;
        v->yAxis().min = 0, v->yAxis().max = 1500;
    }
    EXPECT_TRUE(sameImage(a.toImage(QSize(800, 600)), b.toImage(QSize(800, 600))));
    a.fill = b.fill = false;
    EXPECT_TRUE(sameImage(a.toImage(QSize(800, 600)), b.toImage(QSize(800, 600))));
}

// The automatic value axis spans what is drawn: with the frequency range fixed at 0..0.2 Hz the
// 0.25-Hz ridge (and a spike at 0.4 Hz) is not drawn and does not scale the axis; with the time
// range fixed, neither do the rows outside it.
TEST(SpectrumViews, AutomaticValueAxisSpansTheLinesDrawn) {
    SpectrumGrid g = ridges();
    g.values[10 * g.cols + 102] = 1e6; // row 10, 102/256 Hz
    WaterfallView v;
    v.setGrid(g);
    EXPECT_DOUBLE_EQ(v.range(1).second, 1e6);
    v.xAxis().automatic = false;
    v.xAxis().min = 0, v.xAxis().max = 0.2;
    // Largest line up to 0.2 Hz: the LF ridge at 0.1 Hz (column 25.6: nearest 26), highest where
    // sin(r * 0.2) is: r = 8 (sin 1.6 = 0.99957).
    double expected = 0;
    for (std::size_t r = 0; r < g.rows; ++r)
        for (std::size_t c = 0; c <= 51; ++c) expected = std::max(expected, g.values[r * g.cols + c]);
    EXPECT_DOUBLE_EQ(v.range(1).second, expected);
    EXPECT_NEAR(expected, 1000 * (1 + 0.3 * 0.99957) * std::exp(-std::pow((26 / 256.0 - 0.1) / 0.012, 2)) + 5, 1);
    // The spike inside the frequency range, its row outside the time range.
    v.xAxis().automatic = true;
    v.zAxis().automatic = false;
    v.zAxis().min = g.y[20], v.zAxis().max = g.y[47];
    EXPECT_LT(v.range(1).second, 2000);
}

TEST(SpectrumViews, ContourLinesGatherAroundTheRidges) {
    ContourView con;
    con.setGrid(ridges());
    con.setTitle("Contour");
    con.levels = 10;
    con.startColor = QColor(0, 0, 255), con.middleColor = QColor(0, 200, 0), con.endColor = QColor(255, 0, 0);
    con.zAxis().title = "Time (h:m:s)";
    const QRectF target(0, 0, 900, 600);
    const QImage img = con.toImage(target.size().toSize());
    img.save(QString::fromStdString(testing_support::lookFile("spectrum_contour.png")));
    const QRectF pr = con.plotRect(target);
    const auto [f0, f1] = con.range(0);
    ASSERT_DOUBLE_EQ(f0, 0);
    ASSERT_DOUBLE_EQ(f1, 0.5);
    int near = 0, far = 0;
    for (int x = int(pr.left()) + 2; x < int(pr.right()) - 1; ++x)
        for (int y = int(pr.top()) + 2; y < int(pr.bottom()) - 1; ++y) {
            const QColor c = img.pixelColor(x, y);
            if (c == Qt::white || c.saturation() < 100) continue; // background, grid
            const double f = f0 + (x - pr.left()) / pr.width() * (f1 - f0);
            (std::abs(f - 0.1) < 0.035 || std::abs(f - 0.25) < 0.035 ? near : far) += 1;
        }
    EXPECT_GT(near, 2000);
    EXPECT_LT(far, near / 20);
    // A different level count, palette or no contour changes the picture.
    con.levels = 3;
    EXPECT_FALSE(sameImage(con.toImage(target.size().toSize()), img));
}

TEST(SpectrumViews, FSDmaxIsTransposedWithPeakLinesAndTachogram) {
    ContourView con;
    const SpectrumGrid g = ridges();
    con.setGrid(g);
    con.transposed = true;
    con.setTitle("F SDmax");
    ViewLine lf{"Series7", g.y, std::vector<double>(g.rows, 26 / 256.0), QColor(255, 0, 255), 2};
    ViewLine hf{"Series8", g.y, std::vector<double>(g.rows, 64 / 256.0), QColor(0, 160, 160), 2};
    ViewLine rr{"Series17", g.y, {}, QColor(120, 60, 0), 1};
    for (std::size_t r = 0; r < g.rows; ++r) rr.up.push_back(800 + 50 * std::sin(r * 0.3));
    rr.ownScale = true;
    con.lines = {lf, hf, rr};
    con.scaleEnd = 40;
    const QRectF target(0, 0, 900, 600);
    const QImage img = con.toImage(target.size().toSize());
    img.save(QString::fromStdString(testing_support::lookFile("spectrum_fsdmax.png")));
    const QRectF pr = con.plotRect(target);
    const auto [f0, f1] = con.range(0);
    auto rowOf = [&](double f) { return int(std::lround(pr.bottom() - (f - f0) / (f1 - f0) * pr.height())); };
    auto hasColour = [&](int y, QColor c) {
        int hits = 0;
        for (int x = int(pr.left()) + 5; x < int(pr.right()) - 5; ++x)
            for (int dy = -1; dy <= 1; ++dy) hits += img.pixelColor(x, y + dy) == c;
        return hits > pr.width() * 0.8;
    };
    EXPECT_TRUE(hasColour(rowOf(26 / 256.0), lf.color)); // flat LF peak line
    EXPECT_TRUE(hasColour(rowOf(64 / 256.0), hf.color)); // flat HF peak line
    // The tachogram stays in the upper 40 % of the plot.
    int above = 0, below = 0;
    for (int y = int(pr.top()); y < int(pr.bottom()); ++y)
        for (int x = int(pr.left()) + 2; x < int(pr.right()) - 2; ++x)
            if (img.pixelColor(x, y) == rr.color) (y <= pr.top() + 0.4 * pr.height() + 2 ? above : below) += 1;
    EXPECT_GT(above, 100);
    EXPECT_EQ(below, 0);
    // The contour can be switched off.
    con.contourVisible = false;
    EXPECT_FALSE(sameImage(con.toImage(target.size().toSize()), img));
}

TEST(SpectrumViews, SurfaceRendersFollowsCameraAndLabelsDepthWithSixClockTimes) {
    SurfaceView sur;
    sur.resize(800, 600);
    sur.setGrid(ridges());
    sur.rangeColors = true;
    sur.refresh();
    sur.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sur));
    const QImage base = sur.toImage(QSize(800, 600));
    base.save(QString::fromStdString(testing_support::lookFile("spectrum_surface.png")));
    ASSERT_FALSE(base.isNull());
    // Not a blank picture.
    QColor first = base.pixelColor(0, 0);
    int other = 0;
    for (int y = 0; y < base.height(); y += 4)
        for (int x = 0; x < base.width(); x += 4) other += base.pixelColor(x, y) != first;
    EXPECT_GT(other, 1000);
    const Camera start = sur.camera;
    auto changed = [&](auto set) {
        sur.camera = start;
        set(sur.camera);
        sur.refresh();
        const bool diff = !sameImage(sur.toImage(QSize(800, 600)), base);
        sur.camera = start;
        sur.refresh();
        return diff;
    };
    EXPECT_TRUE(changed([](Camera& c) { c.rotation = 300; }));
    EXPECT_TRUE(changed([](Camera& c) { c.elevation = 300; }));
    EXPECT_TRUE(changed([](Camera& c) { c.zoom = 200; }));
    EXPECT_TRUE(changed([](Camera& c) { c.depth = 4; }));
    EXPECT_TRUE(changed([](Camera& c) { c.orthogonal = true; }));
    sur.camera.orthogonal = true;
    sur.refresh();
    const QImage ortho = sur.toImage(QSize(800, 600));
    ortho.save(QString::fromStdString(testing_support::lookFile("spectrum_surface_orthogonal.png")));
    sur.camera.angle = 10;
    sur.refresh();
    EXPECT_FALSE(sameImage(sur.toImage(QSize(800, 600)), ortho));
    const auto labels = sur.depthLabels();
    // 48 segments of 150 s: 8:02:30 .. 10:00:00
    EXPECT_EQ(labels, (std::vector<std::string>{"8:02:30", "8:26:00", "8:49:30", "9:13:00", "9:36:30", "10:00:00"}));
    // The caller's own six labels; those past the depth range (8:02:30 .. 10:00) are left out.
    for (int j = 1; j <= 6; ++j) {
        sur.zAxis().labelValues.push_back(kStart + j * 25.0 / 1440);
        sur.zAxis().labelTexts.push_back("at " + std::to_string(j * 25));
    }
    sur.refresh();
    EXPECT_EQ(sur.depthLabels(), (std::vector<std::string>{"at 25", "at 50", "at 75", "at 100"}));
    sur.toImage(QSize(800, 600)).save(QString::fromStdString(testing_support::lookFile("spectrum_surface_own_labels.png")));
}

// Seen from the front, the peaks of the ridges are drawn in the start colour and the floor in the
// end colour, with the range continuous or in steps.
TEST(SpectrumViews, SurfaceRangeRunsFromTheEndColourAtTheFloorToTheStartColourAtThePeaks) {
    SurfaceView sur;
    sur.resize(800, 600);
    sur.setGrid(ridges());
    sur.rangeColors = true;
    sur.startColor = Qt::red, sur.middleColor = QColor(), sur.endColor = Qt::blue;
    sur.wireColor = Qt::white;
    sur.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sur));
    for (int steps : {0, 10}) {
        SCOPED_TRACE(steps);
        sur.paletteStepCount = steps;
        sur.refresh();
        const QImage img = sur.toImage(QSize(800, 600));
        const std::string look = "spectrum_surface_range_" + std::to_string(steps) + ".png";
        img.save(QString::fromStdString(testing_support::lookFile(look)));
        double redY = 0, blueY = 0;
        int red = 0, blue = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() > 120 && c.blue() < 60 && c.green() < 60) redY += y, ++red;
                if (c.blue() > 120 && c.red() < 60 && c.green() < 60) blueY += y, ++blue;
            }
        ASSERT_GT(red, 50);
        ASSERT_GT(blue, 50);
        EXPECT_LT(redY / red + 50, blueY / blue); // red well above blue in the picture
    }
}

// The 3-D views fit their box and labels into the chart at the sizes of the time-frequency window
// at 1280 x 800 (the whole chart, a quarter of the grouped view, and smaller), seen with the
// shipped camera (rotation 330, elevation 340), the default one and the orthogonal one: the box
// and every label lie inside the chart, no two labels overlap, each axis keeps at least two labels
// and the orthogonal view its titles.
TEST(SpectrumViews, ThreeDViewsFitBoxAndLabelsIntoTheirChart) {
    WaterfallView wf;
    SurfaceView sur;
    const std::pair<const char*, SpectrumView*> views[] = {{"waterfall", &wf}, {"surface", &sur}};
    Camera shipped;
    shipped.rotation = 330, shipped.elevation = 340;
    Camera ortho;
    ortho.orthogonal = true;
    const std::pair<const char*, Camera> cameras[] = {
        {"shipped", shipped}, {"default", Camera{}}, {"orthogonal", ortho}};
    for (const auto& [name, view] : views) {
        view->setGrid(ridges());
        view->yAxis().title = "Amplitude";
        view->zAxis().title = "Time (h:m:s)";
        for (const auto& [cameraName, camera] : cameras)
            for (const QSize size : {QSize(1100, 700), QSize(590, 350), QSize(400, 250)}) {
                SCOPED_TRACE(testing::Message() << name << ", " << cameraName << " camera, " << size.width() << " x "
                                                << size.height());
                const QRectF target(QPointF(0, 0), QSizeF(size));
                ViewLayout l;
                if (view == &wf) {
                    wf.camera = camera;
                    l = wf.layout(target);
                } else {
                    sur.camera = camera;
                    l = sur.layout(target);
                }
                EXPECT_TRUE(target.contains(l.box));
                int perAxis[3] = {0, 0, 0};
                for (std::size_t i = 0; i < l.labels.size(); ++i) {
                    const ViewLabel& a = l.labels[i];
                    EXPECT_TRUE(target.contains(a.rect)) << a.text;
                    perAxis[a.axis] += a.title ? 0 : 1;
                    for (std::size_t j = i + 1; j < l.labels.size(); ++j)
                        EXPECT_FALSE(a.rect.intersects(l.labels[j].rect)) << a.text << " / " << l.labels[j].text;
                }
                // A chart smaller than the grouped view's quarter may keep a single clock label.
                for (int k = 0; k < 3; ++k)
                    EXPECT_GE(perAxis[k], size.width() < 500 && k == 2 ? 1 : 2) << "axis " << k;
                if (camera.orthogonal) {
                    const int titles = int(std::count_if(l.labels.begin(), l.labels.end(),
                                                         [](const ViewLabel& a) { return a.title; }));
                    EXPECT_GE(titles, size.width() > 500 ? 3 : 1);
                }
                if (std::string(cameraName) == "shipped")
                    view->toImage(size).save(QString::fromStdString(testing_support::lookFile(
                        std::string("spectrum_fit_") + name + "_" + std::to_string(size.width()) + ".png")));
            }
    }
}

TEST(SpectrumViews, EmptyGridShowsItsNote) {
    WaterfallView wf;
    wf.setEmptyNote("No data for this view.");
    const QImage img = wf.toImage(QSize(300, 200));
    EXPECT_FALSE(img.isNull());
    ContourView con;
    EXPECT_FALSE(con.toImage(QSize(300, 200)).isNull());
    SurfaceView sur;
    EXPECT_FALSE(sur.toImage(QSize(300, 200)).isNull());
}

TEST(SpectrumViews, LongGridsAreThinnedForDrawingOnly) {
    // 10,000 segments x 1,024 lines: the views draw it; the grid itself stays whole.
    SpectrumGrid g;
    g.rows = 10000;
    g.cols = 1024;
    for (std::size_t c = 0; c < g.cols; ++c) g.x.push_back(c / 1024.0);
    for (std::size_t r = 0; r < g.rows; ++r) g.y.push_back(kStart + 16.0 * r / 86400);
    g.values.resize(g.rows * g.cols);
    for (std::size_t r = 0; r < g.rows; ++r)
        for (std::size_t c = 0; c < g.cols; ++c)
            g.values[r * g.cols + c] = std::exp(-std::pow((g.x[c] - 0.1) / 0.02, 2)) * (1.5 + std::sin(r * 0.002)) +
                                       0.6 * std::exp(-std::pow((g.x[c] - 0.25) / 0.02, 2));
    WaterfallView wf;
    wf.setGrid(g);
    const QImage w = wf.toImage(QSize(1200, 800));
    w.save(QString::fromStdString(testing_support::lookFile("spectrum_waterfall_long.png")));
    EXPECT_EQ(wf.grid().values.size(), 10000u * 1024u);
    ContourView con;
    con.setGrid(g);
    con.toImage(QSize(1200, 800)).save(QString::fromStdString(testing_support::lookFile("spectrum_contour_long.png")));
    EXPECT_EQ(con.grid().rows, 10000u);
}

// A day of 300-s segments (287 at 50 % overlap, 129 lines) lying flat at 1, one segment raised to
// 10 at one line. Drawn against a fixed value axis of 0..10 at the main window's size and at a
// grouped quarter's, each 3-D view shows the raise wherever it sits: the topmost pixel that differs
// from the flat picture lies at or above 85 % of the box's height at that segment's depth and
// line (the raise's full height is 100 %; a thinned picture that left the segment out would differ
// nowhere, one that averaged it with its neighbours would stay far lower).
TEST(SpectrumViews, EverySegmentsPeakIsDrawnAtEverySize) {
    SpectrumGrid flat;
    flat.rows = 287;
    flat.cols = 129;
    for (std::size_t c = 0; c < flat.cols; ++c) flat.x.push_back(c / 256.0);
    for (std::size_t r = 0; r < flat.rows; ++r) flat.y.push_back(kStart + (150.0 * r + 150) / 86400);
    flat.values.assign(flat.rows * flat.cols, 1.0);
    // The first row that differs, from the top; -1 when none does.
    auto firstDifferentRow = [](const QImage& a, const QImage& b) {
        for (int y = 0; y < a.height(); ++y)
            if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.bytesPerLine())) != 0) return y;
        return -1;
    };
    WaterfallView wf;
    SurfaceView sur;
    struct View {
        const char* name;
        SpectrumView* view;
        const Camera* camera;
        std::function<ViewLayout(const QRectF&)> layout;
    };
    const View views[] = {{"waterfall", &wf, &wf.camera, [&](const QRectF& r) { return wf.layout(r); }},
                          {"surface", &sur, &sur.camera, [&](const QRectF& r) { return sur.layout(r); }}};
    for (const View& v : views) {
        v.view->yAxis().automatic = false;
        v.view->yAxis().min = 0, v.view->yAxis().max = 10;
        for (const QSize size : {QSize(985, 660), QSize(560, 330)}) {
            SCOPED_TRACE(std::string(v.name) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            v.view->setGrid(flat);
            const QImage base = v.view->toImage(size).convertToFormat(QImage::Format_RGB32);
            const QRectF box = v.layout(QRectF(QPointF(0, 0), QSizeF(size))).box;
            const BoxProjection proj(*v.camera, box.left(), box.top(), box.width(), box.height());
            const double z0 = flat.y.front(), z1 = flat.y.back(), x1 = flat.x.back();
            int missed = 0;
            for (std::size_t r = 0; r < flat.rows; ++r) {
                SpectrumGrid raised = flat;
                const std::size_t c = 8 + (r * 37) % 112; // a line inside the frequency range
                raised.values[r * flat.cols + c] = 10;
                v.view->setGrid(std::move(raised));
                const QImage img = v.view->toImage(size).convertToFormat(QImage::Format_RGB32);
                const int top = firstDifferentRow(base, img);
                const double reach = proj.project(flat.x[c] / x1, 0.85, (flat.y[r] - z0) / (z1 - z0)).y;
                if (top < 0 || top > reach) {
                    ++missed;
                    ADD_FAILURE() << "segment " << r << " at line " << c << ": top " << top << ", 85 % at " << reach;
                    if (missed > 5) return;
                }
                if (r == 143 && size.width() == 985)
                    img.save(QString::fromStdString(testing_support::lookFile(std::string("spectrum_raise_") + v.name + ".png")));
            }
        }
    }
}

namespace {
// A day of 300-s segments, 288 of them, whose spectra lie low except for four segments (0:50,
// 8:20, 12:30, 20:50) with a strong peak at 0.1 Hz.
const std::size_t kRaised[] = {10, 100, 150, 250};
SpectrumGrid fourPeakDay() {
    SpectrumGrid g;
    g.rows = 288;
    g.cols = 129;
    for (std::size_t c = 0; c < g.cols; ++c) g.x.push_back(c / 256.0);
    for (std::size_t r = 0; r < g.rows; ++r) g.y.push_back((300.0 * r + 300) / 86400);
    for (std::size_t r = 0; r < g.rows; ++r)
        for (std::size_t c = 0; c < g.cols; ++c) {
            const double f = g.x[c];
            const bool raised = std::find(std::begin(kRaised), std::end(kRaised), r) != std::end(kRaised);
            g.values.push_back(2 + 3 * std::exp(-f * 20) + (raised ? 100 * std::exp(-std::pow((f - 0.1) / 0.01, 2)) : 0));
        }
    return g;
}

} // namespace

// Four peaks drawn as four from the main window's size down to a small quarter of the grouped
// view: each raised segment gives a run of drawn rows of its own, standing for no other raised
// segment, and between two runs the surface comes down to the floor.
TEST(SpectrumViews, SurfaceKeepsSeparatePeaksApartAtEverySize) {
    SurfaceView sur;
    sur.setGrid(fourPeakDay());
    for (const QSize size : {QSize(1200, 800), QSize(500, 400), QSize(320, 240), QSize(240, 180)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        sur.toImage(size).save(QString::fromStdString(
            testing_support::lookFile("spectrum_surface_four_peaks_" + std::to_string(size.width()) + ".png")));
        const testing_support::SurfaceRuns r = testing_support::raisedRuns(sur.mesh(QRectF(QPointF(0, 0), QSizeF(size))));
        ASSERT_EQ(r.rows.size(), 4u);
        EXPECT_TRUE(r.partedByFloor);
        for (std::size_t k = 0; k < 4; ++k)
            for (std::size_t j = 0; j < 4; ++j) {
                EXPECT_EQ(r.holds(k, kRaised[j]), j == k) << "run " << k << ", raised segment " << kRaised[j];
            }
    }
}

TEST(SpectrumViews, GroupedPicturesTakeTheirSizesAndQuadrants) {
    auto fill = [](QColor c) { return Painter([c](QPainter& p, const QRectF& r) { p.fillRect(r, c); }); };
    const std::array<Painter, 4> four = {fill(Qt::red), fill(Qt::green), fill(Qt::blue), fill(Qt::yellow)};
    const QImage saved = GroupedSaveImage(four, 400, 300); // the first box's chart is 400 x 300
    EXPECT_EQ(saved.size(), QSize(800, 600));
    EXPECT_EQ(saved.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(saved.pixelColor(790, 10), QColor(Qt::green));
    EXPECT_EQ(saved.pixelColor(10, 590), QColor(Qt::blue));
    EXPECT_EQ(saved.pixelColor(790, 590), QColor(Qt::yellow));
    const QImage copied = GroupedCopyImage(four);
    EXPECT_EQ(copied.size(), QSize(630, 630));
    EXPECT_EQ(copied.pixelColor(620, 620), QColor(Qt::yellow));
    EXPECT_EQ(copied.pixelColor(320, 10), QColor(Qt::green));
    // Real charts draw into the quadrants too.
    ContourView con;
    con.setGrid(ridges());
    WaterfallView wf;
    wf.setGrid(ridges());
    const QImage mixed = GroupedSaveImage({con.painter(), wf.painter(), Painter{}, Painter{}}, 400, 300);
    EXPECT_EQ(mixed.size(), QSize(800, 600));
    mixed.save(QString::fromStdString(testing_support::lookFile("spectrum_grouped.png")));
}

TEST(SpectrumViews, SavedBitmapHasTheViewsSize) {
    WaterfallView wf;
    wf.resize(400, 300);
    wf.setGrid(ridges());
    QTemporaryDir dir;
    const std::string path = dir.filePath("wf.bmp").toStdString();
    std::string why;
    ASSERT_TRUE(wf.saveBmp(path, &why)) << why;
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(400, 300));
    EXPECT_FALSE(wf.saveBmp(dir.filePath("no/such/wf.bmp").toStdString(), &why));
    EXPECT_FALSE(why.empty());
}

// The time-frequency window's camera (rotation 330, elevation 340) in charts as a 700 x 500 window
// leaves them, some limited by their height: the box and its labels are fitted until every value
// label lies inside, so the value axis keeps two labels besides the 0 the frequency axis takes.
TEST(SpectrumViews, ValueAxisKeepsItsLabelsWhenTheHeightLimitsTheBox) {
    WaterfallView wf;
    SurfaceView sur;
    for (Camera* c : {&wf.camera, &sur.camera}) c->rotation = 330, c->elevation = 340;
    wf.setGrid(ridges());
    sur.setGrid(ridges());
    for (const QSize size : {QSize(412, 380), QSize(412, 330), QSize(350, 300), QSize(600, 300)}) {
        const QRectF target(QPointF(0, 0), QSizeF(size));
        for (const ViewLayout& lay : {wf.layout(target), sur.layout(target)}) {
            int values = 0;
            for (const ViewLabel& l : lay.labels) values += l.axis == 1 && !l.title;
            EXPECT_GE(values, 2) << size.width() << "x" << size.height();
        }
    }
    wf.toImage(QSize(412, 380)).save(QString::fromStdString(testing_support::lookFile("spectrum_waterfall_412x380.png")));
}
