// Chart layer: a day of samples handed over and drawn, and the thinning on its own.
#include <cmath>
#include <cstdlib>
#include <random>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "platform/chart/Chart.h"
#include "OffscreenMain.h"

using namespace platform::chart;

namespace {

std::vector<double> rrSeries(std::size_t n) {
    std::vector<double> y(n);
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0, 20);
    for (std::size_t i = 0; i < n; ++i)
        y[i] = 800 + 60 * std::sin(double(i) * 0.07) + noise(rng);
    return y;
}

// 2,000,000 points set as x and y arrays, then the whole chart drawn into a 1600 x 900 image.
void BM_SetAndDraw2M(benchmark::State& state) {
    const std::size_t n = 2000000;
    const std::vector<double> y = rrSeries(n);
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = 0.25 * double(i + 1);
    Chart chart;
    chart.resize(1600, 900);
    Series& s = chart.addSeries(SeriesKind::FastLine, "Series1");
    s.setColor(Qt::blue);
    chart.leftAxis().setTitle("RR Interval (ms)");
    chart.bottomAxis().setTitle("Time (s)");
    QImage img(1600, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        s.setData(x, y);
        QPainter p(&img);
        chart.render(p, QRectF(0, 0, 1600, 900));
        p.end();
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_SetAndDraw2M)->Unit(benchmark::kMillisecond);

// The same with x = x0 + i * dx given instead of an x array, on a time-of-day axis.
void BM_SetUniformAndDraw2M(benchmark::State& state) {
    const std::size_t n = 2000000;
    const std::vector<double> y = rrSeries(n);
    Chart chart;
    chart.resize(1600, 900);
    Series& s = chart.addSeries(SeriesKind::FastLine, "Series1");
    chart.bottomAxis().setDateTime(true);
    QImage img(1600, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        s.setY(y, 0.3, 0.25 / 86400);
        QPainter p(&img);
        chart.render(p, QRectF(0, 0, 1600, 900));
        p.end();
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_SetUniformAndDraw2M)->Unit(benchmark::kMillisecond);

// Redraw only, data unchanged (what a resize or a repaint costs).
void BM_Redraw2M(benchmark::State& state) {
    const std::size_t n = 2000000;
    Chart chart;
    chart.resize(1600, 900);
    Series& s = chart.addSeries(SeriesKind::FastLine, "Series1");
    s.setY(rrSeries(n), 0, 0.25);
    QImage img(1600, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        chart.render(p, QRectF(0, 0, 1600, 900));
        p.end();
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_Redraw2M)->Unit(benchmark::kMillisecond);

// Thinning alone: 2,000,000 points into 1,600 columns.
void BM_Thin2M(benchmark::State& state) {
    const std::size_t n = 2000000;
    const std::vector<double> y = rrSeries(n);
    std::vector<Pt> out;
    for (auto _ : state) {
        out.clear();
        thinColumns(XSource(0, 1), y.data(), 0, n, 0, double(n - 1), 1600, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Thin2M)->Unit(benchmark::kMillisecond);

// A Poincaré cloud of 200,000 points drawn into a 900 x 900 image.
void BM_PointCloud200k(benchmark::State& state) {
    const std::size_t n = 200000;
    const std::vector<double> rr = rrSeries(n + 1);
    Chart chart;
    Series& s = chart.addSeries(SeriesKind::Point, "Series1");
    s.setPointShape(MarkerShape::Circle);
    s.setData(std::vector<double>(rr.begin(), rr.end() - 1), std::vector<double>(rr.begin() + 1, rr.end()));
    QImage img(900, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        chart.render(p, QRectF(0, 0, 900, 900));
        p.end();
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_PointCloud200k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}

