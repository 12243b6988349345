#include "analysis/timefreq/TfAnimation.h"

namespace tavrin {

int StepContourLevels(int count, int& step) {
    const int next = count + step;
    if (next < 2 || next > 50) step = -step;
    return next;
}

int StepRotation(int rotation, int& step) {
    const int next = rotation + step;
    if (next >= 345) step = -1;
    else if (next <= 270) step = 1;
    return next;
}

} // namespace tavrin
