// File > Open with a recording on screen, through the menu command and the real EDF reader window:
// whatever way the command ends without a new recording, the recording on screen stays whole; beats
// not on disk are offered for saving before a new recording replaces them. A file of another
// extension under the EDF entry is named in a message. The ECG panel keeps the colours chosen in
// Preferences, also after a restart, and has no left axis. A detection after the viewer ends with the
// editor's panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ExampleOnScreen.h"
#include "fileprep/core/Desktop.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/TextWindow.h"
#include "platform/ui/Ui.h"
#include "shared/Exampel.h"
#include "shared/OptionControls.h"

using namespace example_on_screen;
using testing_support::writeFile;

// Cancel in the open dialog, Back in the reader window, a file the reader refuses and a conversion
// that fails: the beats with the inserted one, both charts, the sample file and the beat list in the
// work folder, Save RR File As and the caption are as before, and no work folder is left over.
TEST_F(OpenKeeps, EveryWayOutWithoutANewRecordingKeepsTheRecording) {
    TMainForm& f = *form;
    openAndEdit();
    // A file with the EDF extension that is no EDF file.
    writeFile(prog.file("recs/broken.edf"), std::string(300, 'x'));
    // A copy of the example that shrinks to its header while the reader window is open.
    fs::copy_file(VX_ECG_EXAMPLE, prog.file("recs/shrinks.edf"));
    const std::string head = readFile(prog.file("recs/shrinks.edf")).substr(184, 8);
    const auto headerBytes = static_cast<std::uintmax_t>(std::stoul(head));

    struct Way {
        const char* name;
        std::string file;        // "" : Cancel in the open dialog
        bool window;             // the reader window is shown
        bool conversionFails;    // Continue with the recording cut short, then Back
        std::string message;     // the start of a message the way shows ("" none)
    };
    const Way ways[] = {
        {"Cancel", "", false, false, ""},
        {"Back", "recs/example.edf", true, false, ""},
        {"refused file", "recs/broken.edf", false, false, ""},
        {"failed conversion", "recs/shrinks.edf", true, true, "The recording holds no complete data record"},
    };
    const std::size_t folders = workFolders();
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        const Recording before = onScreen(f);
        ui.messages.clear();
        readerWindows = 0;
        bool notice = false;
        if (!w.file.empty()) {
            ui.openChoices.push_back(platform::ui::FileChoice{prog.file(w.file), kEdfEntry});
            ui.answers = {platform::ui::No}; // "Save RR Interval File?": on without saving
        }
        ui.openChoices.push_back(std::nullopt); // then Cancel when the dialog comes back
        if (w.window) {
            ui.dialogHandlers.push_back(edfWindow([&](TEdfWindow& r) {
                if (w.conversionFails) {
                    fs::resize_file(prog.file(w.file), headerBytes);
                    QTest::mouseClick(r.OKBtn, Qt::LeftButton);
                    EXPECT_TRUE(r.isVisible()); // the window stays after the failure
                }
                QTest::mouseClick(r.CancelBtn, Qt::LeftButton); // Back
            }));
        } else if (!w.file.empty()) {
            ui.dialogHandlers.push_back([&](QDialog& d) { // the wrong-format notice
                notice = dynamic_cast<shared::TExForm*>(&d) != nullptr;
                return int(QDialog::Accepted);
            });
        }
        f.action("Open1")->trigger();
        EXPECT_TRUE(ui.dialogHandlers.empty());
        EXPECT_TRUE(ui.openChoices.empty());
        EXPECT_EQ(readerWindows, w.window ? 1 : 0);
        if (!w.file.empty() && !w.window) {
            EXPECT_TRUE(notice);
        }
        // Only a file the reader takes (its window shows) brings the question.
        EXPECT_EQ(questions(), w.window ? 1u : 0u);
        if (!w.message.empty()) {
            bool shown = false;
            for (const auto& m : ui.messages) shown = shown || m.text.rfind(w.message, 0) == 0;
            EXPECT_TRUE(shown) << testing::PrintToString(ui.texts());
        }
        expectSame(onScreen(f), before);
        EXPECT_TRUE(f.unsavedBeats()); // the edit still waits to be saved
        EXPECT_EQ(workFolders(), folders);
        for (const auto& d : ui.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d;
        ui.unexpectedDialogs.clear();

        // The kept recording still works: the ECG window is drawn again from its sample file.
        f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(TMainForm::XOf(15.0), 800)).toPoint());
        EXPECT_EQ(f.series("FastLineSeries1")->count(), before.ecgPoints);
        if (std::string(w.name) == "Back") {
            QTest::qWait(100);
            ASSERT_TRUE(f.grab().save(QString::fromStdString(testing_support::lookFile("pramo_open_back_kept.png"))));
        }
    }
    // Exit still offers the edited beats.
    AutosaveRri = 2;
    SaveSettingsMode = 1;
    ui.messages.clear();
    ui.answers = {platform::ui::No};
    closeForm();
    EXPECT_EQ(questions(), 1u);
}

