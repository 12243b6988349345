// Drawing the tachogram of the 1,000,000-beat record: filling the series from the resampled record
// and a full redraw of the main window's chart. Target: under 50 ms.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchRecords.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "OffscreenMain.h"

namespace {

void BM_TachogramRedraw_1M(benchmark::State& state) {
    bench::SilentUi ui;
    platform::ui::setPrompter(&ui);
    QTemporaryDir reg;
    platform::registry::setRoot(reg.path().toStdString());
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", VX_BINARY_DIR "/program/");
    tavrin::EditionLetter = 'b';
    tavrin::TMainForm form;
    form.resize(1600, 900);
    tavrin::LoadRecordFile(bench::millionRecord(), tavrin::kRriFormat);
    for (auto _ : state) {
        form.FileNarisi();
        const QImage img = form.chart()->toImage(QSize(1400, 800));
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["samples"] = tavrin::Resampled().ResampledCount;
    platform::ui::setPrompter(nullptr);
}

} // namespace

BENCHMARK(BM_TachogramRedraw_1M)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}

