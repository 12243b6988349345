/*
 * Loads a three-lead holter recording into its reader window with lead 2 preset, checks the
 * captions and the preview, steps through the leads and converts. The window is given its input
 * through globals (WorkDir, SourceFileName, Mortara), so they are set after ResetProgramData and
 * before the form is constructed. The converted samples are then read back from the work folder
 * and compared with a reference list.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "ReaderTables.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/MortaraWindow.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

// The fixture of tests/fileprep/import/mortara_reference.py.
TEST(MortaraForm, LabelsPreviewAndContinue) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    WorkDir = dir.path();
    SourceFileName = dir.file("holter.xml");
    testing_support::writeFile(SourceFileName, readertables::fixtureBytes("mortara.xml"));
    Mortara = TFormatOptions{};
    Mortara.EcgGain = 0.5;
    Mortara.ZeroAdjust = 25;
    Mortara.Invert = true;
    TMortaraWindow form;
    form.FnpEditCh->setText("2");
    form.show();
    ASSERT_TRUE(form.ready());
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Mortara\u2122 holter format - holter.xml"));
    EXPECT_EQ(form.Label1->text(), "500 Hz");
    EXPECT_EQ(form.Label2->text(), "3");
    EXPECT_EQ(form.LabelCN->text(), "MDC_ECG_LEAD_II");
    EXPECT_FALSE(form.Panel4->isVisible());
    EXPECT_FALSE(form.ButtonFI->isVisible());
    // The whole 10000-sample preview (20 s at 500 Hz); lead 2's lines start with a blank, a hole first.
    ASSERT_EQ(form.shown().size(), 10000u);
    EXPECT_EQ(form.shown()[0], 0);
    EXPECT_TRUE(form.invbox->isChecked());
    EXPECT_TRUE(form.grab().save(QString::fromStdString(readertables::screenshotPath("pramo_reader_mortara.png"))));

    form.SpinButton1UpClick();
    EXPECT_EQ(form.LabelCN->text(), "MDC_ECG_LEAD_V1");
    form.SpinButton1UpClick();
    EXPECT_EQ(form.LabelCN->text(), "MDC_ECG_LEAD_I"); // wraps
    form.SpinButton1DownClick();
    EXPECT_EQ(form.channel(), 3);
    // Steps from lead 3 back to lead 2, because the reference list below holds the samples of lead
    // 2.
    form.SpinButton1DownClick();

    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    auto expected = readertables::expectedWords("mortara_lead2_expected.txt");
    // The reference list ends with the four words of the trailer, which ReadSampleFile hands back
    // apart from the samples.
    expected.resize(expected.size() - 4);
    EXPECT_EQ(samples, expected);
    EXPECT_EQ(trailer.Rate, 500);
}
