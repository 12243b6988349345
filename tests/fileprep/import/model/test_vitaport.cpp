/*
 * Checks the readers of two raw 16-bit sample recordings against files worked out by a separate
 * Python script and against values computed by hand. Bytes go into a MemorySource; parse checks
 * the entries and the file length and returns a refusal text or an empty string, then the
 * conversion scales, rounds and clamps the samples. Small builders give settings that fit the
 * fixtures, and a test changes only the entries it is about. Tables of file cuts cover input that
 * ends early.
 */
#include <gtest/gtest.h>

#include "ReaderTables.h"
#include "fileprep/import/EmblaRecord.h"
#include "fileprep/import/VitaportRecord.h"

using namespace pramo;
using readertables::expectedWords;
using readertables::fixtureBytes;

// Fixtures and expected sample files from tests/fileprep/import/vitaport_reference.py (Python, round
// half to even, every sample clamped alike).
namespace {

TConversionSettings vitaport(int rate, double gain) {
    TConversionSettings st;
    st.rate = rate;
    st.gain = gain;
    st.offset = 100;
    return st;
}

TConversionSettings embla() {
    TConversionSettings st;
    st.rate = 200;
    st.gain = 1.25;
    st.offset = 50;
    return st;
}

// Joins 16-bit words high byte first, the order in which VitaportSample takes its two bytes: 2053
// becomes 08 05.
std::string be16(std::initializer_list<unsigned> values) {
    std::string s;
    for (unsigned v : values) {
        s += static_cast<char>(v >> 8);
        s += static_cast<char>(v & 0xFF);
    }
    return s;
}

} // namespace

// Interpolation doubles 256 Hz, 512 Hz passes as it is and 1024 Hz is halved, so the outcome is
// 512 Hz for each entry. Doubling puts a value between neighbours only, hence 2 x 6000 - 1 =
// 11999. The 4 added to the sizes below counts words of the expected files that are not samples.
TEST(Vitaport, ConversionsAtEveryRateEqualThePythonReference) {
    const std::string bytes = fixtureBytes("vitaport.VPD");
    const struct {
        int rate, divisor;
        double gain;
        const char* expected;
    } cases[] = {
        {256, 1, 1.5, "vitaport_256_expected.txt"},
        {512, 1, 16, "vitaport_512_expected.txt"},
        {1024, 16, 0.75, "vitaport_1024_expected.txt"},
    };
    for (const auto& c : cases) {
        TVitaportReader r(c.divisor);
        TConversionOutcome out;
        EXPECT_EQ(readertables::convertAll(r, bytes, vitaport(c.rate, c.gain), &out), expectedWords(c.expected)) << c.rate;
        EXPECT_EQ(out.rate, 512) << c.rate;
    }
    // 6000 samples: 11999 at 256 Hz, 3000 at 1024 Hz.
    EXPECT_EQ(expectedWords("vitaport_256_expected.txt").size(), 11999u + 4);
    EXPECT_EQ(expectedWords("vitaport_1024_expected.txt").size(), 3000u + 4);
}

