/*
 * Runs the VAGUS reader window on recordings written to a temporary folder, first directly and
 * then through File > Open. The direct tests set the globals WorkDir, SourceFileName and Cva
 * before the window is shown, because showing it reads the recording and fills the labels.
 * Continue then writes the sample file and two marker files, which are compared with reference
 * fixtures. A recording with too many tests has to stop at the window, and the File > Open test
 * follows the markers and the rate into the main program's globals.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QPushButton>

#include "../core/PramoFixture.h"
#include "ReaderTables.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/VagusWindow.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/RecordingFormat.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

// The fixtures and expectations of tests/fileprep/import/vagus_reference.py.
TEST(CvaForm, LabelsEventFileAndContinueWritesSampleAndBothMarkerFiles) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    WorkDir = dir.path();
    SourceFileName = dir.file("rec.CVA");
    testing_support::writeFile(SourceFileName, readertables::fixtureBytes("vagus.CVA"));
    // The event file is found whatever the case of its extension.
    testing_support::writeFile(dir.file("rec.EVN"), readertables::fixtureBytes("vagus.evn"));
    // A marker file left by an earlier recording; the comparison after Continue shows that its
    // line is gone and not merely added to.
    testing_support::writeFile(WorkFile(kVagusMarkerFile), "1\told\r\n");
    Cva = TFormatOptions{};
    TVagusWindow form;
    form.FnpEditCh->setText("1");
    form.show();
    EXPECT_EQ(form.LabelNC->text(), "Doe JohnSmith");
    EXPECT_EQ(form.LabelECG->text(), "ECG I");
    EXPECT_EQ(form.Label3->text(), "3");
    EXPECT_EQ(form.LabelSR->text(), "256 Hz");
    EXPECT_EQ(form.eventFile(), "rec.EVN");
    EXPECT_EQ(form.eventCounts(), (std::vector<std::uint32_t>{3, 2, 4, 1}));
    // File Info: the recording's values and one line per test with its event count.
    bool info = false;
    // The handler is called for the dialog that ButtonFIClick opens. It sets info, so that the
    // expectations in it cannot be skipped unnoticed if no information window appears.
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* w = dynamic_cast<TInfoForm*>(&d);
        if (!w) return int(QDialog::Rejected);
        info = true;
        EXPECT_EQ(w->windowTitle(), "CVA File Information - rec.CVA");
        EXPECT_EQ(w->StringGrid1->rowCount(), 9);
        EXPECT_EQ(w->StringGrid1->item(8, 1)->text(), "rec.EVN");
        EXPECT_EQ(w->Memo1->toPlainText().toStdString(), readertables::fixtureBytes("vagus_info_expected.txt"));
        return int(QDialog::Accepted);
    }};
    form.ButtonFIClick();
    EXPECT_TRUE(info);
    // Every second sample is drawn; the zero line moves by 2048 x percent / 100.
    const std::vector<double> before = form.shown();
    // Each pair of clicks goes one step and back, so the trace must end as it began. One click
    // here is one percent, which moves the zero line by 2048 x 1 / 100 = 20.48 units. The
    // comparison below is exact, so a step back may not leave a rounding remainder.
    form.SpinButton2UpClick();
    EXPECT_EQ(Cva.ZeroAdjust, 1);
    form.SpinButton2DownClick();
    form.SpinButton1UpClick();
    EXPECT_EQ(form.LabelECG->text(), "Resp");
    form.SpinButton1DownClick();
    EXPECT_EQ(form.shown(), before);
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    EXPECT_EQ(trailer.Rate, 256);
    auto words = readertables::expectedWords("vagus_ch1_expected.txt");
    // The reference list ends with four words that are not samples; the rate is checked through
    // the trailer above.
    words.resize(words.size() - 4);
    EXPECT_EQ(samples, words);
    const std::string expected = readertables::fixtureBytes("vagus_expected.ema");
    EXPECT_EQ(testing_support::readFile(WorkFile(kVagusMarkerFile)), expected);
    EXPECT_EQ(testing_support::readFile(WorkFile(kVagusMarkerFile2)), expected);
    // The incomplete last frame is only reported: the outcome is still ok and the complete frames
    // are in the sample file.
    EXPECT_EQ(ui.lastText(), "The recording ends inside a frame; its last, incomplete frame was not converted.");
}

TEST(CvaForm, TooManyTestsIsRefusedWithItsTextAndNothingIsWritten) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    WorkDir = dir.path();
    SourceFileName = dir.file("bad.CVA");
    std::string b = readertables::fixtureBytes("vagus_16.CVA");
    // Byte 173 holds the number of tests. With 17 it is one above the limit of 16, the smallest
    // count that must be refused.
    b[173] = 17;
    testing_support::writeFile(SourceFileName, b);
    Cva = TFormatOptions{};
    TVagusWindow form;
    form.show();
    EXPECT_FALSE(form.ready());
    EXPECT_FALSE(form.OKBtn->isEnabled());
    EXPECT_EQ(ui.lastText(), "The recording lists 17 tests; at most 16 can be read.");
    // Called directly, the handler runs although the button is disabled, so it has to refuse by
    // itself as well.
    form.OKBtnClick();
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kVagusMarkerFile)));
}

class CvaOpen : public PramoFixture {};

// No event file is put beside the recording here, yet four markers are expected. The marker arrays
// are read from index 1, so index 4 is the last marker. RateFactor is the rate over 500 Hz, here
// 256 / 500 = 0.512.
TEST_F(CvaOpen, ContinueTakesTheMarkersFromTemp2) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    const std::string src = prog.file("rec.CVA");
    testing_support::writeFile(src, readertables::fixtureBytes("vagus.CVA"));
    ui.openChoices.push_back(platform::ui::FileChoice{src, FormatInfo(rfCva)->filterIndex});
    bool shown = false;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* w = dynamic_cast<TVagusWindow*>(&d);
        if (!w) return int(QDialog::Rejected);
        shown = true;
        w->show();
        EXPECT_EQ(w->windowTitle().toStdString(), "VAGUS Format - rec.CVA");
        w->OKBtnClick();
        w->hide();
        return w->result();
    }};
    f.Open1Click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(RateFactor, 256.0 / 500);
    EXPECT_TRUE(MarkersPresent);
    ASSERT_EQ(MarkerCount, 4);
    EXPECT_EQ(MarkerTimes[2], 300.0);
    EXPECT_EQ(MarkerTimes[4], 720.004);
    EXPECT_EQ(MarkerTexts[4], "Kyr105  Size 1.302 s");
}
