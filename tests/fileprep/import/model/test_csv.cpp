/*
 * Checks the import of text files with one sample per line and one channel per column. parse finds
 * the separator and looks over the opening lines, and convert then scales the chosen column into
 * 16-bit words. The tests compare a whole fixture with reference values, cut that fixture at many
 * lengths, and match the messages for unusable files. A failed conversion must leave the sink
 * empty.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "ReaderTables.h"
#include "fileprep/import/CsvRecord.h"

using namespace pramo;
using readertables::expectedWords;
using readertables::fixtureBytes;

// Fixture and expected sample file from tests/fileprep/import/csv_reference.py (Python, round half to even).
namespace {

TConversionSettings csvSettings() {
    TConversionSettings st;
    st.channel = 2;
    st.rate = 1000;
    st.gain = 0.5;
    st.zeroAdjust = -10;
    st.invert = true;
    return st;
}

// Returns only the message from parse; an empty string means the file was accepted.
std::string parseText(const std::string& bytes, int rate = 1000) {
    MemorySource src(bytes);
    TCsvReader r;
    TConversionSettings st;
    st.rate = rate;
    return r.parse(src, st);
}

} // namespace

TEST(Csv, SemicolonColumnsAndDecimalsWithAPointEqualThePythonReference) {
    // A comma locale must not change how "12.25" reads.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the text that the returned pointer
    // refers to.
    const std::string saved = old ? old : "C";
    // With a decimal comma, strtod would stop at the point and read "12.25" as 12.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    TCsvReader r;
    const auto words = readertables::convertAll(r, fixtureBytes("cardiax.csv"), csvSettings());
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(r.separator(), ';');
    EXPECT_EQ(r.channelCount(), 3);
    EXPECT_EQ(words, expectedWords("cardiax_expected.txt"));
}

TEST(Csv, EveryCutIsRefusedOrConvertsItsLines) {
    // A cut inside a line leaves a shorter number in the last line, so all words but the last one
    // and the trailer must equal the full conversion.
    const std::string bytes = fixtureBytes("cardiax.csv");
    const auto full = expectedWords("cardiax_expected.txt");
    int converted = 0;
    for (std::size_t i = 0; i <= 300; ++i) {
        // The first 100 cuts go byte by byte through 0 to 99; the rest move in steps of 1/200 of
        // the file, from nothing at i = 100 up to the whole file at i = 300.
        const std::size_t n = i < 100 ? i : bytes.size() * (i - 100) / 200;
        const std::string cut(bytes.data(), n);
        MemorySource src(cut);
        TCsvReader r;
        if (!r.parse(src, csvSettings()).empty()) continue;
        TMemorySampleSink sink;
        const auto out = r.convert(src, csvSettings(), sink, {});
        if (!out.ok) {
            EXPECT_FALSE(out.error.empty());
            EXPECT_TRUE(sink.words.empty());
            continue;
        }
        ++converted;
        ASSERT_EQ(sink.words.size(), out.written + 4);
        // k + 1 < written leaves out the last sample and, unlike written - 1, cannot wrap around
        // when written is 0.
        for (std::size_t k = 0; k + 1 < out.written; ++k) ASSERT_EQ(sink.words[k], full[k]) << n;
        EXPECT_EQ(sink.words[out.written + 3], 111);
    }
    // Makes sure the loop did not pass merely because every cut was refused.
    EXPECT_GT(converted, 0);
}

TEST(Csv, FilesThatCannotBeReadAreRefused) {
    std::string lines;
    for (int i = 0; i < 4000; ++i) lines += "1,2\n";
    std::string wide;
    // Builds 17 columns, "0" to "16", one above the limit.
    for (int c = 0; c < 17; ++c) wide += (c ? "," : "") + std::to_string(c);
    std::string wideFile;
    for (int i = 0; i < 4000; ++i) wideFile += wide + "\n";
    struct Case {
        std::string bytes;
        int rate;
        const char* expected;
    } cases[] = {
        {"5\n6\n", 1000, "The first line holds no separator (\",\" or \";\")."},
        {wideFile, 1000, "The file has 17 columns; at most 16 can be read."},
        {lines.substr(0, 4 * 3999), 1000, "The file holds fewer than 4000 sample lines."},
        {lines.substr(0, 4 * 10) + "1,2.5\n" + lines, 1000, "Line 11 holds \"2.5\" in column 2, which is no whole number."},
        {lines, 0, "Invalid sampling rate: 0 Hz.\r\n(The sampling rate must be 1 to 32767 Hz.)"},
    };
    for (const auto& c : cases) EXPECT_EQ(parseText(c.bytes, c.rate), c.expected);
    // A later line that is no number stops the conversion and leaves nothing.
    const std::string bad = lines + "1,x\n";
    MemorySource src(bad);
    TCsvReader r;
    TConversionSettings st = csvSettings();
    ASSERT_EQ(r.parse(src, st), "");
    TMemorySampleSink sink;
    const auto out = r.convert(src, st, sink, {});
    EXPECT_EQ(out.error, "Line 4001 holds \"x\" in column 2, which is no number.");
    EXPECT_TRUE(sink.words.empty());
}
