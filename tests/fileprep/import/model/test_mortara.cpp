#include <gtest/gtest.h>

#include <fstream>

#include "ReaderTables.h"
#include "fileprep/import/DynaRecord.h"
#include "fileprep/import/MortaraRecord.h"
#include "support/TestFiles.h"

using namespace pramo;
using readertables::expectedWords;
using readertables::fixtureBytes;
constexpr auto lead = readertables::onChannel;

namespace {

// A small record: `leads` leads of `values` values, 100 a line (value i of lead k is k x 1000 + i % 200 - 100);
// `gap` lines between a closing tag and the next lead's "<sequence>" line, which precedes its code line.
struct MortaraText {
    int leads = 2;
    int values = 10200;
    int gap = 3;
    std::string valueLinePrefix;  // put before every value line
    std::string openingTag = "<digits>";
    int badLine = -1;             // this value line of lead 1 gets `badToken` for its last value
    std::string badToken;
    bool closeLast = true;
    std::string bytes() const {
        std::string s = "<?xml version=\"1.0\"?>\n<AnnotatedECG>\n<sequence>\n<increment value=\"0.004\" unit=\"s\"/>\n"
                        "</sequence>\n";
        for (int k = 1; k <= leads; ++k) {
            s += "<sequence>\n<code code=\"LEAD_" + std::to_string(k) + "\"/>\n<value>\n" + openingTag + "\n";
            for (int l = 0; l * 100 < values; ++l) {
                std::string line = valueLinePrefix;
                for (int i = l * 100; i < std::min(values, l * 100 + 100); ++i) {
                    if (i > l * 100) line += " ";
                    line += (k == 1 && l == badLine && i == l * 100 + 99) ? badToken
                                                                          : std::to_string(k * 1000 + i % 200 - 100);
                }
                s += line + "\n";
            }
            if (k < leads || closeLast) s += "</digits>\n";
            if (k < leads)
                for (int g = 0; g < gap; ++g) s += "<!-- gap -->\n";
        }
        return s + "</value>\n</sequence>\n</AnnotatedECG>\n";
    }
};

std::string parseText(TMortaraReader& r, const std::string& bytes) {
    MemorySource src(bytes);
    return r.parse(src, {});
}

} // namespace

// Fixture, preview and expected words from tests/fileprep/import/mortara_reference.py.
TEST(Mortara, LeadsOfTheFixture) {
    const std::string bytes = fixtureBytes("mortara.xml");
    TMortaraReader r;
    ASSERT_EQ(parseText(r, bytes), "");
    EXPECT_EQ(r.channelRate(1), 500);
    EXPECT_EQ(r.valuesPerLine(), 39);
    const auto& l = r.leads();
    ASSERT_EQ(l.size(), 3u); // the fourth code stands 25 lines after the last closing tag
    EXPECT_EQ(l[0].code, "MDC_ECG_LEAD_I");
    EXPECT_EQ(l[1].code, "MDC_ECG_LEAD_II");
    EXPECT_EQ(l[2].code, "MDC_ECG_LEAD_V1"); // 17 lines after lead 2's closing tag
    EXPECT_EQ(l[0].firstLine, 20u);
    EXPECT_EQ(l[0].valueLines, 301u);
    EXPECT_EQ(l[2].firstLine, 653u);
    EXPECT_EQ(l[2].valueLines, 275u);
    for (const auto& x : l) EXPECT_FALSE(x.cut);
}

TEST(Mortara, PreviewEqualsTheReference) {
    const std::string bytes = fixtureBytes("mortara.xml");
    MemorySource src(bytes);
    TMortaraReader r;
    ASSERT_EQ(r.parse(src, {}), "");
    const auto rows = r.preview(src, {});
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) EXPECT_EQ(row.size(), 10000u);
    std::ifstream f(testing_support::fixture("mortara_preview.txt"));
    int checked = 0;
    for (int k, i, v; f >> k >> i >> v; ++checked)
        ASSERT_EQ(rows[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(i)], v) << "lead " << k << " position " << i;
    EXPECT_EQ(checked, 720);
    EXPECT_EQ(rows[1][0], 0); // lead 2's lines start with a blank: a hole at the start of each line
    EXPECT_EQ(rows[1][41], 0);
}

