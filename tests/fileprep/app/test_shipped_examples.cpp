// The example recordings the program ships, opened as a new user opens them: a program folder holding
// only what the build puts there, File > Open with each file's own reader, the reader window
// confirmed as it comes up. Each must become the prepared recording with the settings as delivered.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QTest>
#include <gtest/gtest.h>

#include "../core/PramoFixture.h"
#include "fileprep/import/OpenCommand.h"
#include "platform/chart/Chart.h"
#include "support/ContinueAsShown.h"
#include "support/Settle.h"

using namespace pramo;
namespace fs = std::filesystem;

namespace {

// The entry of the open dialog's type list for each example.
const std::map<std::string, int>& entries() {
    static const std::map<std::string, int> m = {
        {"ECG-EDF_L_example.edf", 13}, // "European Data Format"
    };
    return m;
}

class ShippedEcgExamples : public PramoFixture {
protected:
    void SetUp() override {
        PramoFixture::SetUp();
        // The rest of what the build copies, and the example recordings it writes.
        fs::copy(VX_DATA_DIR, prog.path(), fs::copy_options::recursive | fs::copy_options::skip_existing);
        fs::copy(std::string(VX_PROGRAM_DIR) + "/ECGsamples", prog.file("ECGsamples"), fs::copy_options::recursive);
    }
};

} // namespace

TEST_F(ShippedEcgExamples, EveryEcgSampleOpensWithItsOwnReader) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    f.resize(1280, 800);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(prog.file("ECGsamples"))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto it = entries().find(name);
        ASSERT_NE(it, entries().end()) << "an example file the table does not know";
        const std::string path = prog.file("ECGsamples/" + name);
        ui.messages.clear();
        ui.unexpectedDialogs.clear();
        ui.openChoices = {platform::ui::FileChoice{path, it->second}};
        bool shown = false;
        ui.dialogHandlers = {[&](QDialog& d) {
            shown = true;
            return testing_support::continueAsShown(d);
        }};
        f.Open1Click();
        testing_support::settle();
        EXPECT_TRUE(shown) << "the reader window did not come up";
        EXPECT_TRUE(ui.unexpectedDialogs.empty()) << ui.unexpectedDialogs.at(0);
        for (const auto& m : ui.messages) ADD_FAILURE() << "message: " << m.text;
        // The prepared recording: this file's beats, shown beside its ECG.
        EXPECT_EQ(SourceFileName, path);
        EXPECT_GT(BeatCount, 100);
        EXPECT_GT(f.series("Series1")->count(), 10u);
    }
}
