#pragma once
// The tests the navigation buttons of an analysis window make before they hand over to the main
// window's launcher, with their refusal texts. They differ in wording from the main window's own.
#include <optional>

#include "analysis/core/LaunchGuards.h"

namespace tavrin {

enum class FrameSpectrum { AR, FFT, CZF, Lomb };
// At least 64 steps of the resampled series must be selected.
std::optional<Refusal> FrameSampleGuard(FrameSpectrum kind, int selFirstSample, int selLastSample);

// Between 2 and maxSegments segments. The statistics window words its refusals in full, the
// histogram, Poincare and trend windows in short.
std::optional<Refusal> FrameSegmentGuard(bool statisticsTexts, int segmentCount, int maxSegments);

} // namespace tavrin
