#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "ReaderTables.h"
#include "fileprep/import/AcqRecord.h"
#include "fileprep/import/HeaderChecks.h"
#include "fileprep/import/RecordingFormat.h"

using namespace pramo;
using readertables::expectedWords;
using readertables::fixtureBytes;

// Fixtures, expected sample files and marker files from tests/fileprep/import/acq_reference.py
// (Python, round half to even), laid out from the format's description.
namespace {

TConversionSettings channel1() {
    TConversionSettings st;
    st.channel = 1;
    st.gain = 1.7;
    st.zeroAdjust = 15;
    st.invert = true;
    return st;
}

// Where the fixture's fields lie: graph header 256 bytes, channel headers of 252, 108 and 160 bytes.
constexpr std::size_t kHeader1 = 256, kHeader2 = 256 + 252, kHeader3 = 256 + 252 + 108;
constexpr std::size_t kForeign = kHeader3 + 160;
constexpr std::size_t kDataStart = kForeign + 10 + 3 * 4;

std::string withBytes(std::string b, std::size_t at, const void* bytes, std::size_t n) {
    b.replace(at, n, static_cast<const char*>(bytes), n);
    return b;
}
template <class T> std::string with(const std::string& b, std::size_t at, T value) { return withBytes(b, at, &value, sizeof value); }

} // namespace

TEST(Acq, HeaderChannelsAndInformation) {
    const std::string bytes = fixtureBytes("acq.acq");
    MemorySource src(bytes);
    TAcqReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const TAcqHeader& h = r.header();
    EXPECT_EQ(h.version, 38);
    EXPECT_EQ(h.channels, 3);
    EXPECT_DOUBLE_EQ(r.channelRate(1), 1000.0 / 3);
    EXPECT_EQ(h.roundedRate(), 333);
    EXPECT_EQ(h.dataStart, kDataStart);
    EXPECT_EQ(h.frameBytes, 12u);
    const struct {
        int number;
        const char *comment, *units;
        int size, type;
        double F;
    } ch[] = {{0, "ECG Lead IIx", "mV", 2, 2, 10}, {1, "Resp. belt, chest+", "Volts", 8, 1, 5}, {5, "Event", "V", 2, 2, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        const TAcqChannel& c = h.channel[i];
        EXPECT_EQ(c.number, ch[i].number) << i;
        EXPECT_EQ(c.comment, ch[i].comment) << i; // only blank + , - . digits and letters kept
        EXPECT_EQ(c.units, ch[i].units) << i;
        EXPECT_EQ(c.samples, 4200u) << i;
        EXPECT_EQ(c.size, ch[i].size) << i;
        EXPECT_EQ(c.type, ch[i].type) << i;
        EXPECT_DOUBLE_EQ(c.fullScale(), ch[i].F) << i;
    }

    const TInfoPage page = AcqInfo(h, 2, "acq.acq", "14.12.2026", "10:00:00");
    EXPECT_EQ(page.selected, "Selected channel  =  2");
    const TInfoRows file = {{"Created (date)", "14.12.2026"}, {"Created (time)", "10:00:00"}, {"File version", "3.7.x"},
                            {"Number of channels", "3"}, {"Sampling frequency", "333.3333333333333 Hz"}};
    EXPECT_EQ(page.file, file);
    const TInfoRows channel = {{"Channel ID", "1"},           {"Comment text", "Resp. belt, chest+"},
                               {"Units text", "Volts"},        {"Number of samples", "4200"},
                               {"Data type", "floating point"}, {"Duration (h:m:s)", LongTimeText(12.6, LongTimePrecise())}};
    EXPECT_EQ(page.channel, channel);
}

TEST(Acq, VersionNames) {
    const struct {
        int version;
        const char* name;
    } cases[] = {{29, ""}, {30, "2.0"}, {34, " 3.0 Release 1"}, {37, "BSL/Pro 3.6.x"}, {39, ">3.7"}, {40, ""}, {50, ""}};
    for (const auto& c : cases) EXPECT_EQ(AcqVersionName(c.version), c.name) << c.version;
}

TEST(Acq, PreviewAppliesTheAmplitudeScaleOfBinaryChannelsOnly) {
    const std::string bytes = fixtureBytes("acq.acq");
    MemorySource src(bytes);
    TAcqReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const auto rows = r.preview(src, {});
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) EXPECT_EQ(row.size(), 4000u);
    // First frame as stored: channel 1 a 16-bit word, channel 2 a double.
    std::int16_t x;
    double d;
    std::memcpy(&x, bytes.data() + kDataStart, 2);
    std::memcpy(&d, bytes.data() + kDataStart + 2, 8);
    EXPECT_DOUBLE_EQ(rows[0][0], x * 0.000305);
    EXPECT_DOUBLE_EQ(rows[1][0], d); // a float channel keeps its value (its stored scale 2 is not applied)
}

