/*
 * Decides whether a selection or a segmentation is big enough for an analysis window and, if it is
 * not, builds the box kind and text of the refusal. Neither function shows anything or keeps
 * state: an empty optional tells the caller to go on.
 */
#include "analysis/frame/FrameGuards.h"

#include <string>

namespace tavrin {

std::optional<Refusal> FrameSampleGuard(FrameSpectrum kind, int selFirstSample, int selLastSample) {
    // The difference counts steps, not samples: first 100 and last 164 pass, while 100 and 163 are
    // refused, as is a reversed selection.
    if (selLastSample - selFirstSample >= 64) return std::nullopt;
    const char* name = "FFT";
    switch (kind) {
    case FrameSpectrum::AR:
        name = "AR";
        break;
    case FrameSpectrum::FFT:
        name = "FFT";
        break;
    case FrameSpectrum::CZF:
        name = "CZF";
        break;
    case FrameSpectrum::Lomb:
        name = "Lomb";
        break;
    }
    return Refusal{GuardBox::Warning, std::string("Selected file is too short for ") + name + " Analysis!"};
}

std::optional<Refusal> FrameSegmentGuard(bool statisticsTexts, int segmentCount, int maxSegments) {
    // Zero and negative counts end here too, so the test below sees 2 or more.
    if (segmentCount < 2)
        return Refusal{GuardBox::Information,
                       statisticsTexts ? "Time segment is too large for the selected record!\r\n\r\n"
                                         "Total number of Time Segments in the record must be more than one!"
                                       : "Time segment is too large for the selected record!"};
    if (segmentCount > maxSegments)
        return Refusal{GuardBox::Warning,
                       statisticsTexts
                           ? "Total number of Time Segments in the record must be less than " +
                                 std::to_string(maxSegments) + "!\r\nClick on the icon \"Set Time Segment\"!"
                           : std::string("Time segment is too short for the selected record!")};
    return std::nullopt;
}

} // namespace tavrin
