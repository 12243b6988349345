// Event markers, the preferences dialog, the Y axis and one-value dialogs, and the repository.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "PramoFixture.h"
#include "fileprep/core/Desktop.h"
#include "fileprep/core/Dialogs.h"
#include "fileprep/core/MarkerFile.h"
#include "fileprep/core/Reposit.h"
#include "fileprep/core/Repository.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "shared/Exampel.h"
#include "shared/MarkerDlg.h"
#include "shared/OptionControls.h"
#include "shared/StrCon.h"
#include "support/EntryRefusal.h"

using namespace pramo;
using testing_support::readFile;
using testing_support::writeFile;

// Drives the main form's marker, preferences, Y scale, ECG window and Repository commands and
// checks what the user sees and what is kept. A dialog test calls start(), queues handlers in
// ui.dialogHandlers and then runs a command; a handler fills in the dialog the command opens, and
// its return value stands for the modal result. Messages are collected in ui.messages and
// questions take their replies from ui.answers, so handlers and replies have to be in place before
// the command runs. The settings are globals shared with the program, so results are read back
// from them, from Ini() and from files.
class Dialogs : public PramoFixture {
protected:
    // Writes 200 lines of end time and interval, from 800 ms to 160000 ms, and loads and draws
    // them through the form. It uses form, so start() has to come first.
    void loadBeats() {
        std::string list;
        for (int i = 1; i <= 200; ++i) list += std::to_string(i * 800) + "\t800\r\n";
        writeFile(WorkFile(kBeatListFile), list);
        // The form is told where the list lies before the three calls below prepare the charts,
        // load the list and draw it.
        BeatListFileName = WorkFile(kBeatListFile);
        form->PripraviGrafe();
        form->FileNalozi();
        form->FileNarisi();
    }
    // Takes lines of a time in ms, a tab and a text, and puts the result in force as if a marker
    // file had been loaded. It also switches TimeAxisHMS off, so a test that wants clock time has
    // to set that flag after this call, not before it.
    void setMarkers(const std::string& text) {
        TimeAxisHMS = false;
        SetProgramMarkers(ParseMarkerFile(text));
        MarkersPresent = true;
        ShowMarkers = true;
    }
};

// A scripted user who presses OK; returns the dialog's result like a modal run.
template <class D, class F> std::function<int(QDialog&)> play(F f) {
    // The result starts as Rejected, so a script that never gets the dialog to accept counts as a
    // cancel. The cast to D is unchecked: handlers must be queued in the order in which the
    // dialogs open. f is copied into the handler, but what f itself captured by reference must
    // outlive the command.
    return [f](QDialog& d) {
        d.setResult(QDialog::Rejected);
        f(static_cast<D&>(d));
        return d.result();
    };
}

// Paints on a plain image in place of a chart and reads one pixel row back. Comparing the whole
// list of red columns also proves the width: a line two pixels wide, or one drawn twice side by
// side, would add columns.
TEST_F(Dialogs, MarkersAreDrawnAsOneLineEach) {
    start();
    loadBeats();
    setMarkers("10000\tA\r\n50000\tB\r\n90000\tC\r\n");
    EventMarkerColor = 0x0000FF; // red
    QImage img(400, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    platform::chart::OverlayContext ctx;
    // Maps 0 to 100 s onto 400 pixels, 4 pixels a second, so the markers at 10, 50 and 90 s belong
    // in columns 40, 200 and 360.
    ctx.map = {0, 0, 400, 100, 0, 100, 0, 1};
    form->NarisiMarkerje(p, ctx);
    p.end();
    std::vector<int> columns;
    for (int x = 0; x < 400; ++x)
        if (img.pixelColor(x, 50) == QColor(Qt::red)) columns.push_back(x);
    EXPECT_EQ(columns, (std::vector<int>{40, 200, 360}));
}

// Reads the list from inside the handler, while the dialog is open, and compares it once the
// command has returned. Times in seconds are rounded to one decimal: 47187 ms becomes 47.2.
TEST_F(Dialogs, MarkerListInSecondsOrClockTime) {
    start();
    setMarkers("12500\tStart\r\n47187\tTilt\r\n");
    std::string memo, heading;
    auto grab = play<shared::TMarkerDlgForm>([&](shared::TMarkerDlgForm& d) {
        memo = d.Memo->toPlainText().toStdString();
        heading = d.Heading->text().toStdString();
        d.accept();
    });
    // A handler serves one dialog, so grab is queued again before each of the three clicks.
    ui.dialogHandlers = {grab};
    form->SpeedButton3Click();
    EXPECT_EQ(heading, "Time (s)  -  Text");
    EXPECT_EQ(memo, "  12.5\t-  Start\n  47.2\t-  Tilt");
    setMarkers("307250\tStart\r\n");
    // Set after setMarkers, which has just cleared it.
    TimeAxisHMS = true;
    // The origin is a fraction of a day, here 13:00. The marker at 307250 ms is 5 min 7.25 s
    // later, hence 13:5:7:250, with no leading zeros.
    TimeOrigin = 13.0 / 24;
    ui.dialogHandlers = {grab};
    form->SpeedButton3Click();
    EXPECT_EQ(heading, "Time (h:m:s:ms)  -  Text");
    EXPECT_EQ(memo, "  13:5:7:250\t-  Start");
    // Past midnight of a recording started at 23:00: 2:05:07.25 later is 25:5:7:250, one moment.
    setMarkers("7507250\tNight\r\n");
    TimeAxisHMS = true;
    TimeOrigin = 23.0 / 24;
    ui.dialogHandlers = {grab};
    form->SpeedButton3Click();
    EXPECT_EQ(memo, "  25:5:7:250\t-  Night");
}

TEST_F(Dialogs, NoMarkersSaysSoAndTheButtonDoesNotStayDown) {
    TMainForm& f = start();
    MarkersPresent = false;
    // The second pass shows that the first one left the button able to go down and be refused
    // again.
    for (int i = 0; i < 2; ++i) {
        // A real click puts the button down before its handler runs; calling the handler directly
        // needs that done by hand.
        f.button("sbShowMar")->setChecked(true);
        f.sbShowMarClick();
        EXPECT_EQ(ui.lastText(), "No Event Markers in this file!");
        EXPECT_FALSE(f.button("sbShowMar")->isChecked());
    }
    setMarkers("1000\tA\r\n");
    // setMarkers left ShowMarkers on while the button is up, so this click has to switch the
    // markers off and store that choice as "0".
    f.sbShowMarClick();
    EXPECT_FALSE(ShowMarkers);
    EXPECT_EQ(f.Ini().value("Markers", "show"), "0");
}

// Checks first that opening the preferences and pressing OK changes no option, then that the
// default button fills in the constants that go with the recording format and the small animal
// flag.
TEST_F(Dialogs, PreferencesKeepEveryOptionNumberAndDefaultFollowsTheEdition) {
    start();
    auto& row = CfgOptionTable[1];
    // Each option gets a number made from its own index, such as 13007 for option 13, so two
    // options swapped between the dialog and the table would show up in the comparison.
    for (int k : {1, 2, 3, 4, 5, 6, 7, 9, 13, 14, 18, 48, 78, 79, 80, 81, 82, 83, 84, 87}) row[k] = k * 1000 + 7;
    row[10] = 1, row[11] = 0, row[73] = 0, row[76] = 1, row[46] = 4, row[96] = 6;
    // Has to be a copy: row is a reference into CfgOptionTable, which OK writes to.
    const TOptionRow before = row;
    ui.dialogHandlers = {play<TDesktopForm>([](TDesktopForm& d) { d.ButtonOKClick(); })};
    form->Preferences1Click();
    EXPECT_EQ(CfgOptionTable[1], before);

    // consts holds, in order, the values expected for NN, R, RR, Time2 and No2. The MedNatic
    // branch below compares entries 0, 1 and 4, the standard branch entries 0, 2 and 3.
    struct Case {
        int format;
        bool smallAnimal;
        std::array<int, 5> consts;
        double scale;
    };
    const Case cases[] = {{rfEdf, false, {9, -1800, 500, 200, 64}, 1},
                          {rfMedNatic, false, {4, -800, 50, 50, 32}, 3},
                          {rfEdf, true, {9, -1800, 100, 100, 64}, 1}};
    for (const Case& c : cases) {
        RecordingFormat = c.format;
        SmallAnimal = c.smallAnimal;
        // Cleared so that a value left by the previous case cannot pass for the defaults, and so
        // that the MedNatic case can tell that StdConstNN was not touched.
        StdConstNN = MedNaticConstNN = 0;
        ui.dialogHandlers = {play<TDesktopForm>([](TDesktopForm& d) {
            d.SpeedButton1->setChecked(true);
            d.ButtonDefClick();
            d.ButtonOKClick();
        })};
        form->Preferences1Click();
        // The two kinds of recording keep their constants in separate sets of globals, so the
        // format decides which set has to have changed.
        if (c.format == rfMedNatic) {
            EXPECT_EQ(MedNaticConstNN, c.consts[0]);
            EXPECT_EQ(MedNaticConstR, c.consts[1]);
            EXPECT_EQ(MedNaticConstNo2, c.consts[4]);
            EXPECT_DOUBLE_EQ(MedNaticDetectorScale, c.scale);
            EXPECT_EQ(StdConstNN, 0); // the standard settings are left alone
        } else {
            EXPECT_EQ(StdConstNN, c.consts[0]);
            EXPECT_EQ(DetectorConstRR, c.consts[2]);
            EXPECT_EQ(StdConstTime2, c.consts[3]);
            EXPECT_DOUBLE_EQ(StdDetectorScale, c.scale);
        }
    }
    // The flag is a global and is put back. The stored "zak" below is still the 100 that OK wrote
    // in the last case, the small animal one.
    SmallAnimal = false;
    EXPECT_EQ(form->Ini().value("R-wave Detector", "zak"), "100");
}

// Zero is a number, so it is the lower bound of 0.01 that refuses it. The handler does not close
// the dialog itself, so the run ends as a cancel and the 0.5 in force must remain.
TEST_F(Dialogs, PreferencesRefuseALowFrequencyOfZeroNamingTheRangeTheyTake) {
    start();
    ui.dialogHandlers = {play<TDesktopForm>([](TDesktopForm& d) {
        d.fBPlEdit->setText("0"); // outside the range the message names
        d.ButtonOKClick();
    })};
    form->Preferences1Click();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.lastText(), "Invalid Low Frequency entry!\n(Value must be in the range of 0.01 to 5 Hz)");
    EXPECT_DOUBLE_EQ(FilterLowFreq, 0.5);
}

