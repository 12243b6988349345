#include <gtest/gtest.h>

#include <QLabel>

#include "ReaderTables.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/DquestWindow.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

// The fixture and expectation of tests/fileprep/import/dquest_reference.py.
TEST(DquestForm, LabelsAndContinueWriteTheExpectedSampleFile) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    WorkDir = dir.path();
    SourceFileName = dir.file("rec.dat");
    testing_support::writeFile(SourceFileName, readertables::fixtureBytes("dquest.dat"));
    Dquest = TFormatOptions{};
    Dquest.EcgGain = 0.8;
    Dquest.ZeroAdjust = 10;
    Dquest.Invert = true;
    TDquestWindow form;
    form.show();
    EXPECT_EQ(form.LabelECG->text(), "Ward 3");
    EXPECT_EQ(form.LabelUnits->text(), "mV");
    EXPECT_EQ(form.LabelSR->text(), "200 Hz");
    EXPECT_EQ(RecordingTimeText, "9:5:7");
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    auto expected = readertables::expectedWords("dquest_expected.txt");
    expected.resize(expected.size() - 4);
    EXPECT_EQ(samples, expected);
    EXPECT_EQ(trailer.Rate, 200);
}
