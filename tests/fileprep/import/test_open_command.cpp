// File > Open of the file-preparation program: the dialog's entries and preselection, the format
// chosen by the entry, the folders kept per format, the loop after refusals and Back, the
// Default Input Format items, the reader windows of the one-channel binary and text formats with
// the source deleted only after the RRI file was written, and details of the other reader windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "../core/PramoFixture.h"
#include "ReaderTables.h"
#include "RecordingFixtures.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/import/BinWindow.h"
#include "fileprep/import/CustoWindow.h"
#include "fileprep/import/DsiAsciiWindow.h"
#include "fileprep/import/DsiWindow.h"
#include "fileprep/import/DquestWindow.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/MitWindow.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/Poly5Record.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/SepForm.h"
#include "fileprep/import/TextWindow.h"
#include "fileprep/import/MedNaticWindow.h"
#include "fileprep/import/SonWindow.h"
#include "platform/chart/Chart.h"
#include "platform/sys/PathText.h"
#include "platform/ui/NumEdit.h"
#include "support/EntryRefusal.h"

using namespace pramo;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Answers a dialog with Accepted without showing or operating it; used where a notice or window
// just has to be passed.
int acceptIt(QDialog&) { return QDialog::Accepted; }

// Gives a number a set count of decimals, so that a row of ReaderWindowDetails can compare it as
// text: fixed(1310.72, 1) is "1310.7".
std::string fixed(double v, int decimals) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// Appends the value low byte first. The shift is done on the unsigned value, so negative input
// gives its two's complement bytes; 800 (0x320) becomes 20 03 00 00.
void putLe32(std::string& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}

// Adds the File > Open steps to PramoFixture. A test queues its answers in `ui` first
// (openChoices, dialogHandlers, answers) and then triggers the command, which runs to its end
// before returning. Handlers are used up one per dialog, in the order in which the dialogs open,
// so their order in the list is part of the test.
class OpenCommand : public PramoFixture {
protected:
    // Starts the main window and registers the recording readers on it. Globals such as
    // RecordingFormat are set by the tests after this call, since the start takes its values from
    // the configuration file.
    TMainForm& open() {
        TMainForm& f = start();
        RegisterRecordingReaders(f);
        return f;
    }
    // Queues one answer for the open dialog. Entries count from 1, so filterIndex 3 means
    // filters[2]. When the queue is empty the dialog counts as cancelled: a test with one choice
    // and a refused file therefore sees two file requests, the second of which ends the loop.
    void choose(const std::string& path, int filterIndex) {
        ui.openChoices.push_back(platform::ui::FileChoice{path, filterIndex});
    }
    // Closes the main window and its work folder.
    void done() {
        // The window is closed before its work folder is removed. The rows of ReaderWindowDetails
        // that open a main window call this at their end, because the next such row starts another
        // one within the same test.
        closeForm();
        RemoveWorkDir();
    }
    // The rate a reader window writes into the trailer when it converts `bytes` as `name`.
    template <class Form> std::string rateWritten(const std::string& name, const std::string& bytes) {
        // Goes round File > Open: the form gets no arguments, so the source name and the work
        // folder have to stand in the globals before it is constructed. If the conversion fails,
        // the error text is returned in place of the rate, and the comparison in the calling row
        // then shows the reason.
        SourceFileName = prog.file(name);
        writeFile(SourceFileName, bytes);
        std::filesystem::create_directories(prog.file("work"));
        WorkDir = prog.file("work");
        Form form;
        form.show();
        form.OKBtnClick();
        return form.outcome().ok ? std::to_string(form.outcome().rate) : form.outcome().error;
    }
    // Every text of a dialog's labels, for the wrong-format window.
    static std::string labelsOf(QDialog& d) {
        // The bar after each label keeps neighbouring texts apart, so a search cannot match across
        // two labels.
        std::string s;
        for (const QLabel* l : d.findChildren<QLabel*>()) s += l->text().toStdString() + "|";
        return s;
    }
    // A one-channel binary file of n samples: a spike every 400 samples.
    std::string binFile(const std::string& name, int n) {
        // The spike falls over five samples, 1500, 1200, 900, 600, 300, and the rest is a small
        // ripple from -3 to 3. Read at 1000 Hz the spikes are 400 ms apart; 4000 samples hold ten
        // of them in 8000 bytes.
        std::string bytes;
        for (int i = 0; i < n; ++i) fixtures::putLe16(bytes, i % 400 < 5 ? 1500 - 300 * (i % 400) : (i % 7) - 3);
        const std::string path = prog.file(name);
        writeFile(path, bytes);
        return path;
    }
};

} // namespace

TEST_F(OpenCommand, DialogEntriesPreselectionAndTheFormatOfTheEntryChosen) {
    TMainForm& f = open();
    std::filesystem::create_directories(prog.file("vagus"));
    // The stored format and its folder are what the first dialog has to start with: entry 22 and
    // the folder "vagus", checked below.
    Cva.SourceDir = prog.file("vagus");
    RecordingFormat = rfCva;
    BinaryFileExt = "bfd";
    const std::string edfNamed = prog.file("elsewhere/x.EDF");
    std::filesystem::create_directories(prog.file("elsewhere"));
    writeFile(edfNamed, std::string(10000, 'x'));
    // Dataquest's entry with a file named .EDF goes to the Dataquest handler, whose header check
    // refuses it (in the wrong-format window, no message box); the dialog comes back and is cancelled.
    choose(edfNamed, 8);
    f.Open1Click();
    ASSERT_EQ(ui.fileRequests.size(), 2u);
    const platform::ui::FileRequest& first = ui.fileRequests[0];
    // There is one entry for each of the 23 formats, and entry n is filters[n - 1].
    ASSERT_EQ(first.filters.size(), 23u);
    // \x99 is the trademark sign in the Windows-1252 code page. The blank after it is needed:
    // directly followed by the "f" of "format", the escape would take that letter as a further hex
    // digit. The pattern is listed in both letter cases so that either spelling is found where
    // file names are case-sensitive.
    EXPECT_EQ(first.filters[0], "AcqKnowledge\x99 format (*.ACQ) (*.ACQ *.acq)");
    // The configured extension is file-name bytes, marked to show as the files are named.
    const std::string upper = platform::sys::pathInText("BFD"), lower = platform::sys::pathInText("bfd");
    EXPECT_EQ(first.filters[2], "Binary format - single channel files (*." + upper + ") (*." + upper + " *." + lower + ")");
    EXPECT_EQ(first.filters[17], "Poly5/TMS32\x99 format (*.S0*, *.POLY5) (*.S0* *.s0* *.POLY5 *.poly5)");
    EXPECT_TRUE(first.hideFilterDetails);
    EXPECT_EQ(first.filterIndex, 22);
    EXPECT_EQ(first.initialDir, prog.file("vagus"));
    // The entry decides the format, not the extension .EDF of the file.
    EXPECT_EQ(RecordingFormat, rfDquest);
    EXPECT_EQ(ui.lastText(), "");
    // The choice is remembered although the file was refused: the second dialog stands on entry 8
    // in the folder of that file, and the folder, the checked menu item and the default format
    // have changed with it.
    EXPECT_EQ(ui.fileRequests[1].filterIndex, 8);
    EXPECT_EQ(ui.fileRequests[1].initialDir, prog.file("elsewhere"));
    EXPECT_EQ(f.Ini().readString("Dataquest Format", "source directory", ""), prog.file("elsewhere"));
    EXPECT_TRUE(f.action("w15")->isChecked());
    EXPECT_EQ(f.Ini().readInteger("General", "default format", 0), rfDquest);
    EXPECT_FALSE(f.introVisible());
}

