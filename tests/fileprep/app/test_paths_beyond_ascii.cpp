// An EDF recording in a folder named as people name folders ("Čas ä ö"): Pramo opens it through the
// real file dialog and from the command line, names it right in its captions, saves the RRI file into
// such a folder through the real save dialog and hands that file to the analysis program as the file
// system names it. A recording it may not read is refused with the reason.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

#include <sys/stat.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../core/PramoFixture.h"
#include "../import/RecordingFixtures.h"
#include "RealFileDialogs.h"
#include "fileprep/core/Desktop.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/SepForm.h"
#include "platform/ui/Layouts.h"
#include "platform/sys/PathText.h"
#include "shared/SideFiles.h"
#include "support/FolderState.h"
#include "support/HoverTip.h"
#include "support/PermissionBits.h"
#include "support/RealDialogs.h"
#include "support/Settle.h"
#include "support/TestFiles.h"
#include "support/TypeLetters.h"

using namespace pramo;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

constexpr int kEdfEntry = 13; // "European Data Format" in the open dialog's type list
// UTF-8, as the file system holds the names.
const std::string kFolder = "\xC4\x8C" "as \xC3\xA4 \xC3\xB6"; // Čas ä ö
const std::string kFile = "M\xC3\xBCller";                      // Müller

QString letters(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// The save dialog is the real one too; the reader window is played by the test.
class RealFileDialogs : public pramo_real_dialogs::RealFileDialogs {
public:
    std::optional<platform::ui::FileChoice> saveFile(const platform::ui::FileRequest& req) override {
        fileRequests.push_back(req);
        return platform::ui::defaultPrompter().saveFile(req);
    }
};

class PathsBeyondAscii : public pramo_real_dialogs::RealDialogsFixture<RealFileDialogs> {
protected:
    void SetUp() override {
        RealDialogsFixture::SetUp();
        folder = prog.file(kFolder);
        fs::create_directories(folder);
        edf = folder + "/" + kFile + ".edf";
        fixtures::EdfFile e;
        fixtures::EdfSignal ecg;
        ecg.values = fixtures::wave(500 * 20, 400, 20000);
        e.channels = {ecg};
        writeFile(edf, e.bytes());
    }
    // A stand-in for the analysis program: a script that writes the argument it gets to the file
    // whose path it returns.
    std::string standInAnalysisProgram() {
        const std::string handed = prog.file("handed.txt");
        AnalysisProgramDir = prog.file("analysis");
        fs::create_directories(AnalysisProgramDir);
        const std::string program = AnalysisProgramDir + "/" + AnalysisProgramNames[0];
        writeFile(program, "#!/bin/sh\nprintf '%s' \"$1\" > '" + handed + "'\n");
        fs::permissions(program, fs::perms::owner_all);
        return handed;
    }
    // File > Open of `path` through the real dialog, refused: one real box (saved to `picture` when
    // set), answered OK, then the dialog again (cancelled) and no reader window. The box's text as shown.
    QString refusedThroughTheDialog(TMainForm& f, const std::string& path, const std::string& picture = {}) {
        testing_support::FileDialogPlay choose{kEdfEntry, path}, again; // again: Cancel
        testing_support::MessageBoxPlay ok{"OK"};
        ok.picture = picture;
        testing_support::playNextFileDialog(choose);
        testing_support::playNextMessageBox(ok);
        real.realMessages = 1;
        bool againPlayed = false;
        testing_support::waitUntil("the refusal's box to be answered", [&] { return ok.seen; }, [&] {
            testing_support::playNextFileDialog(again);
            againPlayed = true;
        });
        f.Open1Click();
        EXPECT_TRUE(choose.seen);
        EXPECT_TRUE(ok.seen);
        EXPECT_TRUE(againPlayed && again.seen);
        EXPECT_TRUE(real.unexpectedDialogs.empty()); // no reader window
        return ok.shown;
    }
    // The EDF reader window, when it comes: its caption, then Continue.
    void continueInTheReader() {
        real.dialogHandlers = {[this](QDialog& d) {
            readerCaption = d.windowTitle();
            auto* r = dynamic_cast<TEdfWindow*>(&d);
            if (!r) return int(QDialog::Rejected);
            r->show();
            QTest::mouseClick(r->OKBtn, Qt::LeftButton);
            r->hide();
            return r->result();
        }};
    }
    // The example EDF recording opened through the real dialog and prepared: beats to save.
    void prepareExample(TMainForm& f) {
        testing_support::FileDialogPlay choose{kEdfEntry, edf};
        testing_support::playNextFileDialog(choose);
        continueInTheReader();
        f.Open1Click();
        ASSERT_GT(BeatCount, 5);
    }
    void look(TMainForm& f, const char* name) {
        QTest::qWait(100);
        EXPECT_TRUE(f.grab().save(QString::fromStdString(testing_support::lookFile(name))));
    }

    std::string folder, edf;
    QString readerCaption;
};

} // namespace

