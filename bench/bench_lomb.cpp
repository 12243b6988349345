// The Lomb window on the 24-hour record (about 100,000 beats, 200,000 spectrum points from add1):
// reading add1's output with the drawing pass's numbers, and the whole drawing pass with a redraw of
// the chart. Target on one core: under 150 ms.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchRecords.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/spectral/LombAn.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "platform/sys/Sys.h"
#include "OffscreenMain.h"

namespace {

struct Setup {
    bench::SilentUi ui;
    QTemporaryDir reg;
    std::unique_ptr<tavrin::TMainForm> main;
    Setup() {
        platform::ui::setPrompter(&ui);
        platform::registry::setRoot(reg.path().toStdString());
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", VX_BINARY_DIR "/program/");
        tavrin::EditionLetter = 'b';
        main = std::make_unique<tavrin::TMainForm>();
        main->resize(1600, 900);
        tavrin::LoadRecordFile(bench::dayRecord(), tavrin::kRriFormat);
        tavrin::LombPower = true;
        tavrin::LombRecompute = true;
    }
    ~Setup() { platform::ui::setPrompter(nullptr); }
};

void ReadAndCompute(benchmark::State& state) {
    Setup s;
    tavrin::TLombAnForm form(s.main.get()); // runs add1 once
    std::string bytes;
    platform::sys::readWholeFile(tavrin::InProgramDir(tavrin::WorkLombOutput), bytes);
    tavrin::TLombSpectrum spectrum; // kept, as the window keeps it
    for (auto _ : state) {
        tavrin::ReadLombOutput(bytes, spectrum);
        tavrin::TLombPassInput in;
        in.spectrum = &spectrum;
        in.power = true;
        in.bands = tavrin::FrequencyBands;
        in.nuLimit = 0.04;
        in.smoothIndex = 10;
        const tavrin::TLombPass r = tavrin::ComputeLombPass(in);
        benchmark::DoNotOptimize(r.results.TotalPower);
        state.counters["points"] = double(spectrum.frequency.size());
    }
}
BENCHMARK(ReadAndCompute)->Unit(benchmark::kMillisecond);

void DrawingPass(benchmark::State& state) {
    Setup s;
    tavrin::CommonOptions[307] = 10; // smoothing index
    tavrin::CommonOptions[306] = 1;  // smoothed line shown
    tavrin::TLombAnForm form(s.main.get());
    form.resize(1400, 900);
    for (auto _ : state) {
        form.NarisiFFT();
        const QImage img = form.ChartFFT->toImage(QSize(1200, 700));
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["points"] = double(tavrin::LombSpectrum.frequency.size());
}
BENCHMARK(DrawingPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}