// Every number entry of the preferences, the Y axis and the ECG window dialogs, through their menu
// commands: no number, nothing, or a value beyond the entry's range is refused by OK with the entry's
// message and the focus on it; the user then cancels and nothing is kept.
TEST_F(Dialogs, EveryNumberEntryRefusesTextEmptinessAndRange) {
    // Runs 8 entries with 3 texts each, 24 dialogs in all. typeConfirmOrGiveUp types the text,
    // presses OK and notes in seen what happened; the globals are compared with copies taken just
    // before.
    TMainForm& f = start();
    using Pick = testing_support::EntryPick;
    using Case = testing_support::CommandEntryCase;
    const std::string detector = "Invalid entry!";
    // The detector's entries are left as "Advanced" closed them: the refusal opens them again.
    auto pref = [](int n) -> Pick { return [n](QDialog& d) { return static_cast<TDesktopForm&>(d).nEdit(n); }; };
    // Gives a pick for one of the two limits. Automatic has to be off first, because under it the
    // limits are not checked and OK would take any text; FormCreate is run again after the box
    // changes.
    auto yscale = [](bool max) -> Pick {
        return [max](QDialog& d) {
            auto& y = static_cast<TYscDlgForm&>(d);
            y.CheckYAuto->setChecked(false);
            y.FormCreate();
            return max ? y.maxEdit : y.minEdit;
        };
    };
    // A row holds the name used in the trace, the command that opens the dialog, the way to the
    // entry, a number beyond its range and the refusal expected. The numbers with a stated range
    // lie close outside it, such as 101 for 1 to 100 and 21 for 2 to 20.
    const Case cases[] = {
        {"Const NN", [&] { f.Preferences1Click(); }, pref(1), "1000001", detector},
        {"Const No2", [&] { f.Preferences1Click(); }, pref(5), "-1000001", detector},
        {"Scale", [&] { f.Preferences1Click(); }, pref(6), "0", detector},
        {"filter low", [&] { f.Preferences1Click(); },
         [](QDialog& d) { return static_cast<TDesktopForm&>(d).fBPlEdit; }, "5.5",
         "Invalid Low Frequency entry!\n(Value must be in the range of 0.01 to 5 Hz)"},
        {"filter high", [&] { f.Preferences1Click(); },
         [](QDialog& d) { return static_cast<TDesktopForm&>(d).fBPhEdit; }, "101",
         "Invalid High Frequency entry!\n(Value must be in the range of 1 to 100 Hz)"},
        {"Y maximum", [&] { f.Yscale1Click(); }, yscale(true), "10001", "Invalid MAXIMUM entry!"},
        {"Y minimum", [&] { f.Yscale1Click(); }, yscale(false), "-1", "Invalid MINIMUM entry!"},
        {"ECG window", [&] { f.ECGWindow1Click(); },
         [](QDialog& d) { return static_cast<TDialgForm&>(d).stevEdit; }, "21",
         "Invalid entry!\n(Value must be in the range of 2 to 20 s)"},
    };
    for (const Case& c : cases)
        for (const std::string& text : {std::string("abc"), std::string(), std::string(c.outOfRange)}) {
            SCOPED_TRACE(testing::Message() << c.name << ", entry \"" << text << "\"");
            // Taken anew for each text, so that a value wrongly kept is reported under the entry
            // and text that caused it. auto makes a copy of the whole table here, not a reference.
            const auto options = CfgOptionTable;
            const double low = FilterLowFreq, high = FilterHighFreq, scale = DetectorScale;
            const int nn = DetectorConstNN, yMax = YScaleMax, yMin = YScaleMin, window = EcgEditorWindow;
            const bool yAuto = YAutoScale;
            // The lookup yields an optional, so a key that was absent before must be absent
            // afterwards too.
            const auto yKey = f.Ini().value("Y scale", "minimum");
            testing_support::EntryRefusal seen;
            ui.dialogHandlers = {testing_support::typeConfirmOrGiveUp(c.pick, text, ui, seen)};
            c.command();
            // An empty queue shows that the command did open its dialog. Without that, the
            // comparisons below would hold simply because nothing had happened.
            EXPECT_TRUE(ui.dialogHandlers.empty());
            testing_support::expectRefused(seen, c.refusal);
            EXPECT_EQ(CfgOptionTable, options);
            EXPECT_EQ(FilterLowFreq, low);
            EXPECT_EQ(FilterHighFreq, high);
            EXPECT_EQ(DetectorScale, scale);
            EXPECT_EQ(DetectorConstNN, nn);
            EXPECT_EQ(YScaleMax, yMax);
            EXPECT_EQ(YScaleMin, yMin);
            EXPECT_EQ(YAutoScale, yAuto);
            EXPECT_EQ(f.Ini().value("Y scale", "minimum"), yKey);
            EXPECT_EQ(EcgEditorWindow, window);
        }
}