// The divisor goes with a zero level: with 16 the raw word is taken less 32768, with 1 less 2048,
// so 0x0801 is 1 and 0xFFFF is 63487. The divided result drops its fraction, while the undivided
// one is rounded half to even.
TEST(Vitaport, SamplesScaledAndClampedByHand) {
    const struct {
        unsigned raw;
        double gain;
        int divisor;
        int expected;
    } cases[] = {
        {0xFFFF, 1, 16, 32767 / 16},      // (32767 x gain) / 16
        {0x0000, 1, 16, -32768 / 16},     // (-32768 x gain) / 16
        {0x0001, 1, 16, -2047},           // toward zero: -32767 / 16
        {0x0801, 1.5, 1, 2},              // 1 x 1.5 = 1.5 rounds to 2
        {0x0803, 1.5, 1, 4},              // 4.5 rounds to 4
        {0x0000, 16, 1, -32766},          // -32768 is clamped
        {0x0FFF, 16, 1, 32752},           // 2047 x 16
        {0xFFFF, 1, 1, 32766},            // 63487 is clamped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VitaportSample(static_cast<unsigned char>(c.raw >> 8), static_cast<unsigned char>(c.raw & 0xFF), c.gain, c.divisor),
                  c.expected)
            << std::hex << c.raw << " " << c.gain;
    }
    // Values up to 32767 in size pass unchanged, but one beyond that becomes 32766 with its sign,
    // so a clamped value lies one below the largest that passes.
    EXPECT_EQ(ClampConverted(32767), 32767);
    EXPECT_EQ(ClampConverted(32768), 32766);
    EXPECT_EQ(ClampConverted(-32767), -32767);
    EXPECT_EQ(ClampConverted(-32768), -32766);
    // The argument is a choice of sample format, not a divisor: 0 stands for 12 bit and 1 for 16
    // bit.
    EXPECT_EQ(VitaportDivisor(0), 1);
    EXPECT_EQ(VitaportDivisor(1), 16);
}

TEST(Vitaport, InterpolationAtTwoHundredFiftySixHertzByHand) {
    // The samples 0, 5, -4 and then the zero level: the midpoints 2, 5 + (-9 / 2) = 1 and -2.
    std::string b = be16({2048, 2053, 2044});
    // 10000 bytes are the least that parse accepts at offset 0. Filling with 08 and then clearing
    // the low bytes from index 7 on makes each later pair 08 00, which is 2048, the zero level.
    b.resize(10000, '\x08');
    for (std::size_t i = 7; i < b.size(); i += 2) b[i] = 0;
    TVitaportReader r;
    TConversionSettings st = vitaport(256, 1);
    // The 100 bytes that the helper skips would take the three samples with them and leave too few
    // bytes for the preview.
    st.offset = 0;
    const auto w = readertables::convertAll(r, b, st);
    ASSERT_GE(w.size(), 6u);
    EXPECT_EQ(std::vector<std::int16_t>(w.begin(), w.begin() + 6), (std::vector<std::int16_t>{0, 2, 5, 1, -4, -2}));
}

// At 512 Hz one raw sample gives one output word, so value k of the preview can be compared with
// word k of the whole conversion. 10000 bytes are 5000 samples, while the row that preview returns
// holds 4000.
TEST(Vitaport, PreviewShowsTheConvertedSamplesOfTheFirstTenThousandBytes) {
    const std::string bytes = fixtureBytes("vitaport.VPD");
    MemorySource src(bytes);
    TVitaportReader r;
    const TConversionSettings st = vitaport(512, 16);
    ASSERT_EQ(r.parse(src, st), "");
    const auto values = r.previewValues(src, st);
    ASSERT_EQ(values.size(), 5000u);
    const auto expected = expectedWords("vitaport_512_expected.txt");
    for (std::size_t k = 0; k < values.size(); ++k) ASSERT_EQ(values[k], expected[k]) << k;
    ASSERT_EQ(r.preview(src, st).at(0).size(), 4000u);
}

// Two offsets fix the length limit exactly: 12101 - 2102 = 9999 bytes are one too few, 12101 -
// 2101 = 10000 are enough.
TEST(Vitaport, EntriesAndShortFilesAreRefused) {
    const std::string bytes = fixtureBytes("vitaport.VPD");
    MemorySource src(bytes);
    const struct {
        const char* what;
        TConversionSettings st;
        int divisor;
        const char* expected;
    } cases[] = {
        {"rate 500", vitaport(500, 1), 1, "The sampling rate must be 256, 512 or 1024 Hz."},
        {"divisor 2", vitaport(512, 1), 2, "The sample format must be 12 or 16 bit."},
        {"gain 0", vitaport(512, 0), 1, "Invalid GAIN entry!\r\n(GAIN must be > 0 )"},
        {"offset -1", [] { auto s = vitaport(512, 1); s.offset = -1; return s; }(), 1,
         "Invalid OFFSET entry!\r\n(OFFSET must be: 0 to 10000)"},
        {"offset 2102: 10000 bytes no longer fit", [] { auto s = vitaport(512, 1); s.offset = 2102; return s; }(), 1,
         "The file ends before the offset and the 10000 bytes of the preview."},
    };
    for (const auto& c : cases) {
        TVitaportReader r(c.divisor);
        EXPECT_EQ(r.parse(src, c.st), c.expected) << c.what;
    }
    TVitaportReader r;
    auto st = vitaport(512, 1);
    st.offset = 2101; // 12101 bytes
    EXPECT_EQ(r.parse(src, st), "");
}

