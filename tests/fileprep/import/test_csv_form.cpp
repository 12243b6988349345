// The Cardiax CSV window on the fixture of tests/fileprep/import/csv_reference.py (4200 lines of 3
// columns separated by ";", column 2 converted with gain 0.5, zero line -10 %, inverted, 1000 Hz),
// directly and from File > Open.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "../core/PramoFixture.h"
#include "ReaderTables.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/CsvWindow.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/chart/Chart.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

// The window works from the global Csv, so this has to run before a window is shown. Options not
// set here fall back to the defaults of TFormatOptions, whatever an earlier test left in them.
void setReferenceOptions() {
    Csv = TFormatOptions{};
    Csv.SamplingRate = 1000;
    Csv.EcgChannel = 2;
    Csv.EcgGain = 0.5;
    Csv.ZeroAdjust = -10;
    Csv.Invert = true;
}

// An empty result of ReadSampleFile means the file was read. The last four expected words are not
// samples and are cut off before the comparison; the rate is checked through the trailer instead.
// A failed ASSERT_FALSE leaves only this helper, and the calling test runs on.
void expectReferenceSampleFile() {
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    auto expected = readertables::expectedWords("cardiax_expected.txt");
    expected.resize(expected.size() - 4);
    EXPECT_EQ(samples, expected);
    EXPECT_EQ(trailer.Rate, 1000);
}

} // namespace

TEST(CsvForm, ShowsRateAndColumnsDrawsEverySecondLineAndContinueWritesTheColumn) {
    ResetProgramData();
    testing_support::TempDir dir;
    WorkDir = dir.path();
    SourceFileName = dir.file("rec.CSV");
    const std::string text = readertables::fixtureBytes("cardiax.csv");
    testing_support::writeFile(SourceFileName, text);
    setReferenceOptions();
    testing_support::ScriptedUi ui;
    TCsvWindow form;
    form.setChannel(2);
    form.show();
    EXPECT_EQ(form.Label1->text(), "1000 Hz");
    EXPECT_EQ(form.Label2->text(), "3");
    EXPECT_TRUE(form.OKBtn->isEnabled());
    EXPECT_FALSE(form.ButtonFI->isVisible());
    // Points for lines 2, 4, ..., 4000: the first is line 2 at 2 ms, -(its column 2) x 0.5 - 409.6.
    const auto& line = *form.Chart1->findSeries("Series1");
    ASSERT_EQ(line.count(), 2000u);
    EXPECT_DOUBLE_EQ(line.x(0), 0.002);
    const std::size_t l2 = text.find('\n') + 1;
    const std::size_t c2 = text.find(';', l2) + 1;
    const double v = std::stod(text.substr(c2, text.find(';', c2) - c2));
    EXPECT_DOUBLE_EQ(line.y(0), -v * 0.5 - 409.6);
    EXPECT_TRUE(form.Chart1->leftAxis().isAutomatic());

    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    expectReferenceSampleFile();
}

class CsvOpen : public PramoFixture {};

TEST_F(CsvOpen, OpenCommandConvertsTheStoredChannelAndStoresTheOptions) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    const std::string src = prog.file("rec.CSV");
    testing_support::writeFile(src, readertables::fixtureBytes("cardiax.csv"));
    ui.openChoices.push_back(platform::ui::FileChoice{src, 4});
    bool shown = false;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* w = dynamic_cast<TCsvWindow*>(&d);
        // The cast gives both return statements the type int, which the deduced return type of the
        // lambda needs.
        if (!w) return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Cardiax\u2122 CSV Format - rec.CSV"));
        setReferenceOptions();
        w->setChannel(2);
        w->show();
        EXPECT_TRUE(w->invbox->isChecked());
        w->OKBtnClick();
        EXPECT_TRUE(w->outcome().ok) << w->outcome().error;
        w->hide();
        return w->result();
    }};
    f.Open1Click();
    // Without this check the test could pass over the expectations inside the handler when the
    // reader window never came up.
    ASSERT_TRUE(shown);
    EXPECT_EQ(RecordingFormat, rfCsv);
    EXPECT_EQ(RateFactor, 2.0);
    // The fallback 0 differs from both expected values, so a key that was not stored fails here.
    EXPECT_EQ(f.Ini().readInteger("CSV Format", "ECG channel", 0), 2);
    EXPECT_EQ(f.Ini().readInteger("CSV Format", "zero adj.", 0), -10);
    expectReferenceSampleFile();
}