// The detector's Scale typed into Preferences (on the settings the build ships) is kept as typed, shown
// so when they are opened again and taken back by OK there, also when only a colour was changed.
TEST_F(Dialogs, PreferencesShowTheScaleAsTypedAndTakeItAgain) {
    TMainForm& f = start();
    // Read before the dialogs run; it is the row of CfgOptionTable in which the colour is looked
    // up further down.
    const int set = ActiveOptionSet;
    // Neither 0.04 nor 0.15 has an exact binary form, so a detour through another unit or
    // precision could change the last bits. The checks use EXPECT_EQ on the double, which allows
    // no such difference.
    const struct {
        const char* typed;
        double value;
    } cases[] = {{"0.04", 0.04}, {"0.15", 0.15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.messages.clear();
        // Ends a handler the way the user does, with the mouse on OK. The dialog was shown by
        // hand, so it is hidden by hand too, and its result is returned whether or not OK
        // accepted.
        auto ok = [](TDesktopForm& d) {
            QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
            d.hide();
            return d.result();
        };
        ui.dialogHandlers = {[&](QDialog& dialog) {
            auto& d = static_cast<TDesktopForm&>(dialog);
            d.show();
            // Zero is QDialog::Rejected. Clearing it here means that the result read in ok() comes
            // from this run's click on OK.
            d.setResult(0);
            // The page is brought to the front so that its button and entry are visible when the
            // simulated mouse and keys reach them.
            d.PageControl1->setCurrentWidget(d.PageControl1->findChild<QWidget*>("RWaveDetector"));
            QTest::mouseClick(d.SpeedButton1, Qt::LeftButton); // "Advanced ..."
            d.nEdit(6)->clear();
            // Typed key by key, so the text passes through the entry's own handling of input,
            // which setText would bypass.
            QTest::keyClicks(d.nEdit(6), c.typed);
            return ok(d);
        }};
        f.Preferences1Click();
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        EXPECT_EQ(DetectorScale, c.value);
        EXPECT_EQ(f.Ini().value("R-wave Detector", "scale"), c.typed);

        QString shown;
        // Two handlers are needed: the click on the colour button in the first opens a colour
        // dialog, which takes the second while the first is still running.
        ui.dialogHandlers = {[&](QDialog& dialog) {
                                 auto& d = static_cast<TDesktopForm&>(dialog);
                                 d.show();
                                 d.setResult(0);
                                 // Read before anything is changed, so it is the text the dialog
                                 // itself made from the stored scale.
                                 shown = d.nEdit(6)->text();
                                 QTest::mouseClick(d.colorButton("Edit1"), Qt::LeftButton);
                                 return ok(d);
                             },
                             [](QDialog& colours) {
                                 static_cast<QColorDialog&>(colours).setCurrentColor(QColor(0x12, 0x34, 0x56));
                                 return int(QDialog::Accepted);
                             }};
        f.Preferences1Click();
        EXPECT_EQ(shown.toStdString(), c.typed);
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        // Colours are stored with red in the lowest byte: red 0x12, green 0x34 and blue 0x56 give
        // 0x563412.
        EXPECT_EQ(CfgOptionTable[set][1], 0x563412); // the colour taken: OK went through
        EXPECT_EQ(DetectorScale, c.value);
        // Put back so that in the second case the colour can only be there if that case's own OK
        // took it.
        CfgOptionTable[set][1] = 0;
    }
}

// A number with more decimals than an entry of the Preferences keeps, typed and confirmed with OK, is
// refused saying what the entry takes (a whole number, or at most its decimals); nothing is kept.
TEST_F(Dialogs, PreferencesRefuseMoreDecimalsThanAnEntryKeeps) {
    // Every text typed here lies within its entry's range, for example 0.045 between 0.01 and
    // 10000, so the number of decimals alone can cause the refusal.
    TMainForm& f = start();
    using Case = testing_support::CommandEntryCase;
    auto pref = [](int n) -> testing_support::EntryPick {
        return [n](QDialog& d) { return static_cast<TDesktopForm&>(d).nEdit(n); };
    };
    auto open = [&] { f.Preferences1Click(); };
    // The field outOfRange carries the text with too many decimals in this table. Const NN and the
    // high frequency take whole numbers, Scale and the low frequency two decimals, and the
    // refusals differ accordingly.
    const Case cases[] = {
        {"Const NN", open, pref(1), "9.5",
         "Invalid entry!\r\n(Const NN must be a whole number in the range of -1000000 to 1000000)"},
        {"Scale", open, pref(6), "0.045",
         "Invalid entry!\r\n(Scale must be in the range of 0.01 to 10000 with at most 2 decimals)"},
        {"filter low", open, [](QDialog& d) { return static_cast<TDesktopForm&>(d).fBPlEdit; }, "0.125",
         "Invalid Low Frequency entry!\n(Value must be in the range of 0.01 to 5 Hz with at most 2 decimals)"},
        {"filter high", open, [](QDialog& d) { return static_cast<TDesktopForm&>(d).fBPhEdit; }, "40.5",
         "Invalid High Frequency entry!\n(Value must be a whole number in the range of 1 to 100 Hz)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies of the four settings the rows try to change; all four are compared after each
        // row, so a refusal that still stored a neighbouring entry would fail as well.
        const double scale = DetectorScale, low = FilterLowFreq, high = FilterHighFreq;
        const int nn = DetectorConstNN;
        testing_support::EntryRefusal seen;
        ui.dialogHandlers = {testing_support::typeConfirmOrGiveUp(c.pick, c.outOfRange, ui, seen)};
        c.command();
        testing_support::expectRefused(seen, c.refusal);
        EXPECT_EQ(DetectorScale, scale);
        EXPECT_EQ(FilterLowFreq, low);
        EXPECT_EQ(FilterHighFreq, high);
        EXPECT_EQ(DetectorConstNN, nn);
    }
}

// An empty binary extension would make the open dialog's entry read "(*.)" and list nothing: OK
// refuses it naming the box, on its page with the focus on it; nothing is kept.
TEST_F(Dialogs, PreferencesRefuseAnEmptyBinaryExtension) {
    TMainForm& f = start();
    const std::string binary = BinaryFileExt;
    ASSERT_EQ(binary, "bin"); // as the settings the build ships have it
    // All three start at the value that fails the test, so a handler that never ran cannot look
    // like a success.
    bool stayed = false, focused = false, page = false;
    ui.dialogHandlers = {[&](QDialog& dialog) {
        auto& d = static_cast<TDesktopForm&>(dialog);
        d.show();
        d.setResult(0);
        // Two blanks instead of no text: an extension made of spaces has to count as empty too.
        d.eecgext->setText("  ");
        QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
        // The result is still the 0 set above only if OK did not close the dialog.
        stayed = d.result() == 0;
        focused = d.focusWidget() == d.eecgext;
        page = d.PageControl1->currentWidget()->objectName() == "General";
        d.hide();
        // After the refusal the script gives up, so the command goes on as after Cancel and must
        // keep nothing.
        return int(QDialog::Rejected);
    }};
    f.Preferences1Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.lastText(), "Invalid BINARY FILE EXTENSION entry!\r\n(BINARY FILE EXTENSION must not be empty)");
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(page);
    EXPECT_EQ(BinaryFileExt, binary);
    // The menu text is made from the extension, so it would show a refused one even if the setting
    // had been put back.
    EXPECT_EQ(f.action("w2")->text().toStdString(), "Binary Format - Single Channel File (*.bin)");
}

// A band whose low limit is at or above its high limit is refused in the dialog, typed and
// confirmed as a user does; the limits in force stay.
TEST_F(Dialogs, PreferencesRefuseReversedFilterLimits) {
    start();
    // One pair is reversed and one equal. Each number is within its own entry's range, 0.01 to 5
    // and 1 to 100, so it is the comparison of the two that refuses them.
    for (const auto& [low, high] : {std::pair{"4", "3"}, std::pair{"3", "3"}}) {
        SCOPED_TRACE(testing::Message() << low << " to " << high);
        ui.messages.clear();
        // closed starts as true, the failing value, so the test also fails if the dialog was never
        // opened.
        bool closed = true, focused = false;
        ui.dialogHandlers = {[&, low = low, high = high](QDialog& dialog) {
            auto& d = static_cast<TDesktopForm&>(dialog);
            d.show();
            d.PageControl1->setCurrentWidget(d.PageControl1->findChild<QWidget*>("ECGFilter"));
            d.setResult(0);
            d.fBPlEdit->clear();
            QTest::keyClicks(d.fBPlEdit, low);
            d.fBPhEdit->clear();
            QTest::keyClicks(d.fBPhEdit, high);
            QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
            closed = d.result() != 0;
            focused = d.focusWidget() == d.fBPlEdit;
            d.hide();
            // An open dialog is ended as a cancel. If OK did close it, the true result is passed
            // on, so the command stores what it accepted and the checks below can see it.
            return closed ? d.result() : int(QDialog::Rejected);
        }};
        form->Preferences1Click();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.lastText(), "Invalid Low Frequency entry!\n(The low frequency must be below the high frequency)");
        EXPECT_FALSE(closed);
        EXPECT_TRUE(focused);
        EXPECT_DOUBLE_EQ(FilterLowFreq, 0.5);
        EXPECT_DOUBLE_EQ(FilterHighFreq, 40);
    }
    // Below it, the pair is kept.
    ui.messages.clear();
    // The same 3 and 4 in the right order. This shows that the refusals above came from the order
    // and not from the numbers themselves.
    ui.dialogHandlers = {play<TDesktopForm>([](TDesktopForm& d) {
        d.fBPlEdit->setText("3");
        d.fBPhEdit->setText("4");
        d.ButtonOK->click();
    })};
    form->Preferences1Click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_DOUBLE_EQ(FilterLowFreq, 3);
    EXPECT_DOUBLE_EQ(FilterHighFreq, 4);
}

