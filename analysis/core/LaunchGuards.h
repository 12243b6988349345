#pragma once
// The tests a selection must pass before an analysis window opens, and their refusal texts.
#include <optional>
#include <string>

namespace tavrin {

enum class GuardBox { Information, Warning };
struct Refusal {
    GuardBox box;
    std::string text; // lines joined by CR LF
};

enum class SpectrumKind { FFT, Autoregressive, CZF, Lomb };
// At least 64 steps of the resampled series must be selected.
std::optional<Refusal> SampleGuard(SpectrumKind kind, int selFirstSample, int selLastSample);

enum class SegmentLauncher { SegmentedStatistics, FFTSequence, FFTResults };
std::optional<Refusal> SegmentGuard(SegmentLauncher launcher, bool longTerm, double selStart, double selEnd,
                                    int segmentCount, int maxSegments);

// The periodogram program runs again unless the beat range, both settings and its result file are
// those of the last run.
bool LombMustRecompute(int selFirstBeat, int selLastBeat, bool power, bool smooth, int lastFirstBeat,
                       int lastLastBeat, bool lastPower, bool lastSmooth, bool resultFileReadable);

} // namespace tavrin
