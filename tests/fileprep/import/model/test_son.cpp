/*
 * Drives TSonReader from the parsed header to the converted sample words, built around the fixture
 * recording son.smr. A test loads the fixture's bytes, patches single fields of a copy at their
 * byte offsets and hands the result to a reader, which has to parse it before its header, rates or
 * preview are asked for. Small helpers find a channel's table entry and follow its linked chain of
 * data blocks, so that a test can bend either one. Converted words are compared with the expected
 * files of the Python script, and refusals with their exact texts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "ReaderTables.h"
#include "fileprep/import/HeaderChecks.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/SonRecord.h"

using namespace pramo;
using readertables::expectedWords;
using readertables::fixtureBytes;

// The fixture and expected sample files of tests/fileprep/import/son_reference.py (Python, round half
// to even), which also reads the fixture with python3-neo's Spike2RawIO as an independent check.
namespace {

// Gain, zero shift and inversion all differ from a plain copy, so the comparison with
// son_ch1_expected.txt exercises the three together. That expected file belongs to exactly these
// values; changing one here calls for a new file.
TConversionSettings channel1() {
    TConversionSettings st;
    st.channel = 1;
    st.gain = 1.3;
    st.zeroAdjust = -10;
    st.invert = true;
    return st;
}

// Channels count from 1: channel 1 starts at byte 512, channel 5 at 512 + 4 x 140 = 1072. Tests
// add field offsets to this start, such as 6 for the first block, 122 for the kind and 138 for the
// divide.
std::size_t channelHeader(int c) { return 512 + 140 * static_cast<std::size_t>(c - 1); }

// The string comes in by value, so the caller's bytes stay as they are and calls can be nested to
// patch two fields. The type of value sets how many bytes are overwritten, which is why callers
// spell out std::uint16_t{0}: a plain 0 would write a whole int and spill into the neighbouring
// field.
template <class T> std::string with(std::string b, std::size_t at, T value) {
    b.replace(at, sizeof value, reinterpret_cast<const char*>(&value), sizeof value);
    return b;
}
// Copies with memcpy because a field may lie at an offset that is not aligned for T. Nothing
// checks the range, so offset + sizeof(T) must stay inside b.
template <class T> T at(const std::string& b, std::size_t offset) {
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

std::uint32_t firstBlock(const std::string& b, int c) { return at<std::uint32_t>(b, channelHeader(c) + 6); }
// The file offset of the k-th block (0-based) of channel c's chain.
std::uint32_t chainBlock(const std::string& b, int c, int k) {
    // A block stores the file offset of its successor 4 bytes from its start, so k steps take k
    // reads. The end mark -1 is not looked for; k must be below the number of blocks in the chain.
    std::uint32_t o = firstBlock(b, c);
    for (int i = 0; i < k; ++i) o = at<std::uint32_t>(b, o + 4);
    return o;
}

} // namespace

TEST(Son, HeaderChannelsAndInformation) {
    const std::string bytes = fixtureBytes("son.smr");
    MemorySource src(bytes);
    TSonReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const TSonHeader& h = r.header();
    EXPECT_EQ(h.channels, 5);
    EXPECT_EQ(h.waveforms, 3);
    EXPECT_EQ(h.dateText(), "12-14-2026");
    EXPECT_EQ(h.timeText(), "9:5:7");
    // Zero bytes at both ends go, the inner run becomes one, 17 characters as the length byte says.
    EXPECT_EQ(h.comment, std::string("Sinus rhythm\0test", 17));
    // Kind 1 is a waveform, 3 the event channel and 0 a channel switched off. Kinds 3 and 0 report
    // a rate of 0.
    const struct {
        const char *title, *comment, *units;
        int kind;
        double rate;
    } ch[] = {{"ECG", "Lead II", "mV", 1, 500}, {"Keys", "Keys", "", 3, 0}, {"Resp", "Belt", "V", 1, 250},
              {"", "", "", 0, 0},               {"Short", "Short chain", "uV", 1, 250}};
    for (int c = 1; c <= 5; ++c) {
        const TSonChannel& s = h.channel[static_cast<std::size_t>(c - 1)];
        EXPECT_EQ(s.title, ch[c - 1].title) << c; // the first channel's field holds "ECGlead"
        EXPECT_EQ(s.comment, ch[c - 1].comment) << c;
        EXPECT_EQ(s.units, ch[c - 1].units) << c;
        EXPECT_EQ(s.kind, ch[c - 1].kind) << c;
        EXPECT_DOUBLE_EQ(r.channelRate(c), ch[c - 1].rate) << c;
    }

    const TInfoPage page = SonInfo(h, "14.12.2026", "10:00:00");
    // Four channels although the header counts five: channel 4 is switched off and not counted
    // here.
    const TInfoRows rows = {{"Created (Date/Time)", "14.12.2026       10:00:00"},
                            {"Comment", std::string("Sinus rhythm\0test", 17)},
                            {"Number of Channels", "4"}};
    EXPECT_EQ(page.file, rows);
    ASSERT_EQ(page.memo.size(), 40u); // ten lines for each channel that is not switched off
    const std::vector<std::string> first(page.memo.begin(), page.memo.begin() + 10);
    // The range is the offset 0.1 minus and plus 12.5, which is five times the scale of 2.5: -12.4
    // to 12.6.
    const std::vector<std::string> expected = {"Channel: \t\t1",     "Title: \t\tECG",
                                               "Comment: \tLead II", "Data Type: \tWaveform",
                                               "Sampling rate: \t500.00 Hz", "Units: \t\tmV",
                                               "Scale: \t\t2.5",     "Offset: \t\t0.1",
                                               "Range: \t\t-12.4 to 12.6 mV", ""};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(page.memo[13], "Data Type: \tEventRise");
    EXPECT_EQ(page.memo[30], "Channel: \t\t5");
}

TEST(Son, RateFromTheDivideOrTheIdealRate) {
    const std::string bytes = fixtureBytes("son.smr");
    // The factors multiply to the sample interval: 200 x 2 us x 5 is 2000 us, hence 500 Hz, and a
    // divide of 1 leaves 10 us, hence 100000 Hz. A divide of 0 falls back to the ideal rate stored
    // in the channel's entry. Parse accepts all four, even the one whose rate comes out as 0.
    struct Case {
        const char* what;
        std::string bytes;
        double rate;
    } cases[] = {
        {"divide 200 x 2 us x 5", bytes, 500},
        {"divide 0: the ideal rate", with(bytes, channelHeader(1) + 138, std::uint16_t{0}), 499.5},
        {"divide 1", with(bytes, channelHeader(1) + 138, std::uint16_t{1}), 100000},
        {"no time units", with(bytes, 20, std::uint16_t{0}), 0},
    };
    for (const auto& c : cases) {
        MemorySource src(c.bytes);
        TSonReader r;
        ASSERT_EQ(r.parse(src, {}), "") << c.what;
        EXPECT_DOUBLE_EQ(r.channelRate(1), c.rate) << c.what;
    }
}

TEST(Son, PreviewKeepsTheFirst4000SamplesOfWaveformChannels) {
    const std::string bytes = fixtureBytes("son.smr");
    MemorySource src(bytes);
    TSonReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const auto rows = r.preview(src, {});
    ASSERT_EQ(rows.size(), 5u);
    // Channels without a waveform keep an empty row, so that row c - 1 belongs to channel c
    // throughout.
    const std::size_t sizes[] = {4000, 0, 4000, 0, 1500}; // channel 5's chain ends before 4000
    for (std::size_t c = 0; c < 5; ++c) EXPECT_EQ(rows[c].size(), sizes[c]) << c + 1;
    // The chain, not the file order: channel 1's second block lies at the end of the file.
    const std::uint32_t second = chainBlock(bytes, 1, 1);
    // Makes sure the fixture really stores the second block behind the fifth. Without that, the
    // next check would also pass for a reader that simply runs through the file from front to
    // back.
    EXPECT_GT(second, chainBlock(bytes, 1, 4));
    // The blocks of channel 1 hold 1000 samples after 20 bytes of block header, so sample 1000 is
    // the first one of the second block.
    EXPECT_EQ(rows[0][1000], at<std::int16_t>(bytes, second + 20));
    EXPECT_EQ(rows[0][0], at<std::int16_t>(bytes, firstBlock(bytes, 1) + 20));
}

TEST(Son, ConversionsEqualThePythonReference) {
    TSonReader r;
    const std::string bytes = fixtureBytes("son.smr");
    // One reader serves both conversions, so anything left over from channel 1 would show in the
    // words of channel 3.
    EXPECT_EQ(readertables::convertAll(r, bytes, channel1()), expectedWords("son_ch1_expected.txt"));
    TConversionSettings st;
    st.channel = 3;
    EXPECT_EQ(readertables::convertAll(r, bytes, st), expectedWords("son_ch3_expected.txt"));
}

TEST(Son, ChannelsThatCannotBeConvertedAreRefused) {
    const std::string good = fixtureBytes("son.smr");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The "no rate" case clears both the divide and the ideal rate at 118, since either one alone
    // would still give a rate. A divide of 2 makes 2 x 2 us x 5 = 20 us, which is 50000 Hz. A
    // first block of 0xFFFFFFFF is the end mark -1 and means an empty chain, while 0x7FFFFFFF is
    // an offset past the end of the file. The sample count at 18 in a block, set to 0xFFFF, asks
    // for 131070 bytes.
    struct Case {
        const char* what;
        std::string bytes;
        int channel;
        const char* expected;
    } cases[] = {
        {"event channel", good, 2, "Channel 2 is no waveform channel; only waveform channels can be converted."},
        {"switched off", good, 4, "Channel 4 is no waveform channel; only waveform channels can be converted."},
        {"no channel 6", good, 6, "The recording has no channel 6."},
        {"range 0", with(with(good, channelHeader(5) + 124, 0.0f), channelHeader(5) + 128, 0.0f), 5,
         "The range of channel 5 is 0; it cannot be scaled."},
        {"scale no number", with(good, channelHeader(5) + 124, nan), 5, "Channel 5 has a scaling value that is no number."},
        {"no rate", with(with(good, channelHeader(5) + 138, std::uint16_t{0}), channelHeader(5) + 118, 0.0f), 5,
         "Channel 5 has no usable sampling rate."},
        {"rate 50000 Hz", with(good, channelHeader(5) + 138, std::uint16_t{2}), 5, "Channel 5 has no usable sampling rate."},
        {"no blocks", with(good, channelHeader(5) + 6, std::uint32_t{0xFFFFFFFF}), 5, "Channel 5 holds no samples."},
        {"first block outside the file", with(good, channelHeader(5) + 6, std::uint32_t{0x7FFFFFFF}), 5, "Data file is too short."},
        {"first block claims more than the file", with(good, firstBlock(good, 5) + 18, std::uint16_t{0xFFFF}), 5,
         "Data file is too short."},
    };
    for (const auto& c : cases) {
        TSonReader r;
        readertables::expectRefusedConversion(r, c.bytes, c.channel, c.expected, c.what);
    }
}

TEST(Son, TheBlockWalkStopsAtAnOffsetOutsideTheFileOrABlockSeenBefore) {
    const std::string good = fixtureBytes("son.smr");
    const auto full = expectedWords("son_ch1_expected.txt");
    const std::uint32_t b0 = chainBlock(good, 1, 0), b1 = chainBlock(good, 1, 1), b2 = chainBlock(good, 1, 2);
    const std::string broken =
        "The chain of data blocks of channel 1 breaks off (it leads outside the file or back to a block read before); the ";
    // A block's samples are kept before its link at offset 4 is followed: a bad link in b1 leaves
    // b0 and b1, 2 x 1000 samples, and one in b2 leaves 3000. A broken chain does not fail the
    // conversion; the note reports the break. The mark -1 is a regular end, so its note stays
    // empty.
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t samples;
        std::string note;
    } cases[] = {
        {"next block outside the file", with(good, b1 + 4, std::uint32_t{0x7FFFFFF0}), 2000,
         broken + "2000 samples before the break were converted."},
        {"back to the first block", with(good, b2 + 4, b0), 3000, broken + "3000 samples before the break were converted."},
        {"a block pointing at itself", with(good, b0 + 4, b0), 1000, broken + "1000 samples before the break were converted."},
        {"the chain ends early with -1", with(good, b1 + 4, std::uint32_t{0xFFFFFFFF}), 2000, ""},
    };
    for (const auto& c : cases) {
        TSonReader r;
        TConversionOutcome out;
        const auto words = readertables::convertAll(r, c.bytes, channel1(), &out);
        ASSERT_EQ(out.written, c.samples) << c.what;
        EXPECT_EQ(out.note, c.note) << c.what;
        EXPECT_TRUE(std::equal(words.begin(), words.begin() + static_cast<long>(c.samples), full.begin())) << c.what;
        // The four words after the samples do not depend on how many samples were converted, so
        // they are compared from the end.
        EXPECT_TRUE(std::equal(words.end() - 4, words.end(), full.end() - 4)) << c.what;
    }
}

TEST(Son, EveryCutIsRefusedOrConvertsWhatIsWhole) {
    // Takes a factory instead of a reader, so that the helper can start a cut with a new reader
    // and no state carried over.
    readertables::truncationTable([] { return std::make_unique<TSonReader>(); }, fixtureBytes("son.smr"), channel1(),
                                  expectedWords("son_ch1_expected.txt"));
}

TEST(Son, HeadersThatCannotBeReadAreRefused) {
    const std::string good = fixtureBytes("son.smr");
    std::string eventsOnly = good;
    // Byte 122 of an entry is the kind. Once channels 1, 3 and 5 go from 1 to 2, no waveform is
    // left, as channel 2 is of kind 3 and channel 4 of kind 0.
    for (int c : {1, 3, 5}) eventsOnly[channelHeader(c) + 122] = 2;
    const std::string noWave = "The recording has no waveform channel; there is nothing to convert.";
    // A channel count of 0 or below gets the same answer as a recording without waveforms. The cut
    // table keeps 1211 bytes, one short of the 512 header bytes and five entries of 140.
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"33 channels", with(good, 30, std::int16_t{33}), "The recording has 33 channels; at most 32 can be read."},
        {"no channel", with(good, 30, std::int16_t{0}), noWave},
        {"negative channel count", with(good, 30, std::int16_t{-1}), noWave},
        {"no waveform channel", eventsOnly, noWave},
        {"channel table cut", good.substr(0, 512 + 5 * 140 - 1), "Data file is too short."},
        {"file header cut", good.substr(0, 191), "Data file is too short."},
    };
    for (const auto& c : cases) {
        MemorySource src(c.bytes);
        TSonReader r;
        EXPECT_EQ(r.parse(src, {}), c.expected) << c.what;
    }
}

TEST(Son, TextsOfTheirFields) {
    // The length byte is a literal of its own because \x takes every hex digit that follows, and
    // "\x03ECG" would swallow the E and the C. Length 3 cuts ECGlead to ECG, length 32 (0x20) is
    // limited to the 9 bytes of the field, and length 0 gives no text although ABC is stored.
    const struct {
        std::string stored; // length byte and field
        std::string text;
    } cases[] = {
        {std::string("\x03" "ECGlead\0\0", 10), "ECG"},
        {std::string("\x09\0\0AB\0\0\0C\0", 10), std::string("AB\0C", 4)},
        {std::string("\x00" "ABC\0\0\0\0\0\0", 10), ""},
        {std::string("\x20" "ABCDEFGHI", 10), "ABCDEFGHI"},
        {std::string(10, '\0'), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SonText(reinterpret_cast<const unsigned char*>(c.stored.data()), 9), c.text) << c.stored;
}

TEST(Son, FilesOfOtherFormatsGetTheWrongFormatMessage) {
    // \x99 is one byte, the trademark sign in Windows-1252, so the text is not UTF-8.
    readertables::expectWrongFormat(rfSon, {"acq.acq", "codas.WDQ", "poly5_16.S00"}, "Selected file is not a SON\x99 format compatible file", "son.smr");
}

// An input the fuzzer found (it made the reader read 0 bytes into no buffer): refused with a text or
// converted cleanly; under the sanitizers of tools/fuzz it is a seed again.
TEST(Son, FuzzFindingsAreAnsweredCleanly) {
    TSonReader r;
    readertables::expectAnsweredCleanly(r, fixtureBytes("hostile/fuzz_son_empty_read.smr"));
}