// The preferences' texts are lines of the settings file: an extension pasted with its line end is
// kept without it; a folder with a line break inside is refused by name, the box keeps it, the focus
// goes to it and nothing is kept.
TEST_F(Dialogs, PreferencesKeepEachTextOnOneLine) {
    start();
    // Both settings start with values that differ from what the cases enter, so a setting that was
    // not written cannot pass for one that was.
    TxtExtension = "TXT";
    RrDir = "/rri";
    const struct {
        const char* name;
        QString extension, folder;
        std::string refusal; // "" when kept
    } cases[] = {
        {"line end pasted with the extension", "csv\r\n", "/out", ""},
        {"line break inside the folder", "csv", "/out\nB",
         "\"RRI File Path\" holds a line break, which the preferences cannot keep: its file holds the text on "
         "one line.\nRemove the line break; nothing was saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        bool closed = true, focused = false;
        QString kept;
        ui.dialogHandlers = {[&](QDialog& dialog) {
            auto& d = static_cast<TDesktopForm&>(dialog);
            d.show();
            d.setResult(0);
            d.CheckBoxRRIpath->setChecked(false);
            // The line end comes in through the clipboard and Ctrl+V, the way a user would bring
            // it in; selecting everything first makes the paste replace the old extension.
            QGuiApplication::clipboard()->setText(c.extension);
            d.TXTextEdit->setFocus();
            d.TXTextEdit->selectAll();
            QTest::keyClick(d.TXTextEdit, Qt::Key_V, Qt::ControlModifier);
            // Set directly, with the line break inside the text. kept is read after OK to show
            // that the refusal did not alter what the user entered.
            d.RRDirEdit->setText(c.folder);
            QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
            closed = d.result() != 0;
            focused = d.focusWidget() == d.RRDirEdit;
            kept = d.RRDirEdit->text();
            d.hide();
            return closed ? d.result() : int(QDialog::Rejected);
        }};
        form->Preferences1Click();
        if (c.refusal.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
            EXPECT_TRUE(closed);
            EXPECT_EQ(TxtExtension, "csv");
            EXPECT_EQ(RrDir, "/out");
            // The first case ends here; what follows applies to a refusal only.
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.lastText(), c.refusal);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(focused);
        EXPECT_EQ(kept, c.folder);
        // "/out" is what the first case stored, so the cases depend on their order: the second one
        // must leave that folder in force and not take "/out" with "B" on a second line.
        EXPECT_EQ(RrDir, "/out");
    }
}

TEST_F(Dialogs, YScaleRefusesMinimumNotBelowMaximumAndAsksAgain) {
    start();
    int shown = 0;
    // Makes a handler that enters a fixed scale and presses OK, counting how often the dialog was
    // opened. The texts are kept as pointers, which is enough because string literals live as long
    // as the program.
    auto enter = [&](const char* mx, const char* mn) {
        return play<TYscDlgForm>([&shown, mx, mn](TYscDlgForm& d) {
            ++shown;
            d.CheckYAuto->setChecked(false);
            d.FormCreate();
            d.maxEdit->setText(mx);
            d.minEdit->setText(mn);
            d.OKBtnClick();
        });
    };
    // Equal limits are refused like reversed ones. The command then opens the dialog a second time
    // by itself, so a single Yscale1Click uses up both handlers.
    ui.dialogHandlers = {enter("500", "500"), enter("1400", "400")};
    form->Yscale1Click();
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Invalid Y SCALE entry!   (max<min)");
    EXPECT_EQ(ui.messages[0].buttons, platform::ui::BtnRetry);
    EXPECT_FALSE(YAutoScale);
    EXPECT_EQ(YScaleMax, 1400);
    EXPECT_EQ(form->Ini().value("Y scale", "minimum"), "400");
    // Limits of 400 and 1400 span 1000, for which the axis gets a step of 200.
    EXPECT_EQ(form->chart(1)->leftAxis().increment(), 200);

    // The entries' own refusals; the dialog stays open.
    ui.messages.clear();
    // These refusals come from the OK button inside the dialog, before the limits are compared: 0
    // with 100 and 100 with 20000 are both reversed, yet the message names the single entry. The
    // dialog does not accept, so each call of the command uses one handler.
    ui.dialogHandlers = {enter("0", "100"), enter("100", "20000")};
    form->Yscale1Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Invalid MAXIMUM entry!");
    form->Yscale1Click();
    EXPECT_EQ(ui.lastText(), "Invalid MINIMUM entry!");
    // The ECG window dialog is used directly here, without its menu command. 0 lies below the 2 s
    // that its range starts at.
    form->DialgForm()->stevEdit->setText("0");
    form->DialgForm()->OKBtnClick();
    EXPECT_EQ(ui.lastText(), "Invalid entry!");
}

// A refused entry never takes effect: after Retry the dialog shows it again for correction, and
// Cancel leaves the scale, both charts' axes and the stored keys as they were before the dialog. The
// next opening shows the scale in force. From the shipped settings (automatic) and from a fixed scale.
TEST_F(Dialogs, YScaleCancelAfterARefusedEntryKeepsTheScaleInForce) {
    // Each case runs on a newly started form, once with the settings as they come and once with a
    // fixed scale applied to the charts.
    struct Case {
        const char* what;
        bool fixed; // else the shipped settings
    };
    for (const Case& c : {Case{"shipped, automatic", false}, Case{"fixed 400 .. 1400", true}}) {
        SCOPED_TRACE(c.what);
        TMainForm& f = start();
        loadBeats();
        if (c.fixed) {
            YAutoScale = false;
            YScaleMin = 400;
            YScaleMax = 1400;
            // Setting the globals alone leaves the charts as they were; these calls bring them
            // into line before their state is recorded.
            f.ApplyYScale();
            f.DrawMarkerLine();
        }
        const bool autoBefore = YAutoScale;
        const double minBefore = YScaleMin, maxBefore = YScaleMax;
        // Collects what an axis shows, so that one comparison covers mode, both limits and step.
        // The comparison is exact, since the axis should not have been touched at all.
        struct AxisState {
            bool automatic;
            double min, max, increment;
            bool operator==(const AxisState&) const = default;
        };
        auto axis = [&](int n) {
            const platform::chart::Axis& a = f.chart(n)->leftAxis();
            return AxisState{a.isAutomatic(), a.minimum(), a.maximum(), a.increment()};
        };
        const AxisState rr = axis(1), detector = axis(3);
        // A key that does not exist reads as "none", so one that the dialog created by mistake
        // would be noticed as well.
        auto key = [&](const char* k) { return f.Ini().value("Y scale", k).value_or("none"); };
        const std::string keys = key("minimum") + " " + key("maximum") + " " + key("autoscale");

        struct Shown {
            bool automatic;
            QString max, min;
        };
        // Gathers what each opening shows: entry 0 is the first opening, 1 the one after Retry, 2
        // the later fresh one.
        std::vector<Shown> shown;
        auto look = [&shown](TYscDlgForm& d) {
            shown.push_back({d.CheckYAuto->isChecked(), d.maxEdit->text(), d.minEdit->text()});
        };
        ui.messages.clear();
        // The reply to the max<min message. It makes the command open the dialog again, and the
        // second handler then cancels that.
        ui.answers = {platform::ui::Retry};
        ui.dialogHandlers = {play<TYscDlgForm>([&](TYscDlgForm& d) {
                                 look(d);
                                 d.CheckYAuto->setChecked(false);
                                 d.FormCreate();
                                 d.maxEdit->setText("1000");
                                 d.minEdit->setText("1200");
                                 d.OKBtnClick();
                             }),
                             play<TYscDlgForm>([&](TYscDlgForm& d) {
                                 look(d);
                                 d.CancelBtn->click();
                             })};
        f.Yscale1Click();
        ASSERT_EQ(ui.texts(), std::vector<std::string>{"Invalid Y SCALE entry!   (max<min)"});
        ASSERT_EQ(shown.size(), 2u);
        // After Retry the dialog holds the refused 1000 and 1200 with Automatic off, in both
        // cases, even where the scale in force is automatic.
        EXPECT_FALSE(shown[1].automatic);
        EXPECT_EQ(shown[1].max, "1000");
        EXPECT_EQ(shown[1].min, "1200");
        EXPECT_EQ(YAutoScale, autoBefore);
        EXPECT_EQ(YScaleMin, minBefore);
        EXPECT_EQ(YScaleMax, maxBefore);
        EXPECT_TRUE(axis(1) == rr);
        EXPECT_TRUE(axis(3) == detector);
        EXPECT_EQ(key("minimum") + " " + key("maximum") + " " + key("autoscale"), keys);

        // Opened again: the scale in force, not the refused entry.
        ui.dialogHandlers = {play<TYscDlgForm>([&](TYscDlgForm& d) {
            look(d);
            d.CancelBtn->click();
        })};
        f.Yscale1Click();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[2].automatic, autoBefore);
        // The fresh opening must match the very first one, which in turn showed the maximum in
        // force; this rules out 1000 and 1200 having stayed behind in the dialog.
        EXPECT_EQ(shown[2].max, shown[0].max);
        EXPECT_EQ(shown[2].min, shown[0].min);
        EXPECT_EQ(shown[0].max, QString::number(maxBefore));
        EXPECT_TRUE(axis(1) == rr);
        // Destroys the form at the end of a pass, before start() builds the one for the next case.
        form.reset();
    }
}

