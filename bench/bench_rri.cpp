// Reading and resampling long records: a 24-hour Holter record (about 100,000 beats) and a record
// of 1,000,000 beats. Targets on one core: under 50 ms and under 500 ms for reading plus resampling.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/core/FileOpen.h"
#include "analysis/core/Resample.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Variable.h"
#include "analysis/interchange/ConvertFrame.h"
#include "platform/exec/Exec.h"
#include "platform/ui/Ui.h"
#include "BenchRecords.h"
#include "OffscreenMain.h"

namespace {

using bench::SilentUi;
using bench::record;
namespace fs = std::filesystem;

const std::string& day() { return bench::dayRecord(); }
const std::string& million() { return bench::millionRecord(); }

void Read(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        auto r = tavrin::ReadRriFile(path);
        benchmark::DoNotOptimize(r.Content.RR.data());
        state.counters["beats"] = r.Content.BeatCount();
    }
}

void Resample(benchmark::State& state, const std::string& path) {
    const auto r = tavrin::ReadRriFile(path);
    std::vector<float> out(tavrin::kMaxBeatIndex + 1);
    for (auto _ : state) {
        const auto res =
            tavrin::ResampleBeats(r.Content.RR.data(), r.Content.Time.data(), r.Content.BeatCount(), 0.5,
                                  out.data(), static_cast<int32_t>(out.size()));
        benchmark::DoNotOptimize(out.data());
        state.counters["samples"] = res.Count;
    }
}

void ReadAndResample(benchmark::State& state, const std::string& path) {
    std::vector<float> out(tavrin::kMaxBeatIndex + 1);
    for (auto _ : state) {
        const auto r = tavrin::ReadRriFile(path);
        const auto res =
            tavrin::ResampleBeats(r.Content.RR.data(), r.Content.Time.data(), r.Content.BeatCount(), 0.5,
                                  out.data(), static_cast<int32_t>(out.size()));
        benchmark::DoNotOptimize(out.data());
        state.counters["samples"] = res.Count;
    }
}

// The whole load the user waits for: read, commit, resample into the program-wide series.
void LoadRecord(benchmark::State& state, const std::string& path) {
    SilentUi ui;
    platform::ui::setPrompter(&ui);
    for (auto _ : state) {
        const auto out = tavrin::LoadRecordFile(path, tavrin::kRriFormat);
        benchmark::DoNotOptimize(out.Loaded);
    }
    platform::ui::setPrompter(nullptr);
}

void BM_Read_24h(benchmark::State& s) {
    Read(s, day());
}
void BM_Resample_24h(benchmark::State& s) {
    Resample(s, day());
}
void BM_ReadAndResample_24h(benchmark::State& s) {
    ReadAndResample(s, day());
}
void BM_LoadRecordFile_24h(benchmark::State& s) {
    LoadRecord(s, day());
}
void BM_Read_1M(benchmark::State& s) {
    Read(s, million());
}
void BM_Resample_1M(benchmark::State& s) {
    Resample(s, million());
}
void BM_ReadAndResample_1M(benchmark::State& s) {
    ReadAndResample(s, million());
}
void BM_LoadRecordFile_1M(benchmark::State& s) {
    LoadRecord(s, million());
}

// File > Open's look at a file before it is read: a file of `mib` MiB without a line break, which the
// look reads to its end and refuses. Time proportional to the size: about the time reading it takes.
const std::string& unbrokenFile(int mib) {
    static std::string paths[65];
    std::string& path = paths[mib];
    if (path.empty()) {
        const fs::path dir = fs::path(VX_BINARY_DIR) / "bench_rri";
        fs::create_directories(dir);
        path = (dir / ("unbroken_" + std::to_string(mib) + "MiB.RRI")).string();
        std::ofstream f(path, std::ios::binary);
        const std::string block(std::size_t(1) << 20, '7');
        for (int i = 0; i < mib; ++i) f << block;
    }
    return path;
}

void BM_ContentTest_NoLineBreak(benchmark::State& state) {
    const std::string& path = unbrokenFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const bool passes = tavrin::PassesRriContentTest(path);
        if (passes) state.SkipWithError("a file without a line break passed");
        benchmark::DoNotOptimize(passes);
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}

// The look every way in (command line, Recent Files, File > Open's RRI entry) gives a file before it
// is read: the recognisers of the converters' formats over its first MiB, then the content test.
// For a 24-hour record it adds to the load only what the recognisers cost.
void BM_LookBeforeLoad_24h(benchmark::State& state) {
    tavrin::RegisterConverters();
    for (auto _ : state) {
        const bool refused = tavrin::RefusedAsRri(day());
        if (refused) state.SkipWithError("the 24-hour record was refused");
        benchmark::DoNotOptimize(refused);
    }
}

