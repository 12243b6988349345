#pragma once
// The current user's registry, kept in one ini file per user under the maker's folder. Key paths are
// written as in the programs ("\Software\Velantrix\LT-Vexa"); the maker's name matches in any case.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform::registry {

// The longest a write or a look-up waits for another process's turn with the registry file.
inline constexpr std::chrono::seconds kLockWait{3};

// Folder that holds the registry file; tests point it at a temporary folder.
void setRoot(const std::string& folder);
std::string root();

bool keyExists(const std::string& key);
// Writes return false when the registry file could not be written (a read-only folder or file);
// writeErrorText() then names the file (or the lock file) and the reason. Writes of one file by
// several processes at once take turns (a lock on "registry.ini.lock" beside it), so none loses
// another's values; a process that holds the lock longer than kLockWait (stopped, hung) makes the
// write fail rather than wait. Each write removes the scratch files a writer killed in the middle of
// its write left in the folder, as does a process's first look-up. A registry file that does not read
// back as settings (of any bytes) is kept beside it as "registry.ini.unreadable" (once, with a
// warning) and a new one is begun; the warning comes once the write has released the lock, so it
// keeps no other writer waiting.
bool createKey(const std::string& key);
bool deleteKey(const std::string& key);
std::optional<std::string> readString(const std::string& key, const std::string& name);
bool writeString(const std::string& key, const std::string& name, const std::string& value);
// Values that are paths: file system bytes in the programs, kept in the file as the letters they name.
std::optional<std::string> readPath(const std::string& key, const std::string& name);
bool writePath(const std::string& key, const std::string& name, const std::string& path);
bool deleteValue(const std::string& key, const std::string& name);
std::string filePath();
std::string writeErrorText();
std::vector<std::string> valueNames(const std::string& key);

// The key of the maker and of one edition of a program.
std::string makerKey();
std::string editionKey(const std::string& editionName);

} // namespace platform::registry
