/*
 * Checks the Dyna-Vision XML reader on a reference fixture and on small files built line by line.
 * The reader works by lines: parse reads the header, finds the measurement section and already
 * reads the sample lines of the preview, so a fault among those refuses the file, while a later
 * one appears only in convert. The built files give channel c at instant k the value 10 x k + c,
 * which lets expected words and the line numbers in messages be worked out by hand. Conversions
 * write to a memory sink, which must stay empty after a failure.
 */
#include <gtest/gtest.h>

#include "ReaderTables.h"
#include "fileprep/import/DynaRecord.h"
#include "fileprep/import/HeaderChecks.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/sys/PathText.h"

using namespace pramo;
using readertables::expectedWords;
using readertables::fixtureBytes;
// Used like a function: channel(3) gives conversion settings that select channel 3, counted from
// 1.
constexpr auto channel = readertables::onChannel;

namespace {

const char* const kIds[12] = {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};

// A small Dyna-Vision file: the header lines, twelve channel lines, `samples` realtime lines whose value
// for channel c at instant k is 10 x k + c, then enough closing lines for `lines` lines in all.
struct DynaText {
    // Kept as text so that a test can write a rate that is no number or has blanks around it.
    std::string rate = "500";
    std::string measurementTag = "\t<measurement>";
    std::string patient = "<patient name=\"Roe\" id=\"7\" />";
    int samples = 1200;
    // A least number of lines: a file that is already longer gets no padding.
    int lines = 3300;
    int brokenSample = -1; // this instant's line lacks channel V6
    std::string bytes() const {
        std::vector<std::string> l = {"<?xml version=\"1.0\"?>", "<rstechmedic>", "<version value=\"1.01\" />", "<rec>",
                                      "<start>19991231_235958</start>", "<setup>",
                                      "<samplerate value=\"" + rate + "\" />", patient, "</setup>",
                                      "\t<realtime_signals>", "\t\t<channels>"};
        for (int c = 0; c < 12; ++c)
            l.push_back(std::string("\t\t<channel id=\"") + kIds[c] + "\" unit=\"mV\" desc=\"D" + std::to_string(c + 1) + "\" />");
        l.push_back("\t</realtime_signals>");
        l.push_back(measurementTag);
        for (int k = 0; k < samples; ++k) {
            std::string s = "\t\t<realtime";
            // c counts from 0 here, hence the + 1 in the value. The broken instant keeps its line
            // and its other eleven values; only V6 is left out.
            for (int c = 0; c < 12; ++c)
                if (!(k == brokenSample && c == 11)) s += std::string(" ") + kIds[c] + "=\"" + std::to_string(10 * k + c + 1) + "\"";
            l.push_back(s + " />");
        }
        l.push_back("\t</measurement>");
        while (static_cast<int>(l.size()) < lines) l.push_back("<!-- -->");
        std::string out;
        for (const auto& x : l) out += x + "\n";
        return out;
    }
};

} // namespace

// Fixture and expected words from tests/fileprep/import/dyna_reference.py.
TEST(Dyna, HeaderOfTheFixture) {
    const std::string bytes = fixtureBytes("dyna.xml");
    MemorySource src(bytes);
    // The header check reads the same source before parse does, so parse must not depend on where
    // an earlier reading ended.
    EXPECT_TRUE(CheckRecordingHeader(rfDyna, src, {}).accepted());
    TDynaReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const TDynaHeader& h = r.header();
    EXPECT_EQ(h.version, "1.01");
    EXPECT_EQ(h.date, "2026/12/14");
    EXPECT_EQ(h.time, "08:30:15");
    EXPECT_EQ(h.rate, 250.0); // written "250,0"
    EXPECT_EQ(h.channels[0].id, "I");
    EXPECT_EQ(h.channels[3].id, "aVR");
    EXPECT_EQ(h.channels[3].description, "Lead aVR no. 4");
    EXPECT_EQ(h.channels[11].unit, "uV");
    EXPECT_EQ(h.patient, (std::vector<std::string>{"  name = Doe", "  firstname = Jane", "  birth = 19700101",
                                                   "  sex = F", "  height = 170", "  weight = 60"}));
    // Channel 4 counts from 1, so the page describes channels[3], which is aVR.
    const TInfoPage page = DynaInfo(h, 4, "/data/rec.xml", "14.12.2026", "10:00:00");
    EXPECT_EQ(page.name, platform::sys::pathInText("rec.xml"));
    EXPECT_EQ(page.selected, "Selected channel  =  4");
    const TInfoRows file = {{"File Created (date)", "14.12.2026"}, {"File Created (time)", "10:00:00"},
                            {"Record Created (date)", "2026/12/14"}, {"Record Created (time)", "08:30:15"},
                            {"XML version", "1.01"}, {"Number of ECG channels", "12"},
                            {"Sampling frequency", "250 Hz"}};
    EXPECT_EQ(page.file, file);
    EXPECT_EQ(page.channel, (TInfoRows{{"Signal Name", "aVR"}, {"Description", "Lead aVR no. 4"}, {"Units", "uV"}}));
    EXPECT_EQ(page.memo, h.patient);
}

