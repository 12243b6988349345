/*
 * Finds the folders the programs are installed in and settles which ones this program works with.
 * The registry readers first test for the maker's key and give up with false without it; past that
 * test they create their own key before reading it. LocateFolders drives the folder readers, tests
 * what they return on disk and falls back to the folder of the executable. ProgramDir is shared
 * state: ReadProgramRegistry may swap it during a restore and puts it back before returning.
 */
#include "fileprep/core/ProgramRegistry.h"

#include <filesystem>
#include <string>

#include "fileprep/core/Variable.h"
#include "platform/registry/Registry.h"

namespace pramo {

namespace fs = std::filesystem;

namespace {
namespace reg = platform::registry;
bool makerKeyThere() { return reg::keyExists(reg::makerKey()); }

bool readFolderOf(const std::string& product, std::string& Folder) {
    if (!makerKeyThere()) return false;
    const std::string key = reg::editionKey(product);
    reg::createKey(key);
    // A missing value gives an empty Folder and still true, so the caller has to test the folder
    // itself.
    Folder = reg::readPath(key, "ProgramDir").value_or("");
    return true;
}

std::string withoutTrailing(std::string s) {
    while (s.size() > 1 && (s.back() == '\\' || s.back() == '/')) s.pop_back();
    return s;
}

bool isFolder(const std::string& s) {
    std::error_code ec;
    // The error_code overload makes a failed check count as "no folder" instead of throwing.
    return !s.empty() && fs::is_directory(s, ec);
}
} // namespace

bool ReadProgramRegistry(std::string& Folder) {
    if (!makerKeyThere()) return false;
    const std::string key = reg::editionKey(ProgramProductKey());
    reg::createKey(key);
    Folder = reg::readPath(key, "ProgramDir").value_or("");
    if (reg::readString(key, "Binst").value_or("") == "1") {
        // The restore works in the folder the registry names.
        const std::string keep = ProgramDir;
        if (isFolder(withoutTrailing(Folder))) ProgramDir = withoutTrailing(Folder);
        RestoreCfgDefaults();
        ProgramDir = keep;
    }
    // Reset on every pass, so a "1" triggers the restore once.
    reg::writeString(key, "Binst", "0");
    return true;
}

bool GetAnalysisProgramDir(std::string& Folder) { return readFolderOf(AnalysisKeyNames[SmallAnimal], Folder); }
bool GetLongTermProgramDir(std::string& Folder) { return readFolderOf(LongTermKeyNames[SmallAnimal], Folder); }
bool GetNoxaProgramDir(std::string& Folder) { return readFolderOf("Noxa", Folder); }

bool EnsurePositionStateKey() {
    if (!makerKeyThere()) return false;
    const std::string key = reg::editionKey(WindowProductKey()) + "\\RRposition";
    reg::createKey(key);
    // Only an empty or missing State is filled; a stored one stays.
    if (reg::readString(key, "State").value_or("").empty()) reg::writeString(key, "State", "2");
    return true;
}

void LocateFolders(const std::string& exeDir) {
    // Set before the registry is read: it is the fallback, and a restore works in it when the
    // registry's folder does not exist.
    ProgramDir = exeDir;
    std::string folder;
    if (ReadProgramRegistry(folder) && isFolder(withoutTrailing(folder))) ProgramDir = withoutTrailing(folder);
    // A program folder the registry does not name, or one that is gone: the one Pramo is built in.
    auto programFolder = [&](bool (*get)(std::string&), std::string& out) {
        std::string f;
        out = (get(f) && isFolder(withoutTrailing(f))) ? f : exeDir + "/";
    };
    programFolder(GetAnalysisProgramDir, AnalysisProgramDir);
    programFolder(GetLongTermProgramDir, LongTermProgramDir);
    programFolder(GetNoxaProgramDir, NoxaProgramDir);
}

} // namespace pramo
