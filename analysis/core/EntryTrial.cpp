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

std::optional<TEntryReading> EntryReadingOf(std::string_view bytes, const TEntryReading& reading) {
    const TEntryTrial& trial = installedTrial();
    return trial ? trial(bytes, reading) : std::nullopt;
}

bool EntryReads(std::string_view bytes, const TEntryReading& reading) { return EntryReadingOf(bytes, reading).has_value(); }

} // namespace tavrin
