// The FFT spectrum: the computation of the window (input preparation, Hanning window, transform,
// read-out and band passes, smoothing with k = 10 from the smoothed spectrum) on a 24-hour and on
// a 1,000,000-beat record, one core; and the window's whole drawing routine on the 24-hour record.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include <QApplication>

#include "BenchRecords.h"
#include "analysis/core/Variable.h"
#include "analysis/frame/FFTAnCalc.h"
#include "analysis/spectral/FFTAn.h"
#include "OffscreenMain.h"

using namespace tavrin;

namespace {

// A resampled RR series of `seconds` at 0.5 s: slow and respiratory waves plus noise (fixed LCG).
void LoadResampled(double seconds) {
    ResetProgramData();
    ResetFFTWindowState();
    const auto n = static_cast<int32_t>(seconds / 0.5);
    TResampledSeries& rs = Resampled();
    rs.ResampledRR.resize(n);
    uint32_t seed = 12345u;
    for (int32_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double t = i * 0.5;
        const double noise = (seed >> 8) / double(1u << 24) - 0.5;
        rs.ResampledRR[i] =
            static_cast<float>(850 + 80 * std::sin(2 * M_PI * t / 25) + 40 * std::sin(2 * M_PI * t / 4) + 60 * noise);
    }
    rs.ResampledCount = n;
    ResampleStep = 0.5;
    RecordEnd = ViewEnd = SelEnd = n * 0.5;
    SelStart = ViewStart = 0;
    SelFirstSample = AnalysedFirst = 0;
    SelLastSample = AnalysedLast = n - 1;
    AnalysisDone[adRecordLoaded] = AnalysisDone[adTimeDomainStats] = true;
    TimeDomainStats.StatMean[1] = 850;
    FrequencyBands.Low = {0, 0.003, 0.04, 0.15, 0.4};
    FrequencyBands.High = {0.003, 0.04, 0.15, 0.4, 1};
    FrequencyBands.Enabled = {true, true, true, true, true};
    CommonOptions[14] = 3;
    CommonOptions[15] = 1; // the window's default: Hanning
    CommonOptions[20] = CommonOptions[22] = CommonOptions[46] = CommonOptions[42] = 1;
    CommonOptions[43] = 10;
    CommonOptions[44] = 1;
    CommonOptions[23] = CommonOptions[24] = CommonOptions[25] = CommonOptions[26] = 1;
    CommonOptions[71] = 4000;
}

// What one spectrum of the window computes, without drawing.
void Computation(benchmark::State& state, double seconds) {
    LoadResampled(seconds);
    const TResampledSeries& rs = Resampled();
    TSpectrumPoint point;
    TFFTAnalysis fft;
    fft.SetMPoint(&point);
    fft.SetSpectrumType(stPower);
    // As the window sets its component up.
    fft.SetWindow(MenuWindowCodes[static_cast<std::size_t>(CommonOptions[15])]);
    fft.SetDCDump(true);
    double lf = 0;
    int32_t N = 0;
    for (auto _ : state) {
        const int32_t n = FFTAnalysedCount(SelStart, SelEnd, ResampleStep);
        FillFFTInput(point, rs.ResampledRR, SelFirstSample, n / 2, ResampleStep, 1);
        N = point.Length();
        fft.AnalyzeData();
        TFFTComputeInput in;
        in.spectrum = ViewOf(fft.ResultSpectrum);
        in.bands = FrequencyBands;
        in.nuLimit = 0.04;
        in.smoothIndex = 10;
        in.areaSource = 1;
        in.wantSmooth = true;
        const TFFTComputeResult r = ComputeFFTResults(in);
        lf = r.results.Power[2];
        benchmark::DoNotOptimize(lf);
    }
    state.counters["samples"] = N;
}

void BM_Computation24h(benchmark::State& state) {
    Computation(state, 24 * 3600.0);
}
BENCHMARK(BM_Computation24h)->Unit(benchmark::kMillisecond);

// 1,000,000 beats of about 850 ms.
void BM_ComputationMillionBeats(benchmark::State& state) {
    Computation(state, 850000.0);
}
BENCHMARK(BM_ComputationMillionBeats)->Unit(benchmark::kMillisecond);

// The window's whole drawing routine (component settings, analysis, passes, series, titles, grid).
void BM_NarisiFFT24h(benchmark::State& state) {
    bench::SilentUi ui;
    platform::ui::setPrompter(&ui);
    LoadResampled(24 * 3600.0);
    TFFTAnForm form(nullptr);
    form.resize(1200, 750);
    form.show();
    QApplication::processEvents();
    for (auto _ : state) {
        form.NarisiFFT();
        QApplication::processEvents();
    }
    state.counters["samples"] = FFTSampleCount;
    platform::ui::setPrompter(nullptr);
}
BENCHMARK(BM_NarisiFFT24h)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}

