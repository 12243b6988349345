// Band-pass and R-wave detection of a 24-hour recording at 1000 Hz: 86.4 million ECG-like samples,
// made here once and kept in the build folder. Target on one core: under 3 s for both together;
// the filter and the detector are timed apart.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fileprep/core/IIRFILDelf.h"
#include "fileprep/core/RWaveDetector.h"
#include "fileprep/core/SampleFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int Rate = 1000;
// The braced cast makes the product 64-bit, the type of the sample counter it bounds: 1000 x 86400
// = 86,400,000.
constexpr int64_t DaySamples = int64_t{Rate} * 86400;

std::string folder() { return std::string(VX_BINARY_DIR) + "/bench_data"; }

// P, QRS and T waves at 60 .. 90 beats a minute on a slow baseline, with a little noise.
const std::string& daySampleFile() {
    static const std::string path = [] {
        fs::create_directories(folder());
        const std::string p = folder() + "/ecg_day_1000Hz.tmp";
        // An earlier run's file is reused only at its full size, (86,400,000 + 4) x 2 =
        // 172,800,008 bytes, so one cut short is written again. Contents are not compared: after a
        // change to the wave, delete the file by hand.
        if (fs::exists(p) && fs::file_size(p) == static_cast<uintmax_t>(DaySamples + 4) * 2) return p;
        std::vector<double> beat(Rate);
        for (int i = 0; i < Rate; ++i) {
            // Time zero, the R peak, falls on sample 250, which puts the P peak at sample 90 and
            // the T peak at 550, inside even the shortest beat of 667.
            const double t = (i - 250) / double(Rate);
            beat[std::size_t(i)] = 120 * std::exp(-std::pow((t + 0.16) / 0.02, 2)) +
                                   1400 * std::exp(-std::pow(t / 0.008, 2)) -
                                   250 * std::exp(-std::pow((t - 0.02) / 0.006, 2)) +
                                   300 * std::exp(-std::pow((t - 0.3) / 0.05, 2));
        }
        // The fixed seed repeats the same random sequence on every run.
        std::mt19937 rng(2026);
        std::uniform_int_distribution<int> rr(667, 1000);
        std::normal_distribution<double> noise(0, 15);
        pramo::TSampleFileWriter w;
        (void)w.Create(p);
        std::vector<int16_t> block;
        int64_t n = 0;
        while (n < DaySamples) {
            const int len = rr(rng);
            block.clear();
            // n runs on across beats, so the last beat is cut at exactly DaySamples.
            for (int i = 0; i < len && n < DaySamples; ++i, ++n) {
                // The phase comes from n, not i, so the 5-second baseline wave has no jump where a
                // beat begins.
                const double base = 200 * std::sin(2 * std::numbers::pi * 0.2 * double(n) / Rate);
                const double v = (i < Rate ? beat[std::size_t(i)] : 0) + base + noise(rng);
                block.push_back(static_cast<int16_t>(std::nearbyint(v)));
            }
            (void)w.Append(block);
        }
        (void)w.Finish(Rate);
        return p;
    }();
    return path;
}

void BandPass(benchmark::State& state) {
    // The recording is made or found here, before the timed loop.
    const std::string in = daySampleFile(), out = folder() + "/ecg_day_filtered.tmp";
    for (auto _ : state) {
        const auto r = pramo::FilterSampleFile(pramo::BandPass, 0, 5, 35, in, out, 500);
        if (r.Error || !r.Filtered) state.SkipWithError("filter failed");
    }
    state.counters["samples"] = double(DaySamples);
}

void Detect(benchmark::State& state) {
    const std::string in = daySampleFile(), list = folder() + "/ecg_day_beats.tmp";
    pramo::TData2RROptions o;
    // 1000 / 500.0 gives 2; the floating divisor keeps the fraction at other rates.
    o.RateFactor = Rate / 500.0;
    int64_t lines = 0;
    for (auto _ : state) {
        const auto r = pramo::Data2RR(in, list, o);
        if (r.Error) state.SkipWithError("detection failed");
        lines = r.Lines;
    }
    // Beats average 833.5 samples, so the recording holds about 103,660 to compare this with.
    state.counters["beats"] = double(lines);
}

} // namespace

BENCHMARK(BandPass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Detect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
