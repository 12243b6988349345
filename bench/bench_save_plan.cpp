// The plan of a save (which files of the target's name it replaces or removes, and whether it can)
// and the reader's look for a record's side files, in a folder of 10,000 RRI files: the time a user
// waits between choosing the name and the question. Target: a few tens of ms, the folder's listing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "shared/SideFiles.h"

namespace {

namespace fs = std::filesystem;

// A folder of `count` small RRI files, every tenth with markers and a patient record, made once.
const std::string& folderOfRecords(int count) {
    static const std::string dir = [count] {
        const fs::path d = fs::path(VX_BINARY_DIR) / "bench_save_plan" / std::to_string(count);
        if (!fs::exists(d / "done")) {
            fs::create_directories(d);
            char name[32];
            for (int i = 0; i < count; ++i) {
                std::snprintf(name, sizeof name, "rec%05d", i);
                std::ofstream(d / (std::string(name) + ".RRI"), std::ios::binary)
                    << "0.00\t800.00\r\n800.00\t800.00\r\n";
                if (i % 10 == 0) {
                    std::ofstream(d / (std::string(name) + ".ema"), std::ios::binary) << "500\tMark\r\n";
                    std::ofstream(d / (std::string(name) + ".rec"), std::ios::binary) << "Patient\r\n";
                }
            }
            std::ofstream(d / "done") << count;
        }
        return d.string();
    }();
    return dir;
}

std::vector<shared::TSideFile> writtenSides() {
    shared::TSideFile markers = shared::MarkerSideFile(), patient = shared::PatientSideFile();
    markers.Action = patient.Action = shared::TSideAction::Write;
    markers.Bytes = "500\tMark\r\n";
    patient.Bytes = "Patient\r\n";
    return {markers, patient};
}

// Saving under a new name, and over a record of the folder with its side files.
void BM_SavePlan_10000(benchmark::State& state) {
    const std::string dir = folderOfRecords(10000);
    const std::string target = dir + (state.range(0) ? "/rec00500.RRI" : "/new.RRI");
    const auto sides = writtenSides();
    for (auto _ : state) {
        const shared::TRecordSavePlan plan = shared::PlanRecordSave(target, sides);
        benchmark::DoNotOptimize(plan.Question.data());
        state.counters["touched"] = double(plan.Touched.size());
    }
}

void BM_SideFilesOf_10000(benchmark::State& state) {
    const std::string rri = folderOfRecords(10000) + "/rec00500.RRI";
    for (auto _ : state) {
        const auto found = shared::SideFilesOf(rri, "ema");
        benchmark::DoNotOptimize(found.data());
    }
}

} // namespace

BENCHMARK(BM_SavePlan_10000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideFilesOf_10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
