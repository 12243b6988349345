#include "analysis/core/EntryTrial.h"

#include <utility>

namespace tavrin {

namespace {
TEntryTrial& installedTrial() {
    static TEntryTrial trial;
    return trial;
}
} // namespace

void SetEntryTrial(TEntryTrial trial) { installedTrial() = std::move(trial); }

bool EntryReads(std::string_view bytes, const TEntryReading& reading) {
    const TEntryTrial& trial = installedTrial();
    return trial && trial(bytes, reading);
}

} // namespace tavrin