TEST_F(OpenCommand, EntriesThirteenAndFourteenShareTheEdfFolderAndMedNaticHasItsDetector) {
    TMainForm& f = open();
    std::filesystem::create_directories(prog.file("recs"));
    const std::string med = prog.file("recs/m.TXT");
    writeFile(med, "x");
    RriPathIsSourcePath = true;
    // Entry 15 with RriPathIsSourcePath on: the RRI output folder has to follow the recording, and
    // the detector has to take this format's own constants. Both are checked although the file
    // itself is refused, so they are set before its content is judged.
    choose(med, 15);
    ui.dialogHandlers = {acceptIt}; // the med-NATIC reader refuses "x" with its notice
    f.Open1Click();
    EXPECT_EQ(RecordingFormat, rfMedNatic);
    EXPECT_EQ(DetectorConstNN, MedNaticConstNN);
    EXPECT_EQ(DetectorScale, MedNaticDetectorScale);
    EXPECT_EQ(RriOutputDir, prog.file("recs"));
    EXPECT_TRUE(StartTimeFormat);

    // A refused EDF90 file named .rec shows the EDF90 notice and the dialog again, on entry 14.
    RriPathIsSourcePath = false;
    const std::string rec = prog.file("recs/old.rec");
    writeFile(rec, std::string(300, 'z'));
    choose(rec, 14);
    // One handler for the one notice. A reader window opening after it would find no handler and
    // be listed in unexpectedDialogs, which is checked to be empty below.
    ui.dialogHandlers = {acceptIt};
    f.Open1Click();
    EXPECT_EQ(RecordingFormat, rfEdf90);
    // The detector constant of the format opened before must not stay behind: another format
    // brings the standard one back. In the same way the output folder returns to RriDir once the
    // source-folder option is off.
    EXPECT_EQ(DetectorConstNN, StdConstNN);
    EXPECT_EQ(RriOutputDir, RriDir);
    // The folder of an EDF90 file is kept in the EDF options, so entries 13 and 14 open in the
    // same place.
    EXPECT_EQ(Edf.SourceDir, prog.file("recs"));
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    EXPECT_EQ(ui.fileRequests.back().filterIndex, 14);
    EXPECT_EQ(ui.fileRequests.back().initialDir, prog.file("recs"));
}

TEST_F(OpenCommand, DefaultInputFormatItemSetsItsFormatAndOpensTheDialogOnItsEntry) {
    TMainForm& f = open();
    // The number in an item's name is not its entry in the dialog; the entry is looked up through
    // FormatInfo below.
    const std::pair<const char*, int> items[] = {{"w0", rfAcq},      {"w1", rfAdcMultichannel},
                                                 {"w5", rfEdf},      {"w6", rfText},
                                                 {"w7", rfVitaport}, {"w22", rfCustoMed}};
    for (const auto& [item, code] : items) {
        SCOPED_TRACE(item);
        // No open choice is queued, so the dialog that the item brings up is cancelled. The format
        // stays chosen and is stored in the configuration all the same.
        f.action(item)->trigger();
        EXPECT_EQ(RecordingFormat, code);
        // Goes through the 23 items to prove that the one triggered is checked and the others are
        // not, the item of the turn before included.
        for (int i = 0; i < 23; ++i)
            EXPECT_EQ(f.action(QStringLiteral("w%1").arg(i))->isChecked(), QStringLiteral("w%1").arg(i) == item);
        EXPECT_EQ(f.Ini().readInteger("General", "default format", 0), code);
        EXPECT_EQ(ui.fileRequests.back().filterIndex, FormatInfo(code)->filterIndex);
    }
    EXPECT_EQ(f.action("w5")->text().toStdString(), "European Data Format - EDF/EDF+ (*.EDF)");
    // The caption carries the configured extension, so the expected text is built from
    // TxtExtension and not written out.
    EXPECT_EQ(f.action("w6")->text().toStdString(), "Text Format (*." + TxtExtension + ")");
}

TEST_F(OpenCommand, BinaryFileContinueConvertsAndTheSourceGoesOnlyAfterTheRriFile) {
    TMainForm& f = open();
    const std::string src = binFile("rec.bfd", 4000);
    // DeleteSource 0 deletes the recording without a question, 1 keeps it and 2 asks first; see
    // the cases of the next test.
    Bin.DeleteSource = 0;
    choose(src, 3);
    bool shown = false;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* w = dynamic_cast<TBinWindow*>(&d);
        // A dialog of another type is rejected here, which leaves `shown` false and fails the test
        // after the command instead of using a null pointer. The int() gives this return the same
        // type as w->result(), as a lambda with a deduced return type requires.
        if (!w) return int(QDialog::Rejected);
        shown = true;
        w->show();
        EXPECT_EQ(w->windowTitle().toStdString(), "One Channel Binary Format - rec.bfd");
        EXPECT_EQ(w->deleteChoice(), 0);
        EXPECT_EQ(w->shown().size(), 4000u);
        w->PBNumEdit2->setText("1000");
        // The change handler is called directly, so the new rate is taken up whether or not
        // setText sets it off.
        w->PBNumEdit2Change();
        w->OKBtnClick();
        w->hide();
        return w->result();
    }};
    f.Open1Click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(OpenedFilePath, src);
    EXPECT_EQ(RateFactor, 2.0);
    EXPECT_EQ(f.Ini().readInteger("BIN Format", "sampling rate", 0), 1000);
    // 4000 samples and the four words of the trailer, two bytes each: 8008 bytes.
    EXPECT_EQ(std::filesystem::file_size(WorkFile(kSampleFile)), 4004u * 2);
    std::vector<int16_t> words;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), words, trailer).has_value());
    EXPECT_EQ(trailer.Rate, 1000);
    // Converted and detected, but not yet saved: the recording is still there.
    EXPECT_TRUE(std::filesystem::exists(src));
    // The deletion is only noted at this point. It is carried out after FileSave has written the
    // RRI file, so a recording whose beats were never saved is not lost.
    EXPECT_EQ(PendingSourcePath(), src);
    // The output folder has to exist and beats have to be found before FileSave can report Saved.
    std::filesystem::create_directories(RriOutputDir);
    ASSERT_GT(BeatCount, 0);
    ASSERT_EQ(f.FileSave(), TSaveResult::Saved);
    EXPECT_FALSE(std::filesystem::exists(src));
}

