/*
 * Checks the Dataquest reader on one fixture whose expected words come from a Python reference.
 * The bytes pass through parse, which reads the header and the first segment, then through preview
 * or conversion; preview samples put through the conversion formula must give the reference words
 * at the same indices. Copies of the fixture that are cut short must be refused or convert what is
 * whole, and copies with a few bytes replaced must be refused with the matching message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ReaderTables.h"
#include "fileprep/import/DquestRecord.h"

using namespace pramo;
using readertables::expectedWords;
using readertables::fixtureBytes;

// Fixture and expected sample file from tests/fileprep/import/dquest_reference.py (Python, round half
// to even), laid out from the format's description.
namespace {

// These must stay the settings the expected file was made with; the preview check below repeats
// the same gain and zero line in its formula.
TConversionSettings dquestSettings() {
    TConversionSettings st;
    st.gain = 0.8;
    st.zeroAdjust = 10;
    st.invert = true;
    return st;
}

// The first segment starts behind the channel block: header 15 bytes, block 14 + 10 + 7 + 1 + 4 + 4 + 4.
constexpr std::size_t kFirstSegment = 15 + 14 + 10 + 7 + 1 + 4 + 4 + 4;

} // namespace

TEST(Dquest, HeaderTextsAndFirstSegment) {
    const std::string bytes = fixtureBytes("dquest.dat");
    MemorySource src(bytes);
    TDquestReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const auto& h = r.header();
    // The explicit length keeps the inner zero byte, at which a plain C string would end.
    EXPECT_EQ(h.id, std::string("ECG\0A", 5)); // zero bytes at the ends removed, the inner run reduced to one
    EXPECT_EQ(h.location, "Ward 3");
    EXPECT_EQ(h.dataUnit, "mV");
    EXPECT_EQ(h.dataStart, kFirstSegment);
    EXPECT_EQ(h.rate, 200);
    EXPECT_EQ(h.segmentSamples, 1500u);
    EXPECT_EQ(h.timeText(), "9:5:7");
    const TInfoRows rows = DquestInfoRows(h, "1.1.2026", "10:00:00");
    const TInfoRows some = {rows[4], rows[5], rows[6], rows[11], rows[15], rows[16], rows[19]};
    const TInfoRows expected = {{"File Signature", "WD"}, {"Version", "3"}, {"Generator", "Dataquest A.R.T. 1.x and 2.0"},
                                {"Number of Bins", "4"}, {"Samplin rate", "200"}, {"Burst State", "First burst in a segment"},
                                {"Scale", "2.5"}};
    EXPECT_EQ(some, expected);
    // Whole segments of 1500 while fewer than 4000 are stored; sample i at index i, as the Python
    // reference converts it (gain 0.8, zero line 10 %, inverted; 2048 / (32768 / 2.5) per unit).
    const auto preview = r.preview(src, {});
    // After two segments 3000 samples are stored, still fewer than 4000, so a third whole one is
    // added: 4500.
    ASSERT_EQ(preview[0].size(), 4500u);
    const auto words = expectedWords("dquest_expected.txt");
    for (std::size_t i : {0u, 1u, 1499u, 1500u, 4001u, 4499u}) {
        // Full scale is 32768 / 2.5 = 13107.2, so one unit is 0.15625 of a word and the 10 % zero
        // line adds 1310.72 units, or 204.8 words.
        const double y = -preview[0][i] * 0.8 + 32768 / 2.5 * 10 / 100;
        EXPECT_EQ(std::nearbyint(y * 2048 / (32768 / 2.5)), words[i]) << i;
    }
}

TEST(Dquest, ConversionStopsAtAMarkOtherThan31AndEqualsThePythonReference) {
    TDquestReader r;
    const auto words = readertables::convertAll(r, fixtureBytes("dquest.dat"), dquestSettings());
    // Four segments of 1500 samples and four closing words.
    EXPECT_EQ(words.size(), 6004u);
    EXPECT_EQ(words, expectedWords("dquest_expected.txt"));
}

TEST(Dquest, EveryCutIsRefusedOrConvertsWhatIsWhole) {
    readertables::truncationTable([] { return std::make_unique<TDquestReader>(); }, fixtureBytes("dquest.dat"),
                                  dquestSettings(), expectedWords("dquest_expected.txt"), 1024, 10001);
}

TEST(Dquest, FirstSegmentsThatCannotBeReadAreRefused) {
    const std::string good = fixtureBytes("dquest.dat");
    const float zero = 0;
    struct Case {
        const char* what;
        std::size_t at;
        // Built with explicit lengths below, since zero bytes would end a C string.
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"no mark 31", kFirstSegment + 8, std::string(1, '\x1e'), "The recording's first segment has no segment mark; it cannot be read."},
        {"scale 0", kFirstSegment + 31, std::string(reinterpret_cast<const char*>(&zero), 4), "The recording's scale is 0; it cannot be read."},
        {"rate 0", kFirstSegment + 20, std::string(2, '\0'), "Invalid sampling rate: 0 Hz.\r\n(The sampling rate must be 1 to 32767 Hz.)"},
        {"block behind the end", 6, std::string("\xff\xff\xff\x7f", 4), "Selected file is too short!"},
    };
    for (const auto& c : cases) {
        std::string b = good;
        // As many bytes go in as come out, so whatever follows keeps its offset and the case
        // differs from the good file in this one field.
        b.replace(c.at, c.bytes.size(), c.bytes);
        MemorySource src(b);
        TDquestReader r;
        EXPECT_EQ(r.parse(src, {}), c.expected) << c.what;
    }
}
