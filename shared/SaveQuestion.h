#pragma once
// The save rule put to the user: a save that cannot go ahead says why, one that replaces a file asks
// first. Both programs' saves of files that hold no record come through here.
#include <string>

#include "shared/SideFiles.h"

namespace shared {

// Whether a file that holds no record (`what`: "ECG", "results") may be written as path, chosen in a
// file dialog that asked nothing of its own: PlanFileSave's refusal is shown and false; its question,
// if any, is asked and only Yes goes ahead.
bool MaySaveFile(const std::string& path, const std::string& what, const TSaveGuard& guard);

} // namespace shared