// Sets the pending deletion by hand and reports a saved RRI file, without a window or a recording
// opened. Asking (2) deletes on Yes and keeps on No; keeping (1) must not take up the Yes that
// lies ready.
TEST_F(OpenCommand, AskMeDeletesOnlyOnYesAndNothingButTheOneFile) {
    struct Case {
        int choice;
        int answer;
        bool gone;
    };
    const Case cases[] = {{2, platform::ui::No, false}, {2, platform::ui::Yes, true}, {1, platform::ui::Yes, false}};
    for (const Case& c : cases) {
        const std::string src = binFile("a.bfd", 10);
        SetPendingSourceDeletion(src, c.choice);
        ui.answers = {c.answer};
        RriSaved();
        EXPECT_EQ(!std::filesystem::exists(src), c.gone) << c.choice << " " << c.answer;
        // The note is cleared whatever the answer was, so a later save does not come back to this
        // file.
        EXPECT_TRUE(PendingSourcePath().empty());
    }
    // A folder is never removed.
    std::filesystem::create_directories(prog.file("dir.bfd"));
    // Choice 0 would delete without asking, so it is the type of the path alone that keeps the
    // folder.
    SetPendingSourceDeletion(prog.file("dir.bfd"), 0);
    RriSaved();
    EXPECT_TRUE(std::filesystem::is_directory(prog.file("dir.bfd")));
}

TEST_F(OpenCommand, BackUndoesTheWindowsChangesAndLeavesTheConfigurationAsItWas) {
    TMainForm& f = open();
    const std::string src = binFile("b.bfd", 5000);
    choose(src, 3);
    std::string before;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* w = dynamic_cast<TBinWindow*>(&d);
        if (!w) return int(QDialog::Rejected);
        // Taken inside the handler, after File > Open has stored the chosen format and folder. The
        // comparison at the end thus covers what the window did and not what the command had
        // written before it.
        before = f.Ini().text();
        w->show();
        w->FnpNumericEdit1->setText("3.5");
        w->FnpNumericEdit1Change();
        w->SpinButton2UpClick();
        w->SpinButton2UpClick();
        // The window writes its entries straight into Bin: the gain, and one step of the zero line
        // for each of the two clicks. Back therefore has to put the old values back, which is
        // checked once the command has returned.
        EXPECT_EQ(Bin.EcgGain, 3.5);
        EXPECT_EQ(Bin.ZeroAdjust, 2);
        w->hide();
        // Rejected is what Back gives: the command returns to the open dialog instead of
        // converting.
        return int(QDialog::Rejected);
    }};
    f.Open1Click();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(f.Ini().text(), before);
    EXPECT_EQ(Bin.EcgGain, 1.0);
    EXPECT_EQ(Bin.ZeroAdjust, 0);
    EXPECT_EQ(ui.fileRequests.size(), 2u); // the dialog came back, then was cancelled
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
}

TEST_F(OpenCommand, BinaryRangeFailureKeepsTheWindowAndStartsNothing) {
    TMainForm& f = open();
    const std::string src = binFile("c.bfd", 4000);
    // The spike of 1500 times a gain of 100 is 150000, far beyond the 32767 a 16-bit sample can
    // hold, so the conversion has to fail.
    Bin.EcgGain = 100;
    choose(src, 3);
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* w = dynamic_cast<TBinWindow*>(&d);
        if (!w) return int(QDialog::Rejected);
        w->show();
        w->OKBtnClick();
        // The failure is reported in the outcome and the window stays open, where the gain could
        // be corrected. After it there must be no sample file, no beats and no pending deletion of
        // the recording.
        EXPECT_FALSE(w->outcome().ok);
        EXPECT_TRUE(w->isVisible());
        w->hide();
        return int(QDialog::Rejected);
    }};
    f.Open1Click();
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    EXPECT_EQ(BeatCount, 0);
    EXPECT_TRUE(PendingSourcePath().empty());
    EXPECT_TRUE(std::filesystem::exists(src));
}

TEST_F(OpenCommand, TextHandlerLoopsBetweenItsTwoWindows) {
    TMainForm& f = open();
    // Three header lines, to match the offset of 3 expected below. The spikes are in the first
    // column while the ECG channel is set to 2, so the constant 1,5 of the second column shows in
    // the sample file that the right column was read.
    std::string text = "% a\n% b\n% c\n";
    for (int i = 0; i < 12000; ++i) text += std::to_string(i % 500 < 4 ? 900 : i % 5) + "\t1,5\n";
    const std::string src = prog.file("t.txt");
    writeFile(src, text);
    Txt.EcgChannel = 2;
    choose(src, 21);
    std::vector<std::string> seen;
    // Builds a handler for the options dialog that ends with the given result. The result is
    // captured by value because it is a parameter of this lambda and is gone by the time the
    // handler runs; `seen` and `ui` belong to the test and outlive the handlers, so they are taken
    // by reference.
    auto dialogStep = [&](int result) {
        return [&, result](QDialog& d) {
            auto* w = dynamic_cast<TTextDlgWindow*>(&d);
            if (!w) return int(QDialog::Rejected);
            seen.push_back("dialog " + std::to_string(w->HeaderEdit->intValue()));
            EXPECT_TRUE(w->Memo1->toPlainText().endsWith("... etc. ..."));
            return result;
        };
    };
    // Builds a handler for the reader window: with `cont` it presses Continue and returns the
    // window's own result, without it it tries a gain that is too high and goes Back.
    auto readerStep = [&](bool cont) {
        return [&, cont](QDialog& d) {
            auto* w = dynamic_cast<TTextWindow*>(&d);
            if (!w) return int(QDialog::Rejected);
            w->show();
            seen.push_back("reader " + w->Label2->text().toStdString());
            if (!cont) { // a gain above the entry's upper limit: "> 0" would not say why
                w->FnpNumericEdit1->setText("20000");
                w->FnpNumericEdit1->checkEntry();
                EXPECT_EQ(ui.lastText(), "Invalid GAIN entry!\r\n(GAIN must be in the range of 0.0001 to 10000)");
            }
            if (cont) w->OKBtnClick();
            w->hide();
            return cont ? w->result() : int(QDialog::Rejected);
        };
    };
    // Back in the reader leads to the options dialog, not to the open dialog: after the first
    // reader step the options dialog is expected again, then the reader, this time with Continue.
    // `seen` records the order, and the offset and the channel have to be the same on the second
    // pass.
    ui.dialogHandlers = {dialogStep(QDialog::Accepted), readerStep(false), dialogStep(QDialog::Accepted),
                         readerStep(true)};
    f.Open1Click();
    EXPECT_EQ(seen, (std::vector<std::string>{"dialog 3", "reader 2", "dialog 3", "reader 2"}));
    EXPECT_EQ(f.Ini().readInteger("Text Format", "ECG channel", 0), 2);
    EXPECT_EQ(f.Ini().readInteger("Text Format", "offset", 0), 3);
    std::vector<int16_t> words;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), words, trailer).has_value());
    ASSERT_EQ(words.size(), 12000u);
    EXPECT_EQ(words[0], 2); // the second column, 1,5 read as 1.5, rounded half to even
    EXPECT_EQ(OpenedFilePath, src);
}

