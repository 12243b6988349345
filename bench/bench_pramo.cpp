// Pramo's RR view with a beat list of 100,000 beats (about a day): loading it and writing its RRI
// file (target under 150 ms together), and the first paint of the RR chart (target under 0.5 s).
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "BenchRecords.h"
#include "fileprep/core/Main.h"
#include "fileprep/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "OffscreenMain.h"

namespace {

namespace fs = std::filesystem;

// A main window on a program folder of its own, with a beat list of 100,000 beats in its work folder.
struct Bench {
    std::string root = fs::temp_directory_path().string() + "/vx_bench_pramo";
    bench::SilentUi ui;
    std::unique_ptr<pramo::TMainForm> form;
    Bench() {
        // A folder left by a run that broke off goes first: copy_file throws when its target
        // already exists.
        fs::remove_all(root);
        fs::create_directories(root + "/prog");
        platform::registry::setRoot(root + "/reg");
        for (const char* f : {"RRsystem.cfg", "RRstand.cfg", "RRcustom.cfg"})
            fs::copy_file(std::string(VX_DATA_DIR) + "/" + f, root + "/prog/" + f);
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", root + "/prog/");
        platform::ui::setPrompter(&ui);
        pramo::ResetProgramData();
        form = std::make_unique<pramo::TMainForm>();
        std::string list;
        double t = 0;
        char line[64];
        // Each line holds the running sum and the interval, both in ms: i = 0 gives 820.00 and
        // 820.00, i = 1 gives 1651.96 and 831.96. Intervals stay within 720 to 920.
        for (int i = 0; i < 100000; ++i) {
            const double rr = 820 + 60 * std::sin(i / 5.0) + 40 * std::sin(i / 900.0);
            t += rr;
            std::snprintf(line, sizeof line, "%.2f\t%.2f\r\n", t, rr);
            list += line;
        }
        // The unnamed stream closes at the end of this statement, so the list is complete on disk
        // before a benchmark loads it.
        std::ofstream(pramo::WorkFile(pramo::kBeatListFile), std::ios::binary) << list;
        pramo::BeatListFileName = pramo::WorkFile(pramo::kBeatListFile);
        pramo::RriFileName = root + "/prog/day.rri";
    }
    // The form goes while its prompter and folder still exist; ui, being a member, outlives this
    // body.
    ~Bench() {
        form.reset();
        platform::ui::setPrompter(nullptr);
        platform::registry::setRoot({});
        fs::remove_all(root);
    }
};

void BM_LoadBeatListAndWriteRri(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        b.form->FileNalozi();
        const auto r = b.form->FileSave();
        benchmark::DoNotOptimize(r);
        // Deleting the RRI file is kept out of the timing, and every save starts with no file of
        // that name.
        state.PauseTiming();
        fs::remove(pramo::RriFileName);
        state.ResumeTiming();
    }
    state.counters["beats"] = pramo::BeatCount;
}
BENCHMARK(BM_LoadBeatListAndWriteRri)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RRChartFirstPaint(benchmark::State& state) {
    Bench b;
    b.form->resize(1400, 900);
    b.form->show();
    // Showing the window and handling its pending events here keeps that work out of the measured
    // loop.
    QApplication::processEvents();
    for (auto _ : state) {
        b.form->PripraviGrafe();
        b.form->FileNalozi();
        b.form->FileNarisi();
        // grab() renders the chart at once, without waiting for the event loop, so the paint falls
        // inside the timed pass.
        const QImage img = b.form->chart(1)->grab().toImage();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RRChartFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // The decimal sign snprintf writes into the beat list follows LC_NUMERIC; under "C" it is a
    // point.
    std::setlocale(LC_NUMERIC, "C");
    return bench::RunOffscreen(argc, argv);
}

