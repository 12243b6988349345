// Edited beats of the example EDF through the commands that redraw or replace them, as the user runs
// them from the menus: the time axis and the time format keep every edit; Repository > Open asks
// before it replaces beats that are not on disk; File > Open asks only about a file its reader takes;
// what counts as on disk after each command that writes the beats; Exit after a detection without
// beats; the R marker colour of the preferences on the beat arrows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <QAction>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ExampleOnScreen.h"
#include "fileprep/core/Desktop.h"
#include "fileprep/core/Reposit.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "shared/Exampel.h"
#include "shared/OptionControls.h"
#include "support/FolderState.h"

using namespace example_on_screen;
using testing_support::writeFile;

namespace {

// One line of a beat list or RRI file: time and interval in ms.
struct Line {
    double ms = 0, rr = 0;
};

// The beat lines of a file; a first line of date and time (it holds a ":") is left out.
std::vector<Line> linesOf(const std::string& path) {
    std::vector<Line> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) {
        const auto tab = l.find('\t');
        if (tab == std::string::npos || l.find(':') != std::string::npos) continue;
        out.push_back({std::stod(l.substr(0, tab)), std::stod(l.substr(tab + 1))});
    }
    return out;
}

// A beat inserted at `ms` into a list: the interval it falls into is split in two.
std::vector<Line> inserted(std::vector<Line> list, double ms) {
    std::size_t k = 0;
    while (list[k].ms < ms) ++k;
    list[k].rr = list[k].ms - ms;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), Line{ms, ms - list[k - 1].ms});
    return list;
}

// Beat k deleted: the next beat's interval reaches back to the beat before it.
std::vector<Line> deleted(std::vector<Line> list, std::size_t k) {
    list[k + 1].rr = list[k + 1].ms - list[k - 1].ms;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
    return list;
}

// What the program keeps of a beat list, and what an RRI file holds: every beat with an interval.
std::vector<Line> rriOf(const std::vector<Line>& list) {
    std::vector<Line> out;
    for (const Line& l : list)
        if (l.rr != 0) out.push_back(l);
    return out;
}

void expectLines(const std::vector<Line>& got, const std::vector<Line>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // Two decimals in the files.
        EXPECT_NEAR(got[i].ms, want[i].ms, 0.0051) << i;
        EXPECT_NEAR(got[i].rr, want[i].rr, 0.011) << i;
    }
}

class EditsKept : public OpenKeeps {
protected:
    // The ECG window at 15 s; a beat inserted halfway into an interval after the window's middle
    // and the beat two before that interval deleted, each with a click on the ECG. Returns the
    // detector's list with the same two edits made by hand.
    std::vector<Line> insertAndDelete() {
        TMainForm& f = *form;
        const std::vector<Line> detected = rriOf(linesOf(BeatListFileName));
        EXPECT_EQ(detected.size(), 2088u);
        f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(TMainForm::XOf(15.0), 800)).toPoint());
        const double middle = TMainForm::SecondsOfX((EcgViewMinX + EcgViewMaxX) / 2);
        std::size_t k = 0;
        while (detected[k].ms < middle * 1000) ++k;
        const double aim = (detected[k].ms + detected[k + 1].ms) / 2;
        clickBetweenBeatsAfter(f, middle);
        EXPECT_EQ(BeatCount, 2089);
        // Where the click put the beat, to a pixel of the ECG window.
        const double at = BeatTime[k + 1] * 1000;
        EXPECT_NEAR(at, aim, 20);
        const std::size_t gone = k - 2;
        f.Chart2MouseDown(Qt::RightButton,
                          f.chart(2)->toPixel(QPointF(TMainForm::XOf(detected[gone].ms / 1000), 0)).toPoint());
        EXPECT_EQ(BeatCount, 2088);
        return deleted(inserted(detected, at), gone);
    }

    // Repository > Save; the entry of an earlier row is replaced.
    void repositorySave() {
        ui.answers = {platform::ui::Yes};
        form->action("Save1")->trigger();
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back().text, "Data successfully saved to the Repository.");
        ui.answers.clear();
    }

    void saveAs(const std::string& path) {
        ui.saveChoices = {platform::ui::FileChoice{path, 1}};
        form->action("SaveRRFileAs1")->trigger();
    }
};

} // namespace

