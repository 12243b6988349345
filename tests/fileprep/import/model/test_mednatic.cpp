#include <gtest/gtest.h>

#include "fileprep/import/MedNaticRecord.h"

using namespace pramo;

namespace {

// n values per line: line l (1-based), value i is (l x 10 + i) microvolts, written in volts; the
// time stamp counts the line in its seconds field (line 143 is "120023").
std::string recording(int n, int lines, bool comma = false) {
    std::string s;
    for (int l = 1; l <= lines; ++l) {
        char stamp[8];
        std::snprintf(stamp, sizeof stamp, "1200%02d", l % 60);
        s += stamp;
        for (int i = 0; i < n; ++i) {
            std::string v = std::to_string((l * 10 + i) / 1000000.0);
            if (comma) v.replace(v.find('.'), 1, ",");
            s += "\t" + v;
        }
        s += "\r\n";
    }
    return s;
}

} // namespace

TEST(MedNatic, PreviewLinesFollowTheRateAndStopAtAThousandSamples) {
    struct Case {
        int rate;
        std::size_t samples;
        const char* lastStamp;
    } cases[] = {{500, 1000, "120003"}, {300, 900, "120004"}, {1500, 1000, "120002"}, {7, 994, "120023"}};
    for (const Case& c : cases) {
        const std::string text = recording(c.rate, 150);
        MemorySource src(text);
        TMedNaticReader r;
        ASSERT_EQ(r.parse(src, {}), "") << c.rate;
        EXPECT_EQ(r.channelRate(1), c.rate);
        const auto rows = r.preview(src, {});
        ASSERT_EQ(rows[0].size(), c.samples) << c.rate;
        // Line 2, first value, in microvolts: the preview starts at line 2 and shows what converts.
        EXPECT_NEAR(rows[0][0], 20, 1e-9);
        EXPECT_EQ(r.lastTimeStamp(), c.lastStamp) << c.rate;
    }
}

// Expected words by hand: value (l x 10 + i) uV times gain 2, plus 10 % of 4096 = 409.6.
TEST(MedNatic, ConversionStartsAtLineOneAndCommaEqualsPoint) {
    for (bool comma : {false, true}) {
        const std::string text = recording(4, 3, comma);
        MemorySource src(text);
        TMedNaticReader r;
        ASSERT_EQ(r.parse(src, {}), "");
        TConversionSettings st;
        st.gain = 2;
        st.zeroAdjust = 10;
        TMemorySampleSink sink;
        const auto out = r.convert(src, st, sink, {});
        ASSERT_TRUE(out.ok) << out.error;
        EXPECT_EQ(sink.words, (std::vector<std::int16_t>{430, 432, 434, 436, 450, 452, 454, 456, 470, 472, 474, 476,
                                                         4, 4, 11, 111}));
        st.invert = true;
        st.zeroAdjust = 0;
        sink.words.clear();
        ASSERT_TRUE(r.convert(src, st, sink, {}).ok);
        EXPECT_EQ(sink.words[0], -20);
    }
}

// A value the export leaves out, empty or missing at the line's end, is 0: the zero line. (A value
// that is no number refuses the file; the table of number fields shows it.)
TEST(MedNatic, MissingValuesGiveTheZeroLine) {
    const std::string text = "120000\t0.000001\t0.000002\t0.000003\n120001\t0,000004\n120002\t\t\t0.000009\n";
    MemorySource src(text);
    TMedNaticReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    TConversionSettings st;
    st.zeroAdjust = 50; // 2048
    TMemorySampleSink sink;
    ASSERT_TRUE(r.convert(src, st, sink, {}).ok);
    EXPECT_EQ(sink.words, (std::vector<std::int16_t>{2049, 2050, 2051, 2052, 2048, 2048, 2048, 2048, 2057,
                                                     3, 3, 11, 111}));
}

TEST(MedNatic, RefusalsAndEveryCutOfAFile) {
    TMedNaticReader r;
    const std::string noTab = "120000 0.1 0.2\n";
    MemorySource a(noTab);
    EXPECT_EQ(r.parse(a, {}), "The first line of the med-NATIC file holds no TAB, so it gives no sampling rate.");
    MemorySource empty("");
    EXPECT_EQ(r.parse(empty, {}), "The selected med-NATIC file is empty.");
    TMemorySampleSink sink;
    EXPECT_FALSE(r.convert(empty, {}, sink, {}).ok);
    EXPECT_TRUE(sink.words.empty());

    const std::string full = recording(5, 6);
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const std::string cut = full.substr(0, n);
        MemorySource src(cut);
        TMedNaticReader c;
        const std::string e = c.parse(src, {});
        if (!e.empty()) {
            // Only a cut inside the time stamp of line 1 loses the rate.
            EXPECT_LE(n, 6u) << e;
            continue;
        }
        c.preview(src, {});
        TMemorySampleSink s;
        const auto out = c.convert(src, {}, s, {});
        ASSERT_TRUE(out.ok) << n;
        // A cut line is filled with the zero line (line 1 cut short gives a lower rate).
        EXPECT_EQ(out.written % static_cast<std::uint64_t>(c.channelRate(1)), 0u) << n;
        EXPECT_LE(out.written, 30u);
    }
}
