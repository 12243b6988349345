#pragma once
// The recent-files list of the File menu: at most ten RRI files, newest first, kept in the
// registry under the edition's key.
#include <string>
#include <vector>

namespace tavrin {

class THistoryList {
public:
    static constexpr int kMaxEntries = 10;
    struct Entry {
        std::string File; // full path
        std::string Name; // file name part, as the menu shows it
    };

    const std::vector<Entry>& Entries() const { return entries_; }
    // Puts path at the top; an entry already listed moves there, the oldest beyond ten drops out.
    void Add(const std::string& path);
    void Clear() { entries_.clear(); }

    // "\Software\velantrix\<edition key name>\HistoryList"
    static std::string RegistryKey(const std::string& editionKeyName);
    // Replaces the list with the registry's values "File0", "Name0", ... of the edition.
    void Load(const std::string& editionKeyName);
    // Writes the list over the edition's values; false when the registry file could not be written.
    bool Save(const std::string& editionKeyName) const;

private:
    std::vector<Entry> entries_;
};

// The list of the running program.
THistoryList& HistoryList();

} // namespace tavrin
