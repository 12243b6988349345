// The time-frequency segment pipeline over the generated 24-hour record: 300 s segments at 50 %
// overlap (575 segments), 512 points, Hanning, power spectra, with and without smoothing (K = 12),
// collecting the spectrum grids the 3-D views draw. Target on one core: under 200 ms.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchRecords.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeqCalc.h"
#include "platform/registry/Registry.h"
#include "OffscreenMain.h"

namespace {

// The members' order matters: they are destroyed in reverse, so the form goes before the temporary
// folder behind the registry and before the prompter object. The destructor's body runs ahead of
// all that and withdraws the pointer to ui.
struct Setup {
    bench::SilentUi ui;
    QTemporaryDir reg;
    std::unique_ptr<tavrin::TMainForm> main;
    Setup() {
        platform::ui::setPrompter(&ui);
        // The registry root and ProgramDir are in place before the form is constructed and the
        // record loaded.
        platform::registry::setRoot(reg.path().toStdString());
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir",
                                        VX_BINARY_DIR "/program/");
        tavrin::EditionLetter = 'b';
        main = std::make_unique<tavrin::TMainForm>();
        tavrin::LoadRecordFile(bench::dayRecord(), tavrin::kRriFormat);
        using namespace tavrin;
        SelStart = 0;
        // The selection's end in seconds is the number of resampled values times their step, so
        // the whole record is covered.
        SelEnd = Resampled().ResampledCount * ResampleStep;
        SegmentLength = 300;
        SegmentStep = 50;
        // A step of 50 % of 300 s is 150 s: a full day gives (86400 - 300) / 150 + 1 = 575
        // segments. The selection and segment settings are arguments here and have to be set
        // first.
        SegmentCount = CountTimeSegments(SelStart, SelEnd, SegmentLength, SegmentStep).Count;
        FftPoints = 512;
        FrequencyBands.Low = {0, 0.003, 0.04, 0.15, 0.4};
        FrequencyBands.High = {0.003, 0.04, 0.15, 0.4, 1};
        FrequencyBands.Enabled = {true, true, true, true, true};
        NormalizedUnits = false;
    }
    ~Setup() { platform::ui::setPrompter(nullptr); }
};

void Pipeline(benchmark::State& state) {
    // Loading the record happens here, outside the timed loop, once per call of the benchmark
    // function.
    Setup s;
    tavrin::TSegmentSpectrumSettings set;
    set.spectrumKind = 3;
    set.windowPosition = 1;
    set.smoothing = state.range(0) != 0;
    set.smoothIndex = 12;
    set.nuLowLimit = 0.04;
    int32_t count = 0;
    for (auto _ : state) {
        const tavrin::TSegmentRun run = tavrin::RunSegmentSpectra(set);
        count = run.Count;
        benchmark::DoNotOptimize(run.Raw.Rows.data());
    }
    state.counters["segments"] = double(count);
}
BENCHMARK(Pipeline)->Arg(0)->Arg(1)->ArgName("smoothing")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}

