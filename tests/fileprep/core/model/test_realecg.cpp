#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "fileprep/core/RWaveDetector.h"
#include "support/TestFiles.h"

using namespace pramo;
using testing_support::TempDir;

// scipy's 5-minute ECG (360 Hz, an arrhythmia record), written as a sample file from the installed
// package by tests/fileprep/core/ecg_reference.py, detected with the default settings without the
// band-pass and after the default band-pass (0.5 - 40 Hz) as detection runs it.
// Reference beats: tests/fixtures/ecg_reference_beats.txt, made by the same script from scipy's
// find_peaks on the zero-phase band-passed signal and checked by eye on its plots.
class RealEcg : public ::testing::TestWithParam<bool> {};

TEST_P(RealEcg, DetectorFindsTheBeatsOfScipysEcg) {
    const bool filter = GetParam();
    TempDir dir;
    const std::string sample = dir.file("Temp1.tmp"), list = dir.file("Temp.tmp");
    const std::string script = std::string(VX_FIXTURES_DIR) + "/../fileprep/core/ecg_reference.py";
    const std::string cmd = "/usr/bin/python3 '" + script + "' sample '" + sample + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "python3-scipy is needed (tools/install-deps installs it)";
    if (filter) {
        const auto st = FilterBeforeDetection(sample, dir.file("Temp4.tmp"), 0.5, 40, 500);
        ASSERT_FALSE(st.Error) << *st.Error;
        ASSERT_TRUE(st.Message.empty()) << st.Message;
    }

    TData2RROptions o;
    o.RateFactor = 360.0 / 500.0;
    const auto r = Data2RR(sample, list, o);
    ASSERT_FALSE(r.Error) << *r.Error;
    EXPECT_EQ(r.Samples, 108000);

    std::vector<double> found;
    {
        std::ifstream f(list);
        double t = 0, rr = 0;
        while (f >> t >> rr) found.push_back(t / 1000.0);
    }
    struct Ref {
        double t;
        char kind;
    };
    std::vector<Ref> ref;
    {
        std::ifstream f(testing_support::fixture("ecg_reference_beats.txt"));
        Ref b{};
        while (f >> b.t >> b.kind) ref.push_back(b);
    }
    ASSERT_GT(ref.size(), 500u);

    // Baseline jumps where the reference itself has no beats; normal-beat sensitivity is judged
    // outside them, from 1 s before to 5 s after each.
    const std::pair<double, double> artefacts[] = {{42.38, 44.10}, {96.32, 98.92}, {209.38, 213.58}};
    auto inArtefact = [&](double t) {
        for (auto [a, b] : artefacts)
            if (t >= a - 1 && t <= b + 5) return true;
        return false;
    };
    constexpr double learning = 10.0, tolerance = 0.150;

    std::vector<bool> used(found.size(), false);
    int refAll = 0, refAllHit = 0, refNormal = 0, refNormalHit = 0;
    for (const auto& b : ref) {
        if (b.t < learning) continue;
        int best = -1;
        for (std::size_t i = 0; i < found.size(); ++i)
            if (!used[i] && std::abs(found[i] - b.t) <= tolerance &&
                (best < 0 || std::abs(found[i] - b.t) < std::abs(found[std::size_t(best)] - b.t)))
                best = int(i);
        const bool hit = best >= 0;
        if (hit) used[std::size_t(best)] = true;
        ++refAll;
        refAllHit += hit;
        if (b.kind == 'N' && !inArtefact(b.t)) {
            ++refNormal;
            refNormalHit += hit;
        }
    }
    int detections = 0, trueDetections = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i] < learning) continue;
        ++detections;
        trueDetections += used[i];
    }
    const double ppv = double(trueDetections) / detections;
    const double seNormal = double(refNormalHit) / refNormal;
    const double seAll = double(refAllHit) / refAll;
    std::cout << "real ECG" << (filter ? ", band-passed" : "") << ": " << detections << " detections, " << refAll << " reference beats; positive predictivity "
              << ppv * 100 << " %, sensitivity " << seNormal * 100 << " % over " << refNormal
              << " normal beats outside artefacts, " << seAll * 100 << " % over all beats\n";
    RecordProperty("ppv", std::to_string(ppv));
    RecordProperty("sensitivity_normal", std::to_string(seNormal));
    RecordProperty("sensitivity_all", std::to_string(seAll));
    EXPECT_GE(ppv, 0.995);
    EXPECT_GE(seNormal, 0.995);
}

INSTANTIATE_TEST_SUITE_P(FilterOffAndOn, RealEcg, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Filtered" : "Unfiltered"); });