TEST(Mortara, ConversionsEqualTheReference) {
    const std::string bytes = fixtureBytes("mortara.xml");
    struct Case {
        const char* expected;
        int lead;
        double gain;
        int zero;
        bool invert;
    } cases[] = {{"mortara_lead1_expected.txt", 1, 1.0, 0, false},
                 {"mortara_lead2_expected.txt", 2, 0.5, 25, true},
                 {"mortara_lead3_expected.txt", 3, 2.5, -10, false}};
    for (const Case& c : cases) {
        TConversionSettings st = lead(c.lead);
        st.gain = c.gain;
        st.zeroAdjust = c.zero;
        st.invert = c.invert;
        TMortaraReader r;
        std::vector<int> percents;
        MemorySource src(bytes);
        ASSERT_EQ(r.parse(src, st), "");
        TMemorySampleSink sink;
        const auto out = r.convert(src, st, sink, [&](int p) { percents.push_back(p); });
        ASSERT_TRUE(out.ok) << out.error;
        EXPECT_EQ(sink.words, expectedWords(c.expected)) << c.expected;
        EXPECT_EQ(percents.back(), 100);
        EXPECT_GT(percents.front(), 1) << "progress counts the lines before the lead too";
    }
}

TEST(Mortara, EveryCutOfTheFixture) {
    TConversionSettings st = lead(2);
    st.gain = 0.5;
    st.zeroAdjust = 25;
    st.invert = true;
    readertables::truncationTable([] { return std::make_unique<TMortaraReader>(); }, fixtureBytes("mortara.xml"), st,
                                  expectedWords("mortara_lead2_expected.txt"), 1024, kMortaraPreview);
    TMortaraReader r;
    EXPECT_EQ(parseText(r, fixtureBytes("dyna.xml")), "Selected file is not a Mortara\x99 holter format compatible file");
}

TEST(Mortara, LeadCountAndTheCodeWindow) {
    struct Case {
        int leads, gap;
        std::size_t found;
        const char* error;
    } cases[] = {{16, 3, 16, ""},
                 {17, 3, 0, "The record holds more than 16 leads."},
                 {2, 18, 2, ""}, // the code on the 20th line after the closing tag
                 {2, 19, 1, ""}};
    for (const Case& c : cases) {
        MortaraText t;
        t.leads = c.leads;
        t.gap = c.gap;
        TMortaraReader r;
        EXPECT_EQ(parseText(r, t.bytes()), c.error) << c.leads << " " << c.gap;
        if (!*c.error) {
            ASSERT_EQ(r.leads().size(), c.found) << c.leads << " " << c.gap;
            EXPECT_EQ(r.leads().back().code, "LEAD_" + std::to_string(c.found));
        }
    }
}

