/*
 * Follows a text recording through its import: the lines offered for choosing the header, the
 * length test, the analysis of the first data line, the value of one column, and finally
 * TTextReader. The steps are linked by TTextLayout, which holds the separator kind, the number of
 * columns and the chosen column; the analysis produces it and the reader is constructed with it.
 * Input is built in memory, line by line. The reader parses first and then previews or converts,
 * and the first 4000 data lines are the part that parse already examines.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fileprep/import/TextRecord.h"

using namespace pramo;

namespace {

// Two columns separated by a TAB; the first runs from -350 to 349 and starts over after 700 lines.
// Each line is closed with CR LF, so n is also the number of line ends added after the prefix.
std::string numbered(int n, const std::string& prefix = "") {
    std::string s = prefix;
    for (int i = 0; i < n; ++i) s += std::to_string(i % 700 - 350) + "\t" + std::to_string(i) + "\r\n";
    return s;
}

// For lines that have to be accepted. EXPECT_TRUE is used because the ASSERT macros return without
// a value and do not compile in a function with a result; after a failure the layout is still
// handed back and compared.
TTextLayout layoutOf(const std::string& line, int channel = 1) {
    const TTextFirstLine f = AnalyseTextFirstLine(MemorySource(line + "\r\n"), 0, channel);
    EXPECT_TRUE(f.ok) << line;
    return f.layout;
}

} // namespace

TEST(Text, DialogLinesAndSuggestedHeaderLines) {
    const std::string file = "% a\r\n% b\r\n% c\r\n" + numbered(11997);
    const TTextDialogLines d = TextDialogLines(MemorySource(file));
    EXPECT_EQ(d.percentLines, 3);
    // Of the 12000 lines only the beginning is shown: 102 entries, the last of them the closing
    // mark. The short file gets the mark as well, although nothing follows its two lines.
    ASSERT_EQ(d.lines.size(), 102u);
    EXPECT_EQ(d.lines.front(), "% a");
    EXPECT_EQ(d.lines.back(), "... etc. ...");
    const TTextDialogLines shortFile = TextDialogLines(MemorySource("1\r\n2\r\n"));
    EXPECT_EQ(shortFile.lines, (std::vector<std::string>{"1", "2", "... etc. ..."}));
    EXPECT_EQ(shortFile.percentLines, 0);
}

TEST(Text, TooShortBelowTenThousandLines) {
    EXPECT_FALSE(TextFileLongEnough(MemorySource(numbered(9999))));
    EXPECT_TRUE(TextFileLongEnough(MemorySource(numbered(10000))));
    // A last line without a line end counts too: 9999 closed lines and the lone 5 make 10000.
    std::string noEnd = numbered(9999) + "5";
    EXPECT_TRUE(TextFileLongEnough(MemorySource(noEnd)));
    EXPECT_STREQ(kTxtTooShort, "Selected file is too short!");
    EXPECT_STREQ(kTxtOffsetInvalid, "Invalid OFFSET entry!\r\n(OFFSET must be: 0 to 10000)");
}

TEST(Text, FirstDataLineLayouts) {
    struct Case {
        std::string line;
        int channel;
        int kind, columns, column;
    };
    // Among the expected kinds, 0 stands for TABs, 2 for blanks and 3 for a single column. Blanks
    // inside a TAB line do not split it. "Q12:30 5" is cleaned to "1230 5" and so has two columns.
    const Case cases[] = {
        {"1\t2", 2, 0, 2, 2},
        {"1,25\t3,5", 1, 0, 2, 1},         // decimal commas
        {"\t 1\t2", 1, 0, 3, 1},           // the copy still counts the leading TAB
        {"42", 1, 3, 1, 1},                // one column
        {"  1,5   2,5  ", 2, 2, 2, 2},     // blanks collapse
        {"Q12:30 5", 2, 2, 2, 2},          // the letters A, Q, V and ":" go
        {"0\t1\t1\t0\t0\t512\t", 6, 0, 6, 6}, // a TAB that ends the line opens no column
        {"1\t2\t \t", 2, 0, 2, 2},             // nor do TABs and blanks after the last field
        {"1 2 3 ", 3, 2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const TTextLayout l = layoutOf(c.line, c.channel);
        EXPECT_EQ(l.TextSeparator, c.kind);
        EXPECT_EQ(l.TextColumnCount, c.columns);
        EXPECT_EQ(l.TextColumn, c.column);
    }
    // A channel past the columns is refused with their count, never lowered to another column.
    const struct {
        std::string line;
        int channel, columns;
        const char* refusal;
    } past[] = {
        {"0\t1\t1\t0\t0\t512\t", 7, 6,
         "The data lines of the file hold 6 columns: there is no channel 7 to read the ECG from.\nChoose a "
         "channel from 1 to 6."},
        {"1 2 3 ", 64, 3,
         "The data lines of the file hold 3 columns: there is no channel 64 to read the ECG from.\nChoose a "
         "channel from 1 to 3."},
        {"42", 2, 1, "The data lines of the file hold 1 column: there is no channel 2 to read the ECG from.\nChoose channel 1."},
    };
    for (const auto& c : past) {
        SCOPED_TRACE(c.line);
        const TTextFirstLine f = AnalyseTextFirstLine(MemorySource(c.line + "\r\n"), 0, c.channel);
        EXPECT_FALSE(f.ok);
        // The column count is filled in even when the channel is refused. The refusal text is
        // built around it and turns to the singular for one column.
        EXPECT_EQ(f.layout.TextColumnCount, c.columns);
        EXPECT_EQ(f.channelRefusal, c.refusal);
    }
    // The second argument is the number of header lines to pass over: with 0 the words "time" and
    // "ecg" are taken as data and refused, with 1 the numbers below them are read.
    const TTextFirstLine bad = AnalyseTextFirstLine(MemorySource("time\tecg\r\n1\t2\r\n"), 0, 1);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.note, "or the parameters were set incorrectly.");
    EXPECT_TRUE(AnalyseTextFirstLine(MemorySource("time\tecg\r\n1\t2\r\n"), 1, 1).ok);
    // Builds a line of n fields to probe the limit: 255 columns are accepted, the largest count a
    // std::uint8_t can hold, and 256 are refused.
    auto fields = [](int n) {
        std::string line = "1";
        for (int i = 1; i < n; ++i) line += "\t1";
        return line + "\r\n";
    };
    EXPECT_TRUE(AnalyseTextFirstLine(MemorySource(fields(255)), 0, 1).ok);
    EXPECT_FALSE(AnalyseTextFirstLine(MemorySource(fields(256)), 0, 1).ok);
    EXPECT_FALSE(AnalyseTextFirstLine(MemorySource(""), 0, 1).ok);
}

TEST(Text, ColumnValues) {
    // The members are separator kind, column count and chosen column, the column counting from 1.
    // A decimal comma is read as a point.
    TTextLayout blank{2, 2, 1};
    EXPECT_EQ(TextColumnValue(CleanTextLine("1,5 2,5"), blank).value, 1.5);
    blank.TextColumn = 2;
    EXPECT_EQ(TextColumnValue(CleanTextLine("1,5 2,5"), blank).value, 2.5);
    TTextLayout tab{0, 3, 2};
    // The colons are removed before the number is read, so 12:30:01 becomes 123001 and not a time
    // in seconds.
    EXPECT_EQ(TextColumnValue(CleanTextLine("7\t12:30:01\t9"), tab).value, 123001);
    tab.TextColumn = 3;
    // A missing column is empty: no number, not 0.
    EXPECT_EQ(TextColumnValue(CleanTextLine("7\t8"), tab).fault, shared::NumberFault::Empty);
}

TEST(Text, PreviewAndConversion) {
    std::string file = "header\r\n";
    // Line i = 7 holds 40000, which is beyond 16 bits. After i = 50 come a line of blanks and a
    // TAB and an empty line, neither of which may become a sample.
    for (int i = 0; i < 4100; ++i) {
        file += std::to_string(i) + "\t" + (i == 7 ? "40000" : std::to_string(i % 200 - 100)) + "\r\n";
        if (i == 50) file += " \t \r\n\r\n";
    }
    TTextReader r({0, 2, 2});
    TConversionSettings st;
    st.rate = 250;
    st.offset = 1;
    st.channel = 2;
    st.gain = 1.5;
    st.zeroAdjust = 5;
    MemorySource src(file);
    ASSERT_EQ(r.parse(src, st), "");
    const auto rows = r.preview(src, st);
    ASSERT_EQ(rows[0].size(), 4000u);
    EXPECT_EQ(rows[0][7], 32000); // limited in the preview only
    // The preview leaves out gain and zero shift: i = 8 gives 8 - 100 = -92 and stays -92 although
    // the gain is 1.5.
    EXPECT_EQ(rows[0][8], -92);
    TMemorySampleSink sink;
    st.gain = 0.5;
    const auto out = r.convert(src, st, sink, {});
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(sink.words.size(), 4100u + 4u); // the line of blanks and TABs is passed over
    // Round(v x 0.5 + 5 x 4096 / 100): v = -100 gives -50 + 204.8 = 154.8 -> 155.
    EXPECT_EQ(sink.words[0], 155);
    // 40000 x 0.5 + 204.8 = 20204.8, so the value too large for the preview fits here and is not
    // limited.
    EXPECT_EQ(sink.words[7], 20205);
    // The first sample behind the two passed-over lines: -24.5 + 204.8 = 180.3, rounded to 180. A
    // passed-over line taken as data would shift it.
    EXPECT_EQ(sink.words[51], static_cast<std::int16_t>(std::nearbyint((51 - 100) * 0.5 + 204.8)));
    // The sampling rate is the first of the four words that close the sample file.
    EXPECT_EQ(sink.words[4100], 250);
    st.gain = 1;
    TMemorySampleSink sink2;
    EXPECT_FALSE(r.convert(src, st, sink2, {}).ok); // 40000 does not fit
    // The values before line i = 7 do fit, yet none of them reaches the sink: a conversion that
    // fails leaves no partial output.
    EXPECT_TRUE(sink2.words.empty());
}

TEST(Text, FewerThan4000DataLinesAreRefused) {
    TTextReader r({3, 1, 1});
    TConversionSettings st;
    st.rate = 500;
    std::string file;
    // An empty line follows each data line. The file has 7998 lines but only 3999 of data, so
    // counting plain lines would accept it; one more data line makes it long enough.
    for (int i = 0; i < 3999; ++i) file += "1\r\n\r\n";
    EXPECT_NE(r.parse(MemorySource(file), st), "");
    file += "2\r\n";
    EXPECT_EQ(r.parse(MemorySource(file), st), "");
    // The rate is examined by parse as well: the same file that passed at 500 Hz is refused at
    // 40000 Hz.
    st.rate = 40000;
    EXPECT_NE(r.parse(MemorySource(file), st), "");
}

// A value no recording holds (not a number, infinite, beyond what the smallest gain brings into the
// sample file) is refused naming its line: among the first 4000 data lines when the file is read,
// after them when it is converted, which then writes nothing. Other columns than the chosen one are
// not read.
TEST(Text, ValuesNoRecordingHoldsAreRefusedNamingTheirLine) {
    const std::string tail = " which no recording holds: a sample is a number from -368630000 to 368630000. The "
                             "recording cannot be converted.";
    const std::string end = " The recording cannot be converted.";
    const struct {
        const char* what;
        int dataLine; // 1 = the line after the header line
        std::string line;
        int columns, channel;
        std::string atOpen, atConversion; // "" : accepted
    } rows[] = {
        {"nan", 10, "nan", 1, 1, "Line 11 holds the value \"nan\", which is not a number (nan)." + end, ""},
        {"minus infinity", 20, "-inf", 1, 1, "Line 21 holds the value \"-inf\", which is infinite." + end, ""},
        {"infinity in capitals", 21, "INF", 1, 1, "Line 22 holds the value \"INF\", which is infinite." + end, ""},
        {"1e308", 30, "1e308", 1, 1, "Line 31 holds the value \"1e308\"," + tail, ""},
        {"one past the largest", 40, "368630001", 1, 1, "Line 41 holds the value \"368630001\"," + tail, ""},
        {"the largest negative", 40, "-368630000", 1, 1, "", ""},
        {"nan after the preview", 4050, "nan", 1, 1, "", "Line 4051 holds the value \"nan\", which is not a number (nan)." + end},
        {"nan in the chosen column", 5, "7\tnan", 2, 2,
         "Line 6 holds the value \"nan\" in column 2, which is not a number (nan)." + end, ""},
        {"nan in another column", 5, "nan\t7", 2, 2, "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::string file = "ecg\r\n";
        for (int i = 1; i <= 4100; ++i)
            file += (i == r.dataLine ? r.line : r.columns == 1 ? std::string("100") : std::string("1\t100")) + "\r\n";
        // The casts are needed because braces reject the narrowing from int. One column takes
        // separator kind 3, two take kind 0, the TAB.
        TTextReader reader({static_cast<std::uint8_t>(r.columns == 1 ? 3 : 0), static_cast<std::uint8_t>(r.columns),
                            static_cast<std::uint8_t>(r.channel)});
        TConversionSettings st;
        st.rate = 500;
        st.offset = 1;
        st.channel = r.channel;
        // The smallest gain and the largest zero line offset: -368630000 x 0.0001 + 4096 is -32767.
        st.gain = 0.0001;
        // By the rule 100 x 4096 / 100 this is the shift of 4096; the gain turns -368630000 into
        // -36863, and the sum just fits 16 bits.
        st.zeroAdjust = 100;
        MemorySource src(file);
        EXPECT_EQ(reader.parse(src, st), r.atOpen);
        // A recording refused by parse is not converted; the row is finished.
        if (!r.atOpen.empty()) continue;
        TMemorySampleSink sink;
        const TConversionOutcome out = reader.convert(src, st, sink, {});
        EXPECT_EQ(out.ok, r.atConversion.empty()) << out.error;
        EXPECT_EQ(out.error, r.atConversion);
        if (!out.ok) {
            EXPECT_TRUE(sink.words.empty());
        }
    }
}
