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
    return EntryReadsAs(bytes, reading).has_value();
}

std::optional<TEntryReading> EntryReadsAs(std::string_view bytes, const TEntryReading& reading) {
    const TEntryTrial& trial = installedTrial();
    if (!trial) return reading;
    return trial(bytes, reading);
}

} // namespace tavrin
