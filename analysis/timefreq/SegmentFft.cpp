#include "analysis/timefreq/SegmentFft.h"

#include <cmath>

#include "analysis/core/TachoText.h"

namespace tavrin {

FftPointChoice FftPointsForLength(int segmentLength) {
    FftPointChoice c;
    long long power = 1;
    while (power * 2 <= segmentLength) {
        power *= 2;
        ++c.exponent;
    }
    c.points = static_cast<int>(2 * power);
    if (c.points > 2048) {
        c.points = 2048;
        c.exponent = 10;
    }
    return c;
}

int FftPointsOfExponent(int exponent) {
    return 2 << exponent;
}

OverlapChoice OverlapForPosition(int position, bool overlapOn, int segmentLength) {
    OverlapChoice o;
    o.step = NormaliseSegmentOverlap(100 - position, segmentLength);
    o.position = 100 - o.step;
    o.segmentStep = overlapOn ? o.step : 100;
    const double stepSeconds = o.segmentStep * static_cast<double>(segmentLength) / 100.0;
    o.applies = o.step >= 1 && o.step <= 99 && std::nearbyint(stepSeconds) >= 1 && segmentLength >= 32;
    o.overlapSeconds = static_cast<int>(std::nearbyint(segmentLength - stepSeconds));
    return o;
}

} // namespace tavrin
