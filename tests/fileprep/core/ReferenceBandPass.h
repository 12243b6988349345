#pragma once
// The band-pass cascade written the straightforward way, one sample at a time and every section
// waiting for the one before it: the reference the program's fast cascade is held to.
#include <cmath>
#include <cstdint>
#include <vector>

#include "fileprep/core/IIRFILDelf.h"

namespace testing_support {

// 4 fourth-order sections, sums in the order the program has always used. The delay lines start as
// after a long run of `start`: the input's at `start`, every section's output at 0, since a band-pass
// passes no constant. start 0 is the zeroed start.
inline std::vector<int16_t> referenceBandPass(const std::vector<int16_t>& x, const pramo::TIirDesign& d, double start) {
    constexpr int sections = pramo::IirSections;
    double h[sections + 1][4] = {};
    for (double& v : h[0]) v = start;
    std::vector<int16_t> out(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        double in = x[n];
        for (int i = 0; i < sections; ++i) {
            const double older =
                d.A[i] * (h[i][3] - 2.0 * h[i][1]) - d.d4[i] * h[i + 1][3] - d.d3[i] * h[i + 1][2] - d.d2[i] * h[i + 1][1];
            const double y = older - d.d1[i] * h[i + 1][0] + d.A[i] * in;
            h[i][3] = h[i][2];
            h[i][2] = h[i][1];
            h[i][1] = h[i][0];
            h[i][0] = in;
            in = y;
        }
        h[sections][3] = h[sections][2];
        h[sections][2] = h[sections][1];
        h[sections][1] = h[sections][0];
        h[sections][0] = in;
        double y = in;
        if (y < -32768.0) y = -32767.0;
        else if (y > 32767.0) y = 32767.0;
        else y = std::nearbyint(y);
        out[n] = static_cast<int16_t>(y);
    }
    return out;
}

// The recording's own start: its first sample.
inline std::vector<int16_t> referenceBandPass(const std::vector<int16_t>& x, const pramo::TIirDesign& d) {
    return referenceBandPass(x, d, x.empty() ? 0.0 : double(x.front()));
}

} // namespace testing_support
