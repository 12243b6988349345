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

// Beside the record a.RRI and its a.ema, the recording a program works from (Probe.REC, named as a
// patient record) and its work file, a copy of a recording the guard knows (copy.edf), a text file
// and a read-only one. A save that would change a file the guard keeps, under any name that reaches
// it, is refused naming that file; an existing file is called what it is; only a link to a kept file
// may be replaced, as the link.
TEST(SaveGuard, KeepsTheFilesAProgramWorksFromAndSaysWhatAFileIs) {
    TempDir dir;
    writeFile(dir.file("a.RRI"), "0\t800\r\n800\t800\r\n");
    writeFile(dir.file("a.ema"), "500\tMark\r\n");
    writeFile(dir.file("Probe.REC"), "0       recording");
    writeFile(dir.file("Temp1.tmp"), "samples");
    writeFile(dir.file("copy.edf"), "0       copy");
    writeFile(dir.file("notes.txt"), "notes");
    writeFile(dir.file("ro.txt"), "kept");
    fs::permissions(dir.file("ro.txt"), fs::perms::owner_read);
    fs::create_hard_link(dir.file("Temp1.tmp"), dir.file("hard.txt"));
    fs::create_symlink("Temp1.tmp", dir.file("work.rri"));
    fs::create_symlink("notes.txt", dir.file("tl.txt"));
    fs::create_symlink("Probe.REC", dir.file("side.ema"));
    shared::TSaveGuard guard;
    guard.Kept = {{dir.file("Probe.REC"), "the recording on screen"},
                  {dir.file("Temp1.tmp"), "a work file of the recording on screen"}};
    guard.KindOf = [](const std::string& path) {
        return path.size() > 4 && path.substr(path.size() - 4) == ".edf" ? "an EDF recording" : "";
    };
    const std::string denied = "The record cannot be saved as\n", ecgDenied = "The ECG cannot be saved as\n";
    const struct {
        const char* target;
        bool record; // saved as a record (markers written, no patient record), else as the ECG
        std::string refusal, question; // after the first line and the path, "" none
    } cases[] = {
        {"Probe.rri", true, "Probe.REC cannot be removed: it is the recording on screen.\n", ""},
        {"work.rri", true, "Temp1.tmp cannot be replaced: it is a work file of the recording on screen.\n", ""},
        {"side.rri", true, "",
         "Saving the record as\n@side.rri\nchanges these files of that name:\n\nside.ema (event markers): replaced by "
         "this record's; it is a link, and Probe.REC, where it points, stays as it is\n\nDo you want to replace them?"},
        {"copy.edf", true, "",
         "The file @copy.edf already exists!\nIt is an EDF recording, not an RRI file.\n\nDo you want to replace it?"},
        {"notes.txt", true, "", "The file @notes.txt already exists!\n\nDo you want to replace it?"},
        {"new.txt", false, "", ""},
        {"notes.txt", false, "", "notes.txt already exists.\nDo you want to replace it?"},
        {"copy.edf", false, "", "copy.edf already exists.\nIt is an EDF recording.\nDo you want to replace it?"},
        {"a.RRI", false, "", "a.RRI already exists.\nIt is an RRI file.\nDo you want to replace it?"},
        {"tl.txt", false, "", "tl.txt already exists.\nIt is a link to @notes.txt, which is replaced.\nDo you want to replace it?"},
        {"hard.txt", false, "hard.txt cannot be replaced: it is a work file of the recording on screen.\n", ""},
        {"ro.txt", false, "ro.txt (ECG) cannot be replaced: File is read-only.\n", ""},
        {"A.EMA", false,
         "A.EMA is the name of a record's event markers: a.RRI beside it takes a file of that name for its event "
         "markers, and the ECG saved under it would be read as a record's event markers.\nChoose another name.\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string target = dir.file(c.target);
        std::string refusal, question;
        if (c.record) {
            shared::TSideFile markers = shared::MarkerSideFile();
            markers.Action = shared::TSideAction::Write;
            const shared::TRecordSavePlan plan =
                shared::PlanRecordSave(target, {markers, shared::PatientSideFile()}, {}, guard);
            refusal = plan.Refusal, question = plan.Question;
        } else {
            const shared::TFileSavePlan plan = shared::PlanFileSave(target, "ECG", guard);
            refusal = plan.Refusal, question = plan.Question;
        }
        std::string expected = c.question;
        for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@'))
            expected.replace(at, 1, dir.file(""));
        EXPECT_EQ(platform::sys::plainText(question), expected);
        EXPECT_EQ(platform::sys::plainText(refusal),
                  c.refusal.empty() ? std::string()
                                    : (c.record ? denied : ecgDenied) + target + "\n" + c.refusal + "\nNothing was saved.");
    }
}