// Under "Automatic" the limits are not checked; one that holds no number is not written as 0.
TEST_F(Dialogs, YScaleAutomaticKeepsTheKeyOfALimitThatHoldsNoNumber) {
    TMainForm& f = start();
    // A known value to find again: if "abc" were read as 0 and written, the key would no longer be
    // 300.
    f.Ini().writeInteger("Y scale", "minimum", 300);
    ui.dialogHandlers = {play<TYscDlgForm>([](TYscDlgForm& d) {
        // Automatic is switched off only to get the text into the entry, then on again before OK,
        // so the bad text is there when the settings are written.
        d.CheckYAuto->setChecked(false);
        d.FormCreate();
        d.minEdit->setText("abc");
        d.CheckYAuto->setChecked(true);
        d.FormCreate();
        d.OKBtn->click();
    })};
    f.Yscale1Click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(YAutoScale);
    EXPECT_EQ(f.Ini().value("Y scale", "minimum"), "300");
    EXPECT_EQ(f.Ini().value("Y scale", "autoscale"), "1");
}

// A plain test without the fixture, so it resets the program data itself. The letter has to be set
// before SetEditionFlags and both before the box is built, because its labels are read straight
// after construction.
TEST(AboutBox, EditionNames) {
    ResetProgramData();
    EditionLetter = 'l';
    SetEditionFlags();
    TAboutBox box;
    EXPECT_EQ(box.LabelPrgName->text(), "HRT");
    EXPECT_EQ(box.LabelPrg->text(), "Heart Rate Turbulence Analysis");
    EXPECT_EQ(box.windowTitle(), "About Vexa File Preparation");
    EXPECT_TRUE(box.FreeRes->text().endsWith(" %"));
    EditionLetter = 'b';
}

// The same fixture under a second name, which groups the Repository tests while loadBeats and
// setMarkers stay available.
class RepositoryForm : public Dialogs {};

