// The scipy reference of records with one long interval (tests/analysis/core/long_interval_reference.py),
// for the resampler's table and the program's drawn series alike.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

struct LongIntervalRecord {
    int longBeat;           // the beat that ends the long interval
    std::vector<double> rr; // beats 0..N, ms
};
struct ReferenceSeries {
    double first = 0;          // the time of the first sample, s
    std::vector<double> values; // every 0.5 s
};

// Runs the script over `records` in `folder`; one series a record, empty (with a test failure) when
// the script could not run.
inline std::vector<ReferenceSeries> LongIntervalReference(const std::vector<LongIntervalRecord>& records,
                                                          const std::string& folder) {
    const std::string in = folder + "/records.txt", out = folder + "/reference.txt";
    {
        std::ofstream lines(in);
        for (const auto& r : records) {
            lines << r.longBeat;
            for (double v : r.rr) lines << ' ' << v;
            lines << '\n';
        }
    }
    const std::string script = std::string(VX_FIXTURES_DIR) + "/../analysis/core/long_interval_reference.py";
    const std::string cmd = "/usr/bin/python3 '" + script + "' '" + in + "' '" + out + "'";
    std::vector<ReferenceSeries> series;
    if (std::system(cmd.c_str()) != 0) {
        ADD_FAILURE() << "python3-scipy is needed (tools/install-deps installs it)";
        return series;
    }
    std::ifstream ref(out);
    for (std::string line; std::getline(ref, line);) {
        std::istringstream fields(line);
        ReferenceSeries s;
        std::size_t count = 0;
        fields >> s.first >> count;
        s.values.resize(count);
        for (double& v : s.values) fields >> v;
        series.push_back(std::move(s));
    }
    return series;
}

} // namespace testing_support