// File > Open through the real dialog: the reader window and the main window name the recording with
// its letters. The RRI file goes into another such folder; Save RR File As writes a copy there through
// the real save dialog; the analysis program gets the RRI file's path as the file system names it, and
// the question about replacing it names it with its letters.
TEST_F(PathsBeyondAscii, OpenSaveAndHandOverThroughTheRealDialogs) {
    TMainForm& f = shown(start());
    const std::string target = prog.file("\xC5\xBD" "ivot \xC3\xA9t\xC3\xA9"); // Život été
    fs::create_directories(target);
    RriDir = target;
    testing_support::FileDialogPlay choose{kEdfEntry, edf};
    testing_support::playNextFileDialog(choose);
    continueInTheReader();
    f.Open1Click();
    ASSERT_TRUE(choose.seen);
    for (const auto& m : real.messages) ADD_FAILURE() << "message: " << m.text;
    EXPECT_EQ(SourceFileName, edf);
    EXPECT_TRUE(readerCaption.endsWith(letters(kFile + ".edf"))) << readerCaption.toStdString();
    ASSERT_GT(BeatCount, 5);
    const std::string rri = target + "/" + kFile + ".rri";
    EXPECT_EQ(RriFileName, rri);
    EXPECT_EQ(f.windowTitle(), letters("RR Interval Editor - " + kFile + ".rri"));
    look(f, "pramo_open_beyond_ascii.png");

    const std::string copy = target + "/" + kFile + " 2.rri";
    testing_support::FileDialogPlay save{0, copy};
    testing_support::playNextFileDialog(save);
    f.action("SaveRRFileAs1")->trigger();
    ASSERT_TRUE(save.seen);
    for (const auto& m : real.messages) ADD_FAILURE() << "message: " << m.text;
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_NE(testing_support::readFile(copy).find('\t'), std::string::npos);

    const std::string handed = standInAnalysisProgram();
    auto handOver = [&] {
        fs::remove(handed);
        f.SpeedButton1Click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(handed) && fs::file_size(handed) > 0; }, 5000));
        EXPECT_EQ(testing_support::readFile(handed), rri);
        EXPECT_EQ(QFile::decodeName(testing_support::readFile(handed).c_str()), letters(rri));
    };
    handOver();
    for (const auto& m : real.messages) ADD_FAILURE() << "message: " << m.text;
    ASSERT_TRUE(fs::exists(rri));

    // Once more: the file is there, and the question names it in a real box.
    testing_support::MessageBoxPlay replace{"&Yes"};
    testing_support::playNextMessageBox(replace);
    real.realMessages = 1;
    handOver();
    ASSERT_TRUE(replace.seen);
    EXPECT_EQ(replace.shown, letters("RRI file " + rri + " already exists!\n\nDo you want to replace it?"));
}

// Save RR File As through the real dialog beside another record's marker file and patient record of
// the name chosen: the file dialog asks nothing of its own; one real question names both, and Yes
// leaves there the recording's markers and no patient record. The patient record the analysis
// program then writes beside it stays when the mended recording is saved there again.
TEST_F(PathsBeyondAscii, SaveAsThroughTheRealDialogNamesTheSideFilesInOneQuestion) {
    TMainForm& f = shown(start());
    ASSERT_NO_FATAL_FAILURE(prepareExample(f));
    // As the reader of a format with markers leaves them.
    writeFile(WorkFile(kMarkerFile), "1500\tStart\r\n");
    const std::string name = "Frau " + kFile, copy = folder + "/" + name + ".rri";
    const std::string ema = folder + "/" + name + ".ema", rec = folder + "/" + name + ".rec";
    writeFile(ema, "5000\tInside A\r\n");
    writeFile(rec, "Other Patient\r\nX-999\r\n");
    const std::size_t before = real.messages.size();
    testing_support::FileDialogPlay save{0, copy};
    testing_support::MessageBoxPlay replace{"&Yes"};
    testing_support::playNextFileDialog(save);
    testing_support::playNextMessageBox(replace);
    real.realMessages = 1;
    f.action("SaveRRFileAs1")->trigger();
    ASSERT_TRUE(save.seen);
    ASSERT_TRUE(replace.seen);
    EXPECT_EQ(real.messages.size(), before + 1);
    EXPECT_EQ(replace.shown, letters("Saving the record as\n" + copy + "\nchanges these files of that name:\n\n" + name +
                                     ".ema (event markers): replaced by this record's\n" + name +
                                     ".rec (patient record): removed, as this record has none\n\n"
                                     "Do you want to replace them?"));
    EXPECT_NE(testing_support::readFile(copy).find('\t'), std::string::npos);
    EXPECT_EQ(testing_support::readFile(ema), "1500\tStart\r\n");
    EXPECT_FALSE(fs::exists(rec));

    writeFile(rec, "Frau M\xFCller\r\nA-17\r\n"); // the hand-over, in the analysis program's letters
    f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(TMainForm::XOf(10.0), 800)).toPoint());
    const int32_t beats = clickBetweenBeatsAfter(f, TMainForm::SecondsOfX((EcgViewMinX + EcgViewMaxX) / 2));
    ASSERT_EQ(BeatCount, beats + 1);
    const std::string first = testing_support::readFile(copy);
    testing_support::FileDialogPlay again{0, copy};
    testing_support::MessageBoxPlay keep{"&Yes"};
    keep.picture = testing_support::lookFile("pramo_save_again_keeps_patient_record.png");
    testing_support::playNextFileDialog(again);
    testing_support::playNextMessageBox(keep);
    real.realMessages = 1;
    f.action("SaveRRFileAs1")->trigger();
    ASSERT_TRUE(again.seen);
    ASSERT_TRUE(keep.seen);
    EXPECT_EQ(keep.shown, letters("Saving the record as\n" + copy + "\nchanges these files of that name:\n\n" + name +
                                  ".rri (RR intervals): replaced\n" + name +
                                  ".ema (event markers): replaced by this record's\n\nDo you want to replace them?"));
    EXPECT_NE(testing_support::readFile(copy), first);
    EXPECT_EQ(testing_support::readFile(rec), "Frau M\xFCller\r\nA-17\r\n");
}