// A table of another program refused on opening: its notice names an entry only after that entry's
// own conversion of the file's first MiB reads it, and tries the entries on the columns in turn. A
// day of a row a second: a cycling export that Text Files reads as heart rates, and rows of a clock,
// a running distance, zeros and an altitude in mm that no entry reads, where every trial runs and
// fails.
const std::string& dayTable(bool read) {
    static std::string paths[2];
    std::string& path = paths[read];
    if (path.empty()) {
        const fs::path dir = fs::path(VX_BINARY_DIR) / "bench_rri";
        fs::create_directories(dir);
        path = (dir / (read ? "cycling_day.txt" : "distance_day.txt")).string();
        std::ofstream f(path, std::ios::binary);
        if (read) f << "Time\tPower\tCadence\tHR\n";
        char line[96];
        for (int t = 0; t < 86400; ++t) {
            const int n = read ? std::snprintf(line, sizeof line, "%d.0\t%d\t%d\t%d\n", t, 150 + t % 97, 80 + t % 13, 120 + t % 31)
                               : std::snprintf(line, sizeof line, "%02d:%02d:%02d\t%.1f\t0\t%d\n", t / 3600, t / 60 % 60,
                                               t % 60, 8.3 * t, 250000 + t % 7);
            f.write(line, n);
        }
    }
    return path;
}

void RefuseTable(benchmark::State& state, bool read) {
    tavrin::RegisterConverters();
    SilentUi ui;
    platform::ui::setPrompter(&ui);
    const std::string& path = dayTable(read);
    for (auto _ : state) {
        const auto out = tavrin::LoadRecordFile(path, tavrin::kRriFormat);
        if (out.Loaded) state.SkipWithError("the table was loaded as a record");
        benchmark::DoNotOptimize(out.Loaded);
    }
    platform::ui::setPrompter(nullptr);
}
void BM_RefuseTable_DayNamed(benchmark::State& s) {
    RefuseTable(s, true);
}
void BM_RefuseTable_DayNoEntry(benchmark::State& s) {
    RefuseTable(s, false);
}

// The recognisers alone over the first MiB of a file of `mib` MiB without a line break.
void BM_Recognise_NoLineBreak(benchmark::State& state) {
    tavrin::RegisterConverters();
    std::ifstream f(unbrokenFile(static_cast<int>(state.range(0))), std::ios::binary);
    std::string head(tavrin::kRecogniseBytes, '\0');
    f.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(f.gcount()));
    for (auto _ : state) benchmark::DoNotOptimize(tavrin::RecognisedFormat(head));
}

// The recognisers over the first MiB of a long file of each format that shows itself: the shipped
// example's first 40 lines, then its lines 41 to 80 again and again, the last cut where the MiB ends.
// Every line of it is looked at before the format is named.
void BM_Recognise_FormatHead(benchmark::State& state, const char* example, int format) {
    tavrin::RegisterConverters();
    std::ifstream f(std::string(VX_DATA_DIR) + "/RRIsamples/" + example, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l + "\n");
    std::string head;
    for (std::size_t i = 0; i < 40 && i < lines.size(); ++i) head += lines[i];
    for (std::size_t i = 40; head.size() < tavrin::kRecogniseBytes; i = i + 1 < 80 ? i + 1 : 40) head += lines[i];
    head.resize(tavrin::kRecogniseBytes);
    if (tavrin::RecognisedFormat(head) != format) state.SkipWithError("the head is named another format");
    for (auto _ : state) benchmark::DoNotOptimize(tavrin::RecognisedFormat(head));
}

} // namespace

BENCHMARK(BM_ContentTest_NoLineBreak)->Arg(4)->Arg(16)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_24h)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample_24h)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndResample_24h)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRecordFile_24h)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookBeforeLoad_24h)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseTable_DayNamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseTable_DayNoEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recognise_NoLineBreak)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recognise_FormatHead, BioHarness, "RRI-L_BioHarness_example.CSV", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recognise_FormatHead, Burdick, "RRI-L_Burdick_example.TXB", 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recognise_FormatHead, FreezeFramer, "RRI-L_FreezeFramer_example.DAT", 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recognise_FormatHead, MarquetteMib, "RRI-L_Marquette_example.MIB", 9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recognise_FormatHead, MiniMitter, "RRI-L_MiniMitter_example.HR_", 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recognise_FormatHead, Mortara, "RRI-L_Mortara_example.TXT", 13)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recognise_FormatHead, NerveExpress, "RRI-L_NerveExpress_example.HRV", 15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recognise_FormatHead, ZymedBea, "RRI-L_Philips-Zymed_example.BEA", 16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recognise_FormatHead, Polar, "RRI-L_Polar_example.HRM", 18)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recognise_FormatHead, Suunto, "RRI-L_Suunto_example.SDF", 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recognise_FormatHead, Record, "RRI-L_Velantrix_example.RRI", 0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndResample_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRecordFile_1M)->Unit(benchmark::kMillisecond);

// The refused tables' notice is a window of its own: it needs an application.
int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}

