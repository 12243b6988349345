#pragma once
// A program folder as the build fills it from data/, in the shipped edition, with the registry of
// the test: what every test of the shipped program starts from.
#include <filesystem>
#include <string>

#include "analysis/core/Variable.h"
#include "platform/registry/Registry.h"

namespace testing_support {

inline void InstallShippedProgram(const std::string& programDir, const std::string& registryDir) {
    tavrin::ResetProgramData();
    platform::registry::setRoot(registryDir);
    tavrin::EditionLetter = 'b'; // the shipped edition
    std::filesystem::copy(VX_DATA_DIR, programDir, std::filesystem::copy_options::recursive);
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", programDir + "/");
}

} // namespace testing_support