// Expected words by hand: value i of lead k is k x 1000 + i % 200 - 100.
TEST(Mortara, TokensBlanksAndTheOpeningLine) {
    {
        MortaraText t;
        t.valueLinePrefix = " ";
        t.openingTag = "<digits>7 7 7";
        TMortaraReader r;
        const auto words = readertables::convertAll(r, t.bytes(), lead(2));
        ASSERT_EQ(words.size(), 10204u); // without holes, without the values of the opening line
        EXPECT_EQ(words[0], 1900);
        EXPECT_EQ(words[199], 2099);
        MemorySource src(t.bytes());
        const auto rows = r.preview(src, {});
        EXPECT_EQ(rows[1][0], 0); // a hole
        EXPECT_EQ(rows[1][1], 1900);
        EXPECT_LE(rows[1].size(), 10000u);
    }
    {
        // A decimal value after the preview converts; in the preview it refuses the file.
        MortaraText late;
        late.badLine = 101;
        late.badToken = "2.5";
        TMortaraReader r;
        const auto words = readertables::convertAll(r, late.bytes(), lead(1));
        EXPECT_EQ(words[10199], 2); // 2.5 to the even neighbour
        MortaraText early = late;
        early.badLine = 3;
        TMortaraReader e;
        EXPECT_EQ(parseText(e, early.bytes()), "Line 13 of the record holds \"2.5\", which is no whole number.");
    }
    {
        MortaraText t;
        t.badLine = 101;
        t.badToken = "12\t13";
        const std::string bytes = t.bytes();
        MemorySource src(bytes);
        TMortaraReader r;
        ASSERT_EQ(r.parse(src, {}), "");
        TMemorySampleSink sink;
        const auto out = r.convert(src, lead(1), sink, {});
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.error, "Line 111 of the record holds \"12\t13\", which is no number.");
        EXPECT_TRUE(sink.words.empty());
        TMemorySampleSink none;
        EXPECT_EQ(r.convert(src, lead(3), none, {}).error, "The record has no lead 3.");
        TConversionSettings loud = lead(2);
        loud.gain = 20;
        EXPECT_NE(r.convert(src, loud, none, {}).error.find("outside the range of the sample file"), std::string::npos);
        EXPECT_TRUE(none.words.empty());
    }
}

TEST(Mortara, RecordsThatEndEarlyOrAreNotMortara) {
    // Without its closing tag a lead runs to the end: the record's closing lines are no numbers.
    MortaraText open;
    open.leads = 1;
    open.closeLast = false;
    const std::string openBytes = open.bytes();
    MemorySource openSrc(openBytes);
    TMortaraReader r;
    ASSERT_EQ(r.parse(openSrc, {}), "");
    EXPECT_TRUE(r.leads()[0].cut);
    TMemorySampleSink sink;
    EXPECT_EQ(r.convert(openSrc, lead(1), sink, {}).error, "Line 112 of the record holds \"</value>\", which is no number.");
    EXPECT_TRUE(sink.words.empty());

    std::string cut = MortaraText{}.bytes();
    cut.resize(cut.find("</digits>") + 3); // inside lead 1's closing tag, the file's last line
    TMortaraReader c;
    TConversionOutcome o2;
    const auto w2 = readertables::convertAll(c, cut, lead(1), &o2);
    EXPECT_EQ(w2.size(), 10204u);
    EXPECT_EQ(o2.note, "Lead 1 (LEAD_1) has no closing tag or a line that is not whole; its whole lines before it were converted.");

    struct Case {
        std::string bytes;
        const char* error;
    } cases[] = {
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n<AnnotatedECG>\n" + MortaraText{}.bytes(),
         "Selected file is not a Mortara\x99 holter format compatible file"},
        {[] {
             MortaraText s;
             s.values = 5000;
             return s.bytes();
         }(),
         "The selected Mortara\x99 holter record is too short!"},
    };
    for (const Case& c2 : cases) {
        TMortaraReader x;
        EXPECT_EQ(parseText(x, c2.bytes), c2.error);
    }
}

// A record refused after some leads were read (found by fuzzing: it converted all the same), and one of
// 17 leads: neither converts anything.
TEST(Mortara, ARefusedRecordConvertsNothing) {
    const std::string found = testing_support::readFile(testing_support::fixture("hostile/mortara_refused_after_leads.xml"));
    MortaraText many;
    many.leads = 17;
    for (const std::string& bytes : {found, many.bytes()}) {
        MemorySource src(bytes);
        TMortaraReader r;
        EXPECT_NE(r.parse(src, {}), "");
        EXPECT_EQ(r.channelCount(), 0);
        TMemorySampleSink sink;
        const auto out = r.convert(src, lead(1), sink, {});
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(sink.words.empty());
    }
}