TEST(Vitaport, EveryCutIsRefusedOrConvertsWhatIsWhole) {
    for (int rate : {256, 1024}) {
        SCOPED_TRACE(rate);
        const char* expected = rate == 256 ? "vitaport_256_expected.txt" : "vitaport_1024_expected.txt";
        // A factory is passed rather than a reader, so that a cut need not meet state left by the
        // one before. Divisor, rate and gain must match those behind the expected file.
        readertables::truncationTable([rate] { return std::make_unique<TVitaportReader>(rate == 256 ? 1 : 16); },
                                      fixtureBytes("vitaport.VPD"), vitaport(rate, rate == 256 ? 1.5 : 0.75),
                                      expectedWords(expected));
    }
}

TEST(Embla, ConversionEqualsThePythonReference) {
    TEmblaReader r;
    TConversionOutcome out;
    const auto words = readertables::convertAll(r, fixtureBytes("embla.EBM"), embla(), &out);
    EXPECT_EQ(words, expectedWords("embla_expected.txt"));
    EXPECT_EQ(out.rate, 200);
    // By hand: -32768 x 1.25 and 32767 x 1.25 are clamped, 2.5 rounds to 2, -7.5 to -8.
    EXPECT_EQ(std::vector<std::int16_t>(words.begin(), words.begin() + 4), (std::vector<std::int16_t>{-32766, 32766, 2, -8}));
    const std::string bytes = fixtureBytes("embla.EBM");
    MemorySource src(bytes);
    const auto values = r.previewValues(src, embla());
    // This preview counts samples, not bytes, so it needs 20000 bytes from the offset on.
    ASSERT_EQ(values.size(), 10000u);
    EXPECT_EQ(values[3], -8);
}

// The offset counts samples here, two bytes each, and the limit follows from the length: 2 x (2050
// + 10000) = 24100 fits into 24101 bytes, 2 x (2051 + 10000) = 24102 does not.
TEST(Embla, EntriesShortFilesAndCutsAreRefusedOrConvertWhatIsWhole) {
    const std::string bytes = fixtureBytes("embla.EBM");
    MemorySource src(bytes);
    // Changes one entry of otherwise valid settings, so that a refusal can be put down to that
    // entry.
    auto with = [](auto change) {
        TConversionSettings st = embla();
        change(st);
        return st;
    };
    const struct {
        const char* what;
        TConversionSettings st;
        const char* expected;
    } cases[] = {
        {"rate 0", with([](auto& s) { s.rate = 0; }), "Invalid sampling rate: 0 Hz.\r\n(The sampling rate must be 1 to 32767 Hz.)"},
        {"gain -1", with([](auto& s) { s.gain = -1; }), "Invalid GAIN entry!\r\n(GAIN must be > 0 )"},
        {"offset 0.5", with([](auto& s) { s.offset = 0.5; }), "Invalid OFFSET entry!\r\n(OFFSET must be: 0 to 10000)"},
        {"offset 2051", with([](auto& s) { s.offset = 2051; }), "The file ends before the offset and the 10000 samples of the preview."},
        {"offset 2050 (24101 bytes)", with([](auto& s) { s.offset = 2050; }), ""},
    };
    for (const auto& c : cases) {
        TEmblaReader r;
        EXPECT_EQ(r.parse(src, c.st), c.expected) << c.what;
    }
    readertables::truncationTable([] { return std::make_unique<TEmblaReader>(); }, bytes, embla(),
                                  expectedWords("embla_expected.txt"));
}