// Saves an entry, deletes the work files and opens the entry again, so whatever is found
// afterwards was restored from the Repository.
TEST_F(RepositoryForm, SaveThenOpenRestoresTheWorkFilesAndTheRate) {
    start();
    loadBeats();
    // Only the name matters, not the folder: it gives the entry its base name, rec01, for the
    // .rpr, .rpd and .rpe files.
    OpenedFilePath = "/data/rec01.acq";
    // 160 s at 1000 Hz: the 200 beats of 800 ms lie within them.
    const std::string samples = std::string(320000, '\x01') + SampleTrailer(1000);
    writeFile(WorkFile(kSampleFile), samples);
    writeFile(WorkFile(kMarkerFile), "5000\tStart\r\n");
    form->Save1Click();
    EXPECT_EQ(ui.lastText(), "Data successfully saved to the Repository.");
    const std::string dir = prog.file("Repository");
    EXPECT_EQ(readFile(dir + "/rec01.rpd"), samples);
    EXPECT_EQ(readFile(dir + "/rec01.rpe"), "5000\tStart\r\n");
    // These 16 characters are the first line, with both numbers written to two decimals, and the
    // first digit of the next line, which starts with 1600.
    EXPECT_EQ(readFile(dir + "/rec01.rpr").substr(0, 16), "800.00\t800.00\r\n1");

    // A second save of the same name asks first.
    ui.answers = {platform::ui::No};
    form->Save1Click();
    EXPECT_EQ(ui.lastText(), "Repository file " + dir + "/rec01.rpr" +
                                 " already exists!\r\n\r\nDo you want to replace it?");

    for (const auto& f : {kSampleFile, kMarkerFile, kBeatListFile}) std::filesystem::remove(WorkFile(f));
    // Set to a wrong value on purpose. Opening has to take the rate from the end of the sample
    // file, and 1000 Hz corresponds to a factor of 2.0, as 500 Hz does to 1.0.
    RateFactor = 1;
    ui.dialogHandlers = {play<TRepositForm>([](TRepositForm& d) {
        // One form serves two commands: here it offers Open and hides Delete, while Clear1Click
        // shows it without Open. isVisibleTo asks about the button itself, so it works although
        // the dialog is not on screen.
        EXPECT_TRUE(d.Open->isVisibleTo(&d));
        EXPECT_FALSE(d.Delete->isVisibleTo(&d));
        d.FileListBox1->setCurrentRow(0);
        d.accept();
    })};
    form->Open2Click();
    EXPECT_EQ(readFile(WorkFile(kSampleFile)), samples);
    EXPECT_EQ(readFile(WorkFile(kMarkerFile)), "5000\tStart\r\n");
    EXPECT_DOUBLE_EQ(RateFactor, 2.0);
    EXPECT_DOUBLE_EQ(SamplesPerMs, 1.0);
    EXPECT_TRUE(FromRepository);
    EXPECT_EQ(BeatCount, 200);
    EXPECT_EQ(MarkerCount, 1);
    EXPECT_EQ(RriFileName, dir + "/rec01.rpr");
}

// A recording whose name holds blanks and letters beyond ASCII, 160000 samples at 1000 Hz (160000 ms,
// worked by hand) under beats to 160000 ms: Repository > Save leaves out the marker at 160001 ms and
// says so; the entry opens with the other. A marker put past the end by hand then refuses the open,
// naming the entry's marker file and its line.
TEST_F(RepositoryForm, MarkersOutsideTheRecordingOfANameBeyondAscii) {
    start();
    loadBeats();
    // The two escaped bytes are the UTF-8 form of one letter. They have to come back unchanged in
    // the file names and in the message.
    OpenedFilePath = prog.file("Aufnahmen/Langzeit EKG M\xC3\xBCller.acq");
    const std::string samples = std::string(320000, '\x01') + SampleTrailer(1000);
    writeFile(WorkFile(kSampleFile), samples);
    // The second marker lies 1 ms past the end, the closest whole time that must be left out.
    writeFile(WorkFile(kMarkerFile), "5000\tStart\r\n160001\tAfter the end\r\n");
    form->action("Save1")->trigger();
    EXPECT_EQ(ui.lastText(), "Data successfully saved to the Repository.\n1 event marker lies outside the recording "
                             "(the first at 160001 ms): the entry leaves it out.");
    // Ends with the dot, so the checks only add an extension to it.
    const std::string entry = prog.file("Repository/Langzeit EKG M\xC3\xBCller.");
    EXPECT_EQ(readFile(entry + "rpe"), "5000\tStart\r\n");
    EXPECT_EQ(readFile(entry + "rpd"), samples);

    // Messages are cleared on each call, so the texts compared afterwards belong to that opening
    // alone.
    const auto openEntry = [&] {
        ui.messages.clear();
        ui.dialogHandlers = {play<TRepositForm>([](TRepositForm& d) {
            d.FileListBox1->setCurrentRow(0);
            d.accept();
        })};
        form->action("Open2")->trigger();
    };
    openEntry();
    EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.texts());
    EXPECT_TRUE(FromRepository);
    EXPECT_EQ(BeatCount, 200);
    EXPECT_EQ(MarkerCount, 1);
    // MarkerTimes counts from 1 and holds seconds: the 5000 ms of the file become 5.0.
    EXPECT_DOUBLE_EQ(MarkerTimes[1], 5.0);

    writeFile(entry + "rpe", "5000\tStart\r\n170000\tLate\r\n");
    openEntry();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{
                              "Line 2 of the marker file " + entry + "rpe gives the time 170000, which the recording "
                              "does not hold: a marker's time lies from 0 to 160000 ms, the length of the entry's "
                              "160000 samples at 1000 Hz.\nThe Repository entry Langzeit EKG M\xC3\xBCller.rpr was not "
                              "opened."});
}

// The work file carries no rate here, so Save has to add one: a factor of 0.5 stands for 250 Hz,
// and that is what the copy must end with.
TEST_F(RepositoryForm, SampleFileWithoutTrailerGetsTheRateInForce) {
    start();
    loadBeats();
    OpenedFilePath = "/data/adc.ch1";
    RateFactor = 0.5;
    // 160 s at 250 Hz, as long as the beats.
    writeFile(WorkFile(kSampleFile), std::string(80000, '\x02'));
    form->Save1Click();
    EXPECT_EQ(readFile(prog.file("Repository/adc.rpd")), std::string(80000, '\x02') + SampleTrailer(250));
    // There was no marker file to save, so the entry must not have one, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(prog.file("Repository/adc.rpe")));
}

namespace {
// True when file b holds file a's bytes and then `tail`, compared a piece at a time.
bool holdsThenTail(const std::string& a, const std::string& b, const std::string& tail) {
    std::error_code ea, eb;
    const auto sizeA = std::filesystem::file_size(a, ea);
    // The sizes are compared first, which settles most differences without reading. Each call has
    // its own error code, so a file that cannot be measured gives false and not an exception.
    if (ea || std::filesystem::file_size(b, eb) != sizeA + tail.size() || eb) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    // Pieces of 1 MiB keep memory use small however long the files are.
    std::vector<char> pa(1 << 20), pb(1 << 20);
    for (std::uintmax_t left = sizeA; left > 0;) {
        // The last piece is usually shorter. For 68400000 bytes the loop takes 65 full pieces and
        // then 242560 bytes, so a read never asks for more than a has left.
        const auto n = static_cast<std::streamsize>(std::min<std::uintmax_t>(left, pa.size()));
        fa.read(pa.data(), n);
        fb.read(pb.data(), n);
        // A short read sets the stream's fail state, so a file that ends early gives false before
        // stale buffer contents could be compared.
        if (!fa || !fb || !std::equal(pa.begin(), pa.begin() + n, pb.begin())) return false;
        left -= static_cast<std::uintmax_t>(n);
    }
    std::string rest(tail.size(), '\0');
    fb.read(rest.data(), static_cast<std::streamsize>(rest.size()));
    // gcount shows that the whole tail was there, and peek that nothing follows it.
    return fb.gcount() == static_cast<std::streamsize>(tail.size()) && rest == tail && fb.peek() == EOF;
}
} // namespace

