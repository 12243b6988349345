#include <gtest/gtest.h>

#include <cstdio>

#include "fileprep/import/DsiAsciiRecord.h"

using namespace pramo;

namespace {

// A header with a line of digits and separators, the "Conversion:" block, then `lines` data lines
// at 250 Hz: channel 1 is k - 20 (k the line), channel 2 is 0.5 x k.
std::string recording(int lines, bool comma = false, double big = 0) {
    std::string s = "Ponemah export\n2004-03-12\nConversion: ASCII\nunits mV\nchannels 2\n---\n";
    for (int k = 0; k < lines; ++k) {
        char l[96];
        std::snprintf(l, sizeof l, "%.3f %d %.1f\n", k * 0.004, k == 3 && big != 0 ? static_cast<int>(big) : k - 20, 0.5 * k);
        std::string t = l;
        if (comma)
            for (char& c : t)
                if (c == '.') c = ',';
        s += t;
    }
    return s;
}

} // namespace

TEST(DsiAscii, HeaderValuesPreviewAndDurationWorkedByHand) {
    for (bool comma : {false, true}) {
        const std::string text = recording(15000, comma);
        MemorySource src(text);
        TDsiAsciiReader r;
        ASSERT_EQ(r.parse(src, {}), "") << comma;
        EXPECT_EQ(r.channelCount(), 2);
        EXPECT_FLOAT_EQ(r.channelRate(1), 250);
        EXPECT_EQ(r.startTime(), 0);
        EXPECT_DOUBLE_EQ(r.endTime(), 59.996);
        EXPECT_EQ(r.duration(), 60);
        const auto rows = r.preview(src, {});
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(rows[0].size(), 4000u);
        EXPECT_EQ(rows[0][0], -19); // the line after L1
        EXPECT_EQ(rows[1][1], 1.0);
        EXPECT_EQ(rows[1][3999], 2000.0);
    }
}

// The end time is the time of the last line among the last 100 bytes that holds a number character,
// in seconds (either decimal separator) or as a clock h:mm:ss; a line of words gives none (0). A
// time that writes digits but is neither refuses the file, as the duration would be wrong.
TEST(DsiAscii, EndTimeInSecondsOrAsAClock) {
    const std::string neither = "\", which is no number of seconds and no clock time (h:mm:ss), so the end of the "
                                "recording is not known.";
    const struct {
        const char* last;
        double end;
        long duration;
        std::string refusal;
    } cases[] = {
        {"69.998 1 2", 69.998, 70, ""},
        {"69,998 1 2", 69.998, 70, ""},
        {"00:01:09.998 1 2", 69.998, 70, ""},
        {"1:00:00,5 1 2", 3600.5, 3600, ""},
        {"End of the export", 0, 0, ""},
        {"12abc 1 2", 0, 0, "The last data line of the file gives its time as \"12abc" + neither},
        {"00:61:00 1 2", 0, 0, "The last data line of the file gives its time as \"00:61:00" + neither},
        {"00:01:60 1 2", 0, 0, "The last data line of the file gives its time as \"00:01:60" + neither},
        {"1e999 1 2", 0, 0,
         "The last data line of the file gives its time as \"1e999\", which is too large to hold, so the end of the "
         "recording is not known."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        const std::string text = recording(100) + c.last + "\n";
        MemorySource src(text);
        TDsiAsciiReader r;
        EXPECT_EQ(r.parse(src, {}), c.refusal);
        if (!c.refusal.empty()) continue;
        EXPECT_DOUBLE_EQ(r.endTime(), c.end);
        EXPECT_EQ(r.duration(), c.duration);
    }
}

// Expected words by hand: line 3 holds 25000 in channel 1, which the preview sees, so M = 25000 and
// the full scale 100000; sample k is (k - 20) x 4096 / 100000 rounded half to even.
TEST(DsiAscii, ConversionStartsAtTheFirstDataLineAndLimitsLargeValues) {
    const std::string text = recording(4100, false, 25000);
    MemorySource src(text);
    TDsiAsciiReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    TMemorySampleSink sink;
    const auto out = r.convert(src, {}, sink, {});
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(sink.words.size(), 4100u + 4); // the date line is no sample; no line dropped
    EXPECT_EQ(sink.words[0], -1); // -20 x 4096 / 100000 = -0.82
    EXPECT_EQ(sink.words[3], 410); // limited to 10000: 10000 x 4096 / 100000 = 409.6
    EXPECT_EQ(sink.words[4099], 167); // 4079 x 0.04096 = 167.08
}

// A wide export: 64 channels of four decimals, so that a data line without its separators is a run of
// some 380 digits, beyond any double. Channel c on line k holds c + k / 10000 (k below 10).
TEST(DsiAscii, AWideExportFindsItsFirstDataLine) {
    std::string text = "Ponemah export\n2004-03-12\nConversion: ASCII\nunits mV\nchannels 64\n---\n";
    for (int k = 0; k < 5000; ++k) {
        char t[16];
        std::snprintf(t, sizeof t, "%.3f", k * 0.004);
        text += t;
        for (int c = 1; c <= 64; ++c) {
            char v[32];
            std::snprintf(v, sizeof v, " %d.000%d", c, k % 10);
            text += v;
        }
        text += "\n";
    }
    MemorySource src(text);
    TDsiAsciiReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    EXPECT_EQ(r.channelCount(), 64);
    EXPECT_FLOAT_EQ(r.channelRate(1), 250);
    EXPECT_EQ(r.startTime(), 0);
    const auto rows = r.preview(src, {});
    ASSERT_EQ(rows.size(), 64u);
    EXPECT_DOUBLE_EQ(rows[0][0], 1.0001); // the line after L1
    EXPECT_DOUBLE_EQ(rows[63][0], 64.0001);
    EXPECT_DOUBLE_EQ(rows[63][8], 64.0009);
}

TEST(DsiAscii, RefusalsAndEveryCutOfAFile) {
    TDsiAsciiReader r;
    MemorySource tiny("Conversion:\n1 2\n");
    EXPECT_EQ(r.parse(tiny, {}), "The selected DSI Ponemah ASCII file is too short!");
    std::string same = recording(50);
    same.replace(same.find("0.008 "), 5, "0.004"); // the two lines after the first data line
    MemorySource sameSrc(same);
    EXPECT_EQ(r.parse(sameSrc, {}), "Equal time stamps give no sampling rate.");
    const std::string foreign(300, 'x');
    MemorySource f(foreign);
    EXPECT_EQ(r.parse(f, {}), "The selected file holds no \"Conversion:\" line.");

    const std::string full = recording(60);
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const std::string cut = full.substr(0, n);
        MemorySource src(cut);
        TDsiAsciiReader c;
        if (!c.parse(src, {}).empty()) continue;
        c.preview(src, {});
        TMemorySampleSink s;
        const auto out = c.convert(src, {}, s, {});
        ASSERT_TRUE(out.ok) << n;
        EXPECT_LE(out.written, 60u) << n;
    }
}