// "Save RR Interval File?" before a new recording replaces edited beats: Cancel ends the command with
// everything kept, Yes writes the RRI file with the edit and opens the new recording, No opens it
// without writing; Yes with a save that does not happen (the user keeps an existing RRI file) keeps
// everything too.
TEST_F(OpenKeeps, EditedBeatsAreOfferedForSavingFirst) {
    struct Answer {
        const char* name;
        int answer;
        bool rriThere;     // an RRI file of that name is there already (its replacement is declined)
        bool replaced;     // the new recording took the old one's place
        bool written;      // the RRI file holds the edited beats
    };
    const Answer answers[] = {
        {"Cancel", platform::ui::Cancel, false, false, false},
        {"Yes", platform::ui::Yes, false, true, true},
        {"No", platform::ui::No, false, true, false},
        {"Yes, save declined", platform::ui::Yes, true, false, false},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        openAndEdit();
        TMainForm& f = *form;
        const Recording before = onScreen(f);
        fs::remove(RriFileName);
        if (a.rriThere) writeFile(RriFileName, "kept\r\n");
        ui.openChoices = {platform::ui::FileChoice{prog.file("recs/example.edf"), kEdfEntry}, std::nullopt};
        ui.answers = {a.answer, platform::ui::No}; // the question; "already exists, replace?" No
        ui.dialogHandlers.push_back(edfWindow([](TEdfWindow& w) { QTest::mouseClick(w.OKBtn, Qt::LeftButton); }));
        f.action("Open1")->trigger();
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.front().text, "Save RR Interval File?");
        EXPECT_EQ(ui.messages.front().buttons, platform::ui::BtnYes | platform::ui::BtnNo | platform::ui::BtnCancel);
        EXPECT_EQ(questions(), 1u);
        EXPECT_EQ(readerWindows, a.replaced ? 1 : 0);
        EXPECT_EQ(ui.fileRequests.size(), 1u + 1u); // the first open, then this one; no dialog again
        ui.fileRequests.clear();
        if (a.replaced) {
            EXPECT_EQ(BeatCount, before.beats - 1); // the example as detected, without the inserted beat
            EXPECT_NE(WorkDir, before.workDir);
            EXPECT_FALSE(fs::exists(before.workDir)); // the old work files went with the old recording
            EXPECT_TRUE(f.unsavedBeats());
        } else {
            expectSame(onScreen(f), before);
            EXPECT_TRUE(f.unsavedBeats());
            ui.dialogHandlers.clear();
        }
        ui.openChoices.clear();
        if (a.written) {
            // One line "time<TAB>RR" per kept beat of the edited series, the inserted one among them.
            std::ifstream in(before.rriFile);
            std::vector<double> times;
            for (std::string l; std::getline(in, l);)
                if (l.find('\t') != std::string::npos && l.find(':') == std::string::npos) times.push_back(std::stod(l) / 1000);
            std::vector<double> kept;
            for (std::size_t i = 0; i < before.times.size(); ++i)
                if (before.rr[i] != 0) kept.push_back(before.times[i]);
            ASSERT_EQ(times.size(), kept.size());
            for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_NEAR(times[i], kept[i], 0.00001) << i;
        } else if (a.rriThere) {
            EXPECT_EQ(readFile(before.rriFile), "kept\r\n");
        } else {
            EXPECT_FALSE(fs::exists(before.rriFile));
        }
        for (const auto& d : ui.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d;
        ui.unexpectedDialogs.clear();
    }
}

// A text file chosen under the EDF entry: one message naming the file and the extension the entry
// takes (no question about the beats on screen), the open dialog again, and the recording kept.
TEST_F(OpenKeeps, ATextFileUnderTheEdfEntryIsNamedInAMessage) {
    TMainForm& f = *form;
    openAndEdit();
    const Recording before = onScreen(f);
    writeFile(prog.file("recs/notes.txt"), "0.1\r\n0.2\r\n");
    ui.openChoices = {platform::ui::FileChoice{prog.file("recs/notes.txt"), kEdfEntry}, std::nullopt};
    ui.answers = {platform::ui::No};
    f.action("Open1")->trigger();
    ASSERT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
    EXPECT_EQ(ui.messages[0].text, "The file \"notes.txt\" was not opened: the entry \"European Data Format - "
                                   "EDF/EDF+ (*.EDF)\" takes files with the extension .EDF.");
    EXPECT_EQ(ui.fileRequests.size(), 1u + 2u); // the dialog came back after the message
    expectSame(onScreen(f), before);
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
}

