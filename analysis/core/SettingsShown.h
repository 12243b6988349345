#pragma once
// The settings as start-up and close use them: read and written by OptionFiles.h and SystemConfig.h,
// here with their failures shown as error messages and the close-time question asked; and the
// registry values of the installation.
#include <string>

namespace tavrin {

// WriteAllOptionFiles; a failed write is reported in one error message; false then.
bool SaveAllOptionFiles();
// RestoreInstallerDefaultFiles; a file that could not be written is reported in one error message
// naming each; false then.
bool RestoreInstallerDefaults(const std::string& Folder);
// The maker's registry key: false when it is missing. Otherwise reads "ProgramDir" (as stored, with its
// trailing separator) and "Product version" (into ProductVersionText), restores the installer defaults
// once when "Ainst" is "1", and writes "Ainst" = "0".
bool ReadInstallRegistry(std::string& ProgramDirValue);
// Sets ProgramDir: the registry folder when the maker key names one, else `fallbackDir` (the folder of
// the executable). Restores the installer defaults first when the registry asks for it.
void LocateProgramDir(const std::string& fallbackDir);

// LoadStartupSettings, its message shown as an error.
bool LoadStartupSettings();
// WriteSystemConfig and RewriteSaveSettingsLine, a failure shown as an error message.
bool WriteSystemConfig();
bool RewriteSaveSettingsLine();
// Close step 5, by SaveSettingsMode: 0 option files and system file; 1 RewriteSaveSettingsLine;
// 2 asks "Save Setting Changes?": Yes as 0, No as 1, no answer saves nothing; other values save nothing.
void SaveSettingsOnClose();
// Writes "State" = "2" into the edition's registry key when the value is empty or missing, so a first
// run starts maximised; returns whether the key exists.
bool EnsureWindowStateKey();

} // namespace tavrin
