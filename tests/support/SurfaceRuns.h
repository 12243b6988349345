#pragma once
// Reads a surface's drawn mesh along the time axis: the runs of drawn rows raised above half the
// value axis (a row's highest node counts), each with the grid rows its drawn rows stand for, and
// whether a row at most a tenth of the axis high parts every two neighbouring runs.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/chart/SpectrumViews.h"

namespace testing_support {

struct SurfaceRuns {
    std::vector<std::pair<std::size_t, std::size_t>> rows; // first and last grid row of each run
    bool partedByFloor = true;
    // Whether grid row `row` lies in run k.
    bool holds(std::size_t k, std::size_t row) const { return rows[k].first <= row && row <= rows[k].second; }
};

inline SurfaceRuns raisedRuns(const platform::chart::SurfaceMesh& m) {
    SurfaceRuns out;
    const std::size_t nc = m.cols.size();
    bool in = false;
    double lowSince = 1;
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
        const double top = *std::max_element(m.level.begin() + long(i * nc), m.level.begin() + long((i + 1) * nc));
        // A drawn row stands for the grid rows from past halfway to the row before to halfway to the next.
        const std::size_t from = i == 0 ? m.rows[0] : (m.rows[i - 1] + m.rows[i]) / 2 + 1;
        const std::size_t to = i + 1 == m.rows.size() ? m.rows[i] : (m.rows[i] + m.rows[i + 1]) / 2;
        if (top > 0.5) {
            if (!in) {
                if (!out.rows.empty() && lowSince > 0.1) out.partedByFloor = false;
                out.rows.push_back({from, to});
            }
            out.rows.back().second = to;
            in = true;
        } else {
            if (in) lowSince = 1;
            in = false;
            lowSince = std::min(lowSince, top);
        }
    }
    return out;
}

} // namespace testing_support
