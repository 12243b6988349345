#include <gtest/gtest.h>

#include <array>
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
    EXPECT_EQ(h.dataBytes, 4200u * 12); // 2 + 8 + 2 bytes at every tick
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
        EXPECT_EQ(c.divider, 1u) << i; // channel 1 stores 0 (every tick); the others' headers end before byte 250
        EXPECT_DOUBLE_EQ(c.fullScale(), ch[i].F) << i;
    }

    const TInfoPage page = AcqInfo(h, 2, "acq.acq", "14.12.2026", "10:00:00");
    EXPECT_EQ(page.selected, "Selected channel  =  2");
    const TInfoRows file = {{"Created (date)", "14.12.2026"}, {"Created (time)", "10:00:00"}, {"File version", "3.7.x"},
                            {"Number of channels", "3"}, {"Sampling frequency", "333.3333 Hz"}};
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
        // A marker count of 0: no marker file.
        const std::string bytes = with(fixtureBytes("acq.acq"), kDataStart + 4200 * 12 + 4, std::uint32_t{0});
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
    // Channel 1's samples beyond tick 4200 are its alone (2 bytes a tick): the marker block behind
    // the 4200 ticks of all three channels is read as such samples, as far as it holds whole ones.
    const std::uint64_t whole = 4200 + (bytes.size() - kDataStart - 4200 * 12) / 2;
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

// A fuzzer's find: a header whose data start leaves 8 bytes, less than one tick of every channel
// (channel 1 of 127-byte samples is not read, channel 2 gives 2 bytes at tick 0, channel 3 then 8).
// Only channel 2's first sample is whole: its preview and conversion hold that one sample, the
// others nothing (and nothing is copied into an empty buffer).
TEST(Acq, AHeaderWithoutAWholeTickConvertsOnlyWhatIsWhole) {
    const std::string bytes = fixtureBytes("hostile/acq_no_whole_frame.acq");
    MemorySource src(bytes);
    TAcqReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const auto rows = r.preview(src, {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].empty());
    EXPECT_EQ(rows[1].size(), 1u);
    EXPECT_TRUE(rows[2].empty());
    for (int c = 1; c <= r.channelCount(); ++c) {
        TConversionSettings st = channel1();
        st.channel = c;
        TMemorySampleSink sink;
        const auto out = r.convert(src, st, sink, {});
        EXPECT_EQ(out.ok, c == 2) << c;
        if (c == 2) {
            EXPECT_EQ(out.written, 1u);
            EXPECT_EQ(out.leftOut, 4199u);
            EXPECT_EQ(sink.words.size(), 5u);
        } else {
            EXPECT_FALSE(out.error.empty()) << c;
            EXPECT_TRUE(sink.words.empty()) << c;
        }
    }
}

// Channels at their own rates: acq_dividers.acq of acq_reference.py, base rate 2000 Hz, dividers
// 1, 2, 512 and 1 (stored as 0), the fourth channel 11 samples short. The expected samples are the
// values the script wrote (channels 1 and 2 convert to the stored words, F = 2048).
TEST(Acq, DividedChannelsAreReadAtTheirOwnRates) {
    const std::string bytes = fixtureBytes("acq_dividers.acq");
    MemorySource src(bytes);
    TAcqReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const TAcqHeader& h = r.header();
    const struct {
        std::uint32_t divider, samples;
        double rate;
        std::int64_t rounded;
        const char* rateText;
    } ch[] = {{1, 9001, 2000, 2000, "2000 Hz"}, {2, 4501, 1000, 1000, "1000 Hz"}, {512, 18, 3.90625, 4, "3.90625 Hz"},
              {1, 8990, 2000, 2000, "2000 Hz"}};
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        const auto& e = ch[c - 1];
        EXPECT_EQ(h.at(c).divider, e.divider);
        EXPECT_EQ(h.at(c).samples, e.samples);
        EXPECT_DOUBLE_EQ(r.channelRate(c), e.rate);
        EXPECT_EQ(h.roundedChannelRate(c), e.rounded);
        const TInfoPage page = AcqInfo(h, c, "d.acq", "d", "t");
        EXPECT_EQ(page.file[4].second, e.rateText);
        EXPECT_EQ(page.channel[3].second, std::to_string(e.samples));
        EXPECT_EQ(page.channel[5].second, LongTimeText(e.samples / e.rate, LongTimePrecise()));
        const auto expected = expectedWords("acq_div_ch" + std::to_string(c) + "_expected.txt");
        TConversionOutcome out;
        EXPECT_EQ(readertables::convertAll(r, bytes, readertables::onChannel(c), &out), expected);
        EXPECT_EQ(out.rate, e.rounded);
        EXPECT_EQ(out.written, e.samples);
        EXPECT_EQ(out.note, "");
    }
    // 9001 x 2 + 4501 x 2 + 18 x 8 + 8990 x 8 bytes of samples, then the markers at their base-rate
    // times: tick 8618 of 2000 Hz is 4309 ms.
    EXPECT_EQ(h.dataBytes, 18002u + 9002 + 144 + 71920);
    EXPECT_EQ(h.dataStart + h.dataBytes + 8 + 3 * 13 + 5 + 4 + 3, bytes.size());
    EXPECT_EQ(AcqMarkerFileText(h), fixtureBytes("acq_div_expected.ema"));

    // The preview: each channel's own first samples (the script's formulas, by hand).
    const auto rows = r.preview(src, {});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].size(), 4000u);
    EXPECT_EQ(rows[1].size(), 4000u);
    EXPECT_EQ(rows[2].size(), 18u);
    EXPECT_EQ(rows[3].size(), 4000u);
    EXPECT_EQ(rows[0][1601], 1 * 5 - 4000 + 1);
    EXPECT_EQ(rows[1][100], 12000);
    EXPECT_EQ(rows[1][3999], (3999 % 800) * 10 - 4000 + 3999 / 800);
    EXPECT_EQ(rows[2][17], (1700 - 900) / 1024.0);
    EXPECT_EQ(rows[3][3999], ((13 * 3999) % 4001 - 2000) / 1024.0);
}

