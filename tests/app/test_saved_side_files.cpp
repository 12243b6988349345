// File > Save As in the shipped program: the saved record carries its own event markers and patient
// record and nothing of another record of the target's name; one question names every file of that
// name before any is replaced or removed, and No leaves them all as they were. Each saved record is
// opened again with File > Open to see what it shows.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ShippedProgram.h"
#include "analysis/ProgramWindows.h"
#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/registry/Registry.h"
#include "platform/report/PrintEngine.h"
#include "platform/sys/PathText.h"
#include "platform/ui/NumEdit.h"
#include "support/FolderState.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::readFile;
using testing_support::settle;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// A beat every second for two minutes, started 15.03.2024 at 10:00:00.
std::string twoMinutes() {
    std::string text = "15.03.2024\t10:00:00\r\n";
    for (int i = 0; i <= 120; ++i) text += std::to_string(i * 1000) + ".00\t1000.00\r\n";
    return text;
}

const std::string kAnnaEma = "5000\tTilt up\r\n70000\tTilt down\r\n";
const std::string kAnnaRec = "Anna Test\r\nA-1\r\n1.2.1960\r\n\r\n\r\nF\r\nDr. Who\r\n\r\n\r\n\r\n\r\n\r\n";
const std::string kOtherEma = "5000\tInside A\r\n";
const std::string kOtherRec = "Other Patient\r\nX-999\r\n";

// The files of a folder by name, with their bytes.
std::map<std::string, std::string> filesIn(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = readFile(e.path().string());
    return out;
}

class SavedSideFiles : public testing_support::ShippedProgramTest {
protected:
    void open(const std::string& path) {
        ui.openChoices = {platform::ui::FileChoice{path, 1}};
        main->action("Open1")->trigger();
        settle();
        ASSERT_EQ(RriFileName, path) << ui.lastText();
    }
    // Set Zoom 80-110 s: the stretch holds no marker of the record.
    void zoomPastTheMarkers() {
        testing_support::SetZoomSeconds(*main, ui, 80, 110);
        ASSERT_TRUE(Zoomed) << ui.lastText();
        ASSERT_DOUBLE_EQ(ViewStart, 80);
    }
};

} // namespace

