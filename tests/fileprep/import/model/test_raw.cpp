/*
 * Checks TRawReader, which reads interleaved frames from a file without a header, so the channel
 * count comes from the constructor and the offset, rate and channel from the settings. Parse
 * validates the entries first; preview and convert then take the same source and settings again.
 * Conversion is compared with reference words, and bad entries must give their exact messages.
 */
#include <gtest/gtest.h>

#include "ReaderTables.h"
#include "fileprep/import/RawRecord.h"

using namespace pramo;
using readertables::expectedWords;
using readertables::fixtureBytes;

// Fixture and expected sample file from tests/fileprep/import/raw_reference.py (Python, round half to even).
namespace {

TConversionSettings rawSettings() {
    TConversionSettings st;
    st.offset = 7; // odd: the data starts at byte 6
    st.channel = 2;
    st.rate = 500;
    st.gain = 1.5;
    return st;
}

} // namespace

TEST(Raw, ConversionTakesTheChannelOfEveryWholeFrame) {
    // The 3 must match the frames in raw3.dat, as a different count would split the same bytes
    // into other channels.
    TRawReader r(3);
    TConversionOutcome out;
    EXPECT_EQ(readertables::convertAll(r, fixtureBytes("raw3.dat"), rawSettings(), &out), expectedWords("raw3_expected.txt"));
    // An incomplete last frame is reported as a note, while the words of the whole frames are
    // still delivered.
    EXPECT_EQ(out.note, "The recording ends inside a frame: its last 2 bytes were left out.");
    const std::string bytes = fixtureBytes("raw3.dat");
    MemorySource src(bytes);
    const auto rows = r.preview(src, rawSettings());
    // The preview has a row for each channel, not just the selected one.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].size(), 4100u); // every whole frame: the file ends before 10,000
}

TEST(Raw, EveryCutIsRefusedOrConvertsWhatIsWhole) {
    readertables::truncationTable([] { return std::make_unique<TRawReader>(3); }, fixtureBytes("raw3.dat"), rawSettings(),
                                  expectedWords("raw3_expected.txt"), 1024, kRawPreviewFrames);
}

TEST(Raw, EntriesOutsideTheirRangesAreRefusedWithTheirMessages) {
    const std::string bytes = fixtureBytes("raw3.dat");
    MemorySource src(bytes);
    struct Case {
        int channels;
        double offset;
        int rate;
        const char* expected;
    } cases[] = {
        {1, 0, 500, "Invalid NUMBER OF CHANNELS entry!\r\n(NUMBER OF CHANNELS must be in the range of 2 to 16)"},
        {17, 0, 500, "Invalid NUMBER OF CHANNELS entry!\r\n(NUMBER OF CHANNELS must be in the range of 2 to 16)"},
        {3, 10001, 500, "Invalid OFFSET entry!\r\n(OFFSET must be in the range of 0 to 10000)"},
        {3, 0, 199, "Invalid SAMPLING RATE entry!\r\n(SAMPLING RATE must be in the range of 200 to 10000)"},
    };
    // Only channel count, offset and rate vary. The bad values sit just outside their limits, such
    // as 199 below 200 and 10001 above 10000, so a limit shifted by one shows up.
    for (const auto& c : cases) {
        TRawReader r(c.channels);
        TConversionSettings st = rawSettings();
        st.offset = c.offset;
        st.rate = c.rate;
        EXPECT_EQ(r.parse(src, st), c.expected) << c.channels << " " << c.offset << " " << c.rate;
    }
    // The ECG channel is checked against the channel count again when converting.
    TRawReader r(3);
    TConversionSettings st = rawSettings();
    // Parse succeeds with channel 2; the setting is changed to 4 only afterwards, so the refusal
    // has to come from convert.
    ASSERT_EQ(r.parse(src, st), "");
    st.channel = 4;
    TMemorySampleSink sink;
    const auto out = r.convert(src, st, sink, {});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, "Invalid ECG CHANNEL entry!\r\n(ECG CHANNEL must be in the range of 1 to 3)");
    // The check must come before the first write, so a refused conversion leaves the sink empty.
    EXPECT_TRUE(sink.words.empty());
}
