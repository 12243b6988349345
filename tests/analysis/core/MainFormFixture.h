#pragma once
// A main window on a program folder of its own (a copy of the delivered files) and a registry of
// its own, with every question answered by the scripted prompter.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/registry/Registry.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tavrin::ResetProgramData();
        platform::registry::setRoot(reg.path());
        tavrin::EditionLetter = 'b';
        std::filesystem::copy(VX_DATA_DIR, prog.path(), std::filesystem::copy_options::recursive);
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
    }
    void TearDown() override { platform::registry::setRoot({}); }

    // Writes an RRI file of the given RR values (ms), with an optional date and start-time header.
    std::string writeRecord(const std::string& name, const std::vector<double>& rr, const std::string& header = {}) {
        const std::string path = prog.file(name);
        std::ofstream f(path, std::ios::binary);
        if (!header.empty()) f << header << "\r\n";
        double elapsed = 0;
        for (double v : rr) {
            f << elapsed << "\t" << v << "\r\n";
            elapsed += v;
        }
        return path;
    }

    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
};
