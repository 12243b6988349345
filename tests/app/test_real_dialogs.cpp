// Tavrin's commands through the widget-based Qt file dialogs and message box a user sees, played
// through their combo box, file-name field and buttons: the entry chosen decides the format opened
// and the kind of file saved.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ShippedProgram.h"
#include "analysis/ProgramWindows.h"
#include "analysis/core/DataEditor.h"
#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/Desktop.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/frame/AnalysisFrame.h"
#include "analysis/interchange/ConvertCommon.h"
#include "analysis/interchange/ConverterForms.h"
#include "ShippedProgram.h"
#include "shared/OptionControls.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "platform/sys/PathText.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"
#include "support/FolderState.h"
#include "support/PermissionBits.h"
#include "support/RealDialogs.h"
#include "support/RowingTable.h"
#include "support/Settle.h"
#include "support/TestFiles.h"
#include "support/TypeLetters.h"

using namespace tavrin;
using testing_support::settle;
namespace fs = std::filesystem;
namespace ui = platform::ui;

namespace {

// The real file dialogs and, when a test plays one, the real message box; the program's own
// dialogs and unplayed messages are recorded and answered Cancel, so a wrong turn fails the test
// instead of waiting on a window.
class RealFileDialogs : public ui::Prompter {
public:
    RealFileDialogs() : real_(ui::prompter()) { ui::setPrompter(this); }
    ~RealFileDialogs() override { ui::setPrompter(nullptr); }

    bool realExec = false;    // the next dialog of the program's own runs modally, for the test to play
    bool realMessage = false; // the next message goes to the real box
    int realMessages = 0;     // so many of the next messages go to real boxes
    std::vector<std::string> unexpected;

    int message(ui::MsgKind kind, const std::string& title, const std::string& text, int buttons,
                int defaultAnswer) override {
        if (std::exchange(realMessage, false) || realMessages-- > 0)
            return real_.message(kind, title, text, buttons, defaultAnswer);
        unexpected.push_back(platform::sys::plainText(text));
        return (buttons & ui::BtnCancel) ? ui::Cancel : defaultAnswer;
    }
    void beep(ui::BeepKind) override {}
    std::optional<ui::FileChoice> openFile(const ui::FileRequest& req) override { return real_.openFile(req); }
    std::optional<ui::FileChoice> saveFile(const ui::FileRequest& req) override { return real_.saveFile(req); }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> inputText(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    int execDialog(QDialog& dialog) override {
        if (std::exchange(realExec, false)) return real_.execDialog(dialog);
        if (readOwnDialog) readOwnDialog(dialog);
        unexpected.push_back(dialog.metaObject()->className());
        if (afterOwnDialog) afterOwnDialog();
        return QDialog::Rejected;
    }
    std::function<void()> afterOwnDialog; // run once a dialog of the program's own was answered Cancel
    std::function<void(QDialog&)> readOwnDialog; // shown a dialog of the program's own before it is answered

private:
    ui::Prompter& real_;
};

class RealDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        platform::registry::setRoot(reg.path());
        EditionLetter = 'b';
        fs::copy(VX_DATA_DIR, prog.path(), fs::copy_options::recursive);
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
        RegisterProgramWindows();
        main = std::make_unique<TMainForm>();
        CreateStartupDialogs(main.get()); // as the program does after its main window
        main->resize(1200, 800);
        main->show();
        settle();
        ASSERT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
        samples = prog.path() + "/RRIsamples";
        DataFolder = samples;
    }
    void TearDown() override {
        main.reset();
        ForgetStartupDialogs(); // they went with the main window
        platform::registry::setRoot({});
    }
    // 1-based entry of File > Open whose text starts with `start`.
    static int entryOf(const std::string& start) {
        const auto f = OpenDialogFilters(FinometerExtension, TextFileExtension);
        for (size_t i = 0; i < f.size(); ++i)
            if (f[i].rfind(start, 0) == 0) return static_cast<int>(i) + 1;
        ADD_FAILURE() << "no entry " << start;
        return 1;
    }
    // File > Open through the real dialog, `path` typed under the entry starting with `entry`; no
    // other dialog comes up. The caller checks what was loaded.
    // listed: when given, receives the names the dialog lists in the file's folder under the entry.
    void openThroughDialog(const std::string& entry, const std::string& path, QStringList* listed = nullptr) {
        AnalysisDone[adRecordLoaded] = false;
        RriFileName.clear();
        testing_support::FileDialogPlay play;
        play.entry = entryOf(entry);
        play.path = path;
        play.list = listed != nullptr;
        testing_support::playNextFileDialog(play);
        main->action("Open1")->trigger();
        settle();
        EXPECT_TRUE(play.seen);
        for (const auto& u : dialogs.unexpected) ADD_FAILURE() << "unexpected " << u;
        dialogs.unexpected.clear();
        if (listed) *listed = play.listed;
    }

    // File > Open through the real dialog, `path` typed under the RRI entry, for a file that is
    // refused: the notice comes up, then the dialog again, which is cancelled. The notice's reason.
    std::string refuseThroughDialog(const std::string& path, testing_support::FileDialogPlay& play) {
        play.entry = entryOf("Velantrix");
        play.path = path;
        testing_support::playNextFileDialog(play);
        testing_support::FileDialogPlay cancel;
        dialogs.afterOwnDialog = [&] { testing_support::playNextFileDialog(cancel); };
        std::string reason;
        dialogs.readOwnDialog = [&](QDialog& d) { reason = ui::toAnsi(d.findChild<QLabel*>("Label2")->text()); };
        main->action("Open1")->trigger();
        settle();
        dialogs.afterOwnDialog = nullptr;
        dialogs.readOwnDialog = nullptr;
        EXPECT_TRUE(play.seen);
        EXPECT_TRUE(cancel.seen);
        EXPECT_EQ(dialogs.unexpected, std::vector<std::string>{"shared::TExForm"});
        dialogs.unexpected.clear();
        return reason;
    }

    // The next column dialog of the CSV or the text entry played with the mouse and keyboard: the
    // data in `column` (1-based) below `offset` lines, of the data format `format` (0 RR intervals,
    // 2 running times), times `gain`.
    void playColumnDialog(int offset, int column, int format, const char* gain) {
        dialogs.realExec = true;
        testing_support::playNextDialog([=](QDialog& d) {
            auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); };
            if (auto* csv = dynamic_cast<TCSVFileDlgForm*>(&d)) {
                // The spin buttons beside the offset and the column, until they show the numbers.
                for (const auto& [spin, shown, want] : {std::tuple{"SpinButton1", csv->FnpEditCh, offset},
                                                        std::tuple{"SpinButton2", csv->LabelEcg, column}})
                    for (int i = 0; i < 40 && shown->text().toInt() != want; ++i)
                        click(d.findChild<QToolButton*>(QString(spin) + (shown->text().toInt() < want ? "Up" : "Down")));
                click(csv->RadioGroup1->item(format));
                testing_support::typeOver(csv->GainEdit, gain);
                click(csv->OKBtn);
                return;
            }
            auto& txt = dynamic_cast<TTXTFileDlgForm&>(d);
            click(txt.RadioGroup1->item(format));
            testing_support::typeOver(txt.HeaderEdit, QString::number(offset));
            txt.DropDownECGtxt->setFocus();
            QTest::keyClick(txt.DropDownECGtxt, Qt::Key_Home);
            for (int i = 1; i < column; ++i) QTest::keyClick(txt.DropDownECGtxt, Qt::Key_Down);
            testing_support::typeOver(txt.GainEdit, gain);
            click(txt.OKBtn);
        });
    }

    // File > Open of `path` under the entry starting with `entry`, its column dialog played as
    // playColumnDialog plays it, where the reading is refused in the real box (answered OK): the column
    // dialog again, answered Back, then the open dialog again, cancelled. The refusal as the box showed
    // it; the column dialog (its class `dialogClass`) is the only one of the program's own.
    std::string refuseColumnThroughDialogs(const char* entry, const std::string& path, int column, int format,
                                       const char* gain, const char* dialogClass) {
        testing_support::FileDialogPlay play, cancel;
        play.entry = entryOf(entry);
        play.path = path;
        testing_support::playNextFileDialog(play);
        playColumnDialog(1, column, format, gain);
        testing_support::MessageBoxPlay ok{"OK"};
        testing_support::playNextMessageBox(ok);
        dialogs.realMessage = true;
        dialogs.afterOwnDialog = [&] { testing_support::playNextFileDialog(cancel); };
        main->action("Open1")->trigger();
        settle();
        dialogs.afterOwnDialog = nullptr;
        EXPECT_TRUE(play.seen);
        EXPECT_TRUE(ok.seen);
        EXPECT_TRUE(cancel.seen);
        EXPECT_EQ(dialogs.unexpected, std::vector<std::string>{dialogClass});
        dialogs.unexpected.clear();
        return ok.shownText;
    }

    // The file written in a folder of its own named after it, which the dialog lists afresh; the
    // folder is named as users name theirs, with blanks and letters beyond ASCII.
    std::string writeInOwnFolder(const std::string& file, const std::string& text) {
        const std::string folder = prog.path() + "/Z\xC3\xA1znamy " + fs::path(file).stem().string();
        fs::create_directories(folder);
        const std::string path = folder + "/" + file;
        testing_support::writeFile(path, text);
        return path;
    }

    // File > Save As through the real dialog, `path` typed, and its one question answered in the real
    // box with `button` (`picture`: where the box is saved as shown). The question as the box showed it;
    // no other dialog comes up.
    QString saveThroughDialog(const std::string& path, const char* button, const std::string& picture = {}) {
        testing_support::FileDialogPlay save;
        save.path = path;
        std::vector<testing_support::MessageBoxPlay> boxes{{button}};
        boxes[0].picture = picture;
        testing_support::playNextFileDialog(save);
        testing_support::playMessageBoxes(boxes);
        dialogs.realMessages = 1;
        main->action("SaveAs1")->trigger();
        settle();
        EXPECT_TRUE(save.seen);
        EXPECT_TRUE(boxes[0].seen);
        for (const auto& u : dialogs.unexpected) ADD_FAILURE() << "unexpected " << u;
        dialogs.unexpected.clear();
        return boxes[0].shown;
    }

    // Graph > Set Zoom typed into the real dialog (hours, minutes and seconds of the elapsed time).
    void setZoomThroughDialog(const char* fromHour, const char* fromMin, const char* toHour,
                              const char* toMin) {
        ASSERT_TRUE(TimeAxisHMS);
        dialogs.realExec = true;
        testing_support::playNextDialog([=](QDialog& d) {
            auto& z = static_cast<TEdZoomDlgForm&>(d);
            const std::pair<platform::ui::NumEdit*, const char*> entries[] = {
                {z.FromHour, fromHour}, {z.FromMin, fromMin}, {z.FromSec, "0"},
                {z.ToHour, toHour},     {z.ToMin, toMin},     {z.ToSec, "0"}};
            for (const auto& [box, typed] : entries) {
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, typed);
            }
            QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        main->action("SetZoom1")->trigger();
        settle();
    }

    testing_support::TempDir reg, prog;
    RealFileDialogs dialogs;
    std::unique_ptr<TMainForm> main;
    std::string samples;
};

} // namespace