TEST(Dyna, PreviewAndConversionEqualTheReference) {
    const std::string bytes = fixtureBytes("dyna.xml");
    MemorySource src(bytes);
    TDynaReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    auto rows = r.preview(src, {});
    ASSERT_EQ(rows.size(), 12u);
    const auto ch12 = expectedWords("dyna_ch12_expected.txt");
    // 3300 samples and four closing words. As an assertion that stops the test, it also keeps the
    // indexing below within range.
    ASSERT_EQ(ch12.size(), 3304u);
    ASSERT_EQ(rows[11].size(), 1000u);
    // With the default settings a converted word equals the value in the file, so the expected
    // words of channel 12 serve as preview values too.
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(rows[11][i], ch12[i]) << i; // marker lines are not samples
    TConversionSettings base;
    base.baseline = 100;
    rows = r.preview(src, base);
    // The baseline is subtracted in the preview as well, not just in the conversion.
    EXPECT_EQ(rows[11][0], ch12[0] - 100.0);

    struct Case {
        const char* expected;
        TConversionSettings st;
    } cases[] = {{"dyna_ch2_expected.txt", {}}, {"dyna_ch12_expected.txt", channel(12)}};
    // The first case changes each setting at once, so that a wrong order of baseline, gain, zero
    // line and inversion would show in the words.
    cases[0].st.channel = 2;
    cases[0].st.baseline = 100;
    cases[0].st.gain = 1.5;
    cases[0].st.zeroAdjust = 10;
    cases[0].st.invert = true;
    for (const Case& c : cases) {
        TDynaReader fresh;
        EXPECT_EQ(readertables::convertAll(fresh, bytes, c.st), expectedWords(c.expected)) << c.expected;
    }
}

TEST(Dyna, EveryCutOfTheFixture) {
    TConversionSettings st;
    st.channel = 2;
    st.baseline = 100;
    st.gain = 1.5;
    st.zeroAdjust = 10;
    st.invert = true;
    // The table gets a function that makes readers, so a cut need not inherit the header of
    // another one.
    readertables::truncationTable([] { return std::make_unique<TDynaReader>(); }, fixtureBytes("dyna.xml"), st,
                                  expectedWords("dyna_ch2_expected.txt"));
    // Another format's file.
    const std::string csv = fixtureBytes("cardiax.csv");
    MemorySource other(csv);
    const THeaderCheck c = CheckRecordingHeader(rfDyna, other, {});
    EXPECT_EQ(c.verdict, TCheckVerdict::Refused);
    EXPECT_EQ(WrongFormatText(c.phrase), "Selected file is not a Dyna-Vision\x99 XML format compatible file");
}

TEST(Dyna, RateTextsAndPatientLines) {
    struct Case {
        const char* text;
        double rate;
    } rates[] = {{"500", 500}, {"250.5", 250.5}, {"250,5", 250.5}, {" 1000 ", 1000}};
    for (const Case& c : rates) {
        DynaText t;
        t.rate = c.text;
        const std::string bytes = t.bytes();
        MemorySource src(bytes);
        TDynaReader r;
        ASSERT_EQ(r.parse(src, {}), "") << c.text;
        EXPECT_EQ(r.channelRate(1), c.rate) << c.text;
    }
    // 250.5 Hz is written as 250 (half to even) in the trailer.
    DynaText half;
    // The reader keeps the rate as a fraction, but the closing words of a sample file are whole
    // numbers. Half to even takes 250.5 down to 250, where rounding halves up would give 251.
    half.rate = "250.5";
    TDynaReader r;
    TConversionOutcome out;
    readertables::convertAll(r, half.bytes(), {}, &out);
    EXPECT_EQ(out.rate, 250);

    std::string many = "<patient";
    // 31 attributes are one more than the 30 lines that are returned; the last one, a30, is
    // dropped.
    for (int i = 0; i < 31; ++i) many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    const auto lines = DynaPatientLines(many + " />"); // 62 double quotes
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[0], "  a0 = 0");
    EXPECT_EQ(lines[29], "  a29 = 29");
    EXPECT_EQ(DynaPatientLines("<p x=\"1\" y=\"2"), (std::vector<std::string>{"  x = 1"})); // an odd quote is no pair
}

