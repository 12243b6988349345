// Pramo's save commands with "Delete Source File" answered Yes: the source goes only after the RRI
// file and its markers are both on disk, never when it is the file just written, never when there is
// no beat series, and an MIT record loses its signal file, not its header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include <QAction>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

#include "../core/PramoFixture.h"
#include "RecordingFixtures.h"
#include "fileprep/core/BeatFile.h"
#include "fileprep/import/BinWindow.h"
#include "fileprep/import/MitWindow.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/ui/NumEdit.h"
#include "shared/SideFiles.h"

using namespace pramo;
using testing_support::readFile;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

enum class Rec { Beats, Flat, Mit, Link };
enum class Cmd { Save, SaveAs, SaveAsOntoSource, Exit };

struct Case {
    const char* name;
    Rec rec;
    Cmd cmd;
    bool markers = false;   // the reader left event markers in the work folder
    bool emaFolder = false; // a folder stands where the markers' copy must go
    // Expected afterwards.
    bool sourceGone = false;
    bool rriWritten = true;
    const char* said = ""; // part of a message shown ("" for none)
};

class SaveSource : public PramoFixture {
protected:
    // A one-channel binary recording at 1000 Hz: a spike every 800 ms, of the given height.
    static void writeBin(const std::string& path, int spike) {
        std::string bytes;
        for (int i = 0; i < 20000; ++i) fixtures::putLe16(bytes, i % 800 < 5 ? spike - spike / 5 * (i % 800) : (i % 7) - 3);
        writeFile(path, bytes);
    }

    // Opens `path` through File > Open with its reader's Continue, delete choice Yes.
    void openRecording(TMainForm& f, const std::string& path, Rec rec) {
        const bool mit = rec == Rec::Mit;
        ui.openChoices.push_back(platform::ui::FileChoice{path, FormatInfo(mit ? rfMit : rfBinary)->filterIndex});
        ui.dialogHandlers = {[mit](QDialog& d) {
            auto* w = dynamic_cast<TReaderWindow*>(&d);
            if (!w) return int(QDialog::Rejected);
            w->show();
            if (!mit) {
                auto* bin = dynamic_cast<TBinWindow*>(w);
                bin->PBNumEdit2->setText("1000");
                bin->PBNumEdit2Change();
            }
            w->OKBtnClick();
            w->hide();
            return w->result();
        }};
        Bin.DeleteSource = 0;
        Mit.DeleteSource = 0;
        RriPathIsSourcePath = true;
        f.Open1Click();
    }
};

} // namespace

