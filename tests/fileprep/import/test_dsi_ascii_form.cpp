/*
 * Builds a small DSI text export in memory, shows it in the reader window and checks the labels
 * and the converted sample file. The same window is then hidden and shown again on a longer
 * export, which makes it read the file anew.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/DsiAsciiWindow.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

TEST(DsiAsciiForm, ShowsCountRateDurationAndContinueWritesTheSampleFile) {
    ResetProgramData();
    testing_support::TempDir dir;
    WorkDir = dir.path();
    std::string text = "Export\nConversion:\na\nb\nc\n";
    // Times step by 0.002 s, which gives the 500 Hz; the second column repeats 0 to 9. Of the
    // three columns the window counts two, leaving out the time.
    for (int k = 0; k < 5000; ++k) text += std::to_string(k / 500.0) + " " + std::to_string(k % 10) + " 1\n";
    SourceFileName = dir.file("rec.txt");
    testing_support::writeFile(SourceFileName, text);
    Dsia = TFormatOptions{};
    testing_support::ScriptedUi ui;
    TDsiAsciiWindow form;
    form.show();
    EXPECT_EQ(form.LabelNC->text(), "2");
    EXPECT_EQ(form.LabelSR->text(), "500 Hz");
    EXPECT_EQ(form.LabelDur->text(), "10 s"); // 9.998 s rounded
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    ASSERT_EQ(samples.size(), 5000u);
    EXPECT_EQ(trailer.Rate, 500);
    EXPECT_EQ(samples[9], 1024); // 9 of M = 9: 9 x 4096 / 36

    // An export whose last line gives its time as a clock: 00:01:09.998 is 69.998 s.
    form.hide();
    testing_support::writeFile(SourceFileName, text + "00:01:09.998 0 1\n");
    form.show();
    EXPECT_EQ(form.LabelDur->text(), "70 s");
}
