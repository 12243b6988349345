/*
 * Drives TPoly5Reader over recordings held in memory, so that header fields, previews, converted
 * words and refusal messages can be checked without touching the user's files. A fixture becomes a
 * MemorySource, parse must accept it with an empty string, and header, preview and conversion
 * build on that parse. Refusals are produced by patching or cutting a good fixture and comparing
 * the whole message. Two layouts run through the tests: 16-bit samples, and 32-bit samples with
 * one extra header byte.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ReaderTables.h"
#include "fileprep/import/Poly5Record.h"

using namespace pramo;
using readertables::expectedWords;
using readertables::fixtureBytes;

namespace {

// Fixtures and expected sample files from tests/fileprep/import/poly5_reference.py (Python, round half
// to even), laid out from the format's description.
TConversionSettings poly5Settings() {
    // These values and poly5_16_expected.txt belong together: changing a setting here means
    // producing the expected words again.
    TConversionSettings st;
    st.channel = 2;
    st.gain = 1.3;
    st.zeroAdjust = -20;
    st.invert = true;
    return st;
}

// Stores the low byte first: 299 (0x012B) becomes 2B 01. The string must already reach past at +
// 1, since nothing is appended.
void putU16(std::string& b, std::size_t at, int v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Returns the parser's message, which is empty when the recording is accepted, so refusal cases
// compare one string.
std::string parseText(const std::string& bytes) {
    MemorySource src(bytes);
    TPoly5Reader r;
    return r.parse(src, {});
}

} // namespace

TEST(Poly5, HeaderFieldsOfBothLayouts) {
    struct Case {
        const char* file;
        int extra, width, channels, rate;
        std::uint32_t periods;
        const char *name2, *unit2;
    } cases[] = {
        {"poly5_16.S00", 0, 1, 3, 500, 4130, "ECG II", "mV"},
        {"tms32_204.S00", 1, 2, 2, 250, 4000, "(Hi) Pleth", "mV"},
    };
    for (const auto& c : cases) {
        const std::string bytes = fixtureBytes(c.file);
        MemorySource src(bytes);
        TPoly5Reader r;
        // An ASSERT leaves the whole test, so if the first layout fails to parse the second is not
        // tried; the header checks below need a successful parse.
        ASSERT_EQ(r.parse(src, {}), "") << c.file;
        const auto& h = r.header();
        EXPECT_EQ(h.extra, c.extra) << c.file;
        EXPECT_EQ(h.width, c.width) << c.file;
        // At width 2 a channel takes two descriptions: the 32-bit fixture has four descriptions
        // but counts 2 channels.
        EXPECT_EQ(r.channelCount(), c.channels) << c.file;
        EXPECT_EQ(r.channelRate(1), c.rate) << c.file;
        EXPECT_EQ(h.periods, c.periods) << c.file;
        EXPECT_EQ(h.version, 7) << c.file;
        EXPECT_EQ(h.dateText(), "12-14-2026") << c.file;
        EXPECT_EQ(h.timeText(), "9:5:7") << c.file;
        EXPECT_EQ(h.labels(2).name, c.name2) << c.file;
        EXPECT_EQ(h.labels(2).unit, c.unit2) << c.file;
        const auto rows = r.preview(src, {});
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.channels));
        // The preview stops at 4000 values per channel: the first fixture has 4130 periods and
        // still gives 4000, while the second has exactly that many.
        for (const auto& row : rows) EXPECT_EQ(row.size(), 4000u) << c.file;
    }
}

TEST(Poly5, ConversionsEqualThePythonReference) {
    {
        // 4130 periods in blocks of 50: the last block is stored whole but only P periods convert.
        TPoly5Reader r;
        // 4130 periods need 83 blocks, which hold 4150; the 20 surplus periods at the end must not
        // appear in the output.
        const auto words = readertables::convertAll(r, fixtureBytes("poly5_16.S00"), poly5Settings());
        EXPECT_EQ(words, expectedWords("poly5_16_expected.txt"));
        // The output is four words longer than the 4130 converted periods.
        EXPECT_EQ(words.size(), 4134u);
    }
    {
        // 32-bit samples: channel 2 scaled with description 3, its full scale from description 4.
        TPoly5Reader r;
        TConversionSettings st;
        st.channel = 2;
        EXPECT_EQ(readertables::convertAll(r, fixtureBytes("tms32_204.S00"), st), expectedWords("tms32_204_expected.txt"));
    }
}

TEST(Poly5, EveryCutIsRefusedOrConvertsWhatIsWhole) {
    // The helper receives a factory rather than a reader, so it can create readers itself and no
    // state has to carry over between cuts.
    auto make = [] { return std::make_unique<TPoly5Reader>(); };
    readertables::truncationTable(make, fixtureBytes("poly5_16.S00"), poly5Settings(), expectedWords("poly5_16_expected.txt"));
    TConversionSettings st;
    st.channel = 2;
    readertables::truncationTable(make, fixtureBytes("tms32_204.S00"), st, expectedWords("tms32_204_expected.txt"));
}

TEST(Poly5, HeadersThatCannotBeReadAreRefused) {
    // Description 2 therefore starts at 217 + 136 = 353. A block holds 50 periods of 3 channels at
    // 2 bytes, 300 bytes in all, so a Z of 299 is one byte short. The description limit is tested
    // before the channel limit: 33 gets the first message, 17 passes it and gets the second.
    const std::string good = fixtureBytes("poly5_16.S00");
    // Offsets of the 16-bit fixture (no extra byte): N at 119, Q at 147, Z at 149, description d at 217 + 136 (d - 1).
    struct Case {
        const char* what;
        std::size_t at;
        int value;
        const char* expected;
    } cases[] = {
        {"33 descriptions", 119, 33, "The recording claims 33 signal descriptions; 1 to 32 can be read."},
        {"no description", 119, 0, "The recording claims 0 signal descriptions; 1 to 32 can be read."},
        {"17 channels", 119, 17, "The recording has 17 channels; at most 16 can be read."},
        {"rate 0", 114, 0, "Invalid sampling rate: 0 Hz.\r\n(The sampling rate must be 1 to 32767 Hz.)"},
        {"blocks smaller than their periods", 149, 299, "The recording's data blocks claim more samples than they hold."},
        {"no period per block", 147, 0, "The recording's data blocks claim more samples than they hold."},
    };
    for (const auto& c : cases) {
        // Each case patches a fresh copy, so exactly one field is wrong and the message can be
        // traced to it.
        std::string b = good;
        putU16(b, c.at, c.value);
        EXPECT_EQ(parseText(b), c.expected) << c.what;
    }
    // Converter high equal to converter low in description 2 (offset 68 holds high, 64 low).
    std::string b = good;
    std::memcpy(&b[217 + 136 + 68], &b[217 + 136 + 64], 4);
    EXPECT_EQ(parseText(b), "Channel 2 has equal converter limits; it cannot be scaled.");
    // The first description covers bytes 217 to 352, so a cut at 300 falls inside it and the
    // header is incomplete.
    EXPECT_EQ(parseText(good.substr(0, 300)), "Data file is too short.");
}

TEST(Poly5, OnlyAFirstNameOfExactlyLoBeforeItsBracketMeans32Bit) {
    std::string b = fixtureBytes("tms32_204.S00");
    // The name is stored as a length byte followed by its characters, so both have to be replaced
    // together.
    const std::size_t name = 217 + 1; // description 1, one extra header byte
    const std::string renamed = "(Lo ECG)";
    b[name] = static_cast<char>(renamed.size());
    std::memcpy(&b[name + 1], renamed.data(), renamed.size());
    MemorySource src(b);
    TPoly5Reader r;
    ASSERT_EQ(r.parse(src, {}), "");
    // "(Lo ECG)" starts like the 32-bit marker but has more text before the bracket, so the
    // samples count as 16-bit and all four descriptions become channels of their own.
    EXPECT_EQ(r.header().width, 1);
    EXPECT_EQ(r.channelCount(), 4);
}
