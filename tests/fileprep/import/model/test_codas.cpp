/*
 * Checks the reading of CODAS recordings against fixture files: header fields, event markers, the
 * info page and the converted samples. parse fills the header, from which the marker text, the
 * limit note and the info page are built, and convert then writes the one channel named in the
 * settings. Damaged input is made by cutting a good fixture short or by overwriting a few of its
 * header bytes, and each refusal is compared by its exact message.
 */
#include <gtest/gtest.h>

#include "ReaderTables.h"
#include "fileprep/import/CodasRecord.h"

using namespace pramo;
using readertables::expectedWords;
using readertables::fixtureBytes;

// Fixtures, expected sample files and marker files from tests/fileprep/import/codas_reference.py
// (Python, round half to even), laid out from the format's description.
namespace {

// No rate is set because the recording's own sample interval supplies it.
TConversionSettings channel2() {
    TConversionSettings st;
    st.channel = 2;
    st.gain = 1.7;
    st.zeroAdjust = 15;
    st.invert = true;
    return st;
}

// Overwrites bytes in place from position at, so the length and all other fields stay as they
// were. The string must already reach past the last byte written.
void put(std::string& b, std::size_t at, std::initializer_list<unsigned char> bytes) {
    for (unsigned char c : bytes) b[at++] = static_cast<char>(c);
}

} // namespace

TEST(Codas, HeaderChannelsAnnotationsAndMarkers) {
    const std::string bytes = fixtureBytes("codas.WDQ");
    MemorySource src(bytes);
    TCodasReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const auto& h = r.header();
    // The full word would be 291 and its low byte 35; masked with 31, both give 3.
    EXPECT_EQ(h.channels, 3); // only the low 5 bits of 0x0123
    EXPECT_EQ(h.frames, 4200u);
    EXPECT_EQ(r.channelRate(1), 250);
    EXPECT_EQ(h.timeText(), "9:5:7");
    const struct {
        const char *units, *annotation;
    } ch[] = {{"mV", "ECG lead II"}, {"mmHgX", "Pressure"}, {"V", ""}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(h.channel[i].units, ch[i].units) << i;
        EXPECT_EQ(h.channel[i].annotation, ch[i].annotation) << i;
    }
    // 0 and -(D div 2 div N) are no markers; the third and fourth marker have no text.
    EXPECT_EQ(CodasMarkerFileText(h), fixtureBytes("codas_expected.ema"));
    EXPECT_EQ(CodasMarkerLimitNote(h), "");
    const auto rows = r.preview(src, {});
    ASSERT_EQ(rows.size(), 3u);
    // The preview stops at 4000 samples although the recording has 4200 frames.
    EXPECT_EQ(rows[1].size(), 4000u);

    // The channel number counts from 1 here, while h.channel is indexed from 0: channel 2 is
    // h.channel[1], "Pressure".
    const TInfoPage page = CodasInfo(h, 2, "codas.WDQ", "1.1.2026", "10:00:00");
    EXPECT_EQ(page.selected, "ECG channel = 2");
    EXPECT_EQ(page.file[3].second, "250 Hz");
    EXPECT_EQ(page.file[4].second, "4");
    EXPECT_EQ(page.channel[0].second, "Pressure");
    EXPECT_EQ(page.channel[2].second, "4200");
}

TEST(Codas, ConversionsEqualThePythonReference) {
    TCodasReader r;
    const std::string bytes = fixtureBytes("codas.WDQ");
    EXPECT_EQ(readertables::convertAll(r, bytes, channel2()), expectedWords("codas_ch2_expected.txt"));
    TConversionSettings st;
    st.channel = 1; // gain 1, no zero offset: Round(x / 16)
    EXPECT_EQ(readertables::convertAll(r, bytes, st), expectedWords("codas_ch1_expected.txt"));
    // Channel 3 has the unknown full-scale code 7.
    MemorySource src(bytes);
    TMemorySampleSink sink;
    // The bad range code is refused only on conversion of this channel. The same file parses
    // without error and its other two channels convert, so one unusable channel does not block the
    // rest.
    st.channel = 3;
    const auto out = r.convert(src, st, sink, {});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, "Channel 3 has an unknown range code (7) or gain code (0).");
    EXPECT_TRUE(sink.words.empty());
}

TEST(Codas, MoreThan255MarkersKeepTheFirst255WithANote) {
    const std::string bytes = fixtureBytes("codas_many.WDQ");
    MemorySource src(bytes);
    TCodasReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    EXPECT_EQ(r.header().markers.size(), 255u);
    EXPECT_EQ(CodasMarkerFileText(r.header()), fixtureBytes("codas_many_expected.ema"));
    // The note gives the count found in the recording, 300, not the 255 that were kept.
    EXPECT_EQ(CodasMarkerLimitNote(r.header()), "The recording holds 300 event markers; only the first 255 are kept.");
}

TEST(Codas, EveryCutIsRefusedOrConvertsWhatIsWhole) {
    // Passes a factory instead of a reader, so that readers can be created as the table needs them
    // and no state has to carry over between cuts.
    readertables::truncationTable([] { return std::make_unique<TCodasReader>(); }, fixtureBytes("codas.WDQ"), channel2(),
                                  expectedWords("codas_ch2_expected.txt"));
}

TEST(Codas, HeadersThatCannotBeReadAreRefused) {
    const std::string good = fixtureBytes("codas.WDQ");
    struct Case {
        const char* what;
        std::size_t at;
        std::initializer_list<unsigned char> bytes;
        const char* expected;
    } cases[] = {
        {"no channel", 0, {0x20, 0}, "The recording has no channel."},
        {"entries beyond the header", 5, {200}, "The recording's channel entries do not fit its header."},
        {"more sample bytes than the file", 11, {0x10}, "The recording claims more data than the file holds."},
        {"more marker bytes than the file", 15, {0x10}, "The recording claims more data than the file holds."},
        {"interval 0", 28, {0, 0, 0, 0, 0, 0, 0, 0}, "The recording's sample interval gives no usable sampling rate."},
        {"negative interval", 35, {0xBF}, "The recording's sample interval gives no usable sampling rate."},
        {"interval of 10 s", 28, {0, 0, 0, 0, 0, 0, 0x24, 0x40}, "Invalid sampling rate: 0 Hz.\r\n(The sampling rate must be 1 to 32767 Hz.)"},
    };
    // Each case patches a new copy of the good file, so its message comes from that one change.
    // For example, 0x20 has its low 5 bits clear and gives 0 channels, 0xBF in the top byte of the
    // interval sets its sign bit, and an interval of 10 s means 0.1 Hz, which ends up as 0 Hz.
    for (const auto& c : cases) {
        std::string b = good;
        put(b, c.at, c.bytes);
        MemorySource src(b);
        TCodasReader r;
        EXPECT_EQ(r.parse(src, {}), c.expected) << c.what;
    }
}
