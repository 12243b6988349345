#include <gtest/gtest.h>

#include <filesystem>

#include <QLabel>

#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/MedNaticWindow.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {
// A 500 Hz med-NATIC recording of `lines` lines stamped "<stamp><line>", its values from `value(i)`,
// in `dir` as the source file.
template <class Value>
void writeRecording(const testing_support::TempDir& dir, const std::string& stamp, int lines, Value value) {
    std::string text;
    for (int l = 0; l < lines; ++l) {
        text += stamp + std::to_string(l);
        for (int i = 0; i < 500; ++i) text += std::string("\t") + value(i);
        text += "\n";
    }
    SourceFileName = dir.file("rec.txt");
    testing_support::writeFile(SourceFileName, text);
}
} // namespace

TEST(MedNaticForm, ShowsTheRateAndTimeAndContinueWritesEveryLine) {
    ResetProgramData();
    testing_support::TempDir dir;
    WorkDir = dir.path();
    writeRecording(dir, "08301", 10, [](int i) { return i % 2 ? "0,0001" : "-0.0001"; });
    MedNatic = TFormatOptions{};
    testing_support::ScriptedUi ui;
    TMedNaticWindow form;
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

// The gain entry takes 0.0001 .. 1,000,000 (the values are volts); anything else is refused with
// the range message and converts nothing. Every value of the file is 0.00000001 V = 0.01 uV, so an
// accepted gain g writes Round(0.01 x g) (by hand).
TEST(MedNaticForm, GainEntryRefusesWhatLiesOutsideItsLimits) {
    const char* const refusal = "Invalid GAIN entry!\r\n(GAIN must be in the range 0.0001 - 1000000)";
    struct Case {
        const char* entry;
        bool refused;
        int firstSample;
    } cases[] = {
        {"0", true, 0},           {"-2", true, 0},       {"1000000.5", true, 0}, {"gain", true, 0},
        {"", true, 0},            {"0.0001", false, 0},  {"2,5", false, 0},      {"20000", false, 200},
        {"1000000", false, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ResetProgramData();
        testing_support::TempDir dir;
        WorkDir = dir.path();
        writeRecording(dir, "10000", 3, [](int) { return "0.00000001"; });
        MedNatic = TFormatOptions{};
        testing_support::ScriptedUi ui;
        TMedNaticWindow form;
        form.show();
        form.FnpNumericEdit1->setText(c.entry);
        form.OKBtnClick();
        if (c.refused) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
            EXPECT_EQ(ui.lastText(), refusal);
            EXPECT_EQ(ui.beeps.size(), 1u);
            EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
            continue;
        }
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
        std::vector<int16_t> samples;
        TSampleTrailer trailer;
        ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
        ASSERT_EQ(samples.size(), 1500u);
        EXPECT_EQ(samples[0], c.firstSample);
    }
}
