#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ReaderTables.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/SonWindow.h"
#include "platform/chart/Chart.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

// The fixture and expectations of tests/fileprep/import/son_reference.py: waveform channels 1, 3 and
// 5, an event channel 2 and a switched-off channel 4.
TEST(SonForm, TheSpinStopsAtWaveformChannelsOnlyAndContinueWritesTheSampleFile) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    WorkDir = dir.path();
    SourceFileName = dir.file("rec.smr");
    testing_support::writeFile(SourceFileName, readertables::fixtureBytes("son.smr"));
    Son = TFormatOptions{};
    TSonWindow form;
    form.FnpEditCh->setText("2"); // stored from another recording: here an event channel
    form.show();
    EXPECT_EQ(form.FnpEditCh->text(), "1");
    EXPECT_EQ(form.LabelNC->text(), "ECG");
    EXPECT_EQ(form.LabelECG->text(), "Lead II");
    EXPECT_EQ(form.LabelNCh->text(), "3");
    EXPECT_EQ(form.LabelSR->text(), "500.00 Hz");
    EXPECT_EQ(RecordingDateText, "12-14-2026");
    EXPECT_EQ(RecordingTimeText, "9:5:7");
    // Left axis offset -/+ 5 scale; a drawn value is y = x scale 10 / 65535 + offset.
    EXPECT_NEAR(form.Chart1->leftAxis().minimum(), -12.4, 1e-6);
    EXPECT_NEAR(form.Chart1->leftAxis().maximum(), 12.6, 1e-6);
    const auto& line = *form.Chart1->findSeries("Series1");
    ASSERT_EQ(line.count(), 4000u);
    std::filesystem::create_directories(std::string(VX_BINARY_DIR) + "/screenshots");
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString::fromStdString(std::string(VX_BINARY_DIR) + "/screenshots/pramo_son_reader.png")));

    const char* up[] = {"3", "5", "1"};
    for (const char* c : up) {
        form.SpinButton1UpClick();
        EXPECT_EQ(form.FnpEditCh->text(), c);
    }
    form.SpinButton1DownClick();
    EXPECT_EQ(form.FnpEditCh->text(), "5");
    EXPECT_EQ(form.LabelNC->text(), "Short");
    EXPECT_EQ(form.LabelSR->text(), "250.00 Hz");
    // Channel 5's chain holds 1500 samples: the rest of its preview is the zero line.
    EXPECT_NE(form.shown()[1499], 0);
    EXPECT_EQ(form.shown()[1500], 0);

    bool informed = false;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* info = dynamic_cast<TInfoForm*>(&d);
        if (!info) return int(QDialog::Rejected);
        informed = true;
        EXPECT_EQ(info->windowTitle().toStdString(), "SMR File Information - rec.smr");
        EXPECT_TRUE(info->Memo1->toPlainText().startsWith("Channel: \t\t1\nTitle: \t\tECG\n"));
        return int(QDialog::Accepted);
    }};
    form.ButtonFIClick();
    EXPECT_TRUE(informed);

    form.SpinButton1DownClick();
    EXPECT_EQ(form.FnpEditCh->text(), "3");
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    EXPECT_EQ(Son.EcgChannel, 3);
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    auto expected = readertables::expectedWords("son_ch3_expected.txt");
    EXPECT_EQ(trailer.Rate, 250);
    expected.resize(expected.size() - 4);
    EXPECT_EQ(samples, expected);
}
