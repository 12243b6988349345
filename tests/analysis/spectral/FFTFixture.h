#pragma once
// The two-sine record of the FFT tests: ResampledRR[i] = 850 + 20 sin(2 pi 26 i / 512)
// + 10 sin(2 pi 64 i / 512) ms at a 0.5 s step, so the 512 analysed samples put an exact LF line at
// 26 / 256 Hz and an exact HF line at 0.25 Hz.
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/core/Variable.h"

namespace fft_fixture {

inline std::vector<float> TwoSineRR(int count = 1000) {
    std::vector<float> rr(count);
    for (int i = 0; i < count; ++i)
        rr[i] = static_cast<float>(850 + 20 * std::sin(2 * std::numbers::pi * 26 * i / 512) +
                                   10 * std::sin(2 * std::numbers::pi * 64 * i / 512));
    return rr;
}

// The program's default bands, all on.
inline tavrin::TFrequencyBands DefaultBands() {
    tavrin::TFrequencyBands b;
    b.Low = {0, 0.003, 0.04, 0.15, 0.4};
    b.High = {0.003, 0.04, 0.15, 0.4, 1};
    b.Enabled = {true, true, true, true, true};
    return b;
}

} // namespace fft_fixture
