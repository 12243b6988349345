#pragma once
// Texts of the statistics window: row captions, the three grids, the analysed range and the text
// export. Plain functions over the result pairs, so they run without a window.
#include <array>
#include <string>
#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/frame/FrameText.h"
#include "analysis/frame/StatRowNames.h"

namespace tavrin {

// Unit suffixes of the grid cells, [1] RR, [2] HR.
inline const std::array<std::string, 3> UnitTexts = {"", "ms", "bpm"};

struct TStatRange {
    std::string from, to, duration;
};
// The analysed range: duration AnalysedEnd - SelStart, ends at SelStart and SelEnd; on an h:m:s
// axis as clock times and H:MM:SS, else seconds with one decimal and " s".
TStatRange MakeStatRange(double selStart, double selEnd, double analysedEnd, double recordingStartTime,
                         bool timeAxisHMS);

struct TStatGridInput {
    const TTimeDomainStats* stats = nullptr;
    // The segment statistics were computed for the segmentation now set (the export writes their
    // lines) and their summaries are defined (no segment without beats).
    bool segmentStatsRun = false;
    bool segmentStatsValid = false;
    int segmentLength = 0;
    int decimalsBasic = 0;
    int decimalsExtended = 0;
    TStatRange range;
    std::string dataFileName, fileDate, fileTime;
};

// Cell texts [row][column] of the three grids; column 0 (and 3 of All Data) hold the captions. The
// file name in fileInfo is marked as a path (platform/sys/PathText.h): the cells are for showing.
struct TStatGridTexts {
    std::array<std::array<std::string, 6>, 9> allData;
    std::array<std::array<std::string, 3>, 5> segmented;
    std::array<std::array<std::string, 2>, 5> fileInfo;
};
TStatGridTexts MakeStatGridTexts(const TStatGridInput& in, const TStatRowNames& names);

// Lines of the text export (29, or 34 with segmented data computed; "---" for its summaries when
// they are not defined), without line ends.
std::vector<std::string> MakeStatExportLines(const TStatGridInput& in, const TStatRowNames& names);

} // namespace tavrin