// A beat inserted and one deleted, then a command of RRI Graph > Time Axis or Time Format (each
// changing its setting), then Save RR File As: the RR chart shows the detected and the edited series
// on the new axis, the ECG window the edited beats, and the file holds both edits.
TEST_F(EditsKept, TimeAxisAndTimeFormatCommandsKeepTheEdits) {
    TMainForm& f = *form;
    struct Command {
        const char* item;
        const char* before; // the item that sets the other value first
        bool hms, actual;   // the settings after it
    };
    const Command commands[] = {
        {"Seconds1", "HMS1", false, false},
        {"HMS1", "Seconds1", true, false},
        {"Elapsed1", "Actual1", false, false},
        {"Actual1", "Elapsed1", false, true},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.item);
        f.action("Seconds1")->trigger();
        f.action("Elapsed1")->trigger();
        f.action(c.before)->trigger();
        openExample();
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<Line> want = insertAndDelete();
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<double> times(BeatTime.begin(), BeatTime.begin() + BeatCount);
        const std::vector<Line> detected = rriOf(linesOf(BeatListFileName));
        ui.messages.clear();

        f.action(c.item)->trigger();
        EXPECT_EQ(TimeAxisHMS, c.hms);
        EXPECT_EQ(ActualTime, c.actual);
        EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.texts());
        EXPECT_EQ(std::vector<double>(BeatTime.begin(), BeatTime.begin() + BeatCount), times);
        EXPECT_TRUE(f.unsavedBeats());
        // Both series at their times on the axis now in force; one x step is a second or a day.
        const double tolerance = TimeAxisHMS ? 1e-6 / 86400 : 1e-6;
        const auto& edited = *f.series("Series3");
        ASSERT_EQ(edited.count(), times.size());
        for (std::size_t i = 0; i < times.size(); i += 97) {
            EXPECT_NEAR(edited.x(i), TMainForm::XOf(times[i]), tolerance) << i;
            EXPECT_EQ(edited.y(i), BeatRR[i]) << i;
        }
        const auto& shown = *f.series("Series1");
        ASSERT_EQ(shown.count(), detected.size());
        for (std::size_t i = 0; i < detected.size(); i += 97)
            EXPECT_NEAR(shown.x(i), TMainForm::XOf(detected[i].ms / 1000), tolerance) << i;
        EXPECT_GE(f.chart(1)->bottomAxis().maximum(), TMainForm::XOf(times.back()));
        // The ECG window's arrows are the edited beats inside it.
        const auto& arrows = *f.series("Series2");
        std::size_t inside = 0;
        for (double t : times) inside += TMainForm::XOf(t) >= EcgViewMinX && TMainForm::XOf(t) <= EcgViewMaxX;
        EXPECT_GT(inside, 0u);
        EXPECT_EQ(arrows.count(), inside);
        // The marker line of the selected time stands on the new axis: x of the time, from below the
        // shortest to above the longest interval.
        const auto& marker = *f.series("Series7");
        ASSERT_EQ(marker.count(), 2u);
        const double span = BeatRrMax - BeatRrMin;
        for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(marker.x(i), TMainForm::XOf(SelectedTime), tolerance) << i;
        EXPECT_DOUBLE_EQ(marker.y(0), YAutoScale ? BeatRrMin - span / 10 : 0);
        EXPECT_DOUBLE_EQ(marker.y(1), YAutoScale ? BeatRrMax + span / 10 : 10000);

        if (std::string(c.item) == "HMS1") {
            QTest::qWait(100);
            ASSERT_TRUE(f.grab().save(QString::fromStdString(testing_support::lookFile("pramo_edits_on_hms_axis.png"))));
        }
        const std::string out = prog.file(std::string("edited-") + c.item + ".rri");
        saveAs(out);
        expectLines(linesOf(out), rriOf(want));
        EXPECT_FALSE(f.unsavedBeats());
    }
}

