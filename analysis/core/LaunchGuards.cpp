/*
 * Decides whether an analysis may start on a selection and whether an earlier periodogram result
 * can be used again. The guards return nullopt when the selection passes, otherwise the box type
 * and the finished message; they show nothing themselves. LombMustRecompute only compares the
 * values it is given, so the caller has to keep those of the last run.
 */
#include "analysis/core/LaunchGuards.h"

namespace tavrin {

namespace {
const std::string kCrLf = "\r\n";
const std::string kHint = "Click on the icon \"Set Time Segment\"!";
} // namespace

std::optional<Refusal> SampleGuard(SpectrumKind kind, int selFirstSample, int selLastSample) {
    // The difference counts steps, not samples: 0 to 64 passes with 65 samples, 0 to 63 is
    // refused.
    if (selLastSample - selFirstSample >= 64) return std::nullopt;
    const char* what = "FFT";
    switch (kind) {
    case SpectrumKind::FFT: what = "FFT"; break;
    case SpectrumKind::Autoregressive: what = "Spectrum"; break;
    case SpectrumKind::CZF: what = "CZF"; break;
    case SpectrumKind::Lomb: what = "Lomb"; break;
    }
    return Refusal{GuardBox::Warning, std::string("Selected file is too short for ") + what + " Analysis!" + kCrLf +
                                          kCrLf + "Record Duration must be more than 32 seconds!"};
}

std::optional<Refusal> SegmentGuard(SegmentLauncher launcher, bool longTerm, double selStart, double selEnd,
                                    int segmentCount, int maxSegments) {
    // Only segmented statistics without longTerm skip the duration test; the other launchers take
    // it whatever longTerm says.
    const bool testDuration = launcher != SegmentLauncher::SegmentedStatistics || longTerm;
    if (testDuration && selEnd - selStart < 32) {
        std::string text = "Selected record is too short for the Veda-Vida VIR Avazidur!" + kCrLf + kCrLf +
                           "Record Duration must be more than 32 seconds!";
        if (launcher == SegmentLauncher::FFTSequence) text += kCrLf + kCrLf + kHint;
        return Refusal{GuardBox::Information, text};
    }
    // Tested after the duration, so a selection that fails both is told about its length first. No
    // segments and one segment are refused alike.
    if (segmentCount < 2)
        return Refusal{GuardBox::Information, "Time segment is too large for the selected record!" + kCrLf + kCrLf +
                                                  "Total number of Time Segments in the record must be more than one!" +
                                                  kCrLf + kHint};
    if (segmentCount > maxSegments)
        return Refusal{GuardBox::Warning, "Total number of Time Segments in the record must be less than " +
                                              std::to_string(maxSegments) + "!" + kCrLf + kHint};
    return std::nullopt;
}

bool LombMustRecompute(int selFirstBeat, int selLastBeat, bool power, bool smooth, int lastFirstBeat,
                       int lastLastBeat, bool lastPower, bool lastSmooth, bool resultFileReadable) {
    // One differing value, or a result file that can't be read, is enough to run again.
    return !(selFirstBeat == lastFirstBeat && selLastBeat == lastLastBeat && resultFileReadable &&
             power == lastPower && smooth == lastSmooth);
}

} // namespace tavrin
