/*
 * Checks the import of raw files made up of nothing but 16-bit samples. Each test packs integers
 * into bytes, lets TBinReader parse them, then converts into a sink that collects words in memory
 * or writes a file. The settings supply the sampling rate, since the bytes carry none. A
 * successful conversion yields the scaled samples followed by four trailer words.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RecordingFixtures.h"
#include "fileprep/import/BinRecord.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

std::string words(const std::vector<int>& v) {
    std::string s;
    for (int x : v) fixtures::putLe16(s, x);
    return s;
}

} // namespace

TEST(Bin, FourThousandSamplesGiveFourThousandAndFourWords) {
    std::vector<int> v(4000);
    // A ramp gives each sample its own value, so a lost or shifted sample shows up at the ends:
    // -2000 first, 1999 last.
    for (int i = 0; i < 4000; ++i) v[static_cast<std::size_t>(i)] = i - 2000;
    const std::string bytes = words(v);
    TBinReader r;
    TConversionSettings st;
    st.rate = 500;
    MemorySource src(bytes);
    ASSERT_EQ(r.parse(src, st), "");
    EXPECT_EQ(r.preview(src, st)[0].size(), 4000u);
    TMemorySampleSink sink;
    const auto out = r.convert(src, st, sink, {});
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(sink.words.size(), 4004u);
    EXPECT_EQ(sink.words[0], -2000);
    EXPECT_EQ(sink.words[3999], 1999);
    EXPECT_EQ(std::vector<std::int16_t>(sink.words.end() - 4, sink.words.end()), (std::vector<std::int16_t>{500, 500, 11, 111}));
}

// Expected values from tests/fileprep/import/bin_reference.py (Python, round half to even).
TEST(Bin, GainZeroLineAndInvertEqualThePythonReference) {
    std::ifstream f(testing_support::fixture("bin_gain_reference.txt"));
    std::vector<int> in, want;
    int a, b;
    while (f >> a >> b) {
        in.push_back(a);
        want.push_back(b);
    }
    // Without this check an unreadable fixture would leave both lists empty and the comparison
    // loop would pass without comparing anything.
    ASSERT_EQ(in.size(), 4000u);
    const std::string bytes = words(in);
    TBinReader r;
    TConversionSettings st;
    st.rate = 1000;
    st.gain = 1.7;
    st.zeroAdjust = -37;
    st.invert = true;
    MemorySource src(bytes);
    ASSERT_EQ(r.parse(src, st), "");
    TMemorySampleSink sink;
    ASSERT_TRUE(r.convert(src, st, sink, {}).ok);
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_EQ(sink.words[i], want[i]) << i;
}

TEST(Bin, HalvesRoundToTheEvenNeighbourAndTheOffsetSkipsSamples) {
    std::vector<int> v(4100, 0);
    v[100] = 3;  // x 0.5 = 1.5 -> 2
    v[101] = 5;  // 2.5 -> 2
    v[102] = -3; // -1.5 -> -2
    const std::string bytes = words(v);
    TBinReader r;
    TConversionSettings st;
    st.rate = 250;
    st.gain = 0.5;
    // Of the 4100 samples 100 are skipped, which leaves exactly 4000, so v[100] becomes the first
    // output word.
    st.offset = 100;
    MemorySource src(bytes);
    ASSERT_EQ(r.parse(src, st), "");
    // The preview starts at the offset too but shows the unscaled value, 3 and not 2.
    EXPECT_EQ(r.preview(src, st)[0][0], 3);
    TMemorySampleSink sink;
    ASSERT_TRUE(r.convert(src, st, sink, {}).ok);
    EXPECT_EQ(sink.words.size(), 4004u);
    EXPECT_EQ(sink.words[0], 2);
    EXPECT_EQ(sink.words[1], 2);
    EXPECT_EQ(sink.words[2], -2);
}

TEST(Bin, SampleOutOfRangeLeavesNoSampleFile) {
    std::vector<int> v(4000, 100);
    // 30000 x 1.5 = 45000 is above the 16-bit maximum of 32767, while 100 x 1.5 = 150 fits. The
    // error counts samples from 1, hence 2501.
    v[2500] = 30000;
    const std::string bytes = words(v);
    testing_support::TempDir dir;
    const std::string path = dir.file("Temp1.tmp");
    testing_support::writeFile(path, "an older sample file");
    TBinReader r;
    TConversionSettings st;
    st.rate = 500;
    st.gain = 1.5;
    MemorySource src(bytes);
    ASSERT_EQ(r.parse(src, st), "");
    TConversionOutcome out;
    {
        // The inner block destroys the sink before the folder is examined, so its cleanup has run
        // by then.
        TFileSampleSink sink(path);
        out = r.convert(src, st, sink, {});
    }
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.error.find("Sample 2501 scales to 45000"), std::string::npos) << out.error;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Bin, RatesTheTrailerCannotHoldAndShortFilesAreRefused) {
    const std::string bytes = words(std::vector<int>(4000, 1));
    for (int rate : {0, -5, 32768, 100000}) {
        TBinReader r;
        TConversionSettings st;
        st.rate = rate;
        EXPECT_NE(r.parse(MemorySource(bytes), st), "") << rate;
        TMemorySampleSink sink;
        // convert has to refuse the rate by itself, even when the caller ignores the failed parse.
        EXPECT_FALSE(r.convert(MemorySource(bytes), st, sink, {}).ok);
    }
    TConversionSettings st;
    st.rate = 32767;
    TBinReader r;
    EXPECT_EQ(r.parse(MemorySource(bytes), st), "");
    // 7998 bytes are 3999 samples, one too few; the rate of 32767 was accepted just above.
    EXPECT_NE(r.parse(MemorySource(bytes.substr(0, 7998)), st), "");
}