// Entries that Repository > Save wrote open again with every beat and marker: after the detection,
// and after a beat inserted and one deleted (moving a beat is the two), with the markers as a reader
// writes them (one text holding NUL bytes, as a recording's field may).
TEST_F(EditsKept, EntriesSavedAfterDetectionAndAfterEditsOpenWithEveryBeatAndMarker) {
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "after edits" : "after the detection");
        openExample();
        ASSERT_FALSE(HasFatalFailure());
        const char markers[] = "5000\tStart\0\0\r\n47187,5\tTilt\r\n";
        ASSERT_TRUE(ReplaceMarkerFile(std::string(markers, sizeof markers - 1)));
        std::vector<Line> want = rriOf(linesOf(BeatListFileName));
        if (edit) want = insertAndDelete();
        ASSERT_FALSE(HasFatalFailure());
        ui.messages.clear();
        repositorySave();
        ASSERT_FALSE(HasFatalFailure());
        ui.messages.clear();
        repositoryOpen("example.rpr");
        EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.texts());
        EXPECT_TRUE(FromRepository);
        expectLines(linesOf(BeatListFileName), want);
        EXPECT_EQ(BeatCount, static_cast<int32_t>(want.size()));
        EXPECT_TRUE(MarkersPresent);
        ASSERT_EQ(MarkerCount, 2);
        EXPECT_EQ(MarkerTexts[1], "Start");
        EXPECT_DOUBLE_EQ(MarkerTimes[1], 5.0);
        EXPECT_EQ(MarkerTexts[2], "Tilt");
        EXPECT_DOUBLE_EQ(MarkerTimes[2], 47.1875);
    }
}

// Repository > Open over an edited recording: "Save RR Interval File?" with Yes, No and Cancel. Yes
// writes the RRI file with the edit and opens the entry; No opens it without writing; Cancel, or Yes
// where the user keeps an existing RRI file, leaves the recording, its edit and the caption as they
// were. Beats that are on disk (just saved to the repository) are replaced without a question.
TEST_F(EditsKept, RepositoryOpenAsksBeforeItReplacesEditedBeats) {
    TMainForm& f = *form;
    struct Answer {
        const char* name;
        int answer;
        bool edit;     // an edit after the repository save
        bool rriThere; // an RRI file of that name is there already (its replacement is declined)
        bool opened;   // the entry took the recording's place
        bool written;  // the RRI file holds the edited beats
    };
    const Answer answers[] = {
        {"Cancel", platform::ui::Cancel, true, false, false, false},
        {"Yes", platform::ui::Yes, true, false, true, true},
        {"No", platform::ui::No, true, false, true, false},
        {"Yes, save declined", platform::ui::Yes, true, true, false, false},
        {"no edit since the save", platform::ui::Cancel, false, false, true, false},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        openExample();
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<Line> detected = rriOf(linesOf(BeatListFileName));
        repositorySave();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(f.unsavedBeats());
        std::vector<Line> want = detected;
        if (a.edit) want = insertAndDelete();
        const Recording before = onScreen(f);
        fs::remove(RriFileName);
        if (a.rriThere) writeFile(RriFileName, "kept\r\n");
        ui.messages.clear();
        ui.answers = {a.answer, platform::ui::No}; // the question; "already exists, replace?" No

        repositoryOpen();
        EXPECT_TRUE(ui.dialogHandlers.empty());
        if (a.edit) {
            ASSERT_FALSE(ui.messages.empty());
            EXPECT_EQ(ui.messages.front().text, "Save RR Interval File?");
            EXPECT_EQ(ui.messages.front().buttons,
                      platform::ui::BtnYes | platform::ui::BtnNo | platform::ui::BtnCancel);
        } else {
            EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.texts());
        }
        if (a.opened) {
            EXPECT_TRUE(FromRepository);
            EXPECT_EQ(f.windowTitle(), "RR Interval Editor - example.rpr");
            expectLines(linesOf(BeatListFileName), detected); // the entry as saved, without the edits
            EXPECT_FALSE(f.unsavedBeats());
        } else {
            expectSame(onScreen(f), before);
            EXPECT_FALSE(FromRepository);
            EXPECT_TRUE(f.unsavedBeats());
        }
        if (a.written) expectLines(linesOf(before.rriFile), rriOf(want));
        else if (a.rriThere) EXPECT_EQ(readFile(before.rriFile), "kept\r\n");
        else EXPECT_FALSE(fs::exists(before.rriFile));
        for (const auto& d : ui.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d;
        ui.unexpectedDialogs.clear();
    }
}

