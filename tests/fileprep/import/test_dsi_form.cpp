#include <gtest/gtest.h>

#include <QLabel>

#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/DsiWindow.h"
#include "platform/chart/Chart.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

// The variant-1 fixture of tests/fileprep/import/dsi_reference.py: 3 of 8 channels enabled, 500 Hz.
TEST(DsiForm, ShowsTheEnabledChannelsAndContinueWritesTheSampleFile) {
    ResetProgramData();
    testing_support::TempDir dir;
    WorkDir = dir.path();
    SourceFileName = testing_support::fixture("dsi_v1.bin");
    Dsi = TFormatOptions{};
    testing_support::ScriptedUi ui;
    TDsiWindow form;
    form.FnpEditCh->setText("2");
    form.show();
    EXPECT_EQ(form.LabelNC->text(), "3");
    EXPECT_EQ(form.LabelSR->text(), "500 Hz");
    EXPECT_EQ(form.LabelCN->text(), "ch 5"); // the second enabled physical channel
    EXPECT_EQ(RecordingTimeText, "13:45:07");
    EXPECT_EQ(RecordingDateText, "00-00-0000");
    // The preview spans -2 M .. 2 M: the channel's full scale 4 M is 95.856003808975217 in
    // tests/fixtures/dsi_reference.txt (numpy).
    EXPECT_NEAR(form.Chart1->leftAxis().maximum(), 95.856003808975217 / 2, 1e-9);
    EXPECT_NEAR(form.Chart1->leftAxis().minimum(), -95.856003808975217 / 2, 1e-9);
    // The zero line moves over the full scale: +10 % shifts the signal by 9.5856003808975217.
    const double before = form.Chart1->findSeries("Series1")->y(0);
    for (int i = 0; i < 10; ++i) form.SpinButton2UpClick();
    EXPECT_NEAR(form.Chart1->findSeries("Series1")->y(0) - before, 9.5856003808975217, 1e-9);
    for (int i = 0; i < 10; ++i) form.SpinButton2DownClick();
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    EXPECT_EQ(samples.size(), 5000u);
    EXPECT_EQ(trailer.Rate, 500);
}
