/*
 * Wraps the reading and writing of settings so that failures appear as error messages, and handles
 * the installation's registry values. At start-up LocateProgramDir sets ProgramDir, going through
 * ReadInstallRegistry, which may also restore the installer defaults. At close SaveSettingsOnClose
 * picks between the full save and rewriting a single line. The functions report success as true,
 * after the message has been shown.
 */
#include "analysis/core/SettingsShown.h"

#include <filesystem>
#include <system_error>

#include "analysis/core/OptionFiles.h"
#include "analysis/core/SystemConfig.h"
#include "analysis/core/Variable.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Ui.h"

namespace tavrin {

bool SaveAllOptionFiles() {
    // The returned text names the files that failed, so an empty one means success.
    const std::string failedNames = WriteAllOptionFiles();
    if (failedNames.empty()) return true;
    platform::ui::error("The display settings could not be saved to:" + failedNames);
    return false;
}

bool RestoreInstallerDefaults(const std::string& Folder) {
    const std::string failed = RestoreInstallerDefaultFiles(Folder);
    if (failed.empty()) return true;
    platform::ui::error("The installer's default settings could not be restored to:" + failed);
    return false;
}

bool ReadInstallRegistry(std::string& ProgramDirValue) {
    namespace reg = platform::registry;
    // Leaves ProgramDirValue and ProductVersionText untouched when it returns false.
    if (!reg::keyExists(reg::makerKey())) return false;
    const std::string key = reg::editionKey(EditionKeyNames[Edition()]);
    // Created before the reads, so the write of "Ainst" below has a key to go to even on the first
    // run.
    if (!reg::keyExists(key)) reg::createKey(key);
    ProgramDirValue = reg::readPath(key, "ProgramDir").value_or("");
    ProductVersionText = reg::readString(key, "Product version").value_or("");
    if (reg::readString(key, "Ainst").value_or("") == "1") {
        // An empty folder falls back to ProgramDir, which LocateProgramDir has therefore already
        // set to its fallback before calling here.
        const std::string folder = FolderFromRegistryValue(ProgramDirValue);
        RestoreInstallerDefaults(folder.empty() ? ProgramDir : folder);
    }
    // Clearing the flag is what keeps the next start from restoring the defaults over the user's
    // settings again.
    reg::writeString(key, "Ainst", "0");
    return true;
}

void LocateProgramDir(const std::string& fallbackDir) {
    ProgramDir = fallbackDir;
    std::string value;
    if (ReadInstallRegistry(value)) {
        const std::string folder = FolderFromRegistryValue(value);
        // A folder that is gone (the program moved) would leave every setting unreadable.
        std::error_code ec;
        // With the error code argument, is_directory answers false for an unreadable path instead
        // of throwing.
        if (!folder.empty() && std::filesystem::is_directory(folder, ec)) ProgramDir = folder;
    }
}

namespace {
// A step that describes its failure in a text: the text shown as an error message.
template <class Step>
bool failureShown(Step step) {
    std::string message;
    // The step fills the message through its argument. Each lambda below passes a string and so
    // picks the one-argument overload; without it the wrapper would call itself.
    if (step(message)) return true;
    platform::ui::error(message);
    return false;
}
} // namespace

bool LoadStartupSettings() {
    return failureShown([](std::string& m) { return LoadStartupSettings(m); });
}

bool WriteSystemConfig() {
    return failureShown([](std::string& m) { return WriteSystemConfig(m); });
}

bool RewriteSaveSettingsLine() {
    return failureShown([](std::string& m) { return RewriteSaveSettingsLine(m); });
}

void SaveSettingsOnClose() {
    auto saveAll = [] {
        // The system file is written even if an option file failed, since the result is not
        // tested.
        SaveAllOptionFiles();
        WriteSystemConfig();
    };
    switch (SaveSettingsMode) {
    case 0:
        saveAll();
        break;
    case 1:
        RewriteSaveSettingsLine();
        break;
    case 2: {
        const int answer = platform::ui::confirm("Save Setting Changes?");
        if (answer == platform::ui::Yes)
            saveAll();
        else if (answer == platform::ui::No)
            RewriteSaveSettingsLine();
        break;
    }
    default:
        break;
    }
}

bool EnsureWindowStateKey() {
    const std::string key = platform::registry::editionKey(EditionKeyNames[Edition()]);
    if (!platform::registry::keyExists(key)) return false;
    const auto state = platform::registry::readString(key, "State");
    // A missing value and an empty one are treated alike; a state stored earlier is kept.
    if (!state || state->empty()) platform::registry::writeString(key, "State", "2");
    return true;
}

} // namespace tavrin
