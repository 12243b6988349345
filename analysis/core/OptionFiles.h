#pragma once
// The option files: three option sets (Standard, Presentation, Custom) and the common options, 320
// whole numbers each, one a line, in the program folder, and the installer's default copies (".qdc").
// Saving with the failure shown and the registry values read at start-up: SettingsShown.h.
#include <string>
#include <vector>

#include "analysis/core/Variable.h"

namespace tavrin {

// The values the program ships and falls back on for a value it cannot read. Set 1 Standard,
// 2 Presentation, 3 Custom; colours are colour values 0x00BBGGRR.
TOptionSet BuiltInOptionSet(int Set);
TOptionSet BuiltInCommonOptions();

// Name of the installer's default copy: the name up to its first "." followed by ".qdc".
std::string DefaultCopyName(const std::string& Name);

struct OptionFileRead {
    TOptionSet values{};
    bool opened = false;
    std::vector<std::string> problems; // one text per fault, without the file name
};
// Reads the 320 numbers: blanks and empty lines before a number are skipped, anything after it on its
// line is ignored. A number that is missing or not a whole number takes the value of `fallback`.
OptionFileRead ReadOptionText(const std::string& bytes, const TOptionSet& fallback);
OptionFileRead ReadOptionFile(const std::string& path, const TOptionSet& fallback);
// 320 lines ended by CR LF.
std::string FormatOptionFile(const TOptionSet& values);
// False when the file could not be written; `reason` then holds why.
bool WriteOptionFile(const std::string& path, const TOptionSet& values, std::string* reason = nullptr);

// Reads ProgramDir + "/" + FileName into set `Set` (1..3) of OptionTable; a value it cannot read takes
// the built-in one. False when the file was missing or faulty; the faults are appended to `problems`
// as "file: fault" texts.
bool LoadOptionSet(const std::string& FileName, int Set, std::vector<std::string>* problems = nullptr);
// The same for the edition's common file into CommonOptions.
bool LoadCommonOptions(std::vector<std::string>* problems = nullptr);
// Writes the custom, standard, presentation and common files, in that order, from OptionTable and
// CommonOptions. A file that could not be read at start-up is left alone unless its values changed
// since. A failed write leaves that file as it was; returns the failed files, "\n" + path + " (reason)"
// each, empty when every file was written.
std::string WriteAllOptionFiles();
// Takes the current sets as the ones start-up left, so that what the program itself sets while it
// starts does not count as a change of a faulty file.
void RememberLoadedOptions();

// Replaces Folder + "/" + Name by the first 320 lines of its default copy (lines past the copy's end
// written empty, lines past 320 kept too). Nothing happens without a default copy. A failed write
// is described in `failure` (the file and the reason).
bool RestoreDefaultFile(const std::string& Folder, const std::string& Name, std::string* failure = nullptr);
// RestoreDefaultFile for the edition's system, common, custom, standard and presentation files, in
// that order; returns the failures, "\n" + failure each, empty when none.
std::string RestoreInstallerDefaultFiles(const std::string& Folder);

// The registry folder without its trailing "\" or "/".
std::string FolderFromRegistryValue(const std::string& Value);

} // namespace tavrin
