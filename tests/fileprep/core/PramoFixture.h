#pragma once
// A Pramo main window on a program folder of its own (the delivered configuration files) and a
// registry of its own, with every question answered by the scripted prompter.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "fileprep/core/Main.h"
#include "fileprep/core/Variable.h"
#include "platform/registry/Registry.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

class PramoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        pramo::ResetProgramData();
        pramo::EditionLetter = 'b';
        pramo::SetEditionFlags();
        platform::registry::setRoot(reg.path());
        for (const char* f : {"RRsystem.cfg", "RRsystem.qdc", "RRstand.cfg", "RRstand.qdc", "RRcustom.cfg",
                              "RRcustom.qdc"})
            std::filesystem::copy_file(std::string(VX_DATA_DIR) + "/" + f, prog.file(f));
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
    }
    void TearDown() override {
        if (form) {
            form->close();
            form.reset();
        }
        pramo::RemoveWorkDir();
        platform::registry::setRoot({});
    }
    pramo::TMainForm& start(const std::vector<std::string>& args = {}) {
        form = std::make_unique<pramo::TMainForm>(args);
        return *form;
    }
    // Closes the window as the user would (FormClose runs).
    void closeForm() {
        form->close();
        form.reset();
    }

    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
    std::unique_ptr<pramo::TMainForm> form;
};