// Expected words by hand: channel c at instant k is 10 k + c.
TEST(Dyna, SectionsMarkersAndBaseline) {
    // Tabs before or after the tag do not hide the section.
    for (const char* tag : {"<measurement>", "\t<measurement>", "\t\t\t<measurement>\t"}) {
        DynaText t;
        t.measurementTag = tag;
        TConversionSettings st = channel(3);
        TDynaReader r;
        const auto words = readertables::convertAll(r, t.bytes(), st);
        ASSERT_EQ(words.size(), 1204u) << tag;
        EXPECT_EQ(words[0], 3);
        // Instant 1199 of channel 3 is 10 x 1199 + 3 = 11993, and a baseline of 100 makes it
        // 11893.
        EXPECT_EQ(words[1199], 11993);
        st.baseline = 100;
        TDynaReader b;
        EXPECT_EQ(readertables::convertAll(b, t.bytes(), st)[1199], 11893) << "100 lower";
    }
    // A section of fewer than 1000 sample lines: the preview ends at its closing tag, or at the end of
    // the file when the tag is missing (the lines then decide whether the file is long enough).
    for (bool closed : {true, false}) {
        DynaText few;
        few.samples = 300;
        std::string bytes = few.bytes();
        // This removes everything from the closing tag on, padding included, and leaves 325 lines.
        // The empty lines added next bring the file back above the least length without adding
        // samples.
        if (!closed) bytes.erase(bytes.find("\t</measurement>"));
        bytes += std::string(3300, '\n');
        MemorySource src(bytes);
        TDynaReader r;
        ASSERT_EQ(r.parse(src, {}), "") << closed;
        const auto rows = r.preview(src, {});
        ASSERT_EQ(rows[0].size(), 300u) << closed;
        // The last instant is 299 and the row is channel 1: 10 x 299 + 1 = 2991.
        EXPECT_EQ(rows[0][299], 2991);
    }
    // Blanks are not trimmed: no section is found.
    DynaText blanks;
    blanks.measurementTag = "  <measurement>";
    const std::string bytes = blanks.bytes();
    MemorySource src(bytes);
    TDynaReader r;
    EXPECT_EQ(r.parse(src, {}), "The file holds no measurement section (\"<measurement>\").");
}

TEST(Dyna, Refusals) {
    struct Case {
        DynaText text;
        const char* error;
    };
    std::vector<Case> cases;
    DynaText shortFile;
    // 3199 lines are refused, while the 3300 of the default text are enough.
    shortFile.lines = 3199;
    shortFile.samples = 100;
    cases.push_back({shortFile, "Data file is too short."});
    DynaText noRate;
    noRate.rate = "fast";
    cases.push_back({noRate, "The sampling rate on line 7 of the file (\"fast\") is no number."});
    DynaText zeroRate;
    zeroRate.rate = "0";
    cases.push_back({zeroRate, "Invalid sampling rate: 0 Hz.\r\n(The sampling rate must be 1 to 32767 Hz.)"});
    DynaText brokenInPreview;
    brokenInPreview.brokenSample = 5;
    cases.push_back({brokenInPreview, "Line 31 of the file holds no integer value of channel \"V6\"."});
    for (const Case& c : cases) {
        const std::string bytes = c.text.bytes();
        MemorySource src(bytes);
        TDynaReader r;
        EXPECT_EQ(r.parse(src, {}), c.error);
    }
    // A fault after the preview stops the conversion and leaves nothing.
    DynaText late;
    late.brokenSample = 1100;
    const std::string bytes = late.bytes();
    MemorySource src(bytes);
    TDynaReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    TMemorySampleSink sink;
    const auto out = r.convert(src, channel(12), sink, {});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, "Line 1126 of the file holds no integer value of channel \"V6\".");
    EXPECT_TRUE(sink.words.empty());
    // Other channels of that line are whole.
    TMemorySampleSink sink1;
    // Convert needs a value only for the selected channel, and the failed run before must not
    // spoil the reader for this one.
    EXPECT_TRUE(r.convert(src, channel(1), sink1, {}).ok);
    // Samples that do not fit the sample file.
    TConversionSettings loud = channel(12);
    // At instant 327 channel 12 holds 3282, and ten times that is 32820, above the 32767 a 16-bit
    // word can hold. This comes long before the broken line at instant 1100, so the range message
    // is the one expected.
    loud.gain = 10;
    TMemorySampleSink sink2;
    const auto o2 = r.convert(src, loud, sink2, {});
    EXPECT_FALSE(o2.ok);
    EXPECT_NE(o2.error.find("outside the range of the sample file"), std::string::npos);
    EXPECT_TRUE(sink2.words.empty());
}

// A file refused at a previewed sample line has read its whole header: it still converts nothing.
TEST(Dyna, ARefusedFileConvertsNothing) {
    DynaText t;
    // Channel 1 is whole on the broken line, so the conversion below cannot fail on a missing
    // value: it is refused because parse did not succeed, and with a message of its own.
    t.brokenSample = 5;
    const std::string bytes = t.bytes();
    MemorySource src(bytes);
    TDynaReader r;
    ASSERT_NE(r.parse(src, {}), "");
    TMemorySampleSink sink;
    const auto out = r.convert(src, channel(1), sink, {});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, "The recording's header has not been read.");
    EXPECT_TRUE(sink.words.empty());
}
