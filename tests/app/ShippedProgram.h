#pragma once
// A program folder as the build fills it from data/, in the shipped edition, with the registry of
// the test: what every test of the shipped program starts from.
#include <filesystem>
#include <string>

#include <QAction>
#include <QDialog>

#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/tSegFFTDlg.h"
#include "platform/registry/Registry.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"

namespace testing_support {

inline void InstallShippedProgram(const std::string& programDir, const std::string& registryDir) {
    tavrin::ResetProgramData();
    platform::registry::setRoot(registryDir);
    tavrin::EditionLetter = 'b'; // the shipped edition
    std::filesystem::copy(VX_DATA_DIR, programDir, std::filesystem::copy_options::recursive);
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", programDir + "/");
}

// Graph > Set Time Segments of the shipped edition: `length` s typed in its dialog (played through
// the scripted prompter), then OK.
inline void SetSegmentLength(tavrin::TMainForm& main, ScriptedUi& ui, const char* length) {
    ui.dialogHandlers.push_back([length](QDialog& d) {
        auto& t = static_cast<tavrin::TtSegFFTDlgForm&>(d);
        t.tSegEdit->setText(length);
        t.OKBtnClick();
        return t.result();
    });
    main.action("SetTimeSegments1")->trigger();
    settle();
}

} // namespace testing_support