// File > Open over an edited recording asks "Save RR Interval File?" only about a file that its
// reader takes: a file of another extension under the EDF entry, a file that is no EDF file, an EDF
// file cut inside its header and a multichannel file while the stored multichannel rate is out of
// range are refused with their messages and no question, and the recording stays; the example itself
// gets the question (Cancel keeps the recording).
TEST_F(EditsKept, FileOpenAsksOnlyAboutAFileItsReaderTakes) {
    TMainForm& f = *form;
    openAndEdit();
    ASSERT_FALSE(HasFatalFailure());
    writeFile(prog.file("recs/notes.txt"), "0.1\r\n0.2\r\n");
    writeFile(prog.file("recs/broken.edf"), std::string(300, 'x'));
    writeFile(prog.file("recs/cut.edf"), readFile(prog.file("recs/example.edf")).substr(0, 400));
    writeFile(prog.file("recs/channels.ad2"), std::string(2 * 2 * 8000, '\x01'));
    const int adcEntry = FormatInfo(rfAdcMultichannel)->filterIndex;
    const std::int32_t storedAdcRate = AdcSamplingRate;
    struct Choice {
        const char* file;
        int entry;
        bool asked;
        std::string shown; // the start of the message or notice that refuses it
        bool badAdcRate = false; // the stored multichannel rate out of range
    };
    const Choice choices[] = {
        {"recs/notes.txt", kEdfEntry, false, "The file \"notes.txt\" was not opened"},
        {"recs/broken.edf", kEdfEntry, false, "notice"},
        {"recs/cut.edf", kEdfEntry, false, "The file cut.edf cannot be read."},
        {"recs/channels.ad2", adcEntry, false, "notice", true},
        {"recs/example.edf", kEdfEntry, true, ""},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.file);
        const Recording before = onScreen(f);
        ui.messages.clear();
        AdcSamplingRate = c.badAdcRate ? 0 : storedAdcRate;
        ui.openChoices = {platform::ui::FileChoice{prog.file(c.file), c.entry}, std::nullopt};
        ui.answers = {platform::ui::Cancel};
        bool notice = false;
        if (c.shown == "notice")
            ui.dialogHandlers.push_back([&](QDialog& d) {
                notice = dynamic_cast<shared::TExForm*>(&d) != nullptr;
                return int(QDialog::Accepted);
            });
        f.action("Open1")->trigger();
        EXPECT_EQ(questions(), c.asked ? 1u : 0u) << testing::PrintToString(ui.texts());
        if (c.shown == "notice") {
            EXPECT_TRUE(notice);
        } else if (!c.shown.empty()) {
            ASSERT_FALSE(ui.messages.empty());
            EXPECT_EQ(ui.messages.front().text.rfind(c.shown, 0), 0u) << ui.messages.front().text;
        }
        // A refused file brings the open dialog back (then Cancel); Cancel in the question ends it.
        EXPECT_EQ(ui.openChoices.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(readerWindows, 0);
        expectSame(onScreen(f), before);
        EXPECT_TRUE(f.unsavedBeats());
        for (const auto& d : ui.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d;
        ui.unexpectedDialogs.clear();
    }
}

// Whether the beats on screen count as not on disk, command by command: after a detection and after
// an edit they do; Save RR File As, Repository > Save and Repository > Open put them on disk.
TEST_F(EditsKept, TheBeatsCountAsSavedAfterEachCommandThatWritesOrRestoresThem) {
    TMainForm& f = *form;
    auto edit = [&] {
        f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(TMainForm::XOf(40.0), 800)).toPoint());
        clickBetweenBeatsAfter(f, TMainForm::SecondsOfX((EcgViewMinX + EcgViewMaxX) / 2));
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        bool unsaved;
    };
    const Step steps[] = {
        {"File > Open", [&] { openExample(); }, true},
        {"Save RR File As", [&] { saveAs(prog.file("first.rri")); }, false},
        {"an edit", edit, true},
        {"Repository > Save", [&] { repositorySave(); }, false},
        {"another edit", edit, true},
        {"Repository > Open, No", [&] {
             ui.answers = {platform::ui::No};
             repositoryOpen();
         }, false},
        {"an edit of the entry", edit, true},
        {"Save RR File As of the entry", [&] { saveAs(prog.file("entry.rri")); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        EXPECT_EQ(f.unsavedBeats(), s.unsaved);
    }
}

// The hand-over: the analysis program writes a patient record beside the RRI file saved from the
// recording; the recording, mended, is saved over that file again and the record stays, through
// Save RR File, Save RR File As and after Repository > Open. Where Tavrin has saved that file
// again since, or it was deleted, the question says so; beside another record's files, and after an entry stored
// before entries kept their saved files, the patient record is another record's. The question names
// it with its reason and Yes removes it.
TEST_F(EditsKept, SavingOverItsOwnRriFileKeepsThePatientRecordBesideIt) {
    TMainForm& f = *form;
    enum class Between { Nothing, TavrinSaved, Deleted, Repository, EntryWithoutSavedFiles };
    const struct {
        const char* what;
        bool saveAs;     // Save RR File As, else Save RR File
        Between between; // after the hand-over, before the mend
        bool overOther;  // the second save goes over another record's files
        const char* reason; // why the question says the patient record beside it goes; none: it stays
    } cases[] = {
        {"Save RR File again", false, Between::Nothing, false, nullptr},
        {"Save RR File As again", true, Between::Nothing, false, nullptr},
        {"across Repository > Open", true, Between::Repository, false, nullptr},
        {"saved again since by Tavrin", false, Between::TavrinSaved, false,
         "the RRI file was changed since Pramo saved it (it may hold another record now)"},
        {"deleted since", false, Between::Deleted, false,
         "the RRI file Pramo saved beside it was deleted since (it may be another record's now)"},
        {"over another record's files", true, Between::Nothing, true, "this record has none"},
        {"an entry without its saved files", true, Between::EntryWithoutSavedFiles, false, "this record has none"},
    };
    const std::string patient = "Doe, Jane\r\n4711\r\n", theirs = "Other Patient\r\nX-999\r\n";
    auto recOf = [](const std::string& rri) { return fs::path(rri).replace_extension("rec").string(); };
    auto save = [&](bool as, const std::string& path) {
        if (as) saveAs(path);
        else f.action("SaveRRFile1")->trigger();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openExample();
        ASSERT_FALSE(HasFatalFailure());
        const std::string own = c.saveAs ? prog.file("recs/own.rri") : RriFileName;
        for (const char* ext : {"rri", "ema", "rec"}) fs::remove(fs::path(own).replace_extension(ext));
        ui.messages.clear();
        save(c.saveAs, own);
        ASSERT_TRUE(fs::exists(own));
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        writeFile(recOf(own), patient);
        switch (c.between) {
        case Between::Nothing: break;
        case Between::TavrinSaved: {
            // A part of the record, as Tavrin saves it.
            const std::string all = readFile(own);
            writeFile(own, all.substr(all.find('\n') + 1));
            break;
        }
        case Between::Deleted: fs::remove(own); break;
        case Between::Repository:
        case Between::EntryWithoutSavedFiles:
            repositorySave();
            ASSERT_TRUE(fs::exists(RepositoryDir() + "/example.rps"));
            if (c.between == Between::EntryWithoutSavedFiles) fs::remove(RepositoryDir() + "/example.rps");
            openExample(); // another recording in between
            ui.answers = {platform::ui::No};
            repositoryOpen();
            ASSERT_TRUE(FromRepository);
            break;
        }
        const std::string beside = recOf(own), besideBytes = readFile(beside);
        // The mend: a beat inserted at 40 s.
        f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(TMainForm::XOf(40.0), 800)).toPoint());
        clickBetweenBeatsAfter(f, TMainForm::SecondsOfX((EcgViewMinX + EcgViewMaxX) / 2));
        ASSERT_TRUE(f.unsavedBeats());
        const std::string target = c.overOther ? prog.file("recs/other.rri") : own;
        if (c.overOther) {
            writeFile(target, "800.00\t800.00\r\n");
            writeFile(recOf(target), theirs);
        }
        const std::string before = readFile(target);
        ui.messages.clear();
        ui.answers = {platform::ui::Yes};
        save(c.saveAs, target);
        ASSERT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
        const std::string recName = fs::path(recOf(target)).filename().string();
        const bool kept = !c.reason;
        EXPECT_EQ(ui.messages[0].text.find("\n" + recName + " (patient record): removed") == std::string::npos, kept)
            << ui.messages[0].text;
        if (!kept) {
            EXPECT_NE(ui.messages[0].text.find("\n" + recName + " (patient record): removed, as " + c.reason + "\n"),
                      std::string::npos)
                << ui.messages[0].text;
        }
        EXPECT_NE(readFile(target), before);
        EXPECT_FALSE(f.unsavedBeats());
        EXPECT_EQ(fs::exists(recOf(target)), kept);
        if (kept) {
            EXPECT_EQ(readFile(recOf(target)), patient);
        }
        // Another record's save leaves the recording's own patient record where it was.
        if (c.overOther) {
            EXPECT_EQ(readFile(beside), besideBytes);
        }
    }
}