// File > Open of a text recording: a fraction in the options dialog's offset or the reader's rate is
// refused saying a whole number is needed, and the window stays.
TEST_F(OpenCommand, TextEntriesRefuseAFractionAsNoWholeNumber) {
    TMainForm& f = open();
    std::string text;
    for (int i = 0; i < 12000; ++i) text += std::to_string(i % 500 < 4 ? 900 : i % 5) + "\n";
    const std::string src = prog.file("t.txt");
    writeFile(src, text);
    Txt.Filter = false;
    choose(src, 21);
    testing_support::EntryRefusal offset, rate;
    // Three dialogs follow one another: the options dialog, which refuses 3.5 and then passes with
    // 3, the reader, which refuses 500.5 and is left with Back, and the options dialog once more,
    // which is cancelled.
    ui.dialogHandlers = {[&](QDialog& d) {
                             auto* w = dynamic_cast<TTextDlgWindow*>(&d);
                             if (!w) return int(QDialog::Rejected);
                             w->show();
                             offset = testing_support::typeAndConfirm(*w, w->HeaderEdit, "3.5", w->OKBtn, ui);
                             // A valid offset has to replace the refused one, otherwise this
                             // handler would not get on to the reader window.
                             w->HeaderEdit->setText("3");
                             w->OKBtnClick();
                             w->hide();
                             return w->result();
                         },
                         [&](QDialog& d) {
                             auto* w = dynamic_cast<TTextWindow*>(&d);
                             if (!w) return int(QDialog::Rejected);
                             w->show();
                             rate = testing_support::typeAndConfirm(*w, w->PBNumEdit2, "500.5", w->OKBtn, ui);
                             w->hide();
                             return int(QDialog::Rejected);
                         },
                         [](QDialog&) { return int(QDialog::Rejected); }};
    f.Open1Click();
    // The two refusals are gathered in the handlers and judged here, after the command has
    // returned.
    testing_support::expectRefused(offset, "Invalid OFFSET entry!\r\n(OFFSET must be a whole number in the range of 0 to 10000)");
    testing_support::expectRefused(
        rate, "Invalid sampling rate: 500.5 Hz.\r\n(The sampling rate must be a whole number in the range of 1 to 32767 Hz)");
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
}

TEST_F(OpenCommand, ShortTextFileIsRefusedInTheDialog) {
    TMainForm& f = open();
    std::string text;
    // 9999 lines of one value are too few, while the 12000 lines of the tests above are accepted.
    for (int i = 0; i < 9999; ++i) text += "12\n";
    const std::string src = prog.file("short.txt");
    writeFile(src, text);
    choose(src, 21);
    // The first handler accepts the options dialog, which brings the refusal. The second cancels
    // the dialog that is shown again; were the reader to open after it, unexpectedDialogs would
    // not be empty.
    ui.dialogHandlers = {acceptIt, [](QDialog&) { return int(QDialog::Rejected); }};
    f.Open1Click();
    EXPECT_EQ(ui.texts().front(), "Selected file is too short!");
    EXPECT_FALSE(ui.beeps.empty());
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
}

TEST_F(OpenCommand, SaveEcgAsTextWritesTimesAndValuesAndCancelWritesNothing) {
    TMainForm& f = open();
    std::vector<std::int16_t> words(1000, -2048);
    SampleFileName = WorkFile(kSampleFile);
    // Builds the work file directly, 1000 samples at 500 Hz, so no recording has to be opened and
    // detected.
    writeFile(SampleFileName, fixtures::sampleFileBytes(words, 500));
    const std::string out = prog.file("ecg.TXT");
    // The first save dialog is cancelled and the second names the file. The action is triggered
    // twice, with a check in between that the cancel left no file behind.
    ui.saveChoices = {std::nullopt, platform::ui::FileChoice{out, 1}};
    // No recording was opened, so the menu item is enabled by hand; a disabled action would ignore
    // the trigger.
    f.action("SaveECGAsTXT1")->setEnabled(true);
    f.action("SaveECGAsTXT1")->trigger();
    EXPECT_FALSE(std::filesystem::exists(out));
    f.action("SaveECGAsTXT1")->trigger();
    const std::string text = readFile(out);
    // The time of sample n, counted from 1, is n / 500 s: the first is 0.0020 and the last, number
    // 1000, is 2.0000. The 13 characters compared take in the carriage return at the end of the
    // line.
    EXPECT_EQ(text.substr(0, 13), "0.0020\t-2048\r");
    EXPECT_NE(text.find("2.0000\t-2048"), std::string::npos);
    EXPECT_EQ(ui.fileRequests.back().filters, std::vector<std::string>{"ECG files (*.TXT)"});
}

namespace {

// Two interleaved channels at 1000 Hz: channel 1 an ECG with an R wave every 800 ms (x16, as the
// acquisition card stores it), channel 2 a slow wave.
std::string adcBytes(int seconds) {
    std::string out;
    for (int i = 0; i < seconds * 1000; ++i) {
        const double t = i / 1000.0;
        // Time since the last R wave, the first of which stands at 0.3 s. Before that fmod gives a
        // negative value, which only lies on the flank of the first wave.
        const double d = std::fmod(t - 0.3, 0.8);
        // An R wave of height 1 at d = 0 and a lower, wider wave 0.25 s later. At the peak the
        // stored word is 1 * 800 * 16 = 12800, well within 16 bits.
        double mv = 1.0 * std::exp(-d * d / (2 * 0.011 * 0.011)) + 0.25 * std::exp(-(d - 0.25) * (d - 0.25) / (2 * 0.04 * 0.04));
        // Adds the rising flank of the next R wave, which lies at the end of the current period.
        // Without it the wave would start with a jump where d falls back from 0.8 to 0.
        const double dn = d - 0.8;
        mv += 1.0 * std::exp(-dn * dn / (2 * 0.011 * 0.011));
        fixtures::putLe16(out, static_cast<int>(std::lround(mv * 800 * 16)));
        fixtures::putLe16(out, static_cast<int>(std::lround(3000 * std::sin(t))));
    }
    return out;
}

} // namespace