// Source "anna" has markers and a patient record, source "bare" neither. `before` lie in the folder
// beside the source; the question (answered `answer`) must name exactly `named`; `after` are the side
// files of the saved name afterwards ("" absent), and the reopened record shows `firstMarker` (""
// none) and `patient` (line 1 of its patient record).
TEST_F(SavedSideFiles, TheSavedRecordShowsItsOwnMarkersAndPatientOnly) {
    using F = std::map<std::string, std::string>;
    const int Yes = platform::ui::Yes, No = platform::ui::No, none = 0;
    const struct {
        const char* what;
        const char* source;
        bool zoomed;
        F before;
        const char* target;
        int answer;
        std::vector<std::string> named;
        F after;
        const char* firstMarker;
        const char* patient;
    } cases[] = {
        {"orphan .ema under the new name", "anna", false, {{"other.ema", kOtherEma}}, "other.RRI", Yes, {"other.ema"},
         {{"other.ema", kAnnaEma}, {"other.rec", kAnnaRec}}, "Tilt up", "Anna Test"},
        {"orphan .ema, answered No", "anna", false, {{"other.ema", kOtherEma}}, "other.RRI", No, {"other.ema"}, {}, "", ""},
        {"stretch without markers over an orphan .ema", "anna", true, {{"other.ema", kOtherEma}}, "other.RRI", Yes,
         {"other.ema"}, {{"other.ema", ""}, {"other.rec", kAnnaRec}}, "", "Anna Test"},
        {"no markers over a record with markers", "bare", false,
         {{"mk_z.RRI", twoMinutes()}, {"mk_z.ema", kOtherEma}, {"mk_z.rec", kOtherRec}}, "mk_z.RRI", Yes,
         {"mk_z.RRI", "mk_z.ema", "mk_z.rec"}, {{"mk_z.ema", ""}, {"mk_z.rec", ""}}, "", ""},
        {"no markers over a record with markers, answered No", "bare", false,
         {{"mk_z.RRI", "0 1\r\n"}, {"mk_z.ema", kOtherEma}, {"mk_z.rec", kOtherRec}}, "mk_z.RRI", No,
         {"mk_z.RRI", "mk_z.ema", "mk_z.rec"}, {}, "", ""},
        {".rec of another patient beside the new name", "anna", false, {{"other5.rec", kOtherRec}}, "other5.RRI", Yes,
         {"other5.rec"}, {{"other5.ema", kAnnaEma}, {"other5.rec", kAnnaRec}}, "Tilt up", "Anna Test"},
        {"side files in other letter case", "anna", false, {{"other6.EMA", kOtherEma}, {"other6.Rec", kOtherRec}},
         "other6.RRI", Yes, {"other6.EMA", "other6.Rec"}, {{"other6.EMA", kAnnaEma}, {"other6.Rec", kAnnaRec}},
         "Tilt up", "Anna Test"},
        {"a clean name", "anna", false, {}, "clean.RRI", none, {}, {{"clean.ema", kAnnaEma}, {"clean.rec", kAnnaRec}},
         "Tilt up", "Anna Test"},
        {"over its own file", "anna", false, {}, "anna.RRI", Yes, {"anna.RRI"}, {{"anna.ema", kAnnaEma}, {"anna.rec", kAnnaRec}},
         "Tilt up", "Anna Test"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = prog.file("case " + std::to_string(++n));
        fs::create_directories(dir);
        writeFile(dir + "/anna.RRI", twoMinutes());
        writeFile(dir + "/anna.ema", kAnnaEma);
        writeFile(dir + "/anna.rec", kAnnaRec);
        writeFile(dir + "/bare.RRI", twoMinutes());
        for (const auto& [name, bytes] : c.before) writeFile(dir + "/" + name, bytes);
        const auto filesBefore = filesIn(dir);

        open(dir + "/" + c.source + ".RRI");
        if (c.zoomed) {
            ASSERT_NO_FATAL_FAILURE(zoomPastTheMarkers());
        }
        ui.messages.clear();
        if (c.answer != none) ui.answers = {c.answer};
        const std::string saved = dir + "/" + c.target;
        ui.saveChoices = {platform::ui::FileChoice{saved, 1}};
        main->action("SaveAs1")->trigger();
        settle();
        EXPECT_FALSE(ui.fileRequests.back().confirmOverwrite); // one question: ours

        if (c.answer == none) {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        } else {
            ASSERT_FALSE(ui.messages.empty());
            const auto& q = ui.messages.front();
            EXPECT_EQ(q.kind, platform::ui::MsgKind::Warning);
            EXPECT_EQ(q.buttons, platform::ui::BtnYes | platform::ui::BtnNo);
            for (const auto& [name, bytes] : filesBefore)
                if (name.rfind(fs::path(c.target).stem().string() + ".", 0) == 0) {
                    EXPECT_EQ(q.text.find(name) != std::string::npos,
                              std::find(c.named.begin(), c.named.end(), name) != c.named.end())
                        << name << " in " << q.text;
                }
        }
        if (c.answer == No) {
            EXPECT_EQ(filesIn(dir), filesBefore);
            EXPECT_EQ(ui.messages.size(), 1u);
            continue;
        }
        EXPECT_EQ(ui.messages.size(), c.answer == none ? 0u : 1u) << ui.lastText();
        for (const auto& [name, bytes] : c.after) {
            const std::string path = dir + "/" + name;
            if (bytes.empty()) {
                EXPECT_FALSE(fs::exists(path)) << name;
            } else {
                EXPECT_EQ(readFile(path), bytes) << name;
            }
        }
        // Nothing of the target's name lies there but the record and the side files named.
        for (const auto& [name, bytes] : filesIn(dir))
            if (fs::path(name).stem() == fs::path(c.target).stem() && name != c.target) {
                EXPECT_FALSE(c.after.find(name) == c.after.end() || c.after.at(name).empty()) << name;
            }
        // The source keeps its files.
        for (const char* name : {"anna.RRI", "anna.ema", "anna.rec"})
            if (std::string(c.target) != name) {
                EXPECT_EQ(readFile(dir + "/" + name), filesBefore.at(name)) << name;
            }

        open(saved);
        if (*c.firstMarker) {
            ASSERT_GE(EventMarkers().Count, 1);
            EXPECT_EQ(EventMarkers().Texts[1], c.firstMarker);
            EXPECT_EQ(EventMarkers().Count, 2);
        } else {
            EXPECT_EQ(EventMarkers().Count, 0);
            EXPECT_FALSE(MarkerFileExists);
        }
        EXPECT_EQ(PatientRecord[1], c.patient);
        EXPECT_EQ(PatientRecord[2], *c.patient ? "A-1" : "");
    }
}

// A part of a record without side files saved over its own file: the question names the part the
// file will then hold and the whole it holds now, in seconds as the seconds axis shows them; Yes
// leaves the beats of 80 to 110 s alone in the file.
TEST_F(SavedSideFiles, APartSavedOverItsOwnFileIsNamedInTheQuestion) {
    const std::string path = prog.file("bare.RRI");
    writeFile(path, twoMinutes());
    open(path);
    main->action("Seconds1")->trigger();
    main->action("Elapsed1")->trigger();
    settle();
    ASSERT_NO_FATAL_FAILURE(zoomPastTheMarkers());
    ui.messages.clear();
    ui.answers = {platform::ui::Yes};
    ui.saveChoices = {platform::ui::FileChoice{path, 1}};
    main->action("SaveAs1")->trigger();
    settle();
    ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
    EXPECT_EQ(ui.messages.front().text, "RRI file " + path +
                                            " already exists!\nIt is the record shown, and will then hold only the part "
                                            "shown, from 80.0 s to 110.0 s of its 0.0 s to 120.0 s.\n\n"
                                            "Do you want to replace it?");
    open(path);
    EXPECT_EQ(Beats().BeatCount, 30);
}

// A read-only marker file of the target's name is not replaced: the save is refused before anything
// is written, naming the file and why, and every file that was there keeps its bytes.
TEST_F(SavedSideFiles, AReadOnlyMarkerFileIsNamedAndKept) {
    const std::string dir = prog.file("Befunde J\xC3\xA4nner");
    fs::create_directories(dir);
    writeFile(dir + "/anna.RRI", twoMinutes());
    writeFile(dir + "/anna.ema", kAnnaEma);
    writeFile(dir + "/anna.rec", kAnnaRec);
    const std::string ema = dir + "/M\xC3\xBCller 2.ema";
    writeFile(ema, kOtherEma);
    ::chmod(ema.c_str(), 0444);
    const auto before = filesIn(dir);
    open(dir + "/anna.RRI");
    ui.messages.clear();
    ui.saveChoices = {platform::ui::FileChoice{dir + "/M\xC3\xBCller 2.RRI", 1}};
    main->action("SaveAs1")->trigger();
    settle();
    ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_EQ(ui.messages[0].text, "The record cannot be saved as\n" + dir +
                                       "/M\xC3\xBCller 2.RRI\nM\xC3\xBCller 2.ema (event markers) cannot be replaced: "
                                       "File is read-only.\n\nNothing was saved.");
    EXPECT_EQ(filesIn(dir), before);
}

// 120 beats of 800 ms but beat 30 (1600 ms) and beat 60 (400 ms), so the record ends at 95.6 s, with
// markers at 10, 93, 94 and 95 s. The data editor's automatic correction (5 preceding beats, 20 % of
// their mean, deleting) deletes beats 30 and 60: 118 beats of 800 ms end at 117 x 0.8 = 93.6 s. Saved
// as a whole, under a new name or over its own file, the record takes the markers at 10 and 93 s
// only; the one question over its own file names the marker file it rewrites.
TEST_F(SavedSideFiles, AWholeRecordSavedAfterDeletionsCarriesOnlyItsOwnMarkers) {
    std::string rri;
    for (int i = 0, t = 0; i < 120; ++i) {
        const int rr = i == 30 ? 1600 : i == 60 ? 400 : 800;
        if (i > 0) t += rr;
        rri += std::to_string(t) + ".00\t" + std::to_string(rr) + ".00\r\n";
    }
    const std::string ema = "10000\tMark A\r\n93000\tMark B\r\n94000\tMark C\r\n95000\tMark D\r\n";
    const std::string kept = "10000.00\tMark A\r\n93000.00\tMark B\r\n";
    const struct {
        const char* target;
        std::vector<std::string> named; // by the one question ("" none)
    } cases[] = {{"edited.RRI", {}}, {"del.RRI", {"del.RRI (RR intervals): replaced", "del.ema (event markers): replaced by this record's"}}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string dir = prog.file("deleted " + std::to_string(++n));
        fs::create_directories(dir);
        writeFile(dir + "/del.RRI", rri);
        writeFile(dir + "/del.ema", ema);
        open(dir + "/del.RRI");
        ASSERT_EQ(EventMarkers().Count, 4);

        TDataEditorForm* ed = testing_support::OpenDataEditor(*main);
        ASSERT_NE(ed, nullptr);
        ed->button("sbAutomatic")->click();
        ed->NEdit3->setText("5");
        ed->Nedit1->setText("20");
        ed->RadioButton1->setChecked(true);
        ed->Deleting->setChecked(true);
        ed->button("SpeedButton4")->click(); // Apply
        ed->button("SpeedButton2")->click(); // Accept
        ed->button("btBack")->click();       // Use changes
        settle();
        ASSERT_EQ(Beats().BeatCount, 117);

        ui.messages.clear();
        ui.answers = {platform::ui::Yes};
        const std::string saved = dir + "/" + c.target;
        ui.saveChoices = {platform::ui::FileChoice{saved, 1}};
        main->action("SaveAs1")->trigger();
        settle();
        if (c.named.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, testing_support::saveBoxText(saved, c.named, false));
        }
        EXPECT_EQ(readFile(fs::path(saved).replace_extension("ema").string()), kept);

        open(saved);
        EXPECT_EQ(Beats().BeatCount, 117);
        ASSERT_EQ(EventMarkers().Count, 2);
        EXPECT_EQ(EventMarkers().Texts[2], "Mark B");
    }
}