// The patient record Tavrin wrote beside the RRI file saved from the recording stays when the
// recording comes back with Repository > Open in a later run and is saved over that file, whichever
// of Repository > Save and Save RR File came first, and again in the run after that: every save
// keeps the entry's list of saved files current. An entry written with CR LF line ends, or naming
// the file through "./..", matches as well. The recording lies in a folder named as users name theirs.
TEST_F(EditsKept, ThePatientRecordStaysAcrossRunsInEitherOrderOfSaves) {
    enum class Entry { AsWritten, CrLf, DotDot };
    const struct {
        const char* what;
        bool repositoryFirst; // Repository > Save before Save RR File, else after it
        Entry entry;          // the entry's list of saved files as the next run finds it
    } cases[] = {
        {"stored before its RRI save", true, Entry::AsWritten},
        {"stored after its RRI save", false, Entry::AsWritten},
        {"an entry with CR LF line ends", true, Entry::CrLf},
        {"an entry naming the file through ./..", false, Entry::DotDot},
    };
    const std::string patient = "Doe, Jane\r\n4711\r\n";
    const std::string recording = "Aufnahmen M\xC3\xA4rz 2024/example.edf";
    fs::create_directories(fs::path(prog.file(recording)).parent_path());
    fs::copy_file(prog.file("recs/example.edf"), prog.file(recording));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openExample(recording);
        ASSERT_FALSE(HasFatalFailure());
        const std::string rri = RriFileName, dir = fs::path(rri).parent_path().string();
        const std::string rec = fs::path(rri).replace_extension("rec").string(), rps = RepositoryDir() + "/example.rps";
        for (const std::string& old : {rri, rec}) fs::remove(old);
        for (const char* ext : kRepositoryExts) fs::remove(RepositoryDir() + "/example." + ext);
        if (c.repositoryFirst) repositorySave();
        form->action("SaveRRFile1")->trigger();
        if (!c.repositoryFirst) repositorySave();
        ASSERT_TRUE(fs::exists(rri));
        writeFile(rec, patient);
        std::string list = readFile(rps);
        const std::size_t at = list.find("\t" + rri + "\n");
        ASSERT_NE(at, std::string::npos) << list;
        if (c.entry == Entry::CrLf) list.insert(at + 1 + rri.size(), "\r");
        if (c.entry == Entry::DotDot)
            list.replace(at + 1, rri.size(), dir + "/./../" + fs::path(dir).filename().string() + "/example.rri");
        writeFile(rps, list);
        const std::string patientState = testing_support::folderState(dir).at("example.rec");

        for (int run = 2; run <= 3; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            AutosaveRri = 1; // nothing saved at exit
            closeForm();
            ResetProgramData();
            TMainForm& f = startShown();
            repositoryOpen();
            ASSERT_TRUE(FromRepository);
            const std::string saved = readFile(rri);
            // A mend of its own in each run: a beat inserted at 40 s, then at 60 s.
            f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(TMainForm::XOf(20.0 * run), 800)).toPoint());
            clickBetweenBeatsAfter(f, TMainForm::SecondsOfX((EcgViewMinX + EcgViewMaxX) / 2));
            ui.messages.clear();
            ui.answers = {platform::ui::Yes};
            f.action("SaveRRFile1")->trigger();
            // The question names the RRI file alone: the patient record beside it is the recording's.
            ASSERT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
            EXPECT_EQ(ui.messages[0].text.rfind("RRI file ", 0), 0u) << ui.messages[0].text;
            EXPECT_TRUE(readFile(rri) != saved);
            EXPECT_FALSE(f.unsavedBeats());
            const auto after = testing_support::folderState(dir);
            ASSERT_EQ(after.count("example.rec"), 1u);
            EXPECT_EQ(after.at("example.rec"), patientState);
        }
    }
}

