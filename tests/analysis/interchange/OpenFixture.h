#pragma once
// The set-up of the tests that run converters through File > Open: a temporary program folder, the
// scripted user, every converter installed; the notice reader and the folder listing.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include "ConvFixtures.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/Variable.h"
#include "analysis/interchange/ConvertFrame.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Ui.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

namespace convtest {

using namespace tavrin;
using testing_support::TempDir;

namespace fs = std::filesystem;

// Plays the user of the notice window (records its labels, OK) or of a converter's dialog (Back).
inline std::function<int(QDialog&)> noticeReader(std::vector<std::string>& labels, int* otherDialogs = nullptr) {
    return [&labels, otherDialogs](QDialog& d) {
        if (d.objectName() != "ExForm") {
            if (otherDialogs) ++*otherDialogs;
            return int(QDialog::Rejected);
        }
        labels.clear();
        for (const char* n : {"Label1", "Label2", "Label3", "Label4", "Label5"})
            labels.push_back(platform::ui::toAnsi(d.findChild<QLabel*>(n)->text()));
        return int(QDialog::Accepted);
    };
}

inline std::map<std::string, std::string> listing(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out[e.path().filename().string()] = testing_support::readFile(e.path().string());
    return out;
}

class ConvertOpenTest : public ::testing::Test {
protected:
    TempDir dir;
    testing_support::ScriptedUi ui;

    void SetUp() override {
        ResetProgramData();
        ProgramDir = dir.path();
        ResultsFolder = dir.file("results");
        platform::registry::setRoot(dir.file("registry"));
        fs::create_directory(dir.file("data"));
        RegisterConverters();
        SetCdRomProbe({});
        CsvGain = NexfinGain = FinometerGain = ChartGain = TextGain[2] = 1;
        FinometerExtension = "OUT";
        LongTerm = 1;
    }
    void TearDown() override {
        for (int f = 2; f <= kInputFormatCount; ++f) SetConverter(f, {});
        SetCdRomProbe({});
        ResetProgramData();
    }
    std::string copy(const std::string& fixture) {
        const std::string to = dir.file("data/" + fixture);
        testing_support::writeFile(to, convtest::fixtureText(fixture));
        return to;
    }
};

} // namespace convtest