// File > Open of a text recording over edited beats: the file is checked with the header lines and
// column chosen in its options dialog before "Save RR Interval File?" is asked. A value no recording
// holds, on the first data line as on a later one, is named with its line, and the user is back in the
// options dialog; Back there leads to the open dialog. The recording on screen stays whole. A file
// that passes gets the question after its options dialog, then its reader window.
TEST_F(OpenKeeps, ATextRecordingIsCheckedBeforeTheQuestion) {
    TMainForm& f = *form;
    openAndEdit();
    ASSERT_FALSE(HasFatalFailure());
    // 12,000 data lines of one column (a text file needs 10,000 lines), `odd` on data line `at`.
    const auto recording = [](int at, const std::string& odd) {
        std::string text;
        for (int i = 1; i <= 12000; ++i) text += (i == at ? odd : std::to_string(i % 400 < 4 ? 900 : i % 5)) + "\r\n";
        return text;
    };
    const std::string cannot = ". The recording cannot be converted.";
    const struct {
        const char* what;
        std::string text;
        std::string said;
    } rows[] = {
        {"nan among the first lines", recording(20, "nan"), "Line 20 holds the value \"nan\", which is not a number (nan)" + cannot},
        {"inf on the first data line", recording(1, "inf"), "Line 1 holds the value \"inf\", which is infinite" + cannot},
        {"a number too large to hold", recording(3000, "1e400"), "Line 3000 holds the value \"1e400\", which is too large to hold" + cannot},
        {"a number with letters behind it", recording(5, "12abc"), "Line 5 holds the value \"12abc\", which is no number" + cannot},
        {"a value beyond any gain", recording(3999, "400000000"),
         "Line 3999 holds the value \"400000000\", which no recording holds: a sample is a number from -368630000 to "
         "368630000" + cannot},
    };
    const std::string path = prog.file("recs/Langzeit EKG M\xC3\xBCller.txt");
    Txt.Offset = 0;
    Txt.EcgChannel = 1;
    Txt.SamplingRate = 500;
    const std::size_t folders = workFolders();
    // The options dialog as the user meets it: shown, then its Continue or Back clicked.
    std::vector<std::string> seen;
    const auto options = [&](bool go) {
        return [&, go](QDialog& d) {
            auto* w = dynamic_cast<TTextDlgWindow*>(&d);
            if (!w) {
                ADD_FAILURE() << "not the options dialog: " << d.metaObject()->className();
                return int(QDialog::Rejected);
            }
            seen.push_back(go ? "options, Continue" : "options, Back");
            w->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
            QTest::mouseClick(go ? w->OKBtn : w->CancelBtn, Qt::LeftButton);
            w->hide();
            return w->result();
        };
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        writeFile(path, r.text);
        const Recording before = onScreen(f);
        ui.messages.clear();
        ui.fileRequests.clear();
        seen.clear();
        ui.openChoices = {platform::ui::FileChoice{path, FormatInfo(rfText)->filterIndex}, std::nullopt};
        ui.answers = {platform::ui::No};
        ui.dialogHandlers = {options(true), options(false)};
        f.action("Open1")->trigger();
        EXPECT_EQ(ui.texts(), std::vector<std::string>{r.said});
        EXPECT_EQ(seen, (std::vector<std::string>{"options, Continue", "options, Back"}));
        EXPECT_TRUE(ui.dialogHandlers.empty());
        EXPECT_EQ(ui.fileRequests.size(), 2u); // Back in the options dialog: the open dialog again
        expectSame(onScreen(f), before);
        EXPECT_TRUE(f.unsavedBeats());
        EXPECT_EQ(workFolders(), folders);
        for (const auto& d : ui.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d;
        ui.unexpectedDialogs.clear();
    }

    // A file that passes: the question after its options dialog, then its reader window.
    writeFile(path, recording(0, ""));
    ui.messages.clear();
    seen.clear();
    ui.openChoices = {platform::ui::FileChoice{path, FormatInfo(rfText)->filterIndex}};
    ui.answers = {platform::ui::No};
    ui.whileShown = [&](const testing_support::ShownMessage& m) { seen.push_back(m.text); };
    ui.dialogHandlers = {options(true), [&](QDialog& d) {
                             auto* w = dynamic_cast<TTextWindow*>(&d);
                             if (!w) return int(QDialog::Rejected);
                             seen.push_back("reader, Continue");
                             w->show();
                             QTest::mouseClick(w->OKBtn, Qt::LeftButton);
                             w->hide();
                             return w->result();
                         }};
    f.action("Open1")->trigger();
    ui.whileShown = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"options, Continue", "Save RR Interval File?", "reader, Continue"}));
    EXPECT_EQ(OpenedFilePath, path);
    EXPECT_EQ(RecordingFormat, rfText);
    EXPECT_GT(BeatCount, 0);
}