// The saves of pictures, chart data and reports through their commands, in the folder of the record
// on screen, each under names with its own extension: a hard link to the record on screen and a link to
// another record's markers are refused before any question, naming why; over another file the save's
// own question asks (the dialog asks none), No keeps it and Yes replaces it.
TEST_F(SavedSideFiles, PicturesDataAndReportsAreWrittenOnlyWhereTheirQuestionSays) {
    const std::string dir = prog.file("Ergebnisse f\xC3\xBCr Anna"); // für
    fs::create_directories(dir);
    std::string rri = "15.03.2024\t10:00:00\r\n";
    for (int i = 0, at = 0; i <= 900; at += i++ % 2 ? 800 : 1000)
        rri += std::to_string(at) + ".00\t" + (i % 2 ? "800.00" : "1000.00") + "\r\n";
    writeFile(dir + "/anna.RRI", rri);
    writeFile(dir + "/anna.ema", kAnnaEma);
    writeFile(dir + "/Probe.RRI", twoMinutes());
    writeFile(dir + "/Probe.ema", kOtherEma);
    open(dir + "/anna.RRI");
    const bool pdfOnly = platform::report::availablePrinters().size() == 1;
    const struct {
        const char* what;
        const char* window; // the main window's command that opens it; nullptr: the main window
        const char* command;
        const char* ext;     // of the file written
        const char* written; // as the messages name it
    } commands[] = {
        {"the main window's bitmap", nullptr, "SaveBMP1", "bmp", "bitmap"},
        {"the Trend window's bitmap", "Trend1", "SaveBMP1", "bmp", "bitmap"},
        {"the Poincare view's data", "PC1", "ExportData1", "txt", "chart data"},
        {"the Statistics report on the PDF file", "Statistics1", "Print1", "pdf", "report"},
    };
    const int Yes = platform::ui::Yes, No = platform::ui::No;
    const struct {
        const char* what;
        const char* name; // the name chosen, with the command's extension
        int answer;       // to the question; 0: a refusal
        std::string box;  // "@" the extension
        bool changed;
    } cases[] = {
        {"a hard link to the record on screen", "kopie", 0, "kopie.@ cannot be replaced: it is the record on screen.\n", false},
        {"a link to another record's markers", "Zeiger", 0,
         "Probe.ema, where Zeiger.@ points, is the name of a record's event markers: Probe.RRI beside it takes a file "
         "of that name for its event markers, and the % saved under it would be read as a record's event markers.\n"
         "Choose a name that is no link to a record's event markers.\n",
         false},
        {"another file, kept", "alt", No, "alt.@ already exists.\nDo you want to replace it?", false},
        {"another file, replaced", "alt", Yes, "alt.@ already exists.\nDo you want to replace it?", true},
    };
    for (const auto& cmd : commands) {
        SCOPED_TRACE(cmd.what);
        if (std::string(cmd.ext) == "pdf" && !pdfOnly) continue; // a printer would print on paper
        const std::string ext = cmd.ext;
        for (const char* name : {"kopie.", "Zeiger.", "alt."}) fs::remove(dir + "/" + name + ext);
        fs::create_hard_link(dir + "/anna.RRI", dir + "/kopie." + ext);
        fs::create_symlink("Probe.ema", dir + "/Zeiger." + ext);
        writeFile(dir + "/alt." + ext, "old");
        main->mdiArea()->closeAllSubWindows();
        settle();
        QWidget* window = main.get();
        if (cmd.window) {
            main->action(cmd.window)->trigger();
            settle();
            ASSERT_FALSE(main->mdiArea()->subWindowList().isEmpty()) << ui.lastText();
            window = main->mdiArea()->subWindowList().back()->widget();
        }
        QAction* command = window->findChild<QAction*>(cmd.command);
        ASSERT_NE(command, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string target = dir + "/" + c.name + "." + ext;
            std::string box = c.answer ? c.box
                                       : "The " + std::string(cmd.written) + " cannot be saved as\n" + target + "\n" +
                                             c.box + "\nNothing was saved.";
            for (size_t at = box.find('@'); at != std::string::npos; at = box.find('@')) box.replace(at, 1, ext);
            for (size_t at = box.find('%'); at != std::string::npos; at = box.find('%')) box.replace(at, 1, cmd.written);
            const auto before = testing_support::folderState(dir);
            ui.messages.clear();
            ui.answers = {c.answer};
            ui.saveChoices = {platform::ui::FileChoice{target, 1}};
            command->trigger();
            settle();
            EXPECT_FALSE(ui.fileRequests.back().confirmOverwrite);
            EXPECT_EQ(ui.messages.size(), 1u) << ui.lastText();
            if (!ui.messages.empty()) {
                EXPECT_EQ(ui.messages[0].kind, c.answer ? platform::ui::MsgKind::Warning : platform::ui::MsgKind::Error);
                EXPECT_EQ(ui.messages[0].text, box);
            }
            testing_support::expectOnlyNamedChanged(before, testing_support::folderState(dir),
                                                    c.changed ? std::vector<std::string>{"alt." + ext}
                                                              : std::vector<std::string>{},
                                                    c.name, true);
            if (c.changed) {
                EXPECT_NE(readFile(target), "old");
            }
        }
    }
    EXPECT_EQ(readFile(dir + "/anna.RRI"), rri);
    EXPECT_EQ(readFile(dir + "/Probe.ema"), kOtherEma);
}
