#pragma once
// Puts a beat series into the program-wide arrays the way the file reader does: beat 0 at time 0,
// times accumulated in 32-bit floats.
#include <span>
#include <vector>

#include "analysis/core/Variable.h"

namespace testing_support {

inline void loadBeats(std::span<const float> rr) {
    tavrin::TBeatSeries& b = tavrin::Beats();
    b.BeatCount = static_cast<int32_t>(rr.size()) - 1;
    for (std::size_t i = 0; i < rr.size(); ++i) {
        b.BeatRR[i] = rr[i];
        b.BeatTime[i] = i == 0 ? 0.0f : b.BeatTime[i - 1] + rr[i] / 1000.0f;
    }
}

inline std::vector<float> beatTimes(std::span<const float> rr) {
    std::vector<float> t(rr.size());
    for (std::size_t i = 1; i < rr.size(); ++i)
        t[i] = t[i - 1] + rr[i] / 1000.0f;
    return t;
}

} // namespace testing_support
