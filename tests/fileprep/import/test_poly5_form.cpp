/*
 * Drives the Poly5 import window through one recording, from its labels to the sample file it
 * writes. The test passes its input through program-wide variables and the channel field, shows
 * the form, checks labels, axis and info page, then continues and reads the result back for
 * comparison with the stored words.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "ReaderTables.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/Poly5Window.h"
#include "platform/chart/Chart.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

// The TMS32 fixture of tests/fileprep/import/poly5_reference.py: channel 2 is the second "(Lo)"/"(Hi)"
// pair, signal-list index 6.
TEST(Poly5Form, LabelsOfThePairAndContinueWritesTheExpectedSampleFile) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    WorkDir = dir.path();
    SourceFileName = dir.file("rec.S00");
    testing_support::writeFile(SourceFileName, readertables::fixtureBytes("tms32_204.S00"));
    // These options are global, so they go back to defaults here to keep settings from an earlier
    // test out of this one.
    Poly5 = TFormatOptions{};
    TPoly5Window form;
    // The channel has to be entered before show(), because the labels are checked right after it
    // with no further input.
    form.FnpEditCh->setText("2");
    form.show();
    EXPECT_EQ(form.LabelNC->text(), "2");
    EXPECT_EQ(form.LabelSR->text(), "250 Hz");
    EXPECT_EQ(form.LabelCN->text(), "12 + 13");
    EXPECT_EQ(form.LabelCL->text(), "Pleth");
    EXPECT_EQ(form.LabelCU->text(), "mV");
    EXPECT_EQ(RecordingDateText, "12-14-2026");
    EXPECT_EQ(RecordingTimeText, "9:5:7");
    // The preview axis spans the full scale E of description 4 either side, by hand:
    // (32768 + 200000) x (10 + 10) / (200000 + 200000) - 10 = 1.6384.
    EXPECT_NEAR(form.Chart1->leftAxis().maximum(), 1.6384, 1e-6);
    EXPECT_NEAR(form.Chart1->leftAxis().minimum(), -1.6384, 1e-6);

    // Date and time are passed in, so the page's "Created" rows show these values and not the
    // recording's own 12-14-2026, 9:5:7.
    const TInfoPage page = Poly5Info(form.logic().header(), 2, "rec.S00", "14.12.2026", "10:00:00");
    EXPECT_EQ(page.selected, "Selected channel  =  2");
    const TInfoRows file = {{"Created (date)", "14.12.2026"}, {"Created (time)", "10:00:00"}, {"File version", "7"},
                            {"Number of channels", "2"}, {"Sampling frequency", "250 Hz"}};
    EXPECT_EQ(page.file, file);
    // A fatal check, since the lines below index up to element 4.
    ASSERT_EQ(page.channel.size(), 6u);
    EXPECT_EQ(page.channel[1].second, "Pleth");
    EXPECT_EQ(page.channel[2].second, "uV"); // the description numbered like the channel
    EXPECT_EQ(page.channel[3].second, "4000");
    EXPECT_EQ(page.channel[4].second, "TMS32 (32 bit)");

    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    // An empty result means the read succeeded.
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    auto expected = readertables::expectedWords("tms32_204_expected.txt");
    // The last four reference words are left out of the sample comparison; the list must hold at
    // least four, or the unsigned size would wrap.
    expected.resize(expected.size() - 4);
    EXPECT_EQ(samples, expected);
    EXPECT_EQ(trailer.Rate, 250);
}
