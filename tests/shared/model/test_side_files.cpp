// The plan of a save: a name that readers take for a record's markers or patient record holds no
// record, whatever the letter case and however the name is reached; a name beside them does.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/PathText.h"
#include "shared/SideFiles.h"
#include "support/TestFiles.h"

using testing_support::TempDir;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

std::string why(const std::string& name, const std::string& what, const std::string& owners,
                const std::string& advice = "Choose a name with the extension RRI.") {
    return name + " is the name of a record's " + what + ": " + owners +
           "the record saved under it would have its RR intervals and its " + what + " in one file.\n" + advice + "\n";
}

} // namespace

// Beside the record a.RRI with its a.ema and a.rec. `refusal` is the reason the plan gives ("" none).
TEST(SaveUnderASideFileName, IsRefusedWhateverTheCase) {
    const std::string ofA = "a.RRI beside it takes a file of that name for its ";
    const struct {
        const char* target;
        const char* linkTo; // the target is a link to this name, or ""
        std::string refusal;
    } cases[] = {
        {"a.ema", "", why("a.ema", "event markers", ofA + "event markers, and ")},
        {"A.EMA", "", why("A.EMA", "event markers", ofA + "event markers, and ")},
        {"a.Rec", "", why("a.Rec", "patient record", ofA + "patient record, and ")},
        {"new.ema", "", why("new.ema", "event markers", "")},
        {".ema", "", why(".ema", "event markers", "")},
        {"link.RRI", "A.Ema",
         why("A.Ema, where link.RRI points,", "event markers", ofA + "event markers, and ",
             "Choose a name that is no link to a record's event markers.")},
        // Names whose side files are other files.
        {"a", "", ""},
        {"a.emax", "", ""},
        {"a.ema.RRI", "", ""},
        {"link2.RRI", "a.RRI", ""},
    };
    TempDir dir;
    writeFile(dir.file("a.RRI"), "0\t800\r\n800\t800\r\n");
    writeFile(dir.file("a.ema"), "500\tMark\r\n");
    writeFile(dir.file("a.rec"), "Anna\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string target = dir.file(c.target);
        if (*c.linkTo) fs::create_symlink(c.linkTo, target);
        shared::TSideFile markers = shared::MarkerSideFile(), patient = shared::PatientSideFile();
        markers.Action = patient.Action = shared::TSideAction::Write;
        const shared::TRecordSavePlan plan = shared::PlanRecordSave(target, {markers, patient});
        if (c.refusal.empty()) {
            EXPECT_EQ(plan.Refusal, "") << plan.Question;
        } else {
            EXPECT_EQ(platform::sys::plainText(plan.Refusal),
                      "The record cannot be saved as\n" + target + "\n" + c.refusal + "\nNothing was saved.");
            EXPECT_EQ(plan.Question, "");
        }
    }
}