TEST_F(SaveSource, TheSourceGoesOnlyWhenItsRriAndMarkersAreSafeAndItIsNotTheNewFile) {
    const Case cases[] = {
        {"Save", Rec::Beats, Cmd::Save, false, false, true, true, ""},
        {"Save As elsewhere", Rec::Beats, Cmd::SaveAs, false, false, true, true, ""},
        {"exit autosave", Rec::Beats, Cmd::Exit, false, false, true, true, ""},
        // Refused before any question: the recording on screen is never written over.
        {"Save As onto the source", Rec::Beats, Cmd::SaveAsOntoSource, false, false, false, false,
         "rec.bfd cannot be replaced: it is the recording on screen.\n\nNothing was saved."},
        {"Save with markers", Rec::Beats, Cmd::Save, true, false, true, true, ""},
        // Refused before the RRI file is written.
        {"folder where the markers go", Rec::Beats, Cmd::Save, true, true, false, false, "Is a directory"},
        {"folder where the markers go, exit", Rec::Beats, Cmd::Exit, true, true, false, false, "is kept"},
        {"Save As with markers", Rec::Beats, Cmd::SaveAs, true, false, true, true, ""},
        {"no beats, Save", Rec::Flat, Cmd::Save, false, false, false, false, "No beats were found"},
        {"no beats, Save As", Rec::Flat, Cmd::SaveAs, false, false, false, false, "No beats were found"},
        // Nothing to save at exit: the notice of the detection is not shown again.
        {"no beats, exit autosave", Rec::Flat, Cmd::Exit, false, false, false, false, ""},
        {"MIT record", Rec::Mit, Cmd::Save, false, false, true, true, ""},
        {"link as the source", Rec::Link, Cmd::Save, false, false, false, true, "is not a file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = prog.file("case" + std::to_string(++n));
        fs::create_directories(dir);
        std::string source, rri = dir + "/rec.rri", kept;
        switch (c.rec) {
        case Rec::Beats:
        case Rec::Flat:
            source = dir + "/rec.bfd";
            writeBin(source, c.rec == Rec::Beats ? 1500 : 12);
            break;
        case Rec::Link:
            kept = dir + "/real.bfd";
            writeBin(kept, 1500);
            source = dir + "/rec.bfd";
            fs::create_symlink(kept, source);
            break;
        case Rec::Mit: {
            std::vector<std::vector<int>> frames;
            for (int i = 0; i < 14400; ++i) frames.push_back({i % 288 < 5 ? 1500 - 300 * (i % 288) : (i % 7) - 3});
            kept = dir + "/rec.hea";
            writeFile(kept, "rec 1 360 14400\r\nrec.dat 16 200 11 0 0 0 0 ECG\r\n");
            source = dir + "/rec.dat";
            std::string bytes;
            for (const auto& fr : frames) fixtures::putLe16(bytes, fr[0]);
            writeFile(source, bytes);
            break;
        }
        }
        const std::string before = readFile(kept.empty() ? source : kept);
        const std::string sourceBytes = readFile(source);

        TMainForm& f = start();
        RegisterRecordingReaders(f);
        ui.messages.clear();
        openRecording(f, c.rec == Rec::Mit ? kept : source, c.rec);
        ASSERT_EQ(RriFileName, rri);
        const bool series = c.rec != Rec::Flat;
        EXPECT_EQ(HasBeatSeries(BeatRR.data(), BeatCount), series);
        // Without a series the writers and the launchers are off and the user is told why.
        EXPECT_EQ(f.action("SaveRRFile1")->isEnabled(), series);
        EXPECT_EQ(f.action("SaveRRFileAs1")->isEnabled(), series);
        EXPECT_EQ(f.button("SbSaveAs")->isEnabled(), series);
        EXPECT_EQ(f.button("SpeedButton4")->isEnabled(), series);
        if (!series) {
            EXPECT_EQ(ui.lastText(), NoBeatsText());
        }
        // The caption names the RRI file only when there are beats to write into it.
        EXPECT_EQ(f.windowTitle(), series ? "RR Interval Editor - rec.rri" : "RR Interval Editor");
        ASSERT_TRUE(fs::exists(source)); // nothing goes before a save

        if (c.markers) writeFile(WorkFile(kMarkerFile), "1500\tStart\r\n");
        if (c.emaFolder) fs::create_directories(dir + "/rec.ema");
        ui.messages.clear();
        AutosaveRri = c.cmd == Cmd::Exit ? 0 : 1;
        SaveSettingsMode = 1;
        const std::string elsewhere = dir + "/other.rri";
        switch (c.cmd) {
        case Cmd::Save:
            // A disabled item cannot be chosen; its handler refuses by itself all the same.
            if (series) f.action("SaveRRFile1")->trigger();
            else f.FileSave();
            break;
        case Cmd::SaveAs:
        case Cmd::SaveAsOntoSource:
            ui.saveChoices.push_back(platform::ui::FileChoice{c.cmd == Cmd::SaveAs ? elsewhere : source, 0});
            if (series) f.action("SaveRRFileAs1")->trigger();
            else f.FileSaveAs();
            if (c.cmd == Cmd::SaveAs) rri = elsewhere;
            break;
        case Cmd::Exit: closeForm(); break;
        }

        EXPECT_EQ(!fs::exists(fs::symlink_status(source)), c.sourceGone);
        if (!kept.empty()) {
            EXPECT_EQ(readFile(kept), before); // the header or the link's target
        }
        if (!c.sourceGone) {
            EXPECT_EQ(readFile(source), sourceBytes);
        }
        EXPECT_EQ(fs::exists(rri), c.rriWritten);
        if (c.rriWritten) {
            const std::string text = readFile(rri);
            EXPECT_NE(text.find("\t"), std::string::npos);
            EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        }
        if (c.markers && !c.emaFolder) {
            EXPECT_EQ(readFile(fs::path(rri).replace_extension("ema").string()), "1500\tStart\r\n");
        }
        if (*c.said) {
            bool found = false;
            for (const auto& t : ui.texts()) found = found || t.find(c.said) != std::string::npos;
            EXPECT_TRUE(found) << "last message: " << ui.lastText();
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        }
        if (form) {
            AutosaveRri = 1;
            closeForm();
        }
        ClearPendingSourceDeletion();
    }
}

// Save RR File and Save RR File As leave beside the RRI file the recording's own markers and nothing
// of another record of that name (its markers, a patient record the analysis program would show),
// after one question that names those files; No leaves every file as it was. The analysis program
// takes the side files as shared::SideFilesOf finds them.
TEST_F(SaveSource, TheSavedRecordCarriesItsOwnMarkersAndNothingOfAnother) {
    using F = std::map<std::string, std::string>;
    const std::string ours = "1500\tStart\r\n", theirs = "5000\tInside A\r\n", patient = "Other Patient\r\nX-999\r\n";
    const int Yes = platform::ui::Yes, No = platform::ui::No, none = 0;
    const struct {
        const char* what;
        Cmd cmd;
        bool markers;
        F before;     // beside the recording rec.bfd
        int answer;
        const char* named; // the side files the question names, in its order
        F after;      // "" for none
    } cases[] = {
        {"Save, markers over another's", Cmd::Save, true, {{"rec.ema", theirs}, {"rec.rec", patient}}, Yes,
         "rec.ema rec.rec", {{"rec.ema", ours}, {"rec.rec", ""}}},
        {"Save, no markers over a record with markers", Cmd::Save, false,
         {{"rec.rri", "0\t1\r\n"}, {"rec.ema", theirs}, {"rec.rec", patient}}, Yes, "rec.rri rec.ema rec.rec",
         {{"rec.ema", ""}, {"rec.rec", ""}}},
        {"Save, answered No", Cmd::Save, false, {{"rec.rri", "0\t1\r\n"}, {"rec.ema", theirs}, {"rec.rec", patient}},
         No, "rec.rri rec.ema rec.rec", {}},
        {"Save As, markers beside an orphan .ema", Cmd::SaveAs, true, {{"other.ema", theirs}}, Yes, "other.ema",
         {{"other.ema", ours}, {"other.rec", ""}}},
        {"Save As, markers, a clean name", Cmd::SaveAs, true, {}, none, "", {{"other.ema", ours}, {"other.rec", ""}}},
        {"Save As, no markers over a record with markers", Cmd::SaveAs, false,
         {{"other.rri", "0\t1\r\n"}, {"other.EMA", theirs}, {"other.rec", patient}}, Yes,
         "other.rri other.EMA other.rec", {{"other.EMA", ""}, {"other.rec", ""}}},
        {"Save As, markers, answered No", Cmd::SaveAs, true, {{"other.ema", theirs}, {"other.rec", patient}}, No,
         "other.ema other.rec", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = prog.file("side " + std::to_string(++n));
        fs::create_directories(dir);
        const std::string source = dir + "/rec.bfd";
        writeBin(source, 1500);
        for (const auto& [name, bytes] : c.before) writeFile(dir + "/" + name, bytes);
        TMainForm& f = start();
        RegisterRecordingReaders(f);
        openRecording(f, source, Rec::Beats);
        ASSERT_EQ(RriFileName, dir + "/rec.rri");
        if (c.markers) writeFile(WorkFile(kMarkerFile), ours);
        F filesBefore;
        for (const auto& e : fs::directory_iterator(dir)) filesBefore[e.path().filename().string()] = readFile(e.path().string());
        ui.messages.clear();
        if (c.answer != none) ui.answers = {c.answer};
        const std::string rri = c.cmd == Cmd::Save ? dir + "/rec.rri" : dir + "/other.rri";
        if (c.cmd == Cmd::Save) {
            f.action("SaveRRFile1")->trigger();
        } else {
            ui.saveChoices.push_back(platform::ui::FileChoice{rri, 0});
            f.action("SaveRRFileAs1")->trigger();
            EXPECT_FALSE(ui.fileRequests.back().confirmOverwrite);
        }
        if (c.answer == none) {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            std::string named;
            for (const auto& [name, bytes] : filesBefore)
                if (ui.messages[0].text.find("\n" + name + " (") != std::string::npos) named += name + " ";
            std::string want = c.named;
            // Listed in the question's order; compare as sets of names.
            auto sorted = [](std::string t) {
                std::vector<std::string> v;
                for (std::size_t p = 0; p < t.size();) {
                    const std::size_t q = std::min(t.find(' ', p), t.size());
                    if (q > p) v.push_back(t.substr(p, q - p));
                    p = q + 1;
                }
                std::sort(v.begin(), v.end());
                return v;
            };
            EXPECT_EQ(sorted(named), sorted(want)) << ui.messages[0].text;
        }
        F filesAfter;
        for (const auto& e : fs::directory_iterator(dir)) filesAfter[e.path().filename().string()] = readFile(e.path().string());
        if (c.answer == No) {
            EXPECT_EQ(filesAfter, filesBefore);
        } else {
            EXPECT_NE(readFile(rri).find("\t"), std::string::npos);
            for (const auto& [name, bytes] : c.after) {
                if (bytes.empty()) EXPECT_EQ(filesAfter.count(name), 0u) << name;
                else EXPECT_EQ(filesAfter[name], bytes) << name;
            }
            // The analysis program finds the recording's markers or none, and no patient record.
            const auto ema = shared::SideFilesOf(rri, "ema");
            EXPECT_EQ(ema.size(), c.markers ? 1u : 0u);
            EXPECT_TRUE(shared::SideFilesOf(rri, "rec").empty());
        }
        AutosaveRri = 1;
        SaveSettingsMode = 1;
        closeForm();
        ClearPendingSourceDeletion();
    }
}

// A read-only marker file of the RRI file's name is not replaced: Save RR File is refused before the
// RRI file is written, naming the file and why; the source is kept, as the recording's markers live
// only in the work folder.
TEST_F(SaveSource, AReadOnlyMarkerFileIsNamedAndTheSourceKept) {
    const std::string dir = prog.file("Aufnahmen M\xC3\xA4rz");
    fs::create_directories(dir);
    const std::string source = dir + "/Frau M\xC3\xBCller.bfd", ema = dir + "/Frau M\xC3\xBCller.ema";
    writeBin(source, 1500);
    writeFile(ema, "5000\tInside A\r\n");
    ::chmod(ema.c_str(), 0444);
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    openRecording(f, source, Rec::Beats);
    writeFile(WorkFile(kMarkerFile), "1500\tStart\r\n");
    ui.messages.clear();
    f.action("SaveRRFile1")->trigger();
    ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_EQ(ui.messages[0].text, "The record cannot be saved as\n" + dir +
                                       "/Frau M\xC3\xBCller.rri\nFrau M\xC3\xBCller.ema (event markers) cannot be "
                                       "replaced: File is read-only.\n\nNothing was saved.\nThe source file " + source +
                                       " is kept.");
    EXPECT_EQ(readFile(ema), "5000\tInside A\r\n");
    EXPECT_TRUE(fs::exists(source));
    EXPECT_FALSE(fs::exists(dir + "/Frau M\xC3\xBCller.rri"));
    AutosaveRri = 1;
    SaveSettingsMode = 1;
    closeForm();
    ClearPendingSourceDeletion();
}

// A FIFO without a writer would block an ordinary open for ever and a device would never end: File >
// Open and the recording named on the command line refuse both at once, under any name and entry, and
// the recording that was open stays. A hang ends this program at the test harness's timeout.
TEST_F(SaveSource, FifoAndDeviceAreRefusedAtOnceByTheOpenCommandAndTheCommandLine) {
    const std::pair<const char*, int> names[] = {{"p.RRI", rfBinary}, {"p.EDF", rfEdf}, {"p.hea", rfMit}};
    for (const auto& [name, code] : names) {
        const std::string fifo = prog.file(std::string("fifo-") + name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // A character device under the name (through a link: making device nodes needs rights).
        const std::string device = prog.file(std::string("dev-") + name);
        fs::create_symlink("/dev/zero", device);
        for (const std::string& path : {fifo, device}) {
            SCOPED_TRACE(path);
            const std::string said = "The file " + path + " cannot be opened: Not a regular file (a pipe, device or socket).";
            {
                TMainForm& f = start();
                RegisterRecordingReaders(f);
                RecordingFormat = code;
                ui.messages.clear();
                ui.fileRequests.clear();
                ui.openChoices = {platform::ui::FileChoice{path, FormatInfo(code)->filterIndex}, std::nullopt};
                f.action("Open1")->trigger();
                ASSERT_EQ(ui.messages.size(), 1u);
                EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
                EXPECT_EQ(ui.messages[0].text, said);
                EXPECT_EQ(ui.fileRequests.size(), 2u); // the dialog comes again
                EXPECT_TRUE(ui.unexpectedDialogs.empty());
                closeForm();
            }
            // As at start-up with the file named on the command line: said, and nothing opened.
            ui.messages.clear();
            ui.fileRequests.clear();
            TMainForm& f = start({path});
            RegisterRecordingReaders(f);
            f.show();
            QTest::qWait(50);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, said);
            EXPECT_FALSE(OpenFromCommandLine);
            EXPECT_TRUE(ui.fileRequests.empty());
            EXPECT_TRUE(ui.unexpectedDialogs.empty());
            closeForm();
        }
    }
}