// A test that leaves a dialog of the program's own open (Graph > Set Zoom, which nobody plays) fails
// once it stood unanswered for the watch's limit, naming the dialog, instead of hanging until the
// test program's time-out; the dialog is closed and the program goes on as after Cancel.
TEST_F(RealDialogsTest, ADialogLeftOpenFailsTheTestWithinItsLimitAndIsClosed) {
    openThroughDialog("Velantrix", samples + "/RRI-L_Velantrix_example.RRI");
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    dialogs.realExec = true;
    QElapsedTimer since;
    since.start();
    EXPECT_NONFATAL_FAILURE(main->action("SetZoom1")->trigger(),
                            "tavrin::TEdZoomDlgForm \"Zoom\" stood unanswered for 15 s, closed now");
    // The watch counts its ticks from the first after the dialog came up, which may be at once.
    EXPECT_GE(since.elapsed(), testing_support::kUnansweredDialogMs - testing_support::kUnansweredWatchTickMs);
    EXPECT_LT(since.elapsed(), 2 * testing_support::kUnansweredDialogMs);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(Zoomed);
    EXPECT_TRUE(dialogs.unexpected.empty());
}

// File > Open with the RRI entry and with entries of formats whose files share an extension with
// other entries: the record opens through the converter of the entry chosen.
TEST_F(RealDialogsTest, FileOpenOpensTheFormatOfTheEntryChosen) {
    testing_support::writeFile(samples + "/short.RRI", "12.03.2009 10:25:00\r\n0.00\t812.00\r\n812.00\t790.00\r\n"
                                                       "1602.00\t805.00\r\n2407.00\t843.00\r\n3250.00\t901.00\r\n");
    struct Case {
        const char* entry; // start of the entry's text
        const char* file;
        TInputFormat format;
        const char* rri; // the record loaded
        int beatCount;   // index of the last beat
        float firstRR;   // ms
    } cases[] = {
        {"Velantrix", "short.RRI", 1, "short.RRI", 4, 812},
        // *.DAT is also the Del Mar Reynolds binary entry, before this one. 150 beats from 805 ms.
        {"Freeze-Framer", "RRI-L_FreezeFramer_example.DAT", 8, "RRI-L_FreezeFramer_example.RRI", 149, 805},
        // *.CSV is also the entry of two other formats, after this one. Its first line only gives
        // the start time: 100 beats from 840 ms.
        {"Biopac", "RRI-L_BioHarness_example.CSV", 2, "RRI-L_BioHarness_example.RRI", 99, 840},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        openThroughDialog(c.entry, samples + "/" + c.file);
        EXPECT_TRUE(AnalysisDone[adRecordLoaded]);
        EXPECT_EQ(InputFormat, c.format);
        EXPECT_EQ(RriFileName, samples + "/" + c.rri);
        EXPECT_EQ(Beats().BeatCount, c.beatCount);
        EXPECT_EQ(Beats().BeatRR[0], c.firstRR);
    }
}

// The dialog comes up on the configured format's entry.
TEST_F(RealDialogsTest, FileOpenPreselectsTheConfiguredFormat) {
    InputFormat = 18; // Polar
    testing_support::FileDialogPlay play; // no path: Cancel
    testing_support::playNextFileDialog(play);
    main->action("Open1")->trigger();
    settle();
    ASSERT_TRUE(play.seen);
    EXPECT_EQ(play.shownEntry, 18);
    EXPECT_EQ(play.shownFilters.value(17), ui::fromAnsi(OpenDialogFilters(FinometerExtension, TextFileExtension)[17]));
    EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
}

// Save As of the Poincare window writes the kind of the entry chosen, and the next Save As comes up
// on it; Exit asks in a message box, and No keeps the program.
TEST_F(RealDialogsTest, WindowSaveAsWritesTheEntryChosenAndExitAsks) {
    // Each beat's time the sum of the intervals before it.
    std::string rri = "0.00\t800.00\r\n";
    for (int i = 1, t = 800; i <= 200; t += i % 2 ? 812 : 790, ++i)
        rri += std::to_string(t) + ".00\t" + (i % 2 ? "812.00" : "790.00") + "\r\n";
    testing_support::writeFile(samples + "/pairs.RRI", rri);
    testing_support::FileDialogPlay open;
    open.entry = 1;
    open.path = samples + "/pairs.RRI";
    testing_support::playNextFileDialog(open);
    main->action("Open1")->trigger();
    settle();
    ASSERT_TRUE(AnalysisDone[adRecordLoaded])
        << (dialogs.unexpected.empty() ? "" : dialogs.unexpected.back());

    ASSERT_TRUE(main->sbScatClick());
    settle();
    TAnalysisForm* scat = nullptr;
    for (auto* w : main->findChildren<TAnalysisForm*>())
        if (w->frameConfig().kind == AnalysisKind::Poincare && !w->released()) scat = w;
    ASSERT_NE(scat, nullptr);
    ResultsFolder = prog.path();
    const std::string saved = prog.path() + "/pairs.txt";
    testing_support::FileDialogPlay save;
    save.entry = 3; // "Poincare Plot files - NO Header"
    save.path = saved;
    testing_support::playNextFileDialog(save);
    scat->action("SaveAs1")->trigger();
    settle();
    ASSERT_TRUE(save.seen);
    for (const auto& u : dialogs.unexpected) ADD_FAILURE() << "unexpected " << u;
    const std::string text = testing_support::readFile(saved);
    // Pairs of successive intervals without the header lines.
    EXPECT_EQ(text.rfind("POINCARE", 0), std::string::npos) << text.substr(0, 80);
    EXPECT_NE(text.find("812.0 790.0\r\n"), std::string::npos) << text.substr(0, 80);
    EXPECT_NE(text.find("790.0 812.0\r\n"), std::string::npos) << text.substr(0, 80);
    EXPECT_EQ(CommonOptions[99], 3);

    testing_support::FileDialogPlay again; // Cancel
    testing_support::playNextFileDialog(again);
    scat->action("SaveAs1")->trigger();
    settle();
    ASSERT_TRUE(again.seen);
    EXPECT_EQ(again.shownEntry, 3);

    testing_support::MessageBoxPlay exitBox;
    exitBox.button = "&No";
    testing_support::playNextMessageBox(exitBox);
    dialogs.realMessage = true;
    main->FileExit();
    settle();
    ASSERT_TRUE(exitBox.seen);
    EXPECT_EQ(exitBox.shownText, "Do you wish to exit?");
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.back();
}

// "Save changes made by Data Editor to RRI file?" Yes and the real Save As dialog cancelled: the
// program says so and stays with the edited beats; Exit again, No, quits and the file is as it was.
TEST_F(RealDialogsTest, ACancelledSaveOfTheEditsAtExitKeepsTheProgramOpen) {
    std::string rri;
    for (int i = 0; i < 120; ++i) rri += std::to_string(800 * i) + ".00\t800.00\r\n";
    const std::string path = samples + "/edits.RRI";
    testing_support::writeFile(path, rri);
    testing_support::FileDialogPlay open;
    open.entry = 1;
    open.path = path;
    testing_support::playNextFileDialog(open);
    main->action("Open1")->trigger();
    settle();
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    TDataEditorForm* ed = testing_support::OpenDataEditor(*main);
    ASSERT_NE(ed, nullptr);
    ed->Series1->setPointY(30, 1600);
    ed->sbAcceptClick();
    ed->btCloseClick();
    settle();
    ASSERT_TRUE(DataEdited);
    const int32_t count = Beats().BeatCount;

    std::vector<testing_support::MessageBoxPlay> boxes{{"&Yes"}, {"&Yes"}, {"OK"}};
    boxes[2].picture = testing_support::lookFile("tavrin_exit_not_saved.png");
    testing_support::FileDialogPlay cancel; // no name: Cancel
    testing_support::playMessageBoxes(boxes);
    testing_support::playNextFileDialog(cancel);
    dialogs.realMessages = 3;
    main->action("Exit1")->trigger();
    settle();
    for (const auto& b : boxes) EXPECT_TRUE(b.seen) << b.button;
    EXPECT_TRUE(cancel.seen);
    EXPECT_EQ(boxes[1].shownText, "Save changes made by Data Editor to RRI file?");
    EXPECT_EQ(boxes[2].shownText.rfind("The changes made by Data Editor were not saved, so the program stays open.", 0),
              0u);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(DataEdited);
    EXPECT_EQ(Beats().BeatCount, count);
    EXPECT_EQ(Beats().BeatRR[30], 1600.0f);
    QTest::qWait(100);
    ASSERT_TRUE(main->grab().save(QString::fromStdString(testing_support::lookFile("tavrin_exit_kept_open.png"))));

    std::vector<testing_support::MessageBoxPlay> quit{{"&Yes"}, {"&No"}};
    testing_support::playMessageBoxes(quit);
    dialogs.realMessages = 2;
    main->action("Exit1")->trigger();
    settle();
    EXPECT_TRUE(quit[1].seen);
    EXPECT_EQ(quit[1].shownText, "Save changes made by Data Editor to RRI file?");
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(testing_support::readFile(path), rri);
    dialogs.realMessages = 0;
    for (const auto& u : dialogs.unexpected) ADD_FAILURE() << "unexpected " << u;
}

