// The CZF computation (variogram, band sums, read-out texts) over the beats of a 24-hour record
// (about 101,000 beats of about 850 ms) and of the 1,000,000-beat record, at the 0.5 s step: about
// 850 lags each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "analysis/spectral/CZFCalc.h"

using namespace tavrin;

namespace {
// Slow and respiratory waves with some scatter, as the benchmark records are made.
std::vector<float> beats(double hours, int64_t count) {
    std::vector<float> rr;
    uint32_t seed = 12345;
    double t = 0;
    for (int64_t i = 0;; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 60.0;
        const double v = 850 + 80 * std::sin(2 * M_PI * t / 25.0) + 40 * std::sin(2 * M_PI * t / 4.0) + noise;
        rr.push_back(static_cast<float>(v));
        t += v / 1000;
        if (count > 0 ? i + 1 >= count : t >= hours * 3600) break;
    }
    return rr;
}
} // namespace

static void BM_CZF(benchmark::State& state) {
    const std::vector<float> rr = state.range(0) == 0 ? beats(24, 0) : beats(0, state.range(0));
    const double mean = std::accumulate(rr.begin(), rr.end(), 0.0) / static_cast<double>(rr.size());
    for (auto _ : state) {
        const TCZFVariogram v = ComputeCZFVariogram(rr, mean, 0.5);
        const TCZFResults r = CZFBandSums(v);
        benchmark::DoNotOptimize(CZFReadoutTexts(r, {}));
    }
    state.counters["beats"] = static_cast<double>(rr.size());
}
// 0: the 24-hour record.
BENCHMARK(BM_CZF)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