// Runs the whole way from a two-channel file to the saved RRI file, in a folder with letters
// outside ASCII. The RRI file that already lies there must survive the opening and the detection,
// and is replaced only when the user saves and answers Yes.
TEST_F(OpenCommand, MultichannelFileSplitsDetectsAndLeavesAnExistingRriFileUntilSave) {
    TMainForm& f = open();
    AdcSamplingRate = 1000;
    AdcEcgChannel = 0;
    for (int c = 1; c <= 8; ++c) SepChannelDirs[c] = ""; // a channel without folder goes beside the file
    std::filesystem::create_directories(prog.file("Kanäle Čas"));
    const std::string src = prog.file("Kanäle Čas/beats.CH2");
    writeFile(src, adcBytes(60));
    RriPathIsSourcePath = true;
    writeFile(prog.file("Kanäle Čas/beats.rri"), "kept");
    choose(src, 2);
    bool shown = false;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* w = dynamic_cast<TSepForm*>(&d);
        if (!w) return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(w->Lnch->text(), "2");
        // The length in seconds: 240000 bytes, at 2 channels of 2 bytes and 1000 samples a second,
        // are 60. The number of channels matches the digit in the extension .CH2.
        EXPECT_EQ(w->Lsize->text(), "60");
        // The folder shows its letters beside the program's own text.
        EXPECT_EQ(w->Lch[0]->text().toStdString(), "Channel 1  ->  " + prog.file("Kanäle Čas") + "/beats.ch1");
        // The file has two channels, so the line of the third stays empty.
        EXPECT_TRUE(w->Lch[2]->text().isEmpty());
        EXPECT_EQ(w->markers[0]->text(), "ECG>");
        return int(QDialog::Accepted);
    }};
    f.Open1Click();
    ASSERT_TRUE(shown);
    // One channel of the file: 60000 samples of two bytes.
    EXPECT_EQ(std::filesystem::file_size(prog.file("Kanäle Čas/beats.ch1")), 120000u);
    EXPECT_EQ(std::filesystem::file_size(prog.file("Kanäle Čas/beats.ch2")), 120000u);
    EXPECT_EQ(readFile(prog.file("Kanäle Čas/beats.rri")), "kept");
    EXPECT_EQ(RriFileName, prog.file("Kanäle Čas/beats.rri"));
    EXPECT_EQ(RateFactor, 2.0);
    std::ifstream in(WorkFile(kBeatListFile));
    double t = 0, rr = 0;
    int n = 0;
    while (in >> t >> rr)
        if (t > 10000 && ++n) {
            EXPECT_NEAR(rr, 800, 1) << "at " << t << " ms";
        }
    // The remaining 50 s hold about 62 beats at 800 ms. Without this check a beat list that is
    // empty or breaks off early would pass the loop unnoticed.
    EXPECT_GT(n, 50);
    EXPECT_TRUE(std::filesystem::exists(src));
    ui.answers = {platform::ui::Yes}; // replace the old RRI file
    ASSERT_EQ(f.FileSave(), TSaveResult::Saved);
    EXPECT_NE(readFile(prog.file("Kanäle Čas/beats.rri")), "kept");
}

TEST_F(OpenCommand, MultichannelFoldersRefuseEqualExtensionsAndOtherNamesAreRefused) {
    TMainForm& f = open();
    TSepForm form(&f);
    // Both tables get the same start: SepChannelExts is the working copy that is cut to 6
    // characters, ChannelExts keeps what was typed.
    for (int c = 1; c <= 8; ++c) SepChannelExts[c] = ChannelExts[c] = "ch" + std::to_string(c);
    AdcEcgChannel = 0;
    // The list counts channels from 0: index 2 is stored as AdcEcgChannel 2 and shown to the user
    // as Channel 3.
    form.DropDown->setCurrentIndex(2);
    form.ECGch();
    EXPECT_EQ(AdcEcgChannel, 2);
    EXPECT_EQ(form.markers[2]->text(), "ECG>");
    EXPECT_TRUE(form.markers[0]->text().isEmpty());
    int shown = 0;
    auto equalThenCancel = [&](QDialog& d) {
        auto* s = dynamic_cast<TSepSetForm*>(&d);
        if (!s) return int(QDialog::Rejected);
        ++shown;
        // On the first showing channel 2 gets the extension of channel 1, which has to be refused.
        // extEdits counts from 0 and ChannelExts from 1, so extEdits[1] belongs to ChannelExts[2].
        if (shown == 1) {
            EXPECT_EQ(s->Lecg->text(), "ECG is recorded in Channel 3 !");
            s->extEdits[1]->setText("ch1");
            s->extEdits[7]->setText("longextension");
            return int(QDialog::Accepted);
        }
        EXPECT_EQ(s->extEdits[7]->text(), "longex"); // shown again, cut to 6 characters
        return int(QDialog::Rejected);
    };
    // The same handler twice: the refusal shows the settings window again, and the second showing
    // is cancelled. Channel 2 then still has its "ch2".
    ui.dialogHandlers = {equalThenCancel, equalThenCancel};
    form.Button1Click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(ui.lastText(), "File extensions must be different!");
    EXPECT_EQ(ChannelExts[2], "ch2");
    // Letter case makes extensions different; a long one is cut in the working copy only.
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* s = dynamic_cast<TSepSetForm*>(&d);
        s->extEdits[1]->setText("CH1");
        s->extEdits[7]->setText("longextension");
        return int(QDialog::Accepted);
    }};
    form.Button1Click();
    EXPECT_EQ(ChannelExts[2], "CH1");
    EXPECT_EQ(ChannelExts[8], "longextension");
    EXPECT_EQ(SepChannelExts[8], "longex");

    // The channel folders go up to 8, and an extension .CH9 is refused with a notice, which
    // acceptIt passes. The second file request is the open dialog coming back.
    const std::string wrong = prog.file("x.CH9");
    writeFile(wrong, std::string(20000, '\0'));
    choose(wrong, 2);
    ui.dialogHandlers = {acceptIt};
    f.Open1Click();
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    EXPECT_EQ(ui.fileRequests.size(), 2u);
}

