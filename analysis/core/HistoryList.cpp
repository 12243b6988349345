/*
 * Keeps a list of paths, newest first, in memory and mirrors it to numbered registry values, one
 * FileN and NameN pair per entry. Load replaces the list and Add reorders it, but neither writes
 * to the registry, so a change lasts beyond the run only once Save is called.
 */
#include "analysis/core/HistoryList.h"

#include <algorithm>

#include "platform/registry/Registry.h"

namespace tavrin {

namespace {

std::string namePart(const std::string& path) {
    const size_t p = path.rfind('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

} // namespace

void THistoryList::Add(const std::string& path) {
    if (path.empty()) return;
    // The old entry goes before the new one is inserted, so with ten entries a listed path leaves
    // nine and makes ten again, while a new path makes eleven and the resize drops the last.
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.File == path; }),
        entries_.end());
    entries_.insert(entries_.begin(), Entry{path, namePart(path)});
    if (entries_.size() > static_cast<size_t>(kMaxEntries)) entries_.resize(kMaxEntries);
}

std::string THistoryList::RegistryKey(const std::string& editionKeyName) {
    return "\\Software\\velantrix\\" + editionKeyName + "\\HistoryList";
}

void THistoryList::Load(const std::string& editionKeyName) {
    const std::string key = RegistryKey(editionKeyName);
    entries_.clear();
    for (int n = 0; n < kMaxEntries; ++n) {
        const auto file = platform::registry::readPath(key, "File" + std::to_string(n));
        // A gap in the numbers is skipped, not taken as the end: File0 and File2 alone load as two
        // neighbouring entries.
        if (!file || file->empty()) continue;
        const auto name = platform::registry::readPath(key, "Name" + std::to_string(n));
        if (std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.File == *file; }))
            continue;
        entries_.push_back(Entry{*file, name && !name->empty() ? *name : namePart(*file)});
    }
}

bool THistoryList::Save(const std::string& editionKeyName) const {
    const std::string key = RegistryKey(editionKeyName);
    bool ok = true;
    // Values of a longer earlier list must go first, or Load would bring them back. Each call
    // stands before "&& ok", so it still runs after a failure.
    for (const auto& v : platform::registry::valueNames(key))
        ok = platform::registry::deleteValue(key, v) && ok;
    for (size_t n = 0; n < entries_.size(); ++n) {
        ok = platform::registry::writePath(key, "File" + std::to_string(n), entries_[n].File) && ok;
        ok = platform::registry::writePath(key, "Name" + std::to_string(n), entries_[n].Name) && ok;
    }
    return ok;
}

THistoryList& HistoryList() {
    static THistoryList list;
    return list;
}

} // namespace tavrin