TEST(Acq, EveryCutOfADividedRecordingIsRefusedOrConvertsWhatIsWhole) {
    for (int c : {2, 4}) {
        SCOPED_TRACE(c);
        readertables::truncationTable([] { return std::make_unique<TAcqReader>(); }, fixtureBytes("acq_dividers.acq"),
                                      readertables::onChannel(c), expectedWords("acq_div_ch" + std::to_string(c) + "_expected.txt"));
    }
}

namespace {

// Offsets of every sample of every channel by walking the ticks one by one, as the interleaving is
// described: at tick t each channel whose divider divides t and that has samples left adds one.
std::vector<std::vector<std::uint64_t>> tickWalk(const TAcqHeader& h) {
    std::vector<std::vector<std::uint64_t>> at(h.channel.size());
    std::uint64_t offset = 0;
    for (std::uint64_t t = 0;; ++t) {
        bool any = false;
        for (std::size_t c = 0; c < h.channel.size(); ++c) {
            const TAcqChannel& ch = h.channel[c];
            if (!ch.readable() || at[c].size() >= ch.samples) continue;
            any = true;
            if (t % ch.divider) continue;
            at[c].push_back(offset);
            offset += static_cast<std::uint64_t>(ch.size);
        }
        if (!any) return at;
    }
}

TAcqHeader layout(const std::vector<std::array<std::uint32_t, 3>>& channels) { // divider, samples, size
    TAcqHeader h;
    h.channels = static_cast<int>(channels.size());
    for (const auto& [divider, samples, size] : channels) {
        TAcqChannel c;
        c.divider = divider;
        c.samples = samples;
        c.size = static_cast<int>(size);
        h.channel.push_back(c);
    }
    return h;
}

} // namespace

// The walk's offsets (one period worked out and shifted, stretches between channel ends) against the
// tick-by-tick walk above, for layouts with uneven ends, a channel that is not read, and dividers
// whose period is too long to keep.
TEST(Acq, SampleOffsetsFollowTheTicks) {
    const struct {
        const char* what;
        TAcqHeader h;
    } cases[] = {
        {"1 2 512 1", layout({{1, 9001, 2}, {2, 4501, 2}, {512, 18, 8}, {1, 8990, 8}})},
        {"3 4 6, ends apart", layout({{3, 700, 2}, {4, 300, 8}, {6, 351, 2}})},
        {"a 4-byte channel between", layout({{2, 1000, 8}, {1, 2000, 4}, {5, 401, 2}, {1, 1999, 2}})},
        {"the slow channel ends last", layout({{1, 100, 2}, {7, 90, 8}, {2, 40, 2}})},
        {"period beyond the table", layout({{1, 70000, 2}, {65521, 2, 8}, {65519, 2, 2}, {3, 23000, 2}})},
        {"an empty channel", layout({{1, 5000, 2}, {2, 0, 2}, {4, 1250, 8}})},
    };
    for (const auto& [what, h] : cases) {
        SCOPED_TRACE(what);
        const auto expected = tickWalk(h);
        for (int c = 1; c <= h.channels; ++c) {
            SCOPED_TRACE(c);
            if (!h.at(c).readable()) continue;
            const auto& e = expected[static_cast<std::size_t>(c - 1)];
            std::size_t k = 0;
            for (TAcqSampleWalk w(h, c); !w.done(); w.next(), ++k) {
                ASSERT_LT(k, e.size());
                ASSERT_EQ(w.offset(), e[k]) << "sample " << k;
                if (k % 97 == 0) {
                    ASSERT_EQ(AcqSampleOffset(h, c, k), e[k]) << "sample " << k;
                }
            }
            EXPECT_EQ(k, e.size());
        }
    }
}

// From file version 41 a "compressed" flag at byte 1936 of the graph header: set, the file is
// refused before anything is read; cleared, or in an older version, the same bytes are read.
TEST(Acq, ACompressedRecordingIsRefused) {
    const std::string compressed = fixtureBytes("acq_compressed.acq");
    const std::string refusal =
        "The file is compressed: its samples are stored compressed, and this reader reads uncompressed AcqKnowledge files only.";
    const struct {
        const char* what;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"flag 1", compressed, refusal.c_str()},
        {"flag 0x100", with(compressed, 1936, std::int32_t{0x100}), refusal.c_str()},
        {"flag 0", with(compressed, 1936, std::int32_t{0}), ""},
        {"version 40, flag 1", with(compressed, 2, std::int32_t{40}), ""},
    };
    for (const auto& c : cases) {
        MemorySource src(c.bytes);
        TAcqReader r;
        EXPECT_EQ(r.parse(src, {}), c.expected) << c.what;
    }
    TAcqReader r;
    EXPECT_EQ(readertables::convertAll(r, with(compressed, 1936, std::int32_t{0}), readertables::onChannel(2)),
              expectedWords("acq_div_ch2_expected.txt"));
}
