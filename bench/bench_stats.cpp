// Time-domain statistics and time segments of a 1,000,000-beat record (about 9 days of beats).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "analysis/core/TimeSegments.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"

using namespace tavrin;

namespace {

// A deterministic synthetic record: slow and respiratory waves plus noise from a fixed LCG.
void LoadSyntheticRecord() {
    // Both benchmarks call this before their timed loop, and the static flag fills the global
    // record only on the first call, so they measure the same beats and selection whichever runs
    // first.
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    ResetProgramData();
    TBeatSeries& b = Beats();
    b.BeatCount = kMaxBeatIndex;
    uint32_t state = 12345u;
    for (int32_t i = 0; i <= kMaxBeatIndex; ++i) {
        // The unsigned multiplication wraps at 32 bits, which the language defines, so the
        // sequence is the same on each run. The upper 24 bits divided by 2^24 give 0 up to just
        // below 1 before the shift by 0.5.
        state = state * 1664525u + 1013904223u;
        const double noise = (state >> 8) / double(1u << 24) - 0.5; // -0.5 .. 0.5
        const double rr = 800 + 80 * std::sin(i / 200.0) + 40 * std::sin(i / 3.7) + 60 * noise;
        // With both waves and the noise at their extremes the interval stays between 650 and 950
        // ms.
        b.BeatRR[i] = static_cast<float>(std::nearbyint(rr));
        b.BeatTime[i] = i == 0 ? 0.0f : b.BeatTime[i - 1] + b.BeatRR[i] / 1000.0f;
    }
    SelStart = 0;
    SelEnd = RecordEnd = b.BeatTime[kMaxBeatIndex];
    ResampleStep = 0.5;
    SegmentLength = 300;
    SegmentStep = 50;
    MaxSegments = 10000;
    LongTerm = 1; // the per-segment Poincare values as well
}

void BM_TimeDomainStats(benchmark::State& state) {
    LoadSyntheticRecord();
    for (auto _ : state) {
        // The call under test sits in the condition; a refusal ends the run with an error, so the
        // time of an early return is not reported as a result.
        if (!ComputeTimeDomainStats() || !SegmentStatsValid) {
            state.SkipWithError("statistics refused");
            break;
        }
        benchmark::DoNotOptimize(TimeDomainStats.StatSDANN[1]);
    }
    state.counters["beats"] = SelBeatCount;
    state.counters["segments"] = SegmentCount;
}
BENCHMARK(BM_TimeDomainStats)->Unit(benchmark::kMillisecond);

void BM_CountTimeSegments(benchmark::State& state) {
    LoadSyntheticRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountTimeSegments(SegmentLength));
}
BENCHMARK(BM_CountTimeSegments)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
