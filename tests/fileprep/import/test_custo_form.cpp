#include <gtest/gtest.h>

#include <QLabel>

#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/CustoWindow.h"
#include "platform/chart/Chart.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

// 60000 frames: electrodes a = 0, b = 100 (k even) or 300, c = 0, chest leads k mod 7.
std::string recording() {
    std::string s;
    for (int k = 0; k < 60000; ++k) {
        const std::int32_t v[9] = {0, k % 2 ? 300 : 100, 0, k % 7, k % 7, k % 7, k % 7, k % 7, k % 7};
        for (std::int32_t x : v)
            for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<std::uint32_t>(x) >> (8 * i)) & 0xFF);
    }
    return s;
}

} // namespace

TEST(CustoForm, ShowsTheLeadNameAndContinueWritesTheLeadLessItsMean) {
    ResetProgramData();
    testing_support::TempDir dir;
    WorkDir = dir.path();
    SourceFileName = dir.file("rec.bin");
    testing_support::writeFile(SourceFileName, recording());
    Custo = TFormatOptions{};
    Custo.EcgGain = 1;
    Custo.ZeroAdjust = 10; // 10 % of 2048 units
    testing_support::ScriptedUi ui;
    TCustoWindow form;
    form.FnpEditCh->setText("1");
    form.show();
    EXPECT_EQ(form.Panel3->text(), "I");
    EXPECT_EQ(form.LabelSR->text(), "1000 Hz");
    // The whole 10000-frame preview, every second frame: lead I of frame 1 is 300 - 200 = 100,
    // drawn at 100 + 204.8.
    const auto& line = *form.Chart1->findSeries("Series1");
    ASSERT_EQ(line.count(), 5000u);
    EXPECT_DOUBLE_EQ(line.x(4999), 10.0);
    EXPECT_NEAR(line.y(0), 304.8, 1e-9);
    form.SpinButton1UpClick();
    EXPECT_EQ(form.Panel3->text(), "II");
    form.SpinButton1DownClick();
    EXPECT_EQ(form.Panel3->text(), "I");
    form.SpinButton1DownClick(); // wraps at twelve leads
    EXPECT_EQ(form.Panel3->text(), "V6");
    form.SpinButton1UpClick();
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    ASSERT_EQ(samples.size(), 60000u);
    EXPECT_EQ(trailer.Rate, 1000);
    // Lead I = b - a alternates 100, 300; its mean is 200 (by hand); plus 204.8, rounded.
    EXPECT_EQ(samples[0], 105);
    EXPECT_EQ(samples[1], 305);
}