// Three exports of one recording name in a folder named as users name them: the Marquette MIB export
// (with its patient record), the Nerve-Express file (with four stage markers) and the Marquette QRS
// file all become <name>.RRI. Each later conversion asks in the real box, naming what goes with the
// old record, and, answered Yes, replaces the record; what the new source does not write of its own
// (the patient record, the markers) goes with the old record instead of standing beside the new one.
TEST_F(RealDialogsTest, AReplacedRecordTakesItsMarkersAndPatientRecordWithIt) {
    const std::string folder = prog.path() + "/Herz Uebungen";
    fs::create_directories(folder);
    for (const char* ext : {"MIB", "HRV", "QRS"})
        fs::copy_file(samples + "/RRI-L_" + (std::string(ext) == "HRV" ? "NerveExpress" : "Marquette") +
                          "_example." + ext,
                      folder + "/Jana Novak." + ext);
    const std::string rri = folder + "/Jana Novak.RRI", ema = folder + "/Jana Novak.ema",
                      rec = folder + "/Jana Novak.rec";
    auto nonEmptyPatientLines = [] {
        int n = 0;
        for (int i = 1; i <= 12; ++i) n += !PatientRecord[static_cast<std::size_t>(i)].empty();
        return n;
    };
    // File > Open with the entry and file; `goes`: the side file the question names beside the RRI
    // file, answered Yes (none: no question).
    auto open = [&](const char* entry, const char* ext, const char* goes) {
        const bool replace = goes != nullptr;
        testing_support::FileDialogPlay play;
        play.entry = entryOf(entry);
        play.path = folder + "/Jana Novak." + ext;
        testing_support::playNextFileDialog(play);
        testing_support::MessageBoxPlay yes{"&Yes"};
        if (replace) {
            testing_support::playNextMessageBox(yes);
            dialogs.realMessage = true;
        }
        main->action("Open1")->trigger();
        settle();
        EXPECT_TRUE(play.seen);
        if (replace) {
            EXPECT_TRUE(yes.seen);
            EXPECT_EQ(yes.shownText, "Saving the record as\n" + rri +
                                         "\nchanges these files of that name:\n\nJana Novak.RRI (RR intervals): replaced\n" +
                                         goes + " removed, as this record has none\n\nDo you want to replace them?");
        }
        dialogs.realMessage = false;
        for (const auto& u : dialogs.unexpected) ADD_FAILURE() << "unexpected " << u;
        dialogs.unexpected.clear();
        EXPECT_TRUE(AnalysisDone[adRecordLoaded]);
        EXPECT_EQ(RriFileName, rri);
    };

    {
        SCOPED_TRACE("MIB");
        open("GE\x99 Marquette\x99 holter files (*.MIB)", "MIB", nullptr);
        EXPECT_TRUE(fs::exists(rec));
        EXPECT_GT(nonEmptyPatientLines(), 0);
        EXPECT_FALSE(fs::exists(ema));
    }
    {
        SCOPED_TRACE("Nerve-Express after MIB");
        open("Nerve-Express", "HRV", "Jana Novak.rec (patient record):");
        EXPECT_EQ(InputFormat, 15);
        EXPECT_FALSE(fs::exists(rec));
        EXPECT_EQ(nonEmptyPatientLines(), 0);
        EXPECT_TRUE(MarkerFileExists);
        EXPECT_EQ(EventMarkers().Count, 4);
    }
    {
        SCOPED_TRACE("QRS after Nerve-Express");
        open("GE\x99 Marquette\x99 holter files (*.QRS)", "QRS", "Jana Novak.ema (event markers):");
        EXPECT_EQ(InputFormat, 10);
        EXPECT_FALSE(fs::exists(ema));
        EXPECT_FALSE(fs::exists(rec));
        EXPECT_FALSE(MarkerFileExists);
        EXPECT_EQ(EventMarkers().Count, 0);
        EXPECT_EQ(nonEmptyPatientLines(), 0);
    }
}

