/*
 * Checks the DSI Ponemah raw reader on three header variants: two fixtures, and a third variant
 * made from the second fixture in memory. Parse reads the header and finds the enabled channels,
 * preview gives one row for each of them, and convert writes the chosen channel to a memory sink,
 * followed by four closing words. The results are compared with a numpy reference and with values
 * worked by hand. Cut files must be refused or convert no fewer frames than a shorter cut did.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "fileprep/import/DsiRecord.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

// Binary mode keeps the bytes as stored on platforms that translate line ends. A file that cannot
// be opened gives an empty string, which shows up later as a failed parse.
std::string fixtureBytes(const std::string& name) {
    std::ifstream f(testing_support::fixture(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Variant 3 from the variant-2 fixture: its identifier, 8 more bytes of software-key text (so the
// rate lies at 188), the time-table offset moved with them.
std::string variant3() {
    std::string s = fixtureBytes("dsi_v2.bin");
    s[0] = static_cast<char>(0xAA);
    // Offset 180 is the end of the first 116 bytes of key text, so the rate moves from 180 to 188
    // and the inserted letters stay out of the key that is read.
    s.insert(64 + 116, 8, 'Z');
    std::uint64_t off = 0;
    // The offset is eight bytes, lowest first, at 56 and so before the insertion. The cast to
    // unsigned char matters: a byte of 0x80 or more could otherwise be sign-extended and set the
    // higher bits too.
    for (int i = 0; i < 8; ++i) off |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[56 + i])) << (8 * i);
    off += 8;
    for (int i = 0; i < 8; ++i) s[56 + i] = static_cast<char>((off >> (8 * i)) & 0xFF);
    return s;
}

} // namespace

// Expected words from tests/fileprep/import/dsi_reference.py (numpy, half-even rounding), which
// also lays out the two fixtures.
TEST(Dsi, PreviewAndConversionEqualTheNumpyReference) {
    std::ifstream ref(testing_support::fixture("dsi_reference.txt"));
    ASSERT_TRUE(ref);
    const std::string v1 = fixtureBytes("dsi_v1.bin"), v2 = fixtureBytes("dsi_v2.bin"), v3 = variant3();
    std::string line, words;
    int cases = 0;
    // Each case takes two lines, one with the settings and expected figures, one with the words; a
    // last line without its partner ends the loop.
    while (std::getline(ref, line) && std::getline(ref, words)) {
        std::istringstream cs(line.substr(5));
        std::string name;
        TConversionSettings st;
        int inv, rate;
        std::size_t count;
        double fs;
        cs >> name >> st.channel >> st.gain >> st.zeroAdjust >> inv >> rate >> count >> fs;
        st.invert = inv != 0;
        std::vector<std::int16_t> want;
        std::istringstream ws(words);
        for (int w; ws >> w;) want.push_back(static_cast<std::int16_t>(w));
        // The variant-2 words hold for variant 3 as well, since the two differ in the header and
        // not in the samples.
        for (const std::string* bytes : name == "v1" ? std::vector<const std::string*>{&v1}
                                                     : std::vector<const std::string*>{&v2, &v3}) {
            MemorySource src(*bytes);
            TDsiReader r;
            ASSERT_EQ(r.parse(src, st), "") << name;
            EXPECT_EQ(r.channelRate(1), rate);
            const auto rows = r.preview(src, st);
            ASSERT_EQ(rows.size(), name == "v1" ? 3u : 2u);
            ASSERT_EQ(rows[static_cast<std::size_t>(st.channel - 1)].size(), 4000u);
            EXPECT_DOUBLE_EQ(TDsiReader::FullScaleOf(rows[static_cast<std::size_t>(st.channel - 1)]), fs);
            TMemorySampleSink sink;
            const auto out = r.convert(src, st, sink, {});
            ASSERT_TRUE(out.ok) << out.error;
            ASSERT_EQ(sink.words.size(), count + 4);
            EXPECT_EQ(std::vector<std::int16_t>(sink.words.begin(), sink.words.end() - 4), want)
                << name << " channel " << st.channel;
            // The first of the four closing words is the sampling rate.
            EXPECT_EQ(sink.words[count], rate);
            ++cases;
        }
    }
    EXPECT_EQ(cases, 3 + 2 * 2);
}

TEST(Dsi, HeaderFieldsOfTheEnabledChannels) {
    const std::string v1 = fixtureBytes("dsi_v1.bin");
    MemorySource src(v1);
    TDsiReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const TDsiHeader& h = r.header();
    EXPECT_EQ(h.variant, 1);
    EXPECT_EQ(h.physical, 8);
    // Physical channels count from 0 here and index the channel table, while preview rows count
    // the enabled channels: row 0 is physical index 1.
    EXPECT_EQ(h.enabled, (std::vector<int>{1, 4, 6}));
    EXPECT_EQ(h.channels[1].label, "ch 2"); // preview channel 1 is the second physical channel
    EXPECT_EQ(h.userId, "user-1 x");        // braces are no printable field characters
    EXPECT_EQ(h.softwareKey, "key (A)");
    EXPECT_EQ(h.year, 2020);
    EXPECT_EQ(h.day, 29);
    // The big-endian word 80 00 is -32768; scale 2.5 with one decimal gives -8192.
    EXPECT_EQ(r.preview(src, {})[0][10], -8192);
    EXPECT_EQ(r.preview(src, {})[0][4], 193); // (trunc(3000 sin(2 pi 4 / 97)) + 4) x 0.25, by hand

    const std::string v3 = variant3();
    MemorySource s3(v3);
    // The reader is used again for another file, so parse must replace the header of the first
    // one.
    ASSERT_EQ(r.parse(s3, {}), "");
    EXPECT_EQ(r.header().variant, 3);
    EXPECT_EQ(r.header().softwareKey, "software"); // the first 116 bytes
    EXPECT_EQ(r.header().hour, 23);
}

TEST(Dsi, FlatAndNegativePreviewsGiveTheirFullScale) {
    EXPECT_EQ(TDsiReader::FullScaleOf({0, 0, 0}), 1); // no division by zero
    // The full scale is four times the largest magnitude, whatever its sign: 4 x 9 = 36, and 4 x 3
    // = 12 below.
    EXPECT_EQ(TDsiReader::FullScaleOf({-5, -2, -9}), 36);
    EXPECT_EQ(TDsiReader::FullScaleOf({3, -2}), 12);
}

TEST(Dsi, ForeignBadDateAndCutFilesAreRefusedOrConvertWhole) {
    TConversionSettings st;
    TDsiReader r;
    const std::string text = "Time,ECG\n0.000,1\n";
    MemorySource foreign(text);
    EXPECT_EQ(r.parse(foreign, st), "The selected file is not a DSI Ponemah raw file.");
    std::string bad = fixtureBytes("dsi_v1.bin");
    bad[6] = 13; // month 13
    MemorySource badSrc(bad);
    EXPECT_EQ(r.parse(badSrc, st), "The start date or time in the header is not valid.");

    for (const std::string& full : {fixtureBytes("dsi_v1.bin"), fixtureBytes("dsi_v2.bin")}) {
        std::vector<std::size_t> cuts;
        for (std::size_t n = 0; n < 600; ++n) cuts.push_back(n);
        for (int i = 0; i <= 200; ++i) cuts.push_back(full.size() * static_cast<std::size_t>(i) / 200);
        // The comparison with the last count holds only for rising lengths, and the evenly spread
        // cuts may fall among the first 600.
        std::sort(cuts.begin(), cuts.end());
        std::uint64_t last = 0;
        for (std::size_t n : cuts) {
            const std::string cut = full.substr(0, n);
            MemorySource src(cut);
            TDsiReader c;
            const std::string e = c.parse(src, st);
            TMemorySampleSink sink;
            if (!e.empty()) {
                EXPECT_TRUE(e == "The selected DSI Ponemah file is too short!" ||
                            e == "The selected file is not a DSI Ponemah raw file.") << n << ": " << e;
                continue;
            }
            c.preview(src, st);
            // A cut may leave the header whole and still hold too little data; convert then
            // refuses it without writing a word.
            const auto out = c.convert(src, st, sink, {});
            if (out.ok) {
                EXPECT_GE(out.written, last) << n; // cutting less never converts fewer frames
                last = out.written;
            } else {
                EXPECT_EQ(out.error, "The selected DSI Ponemah file is too short!") << n;
                EXPECT_TRUE(sink.words.empty()) << n;
            }
        }
        // At least one cut must have converted something, or the comparisons above would have
        // proved nothing.
        EXPECT_GT(last, 0u);
    }
}