TEST_F(OpenCommand, MitInformationWindowSwitchesTheLongTimeFormat) {
    TMainForm& f = open();
    std::vector<std::vector<int>> frames;
    // 7200 frames at 360 Hz make 20 s, the duration expected in the information window. Signal 1
    // has a spike every 300 frames, signal 2 is a falling ramp from 0 to -49.
    for (int i = 0; i < 7200; ++i) frames.push_back({i % 300 < 4 ? 400 : 0, -(i % 50)});
    std::filesystem::create_directories(prog.file("mit"));
    const std::string hea = prog.file("mit/r.hea");
    // One comment stands before the record line and one after the signals; the window has to show
    // the second.
    writeFile(hea, "# made here\r\nr 2 360 7200 10:11:12 14/12/2026\r\nR.DAT 212 200 11 0 0 0 0 ECG\r\n"
                   "R.DAT 212 200 11 0 0 0 0 Resp\r\n# first comment\r\n");
    writeFile(prog.file("mit/R.DAT"), fixtures::mitSignalBytes(frames, 212));
    // Set to false first, so that the true found at the end can only come from this run.
    LongTimePrecise() = false;
    choose(hea, 16);
    TInfoPage seen;
    std::string caption;
    ui.dialogHandlers = {
        [&](QDialog& d) {
            auto* w = dynamic_cast<TMitWindow*>(&d);
            if (!w) return int(QDialog::Rejected);
            w->show();
            EXPECT_EQ(w->LabelNC->text(), "2");
            EXPECT_EQ(w->LabelCL->text(), "first comment");
            w->SpinButton1UpClick();
            EXPECT_EQ(w->LabelCN->text(), "Resp");
            // Opens the information window from within this handler. The second handler therefore
            // runs while the first is still at work, and the list is in the order of opening, not
            // of closing.
            w->ButtonFIClick();
            w->hide();
            return int(QDialog::Rejected);
        },
        [&](QDialog& d) {
            auto* info = dynamic_cast<TInfoForm*>(&d);
            if (!info) return int(QDialog::Rejected);
            caption = info->windowTitle().toStdString();
            // The texts are copied into a TInfoPage while the window exists, and compared after
            // the command has returned.
            seen.selected = info->Label1->text().toStdString();
            for (int r = 0; r < info->StringGrid2->rowCount(); ++r)
                seen.channel.emplace_back(info->StringGrid2->item(r, 0)->text().toStdString(),
                                          info->StringGrid2->item(r, 1)->text().toStdString());
            return int(QDialog::Accepted);
        }};
    f.Open1Click();
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    EXPECT_EQ(caption, "ACQ File Information");
    EXPECT_EQ(seen.selected, "Selected channel  =  2");
    ASSERT_EQ(seen.channel.size(), 6u);
    EXPECT_EQ(seen.channel[0].second, "Resp");
    EXPECT_EQ(seen.channel[5].first, "Duration (h:m:s)");
    EXPECT_EQ(seen.channel[5].second, "00 : 00 : 20.000");
    EXPECT_TRUE(LongTimePrecise());
    EXPECT_EQ(Mit.EcgChannel, 1); // Back took the stored channel again
}

TEST_F(OpenCommand, FirstStartWithoutDefaultFormatPreselectsNothing) {
    // The line has to be taken out of the configuration before open(), which reads it.
    std::string cfg = readFile(prog.file("RRsystem.cfg"));
    const auto at = cfg.find("default format=");
    ASSERT_NE(at, std::string::npos);
    // The length takes in the line break, so the whole line goes and no blank one is left.
    cfg.erase(at, cfg.find('\n', at) + 1 - at);
    writeFile(prog.file("RRsystem.cfg"), cfg);
    TMainForm& f = open();
    EXPECT_EQ(RecordingFormat, 0);
    for (int i = 0; i < 23; ++i) EXPECT_FALSE(f.action(QStringLiteral("w%1").arg(i))->isChecked());
    f.Open1Click();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    // Entries count from 1, so 0 preselects none; with no format there is no stored folder to
    // start in either.
    EXPECT_EQ(ui.fileRequests[0].filterIndex, 0);
    EXPECT_TRUE(ui.fileRequests[0].initialDir.empty());
}

// An EDF+ file whose only signal holds annotations is refused before the reader window opens, with
// or without a record duration, and so is a header the window could not read.
TEST_F(OpenCommand, EdfWithoutASignalOpensNoWindow) {
    struct Case {
        const char* name;
        std::string duration;
        bool annotationsOnly;
        const char* says;
    };
    const Case cases[] = {
        {"annotations, duration 0", "0", true, "holds no signal to read"},
        {"annotations, duration 1", "1", true, "holds no signal to read"},
        {"ECG, duration 0", "0", false, "The duration of a data record must be a number above 0."},
    };
    TMainForm& f = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::EdfFile e;
        e.reserved = "EDF+C";
        e.duration = c.duration;
        e.records = 3;
        fixtures::EdfSignal s;
        s.annotations = c.annotationsOnly;
        s.samplesPerRecord = c.annotationsOnly ? 30 : 500;
        // A single signal, which either holds annotations or is an ECG. With a duration of 0 the
        // annotation file must be refused for having no signal and the ECG file for its duration.
        e.channels = {s};
        const std::string path = prog.file("events.edf");
        writeFile(path, e.bytes());
        // The scripted dialogs live as long as the test, so the lists are emptied before each
        // case; otherwise the count of one message below would take in the cases before.
        ui.messages.clear();
        ui.unexpectedDialogs.clear();
        choose(path, 13);
        f.Open1Click();
        // The text after << is evaluated only if the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(ui.unexpectedDialogs.empty()) << ui.unexpectedDialogs.front(); // no reader window
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
        EXPECT_NE(ui.messages[0].text.find("events.edf"), std::string::npos) << ui.messages[0].text;
        EXPECT_NE(ui.messages[0].text.find(c.says), std::string::npos) << ui.messages[0].text;
        EXPECT_EQ(ui.fileRequests.back().filterIndex, 13); // the open dialog again
        EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    }
}

