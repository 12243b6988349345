#include <gtest/gtest.h>

#include <QLabel>

#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/mNFile.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

TEST(MedNaticForm, ShowsTheRateAndTimeAndContinueWritesEveryLine) {
    ResetProgramData();
    testing_support::TempDir dir;
    WorkDir = dir.path();
    std::string text;
    for (int l = 0; l < 10; ++l) {
        text += "08301" + std::to_string(l);
        for (int i = 0; i < 500; ++i) text += i % 2 ? "\t0,0001" : "\t-0.0001";
        text += "\n";
    }
    SourceFileName = dir.file("rec.txt");
    testing_support::writeFile(SourceFileName, text);
    MedNatic = TFormatOptions{};
    testing_support::ScriptedUi ui;
    TmNFileForm form;
    form.show();
    EXPECT_EQ(form.Label2->text(), "500 Hz");
    EXPECT_EQ(RecordingTimeText, "083012"); // line 3: the last of the 500 Hz preview
    EXPECT_EQ(RecordingDateText, "00-00-0000");
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    ASSERT_EQ(samples.size(), 5000u);
    EXPECT_EQ(trailer.Rate, 500);
    EXPECT_EQ(samples[0], -100); // -0.0001 V = -100 uV
    EXPECT_EQ(samples[1], 100);
}