// Save RR File As through the real dialog and the real message box into folders that hold other
// records beside the name chosen: a record whose name differs only in letter case, a marker file of
// the name that links to another record's, an RRI name that links to another record's RRI file, a
// read-only marker file (replaced, or removed for a recording without markers), a folder where the
// markers go, a folder that lets nothing change in it, and another record's marker file as the name.
// Every file of another record keeps its bytes unless the one question names it; what cannot be done
// is said before anything is written, and nothing changes. The saved record's side files, as the analysis program's reader takes them,
// are its own markers and no patient record.
TEST_F(PathsBeyondAscii, SaveAsThroughTheRealDialogChangesNothingOfAnotherRecord) {
    TMainForm& f = shown(start());
    ASSERT_NO_FATAL_FAILURE(prepareExample(f));
    const std::string markers = "1500\tStart\r\n";
    writeFile(WorkFile(kMarkerFile), markers);
    using Names = std::vector<std::string>;
    const struct {
        const char* what;
        Names others; // of other records: "x.RRI", "x.ema", "x.rec" hold such a record's bytes
        std::vector<std::pair<std::string, std::string>> links; // name, where it points
        Names readOnly, folders;
        const char* target;
        bool refused;
        Names lines;   // the box's lines naming the files
        Names changed; // files there before that the save changes
        bool lockedFolder = false; // the folder lets no file be made, replaced or removed
        bool noMarkers = false;    // the recording has no markers
    } cases[] = {
        {"beside a record in capitals and an orphan marker file in mixed case", {"CASE.RRI", "CASE.EMA", "Case.Ema", "CASE.REC"},
         {}, {}, {}, "case.rri", false, {"Case.Ema (event markers): removed, as this record's go into case.ema"}, {"Case.Ema"}},
        {"a marker file of the name that links to another record's", {"victim.RRI", "victim.ema", "victim.rec"},
         {{"linky.ema", "victim.ema"}}, {}, {}, "linky.rri", false,
         {"linky.ema (event markers): replaced by this record's; it is a link, and victim.ema, where it points, stays as it is"},
         {"linky.ema"}},
        {"the name is a link to another record's RRI file", {"victim.RRI", "victim.ema", "victim.rec"},
         {{"link.rri", "victim.RRI"}}, {}, {}, "link.rri", false,
         {"link.rri (RR intervals): a link to victim.RRI, which is replaced",
          "victim.ema (event markers): replaced by this record's", "victim.rec (patient record): removed, as this record has none"},
         {"victim.RRI", "victim.ema", "victim.rec"}},
        {"a read-only marker file of the name", {"ro.ema"}, {}, {"ro.ema"}, {}, "ro.rri", true,
         {"ro.ema (event markers) cannot be replaced: File is read-only."}, {}},
        {"a folder of the marker file's name", {"fold.rec"}, {}, {}, {"fold.ema"}, "fold.rri", true,
         {"fold.ema (event markers) cannot be replaced: Is a directory."}, {}},
        {"a read-only marker file of the name and a recording without markers", {"ro2.ema"}, {}, {"ro2.ema"}, {}, "ro2.rri",
         true, {"ro2.ema (event markers) cannot be removed: File is read-only."}, {}, false, true},
        {"over a record in a read-only folder", {"r.rri", "r.ema"}, {}, {}, {}, "r.rri", true,
         {"r.rri (RR intervals) cannot be replaced in its folder: Access denied.",
          "r.ema (event markers) cannot be replaced in its folder: Access denied."},
         {}, true},
        {"another record's marker file by name", {"victim.RRI", "victim.ema"}, {}, {}, {}, "Victim.EMA", true,
         {"Victim.EMA is the name of a record's event markers: victim.RRI beside it takes a file of that name for its "
          "event markers, and the record saved under it would have its RR intervals and its event markers in one file.",
          "Choose a name with the extension RRI."},
         {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = folder + "/save " + std::to_string(++n);
        fs::create_directories(dir);
        testing_support::placeOtherRecords(dir, c.others, c.links, c.readOnly, c.folders);
        const auto before = testing_support::folderState(dir);

        const std::string target = dir + "/" + c.target;
        testing_support::FileDialogPlay save{0, target};
        testing_support::MessageBoxPlay box{c.refused ? "OK" : "&Yes"};
        box.picture = testing_support::lookFile("pramo_save_as_" + std::to_string(n) + ".png");
        testing_support::playNextFileDialog(save);
        testing_support::playNextMessageBox(box);
        real.realMessages = 1;
        real.messages.clear();
        if (c.noMarkers) fs::remove(WorkFile(kMarkerFile));
        {
            // Root may write into any folder: the save runs with the rights the folder grants.
            std::optional<testing_support::PermissionBitsApply> bits;
            if (c.lockedFolder) {
                fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
                bits.emplace();
            }
            f.action("SaveRRFileAs1")->trigger();
        }
        fs::permissions(dir, fs::perms::owner_all);
        writeFile(WorkFile(kMarkerFile), markers);
        ASSERT_TRUE(save.seen);
        ASSERT_TRUE(box.seen);
        EXPECT_EQ(real.messages.size(), 1u);
        EXPECT_EQ(box.shown, letters(testing_support::saveBoxText(target, c.lines, c.refused)));

        testing_support::expectOnlyNamedChanged(before, testing_support::folderState(dir), c.changed,
                                                fs::path(c.target).stem().string(), c.refused);
        if (c.refused) {
            EXPECT_EQ(fs::exists(fs::symlink_status(target)), before.count(c.target) == 1);
            continue;
        }
        const auto ema = shared::SideFilesOf(target, "ema");
        ASSERT_EQ(ema.size(), 1u);
        EXPECT_FALSE(fs::is_symlink(ema.front()));
        EXPECT_EQ(testing_support::readFile(ema.front()), markers);
        EXPECT_TRUE(shared::SideFilesOf(target, "rec").empty());
    }
    // The record in capitals keeps its own.
    const std::string twin = folder + "/save 1/CASE.RRI";
    EXPECT_EQ(shared::SideFilesOf(twin, "ema"), std::vector<std::string>{folder + "/save 1/CASE.EMA"});
    EXPECT_EQ(shared::SideFilesOf(twin, "rec"), std::vector<std::string>{folder + "/save 1/CASE.REC"});
}

// The answers of one save through the real dialog and the real message box, in a folder that holds
// another record (Probe.RRI, its Probe.rec and Probe.EMA), a link to its patient record, a copy of the
// recording on screen and a hard link to it, text files and a read-only one.
struct TSaveCase {
    const char* what;
    const char* target; // in that folder; "" the recording on screen itself
    const char* button; // of the one box: "OK" a refusal, "&Yes" or "&No" the question; "" no box
    std::string box;    // its text, "@" the target's path
    std::vector<std::string> changed; // files there before that the save changes
};

class SaveBesideOtherFiles : public PathsBeyondAscii {
protected:
    // The folder laid out afresh for case n.
    std::string layOut(int n) {
        const std::string dir = folder + "/Ablage \xC3\xBC " + std::to_string(n); // Ablage ü
        fs::create_directories(dir);
        testing_support::placeOtherRecords(dir, {"Probe.RRI", "Probe.rec", "Probe.EMA", "alt.txt", "alt ro.txt"},
                                           {{"Kurve.txt", "Probe.rec"}, {"weich.rri", edf}}, {"alt ro.txt"}, {});
        fs::copy_file(edf, dir + "/Kopie.edf");
        fs::create_hard_link(edf, dir + "/hart.txt");
        fs::create_hard_link(edf, dir + "/hart.rri");
        return dir;
    }
    // Runs the command on each case: its one box (or none) as expected, and nothing changed in the
    // folder but what the case names; `saved` checks each file a case changes or makes.
    void run(TMainForm& f, const char* command, const std::vector<TSaveCase>& cases,
             const std::function<void(const std::string&)>& saved) {
        const std::string recording = testing_support::readFile(edf);
        int n = 0;
        for (const TSaveCase& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string dir = layOut(++n);
            const auto before = testing_support::folderState(dir);
            const std::string target = *c.target ? dir + "/" + c.target : edf;
            std::string text = c.box;
            for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) text.replace(at, 1, target);
            testing_support::FileDialogPlay save{0, target};
            testing_support::MessageBoxPlay box{c.button};
            box.picture = testing_support::lookFile(std::string(command) + "_" + std::to_string(n) + ".png");
            testing_support::playNextFileDialog(save);
            if (*c.button) testing_support::playNextMessageBox(box);
            real.realMessages = *c.button ? 1 : 0;
            real.messages.clear();
            f.action(command)->trigger();
            ASSERT_TRUE(save.seen);
            EXPECT_EQ(box.seen, *c.button != 0);
            EXPECT_EQ(real.messages.size(), *c.button ? 1u : 0u);
            EXPECT_EQ(box.shown, letters(text));
            const bool refused = std::string(c.button) == "OK" || std::string(c.button) == "&No";
            testing_support::expectOnlyNamedChanged(before, testing_support::folderState(dir), c.changed,
                                                    fs::path(c.target).stem().string(), refused);
            if (!refused) saved(target);
            EXPECT_EQ(testing_support::readFile(edf), recording);
        }
    }
};

// File > Save ECG As TXT File through the real dialog. Typed onto another record's patient record or
// markers (any letter case, through a link too), onto the recording on screen (by its name or a hard
// link) or onto a read-only file, it is refused before any question and nothing there changes; onto a
// text file it asks the question the file dialog asked, onto a copy of the recording it says what that
// is. What it saves is the prepared ECG: a line a sample, its time at 500 Hz with 4 decimals, a TAB,
// the value, the sample file's trailer left out.
TEST_F(SaveBesideOtherFiles, TheEcgAsTextIsWrittenOnlyWhereItsQuestionSays) {
    TMainForm& f = shown(start());
    ASSERT_NO_FATAL_FAILURE(prepareExample(f));
    const std::string refused = "The ECG cannot be saved as\n@\n", nothing = "\nNothing was saved.";
    const std::string patient = "Probe.RRI beside it takes a file of that name for its patient record, and the ECG saved "
                                "under it would be read as a record's patient record.\n";
    const std::vector<TSaveCase> cases = {
        {"another record's patient record", "Probe.rec", "OK",
         refused + "Probe.rec is the name of a record's patient record: " + patient + "Choose another name.\n" + nothing, {}},
        {"another record's markers in capitals", "Probe.EMA", "OK",
         refused + "Probe.EMA is the name of a record's event markers: Probe.RRI beside it takes a file of that name for "
                   "its event markers, and the ECG saved under it would be read as a record's event markers.\n"
                   "Choose another name.\n" + nothing, {}},
        {"a link to another record's patient record", "Kurve.txt", "OK",
         refused + "Probe.rec, where Kurve.txt points, is the name of a record's patient record: " + patient +
             "Choose a name that is no link to a record's patient record.\n" + nothing, {}},
        {"the recording on screen", "", "OK",
         refused + kFile + ".edf cannot be replaced: it is the recording on screen.\n" + nothing, {}},
        {"a hard link to the recording on screen", "hart.txt", "OK",
         refused + "hart.txt cannot be replaced: it is the recording on screen.\n" + nothing, {}},
        {"a read-only text file", "alt ro.txt", "OK",
         refused + "alt ro.txt (ECG) cannot be replaced: File is read-only.\n" + nothing, {}},
        {"a copy of the recording, kept", "Kopie.edf", "&No",
         "Kopie.edf already exists.\nIt is a European Data Format (EDF/EDF+) recording.\nDo you want to replace it?", {}},
        {"a text file, replaced", "alt.txt", "&Yes", "alt.txt already exists.\nDo you want to replace it?", {"alt.txt"}},
        {"a new name", "EKG M\xC3\xBCller.txt", "", "", {}},
    };
    const std::uintmax_t samples = fs::file_size(SampleFileName) / 2 - 4;
    run(f, "SaveECGAsTXT1", cases, [&](const std::string& path) {
        const std::string text = testing_support::readFile(path);
        EXPECT_EQ(text.rfind("0.0020\t", 0), 0u) << text.substr(0, 40);
        std::uintmax_t lines = 0;
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
        EXPECT_EQ(lines, samples);
        // The last sample at samples / 500 s, with 4 decimals.
        const size_t last = text.rfind("\r\n", text.size() - 3);
        EXPECT_EQ(text.substr(last + 2, text.find('\t', last) - last - 2),
                  std::to_string(samples / 500) + "." + std::to_string(10000 + samples % 500 * 20).substr(1));
    });
}

// Save RR File As through the real dialog onto the recording on screen, by its name, a hard link or a
// symbolic link, is refused before any question, naming the recording; onto a copy of it the question
// calls the copy what it is, and Yes replaces it with the RR intervals.
TEST_F(SaveBesideOtherFiles, RrSaveAsNeverWritesOverTheRecordingOnScreen) {
    TMainForm& f = shown(start());
    ASSERT_NO_FATAL_FAILURE(prepareExample(f));
    const std::string refused = "The record cannot be saved as\n@\n", nothing = "\nNothing was saved.";
    const std::vector<TSaveCase> cases = {
        {"the recording itself", "", "OK",
         refused + kFile + ".edf cannot be replaced: it is the recording on screen.\n" + nothing, {}},
        {"a hard link to it", "hart.rri", "OK", refused + "hart.rri cannot be replaced: it is the recording on screen.\n" + nothing, {}},
        {"a symbolic link to it", "weich.rri", "OK",
         refused + edf + " cannot be replaced: it is the recording on screen.\n" + nothing, {}},
        {"a copy of it", "Kopie.edf", "&Yes",
         "The file @ already exists!\nIt is a European Data Format (EDF/EDF+) recording, not an RRI file.\n\n"
         "Do you want to replace it?",
         {"Kopie.edf"}},
    };
    run(f, "SaveRRFileAs1", cases, [](const std::string& path) {
        const std::string text = testing_support::readFile(path);
        EXPECT_NE(text.find("\t"), std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    });
}

// The command line gives the file system's bytes: the recording opens under its own name.
TEST_F(PathsBeyondAscii, CommandLineNamesTheRecordingByItsLetters) {
    continueInTheReader();
    TMainForm& f = shown(start({edf}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return BeatCount > 5; }, 10000));
    for (const auto& m : real.messages) ADD_FAILURE() << "message: " << m.text;
    EXPECT_EQ(SourceFileName, edf);
    EXPECT_TRUE(readerCaption.endsWith(letters(kFile + ".edf"))) << readerCaption.toStdString();
    EXPECT_TRUE(f.windowTitle().endsWith(letters(" - " + kFile + ".rri"))) << f.windowTitle().toStdString();
    look(f, "pramo_command_line_beyond_ascii.png");
}

// A recording without read permission chosen in File > Open: the message names the file and the
// permission, and the dialog comes again.
TEST_F(PathsBeyondAscii, ARecordingWithoutReadPermissionSaysSo) {
    TMainForm& f = shown(start());
    ASSERT_EQ(::chmod(edf.c_str(), 0), 0);
    testing_support::PermissionBitsApply bits;
    if (FILE* file = std::fopen(edf.c_str(), "rb")) {
        std::fclose(file);
        GTEST_SKIP() << "running with rights that permission bits do not limit";
    }
    EXPECT_EQ(refusedThroughTheDialog(f, edf), letters("The file " + edf + " cannot be opened: Access denied."));
    EXPECT_EQ(BeatCount, 0);
}

// An EDF+ discontinuous recording whose records leave a gap, chosen in the real File > Open dialog:
// a real box names the gap and where it lies, the dialog comes again and no reader window opens.
TEST_F(PathsBeyondAscii, ADiscontinuousRecordingWithAGapIsRefusedWithThePlaceOfTheGap) {
    TMainForm& f = shown(start());
    fixtures::EdfFile e;
    e.reserved = "EDF+D";
    e.records = 900;
    fixtures::EdfSignal ecg;
    ecg.values = fixtures::wave(500 * 900, 400, 20000);
    fixtures::EdfSignal ann;
    ann.annotations = true;
    ann.samplesPerRecord = 30;
    e.channels = {ecg, ann};
    for (int r = 0; r < 900; ++r)
        if (r < 300 || r >= 600) e.kept.push_back(r);
    const std::string gap = folder + "/" + kFile + " Nacht.edf";
    writeFile(gap, e.bytes());
    EXPECT_EQ(refusedThroughTheDialog(f, gap, testing_support::lookFile("pramo_edf_discontinuous_refused.png")),
              letters("The file " + kFile + " Nacht.edf cannot be read.\nThe recording is EDF+ discontinuous "
                                "(EDF+D): its data records leave a gap of 300 s after 0:05:00 from its start (10:25:30 "
                                "by its clock); data record 301 begins at 0:10:00.\nOnly records that follow each other "
                                "without a gap can be read: the beats after the gap would come 300 s too early."));
    EXPECT_EQ(BeatCount, 0);
}

// EDF headers whose counts their file does not hold, chosen in the real File > Open dialog: a header
// length of 999 for one signal, 1 record with 2 in the file. A real box names the field and what the
// file holds, the dialog comes again, no reader window opens and no sample file is written.
TEST_F(PathsBeyondAscii, EdfHeaderCountsTheFileDoesNotHoldAreRefusedNamingTheField) {
    TMainForm& f = shown(start());
    fixtures::EdfFile e;
    e.records = 2;
    fixtures::EdfSignal ecg;
    ecg.values = fixtures::wave(500 * 2, 400, 20000);
    e.channels = {ecg};
    const struct {
        const char* name;
        std::size_t at;
        const char* written;
        std::string why;
    } cases[] = {
        {" Kopf.edf", 184, "999     ",
         "The header field \"number of header bytes\" holds 999, but a header of 1 signal is 512 bytes long."},
        {" lang.edf", 236, "1       ",
         "The header field \"number of data records\" holds 1, but the file holds 2 whole data records of 1000 "
         "bytes after its header of 512 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = e.bytes();
        bytes.replace(c.at, 8, c.written);
        const std::string path = folder + "/" + kFile + c.name;
        writeFile(path, bytes);
        EXPECT_EQ(refusedThroughTheDialog(f, path), letters("The file " + kFile + c.name + " cannot be read.\n" + c.why));
        EXPECT_FALSE(fs::exists(WorkFile(kSampleFile)));
        EXPECT_EQ(BeatCount, 0);
    }
}

// A recording gone between the choice and the reader's look at it: the reason, not another format.
TEST_F(PathsBeyondAscii, ARecordingGoneBeforeItsCheckIsNamedAsGone) {
    SourceFileName = folder + "/gone.edf";
    SourceDir = folder;
    const THeaderCheck check = CheckSourceFile(rfEdf);
    EXPECT_EQ(check.verdict, TCheckVerdict::CannotOpen);
    EXPECT_EQ(platform::sys::plainText(check.info), "The file " + SourceFileName + " cannot be opened: File not found.");
}

// A recording whose name is not UTF-8 (Latin-1 "M\xFCller.edf", as an old archive holds it) opens from
// the command line; the captions show its letters, the RRI file keeps the byte in its name, and the
// analysis program gets that name as its bytes.
TEST_F(PathsBeyondAscii, ALatin1RecordingOpensAndGoesOverByItsBytes) {
    const std::string latin1 = folder + "/M\xFCller.edf";
    fs::rename(edf, latin1);
    continueInTheReader();
    TMainForm& f = shown(start({latin1}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return BeatCount > 5; }, 10000));
    for (const auto& m : real.messages) ADD_FAILURE() << "message: " << m.text;
    EXPECT_EQ(SourceFileName, latin1);
    EXPECT_TRUE(readerCaption.endsWith(QString::fromUtf8("M\u00fcller.edf"))) << readerCaption.toStdString();
    EXPECT_TRUE(f.windowTitle().endsWith(QString::fromUtf8(" - M\u00fcller.rri"))) << f.windowTitle().toStdString();
    const std::string rri = RriFileName;
    EXPECT_EQ(fs::path(rri).filename().string(), "M\xFCller.rri");
    // The RRI folder of the shipped settings, as an installation has it.
    fs::create_directories(fs::path(rri).parent_path());

    const std::string handed = standInAnalysisProgram();
    f.SpeedButton1Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(handed) && fs::file_size(handed) > 0; }, 5000));
    for (const auto& m : real.messages) ADD_FAILURE() << "message: " << m.text;
    EXPECT_EQ(testing_support::readFile(handed), rri);
    EXPECT_TRUE(fs::exists(rri));
}