// A 19-hour one-channel ECG at 500 Hz: 34 200 000 words, 68 400 000 bytes, more than one whole read
// (64 MiB) takes.
TEST_F(RepositoryForm, ARecordingLargerThanAWholeReadIsSavedAndOpened) {
    start();
    loadBeats();
    OpenedFilePath = "/data/day.bin";
    RateFactor = 1.0;
    const std::string work = WorkFile(kSampleFile);
    // 19 hours of 3600 s at 500 samples a second make 34200000 words; at two bytes each that
    // exceeds the 67108864 bytes of 64 MiB.
    constexpr std::uintmax_t words = 19ull * 3600 * 500;
    {
        // Sparse, with a few R-wave-like words where a whole read would be cut off.
        std::ofstream(work, std::ios::binary | std::ios::trunc).close();
        // Growing an empty file fills it with zeros, without writing 68 MB from the test.
        std::filesystem::resize_file(work, words * 2);
        // Opened for reading and writing, since opening for writing alone would cut the file back
        // to nothing. The enclosing block closes the stream, so the words are on disk before the
        // size is checked and the file saved.
        std::fstream f(work, std::ios::binary | std::ios::in | std::ios::out);
        // The first word, the last one before the 64 MiB boundary, at byte 67108862, and the last
        // one of the file. A copy that lost or repeated a piece would put one of them in the wrong
        // place.
        for (std::uintmax_t at : {std::uintmax_t(0), (std::uintmax_t(64) << 20) - 2, words * 2 - 2}) {
            f.seekp(static_cast<std::streamoff>(at));
            // Low byte first: 0x04B0 is 1200.
            f.write("\xb0\x04", 2); // 1200
        }
    }
    ASSERT_EQ(std::filesystem::file_size(work), 68400000u);
    form->Save1Click();
    EXPECT_EQ(ui.lastText(), "Data successfully saved to the Repository.");
    const std::string dir = prog.file("Repository");
    // No trailer in the work file: the rate in force (500 Hz) closes the copy.
    EXPECT_TRUE(holdsThenTail(work, dir + "/day.rpd", SampleTrailer(500)));
    EXPECT_EQ(readFile(dir + "/day.rpr").substr(0, 16), "800.00\t800.00\r\n1");

    for (const auto& f : {kSampleFile, kMarkerFile, kBeatListFile}) std::filesystem::remove(WorkFile(f));
    // The rate and the word count are given wrong values, so the checks below can only pass on
    // what opening the entry set.
    RateFactor = 2;
    SampleWordCount = 0;
    ui.messages.clear();
    ui.dialogHandlers = {play<TRepositForm>([](TRepositForm& d) {
        d.FileListBox1->setCurrentRow(0);
        d.accept();
    })};
    form->Open2Click();
    // Opening should say nothing; if it does, the text itself goes into the test's output.
    for (const auto& m : ui.messages) ADD_FAILURE() << "message: " << m.text;
    // The restored work file includes the closing words that Save added: 8 bytes, so 68400008
    // bytes, and the word count below is 4 higher as well.
    EXPECT_EQ(std::filesystem::file_size(WorkFile(kSampleFile)), 68400008u);
    EXPECT_EQ(SampleWordCount, 34200004);
    EXPECT_DOUBLE_EQ(RateFactor, 1.0);
    EXPECT_DOUBLE_EQ(SamplesPerMs, 0.5);
    EXPECT_EQ(SampleFileName, WorkFile(kSampleFile));
    EXPECT_EQ(BeatCount, 200);
    EXPECT_EQ(ViewMode, 3);
    EXPECT_GT(form->series("FastLineSeries1")->count(), 0);
}

// Save RR File of a recording in the repository whose entry cannot take the list of its saved RRI
// files: the record is saved whole, and the message says what a later Repository > Open will not know.
TEST_F(RepositoryForm, AnRriSaveTheEntryCannotRecordSaysSo) {
    start();
    loadBeats();
    OpenedFilePath = "/data/rec01.acq";
    form->Save1Click();
    ASSERT_EQ(ui.lastText(), "Data successfully saved to the Repository.");
    const std::string dir = prog.file("Repository");
    // A folder in place of the file makes writing it fail, and the child x matters too: a folder
    // that holds something cannot be deleted or replaced the way an empty one can.
    std::filesystem::create_directories(dir + "/rec01.rps/x");
    RriFileName = prog.file("rec01.rri");
    ui.messages.clear();
    // The result is Saved although a message follows, because the RRI file itself was written; the
    // last check reads it back.
    EXPECT_EQ(form->FileSave(), TSaveResult::Saved);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The Repository file " + dir +
                                       "/rec01.rps could not be written: Is a directory.\nAfter Repository > Open, the "
                                       "patient record beside rec01.rri is taken for another record's.");
    EXPECT_EQ(readFile(RriFileName).substr(0, 16), "800.00\t800.00\r\n1");
}

// A save that cannot be done says why before it asks anything, never that it succeeded, and leaves
// the earlier entry whole.
TEST_F(RepositoryForm, AFailedSaveSaysWhyAndKeepsTheEarlierEntry) {
    // spoil brings about the failure, given the Repository folder. said may hold {dir} and {work},
    // which stand for paths that are known only once the form has been started.
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> spoil;
        std::string said;
    };
    const Case cases[] = {
        {"the sample file is a folder",
         [](const std::string&) {
             std::filesystem::remove(WorkFile(kSampleFile));
             std::filesystem::create_directories(WorkFile(kSampleFile) + "/x");
         },
         "The sample file {work} cannot be read: Is a directory. Nothing was saved to the Repository."},
        {"the sample file is empty", [](const std::string&) { writeFile(WorkFile(kSampleFile), ""); },
         "The sample file {work} holds no sample.\nNothing was saved to the Repository."},
        {"the sample file holds its closing words alone",
         [](const std::string&) { writeFile(WorkFile(kSampleFile), SampleTrailer(500)); },
         "The sample file {work} holds no sample before the words that close it.\nNothing was saved to the "
         "Repository."},
        {"the sample file closes with a rate of 0 Hz",
         [](const std::string&) { writeFile(WorkFile(kSampleFile), std::string(160000, '\x01') + SampleTrailer(0)); },
         "The sample file {work} gives the sampling rate 0 Hz, which no recording has: a sample file's rate lies from "
         "1 to 32767 Hz.\nNothing was saved to the Repository."},
        {"a folder stands where the samples go",
         [](const std::string& dir) {
             // The file has to go first, since a folder cannot be created under the name of an
             // existing file. The child x keeps the new folder from being replaced like an empty
             // one.
             std::filesystem::remove(dir + "/rec01.rpd");
             std::filesystem::create_directories(dir + "/rec01.rpd/x");
         },
         "The recording cannot be saved to the Repository as\n{dir}/rec01.rpr\n"
         "rec01.rpd (sample file) cannot be replaced: Is a directory.\n\nNothing was saved to the Repository."},
        {"a folder stands where the beats go",
         [](const std::string& dir) {
             std::filesystem::remove(dir + "/rec01.rpr");
             std::filesystem::create_directories(dir + "/rec01.rpr/x");
         },
         "The recording cannot be saved to the Repository as\n{dir}/rec01.rpr\n"
         "rec01.rpr (beat list) cannot be replaced: Is a directory.\n\nNothing was saved to the Repository."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        loadBeats();
        const std::string dir = prog.file("Repository");
        // Starts from an empty folder, so that files left by the previous case cannot appear in
        // the listing checked at the end.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The texts start with "earlier ", which is how the check below recognises files that were
        // not overwritten.
        writeFile(dir + "/rec01.rpr", "earlier beats");
        writeFile(dir + "/rec01.rpd", "earlier samples");
        writeFile(WorkFile(kSampleFile), std::string(160000, '\x01') + SampleTrailer(500)); // 160 s
        OpenedFilePath = "/data/rec01.acq";
        // Spoiled last, after a sound entry and a sound work file are in place, so the only
        // obstacle is the one the case names.
        c.spoil(dir);
        ui.messages.clear();
        // Lies ready in case the program does ask whether to replace the entry. The question would
        // then appear in ui.texts() and fail the comparison.
        ui.answers = {platform::ui::Yes};
        form->Save1Click();
        std::string said = c.said;
        // Replaces the first occurrence of each placeholder, which is enough because no text holds
        // the same one twice.
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{dir}", dir}, {"{work}", WorkFile(kSampleFile)}})
            if (const auto at = said.find(key); at != std::string::npos) said.replace(at, key.size(), value);
        // Refused before the question whether to replace the entry.
        EXPECT_EQ(ui.texts(), std::vector<std::string>{said});
        for (const char* f : {"rec01.rpr", "rec01.rpd"})
            if (std::filesystem::is_regular_file(dir + "/" + f)) {
                EXPECT_EQ(readFile(dir + "/" + f).substr(0, 8), "earlier ") << f;
            }
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        // The full listing is compared, so a temporary file left behind by the failed save would
        // be found as well.
        EXPECT_EQ(names, (std::vector<std::string>{"rec01.rpd", "rec01.rpr"}));
        // remove_all and not remove, because the first case leaves a folder with a child at this
        // path.
        std::filesystem::remove_all(WorkFile(kSampleFile));
    }
}

