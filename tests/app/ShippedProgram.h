#pragma once
// A program folder as the build fills it from data/, in the shipped edition, with the registry of
// the test: what every test of the shipped program starts from.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

#include "analysis/ProgramWindows.h"
#include "analysis/core/DataEditor.h"
#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/tSegFFTDlg.h"
#include "platform/registry/Registry.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

namespace testing_support {

inline void InstallShippedProgram(const std::string& programDir, const std::string& registryDir) {
    tavrin::ResetProgramData();
    platform::registry::setRoot(registryDir);
    tavrin::EditionLetter = 'b'; // the shipped edition
    std::filesystem::copy(VX_DATA_DIR, programDir, std::filesystem::copy_options::recursive);
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", programDir + "/");
}

// A test of the shipped program as a user starts it: its folder and registry, its main window with
// the program's own window registrations and start-up dialogs, shown at 1280 x 800; the user's
// answers played by `ui`.
class ShippedProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallShippedProgram(prog.path(), reg.path());
        tavrin::RegisterProgramWindows();
        start({});
    }
    // The program closed and started again with `args` on its command line.
    void restart(const std::vector<std::string>& args) {
        main->close();
        main.reset();
        tavrin::ForgetStartupDialogs();
        tavrin::ResetProgramData();
        tavrin::EditionLetter = 'b';
        start(args);
    }
    void TearDown() override {
        main.reset();
        tavrin::ForgetStartupDialogs(); // they went with the main window
        platform::registry::setRoot({});
    }

    void start(const std::vector<std::string>& args) {
        main = std::make_unique<tavrin::TMainForm>(args);
        tavrin::CreateStartupDialogs(main.get());
        main->resize(1280, 800);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        settle();
    }

    TempDir reg, prog;
    ScriptedUi ui;
    std::unique_ptr<tavrin::TMainForm> main;
};

// A shipped example (`name` in RRIsamples of the program folder) with the number that ends each line
// below its first, in ms, written in s: "826" as "0.826".
inline std::string ShippedExampleInSeconds(const std::string& programDir, const std::string& name) {
    const std::string ms = readFile(programDir + "/RRIsamples/" + name);
    std::string out;
    for (size_t at = 0, end; at < ms.size(); at = end + 1) {
        end = std::min(ms.find('\n', at), ms.size());
        std::string line = ms.substr(at, end - at);
        const size_t last = line.find_last_of("0123456789");
        if (at > 0 && last != std::string::npos) {
            const size_t first = line.find_last_not_of("0123456789", last) + 1;
            line.replace(first, last + 1 - first,
                         QString::number(std::stod(line.substr(first, last + 1 - first)) / 1000, 'f', 3).toStdString());
        }
        out += line + "\n";
    }
    return out;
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

// Graph > Set Zoom of the elapsed time `from`-`to` s (whole seconds), typed as the dialog shows it:
// hours, minutes and seconds on an h:m:s axis, seconds otherwise; then OK.
inline void SetZoomSeconds(tavrin::TMainForm& main, ScriptedUi& ui, int from, int to) {
    ui.dialogHandlers.push_back([from, to](QDialog& d) {
        auto& z = static_cast<tavrin::TEdZoomDlgForm&>(d);
        if (z.hmsPanel()) {
            for (const auto& [box, v] : {std::pair{z.FromHour, from / 3600}, {z.FromMin, from / 60 % 60},
                                         {z.FromSec, from % 60}, {z.ToHour, to / 3600}, {z.ToMin, to / 60 % 60},
                                         {z.ToSec, to % 60}})
                box->setValue(v);
        } else {
            z.FromEdit->setValue(from);
            z.ToEdit->setValue(to);
        }
        z.OKBtnClick();
        return z.result();
    });
    main.action("SetZoom1")->trigger();
    settle();
}

// Graph > Data Editor: the editor window it opened, or nullptr.
inline tavrin::TDataEditorForm* OpenDataEditor(tavrin::TMainForm& main) {
    main.action("DataEditor1")->trigger();
    settle();
    tavrin::TDataEditorForm* ed = nullptr;
    for (auto* e : main.findChildren<tavrin::TDataEditorForm*>())
        if (!e->released()) ed = e;
    return ed;
}

} // namespace testing_support