TEST(Acq, ConversionsEqualThePythonReference) {
    TAcqReader r;
    const std::string bytes = fixtureBytes("acq.acq");
    EXPECT_EQ(readertables::convertAll(r, bytes, channel1()), expectedWords("acq_ch1_expected.txt"));
    TConversionSettings st;
    st.channel = 2;
    st.gain = 0.9;
    st.zeroAdjust = -20;
    EXPECT_EQ(readertables::convertAll(r, bytes, st), expectedWords("acq_ch2_expected.txt"));
}

TEST(Acq, ChannelsThatCannotBeScaledAreRefusedAtConversion) {
    const std::string good = fixtureBytes("acq.acq");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::string bytes;
        int channel;
        const char* expected;
    } cases[] = {
        {"full scale 0", good, 3, "The full scale of channel 3 is 0; it cannot be scaled."},
        {"volt scale no number", with(good, kHeader1 + 60, nan), 1, "Channel 1 has a scaling value that is no number."},
        {"amplitude offset no number", with(good, kHeader1 + 100, nan), 1, "Channel 1 has a scaling value that is no number."},
        {"sample size 4", with(good, kForeign + 10 + 8, std::uint16_t{4}), 3,
         "Channel 3 has samples of 4 bytes; only 16-bit and 64-bit samples can be read."},
        {"no channel 4", good, 4, "The recording has no channel 4."},
    };
    for (const auto& c : cases) {
        TAcqReader r;
        readertables::expectRefusedConversion(r, c.bytes, c.channel, c.expected, c.what);
    }
}

TEST(Acq, MarkerFilesLineByLine) {
    {
        const std::string bytes = fixtureBytes("acq.acq");
        MemorySource src(bytes);
        TAcqReader r;
        ASSERT_EQ(r.parse(src, {}), "");
        // Whole ms of index / 333 x 1000; a text of 300 bytes keeps 256; a line break becomes a blank.
        EXPECT_EQ(AcqMarkerFileText(r.header()), fixtureBytes("acq_expected.ema"));
    }
    {
        const std::string bytes = fixtureBytes("acq_many.acq");
        MemorySource src(bytes);
        TAcqReader r;
        ASSERT_EQ(r.parse(src, {}), "");
        EXPECT_EQ(r.header().markers.size(), 255u);
        EXPECT_EQ(AcqMarkerFileText(r.header()), fixtureBytes("acq_many_expected.ema"));
    }
    {
        // Channels of unequal sample counts: where the frames end is unknown, no markers.
        std::string bytes = with(fixtureBytes("acq.acq"), kHeader2 + 88, std::uint32_t{4199});
        MemorySource src(bytes);
        TAcqReader r;
        ASSERT_EQ(r.parse(src, {}), "");
        EXPECT_EQ(AcqMarkerFileText(r.header()), "");
    }
    {
        // A marker count far beyond what the file holds reads the markers there are.
        const std::string bytes = with(fixtureBytes("acq.acq"), kDataStart + 4200 * 12 + 4, std::uint32_t{0xFFFFFFFF});
        MemorySource src(bytes);
        TAcqReader r;
        ASSERT_EQ(r.parse(src, {}), "");
        EXPECT_EQ(AcqMarkerFileText(r.header()), fixtureBytes("acq_expected.ema"));
    }
}

TEST(Acq, EveryCutIsRefusedOrConvertsWhatIsWhole) {
    readertables::truncationTable([] { return std::make_unique<TAcqReader>(); }, fixtureBytes("acq.acq"), channel1(),
                                  expectedWords("acq_ch1_expected.txt"));
}

