// The results table of 10,000 time segments with all 42 columns: the text matrix, and the kind-2
// file (settings block and TAB table) built from it, and the window's grid fitted to it.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "analysis/timefreq/FFTresTable.h"
#include "analysis/timefreq/PodatkiTabele.h"
#include "platform/ui/TextGrid.h"
#include "OffscreenMain.h"

using namespace tavrin;

namespace {

constexpr int kSegments = 10000;

// Owns the arrays behind the table input and fills them once. Segments count from 1, so slot 0 of
// each band array stays a placeholder.
struct Inputs {
    std::unique_ptr<TSegmentStats> seg = std::make_unique<TSegmentStats>();
    std::array<std::vector<double>, 5> power, nu, peak;
    std::vector<double> total, totalNU;
    std::vector<uint8_t> nuDefined;
    TResultsTableInput in;

    Inputs() {
        for (int j = 1; j <= kSegments; ++j) {
            for (int m = 1; m <= 2; ++m) {
                // A slow sine varies the values from row to row: at j = 37 and m = 1, v is about
                // 843.07 and the stored value half of it, 421.5.
                const double v = 800 + 50 * std::sin(j / 37.0) + m;
                for (auto* a : {&seg->SegMean, &seg->SegMeanDNN, &seg->SegConf95, &seg->SegConf99, &seg->SegSD,
                                &seg->SegStdErr, &seg->SegRMSSD, &seg->SegPNN, &seg->SegPoincareSD,
                                &seg->SegPoincareSDnu})
                    (*a)[m][j] = v / (1 + m);
            }
        }
        // One more than the segment count, so that index 10000 is valid.
        const std::size_t n = kSegments + 1;
        for (int b = 0; b < 5; ++b) {
            power[b].assign(n, 0);
            nu[b].assign(n, 0);
            peak[b].assign(n, 0);
            for (std::size_t s = 1; s < n; ++s) {
                // The remainder keeps the addition below 50: for b = 4 and s = 200, 74 leaves 24
                // and the power is 164.
                power[b][s] = 100 + 10 * b + std::fmod(s * 0.37, 50.0);
                // Five bands of 20 add up to the 100 set in totalNU.
                nu[b][s] = 20;
                peak[b][s] = 0.01 * (b + 1);
            }
            in.bands.power[b] = power[b];
            in.bands.powerNU[b] = nu[b];
            in.bands.peak[b] = peak[b];
        }
        total.assign(n, 600);
        totalNU.assign(n, 100);
        nuDefined.assign(n, 1);
        in.bands.totalPower = total;
        in.bands.totalPowerNU = totalNU;
        in.bands.nuDefined = nuDefined;
        in.columns.fill(true);
        in.count = kSegments;
        in.segmentLength = 60;
        in.segmentStep = 100;
        // A raw pointer: seg keeps ownership and must live as long as in is used.
        in.seg = seg.get();
    }
};

// Built on the first call and shared by all three benchmarks, so none of them may change it.
Inputs& inputs() {
    static Inputs i;
    return i;
}

void BM_ResultsTableText(benchmark::State& state) {
    Inputs& i = inputs();
    for (auto _ : state) {
        // Built anew in every iteration, so the time covers the matrix as well as its text.
        TResultsTable t = BuildResultsTable(i.in);
        std::string text = ExportTableText(t, '\t', true);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ResultsTableText)->Unit(benchmark::kMillisecond);

void BM_ResultsKind2File(benchmark::State& state) {
    Inputs& i = inputs();
    TTableDataInput di;
    di.unit = "ms";
    const TTableData d = PodatkiTabele(di);
    TSettingsGrid g;
    // Labels go to the even columns and their values to the odd ones beside them: block b = 1
    // fills columns 2 and 3.
    for (int b = 0; b < 3; ++b)
        for (int r = 0; r < 8; ++r) g[2 * b][r] = d.labels[b][r], g[2 * b + 1][r] = d.values[b][r];
    for (auto _ : state) {
        TResultsTable t = BuildResultsTable(i.in);
        std::string file = ResultsFileText(2, t, g, true);
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_ResultsKind2File)->Unit(benchmark::kMillisecond);

// The window's grid of the table: filling it and fitting every column to its widest cell.
void BM_ResultsGridFit(benchmark::State& state) {
    // Built outside the loop, so only the grid's work is timed. The grid itself is kept: the first
    // iteration starts with it empty, later ones with it filled.
    const TResultsTable t = BuildResultsTable(inputs().in);
    platform::ui::TextGrid grid;
    for (auto _ : state) {
        grid.setCells(t.cols, t.rows, t.cells);
        grid.fitColumns(56);
        benchmark::DoNotOptimize(grid.columnWidth(t.cols - 1));
    }
}
BENCHMARK(BM_ResultsGridFit)->Unit(benchmark::kMillisecond);

} // namespace

// Written out in place of BENCHMARK_MAIN so that the benchmarks, the grid's among them, run
// through RunOffscreen.
int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}

