#pragma once
// The program's registry values: where the programs are installed and the window's first state.
#include <string>

namespace pramo {

// Registry ("\Software\Velantrix\..."). Each returns false when the maker's key is missing.
bool ReadProgramRegistry(std::string& Folder);
bool GetAnalysisProgramDir(std::string& Folder);
bool GetLongTermProgramDir(std::string& Folder);
bool GetNoxaProgramDir(std::string& Folder);
bool EnsurePositionStateKey();
// ProgramDir from the registry's folder when it names an existing folder, else `exeDir`; the three
// program folders likewise (a program is looked for beside Pramo when the registry names none).
void LocateFolders(const std::string& exeDir);

} // namespace pramo
