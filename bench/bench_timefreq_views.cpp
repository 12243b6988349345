// Spectrum views of a 24-hour record (575 segments of 300 s at 50 % overlap, 256 lines up to 1 Hz),
// each drawn into a 1200 x 800 image: the waterfall, the surface in both colourings and the contour;
// the surface also at 500 x 400, the smallest size its window is used at.
#include <cmath>
#include <cstdlib>
#include <random>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "platform/chart/SpectrumViews.h"
#include "OffscreenMain.h"

using namespace platform::chart;

namespace {

SpectrumGrid dayGrid() {
    SpectrumGrid g;
    g.rows = 575;
    g.cols = 256;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> noise(0.8, 1.2);
    for (std::size_t c = 0; c < g.cols; ++c) g.x.push_back(c / 256.0);
    for (std::size_t r = 0; r < g.rows; ++r) g.y.push_back(8.0 / 24 + (150.0 * r + 150) / 86400);
    for (std::size_t r = 0; r < g.rows; ++r)
        for (std::size_t c = 0; c < g.cols; ++c) {
            const double f = g.x[c];
            const double night = 1 + 0.5 * std::sin(r * 2 * M_PI / 575);
            const double v = 2000 * std::exp(-f * 40) + 900 * night * std::exp(-std::pow((f - 0.1) / 0.02, 2)) +
                             600 / night * std::exp(-std::pow((f - 0.25) / 0.03, 2));
            g.values.push_back(v * noise(rng));
        }
    return g;
}

// Draws the view into an image of the size given (1200 x 800 by default), once per iteration.
void drawRepeatedly(benchmark::State& state, const SpectrumView& view, QSize size = {1200, 800}) {
    QImage img(size, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        view.render(p, QRectF(QPointF(0, 0), QSizeF(size)));
        p.end();
        benchmark::DoNotOptimize(img.bits());
    }
}

void BM_Waterfall24h(benchmark::State& state) {
    WaterfallView view;
    view.setGrid(dayGrid());
    drawRepeatedly(state, view);
}
BENCHMARK(BM_Waterfall24h)->Unit(benchmark::kMillisecond);

// Arguments: range colouring (0 single, 1 range), image width (height 2/3 of it, 400 at 500).
void BM_Surface24h(benchmark::State& state) {
    SurfaceView view;
    view.rangeColors = state.range(0) != 0;
    view.setGrid(dayGrid());
    const int w = int(state.range(1));
    drawRepeatedly(state, view, QSize(w, w == 500 ? 400 : w * 2 / 3));
}
BENCHMARK(BM_Surface24h)->Args({0, 1200})->Args({1, 1200})->Args({0, 500})->Unit(benchmark::kMillisecond);

void BM_Contour24h(benchmark::State& state) {
    ContourView view;
    view.setGrid(dayGrid());
    view.levels = 20;
    drawRepeatedly(state, view);
}
BENCHMARK(BM_Contour24h)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}

