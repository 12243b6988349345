// The Poincaré window on the 1,000,000-beat record: from opening (its analysis included) to the
// window painted. Target: under 100 ms. Also the cloud alone: a million points of whole milliseconds.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchRecords.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/timedomain/Scat.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "OffscreenMain.h"

namespace {

void BM_PoincareOpenToPainted_1M(benchmark::State& state) {
    bench::SilentUi ui;
    platform::ui::setPrompter(&ui);
    QTemporaryDir reg;
    platform::registry::setRoot(reg.path().toStdString());
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", VX_BINARY_DIR "/program/");
    tavrin::EditionLetter = 'b';
    tavrin::TMainForm main;
    main.resize(1600, 900);
    tavrin::LoadRecordFile(bench::millionRecord(), tavrin::kRriFormat);
    main.FileNarisi();
    for (auto _ : state) {
        // as the launcher finds it after a new selection
        tavrin::AnalysisDone[tavrin::adTimeDomainStats] = false;
        tavrin::TScatForm form(&main);
        form.resize(1400, 850);
        const QImage img = form.grab().toImage();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["beats"] = tavrin::Beats().BeatCount;
    platform::ui::setPrompter(nullptr);
}
BENCHMARK(BM_PoincareOpenToPainted_1M)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A million (RRn, RRn+1) pairs of whole milliseconds into an 850 x 850 plot.
void BM_PoincareCloud_1M(benchmark::State& state) {
    std::vector<double> rr(1000001);
    uint32_t seed = 12345u;
    for (std::size_t i = 0; i < rr.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        rr[i] = std::nearbyint(800 + 80 * std::sin(i / 200.0) + 40 * std::sin(i / 3.7) +
                               60 * ((seed >> 8) / double(1u << 24) - 0.5));
    }
    platform::chart::Chart chart;
    auto& s = chart.addSeries(platform::chart::SeriesKind::Point, "Series1");
    s.setPointShape(platform::chart::MarkerShape::Circle);
    s.setData(std::vector<double>(rr.begin(), rr.end() - 1), std::vector<double>(rr.begin() + 1, rr.end()));
    QImage img(850, 850, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        chart.render(p, QRectF(0, 0, 850, 850));
        p.end();
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_PoincareCloud_1M)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}