// File-name extensions typed beyond ASCII are kept as the file system names files (UTF-8), not as
// Windows-1252 bytes. Preferences > General: an extension typed into the real dialog names the File
// menu's entry and the real open dialog's type with its letters; that type lists the file of the
// extension (and nothing else of the folder) and opens it in its reader. Qt's dialog reads no letter
// beyond ASCII as a pattern: without our own handing over, the type is an empty line listing nothing.
TEST_F(PathsBeyondAscii, PreferencesExtensionsBeyondAsciiListAndOpenTheirFiles) {
    TMainForm& f = shown(start());
    std::string text = "% a\n% b\n% c\n";
    for (int i = 0; i < 12000; ++i) text += std::to_string(i % 500 < 4 ? 900 : i % 5) + "\t1\n";
    std::string words;
    for (int v : fixtures::wave(20000, 400, 1500)) fixtures::putLe16(words, v);
    struct Case {
        QLineEdit* TDesktopForm::*edit;
        std::string typed, kept, item, itemText, entryText, file, contents;
        int code;
        const char* reader;
    } cases[] = {
        // Kept whole, used to its first 6 letters.
        {&TDesktopForm::eecgext, "\xC3\xBC" "1234567", "\xC3\xBC" "1234567", "w2",
         "Binary Format - Single Channel File (*.\xC3\xBC" "12345)", "Binary format - single channel files (*.\xC3\xBC" "12345)",
         "test.\xC3\xBC" "12345", words, rfBinary, "pramo::TBinWindow"},
        {&TDesktopForm::TXTextEdit, "\xC4\x8D" "h1", "\xC4\x8D" "h1", "w6", "Text Format (*.\xC4\x8D" "h1)",
         "Text format (*.\xC4\x8D" "H1)", "rec.\xC4\x8D" "h1", text, rfText, "pramo::TTextDlgWindow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(folder + "/" + c.file, c.contents);
        RecordingFormat = c.code; // the dialog comes up on this entry, in its folder
        *SourceFolderOf(c.code) = folder;
        real.realExecAlways = true;
        bool played = false;
        testing_support::playNextDialog([&](QDialog& d) {
            auto& p = dynamic_cast<TDesktopForm&>(d);
            (p.*c.edit)->clear();
            testing_support::typeLetters(p.*c.edit, letters(c.typed));
            QTest::mouseClick(p.ButtonOK, Qt::LeftButton);
            played = true;
        });
        f.action("Preferences1")->trigger();
        testing_support::settle();
        real.realExecAlways = false;
        ASSERT_TRUE(played);
        EXPECT_EQ(c.code == rfBinary ? EcgExtension : TxtExtension, c.kept);
        EXPECT_EQ(f.action(c.item.c_str())->text(), letters(c.itemText));

        const int entry = FormatInfo(c.code)->filterIndex;
        testing_support::FileDialogPlay choose{entry, folder + "/" + c.file}, again; // again: Cancel
        choose.list = true;
        std::string reader;
        real.dialogHandlers = {[&](QDialog& d) {
            reader = d.metaObject()->className();
            testing_support::playNextFileDialog(again);
            return int(QDialog::Rejected); // Back: the open dialog again
        }};
        testing_support::playNextFileDialog(choose);
        f.Open1Click();
        ASSERT_TRUE(choose.seen);
        EXPECT_EQ(choose.shownFilters.value(entry - 1), letters(c.entryText));
        EXPECT_EQ(choose.listed, QStringList{letters(c.file)});
        EXPECT_EQ(reader, c.reader);
        EXPECT_EQ(RecordingFormat, c.code);
        EXPECT_TRUE(again.seen);
    }
    for (const auto& m : real.messages) ADD_FAILURE() << "message: " << m.text;
}

// The separator's Folders dialog, from File > Open of a two-channel ADC file, through the real
// dialogs: extensions typed beyond ASCII name the output lines and the files written with their
// letters; one of 8 letters (9 bytes) is cut to its first 6 letters, not bytes. In a folder too deep
// for the window on a screen of 1280 x 800, each line is cut among the folders: the name and
// extension the file gets stay seen, and the tool tip gives the line whole.
TEST_F(PathsBeyondAscii, SeparatorFoldersKeepTypedExtensionsAsFileNameBytes) {
    TMainForm& f = shown(start());
    AdcSamplingRate = 1000;
    AdcEcgChannel = 0;
    for (int c = 1; c <= 8; ++c) {
        SepChannelDirs[c] = ""; // beside the ADC file
        SepChannelExts[c] = ChannelExts[c] = "ch" + std::to_string(c);
    }
    const std::string deep = folder + "/Aufnahmen der Kardiologie 2026/Station 4 Langzeit-EKG/Patientin 0815 Nachtmessung";
    fs::create_directories(deep);
    const std::string adc = deep + "/beats.CH2";
    std::string bytes;
    for (int i = 0; i < 60 * 1000; ++i) { // 60 s at 1000 Hz: an R wave every 0.8 s, a slow wave
        const double t = i / 1000.0, d = std::fmod(t, 0.8) - 0.3;
        fixtures::putLe16(bytes, static_cast<int>(std::lround(12800 * std::exp(-d * d / (2 * 0.011 * 0.011)))));
        fixtures::putLe16(bytes, static_cast<int>(std::lround(3000 * std::sin(t))));
    }
    writeFile(adc, bytes);
    const std::string first = "\xC4\x8D" "h1";                        // čh1
    const std::string second = "\xC3\xBC" "1234567", cut = "\xC3\xBC" "12345"; // ü1234567, ü12345
    real.realExecAlways = true;
    QString line1, line2;
    std::vector<QString> shownLines, tips;
    int dialogWidth = 0;
    bool played = false;
    testing_support::playNextDialog([&](QDialog& d) {
        auto& sep = dynamic_cast<TSepForm&>(d);
        testing_support::playNextDialog([&](QDialog& s) {
            auto& set = dynamic_cast<TSepSetForm&>(s);
            set.extEdits[0]->clear();
            testing_support::typeLetters(set.extEdits[0], letters(first));
            set.extEdits[1]->clear();
            testing_support::typeLetters(set.extEdits[1], letters(second));
            EXPECT_TRUE(set.grab().save(QString::fromStdString(testing_support::lookFile("pramo_separator_folders_letters.png"))));
            QTest::mouseClick(set.OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(sep.Button1, Qt::LeftButton);
        line1 = sep.Lch[0]->text();
        line2 = sep.Lch[1]->text();
        dialogWidth = sep.frameGeometry().width();
        for (int c = 0; c < 2; ++c) {
            shownLines.push_back(sep.Lch[c]->shownText());
            tips.push_back(testing_support::hoverTip(*sep.Lch[c]));
            EXPECT_LE(sep.Lch[c]->mapTo(&sep, QPoint(sep.Lch[c]->width(), 0)).x(), sep.width());
        }
        EXPECT_TRUE(sep.grab().save(QString::fromStdString(testing_support::lookFile("pramo_separator_letters.png"))));
        QTest::mouseClick(sep.OKBtn, Qt::LeftButton);
        played = true;
    });
    testing_support::FileDialogPlay choose{FormatInfo(rfAdcMultichannel)->filterIndex, adc};
    testing_support::playNextFileDialog(choose);
    f.Open1Click();
    ASSERT_TRUE(choose.seen);
    ASSERT_TRUE(played);
    for (const auto& m : real.messages) ADD_FAILURE() << "message: " << m.text;
    EXPECT_EQ(ChannelExts[1], first);
    EXPECT_EQ(ChannelExts[2], second);
    EXPECT_EQ(SepChannelExts[2], cut);
    EXPECT_EQ(line1, letters("Channel 1  ->  " + deep + "/beats." + first));
    EXPECT_EQ(line2, letters("Channel 2  ->  " + deep + "/beats." + cut));
    EXPECT_LE(dialogWidth, 1280);
    const QString names[] = {letters("/beats." + first), letters("/beats." + cut)};
    ASSERT_EQ(shownLines.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_TRUE(shownLines[c].startsWith(QStringLiteral("Channel %1  ->  ").arg(c + 1))) << shownLines[c].toStdString();
        EXPECT_TRUE(shownLines[c].contains(QChar(0x2026))) << shownLines[c].toStdString();
        EXPECT_TRUE(shownLines[c].endsWith(names[c])) << shownLines[c].toStdString();
    }
    EXPECT_EQ(tips[0], line1);
    EXPECT_EQ(tips[1], line2);
    EXPECT_TRUE(fs::exists(deep + "/beats." + first));
    EXPECT_TRUE(fs::exists(deep + "/beats." + cut));
}

