// The autoregressive pass (input, Burg fit at order 100, grid at 100 points per Hz, band walk) over
// the power-of-two runs of a 24-hour record (172,800 samples at 0.5 s -> 131,072) and of the
// 1,000,000-beat record (the 1,000,000-sample cap -> 524,288).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "analysis/spectral/ARCalc.h"

using namespace tavrin;

static void BM_ARPass(benchmark::State& state) {
    const int32_t selection = static_cast<int32_t>(state.range(0));
    std::vector<float> rr(static_cast<std::size_t>(selection));
    std::mt19937 gen(19);
    std::normal_distribution<double> noise(0.0, 20.0);
    double y1 = 0, y2 = 0;
    for (float& v : rr) {
        const double y = 0.6 * y1 - 0.3 * y2 + noise(gen);
        y2 = y1;
        y1 = y;
        v = static_cast<float>(800 + y);
    }
    TFrequencyBands bands;
    bands.Low = {0, 0.003, 0.04, 0.15, 0.4};
    bands.High = {0.003, 0.04, 0.15, 0.4, 1};
    bands.Enabled = {true, true, true, true, true};
    for (auto _ : state) {
        const TARInput in = ARInput(rr, 0, ARSampleCountFor(selection));
        const TARModel model = Memcof(in.samples, 100);
        const TARGrid grid = ARComputeGrid(model, 0.5, 100, 0.04, 1.0);
        TARPassInput p;
        p.grid = &grid;
        p.pointsPerHz = 100;
        p.bands = bands;
        benchmark::DoNotOptimize(ComputeARPass(p));
    }
}
BENCHMARK(BM_ARPass)->Arg(172800)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
