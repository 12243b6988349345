// The Lomb periodogram program on the 100,000 beats of a 24-hour record (about 200,000 frequencies):
// reading, computing and writing. Target on one core: the whole run under 0.3 s.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/core/RriFile.h"
#include "platform/exec/Exec.h"
#include "tools/add1/Lomb.h"
#include "BenchRecords.h"

namespace {

// The day record's beats in the program's input layout: cumulative time and RR, whole ms, CR LF.
const std::string& dayInput() {
    static const std::string path = [] {
        const auto r = tavrin::ReadRriFile(bench::dayRecord());
        const std::string p = (std::filesystem::path(VX_BINARY_DIR) / "bench_rri" / "lomb_day.txt").string();
        std::ofstream f(p, std::ios::binary);
        double sum = 0;
        char line[64];
        for (std::size_t i = 1; i < r.Content.RR.size(); ++i) {
            sum += r.Content.RR[i];
            std::snprintf(line, sizeof line, "%.0f %.0f\r\n", std::round(sum), std::round(double(r.Content.RR[i])));
            f << line;
        }
        return p;
    }();
    return path;
}

void WholeRun(benchmark::State& state, bool power) {
    const std::string in = dayInput();
    std::vector<std::string> args;
    if (power) args.push_back("-P");
    args.push_back(in);
    for (auto _ : state) {
        const add1::RunResult r = add1::Run(args);
        if (r.exitCode != 0) state.SkipWithError(r.message.c_str());
    }
}
BENCHMARK_CAPTURE(WholeRun, power, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(WholeRun, amplitude, false)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same as a process started the way the window starts it.
void Program(benchmark::State& state) {
    const std::string in = dayInput();
    for (auto _ : state) {
        const auto r = platform::exec::start(VX_ADD1, {"-P", in}, true);
        if (!r.started || r.exitCode != 0) state.SkipWithError("add1 failed");
    }
}
BENCHMARK(Program)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts: the periodogram alone and the formatting of its lines.
void Compute(benchmark::State& state) {
    std::string text;
    add1::Beats beats;
    {
        std::ifstream f(dayInput(), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(f), {});
    }
    add1::ParseBeats(text, beats);
    add1::Spectrum s;
    for (auto _ : state) {
        add1::ComputeSpectrum(beats, true, false, s);
        benchmark::DoNotOptimize(s.values.data());
    }
    state.counters["beats"] = double(beats.timeMs.size());
    state.counters["points"] = double(s.grid.count);
}
BENCHMARK(Compute)->Unit(benchmark::kMillisecond);

void Format(benchmark::State& state) {
    add1::Spectrum s;
    s.grid = {1.0 / (4 * 86400.0), 200000};
    s.values.resize(s.grid.count);
    for (std::size_t i = 0; i < s.values.size(); ++i) s.values[i] = 1e-6 / (1 + double(i) * 1e-3);
    for (auto _ : state) benchmark::DoNotOptimize(add1::FormatSpectrum(s).size());
}
BENCHMARK(Format)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
