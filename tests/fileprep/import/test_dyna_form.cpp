/*
 * Runs the Dyna-Vision import window on a fixture file without a user, from loading through the
 * file information dialog to the written sample file. Settings pass through the global Dyna, and
 * paths through WorkDir and SourceFileName, so each test sets these before it builds the form.
 * Showing the form is what fills the labels and preview. A second test cuts the file in half and
 * checks which buttons stay usable.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "ReaderTables.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/DynaWindow.h"
#include "fileprep/import/DynaInfoWindow.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

// The fixture of tests/fileprep/import/dyna_reference.py.
TEST(DynaForm, LabelsFileInfoAndContinueWithTheBaseline) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    WorkDir = dir.path();
    SourceFileName = dir.file("rec.xml");
    testing_support::writeFile(SourceFileName, readertables::fixtureBytes("dyna.xml"));
    Dyna = TFormatOptions{};
    // All four settings differ from neutral, so one that the conversion dropped would show up in
    // the final sample comparison. The preview takes only the baseline: 416 - 100 = 316, with no
    // gain, zero shift or inversion applied.
    Dyna.Baseline = 100;
    Dyna.EcgGain = 1.5;
    Dyna.ZeroAdjust = 10;
    Dyna.Invert = true;
    TDynaWindow form;
    form.FnpEditCh->setText("2");
    form.show();
    ASSERT_TRUE(form.ready());
    EXPECT_EQ(form.LabelNC->text(), "12");
    EXPECT_EQ(form.LabelSR->text(), "250 Hz");
    EXPECT_EQ(form.LabelCN->text(), "II");
    EXPECT_EQ(form.LabelCL->text(), "Lead II no. 2");
    EXPECT_EQ(form.LabelCU->text(), "uV");
    EXPECT_EQ(RecordingDateText, "2026/12/14");
    EXPECT_EQ(RecordingTimeText, "08:30:15");
    EXPECT_TRUE(form.OKBtn->isEnabled());
    EXPECT_TRUE(form.ButtonFI->isEnabled());
    // 1000 samples shown, less the baseline: the first of channel 2 is 416.
    ASSERT_EQ(form.shown().size(), 1000u);
    EXPECT_EQ(form.shown()[0], 316);
    EXPECT_TRUE(form.grab().save(QString::fromStdString(readertables::screenshotPath("pramo_reader_dyna.png"))));

    QString version, memo, grid2;
    // Must be queued before ButtonFIClick, which opens the dialog that this handler answers.
    ui.dialogHandlers.push_back([&](QDialog& d) {
        // The reference cast throws std::bad_cast if another kind of dialog opens.
        auto& info = dynamic_cast<TDynaInfoWindow&>(d);
        version = info.StringGrid1->item(4, 1)->text();
        grid2 = info.StringGrid2->item(0, 1)->text();
        memo = info.Memo1->toPlainText();
        EXPECT_EQ(info.windowTitle(), "Dyna-Vision File Information");
        EXPECT_EQ(info.Label1->text(), "Selected channel  =  2");
        EXPECT_GE(info.StringGrid1->columnWidth(0), 130);
        EXPECT_EQ(info.StringGrid2->columnWidth(1), 120);
        info.show();
        EXPECT_TRUE(info.grab().save(QString::fromStdString(readertables::screenshotPath("pramo_reader_dyna_info.png"))));
        return QDialog::Accepted;
    });
    form.ButtonFIClick();
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    // The strings are filled only inside the handler, so these checks also fail if the dialog
    // never opened.
    EXPECT_EQ(version, "1.01");
    EXPECT_EQ(grid2, "II");
    EXPECT_TRUE(memo.startsWith("  name = Doe\n  firstname = Jane\n"));

    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    auto expected = readertables::expectedWords("dyna_ch2_expected.txt");
    // The reference list ends with the four trailer words, which ReadSampleFile returns apart from
    // the samples.
    expected.resize(expected.size() - 4);
    EXPECT_EQ(samples, expected);
    EXPECT_EQ(trailer.Rate, 250);
}

TEST(DynaForm, TooShortFileLeavesOnlyBack) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    WorkDir = dir.path();
    SourceFileName = dir.file("short.xml");
    std::string bytes = readertables::fixtureBytes("dyna.xml");
    bytes.resize(bytes.size() / 2);
    testing_support::writeFile(SourceFileName, bytes);
    // Dyna is global, so the baseline, gain and inversion set by another test would otherwise
    // carry over.
    Dyna = TFormatOptions{};
    TDynaWindow form;
    form.show();
    EXPECT_EQ(ui.lastText(), "Data file is too short.");
    EXPECT_FALSE(form.OKBtn->isEnabled());
    EXPECT_FALSE(form.ButtonFI->isEnabled());
    EXPECT_TRUE(form.CancelBtn->isEnabled());
    EXPECT_TRUE(form.LabelSR->text().isEmpty());
    EXPECT_TRUE(form.LabelCN->text().isEmpty());
}
