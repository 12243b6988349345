/*
 * Runs the CODAS import window on a fixture recording and compares the files it leaves with
 * expected ones. Each test resets the shared globals, then points WorkDir and SourceFileName at a
 * temporary folder before the form is built, since the form is handed no paths of its own.
 * OKBtnClick does the conversion, outcome() tells whether it worked, and the sample and marker
 * files are then read back from WorkDir.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QLabel>

#include "ReaderTables.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/CodasWindow.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

// The fixture and expectations of tests/fileprep/import/codas_reference.py.
TEST(WdqForm, ContinueWritesTheSampleFileAndTheMarkerFile) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    WorkDir = dir.path();
    SourceFileName = dir.file("rec.WDQ");
    testing_support::writeFile(SourceFileName, readertables::fixtureBytes("codas.WDQ"));
    // An older marker file lies ready, so the whole-file comparison at the end passes only if the
    // conversion replaces it instead of appending to it.
    testing_support::writeFile(WorkFile(kMarkerFile), "1\told marker\r\n");
    Wdq = TFormatOptions{};
    TCodasWindow form;
    form.FnpEditCh->setText("2");
    form.show();
    EXPECT_EQ(form.LabelNC->text(), "3");
    EXPECT_EQ(form.LabelSR->text(), "250 Hz");
    EXPECT_EQ(form.LabelCU->text(), "mmHgX");
    EXPECT_EQ(form.LabelCN->text(), "Pressure");
    EXPECT_EQ(RecordingTimeText, "9:5:7");
    // The labels were checked for channel 2; the channel is changed just before Continue, so the
    // samples must follow the last edit.
    form.FnpEditCh->setText("1");
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    auto expected = readertables::expectedWords("codas_ch1_expected.txt");
    // The expected table ends in four words that are not samples; ReadSampleFile fills the trailer
    // separately.
    expected.resize(expected.size() - 4);
    EXPECT_EQ(samples, expected);
    EXPECT_EQ(testing_support::readFile(WorkFile(kMarkerFile)), readertables::fixtureBytes("codas_expected.ema"));
}

// A marker text with a line break in it ("R wave" written as R, CR LF, "ave") stays one line of the
// marker file, its break read as blanks: the markers after it keep their lines.
TEST(WdqForm, AMarkerTextWithALineBreakStaysOneLine) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    WorkDir = dir.path();
    SourceFileName = dir.file("rec.WDQ");
    std::string bytes = readertables::fixtureBytes("codas.WDQ");
    const std::size_t at = bytes.rfind("R wave");
    ASSERT_NE(at, std::string::npos);
    // Two characters replace two, so the file keeps its length and everything behind the text
    // keeps its offset.
    bytes.replace(at + 1, 2, "\r\n");
    testing_support::writeFile(SourceFileName, bytes);
    Wdq = TFormatOptions{};
    TCodasWindow form;
    form.show();
    form.FnpEditCh->setText("1");
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::string expected = readertables::fixtureBytes("codas_expected.ema");
    expected.replace(expected.find("R wave"), 6, "R  ave");
    EXPECT_EQ(testing_support::readFile(WorkFile(kMarkerFile)), expected);
}