// Details of the reader windows as the user meets them: preview units and axes, the rounding of a
// rate, files the header checks pass or refuse, captions and the delete question. One row a
// behaviour, each with its own recording written here.
TEST_F(OpenCommand, ReaderWindowDetails) {
    // A row holds its steps as a function and not as a result, so they run in the loop at the end,
    // after the program data has been reset for that row. What was seen comes back as text and is
    // compared with `expected`.
    struct Row {
        const char* what;
        std::function<std::string()> observe;
        std::string expected;
    } rows[] = {
        {"med-NATIC previews microvolts as it converts them: 0.0001 V draws 100",
         [&] {
             // Five lines of 500 values alternating between -0.0001 V and 0,0001 V, so the decimal
             // point and the decimal comma are both read. The first value drawn has to be -100 and
             // the second 100.
             std::string text;
             for (int l = 0; l < 5; ++l) {
                 text += "08301" + std::to_string(l);
                 for (int i = 0; i < 500; ++i) text += i % 2 ? "\t0,0001" : "\t-0.0001";
                 text += "\r\n";
             }
             SourceFileName = prog.file("rec.txt");
             writeFile(SourceFileName, text);
             MedNatic = TFormatOptions{};
             TMedNaticWindow form;
             form.show();
             return fixed(form.shown()[0], 3) + " " + fixed(form.shown()[1], 3);
         },
         "-100.000 100.000"},
        {"Dataquest previews on the 16-bit range over the scale, its zero line 10 % of 32768 / scale",
         [&] {
             // dquest.dat: scale 2.5 (tests/fileprep/import/dquest_reference.py).
             SourceFileName = prog.file("rec.dat");
             writeFile(SourceFileName, readertables::fixtureBytes("dquest.dat"));
             Dquest = TFormatOptions{};
             Dquest.EcgGain = 1;
             Dquest.ZeroAdjust = 10;
             TDquestWindow form;
             form.show();
             // With the scale of 2.5 the axis runs from -32768 / 2.5 = -13107.2 to 32767 / 2.5 =
             // 13106.8.
             const auto& axis = form.Chart1->leftAxis();
             // The first point draws display index 1 (sample 1).
             const double zero = form.Chart1->findSeries("Series1")->y(0) - form.shown()[0];
             return fixed(axis.minimum(), 1) + " " + fixed(axis.maximum(), 1) + " " + fixed(zero, 2);
         },
         "-13107.2 13106.8 1310.72"},
        {"DSI raw at 312.5 Hz writes the rate rounded half to even",
         [&] {
             // dsi_v2.bin: little-endian, the rate as a 32-bit float at byte 180.
             std::string bytes = readertables::fixtureBytes("dsi_v2.bin");
             // 312.5 has an exact binary value and lies just halfway between 312 and 313, so the
             // result depends on the rounding rule alone: the even neighbour is 312.
             const float rate = 312.5f;
             std::memcpy(bytes.data() + 180, &rate, 4);
             Dsi = TFormatOptions{};
             return rateWritten<TDsiWindow>("rec.raw", bytes);
         },
         "312"},
        {"DSI ASCII at 312.5 Hz (0.0032 s apart) writes the rate rounded half to even",
         [&] {
             std::string text = "Export\nConversion:\na\nb\nc\n";
             // std::to_string writes six decimals, which hold the multiples of 0.0032 s exactly; 1
             // / 0.0032 is 312.5 Hz.
             for (int k = 0; k < 5000; ++k) text += std::to_string(k * 0.0032) + " " + std::to_string(k % 10) + " 1\n";
             Dsia = TFormatOptions{};
             return rateWritten<TDsiAsciiWindow>("rec.ascii", text);
         },
         "312"},
        {"a DSI ASCII export of 64 channels opens through File > Open with all of them counted",
         [&] {
             TMainForm& f = open();
             std::string text = "Ponemah export\nConversion: ASCII\na\nb\nc\n";
             for (int k = 0; k < 5000; ++k) {
                 text += std::to_string(k * 0.004);
                 for (int c = 1; c <= 64; ++c) text += " " + std::to_string(c) + ".000" + std::to_string(k % 10);
                 text += "\n";
             }
             const std::string path = prog.file("Ratte breit über Nacht.ascii");
             writeFile(path, text);
             Dsia = TFormatOptions{};
             choose(path, FormatInfo(rfDsiAscii)->filterIndex);
             // This text stays if the reader window never opens, so the row then fails with a
             // readable reason.
             std::string seen = "not shown";
             ui.dialogHandlers = {[&](QDialog& d) {
                 auto* w = dynamic_cast<TDsiAsciiWindow*>(&d);
                 if (!w) return int(QDialog::Rejected);
                 w->show();
                 seen = w->LabelNC->text().toStdString() + " channels, " + w->LabelSR->text().toStdString() +
                        (w->OKBtn->isEnabled() ? ", Continue on" : ", Continue off");
                 w->hide();
                 return int(QDialog::Rejected);
             }};
             f.Open1Click();
             done();
             return seen;
         },
         "64 channels, 250 Hz, Continue on"},
        {"Custo med with two bytes after the last whole value opens; its caption waits, then names the file",
         [&] {
             TMainForm& f = open();
             std::string bytes;
             bytes.reserve(60000 * 36 + 2);
             // Nine 32-bit values for each of the 60000 steps, 36 bytes a step. The two bytes
             // appended after them are less than one whole value and must not lead to a refusal.
             for (int k = 0; k < 60000; ++k)
                 for (int v = 0; v < 9; ++v) putLe32(bytes, (k % 1000 < 5 ? 800 : 0) + 10 * v);
             bytes += "\x01\x02";
             const std::string path = prog.file("rec.bin");
             writeFile(path, bytes);
             choose(path, 6);
             std::string seen = "not shown";
             ui.dialogHandlers = {[&](QDialog& d) {
                 auto* w = dynamic_cast<TCustoWindow*>(&d);
                 if (!w) return int(QDialog::Rejected);
                 // The caption is read before show() and again after it, as the file name appears
                 // only once the data have been processed. The preview then holds 10000 of the
                 // 60000 samples.
                 seen = w->windowTitle().toStdString() + "|";
                 w->show();
                 seen += w->windowTitle().toStdString() + "|" + std::to_string(w->shown().size());
                 w->hide();
                 return int(QDialog::Rejected);
             }};
             f.Open1Click();
             done();
             return seen;
         },
         "    Wait, processing data ...|Custo med\u2122 format - rec.bin|10000"},
        {"SON: a pad byte beside the kind makes the channel no waveform",
         [&] {
             std::string bytes = readertables::fixtureBytes("son.smr");
             // The fixture's first channel is no longer counted. The expected text shows that a
             // channel keeps its number in the file: two are left, and the one shown is number 3.
             bytes[512 + 123] = 1; // channel 1: kind 1, pad 1
             SourceFileName = prog.file("rec.smr");
             writeFile(SourceFileName, bytes);
             Son = TFormatOptions{};
             TSonWindow form;
             form.show();
             return form.LabelNCh->text().toStdString() + " channels, shows " + form.FnpEditCh->text().toStdString();
         },
         "2 channels, shows 3"},
        {"MIT: a missing signal file is told before an unsupported format",
         [&] {
             TMainForm& f = open();
             std::filesystem::create_directories(prog.file("mit"));
             const std::string hea = prog.file("mit/r.hea");
             // The header has both faults at once, a format that is not supported and a signal
             // file that is never written, so the notice tells which check comes first.
             writeFile(hea, "r 1 360 7200\r\nr.dat 311 200 10 0\r\n");
             choose(hea, 16);
             std::string seen;
             ui.dialogHandlers = {[&](QDialog& d) {
                 seen = labelsOf(d);
                 return int(QDialog::Rejected);
             }};
             f.Open1Click();
             done();
             // If neither text is found, the labels themselves are returned and appear in the
             // failed comparison.
             const std::string missing = "File " + prog.file("mit") + "/r.dat is missing.";
             return seen.find(missing) != std::string::npos ? std::string("missing")
                    : seen.find("Format311") != std::string::npos ? std::string("format") : seen;
         },
         "missing"},
        {"the binary reader's delete question names the recording without its extension, in its own letters",
         [&] {
             TMainForm& f = open();
             const std::string src = binFile("Probe.Bfd", 4000);
             // Choice 2 asks before it deletes. The question is brought up by calling
             // DeletePendingSource directly, without saving an RRI file first.
             Bin.DeleteSource = 2;
             Bin.SamplingRate = 500;
             choose(src, 3);
             ui.dialogHandlers = {[&](QDialog& d) {
                 auto* w = dynamic_cast<TBinWindow*>(&d);
                 if (!w) return int(QDialog::Rejected);
                 w->show();
                 w->OKBtnClick();
                 w->hide();
                 return w->result();
             }};
             f.Open1Click();
             ui.answers = {platform::ui::No};
             DeletePendingSource();
             // Read before done(), so that nothing shown while the window closes can take the
             // place of the question.
             const std::string asked = ui.lastText();
             done();
             return asked;
         },
         "Do you really want to delete Probe?"},
        {"Poly5 keeps 41 characters of a name and 11 of a unit",
         [&] {
             std::string bytes = readertables::fixtureBytes("poly5_16.S00");
             // Description 1 at 217: name length 41, unit length 11 (their fields hold 40 and 10).
             bytes[217] = 41;
             for (int i = 1; i <= 41; ++i) bytes[217 + i] = static_cast<char>('A' + i % 26);
             bytes[217 + 45] = 11;
             for (int i = 1; i <= 11; ++i) bytes[217 + 45 + i] = 'u';
             MemorySource src(bytes);
             TPoly5Reader r;
             // parse returns an error text, empty on success; a failure is passed on as the result
             // of the row.
             const std::string e = r.parse(src, {});
             if (!e.empty()) return e;
             return std::to_string(r.header().desc[0].name.size()) + " " +
                    std::to_string(r.header().desc[0].unit.size());
         },
         "41 11"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The rows share one fixture and the global program data, so both are put back before each
        // one. The letter is set after the reset and before SetEditionFlags, which takes no
        // argument and so has to find it in place. Clearing the queues keeps an unused answer of
        // one row from serving the next.
        ResetProgramData();
        EditionLetter = 'b';
        SetEditionFlags();
        ui.messages.clear();
        ui.answers.clear();
        ui.dialogHandlers.clear();
        ui.openChoices.clear();
        EXPECT_EQ(r.observe(), r.expected);
    }
}

namespace {

// What the ECG panel and the RR view's readouts show.
struct EcgPanelState {
    // The program's own zoom flag is kept beside the state of each chart, so a chart that stays
    // zoomed after the flag is cleared is noticed.
    bool zoomEnabled, unzoomEnabled, backEnabled, forwardEnabled, zoomed, ecgChartZoomed, rrChartZoomed;
    std::string cursor, marker1, marker2;
    double axisMin, axisMax;
    // Compares every member, the two axis limits exactly: the panel has to come back to the same
    // numbers, not to close ones.
    bool operator==(const EcgPanelState&) const = default;
    // GoogleTest finds this function by its name and argument type and uses it to print both
    // states when EXPECT_EQ fails.
    friend void PrintTo(const EcgPanelState& s, std::ostream* os) {
        *os << "buttons " << s.zoomEnabled << s.unzoomEnabled << s.backEnabled << s.forwardEnabled << ", zoomed "
            << s.zoomed << s.ecgChartZoomed << s.rrChartZoomed << ", readouts " << s.cursor << " | " << s.marker1
            << " | " << s.marker2 << ", axis " << s.axisMin << " .. " << s.axisMax;
    }
};

EcgPanelState panelOf(TMainForm& f) {
    auto text = [&](const char* n) { return f.label(n)->text().toStdString(); };
    // The values are matched to the members of EcgPanelState by position, so a member added or
    // moved there has to be added or moved here too. Several neighbours have the same type, and a
    // swap would compile.
    return {f.button("BitBtn1")->isEnabled(),
            f.button("BitBtn2")->isEnabled(),
            f.button("BitBtn3")->isEnabled(),
            f.button("BitBtn4")->isEnabled(),
            EcgZoomed,
            f.chart(2)->isZoomed(),
            f.chart(1)->isZoomed(),
            text("tempT"),
            text("Marker1Time"),
            text("Marker2Time"),
            f.chart(2)->bottomAxis().minimum(),
            f.chart(2)->bottomAxis().maximum()};
}

} // namespace

TEST_F(OpenCommand, ANewRecordingStartsWithTheEcgPanelOfAFirstOne) {
    TMainForm& f = open();
    f.resize(1280, 800);
    f.show();
    // The chart positions used below come from plotRect, so the window has to be on screen and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Choice 1 keeps the recordings; the first one is opened twice.
    Bin.DeleteSource = 1;
    const std::string beats = binFile("beats.bfd", 60000);
    std::string flatBytes;
    // The ripple of binFile without its spikes, so the detector finds no beats.
    for (int i = 0; i < 60000; ++i)
        fixtures::putLe16(flatBytes, (i % 7) - 3);
    const std::string flat = prog.file("flat.bfd");
    writeFile(flat, flatBytes);
    // File > Open, the binary reader at 1000 Hz, Continue.
    auto openAndContinue = [&](const std::string& path) {
        choose(path, 3);
        // "Save RR Interval File?" before a recording with beats is replaced: on without saving.
        if (f.unsavedBeats()) ui.answers = {platform::ui::No};
        ui.dialogHandlers = {[](QDialog& d) {
            auto* w = dynamic_cast<TBinWindow*>(&d);
            if (!w) return int(QDialog::Rejected);
            w->show();
            w->PBNumEdit2->setText("1000");
            w->PBNumEdit2Change();
            w->OKBtnClick();
            w->hide();
            return w->result();
        }};
        f.action("Open1")->trigger();
    };

    openAndContinue(beats);
    ASSERT_GT(BeatCount, 2);
    // The state to which the panel has to return in the last step.
    const EcgPanelState first = panelOf(f);
    EXPECT_TRUE(first.zoomEnabled && !first.unzoomEnabled && first.backEnabled && first.forwardEnabled);
    EXPECT_EQ(first.marker2, "0");

    // The readouts take times of this recording: a selection on the RR chart, the cursor on the ECG.
    platform::chart::Chart* c1 = f.chart(1);
    const QPoint onRr = c1->plotRect().center().toPoint();
    // The chart handlers are called directly with a point in the middle of the plot. The readout
    // of marker 2, "0" so far, must change here, or the comparison at the end could not show that
    // a new recording resets it.
    f.Chart1MouseMove(onRr);
    f.Chart1MouseDown(Qt::RightButton, onRr);
    f.Chart2MouseMove(f.chart(2)->plotRect().center().toPoint());
    ASSERT_NE(panelOf(f).marker2, "0");

    // Zoom in the side panel, then a recording without beats: nothing to zoom or page there.
    f.button("BitBtn1")->click();
    ASSERT_TRUE(EcgZoomed);
    // This recording is opened while the ECG is zoomed, with beats not yet saved. The zoom must be
    // gone afterwards, and the four buttons off, since there are no beats to move between.
    openAndContinue(flat);
    ASSERT_EQ(BeatCount, 0);
    const EcgPanelState none = panelOf(f);
    EXPECT_FALSE(none.zoomEnabled || none.unzoomEnabled || none.backEnabled || none.forwardEnabled);
    EXPECT_FALSE(none.zoomed || none.ecgChartZoomed);

    // The next recording finds the panel as the first one did.
    openAndContinue(beats);
    ASSERT_GT(BeatCount, 2);
    // The same recording as at the start, so its buttons, readouts and axis limits must equal the
    // first state; a rest of the selection, the zoom or the recording without beats would show
    // here.
    EXPECT_EQ(panelOf(f), first);
}
