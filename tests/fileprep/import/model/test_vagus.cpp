/*
 * Checks TVagusReader together with the texts derived from its header: the marker file, the event
 * counts and the information lines. A recording is parsed first; its header then feeds
 * VagusMarkerFileText and VagusInfo, while preview and convert read the samples from the source
 * again. Complete outputs are compared with reference files, and special cases are made by
 * overwriting header fields of a fixture in place. The last tests cut the recording short, put
 * counts and codes out of range, and offer a file of another format.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "ReaderTables.h"
#include "fileprep/import/HeaderChecks.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/VagusRecord.h"

using namespace pramo;
using readertables::expectedWords;
using readertables::fixtureBytes;

// Fixtures, expected sample files, marker files and information lines from
// tests/fileprep/import/vagus_reference.py (Python, round half to even), laid out from the format's
// description.
namespace {

TConversionSettings channel2() { return readertables::channelSettings(2, 1.7, 15, true); }

// Writes the lowest byte first whatever the byte order of the host: 300 x 256 = 0x12C00 is stored
// as 00 2C 01 00. The string is changed in place and must already reach to at + 4.
void putLe32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
}

// Splitting makes a mismatch readable, since the failure shows single lines. A closing line feed
// adds no empty entry, so a text with and one without it compare equal; a carriage return stays
// part of its line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

} // namespace

TEST(Vagus, HeaderTestsChannelsAndMarkerFile) {
    const std::string bytes = fixtureBytes("vagus.CVA");
    MemorySource src(bytes);
    TVagusReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const TVagusHeader& h = r.header();
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end. The information page shows only the ten characters before it.
    EXPECT_EQ(h.product, std::string("VAGMS210ab\0c", 12));
    EXPECT_EQ(h.patient, "Doe JohnSmith"); // "|" as a blank, zero bytes removed
    EXPECT_EQ(h.battery, "Standard battery");
    EXPECT_EQ(h.channels, 3);
    // With two bytes for a sample, a frame of 3 channels takes 6 bytes. The 25830 - 629 = 25201
    // bytes of data are 4200 frames and one byte over, which sets partialFrame.
    EXPECT_EQ(h.frames, 4200u);
    EXPECT_TRUE(h.partialFrame);
    ASSERT_EQ(h.tests.size(), 4u);
    EXPECT_EQ(h.tests[2].code, 122); // only the low 16 bits of the code
    EXPECT_EQ(h.tests[2].name, std::string("Cough Test") + std::string(32, ' '));
    EXPECT_EQ(h.tests[3].name, "");
    EXPECT_EQ(h.tests[1].seconds, 420.0);
    // The header keeps the names with their blanks; only the label trims the ends and reduces
    // inner runs to one blank.
    EXPECT_EQ(h.channelNames, (std::vector<std::string>{" ECG  I ", "Resp", "PPG12345"}));
    EXPECT_EQ(VagusChannelLabel(h.channelNames[0]), "ECG I");
    // Line by line against the reference.
    EXPECT_EQ(lines(VagusMarkerFileText(h)), lines(fixtureBytes("vagus_expected.ema")));
    // Compares the raw text as well, which also covers a missing or surplus line feed at the end.
    EXPECT_EQ(VagusMarkerFileText(h), fixtureBytes("vagus_expected.ema"));
    const auto rows = r.preview(src, {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 4000u);
}

TEST(Vagus, SixteenTestsStartsRoundedHalfToEven) {
    // 62.5 ms gives 62, 187.5 ms gives 188; codes 199 and 200 have no name.
    const std::string bytes = fixtureBytes("vagus_16.CVA");
    MemorySource src(bytes);
    TVagusReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    EXPECT_EQ(r.header().tests.size(), 16u);
    EXPECT_FALSE(r.header().partialFrame);
    EXPECT_EQ(lines(VagusMarkerFileText(r.header())), lines(fixtureBytes("vagus_16_expected.ema")));
}

TEST(Vagus, BatteryOfTwoTestsAndEmptyBattery) {
    // By hand: test 100 of 300 s and test 110 of 420 s with one channel.
    std::string b = fixtureBytes("vagus_16.CVA");
    // The test count is at 173, the codes follow from 177 in steps of 4 and the lengths from 241.
    // Only the second code is written, as the first is already 100. With one channel a length
    // counts 256 to the second, so 300 x 256 is 300 s, and the second test starts at 300000 ms,
    // where the first ends.
    putLe32(b, 173, 2);
    putLe32(b, 181, 110);
    putLe32(b, 241, 300 * 256);
    putLe32(b, 245, 420 * 256);
    MemorySource src(b);
    TVagusReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    EXPECT_EQ(VagusMarkerFileText(r.header()),
              "0\tKyr100  Rest Quick Test                         \tSize= 300.000 s\r\n"
              "300000\tKyr110  Active Orthostatic Test            \tSize= 420.000 s\r\n");
    putLe32(b, 173, 0);
    MemorySource none(b);
    // The same reader parses again and must drop the two tests it held before.
    ASSERT_EQ(r.parse(none, {}), "");
    EXPECT_EQ(VagusMarkerFileText(r.header()), "");
}

TEST(Vagus, EventCountsAndInformationLines) {
    const std::string bytes = fixtureBytes("vagus.CVA");
    MemorySource src(bytes);
    TVagusReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const std::string ev = fixtureBytes("vagus.evn");
    const auto counts = VagusEventCounts(MemorySource(ev), 4);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{3, 2, 4, 1}));
    // The size of the file is passed in because the duration comes from the bytes after the header
    // and not from the lengths of the tests. It therefore includes the incomplete last frame.
    const TVagusInfo info = VagusInfo(r.header(), bytes.size(), "14.12.2026", "10:00:00", "vagus.evn", counts);
    std::string memo;
    for (const auto& l : info.lines) memo += l + "\n";
    EXPECT_EQ(lines(memo), lines(fixtureBytes("vagus_info_expected.txt")));
    const TInfoRows rows = {{"Patient ID", "Doe JohnSmith"},
                            {"Created (Date/Time)", "14.12.2026       10:00:00"},
                            {"Duration (h:m:s)", "00 : 00 : 16.407"}, // (25830 - 629) / 1536 s
                            {"Product ID", "VAGMS210ab"},
                            {"Name of Testbattery", "Standard battery"},
                            {"Sampling Frequency", "256 Hz"},
                            {"Number of Channels", "3"},
                            {"Number of Tests", "4"},
                            {"Event Markers File", "vagus.evn"}};
    EXPECT_EQ(info.rows, rows);
    // Without the event file: "Not Exists!" and "-" for every count.
    const TVagusInfo bare = VagusInfo(r.header(), bytes.size(), "", "", "", {});
    EXPECT_EQ(bare.rows.back().second, "Not Exists!");
    // The columns after the code are start, length and end in seconds, then the event count.
    EXPECT_EQ(bare.lines[0], " 1\tKyr100\t\t0.00\t\t300.00\t\t300.00\t\t-\tRest Quick Test                         ");
    EXPECT_EQ(VagusEventFileName("/rec/a.CVA"), "/rec/a.evn");
    // An empty event file counts no record; every test after the first still gets one.
    EXPECT_EQ(VagusEventCounts(MemorySource(""), 3), (std::vector<std::uint32_t>{0, 1, 1}));
}

TEST(Vagus, ConversionsEqualThePythonReference) {
    TVagusReader r;
    const std::string bytes = fixtureBytes("vagus.CVA");
    TConversionOutcome out;
    EXPECT_EQ(readertables::convertAll(r, bytes, channel2(), &out), expectedWords("vagus_ch2_expected.txt"));
    EXPECT_EQ(out.rate, 256);
    EXPECT_EQ(out.note, "The recording ends inside a frame; its last, incomplete frame was not converted.");
    TConversionSettings st;
    st.channel = 1;
    EXPECT_EQ(readertables::convertAll(r, bytes, st), expectedWords("vagus_ch1_expected.txt"));
    // Channel 1 holds values up to 15000: a gain of 3 does not fit 16 bits.
    MemorySource src(bytes);
    TMemorySampleSink sink;
    st.gain = 3;
    // There is no parse before this call; it relies on what the reader holds from the conversions
    // above. 15000 x 3 = 45000 exceeds 32767, and the conversion fails without passing on a single
    // word.
    const auto bad = r.convert(src, st, sink, {});
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.empty());
    EXPECT_TRUE(sink.words.empty());
}

TEST(Vagus, EveryCutIsRefusedOrConvertsWhatIsWhole) {
    readertables::truncationTable([] { return std::make_unique<TVagusReader>(); }, fixtureBytes("vagus.CVA"), channel2(),
                                  expectedWords("vagus_ch2_expected.txt"));
}

TEST(Vagus, HeadersThatCannotBeReadAreRefused) {
    const std::string good = fixtureBytes("vagus.CVA");
    // The channel count is one byte at 114, so width 1 keeps the three bytes behind it intact. The
    // test count is read as signed, which turns 0xFFFFFFFF into -1. Codes start at 177 and tests
    // are numbered from 1, so 177 + 12 is test 4; the bit 0x10000 is ignored and the message names
    // 201. With 16 channels a frame takes 32 bytes, and 25201 bytes give only 787 frames.
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int width; // 1 or 4 bytes
        const char* expected;
    } cases[] = {
        {"no channel", 114, 0, 1, "The recording has no channel."},
        {"17 channels", 114, 17, 1, "The recording has 17 channels; at most 16 can be read."},
        {"17 tests", 173, 17, 4, "The recording lists 17 tests; at most 16 can be read."},
        {"a negative test count", 173, 0xFFFFFFFF, 4, "The recording lists -1 tests; at most 16 can be read."},
        {"code 99", 177 + 4, 99, 4, "Test 2 has the code 99, which is not a test code (100 to 200)."},
        {"code 201", 177 + 12, 0x10000 | 201, 4, "Test 4 has the code 201, which is not a test code (100 to 200)."},
        // Two channels: 4200 frames of three become 6300 of two, so the file holds enough; with 16
        // channels it holds fewer than 4000 frames.
        {"16 channels, too few frames", 114, 16, 1, "Data file is too short."},
    };
    for (const auto& c : cases) {
        std::string b = good;
        if (c.width == 1) b[c.at] = static_cast<char>(c.value);
        else putLe32(b, c.at, c.value);
        MemorySource src(b);
        TVagusReader r;
        EXPECT_EQ(r.parse(src, {}), c.expected) << c.what;
    }
    // Another format's file gets the wrong-format text; the recording passes the check.
    const std::string codas = fixtureBytes("codas.WDQ");
    // The check returns a phrase and not the full message; WrongFormatText builds the sentence
    // around it.
    const THeaderCheck foreign = CheckRecordingHeader(rfCva, MemorySource(codas), {});
    EXPECT_EQ(foreign.verdict, TCheckVerdict::Refused);
    EXPECT_EQ(WrongFormatText(foreign.phrase), "Selected file is not a VAGUS\x99 2100 format compatible file");
    EXPECT_TRUE(CheckRecordingHeader(rfCva, MemorySource(good), {}).accepted());
}
