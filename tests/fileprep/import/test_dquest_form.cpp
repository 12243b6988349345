/*
 * Checks the Dquest reader window on one fixture recording: the labels and converted samples
 * first, then the preview trace point by point. The settings travel through the global Dquest and
 * the file through SourceFileName, so both are set before each window is shown. The preview test
 * parses the same bytes with a reader of its own and uses those samples as the reference for what
 * the window draws.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "ReaderTables.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/ByteSource.h"
#include "fileprep/import/DquestWindow.h"
#include "platform/chart/Chart.h"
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
    // Showing the window already sets this global, before Continue; hours, minutes and seconds
    // carry no leading zeros.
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

// The preview draws sample i at i / F for i = 1, 3, .., 4001, over a zero line to 4000 / F; the
// filter starts at sample 1, so sample 0 changes nothing drawn.
TEST(DquestForm, PreviewDrawsSampleIAtIOverFAndNeverFiltersSampleZero) {
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
    ResetProgramData();
    WorkDir = dir.path();
    const std::string bytes = readertables::fixtureBytes("dquest.dat");
    MemorySource src(bytes);
    TDquestReader reader;
    // The header and the preview are used only after parse has returned an empty text, which means
    // no error.
    ASSERT_EQ(reader.parse(src, {}), "");
    const std::vector<double> samples = reader.preview(src, {})[0];
    const double scale = reader.header().scale;
    std::vector<std::pair<std::vector<double>, std::vector<double>>> drawn; // per case: xs, ys
    // The order of the loops fixes the order in drawn: 0 and 1 are unfiltered with first sample 0
    // and 1000, 2 and 3 are the same two filtered.
    for (bool filter : {false, true})
        for (int first : {0, 1000}) {
            // The same recording with another first sample.
            std::string changed = bytes;
            const std::size_t at = static_cast<std::size_t>(reader.header().dataStart) + TDquestHeader::kSegmentHeader;
            // The sample is stored low byte first: 1000 = 0x03E8 becomes E8, then 03. It lies
            // directly behind the segment header at the start of the data.
            changed[at] = static_cast<char>(first & 0xFF);
            changed[at + 1] = static_cast<char>(first >> 8);
            SourceFileName = dir.file("rec.dat");
            testing_support::writeFile(SourceFileName, changed);
            Dquest = TFormatOptions{};
            Dquest.EcgGain = 1;
            Dquest.ZeroAdjust = 10;
            Dquest.Filter = filter;
            TDquestWindow form;
            form.show();
            form.filtbox->setChecked(filter);
            form.Filtriraj();
            const auto& line = *form.Chart1->findSeries("Series1");
            const auto& zero = *form.Chart1->findSeries("Series2");
            // Points k = 0 to 2000 stand for samples 2k + 1, so the last is sample 4001 at 20.005
            // s, just past the end of the zero line at 20 s.
            ASSERT_EQ(line.count(), 2001u);
            ASSERT_EQ(zero.count(), 2u);
            EXPECT_DOUBLE_EQ(zero.x(1), 4000.0 / 200);
            std::vector<double> xs, ys;
            for (std::size_t k = 0; k < line.count(); ++k) xs.push_back(line.x(k)), ys.push_back(line.y(k));
            for (std::size_t k = 0; k < line.count(); ++k) EXPECT_DOUBLE_EQ(xs[k], (2.0 * k + 1) / 200) << k;
            if (!filter) {
                for (std::size_t k : {0u, 1u, 749u, 750u, 2000u}) {
                    // With gain 1 and no inversion a drawn value is the sample plus the zero
                    // shift, 10 % of 32768 / scale, the full scale in the recording's units.
                    EXPECT_DOUBLE_EQ(ys[k], samples[2 * k + 1] + 32768 / scale * 10 / 100) << k;
                }
            }
            drawn.emplace_back(xs, ys);
        }
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_EQ(drawn[2], drawn[3]);
    // Guards the two comparisons above, which would also hold if the filter did nothing.
    EXPECT_NE(drawn[0].second, drawn[2].second); // the filter changed the trace
}