TEST_F(RepositoryForm, ALongMarkerFileLoads255AndSaysHowManyWereLeftOut) {
    start();
    const std::string dir = prog.file("Repository");
    std::filesystem::create_directories(dir);
    // The markers lie within the beats (to 3000 ms), as an entry's without samples do.
    writeFile(dir + "/big.rpr", "800\t800\r\n1600\t800\r\n2400\t800\r\n3200\t800\r\n");
    std::string many;
    // Times from 10 to 3000 ms, all before the last beat at 3200 ms, so none is refused for its
    // time and only the limit of 255 applies: 300 - 255 = 45 left out.
    for (int i = 1; i <= 300; ++i) many += std::to_string(i * 10) + "\tm\r\n";
    writeFile(dir + "/big.rpe", many);
    ui.dialogHandlers = {play<TRepositForm>([](TRepositForm& d) {
        d.FileListBox1->setCurrentRow(0);
        d.accept();
    })};
    form->Open2Click();
    EXPECT_EQ(MarkerCount, 255);
    EXPECT_EQ(ui.lastText(), "The marker file holds 300 markers; the first 255 were loaded and 45 were left out.");
    EXPECT_DOUBLE_EQ(RateFactor, 1.0);
}

TEST_F(RepositoryForm, ManageModeDeletesTheSelectedEntryAfterAsking) {
    start();
    const std::string dir = prog.file("Repository");
    std::filesystem::create_directories(dir);
    // rec01b starts with the same letters as rec01. Deleting by a loose match on the name would
    // take it along, and the last check would notice.
    for (const char* f : {"rec01.rpr", "rec01.rpd", "rec01b.rpr"}) writeFile(dir + "/" + f, "x");
    ui.answers = {platform::ui::Yes};
    ui.dialogHandlers = {play<TRepositForm>([](TRepositForm& d) {
        EXPECT_FALSE(d.Open->isVisibleTo(&d));
        d.FileListBox1->setCurrentRow(0);
        // The list shows beat files only, so three files make two rows, and rec01.rpr comes first
        // because the dot sorts before the b.
        EXPECT_EQ(d.Edit1->text(), "rec01.rpr");
        d.DeleteClick();
        // Read while the dialog is still open: the list has to be refreshed after the deletion,
        // not just at the next opening.
        EXPECT_EQ(d.FileListBox1->count(), 1);
        d.reject();
    })};
    form->Clear1Click();
    EXPECT_EQ(ui.lastText(), "Are you sure you want to delete rec01.rpr in the Repository?");
    EXPECT_FALSE(std::filesystem::exists(dir + "/rec01.rpd"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/rec01b.rpr"));
}

TEST_F(Dialogs, WrongFormatNoticeNamesTheEditionsExample) {
    start();
    // The form belongs to the main form and outlives each run, so its labels can still be read
    // after the command has returned.
    shared::TExForm& ex = *form->ExForm();
    std::vector<std::string> l3, l4, l5;
    auto look = play<shared::TExForm>([&](shared::TExForm& d) {
        l3.push_back(d.Label3->text().toStdString());
        l4.push_back(d.Label4->text().toStdString());
        // A hidden label is noted as an empty text, so one list tells both whether it was shown
        // and what it said.
        l5.push_back(d.Label5->isVisibleTo(&d) ? d.Label5->text().toStdString() : "");
        // The picture is taken in the first run only, when the example file is not there yet.
        if (l3.size() == 1) {
            d.show();
            EXPECT_TRUE(d.grab().save(QString::fromStdString(testing_support::lookFile("pramo_notice_missing_example.png"))));
            d.hide();
        }
        d.accept();
    });
    // One handler for each of the two calls. The example file is created between them, so the
    // lists hold the notice without it at index 0 and with it at index 1.
    ui.dialogHandlers = {look, look};
    form->ExMessage(false, "an EDF/EDF+", "", "a.edf", "ECG-EDF_L_example.edf", "f.edf", "g.edf", "k.edf");
    std::filesystem::create_directories(prog.file("ECGsamples"));
    // The contents do not matter: that the file exists is enough to change the notice.
    writeFile(prog.file("ECGsamples/ECG-EDF_L_example.edf"), "0");
    form->ExMessage(false, "an EDF/EDF+", "", "a.edf", "ECG-EDF_L_example.edf", "f.edf", "g.edf", "k.edf");
    ASSERT_EQ(l3.size(), 2u);
    EXPECT_EQ(l3[0], "The file format should be identical to the format of the example file.");
    EXPECT_EQ(l3[1], "The file format should be identical to the format of the example file:");
    // Missing, the example is named by the place it belongs; present, by its path.
    EXPECT_EQ(l5[0], "Where the example file belongs: " + prog.file("ECGsamples/ECG-EDF_L_example.edf") + ".");
    EXPECT_EQ(l4[1], prog.file("ECGsamples/ECG-EDF_L_example.edf") + ".");
    EXPECT_EQ(l5[1], "");
    // One beep for each notice shown so far.
    EXPECT_EQ(ui.beeps.size(), 2u);
    EXPECT_EQ(ex.Label1->text().toStdString(), "Selected file is not an EDF/EDF+ compatible file.");
    ui.dialogHandlers = {look};
    // Passes the example name in another position than the calls above, with the others left
    // empty; this notice also shows Memo1.
    form->ExMessage(false, "an AcqKnowledge\x99 (ver.<4.0) format", "", "", "b.acq", "", "", "");
    EXPECT_TRUE(ex.Memo1->isVisibleTo(&ex));
}