// A detection that finds no beats (the example at a gain of 0.0001), then Exit with the RRI file
// saved at exit without asking, and with the question: the no-beats notice is the only message of
// the detection, and Exit shows nothing beyond its own question. The Edit button is disabled and not
// drawn pressed.
TEST_F(EditsKept, ExitAfterADetectionWithoutBeatsAsksNothing) {
    for (int autosave : {0, 2}) {
        SCOPED_TRACE(autosave);
        TMainForm& f = *form;
        ui.openChoices = {platform::ui::FileChoice{prog.file("recs/example.edf"), kEdfEntry}};
        ui.dialogHandlers.push_back(edfWindow([](TEdfWindow& w) {
            w.EDFgainEdit->selectAll();
            QTest::keyClicks(w.EDFgainEdit, "0.0001");
            QTest::mouseClick(w.OKBtn, Qt::LeftButton);
        }));
        f.action("Open1")->trigger();
        ASSERT_EQ(BeatCount, 0);
        ASSERT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
        EXPECT_EQ(ui.messages[0].text.rfind("No beats were found", 0), 0u) << ui.messages[0].text;
        EXPECT_FALSE(f.button("SbEDI")->isEnabled());
        EXPECT_FALSE(f.button("SbEDI")->isChecked());
        EXPECT_FALSE(f.button("sbShowMar")->isChecked());

        ui.messages.clear();
        AutosaveRri = autosave;
        SaveSettingsMode = 1;
        ui.answers = {platform::ui::Yes}; // "Do you wish to exit?"
        f.action("Exit1")->trigger();
        ASSERT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
        EXPECT_EQ(ui.messages[0].text, "Do you wish to exit?");
        EXPECT_FALSE(f.isVisible());
        form.reset();
        ResetProgramData();
        startShown();
        ui.messages.clear();
    }
}