// The shipped Mortara listing converted where markers and a patient record of its record's name lie,
// left by another patient: the real question names both files and both patients, and after Yes
// File > Patient Record shows the listing's patient.
TEST_F(RealDialogsTest, MortaraConversionNamesAnotherPatientsRecordAndReplacesIt) {
    const std::string folder = prog.path() + "/Holter Export \xC4\x8C\xC3\xAD\xC5\xBE" "ek";
    fs::create_directories(folder);
    const std::string source = folder + "/RRI-L_Mortara_example.TXT", stem = "Doe Jane ; 03-15-2004";
    fs::copy_file(samples + "/RRI-L_Mortara_example.TXT", source);
    testing_support::writeFile(folder + "/" + stem + ".rec", "Foreign Patient\r\nF-8\r\n");
    testing_support::writeFile(folder + "/" + stem + ".ema", "1000\tForeign marker\r\n");
    testing_support::FileDialogPlay play;
    play.entry = entryOf("Mortara\x99 (H-Scribe");
    play.path = source;
    testing_support::playNextFileDialog(play);
    dialogs.realExec = true;
    testing_support::playNextDialog([](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    testing_support::MessageBoxPlay yes{"&Yes"};
    yes.picture = testing_support::lookFile("tavrin_mortara_another_patient_question.png");
    testing_support::playNextMessageBox(yes);
    dialogs.realMessage = true;
    main->action("Open1")->trigger();
    settle();
    EXPECT_TRUE(play.seen);
    EXPECT_TRUE(yes.seen);
    // The folder's letters as the box shows them, beyond what Windows-1252 holds.
    EXPECT_EQ(yes.shown.toStdString(), "Saving the record as\n" + folder + "/" + stem + ".RRI\nchanges these files of that name:\n\n" +
                                 stem + ".ema (event markers): removed, as this record has none\n" + stem +
                                 ".rec (patient record): replaced by this record's; it names Foreign Patient (ID F-8), not Doe, "
                                 "Jane (ID 4711)\n\nDo you want to replace them?");
    EXPECT_EQ(RriFileName, folder + "/" + stem + ".RRI");
    QStringList shown;
    dialogs.realExec = true;
    testing_support::playNextDialog([&](QDialog& d) {
        for (auto* edit : d.findChildren<QLineEdit*>()) shown << edit->text();
        d.reject();
    });
    main->action("PatientRecord1")->trigger();
    settle();
    EXPECT_TRUE(shown.contains(QStringLiteral("Doe, Jane")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Foreign Patient")));
    for (const auto& u : dialogs.unexpected) ADD_FAILURE() << "unexpected " << u;
}

// A MIB listing that names no patient, opened through the real dialog's MIB entry where the user
// wrote a patient record for its record: no question, the record stays byte for byte and is the
// one shown.
TEST_F(RealDialogsTest, AMibListingNamingNoPatientKeepsThePatientRecordTheUserWrote) {
    const std::string folder = prog.path() + "/Holter Export \xC4\x8C\xC3\xAD\xC5\xBE" "ek";
    fs::create_directories(folder);
    std::string mib = testing_support::readFile(samples + "/RRI-L_Marquette_example.MIB");
    for (const std::string line : {"Patient Name=Smith John\r\n", "Patient ID=12345\r\n"}) mib.erase(mib.find(line), line.size());
    testing_support::writeFile(folder + "/Holter 7.MIB", mib);
    testing_support::writeFile(folder + "/Holter 7.rec", "Anna Novak\r\nA-1\r\nHypertension\r\n");
    const auto before = testing_support::folderState(folder);
    openThroughDialog("GE\x99 Marquette\x99 holter files (*.MIB)", folder + "/Holter 7.MIB");
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    EXPECT_EQ(RriFileName, folder + "/Holter 7.RRI");
    EXPECT_EQ(testing_support::folderState(folder).at("Holter 7.rec"), before.at("Holter 7.rec"));
    EXPECT_EQ(PatientRecord[1], "Anna Novak");
    EXPECT_EQ(PatientRecord[3], "Hypertension");
}

// The shipped MIB example's first 320 bytes (its 8 header lines, the check line and 19 beats of 8
// bytes: 28 whole lines) and 200 KB of random bytes after them, chosen under the real dialog's MIB
// entry: the real error box names line 29, where the random bytes begin ('z', '*', 'C', then the
// control character 18); the dialog comes again and is cancelled. Under the RRI entry the file is
// not named a MIB listing, which that entry would refuse, but told the same line of binary data.
// Nothing is written or loaded.
TEST_F(RealDialogsTest, AMibListingWithABinaryTailIsRefusedWhereTheTailBegins) {
    std::string bytes = testing_support::readFile(samples + "/RRI-L_Marquette_example.MIB").substr(0, 320);
    std::mt19937 random(92);
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(random());
    const std::string path = writeInOwnFolder("Holter 9.MIB", bytes);
    const std::string folder = fs::path(path).parent_path().string();
    const auto before = testing_support::folderState(folder);
    testing_support::FileDialogPlay rri;
    EXPECT_EQ(refuseThroughDialog(path, rri), "Line 29 holds binary data (its character 4 is the byte 18, which no "
                                              "text holds), where a text file of beat lines was expected.");
    testing_support::FileDialogPlay play, again;
    play.entry = entryOf("GE\x99 Marquette\x99 holter files (*.MIB)");
    play.path = path;
    testing_support::playNextFileDialog(play);
    testing_support::MessageBoxPlay box{"OK"};
    testing_support::playNextMessageBox(box);
    dialogs.realMessage = true;
    testing_support::waitUntil("the error box", [&] { return box.seen; },
                               [&] { testing_support::playNextFileDialog(again); });
    AnalysisDone[adRecordLoaded] = false;
    main->action("Open1")->trigger();
    settle();
    EXPECT_TRUE(play.seen);
    EXPECT_TRUE(again.seen);
    EXPECT_EQ(box.shownText, "Line 29 holds binary data (its character 4 is the byte 18, which no text holds); the "
                             "file cannot be converted.");
    EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
    EXPECT_EQ(testing_support::folderState(folder), before);
    for (const auto& u : dialogs.unexpected) ADD_FAILURE() << "unexpected " << u;
}

// Files that the reader takes open through File > Open too: one with CR line ends (as old Mac
// editors save) and one whose header line runs past 64 KiB (padded with blanks). By hand: the header
// gives the start 10:25:00, the beats 812, 790, 805 and 843 ms follow.
TEST_F(RealDialogsTest, FileOpenTakesWhatTheReaderTakes) {
    const std::string folder = prog.path() + "/Roentgen Daten";
    fs::create_directories(folder);
    const std::string beats = "0.00\t812.00|812.00\t790.00|1602.00\t805.00|2407.00\t843.00|";
    auto withEnds = [&](const std::string& head, const std::string& end) {
        std::string t = head + end;
        for (char c : beats) t += c == '|' ? end : std::string(1, c);
        return t;
    };
    const struct {
        const char* file;
        std::string text;
    } cases[] = {
        {"CR ends.RRI", withEnds("12.03.2009 10:25:00", "\r")},
        {"long header.RRI", withEnds("12.03.2009 10:25:00" + std::string(70000, ' '), "\r\n")},
        // A clock beside each interval and no start line: the first line is the first beat, and its
        // clock the record's start.
        {"clock and interval.RRI", "10:25:00\t812\r\n10:25:00\t790\r\n10:25:01\t805\r\n10:25:02\t843\r\n"},
        {"clock blank interval.RRI", "10:25:00 812\r\n10:25:00 790\r\n10:25:01 805\r\n10:25:02 843\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder + "/" + c.file;
        testing_support::writeFile(path, c.text);
        openThroughDialog("Velantrix", path);
        EXPECT_TRUE(AnalysisDone[adRecordLoaded]);
        EXPECT_EQ(RriFileName, path);
        ASSERT_EQ(Beats().BeatCount, 3);
        EXPECT_EQ(Beats().BeatRR[0], 812.0f);
        EXPECT_EQ(Beats().BeatRR[3], 843.0f);
        EXPECT_NEAR(RecordingTimeValue, (10 * 3600 + 25 * 60) / 86400.0, 1e-9);
    }
    // A time in whole seconds beside temperatures is a table, not a record of beats of 36 ms.
    std::string temperature = "Time (s)\tTemperature (C)\r\n";
    for (int i = 0; i < 600; ++i) temperature += std::to_string(i) + "\t36\r\n";
    const std::string table = folder + "/temperature.RRI";
    testing_support::writeFile(table, temperature);
    AnalysisDone[adRecordLoaded] = false;
    testing_support::FileDialogPlay play;
    const std::string reason = refuseThroughDialog(table, play);
    EXPECT_EQ(reason.rfind("Line 1 names the 2 columns of a table, \"Time (s)<TAB>Temperature (C)\"", 0), 0u) << reason;
    EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
}

// The bytes this process has read so far, as the kernel counts every read of every thread.
std::uint64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// An export whose header line ends in two CRs and whose 20 MiB of values follow on one line: the
// reader takes each CR before a value as a line end, so the second line is the empty one between
// them and the file is not a record. File > Open says so having read the start of the file, not the
// 20 MiB a count of the two CRs as one line end would read in search of a second line.
TEST_F(RealDialogsTest, FileOpenRefusesByTheFirstTwoLinesWithoutReadingOn) {
    const std::string path = prog.path() + "/Export CR CR.RRI";
    std::string text = "12.03.2009 10:25:00\r\r";
    while (text.size() < (std::size_t(20) << 20)) text += "812.00;790.00;805.00;843.00;";
    testing_support::writeFile(path, text);
    RriFileName.clear();
    testing_support::FileDialogPlay play;
    const std::uint64_t before = bytesReadSoFar();
    // The notice of a file not in the RRI format, and nothing loaded.
    const std::string reason = refuseThroughDialog(path, play);
    const std::uint64_t read = bytesReadSoFar() - before;
    EXPECT_EQ(reason.rfind("Line 2 is empty where a beat line was expected", 0), 0u) << reason;
    EXPECT_TRUE(RriFileName.empty());
    EXPECT_LT(read, std::uint64_t(2) << 20) << "bytes read";
}

// A table of 8 MiB chosen under the RRI entry, a clock and an interval a row: File > Open tells what it
// is, and the entry that reads it, having read the file's first MiB once (its recognisers, content
// test, line count and the entries' trials all look at those bytes), not again for each look.
TEST_F(RealDialogsTest, FileOpenRefusesATableHavingReadItsFirstMiBOnce) {
    std::string text = "time,rr\n";
    const int rr[] = {812, 790, 805, 843};
    for (int i = 0, ms = 36000000; text.size() < (std::size_t(8) << 20); ++i) {
        ms += rr[i % 4];
        text += QString::asprintf("%d:%02d:%02d.%03d,%d\n", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000,
                                  rr[i % 4])
                    .toStdString();
    }
    const std::string path = writeInOwnFolder("long table.csv", text);
    testing_support::FileDialogPlay play;
    const std::uint64_t before = bytesReadSoFar();
    const std::string reason = refuseThroughDialog(path, play);
    const std::uint64_t read = bytesReadSoFar() - before;
    EXPECT_EQ(reason, "Line 2 holds \"10:00:00.812,812\" where a beat line was expected: the time of the beat (elapsed "
                      "ms such as 812.00, or a clock time), a blank or a tab, and the RR interval in milliseconds. Its "
                      "fields are separated by \",\" where a blank or a tab is needed. File > Open reads such tables "
                      "under \"MS-Excel\x99 files(*.CSV)\": RR Intervals in Column 2, Offset 1, Gain 1.");
    EXPECT_LT(read, kRecogniseBytes + (std::uint64_t(1) << 19)) << "bytes read";
}

// Files of other programs typed under the RRI entry of the real dialog: the notice names the entry
// that reads them and how; that entry, chosen in the real dialog and told so in its converter's
// dialog with the mouse and keyboard, reads every beat. hrv's semicolon table of four beats (under
// the CSV entry, which lists the file), a list of intervals alone, a list of beat times and
// intervals in seconds as Polar's V800 exports it, a long-term database's list of intervals in
// seconds after the time to its first beat, and a toolkit's beat times in seconds (under the text
// entry, the gain for seconds, the offset past the lead-in, running times for beat times). A list in
// a .csv file, which the text entry's filter does not list (nor opens where typed): the notice says
// how to list it there, and once the text entry's extension is CSV (Options > System, in the real
// dialog) the entry lists the file and reads it.
TEST_F(RealDialogsTest, FileOpenNamesTheEntryThatReadsTheFileAndThatEntryReadsIt) {
    auto lines = [](const char* head, const std::function<std::string(int)>& line, int count) {
        std::string t = head;
        for (int i = 0; i < count; ++i) t += line(i);
        return t;
    };
    auto rr = [](int i) { return 790 + 5 * (i % 6); };
    const std::string beatLine = "a beat line was expected: the time of the beat (elapsed ms such as 812.00, or a "
                                 "clock time), a blank or a tab, and the RR interval in milliseconds.";
    const std::string belowAnyHeart = "below 20 ms (a heart rate above 3000 beats a minute, which no heart reaches)";
    double beatTime = 0.512, secondsTime = 5.0;
    const struct {
        const char* file;
        std::string text;
        std::string reason;
        const char* entry;
        int offset, column;
        const char* gain;
        int beats;
        int format = 0; // the data format's item: 0 RR intervals, 2 running times
    } cases[] = {
        {"intervals.txt", lines("RR (ms)\n", [&](int i) { return std::to_string(rr(i)) + "\n"; }, 40),
         "Line 2 holds one column, \"790\", where " + beatLine +
             " The start or time column is missing (a list of intervals alone is no record file). File > Open reads "
             "such lists under \"Text Files (*.TXT)\": RR Intervals in Column 1, Offset 1, Gain 1.",
         "Text Files (*.TXT)", 1, 1, "1", 40},
        {"V800.txt",
         lines("", [&](int i) {
             const std::string line = QString::asprintf("%.3f %.3f\r\n", secondsTime, rr(i) / 1000.0).toStdString();
             secondsTime += rr(i) / 1000.0;
             return line;
         }, 40),
         "Most RR intervals of the file lie " + belowAnyHeart +
             ": the intervals look like seconds, not milliseconds. File > Open reads such files under \"Text Files "
             "(*.TXT)\": RR Intervals in Column 2, Offset 0, Gain 1000.",
         "Text Files (*.TXT)", 0, 2, "1000", 40},
        {"rr long-term.txt",
         lines("225.800\n", [&](int i) { return QString::asprintf("%.3f\n", rr(i) / 1000.0).toStdString(); }, 40),
         "Line 2 holds one column, \"0.790\", where " + beatLine +
             " The start or time column is missing (a list of intervals alone is no record file). Read as "
             "milliseconds, most of its intervals lie " + belowAnyHeart +
             ": they are seconds. Its first number, \"225.800\", is longer than any beat: the time before the first "
             "one. File > Open reads such lists under \"Text Files (*.TXT)\": RR Intervals in Column 1, Offset 1, "
             "Gain 1000.",
         "Text Files (*.TXT)", 1, 1, "1000", 40},
        // 41 beat times: 40 intervals.
        {"peaks.txt",
         lines("", [&](int i) {
             const std::string line = QString::asprintf("%.3f\n", beatTime).toStdString();
             beatTime += rr(i) / 1000.0;
             return line;
         }, 41),
         "Line 2 holds one column, \"1.302\", where " + beatLine +
             " Its numbers rise from line to line: they are the times of the beats, and their RR intervals are missing "
             "(a list of beat times alone is no record file). Read as milliseconds, most steps from one to the next "
             "lie " + belowAnyHeart +
             ": they are seconds. File > Open reads such lists under \"Text Files (*.TXT)\": Running Time in Column "
             "1, Offset 0, Gain 1000.",
         "Text Files (*.TXT)", 0, 1, "1000", 40, 2},
        {"rri_semicolon.csv", lines("rri;time\n", [&](int i) { return std::to_string(rr(i)) + ";" + std::to_string(i + 1) + "\n"; }, 4),
         "Line 2 holds \"790;1\" where " + beatLine +
             " Its fields are separated by \";\" where a blank or a tab is needed. File > Open reads such tables under "
             "\"MS-Excel\x99 files(*.CSV)\": RR Intervals in Column 1, Offset 1, Gain 1.",
         "MS-Excel\x99 files(*.CSV)", 1, 1, "1", 4},
        {"rr list.csv", lines("RR (ms)\n", [&](int i) { return std::to_string(rr(i)) + "\n"; }, 40),
         "Line 2 holds one column, \"790\", where " + beatLine +
             " The start or time column is missing (a list of intervals alone is no record file). File > Open reads "
             "such lists under \"Text Files (*.TXT)\" (that entry lists *.TXT files: set \"Text File Extension\" to "
             "CSV under Options > System, and it lists the file): RR Intervals in Column 1, Offset 1, Gain 1.",
         "Text Files (*.TXT)", 1, 1, "1", 40},
    };
    TextFileExtension = "TXT"; // as the shipped system file has it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = writeInOwnFolder(c.file, c.text);
        RriFileName.clear();
        testing_support::FileDialogPlay refused;
        EXPECT_EQ(refuseThroughDialog(path, refused), c.reason);
        EXPECT_TRUE(refused.shownFilters.contains(ui::fromAnsi(c.entry))) << "the entry as the dialog lists it";
        EXPECT_TRUE(RriFileName.empty());

        if (c.reason.find("Text File Extension") != std::string::npos) {
            // As the notice says: the extension typed on the System page of the real preferences dialog.
            dialogs.realExec = true;
            testing_support::playNextDialog([](QDialog& d) {
                testing_support::typeOver(d.findChild<QLineEdit*>("TXTextEdit"), "CSV");
                QTest::mouseClick(d.findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
            });
            main->action("System1")->trigger();
            settle();
            EXPECT_EQ(TextFileExtension, "CSV");
        }
        playColumnDialog(c.offset, c.column, c.format, c.gain);
        // The entry as the dialog lists it, without the marks of the extension's file-name bytes; the
        // file is listed there.
        QStringList listed;
        openThroughDialog(std::string(c.entry).substr(0, std::string(c.entry).find(" (")), path, &listed);
        EXPECT_TRUE(listed.contains(ui::fromPath(FileNamePart(path)))) << listed.join(",").toStdString();
        TextFileExtension = "TXT";
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
        ASSERT_EQ(Beats().BeatCount, c.beats - 1);
        for (int i = 0; i < c.beats; ++i) EXPECT_EQ(Beats().BeatRR[size_t(i)], float(rr(i))) << i;
    }
}

// Beat times and intervals in seconds with three decimals, as watches and toolkits export them, read
// with gain 1000 under the Text and MS-Excel entries as intervals and as running times: every
// interval keeps the milliseconds its digits name. In binary 1.019 x 1000 is 1018.999..., and
// 2063.630 x 1000 - 2062.840 x 1000 is 789.999... (15 of the 39 intervals between the times).
TEST_F(RealDialogsTest, SecondsReadWithGain1000KeepEveryMillisecond) {
    const int pattern[] = {1019, 812, 1009, 790, 1001, 843, 1023, 805};
    auto seconds = [](int ms) { return QString::asprintf("%d.%03d", ms / 1000, ms % 1000).toStdString(); };
    std::vector<int> rr;
    std::string text = "time,rr\r\n";
    for (int i = 0, t = 2060000; i < 40; ++i) {
        rr.push_back(pattern[i % 8]);
        t += rr.back();
        text += seconds(t) + "," + seconds(rr.back()) + "\r\n";
    }
    const struct {
        const char* entry;
        const char* file;
        int column, format; // the seconds of the interval (2) or of the beat (1) as running times (2)
    } cases[] = {
        {"Text Files", "intervals.txt", 2, 0},
        {"Text Files", "beat times.txt", 1, 2},
        {"MS-Excel", "interval table.csv", 2, 0},
        {"MS-Excel", "beat time table.csv", 1, 2},
    };
    TextFileExtension = "TXT"; // as the shipped system file has it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = writeInOwnFolder(c.file, text);
        playColumnDialog(1, c.column, c.format, "1000");
        openThroughDialog(c.entry, path);
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
        // The first running time only starts the series.
        const std::vector<int> want(rr.begin() + (c.format == 2 ? 1 : 0), rr.end());
        ASSERT_EQ(Beats().BeatCount + 1, int(want.size()));
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(Beats().BeatRR[i], float(want[i])) << i;
    }
}

// The shipped MS-Excel example with its beat times written in s read as running times with gain 20,
// and as it ships (in ms) read as RR intervals with gain 1000, through the real column dialog where
// a good record of its name and its markers lie: the real box refuses the reading before anything is
// asked, naming the gain that reads it; the dialog comes again (Back) and both files keep every byte.
TEST_F(RealDialogsTest, AColumnReadAsNoHeartsIsRefusedBeforeTheEntryAsksOrWrites) {
    const std::string shipped = "RRI-L_MS-Excel_example.CSV";
    const struct {
        const char* name;
        std::string text;
        int format; // 0 RR intervals, 2 running times
        const char* gain;
        std::string refusal;
    } cases[] = {
        {"Beats in s", testing_support::ShippedExampleInSeconds(prog.path(), shipped), 2, "20",
         "Read with Gain 20, most of the steps between the running times of Column 2 lie below 20 ms (a heart rate "
         "above 3000 beats a minute, which no heart reaches). Read them with Gain 1000."},
        {"Beats in ms", testing_support::readFile(prog.path() + "/RRIsamples/" + shipped), 0, "1000",
         "Read as RR intervals, the values of Column 2 rise from line to line at 100 of their 100 steps, as the times "
         "of beats do: a heart's intervals rise and fall. Read them as Running Time with Gain 1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeInOwnFolder(std::string(c.name) + ".csv", c.text);
        const std::string folder = fs::path(path).parent_path().string();
        testing_support::writeFile(folder + "/" + c.name + ".RRI", "0\t812\r\n812\t790\r\n1602\t805\r\n");
        testing_support::writeFile(folder + "/" + c.name + ".ema", "1000\tMark\r\n");
        const auto before = testing_support::folderState(folder);
        EXPECT_EQ(refuseColumnThroughDialogs("MS-Excel", path, 2, c.format, c.gain, "tavrin::TCSVFileDlgForm"), c.refusal);
        EXPECT_EQ(testing_support::folderState(folder), before);
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
    }
}

// A rowing machine's stroke table (support/RowingTable.h) where a good record of its name and that
// record's markers lie: its power read with gain 10 in the real MS-Excel column dialog, and its average
// drive force read as heart rates in the real Text Files dialog, would beat as a heart's, but their names
// say they are no heart's data. The real box refuses each before anything is asked, naming the column
// and its heading; the dialog comes again (Back) and both files keep every byte.
TEST_F(RealDialogsTest, AColumnNamedAsAnotherQuantityIsRefusedBeforeAnythingIsAsked) {
    const struct {
        const char* entry;
        const char* file;
        int column, format;
        const char* gain;
        const char* dialog;
        const char* refusal;
    } cases[] = {
        {"MS-Excel", "strokes.csv", 10, 0, "10", "tavrin::TCSVFileDlgForm",
         "Column 10 is headed \"Power (watts)\", which names no heart's data: choose the column of the heart rates or "
         "RR intervals."},
        {"Text", "strokes.txt", 15, 1, "1", "tavrin::TTXTFileDlgForm",
         "Column 15 is headed \"AverageDriveForce (lbs)\", which names no heart's data: choose the column of the heart "
         "rates or RR intervals."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string path = writeInOwnFolder(c.file, testing_support::RowingTable());
        const std::string folder = fs::path(path).parent_path().string();
        testing_support::writeFile(folder + "/strokes.RRI", "0\t812\r\n812\t790\r\n1602\t805\r\n");
        testing_support::writeFile(folder + "/strokes.ema", "1000\tMark\r\n");
        const auto before = testing_support::folderState(folder);
        EXPECT_EQ(refuseColumnThroughDialogs(c.entry, path, c.column, c.format, c.gain, c.dialog), c.refusal);
        EXPECT_EQ(testing_support::folderState(folder), before);
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
    }
}

// The peak of this process's resident memory, in bytes, since it was last reset to the present.
std::uint64_t peakResident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    ADD_FAILURE() << "no VmHWM in /proc/self/status";
    return 0;
}
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Files with a converter's first lines and then one line of 40 MiB (a Mini Mitter record under its
// heading, a note in a Mortara listing's demographics): the RRI entry's notice names the entry that
// reads them, whose real dialog shows the first lines and a bounded part of the long one, and takes
// no more memory than the file's bytes read once or twice.
TEST_F(RealDialogsTest, ConverterDialogsShowABoundedPartOfAHugeLine) {
    const std::string huge(std::size_t(40) << 20, 'x');
    const struct {
        const char* file;
        std::string text;
        const char* entry;
        std::string phrase;
        std::vector<const char*> memos;
        const char* first; // the line before the long one, as shown
    } cases[] = {
        {"logger.HR_",
         "# Mini Mitter ML2000\r\n# ON time : 03/15/2004  08:00:00\r\n#------\r\n\"1\";\"843\";\"" + huge +
             "\"\r\n\"2\";\"800\";\"\"\r\n",
         "Mini Mitter\x99 ML2000 series files (*.HR_)", "a Mini Mitter\x99 ML2000 format", {"Memo1"}, "#------"},
        {"listing.TXT",
         "H-Scribe Beat Export\r\nVersion 4.0\r\n\r\nPatient demographics\r\n------\r\nRecord Date: 03/15/2004\r\nNotes: " +
             huge + "\r\n",
         "Mortara\x99 (H-Scribe, ver. > 4.0) holter (*.TXT)", "a Mortara\x99 TXT format", {"Memo1", "Memo2"}, " 03/15/2004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = writeInOwnFolder(c.file, c.text);
        testing_support::FileDialogPlay refused;
        EXPECT_EQ(refuseThroughDialog(path, refused), std::string("The file is ") + c.phrase +
                                                          " file, not a list of beat lines. File > Open reads it under \"" +
                                                          c.entry + "\".");

        QStringList shown;
        testing_support::FileDialogPlay again;
        dialogs.realExec = true;
        testing_support::playNextDialog([&](QDialog& d) {
            QTest::qWait(200); // laid out and drawn
            for (const char* name : c.memos) shown << d.findChild<QPlainTextEdit*>(name)->toPlainText();
            testing_support::playNextFileDialog(again);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        });
        resetPeakResident();
        const std::uint64_t before = peakResident();
        openThroughDialog(std::string(c.entry).substr(0, std::string(c.entry).find(" (")), path);
        // The kernel's resident counts are approximate: a peak read a little below the first
        // reading means nothing was taken.
        const std::uint64_t after = peakResident();
        const std::uint64_t grown = after > before ? after - before : 0;
        EXPECT_TRUE(again.seen);
        EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
        ASSERT_EQ(shown.size(), qsizetype(c.memos.size()));
        const QString all = shown.join(QStringLiteral("\n"));
        EXPECT_LT(all.size(), 40 * qsizetype(kPreviewLineChars)) << "characters shown";
        EXPECT_TRUE(all.contains(QStringLiteral("xxx ..."))) << all.left(200).toStdString();
        EXPECT_TRUE(all.contains(QString::fromLatin1(c.first))) << all.left(400).toStdString();
        EXPECT_LT(grown, 2 * c.text.size()) << "bytes taken";
    }
}

// Options > System with the text-file extension emptied: OK refuses it with a box as the dialog's
// other entries refuse theirs, the dialog stays; typed again, OK stores it.
TEST_F(RealDialogsTest, SystemSettingsRefuseAnEmptyTextFileExtension) {
    TextFileExtension = "TXT";
    dialogs.realExec = true;
    dialogs.realMessage = true;
    testing_support::MessageBoxPlay refusal{"OK"};
    bool stayed = false, focused = false, played = false;
    testing_support::playNextDialog([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        p.TXTextEdit->clear();
        testing_support::playNextMessageBox(refusal);
        QTest::mouseClick(p.ButtonOK, Qt::LeftButton);
        stayed = p.isVisible();
        focused = p.focusWidget() == p.TXTextEdit;
        QTest::keyClicks(p.TXTextEdit, "asc");
        QTest::mouseClick(p.ButtonOK, Qt::LeftButton);
        played = true;
    });
    main->action("System1")->trigger();
    settle();
    ASSERT_TRUE(played);
    ASSERT_TRUE(refusal.seen);
    EXPECT_EQ(refusal.shownText, "Invalid TEXT FILE EXTENSION entry!\n(TEXT FILE EXTENSION must have 1 to 3 characters)");
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focused);
    EXPECT_EQ(TextFileExtension, "ASC");
    EXPECT_EQ(main->action("w20")->text(), QString("Text Files (*.ASC)"));
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
}

// Options > System with file-name extensions typed beyond ASCII: kept as the file system names files
// (UTF-8), not as Windows-1252 bytes, with their ASCII letters upper-cased as before; the File menu's
// items and the real open dialog's types show them with their letters, and the text type lists the
// folder's file of that extension, whatever the case of its letters, and no other.
TEST_F(RealDialogsTest, SystemSettingsKeepTypedExtensionsAsFileNameBytes) {
    dialogs.realExec = true;
    bool played = false;
    testing_support::playNextDialog([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        p.TXTextEdit->clear();
        testing_support::typeLetters(p.TXTextEdit, QString::fromUtf8("t\xC3\xBC"));   // tü
        p.OUTextEdit->clear();
        testing_support::typeLetters(p.OUTextEdit, QString::fromUtf8("\xC4\x8Do")); // čo
        QTest::mouseClick(p.ButtonOK, Qt::LeftButton);
        played = true;
    });
    main->action("System1")->trigger();
    settle();
    ASSERT_TRUE(played);
    EXPECT_EQ(TextFileExtension, "T\xC3\xBC");
    EXPECT_EQ(FinometerExtension, "\xC4\x8DO");
    EXPECT_EQ(main->action("w20")->text(), QString::fromUtf8("Text Files (*.T\xC3\xBC)"));
    EXPECT_EQ(main->action("w6")->text(), QString::fromUtf8("Finometer\xE2\x84\xA2 Format - Beatscope\xE2\x84\xA2 files (*.\xC4\x8DO)"));
    const std::string folder = prog.path() + "/typed";
    fs::create_directories(folder);
    for (const char* name : {"rec.t\xC3\xBC", "rec.T\xC3\x9C", "rec.txt", "rec.tu"}) testing_support::writeFile(folder + "/" + name, "1000\n");
    DataFolder = folder;
    testing_support::FileDialogPlay cancel; // no path: Cancel
    cancel.entry = 21;                      // Text Files
    cancel.list = true;
    testing_support::playNextFileDialog(cancel);
    main->action("Open1")->trigger();
    settle();
    ASSERT_TRUE(cancel.seen);
    EXPECT_EQ(cancel.shownFilters.value(20), QString::fromUtf8("Text Files (*.T\xC3\xBC)"));
    EXPECT_EQ(cancel.listed, QStringList({QString::fromUtf8("rec.T\xC3\x9C"), QString::fromUtf8("rec.t\xC3\xBC")}));
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
}

// A 49-hour record started 31.12.2023 22:00:00 at 1280 x 800: Set Zoom 3:00:00-5:00:00 and
// 27:00:00-29:00:00 (elapsed), each played in the real dialog and saved through the real Save As
// dialog. A beat falls every second, so each stretch begins with the beat at its zoom start:
// 22:00:00 + 3 h is 1:00:00 on 01.01.2024, + 27 h is 1:00:00 on 02.01.2024. Reopened, each names
// that moment.
TEST_F(RealDialogsTest, SaveAsOfStretchesPastMidnightNamesTheirDays) {
    main->resize(1280, 800);
    settle();
    std::string text = "31.12.2023\t22:00:00\r\n";
    text.reserve(176400 * 22);
    for (long long i = 0; i < 176400; ++i)
        text += std::to_string(i * 1000) + ".00\t1000.00\r\n";
    testing_support::writeFile(samples + "/new_year.RRI", text);
    openThroughDialog("Velantrix", samples + "/new_year.RRI");
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    main->action("HMS1")->trigger();
    settle();
    ASSERT_FALSE(ActualTime);

    const struct {
        const char *fromHour, *toHour, *name, *startLine;
    } stretches[] = {{"3", "5", "/day2.RRI", "01.01.2024\t1:00:00"}, {"27", "29", "/day3.RRI", "02.01.2024\t1:00:00"}};
    for (const auto& st : stretches) {
        SCOPED_TRACE(st.name);
        setZoomThroughDialog(st.fromHour, "0", st.toHour, "0");
        ASSERT_TRUE(Zoomed);
        testing_support::FileDialogPlay save;
        save.path = samples + st.name;
        testing_support::playNextFileDialog(save);
        main->action("SaveAs1")->trigger();
        settle();
        ASSERT_TRUE(save.seen);
        const std::string saved = testing_support::readFile(samples + st.name);
        EXPECT_EQ(saved.substr(0, saved.find("\r\n")), st.startLine);
    }
    for (const auto& u : dialogs.unexpected) ADD_FAILURE() << "unexpected " << u;

    main->action("Actual1")->trigger();
    settle();
    ASSERT_TRUE(ActualTime);
    const std::pair<const char*, const char*> reopened[] = {{"/day2.RRI", "01.01.2024"}, {"/day3.RRI", "02.01.2024"}};
    for (const auto& [name, date] : reopened) {
        openThroughDialog("Velantrix", samples + name);
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << name;
        EXPECT_EQ(RecordingDate, date) << name;
        EXPECT_EQ(main->readout("Tmin"), QString("1:0:0")) << name;
    }
    main->grab().save(QString::fromStdString(testing_support::lookFile("stretch_day3_reopened.png")));
}

// Save As of a part of the record (10 of its 41 minutes) onto its own file, through the real dialog
// and the real box: the one question says that the file will then hold only the part shown, from its
// first to its last beat, and what it holds now. No keeps the record and its markers as they were;
// Yes leaves the part alone in the file, with the marker inside it.
TEST_F(RealDialogsTest, SaveAsOfAPartOverItsOwnFileSaysTheRestGoes) {
    const std::string path = writeInOwnFolder("walk.RRI", [] {
        std::string rri = "15.03.2024\t10:00:00\r\n";
        for (int i = 0; i <= 2460; ++i) rri += std::to_string(i * 1000) + ".00\t1000.00\r\n";
        return rri;
    }());
    const std::string ema = fs::path(path).replace_extension("ema").string();
    testing_support::writeFile(ema, "5000\tRest\r\n900000\tExercise\r\n");
    openThroughDialog("Velantrix", path);
    ASSERT_EQ(Beats().BeatCount, 2460);
    main->action("HMS1")->trigger();
    settle();
    ASSERT_FALSE(ActualTime);
    setZoomThroughDialog("0", "10", "0", "20");
    ASSERT_TRUE(Zoomed);
    const std::string before = testing_support::readFile(path), markersBefore = testing_support::readFile(ema);

    for (const char* answer : {"&No", "&Yes"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(saveThroughDialog(path, answer),
                  QString::fromUtf8("Saving the record as\n" + path + "\nchanges these files of that name:\n\n"
                                    "walk.RRI (RR intervals): replaced (it is the record shown, and will then hold "
                                    "only the part shown, from 0:10:0 to 0:20:0 of its 0:0:0 to 0:41:0)\n"
                                    "walk.ema (event markers): replaced by this record's\n\n"
                                    "Do you want to replace them?"));
        if (std::string(answer) == "&No") {
            EXPECT_EQ(testing_support::readFile(path), before);
            EXPECT_EQ(testing_support::readFile(ema), markersBefore);
        }
    }
    // Beats 600 to 1200 s, their markers timed from the first.
    openThroughDialog("Velantrix", path);
    ASSERT_EQ(Beats().BeatCount, 600);
    EXPECT_EQ(RecordingTime, "10:10:00");
    ASSERT_EQ(EventMarkers().Count, 1);
    EXPECT_EQ(EventMarkers().Texts[1], "Exercise");
    EXPECT_DOUBLE_EQ(EventMarkers().Times[1], 300);
}

// File > Save As through the real dialog into a folder with blanks and letters beyond ASCII, beside
// another record's marker file and patient record of the chosen name: one real question (the file
// dialog asks none of its own) names both before either is replaced; a picture of it at 1280 x 800.
// Opened again through the real Open dialog, the saved record shows its own markers and patient.
TEST_F(RealDialogsTest, SaveAsNamesTheSideFilesOfTheNameInOneQuestion) {
    main->resize(1280, 800);
    settle();
    const std::string dir = samples + "/Befunde M\xC3\xA4rz 2024";
    fs::create_directories(dir);
    std::string rri = "15.03.2024\t10:00:00\r\n";
    for (int i = 0; i <= 120; ++i) rri += std::to_string(i * 1000) + ".00\t1000.00\r\n";
    const std::string ema = "5000\tTilt up\r\n70000\tTilt down\r\n", rec = "Anna Test\r\nA-1\r\n";
    testing_support::writeFile(dir + "/anna.RRI", rri);
    testing_support::writeFile(dir + "/anna.ema", ema);
    testing_support::writeFile(dir + "/anna.rec", rec);
    const std::string target = dir + "/Frau M\xC3\xBCller.RRI";
    testing_support::writeFile(dir + "/Frau M\xC3\xBCller.ema", "5000\tInside A\r\n");
    testing_support::writeFile(dir + "/Frau M\xC3\xBCller.rec", "Other Patient\r\nX-999\r\n");
    openThroughDialog("Velantrix", dir + "/anna.RRI");
    ASSERT_EQ(EventMarkers().Count, 2);

    EXPECT_EQ(saveThroughDialog(target, "&Yes", testing_support::lookFile("tavrin_save_as_side_files.png")),
              QString::fromUtf8("Saving the record as\n" + target + "\nchanges these files of that name:\n\n"
                                "Frau M\xC3\xBCller.ema (event markers): replaced by this record's\n"
                                "Frau M\xC3\xBCller.rec (patient record): replaced by this record's\n\n"
                                "Do you want to replace them?"));
    EXPECT_EQ(testing_support::readFile(dir + "/Frau M\xC3\xBCller.ema"), ema);
    EXPECT_EQ(testing_support::readFile(dir + "/Frau M\xC3\xBCller.rec"), rec);

    openThroughDialog("Velantrix", target);
    ASSERT_EQ(RriFileName, target);
    ASSERT_EQ(EventMarkers().Count, 2);
    EXPECT_EQ(EventMarkers().Texts[1], "Tilt up");
    EXPECT_EQ(PatientRecord[1], "Anna Test");
    EXPECT_EQ(PatientRecord[2], "A-1");
}

// File > Save As through the real dialog and the real message box, of a record with markers at 30 s
// and 150 s and a patient record (or none), into folders that hold other records beside the name
// chosen: names that differ from another record's only in letter case, links of the chosen name, a
// read-only marker file, a folder where the markers or the patient record go or of the patient
// record's name where the record has none, and folders that let nothing change in them; and under
// names that readers take for a record's markers or patient record, or that link to one. Every file of another record keeps its
// bytes unless the one question names it; what cannot be done is said before anything is written, and
// nothing changes.
// The saved record, opened again through the real dialog, shows its own markers and patient only.
TEST_F(RealDialogsTest, SaveAsChangesNothingOfAnotherRecordWhateverLiesInTheFolder) {
    main->resize(1280, 800);
    settle();
    std::string rri = "15.03.2024\t10:00:00\r\n";
    for (int i = 0; i <= 360; ++i) rri += std::to_string(i * 1000) + ".00\t1000.00\r\n";
    const std::string ema = "30000\tFirst\r\n150000\tSecond\r\n", rec = "Anna Test\r\nA-1\r\n";
    using Names = std::vector<std::string>;
    const struct {
        const char* what;
        int zoomToMinute; // 0 the whole record, else the stretch from minute 1 to this one
        Names others;     // of other records: "x.RRI", "x.ema", "x.rec" hold such a record's bytes
        std::vector<std::pair<std::string, std::string>> links; // name, where it points
        Names readOnly, folders;
        const char* target;
        bool refused;
        Names lines;   // the box's lines naming the files
        Names changed; // files there before that the save changes
        int markers;   // the saved record reopened: its markers (from the first) and patient
        const char* firstMarker;
        bool lockedFolder = false; // the folder lets no file be made, replaced or removed
        bool noPatient = false;    // the record has no patient record
    } cases[] = {
        {"a stretch under the source's name in capitals", 5, {}, {}, {}, {}, "REC.RRI", false, {}, {}, 1, "Second"},
        {"a stretch without markers under the source's name in capitals", 2, {}, {}, {}, {}, "REC.RRI", false, {}, {}, 0, ""},
        {"beside a record of the name in small letters", 0, {"b.RRI", "b.ema", "b.rec"}, {}, {}, {}, "B.RRI", false, {}, {}, 2,
         "First"},
        {"beside a record in capitals and an orphan marker file in mixed case", 0,
         {"CASE.RRI", "CASE.EMA", "Case.Ema", "CASE.REC"}, {}, {}, {}, "case.RRI", false,
         {"Case.Ema (event markers): removed, as this record's go into case.ema"}, {"Case.Ema"}, 2, "First"},
        {"a marker file of the name that links to another record's", 0, {"victim.RRI", "victim.ema", "victim.rec"},
         {{"linky.ema", "victim.ema"}}, {}, {}, "linky.RRI", false,
         {"linky.ema (event markers): replaced by this record's; it is a link, and victim.ema, where it points, stays as it is"},
         {"linky.ema"}, 2, "First"},
        {"a stretch without markers over a marker file that links to another record's", 2,
         {"victim.RRI", "victim.ema", "victim.rec"}, {{"linky.ema", "victim.ema"}}, {}, {}, "linky.RRI", false,
         {"linky.ema (event markers): removed, as this record has none; it is a link, and victim.ema, where it points, stays "
          "as it is"},
         {"linky.ema"}, 0, ""},
        {"a marker file of the name that links nowhere", 0, {}, {{"gone.ema", "elsewhere/gone.ema"}}, {}, {}, "gone.RRI", false,
         {"gone.ema (event markers): replaced by this record's; it is a link to elsewhere/gone.ema, where nothing is made"},
         {"gone.ema"}, 2, "First"},
        {"the name is a link to another record's RRI file", 0, {"victim.RRI", "victim.ema", "victim.rec"},
         {{"link.RRI", "victim.RRI"}}, {}, {}, "link.RRI", false,
         {"link.RRI (RR intervals): a link to victim.RRI, which is replaced",
          "victim.ema (event markers): replaced by this record's", "victim.rec (patient record): replaced by this record's"},
         {"victim.RRI", "victim.ema", "victim.rec"}, 2, "First"},
        {"a read-only marker file of the name", 0, {"ro.ema"}, {}, {"ro.ema"}, {}, "ro.RRI", true,
         {"ro.ema (event markers) cannot be replaced: File is read-only."}, {}, 0, ""},
        {"a folder of the marker file's name", 0, {"fold.rec"}, {}, {}, {"fold.ema"}, "fold.RRI", true,
         {"fold.ema (event markers) cannot be replaced: Is a directory."}, {}, 0, ""},
        {"a folder of the patient record's name", 0, {}, {}, {}, {"foldr.rec"}, "foldr.RRI", true,
         {"foldr.rec (patient record) cannot be replaced: Is a directory."}, {}, 0, ""},
        {"a folder of the patient record's name, the record without one", 0, {"Rec 24.RRI"}, {}, {}, {"Rec 24.rec"},
         "Rec 24.RRI", true, {"Rec 24.rec (patient record) cannot be removed: Is a directory."}, {}, 0, "", false, true},
        {"a stretch without markers beside a read-only marker file of the name", 2, {"ro2.ema"}, {}, {"ro2.ema"}, {},
         "ro2.RRI", true, {"ro2.ema (event markers) cannot be removed: File is read-only."}, {}, 0, ""},
        {"the name of the record's own marker file", 0, {}, {}, {}, {}, "rec.ema", true,
         {"rec.ema is the name of a record's event markers: rec.RRI beside it takes a file of that name for its event "
          "markers, and the record saved under it would have its RR intervals and its event markers in one file.",
          "Choose a name with the extension RRI."},
         {}, 0, ""},
        {"the name of another record's patient record in other letters", 0, {"b.RRI", "b.ema", "b.rec"}, {}, {}, {},
         "B.Rec", true,
         {"B.Rec is the name of a record's patient record: b.RRI beside it takes a file of that name for its patient "
          "record, and the record saved under it would have its RR intervals and its patient record in one file.",
          "Choose a name with the extension RRI."},
         {}, 0, ""},
        {"a name with the extension RRI that links to a marker file", 0, {"m.ema"}, {{"lnk.RRI", "m.ema"}}, {}, {},
         "lnk.RRI", true,
         {"m.ema, where lnk.RRI points, is the name of a record's event markers: the record saved under it would have "
          "its RR intervals and its event markers in one file.",
          "Choose a name that is no link to a record's event markers."},
         {}, 0, ""},
        {"a marker file's name of no record", 0, {}, {}, {}, {}, "new.EMA", true,
         {"new.EMA is the name of a record's event markers: the record saved under it would have its RR intervals and "
          "its event markers in one file.",
          "Choose a name with the extension RRI."},
         {}, 0, ""},
        {"over a record in a read-only folder", 0, {"r.RRI", "r.ema"}, {}, {}, {}, "r.RRI", true,
         {"r.RRI (RR intervals) cannot be replaced in its folder: Access denied.",
          "r.ema (event markers) cannot be replaced in its folder: Access denied."},
         {}, 0, "", true},
        {"a link into a writable folder beside a marker file of its name in a read-only one", 0,
         {"sub/victim.RRI", "link.ema"}, {{"link.RRI", "sub/victim.RRI"}}, {}, {"sub"}, "link.RRI", true,
         {"link.ema (event markers) cannot be removed from its folder: Access denied."}, {}, 0, "", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = samples + "/Ablage M\xC3\xBCller " + std::to_string(++n);
        fs::create_directories(dir);
        testing_support::writeFile(dir + "/rec.RRI", rri);
        testing_support::writeFile(dir + "/rec.ema", ema);
        if (!c.noPatient) testing_support::writeFile(dir + "/rec.rec", rec);
        testing_support::placeOtherRecords(dir, c.others, c.links, c.readOnly, c.folders);
        const auto before = testing_support::folderState(dir);

        openThroughDialog("Velantrix", dir + "/rec.RRI");
        ASSERT_EQ(EventMarkers().Count, 2);
        if (c.zoomToMinute) {
            main->action("HMS1")->trigger();
            settle();
            setZoomThroughDialog("0", "1", "0", std::to_string(c.zoomToMinute).c_str());
            ASSERT_TRUE(Zoomed);
        }
        const std::string target = dir + "/" + c.target;
        testing_support::FileDialogPlay save;
        save.path = target;
        std::vector<testing_support::MessageBoxPlay> boxes;
        if (!c.lines.empty()) {
            boxes.push_back({c.refused ? "OK" : "&Yes"});
            boxes[0].picture = testing_support::lookFile("tavrin_save_as_" + std::to_string(n) + ".png");
        }
        testing_support::playNextFileDialog(save);
        testing_support::playMessageBoxes(boxes);
        dialogs.realMessages = int(boxes.size());
        {
            // Root may write into any folder: the save runs with the rights the folder grants.
            std::optional<testing_support::PermissionBitsApply> bits;
            if (c.lockedFolder) {
                fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
                bits.emplace();
            }
            main->action("SaveAs1")->trigger();
            settle();
        }
        fs::permissions(dir, fs::perms::owner_all);
        dialogs.realMessages = 0;
        EXPECT_TRUE(save.seen);
        for (const auto& u : dialogs.unexpected) ADD_FAILURE() << "unexpected " << u;
        dialogs.unexpected.clear();
        if (!boxes.empty()) {
            ASSERT_TRUE(boxes[0].seen);
            EXPECT_EQ(boxes[0].shown.toStdString(), testing_support::saveBoxText(target, c.lines, c.refused));
        }

        // Nothing changes but what the question named and the new files of the name chosen.
        testing_support::expectOnlyNamedChanged(before, testing_support::folderState(dir), c.changed,
                                                fs::path(c.target).stem().string(), c.refused);
        EXPECT_FALSE(fs::exists(dir + "/elsewhere"));
        if (c.refused) {
            EXPECT_EQ(fs::exists(fs::symlink_status(target)), before.count(c.target) == 1);
            continue;
        }

        openThroughDialog("Velantrix", target);
        ASSERT_EQ(RriFileName, target);
        ASSERT_EQ(EventMarkers().Count, c.markers);
        if (c.markers) {
            EXPECT_EQ(EventMarkers().Texts[1], c.firstMarker);
        }
        EXPECT_EQ(PatientRecord[1], "Anna Test");
        EXPECT_EQ(PatientRecord[2], "A-1");
    }
}

// A Mortara listing in the shape of the shipped example, its beats 1000 samples (1 s at the shipped
// 1000 Hz) apart for three hours from `date` 23:00:00.
static std::string mortaraListing(const std::string& date) {
    std::string t =
        "H-Scribe Beat Export\r\nVersion 4.0\r\n\r\nPatient demographics\r\n--------------------\r\n";
    t += "Record Date: " + date + "\r\n";
    t += "Patient Name: Doe, Jane\r\nPatient ID: 4711\r\nStart Time: 23:00:00\r\nSex: Female\r\n"
         "Date of Birth: 01/02/1950\r\nPhysician: Dr. Miller\r\nNotes: night recording\r\nsupine\r\n\r\n\r\n"
         "Scan: full\r\nTechnician: Ann\r\nReviewer: Bob\r\nAnalysis: full\r\nDuration: 03:00:00\r\n"
         "Comment: none\r\n\r\n  Num   Time  label  Fail\r\n--------------------------\r\n";
    for (int i = 0; i <= 10800; ++i)
        t += std::to_string(i + 1) + " " + std::to_string(i * 1000) + " 0 0\r\n";
    return t;
}

// A three-hour record from 23:00:00, opened through File > Open (a Mortara listing converted on the
// way, its dialog answered Continue), zoomed to 1:30:00-2:00:00 elapsed in the real Set Zoom and saved
// through the real Save As: the stretch's first beat lies at 0:30:00 on the next day. Its start line
// names that day in the order the date was written, or keeps the date and says why. A Mortara
// listing writes its record date month first; a file read alone with day and month both 12 or less
// does not show its order. Expected days from Python's datetime.
TEST_F(RealDialogsTest, SavedStretchPastMidnightNamesItsDayInTheOrderOfItsWriter) {
    main->resize(1280, 800);
    settle();
    std::string beats,
        suunto = "[HEADER]\r\nSTARTTIME=05.03.2004 11:00:00 PM\r\n[POINTS]\r\n",
        mib = "MIB header\r\nPatient Name=Doe Jane\r\nPatient ID=4711\r\nStart date=05.03.2004\r\n"
              "Start time=11:00:00 PM\r\nSamples per second=128\r\nSoftware revision=1.2\r\n"
              "End header\r\nQ 1000\r\n"; // the listing opens with a "Q" line
    for (int i = 0; i <= 10800; ++i) {
        beats += std::to_string(i * 1000) + ".00\t1000.00\r\n";
        suunto += "1000\r\n";
        mib += "N 1000\r\n";
    }
    const struct {
        const char* what;
        const char* entry;     // of File > Open
        const char* ext;       // of the file opened
        std::string source;    // its text
        const char* startLine; // of the saved stretch
        const char* notice;    // said after the save, or ""
        const char* picture;   // of the notice box, or ""
    } cases[] = {
        {"Mortara, 5 March", "Mortara", ".TXT", mortaraListing("03/05/2004"), "03/06/2004\t0:30:00", "", ""},
        {"Mortara, 31 December", "Mortara", ".TXT", mortaraListing("12/31/2023"), "01/01/2024\t0:30:00", "",
         ""},
        {"Mortara, 2 January", "Mortara", ".TXT", mortaraListing("01/02/2024"), "01/03/2024\t0:30:00", "",
         ""},
        // Month first, 13 names no month.
        {"Mortara, 13/05/2004", "Mortara", ".TXT", mortaraListing("13/05/2004"), "13/05/2004\t0:30:00",
         "The start date \"13/05/2004\" was kept as it stands: that date does not exist, so it could not be "
         "moved on by 1 day to the day of the start time written beside it.",
         ""},
        // Suunto and Marquette write "05.03.2004" of their source as 05/03/2004.
        {"Suunto, 05.03.2004", "Suunto", ".SDF", suunto, "06/03/2004\t0:30:00", "", ""},
        {"Marquette MIB, 05.03.2004", "GE", ".MIB", mib, "06/03/2004\t0:30:00", "", ""},
        {"RRI file, 03/05/2004", "Velantrix", ".RRI", "03/05/2004\t23:00:00\r\n" + beats,
         "03/05/2004\t0:30:00",
         "The start date \"03/05/2004\" was kept as it stands: its layout does not show which number is the "
         "day, the month and the year, so it could not be moved on by 1 day to the day of the start time "
         "written beside it.",
         ""},
        {"RRI file, 12/31/2023", "Velantrix", ".RRI", "12/31/2023\t23:00:00\r\n" + beats,
         "01/01/2024\t0:30:00", "", ""},
        {"RRI file, 29.02.2023", "Velantrix", ".RRI", "29.02.2023\t23:00:00\r\n" + beats,
         "29.02.2023\t0:30:00",
         "The start date \"29.02.2023\" was kept as it stands: that date does not exist, so it could not be "
         "moved on by 1 day to the day of the start time written beside it.",
         "tavrin_start_date_does_not_exist.png"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = samples + "/night" + std::to_string(++n) + c.ext;
        testing_support::writeFile(source, c.source);
        if (std::string(c.entry) == "Mortara") { // its dialog shows the listing's demographics
            dialogs.realExec = true;
            testing_support::playNextDialog([](QDialog& d) {
                for (auto* b : d.findChildren<QPushButton*>())
                    if (b->text() == "Continue") QTest::mouseClick(b, Qt::LeftButton);
            });
        }
        openThroughDialog(c.entry, source);
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
        ASSERT_FALSE(ActualTime);
        if (!TimeAxisHMS) {
            main->action("HMS1")->trigger();
            settle();
        }
        setZoomThroughDialog("1", "30", "2", "0");
        ASSERT_TRUE(Zoomed);
        ASSERT_DOUBLE_EQ(ViewStart, 5400);

        const std::string saved = samples + "/stretch" + std::to_string(n) + ".RRI";
        testing_support::FileDialogPlay save;
        save.path = saved;
        testing_support::playNextFileDialog(save);
        testing_support::MessageBoxPlay box{"OK"};
        if (*c.picture) box.picture = testing_support::lookFile(c.picture);
        if (*c.notice) {
            testing_support::playNextMessageBox(box);
            dialogs.realMessage = true;
        }
        main->action("SaveAs1")->trigger();
        settle();
        ASSERT_TRUE(save.seen);
        EXPECT_EQ(box.seen, *c.notice != 0);
        if (*c.notice) {
            EXPECT_EQ(box.shownText, c.notice);
        }
        for (const auto& u : dialogs.unexpected)
            ADD_FAILURE() << "unexpected " << u;
        dialogs.unexpected.clear();
        const std::string text = testing_support::readFile(saved);
        EXPECT_EQ(text.substr(0, text.find("\r\n")), c.startLine);
    }
}

// Statistics' File > Save As through the real dialog and the real message box, in the folder of the
// record on screen (Herz Übung.RRI, its markers and patient record), beside another record, a link to
// its markers, hard links to the record and to its markers, a text file and a read-only one. A name a
// reader takes for a record's markers or patient record (any letter case, through a link), a file of the
// record on screen under any name and a read-only file are refused before any question, naming why, and
// nothing changes; over another text file the save's own question asks (the dialog asks none), No keeps
// it and Yes replaces it with what a new name saves.
TEST_F(RealDialogsTest, StatisticsExportWritesOnlyWhereItsQuestionSays) {
    const std::string dir = samples + "/Auswertung \xC3\xBC" "ber Nacht"; // Auswertung über Nacht
    fs::create_directories(dir);
    std::string rri = "15.03.2024\t10:00:00\r\n";
    for (int i = 0, at = 0; i <= 120; at += i++ % 2 ? 800 : 1000)
        rri += std::to_string(at) + ".00\t" + (i % 2 ? "800.00" : "1000.00") + "\r\n";
    const std::string stem = "Herz \xC3\x9C" "bung"; // Herz Übung
    testing_support::writeFile(dir + "/" + stem + ".RRI", rri);
    testing_support::writeFile(dir + "/" + stem + ".ema", "5000\tTilt up\r\n");
    testing_support::writeFile(dir + "/" + stem + ".rec", "Anna Test\r\nA-1\r\n");
    testing_support::placeOtherRecords(dir, {"Probe.RRI", "Probe.REC", "Probe.ema", "alt.txt", "alt ro.txt"},
                                       {{"Zeiger.txt", "Probe.ema"}}, {"alt ro.txt"}, {});
    fs::create_hard_link(dir + "/" + stem + ".RRI", dir + "/Kopie.txt");
    fs::create_hard_link(dir + "/" + stem + ".ema", dir + "/Marken.txt");
    openThroughDialog("Velantrix", dir + "/" + stem + ".RRI");
    ASSERT_EQ(RriFileName, dir + "/" + stem + ".RRI");
    main->action("Statistics1")->trigger();
    settle();
    TAnalysisForm* stat = nullptr;
    for (auto* w : main->findChildren<TAnalysisForm*>())
        if (w->frameConfig().kind == AnalysisKind::Statistics && !w->released()) stat = w;
    ASSERT_NE(stat, nullptr);

    const std::string refused = "The results cannot be saved as\n@\n", nothing = "\nNothing was saved.";
    const std::string probe = "Probe.RRI beside it takes a file of that name for its ";
    const struct {
        const char* what;
        const char* target; // in that folder
        const char* button; // of the one box: "OK" a refusal, "&Yes" or "&No" the question; "" no box
        std::string box;    // its text, "@" the target's path
        std::vector<std::string> changed;
    } cases[] = {
        {"the record on screen", "Herz \xC3\x9C" "bung.RRI", "OK",
         refused + stem + ".RRI cannot be replaced: it is the record on screen.\n" + nothing, {}},
        {"a hard link to the record on screen", "Kopie.txt", "OK",
         refused + "Kopie.txt cannot be replaced: it is the record on screen.\n" + nothing, {}},
        {"a hard link to its markers", "Marken.txt", "OK",
         refused + "Marken.txt cannot be replaced: it is the event markers of the record on screen.\n" + nothing, {}},
        {"its own markers", "Herz \xC3\x9C" "bung.ema", "OK",
         refused + stem + ".ema is the name of a record's event markers: " + stem +
             ".RRI beside it takes a file of that name for its event markers, and the results saved under it "
             "would be read as a record's event markers.\nChoose another name.\n" + nothing, {}},
        {"another record's patient record in capitals", "Probe.REC", "OK",
         refused + "Probe.REC is the name of a record's patient record: " + probe +
             "patient record, and the results saved under it would be read as a record's patient record.\n"
             "Choose another name.\n" + nothing, {}},
        {"a link to another record's markers", "Zeiger.txt", "OK",
         refused + "Probe.ema, where Zeiger.txt points, is the name of a record's event markers: " + probe +
             "event markers, and the results saved under it would be read as a record's event markers.\n"
             "Choose a name that is no link to a record's event markers.\n" + nothing, {}},
        {"a read-only text file", "alt ro.txt", "OK",
         refused + "alt ro.txt (results) cannot be replaced: File is read-only.\n" + nothing, {}},
        {"a text file, kept", "alt.txt", "&No", "alt.txt already exists.\nDo you want to replace it?", {}},
        {"a new name", "Ergebnis M\xC3\xBCller.txt", "", "", {}},
        {"a text file, replaced", "alt.txt", "&Yes", "alt.txt already exists.\nDo you want to replace it?", {"alt.txt"}},
    };
    std::string exported;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = testing_support::folderState(dir);
        const std::string target = dir + "/" + c.target;
        std::string text = c.box;
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) text.replace(at, 1, target);
        testing_support::FileDialogPlay save;
        save.path = target;
        testing_support::MessageBoxPlay box{c.button};
        testing_support::playNextFileDialog(save);
        if (*c.button) testing_support::playNextMessageBox(box);
        dialogs.realMessages = *c.button ? 1 : 0;
        stat->action("SaveAs1")->trigger();
        settle();
        ASSERT_TRUE(save.seen);
        EXPECT_EQ(box.seen, *c.button != 0);
        EXPECT_EQ(box.shown, QString::fromUtf8(text));
        for (const auto& u : dialogs.unexpected) ADD_FAILURE() << "unexpected " << u;
        dialogs.unexpected.clear();
        const bool written = std::string(c.button) == "&Yes" || !*c.button;
        testing_support::expectOnlyNamedChanged(before, testing_support::folderState(dir), c.changed,
                                                fs::path(c.target).stem().string(), !written);
        if (written) {
            const std::string saved = testing_support::readFile(target);
            EXPECT_EQ(saved.rfind("SUMMARY STATISTICS\r\n", 0), 0u) << saved.substr(0, 80);
            // The same statistics under either name.
            if (exported.empty()) exported = saved;
            EXPECT_EQ(saved, exported);
        }
    }
    EXPECT_EQ(testing_support::readFile(dir + "/" + stem + ".RRI"), rri);
}