TEST(Acq, HeadersThatCannotBeReadAreRefused) {
    const std::string good = fixtureBytes("acq.acq");
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"33 channels", with(good, 10, std::uint16_t{33}), "The recording has 33 channels; at most 32 can be read."},
        {"128 channels", with(good, 10, std::uint16_t{128}), "The recording has 128 channels; at most 32 can be read."},
        {"no channel", with(good, 10, std::uint16_t{0}), "The recording has no channel."},
        {"channel header of 107 bytes", with(good, kHeader2, std::int32_t{107}),
         "The header of channel 2 is shorter than 108 bytes; it cannot be read."},
        {"channel header length 0", with(good, kHeader1, std::int32_t{0}),
         "The header of channel 1 is shorter than 108 bytes; it cannot be read."},
        {"channel header beyond the end", with(good, kHeader3, std::int32_t{0x7FFFFFFF}), "Data file is too short."},
        {"first channel header beyond the end", with(good, 6, std::int32_t{0x7FFFFFF0}), "Data file is too short."},
        {"negative first channel header", with(good, 6, std::int32_t{-4}), "The recording's first channel header lies outside the file."},
        {"foreign block of 3 bytes", with(good, kForeign, std::uint16_t{3}),
         "The recording's foreign-data block is shorter than its own length field."},
        {"interval 0", with(good, 16, 0.0), "The recording's sample interval gives no usable sampling rate."},
        {"negative interval", with(good, 16, -2.0), "The recording's sample interval gives no usable sampling rate."},
        {"interval 2000 ms", with(good, 16, 2000.0), "Invalid sampling rate: 0 Hz.\r\n(The sampling rate must be 1 to 32767 Hz.)"},
        {"no readable sample size",
         with(with(with(good, kForeign + 10, std::uint16_t{4}), kForeign + 14, std::uint16_t{1}), kForeign + 18, std::uint16_t{0}),
         "The recording has no channel of 16-bit or 64-bit samples."},
        {"3999 samples in channel 1", with(good, kHeader1 + 88, std::uint32_t{3999}), "Data file is too short."},
    };
    for (const auto& c : cases) {
        MemorySource src(c.bytes);
        TAcqReader r;
        EXPECT_EQ(r.parse(src, {}), c.expected) << c.what;
    }
}

TEST(Acq, ASampleCountBeyondTheFileConvertsTheWholeFramesWithANote) {
    const std::string bytes = with(fixtureBytes("acq.acq"), kHeader1 + 88, std::uint32_t{5000});
    TAcqReader r;
    TConversionOutcome out;
    const auto words = readertables::convertAll(r, bytes, channel1(), &out);
    // The marker block behind the frames is read as one more frame and a part of one.
    const std::uint64_t whole = (bytes.size() - kDataStart) / 12;
    EXPECT_EQ(out.written, whole);
    EXPECT_EQ(out.leftOut, 5000 - whole);
    EXPECT_EQ(out.note, "The recording ends early: " + std::to_string(5000 - whole) +
                            " of the channel's 5000 samples are missing and were not converted.");
    const auto expected = expectedWords("acq_ch1_expected.txt");
    ASSERT_EQ(words.size(), whole + 4);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end() - 4, words.begin()));
}

TEST(Acq, FilesOfOtherFormatsGetTheWrongFormatMessage) {
    readertables::expectWrongFormat(rfAcq, {"codas.WDQ", "poly5_16.S00", "dquest.dat"}, "Selected file is not an AcqKnowledge\x99 (ver.<4.0) format compatible file", "acq.acq");
}

// An input the fuzzer found (it made the reader read 0 bytes into no buffer): refused with a text or
// converted cleanly; under the sanitizers of tools/fuzz it is a seed again.
TEST(Acq, FuzzFindingsAreAnsweredCleanly) {
    TAcqReader r;
    readertables::expectAnsweredCleanly(r, fixtureBytes("hostile/fuzz_acq_empty_read.acq"));
}

// A fuzzer's find: a header whose data start leaves no whole frame. The preview has nothing to read
// (and must not copy into an empty buffer); the conversion of every channel refuses.
TEST(Acq, AHeaderWithoutAWholeFrameConvertsNothing) {
    const std::string bytes = fixtureBytes("hostile/acq_no_whole_frame.acq");
    MemorySource src(bytes);
    TAcqReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    for (const auto& row : r.preview(src, {})) EXPECT_TRUE(row.empty());
    for (int c = 1; c <= r.channelCount(); ++c) {
        TConversionSettings st = channel1();
        st.channel = c;
        TMemorySampleSink sink;
        const auto out = r.convert(src, st, sink, {});
        EXPECT_FALSE(out.ok) << c;
        EXPECT_FALSE(out.error.empty()) << c;
        EXPECT_TRUE(sink.words.empty()) << c;
    }
}