// Preferences > ECG Diagram > Center set to yellow with its colour button, Plot and R Marker set too,
// OK: the next ECG window drawn (a right click on the RR chart) has those colours, and so has one
// drawn after a restart. The ECG chart has no left axis; the Markers button is never drawn pressed
// while it is disabled.
TEST_F(OpenKeeps, TheEcgColoursChosenInPreferencesStay) {
    form.reset();
    RemoveWorkDir();
    TMainForm& f = detected(start(), prog.path(), {1280, 800});
    EXPECT_FALSE(f.chart(2)->leftAxis().isVisible());

    const QColor center(Qt::yellow), plot(0, 0, 160), marker(200, 0, 100);
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = dynamic_cast<TDesktopForm&>(d);
        ui.dialogHandlers.push_back([&](QDialog& c) { // the colour dialog of the Center button
            dynamic_cast<QColorDialog&>(c).setCurrentColor(center);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(p.colorButton("Edit16"), Qt::LeftButton);
        p.swatch("Edit10")->setColorValue(shared::ColorToOptionValue(plot));
        p.swatch("Edit15")->setColorValue(shared::ColorToOptionValue(marker));
        p.ButtonOKClick();
        return p.result();
    });
    f.action("Preferences1")->trigger();
    EXPECT_TRUE(ui.dialogHandlers.empty());
    auto ecgColours = [](TMainForm& m) {
        m.Chart1MouseDown(Qt::RightButton, m.chart(1)->toPixel(QPointF(TMainForm::XOf(30.0), 800)).toPoint());
        EXPECT_GT(m.series("FastLineSeries1")->count(), 0u);
        return std::vector<QColor>{m.series("Series6")->color(), m.series("FastLineSeries1")->color(),
                                   m.series("Series2")->color()};
    };
    const std::vector<QColor> chosen{center, plot, marker};
    EXPECT_EQ(ecgColours(f), chosen);
    QTest::qWait(100);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(testing_support::lookFile("pramo_ecg_no_left_axis.png"))));

    // Restart: the settings are saved at exit (as shipped) and read again at start.
    AutosaveRri = 1;
    ShowMarkers = true; // markers on, as the user may leave them
    closeForm();
    ResetProgramData();
    TMainForm& again = start();
    ASSERT_TRUE(ShowMarkers);
    // Nothing to show yet: the Markers button is disabled and not pressed, whatever the setting.
    EXPECT_FALSE(again.button("sbShowMar")->isEnabled());
    EXPECT_FALSE(again.button("sbShowMar")->isChecked());
    detected(again, prog.path(), {1280, 800});
    EXPECT_EQ(ecgColours(again), chosen);
    EXPECT_FALSE(again.chart(2)->leftAxis().isVisible());
}

// View, then File > Open of another recording and Continue: the detection ends in the editor, and the
// right panel is the editor's: its procedure text and the ECG zoom buttons, not the viewer's text.
TEST_F(OpenKeeps, ADetectionAfterTheViewerShowsTheEditorsPanel) {
    TMainForm& f = *form;
    openExample();
    ASSERT_FALSE(HasFatalFailure());
    f.button("sbDedi")->click();
    ASSERT_EQ(ViewMode, 4);
    QApplication::processEvents();
    ASSERT_TRUE(f.label("Memo2")->isVisible());
    ASSERT_FALSE(f.panel("EcgZoomButtons")->isVisible());

    fs::copy_file(prog.file("recs/example.edf"), prog.file("recs/zweite Aufnahme ü.edf"));
    ui.openChoices = {platform::ui::FileChoice{prog.file("recs/zweite Aufnahme ü.edf"), kEdfEntry}};
    ui.dialogHandlers.push_back(edfWindow([](TEdfWindow& w) { QTest::mouseClick(w.OKBtn, Qt::LeftButton); }));
    f.action("Open1")->trigger();
    ASSERT_TRUE(ui.dialogHandlers.empty());
    ASSERT_EQ(BeatCount, 2088);
    QApplication::processEvents();
    EXPECT_EQ(ViewMode, 3);
    EXPECT_TRUE(f.button("SbEDI")->isChecked());
    EXPECT_TRUE(f.label("Memo1")->isVisible());
    EXPECT_TRUE(f.label("Memo1")->text().startsWith("PROCEDURE\nRight click on the RRI chart"));
    EXPECT_FALSE(f.label("Memo2")->isVisible());
    for (const char* zoom : {"BitBtn1", "BitBtn2"}) EXPECT_TRUE(f.button(zoom)->isVisible()) << zoom;
    EXPECT_TRUE(f.button("BitBtn1")->isEnabled());
    QTest::qWait(100);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(testing_support::lookFile("pramo_editor_panel_after_viewer.png"))));
}