namespace {

// The colours of the ECG chart as drawn at the head of each beat arrow (5 pixels under the plot's
// top, inside the arrow head) and the count of pure red pixels in the plot.
struct Drawn {
    std::vector<QColor> heads;
    int red = 0;
};

Drawn drawnArrows(TMainForm& f) {
    platform::chart::Chart& c = *f.chart(2);
    const QImage img = c.grab().toImage();
    const QRect plot = c.plotRect().toRect();
    Drawn d;
    const auto& arrows = *f.series("Series2");
    for (std::size_t i = 0; i < arrows.count(); ++i) {
        const int px = static_cast<int>(std::lround(c.toPixel(QPointF(arrows.x(i), EcgAxisMax)).x()));
        if (px <= plot.left() + 4 || px >= plot.right() - 4) continue;
        d.heads.push_back(img.pixelColor(px, plot.top() + 5));
    }
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x) d.red += img.pixelColor(x, y) == QColor(Qt::red);
    return d;
}

} // namespace

// Preferences > ECG Diagram > R Marker set to blue: the beat arrows are drawn blue in the ECG window
// on screen, in the next one and in one after a restart (settings saved at exit as shipped), and
// nothing of the ECG chart stays red.
TEST_F(EditsKept, TheBeatArrowsTakeTheRMarkerColour) {
    TMainForm& f = *form;
    openExample();
    ASSERT_FALSE(HasFatalFailure());
    f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(TMainForm::XOf(20.0), 800)).toPoint());
    const QColor blue(0, 0, 255);
    ASSERT_GT(drawnArrows(f).red, 0); // the shipped R marker colour is red
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = dynamic_cast<TDesktopForm&>(d);
        p.swatch("Edit15")->setColorValue(shared::ColorToOptionValue(blue));
        p.ButtonOKClick();
        return p.result();
    });
    f.action("Preferences1")->trigger();
    ASSERT_TRUE(ui.dialogHandlers.empty());

    auto expectBlue = [&](TMainForm& m, const char* where) {
        SCOPED_TRACE(where);
        const Drawn d = drawnArrows(m);
        ASSERT_GE(d.heads.size(), 5u);
        for (const QColor& c : d.heads) EXPECT_EQ(c, blue) << c.name().toStdString();
        EXPECT_EQ(d.red, 0);
    };
    expectBlue(f, "the window on screen");
    f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(TMainForm::XOf(60.0), 800)).toPoint());
    expectBlue(f, "the next window");

    AutosaveRri = 1; // no RRI file at exit
    closeForm();
    ResetProgramData();
    TMainForm& again = startShown();
    openExample();
    ASSERT_FALSE(HasFatalFailure());
    again.Chart1MouseDown(Qt::RightButton, again.chart(1)->toPixel(QPointF(TMainForm::XOf(20.0), 800)).toPoint());
    expectBlue(again, "after a restart");
    QTest::qWait(100);
    ASSERT_TRUE(again.grab().save(QString::fromStdString(testing_support::lookFile("pramo_r_marker_blue.png"))));
}
