/*
 * Checks the Custo reader against leads worked by hand, a numpy reference and files cut at many
 * lengths. The recordings are made in memory: a number generator yields nine 32-bit values a
 * frame, and its fixed start makes the bytes repeat, so the numbers of the reference script still
 * apply. The bytes go through parse, then preview or convert, where twelve leads come out of the
 * nine values. Conversion writes to a memory sink, one word per frame and four closing words, so
 * that the output can be compared word by word.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fileprep/import/CustoRecord.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

// Lowest byte first. The unsigned copy keeps the shifts well defined for negative values: -2 goes
// out as FE FF FF FF.
void putLe32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// The frames of tests/fileprep/import/custo_reference.py: values from its generator.
std::string generatedRecording(std::uint64_t frames) {
    std::string s;
    s.reserve(frames * 36);
    std::uint64_t state = 4242;
    for (std::uint64_t i = 0; i < frames * 9; ++i) {
        // The remainder by 40001, less 20000, gives values from -20000 to 20000. Another constant
        // or another order of calls would part these bytes from the numbers in the reference file.
        state = (state * 1103515245u + 12345u) % (1ull << 31);
        putLe32(s, static_cast<std::int32_t>(state % 40001) - 20000);
    }
    return s;
}

const std::string& recording() {
    // Built on the first call and kept until the program ends, so pointers into it stay usable
    // throughout a test.
    static const std::string s = generatedRecording(60000);
    return s;
}

} // namespace

TEST(Custo, LeadsOfTheFramesWorkedByHand) {
    // With a, b, c = 100, 300, 600 the first three leads are b - a = 200, c - a = 500 and c - b =
    // 300; the last six values pass unchanged.
    const std::int32_t f1[9] = {100, 300, 600, 1, 2, 3, 4, 5, 6};
    const auto l1 = CustoLeads(f1);
    EXPECT_EQ((std::vector<std::int64_t>(l1.begin(), l1.end())),
              (std::vector<std::int64_t>{200, 500, 300, -350, -50, 400, 1, 2, 3, 4, 5, 6}));
    const std::int32_t f2[9] = {0, 1, 2, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(CustoLeads(f2)[3], -1); // 3 div 2 = 1
    // aVF is lead II less half of lead I: 2 - 0 = 2. Halving the sum of II and III instead would
    // give 3 div 2 = 1.
    EXPECT_EQ(CustoLeads(f2)[5], 2);  // 1 div 2 = 0
    const std::int32_t f3[9] = {0, -1, -2, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(CustoLeads(f3)[3], 1); // -3 div 2 = -1: toward zero
    EXPECT_STREQ(kCustoLeadNames[3], "aVR");
    EXPECT_STREQ(kCustoLeadNames[11], "V6");
}

// Expected words from tests/fileprep/import/custo_reference.py (numpy, half-even rounding).
TEST(Custo, PreviewMeansAndConversionEqualTheNumpyReference) {
    std::ifstream f(testing_support::fixture("custo_reference.txt"));
    ASSERT_TRUE(f);
    MemorySource src(recording());
    TCustoReader r;
    TConversionSettings st;
    ASSERT_EQ(r.parse(src, st), "");
    const auto rows = r.preview(src, st);
    ASSERT_EQ(rows.size(), 12u);
    std::string line;
    std::getline(f, line);
    std::istringstream ms(line.substr(6));
    for (int l = 0; l < 12; ++l) {
        std::int64_t m;
        ms >> m;
        EXPECT_EQ(r.means()[l], m) << "lead " << l + 1;
        ASSERT_EQ(rows[l].size(), 10000u);
    }
    TMemorySampleSink sink;
    int cases = 0;
    while (std::getline(f, line)) {
        if (line.rfind("case", 0) == 0) {
            std::istringstream cs(line.substr(5));
            int inv;
            cs >> st.channel >> st.gain >> st.zeroAdjust >> inv;
            st.invert = inv != 0;
            // One sink serves all cases; emptied here, it lets the index lines that follow a case
            // line look up the words of that case alone.
            sink.words.clear();
            TCustoReader fresh; // the conversion works without a preview first
            ASSERT_EQ(fresh.parse(src, st), "");
            const auto out = fresh.convert(src, st, sink, {});
            ASSERT_TRUE(out.ok) << out.error;
            ASSERT_EQ(sink.words.size(), 60004u);
            EXPECT_EQ(std::vector<std::int16_t>(sink.words.end() - 4, sink.words.end()),
                      (std::vector<std::int16_t>{1000, 1000, 11, 111}));
            ++cases;
            continue;
        }
        std::istringstream ls(line);
        std::size_t i;
        int want;
        ls >> i >> want;
        ASSERT_EQ(sink.words[i], want) << "lead " << st.channel << " index " << i;
    }
    // Without this count a reference file that ends early would pass with nothing compared.
    EXPECT_EQ(cases, 4);
}

TEST(Custo, PreviewIsTheLeadLessItsMeanAndRepeatsOnASecondOpening) {
    MemorySource src(recording());
    TCustoReader a, b;
    TConversionSettings st;
    ASSERT_EQ(a.parse(src, st), "");
    ASSERT_EQ(b.parse(src, st), "");
    const auto ra = a.preview(src, st);
    EXPECT_EQ(ra, b.preview(src, st));
    EXPECT_EQ(ra, a.preview(src, st));
    // Frame 0, lead I: b - a of the generator's first frame, less the mean.
    const auto* p = reinterpret_cast<const unsigned char*>(recording().data());
    // The top byte is widened to unsigned first, because shifting it by 24 as an int could run
    // into the sign bit.
    auto le = [&](int i) { return static_cast<std::int32_t>(p[4 * i] | (p[4 * i + 1] << 8) | (p[4 * i + 2] << 16) | (std::uint32_t(p[4 * i + 3]) << 24)); };
    EXPECT_EQ(ra[0][0], double(le(1) - le(0) - a.means()[0]));
}

TEST(Custo, ForeignShortAndCutFilesAreRefusedOrConvertWhole) {
    TConversionSettings st;
    TCustoReader r;
    const std::string edfLike = std::string("0       ") + std::string(250, ' ');
    MemorySource foreign(edfLike);
    EXPECT_EQ(r.parse(foreign, st), "The selected file is not a Custo med\x99 record.");
    // 60100 frames, cut at 200 spread lengths and at whole frames around the limit, each of those
    // frames also with 1, 2 and 3 bytes of the next value (no value: left) and with 4 (a whole value
    // of a frame that is not whole: refused).
    const std::string full = generatedRecording(60100);
    std::vector<std::size_t> cuts;
    // One step is 10818 bytes, or 300.5 frames, so odd steps end in the middle of a frame. Step
    // 199 holds 59799 whole frames; of these cuts only the full file reaches 60000.
    for (int i = 0; i <= 200; ++i) cuts.push_back(full.size() * static_cast<std::size_t>(i) / 200);
    for (std::size_t fr : {59999u, 60000u, 60001u, 60099u})
        for (std::size_t extra : {0u, 1u, 2u, 3u, 4u}) cuts.push_back(fr * 36 + extra);
    int acceptedWithBytesLeft = 0;
    for (std::size_t n : cuts) {
        const std::string cut = full.substr(0, n);
        MemorySource src(cut);
        TCustoReader c;
        const std::string e = c.parse(src, st);
        TMemorySampleSink sink;
        // Called even when parse has refused the file: convert must then give the same message and
        // write nothing.
        const auto out = c.convert(src, st, sink, {});
        // Whole 4-byte values in whole frames: up to three bytes more are no value and are left.
        if (n % 36 < 4 && n / 36 >= 60000) {
            EXPECT_EQ(e, "") << n;
            ASSERT_TRUE(out.ok) << n;
            EXPECT_EQ(sink.words.size(), n / 36 + 4) << n;
            if (n % 36 != 0) ++acceptedWithBytesLeft;
        } else {
            EXPECT_TRUE(e == "The selected Custo med\x99 record is too short!" ||
                        e == "The selected file is not a Custo med\x99 record.") << n << ": " << e;
            EXPECT_FALSE(out.ok) << n;
            EXPECT_EQ(out.error, e) << n;
            EXPECT_TRUE(sink.words.empty()) << n;
        }
    }
    EXPECT_EQ(acceptedWithBytesLeft, 9); // 60000, 60001 and 60099 frames, each with 1, 2 and 3 bytes
}
