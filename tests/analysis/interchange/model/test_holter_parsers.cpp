// The parse functions of the Holter and logger formats: each fixture against its RRI (and .ema,
// .rec) text written by hand, and the edge cases of each format as tables.
#include <cstring>
#include <filesystem>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConvFixtures.h"
#include "HolterFixtures.h"
#include "analysis/core/EntryTrial.h"
#include "analysis/interchange/HolterParsers.h"

using namespace tavrin;
using convtest::bytesOf;
using convtest::fixtureText;

namespace {
// Every entry gets its own CRLF, the last one too, so the result can be joined straight onto
// further rows, and an empty literal gives an empty line: lines({"800", ""}) is "800\r\n\r\n". The
// line numbers expected in messages rest on this.
std::string lines(std::initializer_list<const char*> ls) {
    std::string s;
    for (const char* l : ls) s += std::string(l) + "\r\n";
    return s;
}
} // namespace

// Table-driven: a case brings either its own bytes or the name of a fixture, and its convert
// function is compared with the expected text byte for byte. The ASSERT stops the whole test at
// the first case that does not convert, so the cases after it go unchecked in that run.
TEST(HolterParsers, FixturesGiveTheHandWrittenFiles) {
    for (const auto& c : convtest::holterCases()) {
        SCOPED_TRACE(c.name);
        const std::string source = c.bytes.empty() ? fixtureText(c.fixture) : c.bytes;
        const TConversion r = c.convert(source);
        ASSERT_EQ(r.Status, TConversion::Converted) << r.Message;
        EXPECT_EQ(r.Rri, fixtureText(c.expected));
        for (const char* ext : {"ema", "rec"}) {
            // Dropping the last three characters leaves the name up to and including its dot, so
            // the expected file must have a three-letter extension: "a.rri" gives "a.ema" and
            // "a.rec".
            const std::string name = std::string(c.expected).substr(0, std::strlen(c.expected) - 3) + ext;
            // Whether the companion file exists on disk is itself the expectation for HasEma and
            // HasRec. Adding or deleting such a fixture therefore changes what this test demands
            // of the converter, without any edit here.
            const bool exists = std::filesystem::exists(testing_support::fixture("interchange/" + name));
            EXPECT_EQ(std::string(ext) == "ema" ? r.HasEma : r.HasRec, exists) << ext;
            if (exists) {
                EXPECT_EQ(std::string(ext) == "ema" ? r.Ema : r.Rec, fixtureText(name)) << ext;
            }
        }
    }
}

// The head's "Q 1000" is a check line: its 1000 appears in none of the expected texts, and time
// starts at the first record after it. In the V case, 800 is written, then 500 + 1100 = 1600 is
// shared out as two intervals of 800, ending at 1600 and 2400. In the A case, 600 + 1000 = 1600 is
// halved and the A's 100 enters no sum.
TEST(HolterParsers, ZymedTxt) {
    const std::string head = lines({"Holter Study: 12", "Q 1000"});
    struct Case {
        const char* name;
        std::string records;
        bool hr;
        double scale;
        std::string rri;
    } cases[] = {
        {"the interval around a V split in two", lines({"Q 800", "V 500", "Q 1100"}), false, 1,
         "800.00\t800.00\r\n1600.00\t800.00\r\n2400.00\t800.00\r\n"},
        {"an A after a V does not replace it", lines({"V 600", "A 100", "Q 1000"}), false, 1,
         "800.00\t800.00\r\n1600.00\t800.00\r\n"},
        {"Q 0 with nothing pending writes nothing", lines({"Q 0", "Q 800"}), false, 1, "800.00\t800.00\r\n"},
        {"scaled and limited to 3000", lines({"Q 1600"}), false, 2, "3000.00\t3000.00\r\n"},
        {"negative taken as its size", lines({"Q -900"}), false, 1, "900.00\t900.00\r\n"},
        {"heart rates", lines({"Q 75"}), true, 1, "800.00\t800.00\r\n"},
        {"other records ignored", lines({"N 700", "  Q 700", "Q  810"}), false, 1, "810.00\t810.00\r\n"},
    };
    // The heart rate case turns 75 into 60000 / 75 = 800 ms, and the scaled one turns 1600 x 2 =
    // 3200 into the limit of 3000. Blanks before the letter make a record another kind of line ("
    // Q 700" gives nothing), while extra blanks after it do no harm ("Q  810").
    for (const auto& c : cases) {
        const TConversion r = ConvertZymedTxt(head + c.records, c.hr, c.scale);
        ASSERT_EQ(r.Status, TConversion::Converted) << c.name << r.Message;
        EXPECT_EQ(r.Rri, c.rri) << c.name;
    }
    // "Study" must be a word of line 1.
    EXPECT_EQ(ConvertZymedTxt("Studying\r\nQ 1\r\nQ 800\r\n", false, 1).Status, TConversion::Notice);
    // Brackets count as word boundaries, so "(Study)" passes where "Studying" does not. The
    // preview accepts a title with no records under it.
    EXPECT_TRUE(ZymedTxtPreview("(Study)\r\n").Accepted);
    const TConversion bad = ConvertZymedTxt(head + lines({"Q 800", "Q 8.5"}), false, 1);
    EXPECT_EQ(bad.Status, TConversion::Failed);
    EXPECT_EQ(bad.Message, "Line 4 (\"Q 8.5\"), record: \"8.5\" is no whole number; the file cannot be converted.");
}

TEST(HolterParsers, BurdickBandAndReplacement) {
    const std::string head = lines({"Msec;Beat;RR;HR", "3723000;1;800;75"});
    // The second value is the column counted from 0, so 2 picks RR in "Msec;Beat;RR;HR". The
    // fourth is 1 where the column holds heart rates. The last two switch the correction on and
    // give its band in percent.
    const TBurdickSettings on{1, 2, 1, 0, true, 20};
    // The head's row supplies the 800 that later rows are judged against, so a band of 20 percent
    // reaches up to 960. 961 lies outside and is replaced from its heart rate, 60000 / 80 = 750,
    // which puts the beat at 800 + 750 = 1550. With a rate of 0 or -1 there is nothing to replace
    // it from, so the row gives no beat, adds no time and leaves 800 as the reference.
    struct Case {
        const char* name;
        std::string rows;
        TBurdickSettings s;
        std::string beats;
    } cases[] = {
        {"960 kept: the bound is in the band", lines({"1;2;960;50"}), on, "800.00\t800.00\r\n1760.00\t960.00\r\n"},
        {"961 replaced from its HR", lines({"1;2;961;80"}), on, "800.00\t800.00\r\n1550.00\t750.00\r\n"},
        {"HR -1 dropped, the next compared with 800", lines({"1;2;1500;-1", "1;2;960;50"}), on,
         "800.00\t800.00\r\n1760.00\t960.00\r\n"},
        {"HR 0 gives no beat", lines({"1;2;1500;0", "1;2;800;0"}), on, "800.00\t800.00\r\n1600.00\t800.00\r\n"},
        {"negative becomes 1, then judged", lines({"1;2;-5;60"}), on, "800.00\t800.00\r\n1800.00\t1000.00\r\n"},
        {"negative becomes 1, correction off", lines({"1;2;-5;60"}), TBurdickSettings{1, 2, 1, 0, false, 20},
         "800.00\t800.00\r\n801.00\t1.00\r\n"},
        {"column beyond the file limited to HR, as heart rates", lines({"1;2;3;60"}),
         TBurdickSettings{1, 5, 1, 1, false, 20}, "800.00\t800.00\r\n1800.00\t1000.00\r\n"},
        {"decimal comma read", lines({"1;2;812,5;60"}), TBurdickSettings{1, 2, 1, 0, false, 20},
         "800.00\t800.00\r\n1612.50\t812.50\r\n"},
        {"a row without a number in the column skipped", lines({"1;2;x;60", "1;2;800;75"}), on,
         "800.00\t800.00\r\n1600.00\t800.00\r\n"},
    };
    // The first line expected of each case comes from the head's 3723000 ms: 3600 + 120 + 3
    // seconds, written without leading zeros as 1:2:3. In the case with column 5, the row's last
    // column is used instead, and its 60 read as a heart rate gives 1000 ms.
    for (const auto& c : cases) {
        const TConversion r = ConvertBurdick(head + c.rows, c.s);
        ASSERT_EQ(r.Status, TConversion::Converted) << c.name << r.Message;
        EXPECT_EQ(r.Rri, "1/1/00\t1:2:3\r\n" + c.beats) << c.name;
    }
    // A last line whose interval leaves the band and whose HR is no number: its interval was read, so
    // it is no footer, and leaving it out is told.
    const TConversion last = ConvertBurdick(head + lines({"1;2;800;75", "1;2;1500;x"}), on);
    // The file still converts: the two good rows are kept and the row left out is reported in a
    // single note, so a caller that ignores Notes would not learn of the missing beat.
    ASSERT_EQ(last.Status, TConversion::Converted) << last.Message;
    EXPECT_EQ(last.Rri, "1/1/00\t1:2:3\r\n800.00\t800.00\r\n1600.00\t800.00\r\n");
    ASSERT_EQ(last.Notes.size(), 1u);
    EXPECT_NE(last.Notes[0].find("1 line of the file holds no number"), std::string::npos) << last.Notes[0];
    EXPECT_NE(last.Notes[0].find("it is line 4 (\"1;2;1500;x\"), where \"x\" is no number."), std::string::npos)
        << last.Notes[0];
    // The header must be exact; the check line must end in a number.
    EXPECT_EQ(ConvertBurdick("Msec, Beat, RR, HR\r\n1, 2, 3, 4\r\n", on).Status, TConversion::Notice);
    const TConversion r = ConvertBurdick(lines({"Msec,Beat,RR,HR", "0,1,800,x"}), on);
    EXPECT_EQ(r.Status, TConversion::Failed);
    EXPECT_EQ(r.Message, "Selected file is not a Burdick\x99 TXB compatible file!\nLine 2: its last field \"x\" is no "
                         "number (the Offset lines before it are skipped).");
    const TBurdickPreview p = BurdickPreview(head);
    ASSERT_TRUE(p.Accepted);
    EXPECT_EQ(p.Memo[0], "Msec\t   Beat\t   RR\t   HR\t   ");
    EXPECT_EQ(p.Memo.back(), "... etc. ...");
}

TEST(HolterParsers, MortaraLoopRowByRow) {
    auto listing = [](const std::string& beats) {
        std::string s = lines({"x", "x", "x", "Patient demographics", "x"});
        for (int i = 6; i <= 22; ++i) s += i == 7 ? "Patient Name: P\r\n" : i == 6 ? "Record Date: 1/2/2003\r\n" : "k: v\r\n";
        return s + lines({"Num Time label Fail", "---"}) + beats;
    };
    // Rate 1000, the first reference from 1 interval: 800.
    const TMortaraSettings on{1000, 1, true, 20};
    // The second field is a running time, so intervals are differences. In the first case 1800 -
    // 800 = 1000 belongs to a V and is written as the reference 800, ending at 1600. In the second
    // the differences are 800, 900 and 1100, and the one after the V is written as 900.
    struct Case {
        const char* name;
        std::string beats;
        TMortaraSettings s;
        std::string rri;
    } cases[] = {
        {"labelled 1000 written as R", lines({"1 0 0", "2 800 0", "3 1800 V"}), on,
         "800.00\t800.00\r\n1600.00\t800.00\r\n"},
        {"after a labelled beat R, correction off", lines({"1 0 0", "2 800 0", "3 1700 V", "4 2800 0"}),
         TMortaraSettings{1000, 1, false, 20}, "800.00\t800.00\r\n1700.00\t900.00\r\n2600.00\t900.00\r\n"},
        {"2000 or more dropped, R kept", lines({"1 0 0", "2 800 0", "3 2800 0", "4 3600 0"}), on,
         "800.00\t800.00\r\n1600.00\t800.00\r\n"},
        {"normal 960 unwritten but counted", lines({"1 0 0", "2 800 0", "3 1760 0", "4 2660 0"}), on,
         "800.00\t800.00\r\n2660.00\t900.00\r\n"},
        {"lines without a numeric time skipped", lines({"a b c", "1 0 0", "x y 0", "2 800 0"}),
         TMortaraSettings{1000, 1, false, 20}, "800.00\t800.00\r\n"},
    };
    // Two ways of leaving out an interval differ in the time column. A dropped 2000 adds nothing,
    // so the next 800 ends at 1600. The unwritten 960 does count, so the next 900 ends at 800 +
    // 960 + 900 = 2660.
    for (const auto& c : cases) {
        const TConversion r = ConvertMortara(listing(c.beats), c.s, "src.txt");
        ASSERT_EQ(r.Status, TConversion::Converted) << c.name << r.Message;
        EXPECT_EQ(r.Rri, "1/2/2003\t\r\n" + c.rri) << c.name;
        EXPECT_EQ(r.OutputName, "P ; 1-2-2003") << c.name;
    }
    // Rate 128: times 0 and 128 are one second apart.
    EXPECT_EQ(ConvertMortara(listing(lines({"1 0 0", "2 128 0"})), TMortaraSettings{128, 1, false, 20}, "s").Rri,
              "1/2/2003\t\r\n1000.00\t1000.00\r\n");
    // Cut before the table or before a numeric time: the notice.
    EXPECT_EQ(ConvertMortara(listing("").substr(0, 200), on, "s").Status, TConversion::Notice);
    EXPECT_EQ(ConvertMortara(listing(lines({"a b c"})), on, "s").Status, TConversion::Notice);
    // A rate of 0 and a first reference taken from 0 intervals are faults of the settings, not of
    // the listing, so both give Failed where an unrecognised listing gives Notice.
    EXPECT_EQ(ConvertMortara(listing(lines({"1 0 0"})), TMortaraSettings{0, 1, true, 20}, "s").Status,
              TConversion::Failed);
    EXPECT_EQ(ConvertMortara(listing(lines({"1 0 0"})), TMortaraSettings{1000, 0, true, 20}, "s").Status,
              TConversion::Failed);
}

// The base name is the patient's name and the record date joined by " ; ". Slashes of both kinds
// become '-', while dots and commas are dropped. "..." and "," therefore leave nothing at all, and
// the source's name without its extension stands in.
TEST(HolterParsers, MortaraNames) {
    struct Case {
        const char* name;
        const char* date;
        const char* base;
    } cases[] = {
        {"Dr. A/B, X", "03/15/2004", "Dr A-B X ; 03-15-2004"},
        {"Back\\slash", "2004", "Back-slash ; 2004"},
        {"...", ",", "src"},
    };
    for (const auto& c : cases) {
        std::string s = lines({"x", "x", "x", "Patient demographics", "x"});
        s += std::string("Patient Name: ") + c.name + "\r\nRecord Date: " + c.date + "\r\n";
        for (int i = 8; i <= 22; ++i) s += "k: v\r\n";
        s += lines({"Num Time label Fail", "-", "1 0 0", "2 800 0"});
        const TConversion r = ConvertMortara(s, TMortaraSettings{1000, 1, false, 20}, "src.txt");
        EXPECT_EQ(r.OutputName, c.base) << c.name;
    }
}

TEST(HolterParsers, MiniLogger) {
    // Three heading lines, which is the 3 passed to the converter as the offset of the first data
    // line. The ON time supplies the first line of the RRI text.
    const std::string head = lines({"# ML2000", "# ON time: 01/02/2003 10:00:00", "#-----"});
    // In the time-out case the blank line and 3500 write no interval and add no time, so 820 ends
    // at 800 + 820 = 1620 and both markers stand at 800. With ';' between the fields a comma is a
    // decimal sign, giving 812.5, while in the nine-column row the commas are the separators.
    struct Case {
        const char* name;
        std::string rows;
        int column;
        std::string rri, ema;
    } cases[] = {
        {"time-outs as markers", lines({"800", "", "3500", "820"}), 0, "800.00\t800.00\r\n1620.00\t820.00\r\n",
         " 8.00000000000000E+0002 1\r\n 8.00000000000000E+0002\t2\r\n"},
        {"quoted, decimal comma with ';'", lines({"\"1\";\"812,5\""}), 1, "812.50\t812.50\r\n", ""},
        {"negative becomes 1", lines({"-3"}), 0, "1.00\t1.00\r\n", ""},
        {"nine columns: the ninth stays out of the eighth", lines({"1,2,3,4,5,6,7,800,9"}), 7, "800.00\t800.00\r\n", ""},
    };
    for (const auto& c : cases) {
        const TConversion r = ConvertMiniLogger(head + c.rows, 3, c.column);
        ASSERT_EQ(r.Status, TConversion::Converted) << c.name << r.Message;
        EXPECT_EQ(r.Rri, "01/02/2003\t10:00:00\r\n" + c.rri) << c.name;
        EXPECT_EQ(r.HasEma, !c.ema.empty()) << c.name;
        EXPECT_EQ(r.Ema, c.ema) << c.name;
    }
    // One more blank line than the 1000 time-outs allowed, so this checks the first count that is
    // refused.
    std::string many = head;
    for (int i = 0; i < 1001; ++i) many += "\r\n";
    TConversion r = ConvertMiniLogger(many, 3, 0);
    EXPECT_EQ(r.Status, TConversion::Failed);
    EXPECT_EQ(r.Message, "Number of Timeouts is more than 1000!");
    r = ConvertMiniLogger(head + lines({"800", "8x0"}), 3, 0);
    EXPECT_EQ(r.Message, "Line 5 (\"8x0\"), Column 1: \"8x0\" is no number; the file cannot be converted.");
    EXPECT_FALSE(MiniLoggerPreview("\r\n# x\r\n").Accepted) << "an empty first line";
    // The preset column is the last numeric one of the first data line.
    const TMiniLoggerPreview p = MiniLoggerPreview(head + lines({"\"a\";\"800\";\"7\";\"x\"", "1;2;3;4"}));
    EXPECT_EQ(p.Offset, 3);
    EXPECT_EQ(p.Column, 2);
    EXPECT_EQ(p.Memo[3], "\"a\"\t   \"800\"\t   \"7\"\t   \"x\"\t   ");
}

TEST(HolterParsers, ReynoldsDat) {
    const TReynoldsSettings all{true, true, true, true}, none{false, false, false, false};
    // Keeps the fixture's first 132 bytes as the header and appends each word low byte first. A
    // word holds the class in its top three bits and the interval in ms in the other thirteen:
    // 0x4320 is class 2 with 0x320 = 800, and 0xA002 is class 5 with 2.
    auto v8307 = [](std::initializer_list<int> words) {
        std::string s = convtest::reynolds8307().substr(0, 132);
        for (int w : words) s += bytesOf({w & 0xFF, w >> 8});
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        TReynoldsSettings s;
        std::string beats;
    } cases[] = {
        {"class 2 kept", v8307({0x4320}), all, "800\t800\r\n"},
        {"aberrant removed: the next sum is its own", v8307({0x4320, 0x6320, 0x4334}), all, "800\t800\r\n1620\t820\r\n"},
        {"aberrant kept", v8307({0x6320}), none, "800\t800\r\n"},
        {"classes 0 and 7 never", v8307({0x0320, 0xE320}), none, ""},
        {"classes 4, 5, 6 kept when not removed", v8307({0x8001, 0xA002, 0xC003}), none, "1\t1\r\n3\t2\r\n6\t3\r\n"},
    };
    // A removed beat takes its interval out of the running time as well: after 800, with the
    // aberrant 800 gone, 820 ends at 1620 and not at 2420. A file whose beats are all left out
    // still converts, with the start line alone.
    for (const auto& c : cases) {
        const TConversion r = ConvertReynoldsDat(c.bytes, c.s);
        ASSERT_EQ(r.Status, TConversion::Converted) << c.name << r.Message;
        EXPECT_EQ(r.Rri, "xx/xx/xx\t8:30:00\r\n" + c.beats) << c.name;
    }
    // Builds a header of 128 bytes and one block of 128, padded with zeros. The block starts with
    // four bytes of its own, the second being k, and k counts those four too: 6 means one beat of
    // two bytes, and 128 means (128 - 4) / 2 = 62 beats.
    auto v825 = [](int k, std::initializer_list<int> beatBytes) {
        std::string s = convtest::reynolds825().substr(0, 128) + bytesOf({1, k, 0, 0});
        for (int b : beatBytes) s += static_cast<char>(b);
        s.resize(256, '\0');
        return s;
    };
    // Paced class-0 beat: kept only when paced beats stay.
    EXPECT_EQ(ConvertReynoldsDat(v825(6, {0x20, 0x68}), none).Rri, "xx/xx/xx\t8:5:00\r\n812.50\t812.50\r\n");
    // The same bytes as above under the other settings: the beat goes and the start line stays. In
    // the kept form 0x68 = 104 stands for 104 x 1000 / 128 = 812.5 ms, and the 2000 ms of the next
    // check are 256 such steps.
    EXPECT_EQ(ConvertReynoldsDat(v825(6, {0x20, 0x68}), all).Rri, "xx/xx/xx\t8:5:00\r\n");
    EXPECT_EQ(ConvertReynoldsDat(v825(6, {0x42, 0x00}), all).Rri, "xx/xx/xx\t8:5:00\r\n2000.00\t2000.00\r\n");
    EXPECT_EQ(ConvertReynoldsDat(v825(128, {}), all).Status, TConversion::Converted) << "62 beats fill the block";
    // Counts that cannot describe a block: 3 and 0 are less than its own four bytes, 129 and 200
    // more than its 128.
    for (int k : {3, 0, 129, 200}) {
        const TConversion r = ConvertReynoldsDat(v825(k, {}), all);
        EXPECT_EQ(r.Status, TConversion::Failed) << k;
        EXPECT_THAT(r.Message, testing::HasSubstr("beat count")) << k;
    }
    // A file cut inside a block has already been recognised by its header, so it gives Failed. One
    // cut inside the header, or with another opening text, is not recognised and gives Notice.
    EXPECT_EQ(ConvertReynoldsDat(v825(6, {0x42, 0}).substr(0, 200), all).Status, TConversion::Failed) << "cut block";
    EXPECT_EQ(ConvertReynoldsDat(convtest::reynolds825().substr(0, 100), all).Status, TConversion::Notice);
    EXPECT_EQ(ConvertReynoldsDat("Rxsearch" + std::string(200, ' '), all).Status, TConversion::Notice);
    // Previews: the duration over midnight, the BCD start.
    EXPECT_EQ(ReynoldsDatPreview(convtest::reynolds8307()).Memo,
              (std::vector<std::string>{"Data format compatible with Pathfinder v8.307 onwards.", "",
                                        "Research Pathfinder export" + std::string(38, ' '), "PATIENT1",
                                        "Start time (hour:minute):\t8:30", "Record duration (hour:minute):\t23:0"}));
    // The preview pads the start time to 08:05, while the converted text writes the same time as
    // 8:5:00.
    EXPECT_EQ(ReynoldsDatPreview(convtest::reynolds825()).Memo.back(), "Start time (hour:minute):\t08:05");
}

// The first row passes as the start of the list and its 0.800 is written nowhere. From the second
// row on, the middle field is an interval in seconds: 0.812 becomes 812 ms, 3.5 is limited to 3000
// and -0,5 is taken as its size, 500. Classes 1 and 10 go even when no removal is asked for, and
// add no time, so the 0.7 after them ends at 700.
TEST(HolterParsers, ReynoldsTxt) {
    const std::string first = "0.000 0.800 2\r\n";
    const TReynoldsSettings keepAll{false, false, false, false};
    struct Case {
        const char* name;
        std::string rows;
        std::string rri;
    } cases[] = {
        {"0.812 s", "0.8 0.812 2\r\n", " 8.12000000000000E+0002\t 8.12000000000000E+0002\r\n"},
        {"3.5 s limited to 3000", "0.8 3.5 2\r\n", " 3.00000000000000E+0003\t 3.00000000000000E+0003\r\n"},
        {"decimal comma, negative", "0.8 -0,5 2\r\n", " 5.00000000000000E+0002\t 5.00000000000000E+0002\r\n"},
        {"class 1 and 10 always removed", "0.8 0.8 1\r\n0.8 0.8 10\r\n0.8 0.7 6\r\n",
         " 7.00000000000000E+0002\t 7.00000000000000E+0002\r\n"},
    };
    for (const auto& c : cases) {
        const TConversion r = ConvertReynoldsTxt(first + c.rows, keepAll);
        ASSERT_EQ(r.Status, TConversion::Converted) << c.name << r.Message;
        EXPECT_EQ(r.Rri, c.rri) << c.name;
    }
    // The first two rows serve to recognise the format, so too few fields in row 1, or a class of
    // "2.0" or 11 in row 2, gives Notice. The same kind of fault from row 3 on gives a message
    // naming the line and the field.
    EXPECT_EQ(ConvertReynoldsTxt("1 2\r\n0 1 2\r\n", keepAll).Status, TConversion::Notice);
    EXPECT_EQ(ConvertReynoldsTxt(first + "0 1 2.0\r\n", keepAll).Status, TConversion::Notice);
    EXPECT_EQ(ConvertReynoldsTxt(first + "0 1 11\r\n", keepAll).Status, TConversion::Notice);
    EXPECT_EQ(ConvertReynoldsTxt(first + "0 1 2\r\n0 1 x\r\n", keepAll).Message,
              "Line 3 (\"0 1 x\"), beat class: \"x\" is no number; the file cannot be converted.");
    EXPECT_EQ(ConvertReynoldsTxt("a b c\r\n0 1 2\r\n", keepAll).Status, TConversion::Failed);
}

TEST(HolterParsers, BeaLabelMachine) {
    // Cuts off the first line of the converted text, so the wanted strings below hold beats alone.
    // The status is not checked here; a refused file would show up as a mismatch in the text.
    auto run = [](std::initializer_list<const char*> ls, TBeaSettings s) {
        std::string r = ConvertBea(lines(ls), s).Rri;
        return r.substr(r.find('\n') + 1);
    };
    const TBeaSettings excl{true, true, true, false, 20};
    // Times are counted from the first beat. With an APC at 1500 left out, 2600 - 1000 = 1600 is
    // split into two of 800; kept, it gives 500 and 1100. A SUBTYPE at 1400 is passed over between
    // normal beats, but when an artefact follows, it bounds the intervals: 1400 - 1000 = 400 and
    // 1900 - 1400 = 500.
    struct Case {
        const char* name;
        std::string got, want;
    } cases[] = {
        {"three normal beats", run({"1000 NORMAL", "1800 NORMAL", "2600 NORMAL"}, excl),
         " 8.00000000000000E+0002 800\r\n 1.60000000000000E+0003 800\r\n"},
        {"APC split", run({"1000 NORMAL", "1500 APC", "2600 NORMAL"}, excl),
         " 8.00000000000000E+0002 800\r\n 1.60000000000000E+0003 800\r\n"},
        {"APC kept", run({"1000 NORMAL", "1500 APC", "2600 NORMAL"}, TBeaSettings{false, true, true, false, 20}),
         " 5.00000000000000E+0002 500\r\n 1.60000000000000E+0003 1100\r\n"},
        {"SUBTYPE merged", run({"1000 NORMAL", "1400 SUBTYPE", "1800 NORMAL"}, excl),
         " 8.00000000000000E+0002 800\r\n"},
        {"SUBTYPE then artefact", run({"1000 NORMAL", "1400 SUBTYPE", "1600 ARFCT", "1900 NORMAL"}, excl),
         " 4.00000000000000E+0002 400\r\n 9.00000000000000E+0002 500\r\n"},
        {"RHYTHM and AUX never beats", run({"1000 NORMAL", "1500 RHYTHM", "1600 AUX", "1800 NORMAL"},
                                             TBeaSettings{false, false, false, false, 20}),
         " 8.00000000000000E+0002 800\r\n"},
        {"a line without a time ends the list", run({"1000 NORMAL", "1800 NORMAL", "end of list", "2600 NORMAL"}, excl),
         " 8.00000000000000E+0002 800\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;

    // Correction on, d = 20, R0 = (4200 - 1800) / 3 = 800 from the preview's normal beats: 961 becomes 800,
    // 960 stays, 479 becomes 800.
    const TBeaSettings on{true, true, true, true, 20};
    // The raw intervals are 800, 961, 960 and 479, against a band of 640 to 960 with both bounds
    // inside. The time column adds up what is written, not the beat times, so it ends at 800 + 800
    // + 960 + 800 = 3360 although the last beat lies 3200 ms after the first.
    EXPECT_EQ(run({"1000 NORMAL", "1800 NORMAL", "2761 NORMAL", "3721 NORMAL", "4200 NORMAL"}, on),
              " 8.00000000000000E+0002 800\r\n 1.60000000000000E+0003 800\r\n 2.56000000000000E+0003 960\r\n"
              " 3.36000000000000E+0003 800\r\n");
    // Fewer than two normal beats in the preview: the first interval is the reference.
    EXPECT_EQ(run({"1000 NORMAL", "1500 APC", "2600 SUBTYPE", "3600 SUBTYPE"},
                  TBeaSettings{false, false, true, true, 20}),
              " 5.00000000000000E+0002 500\r\n 1.00000000000000E+0003 500\r\n 1.50000000000000E+0003 500\r\n");
    // From the eleventh interval the reference is the mean of the last ten, this one included.
    std::string eleven = "0 NORMAL\r\n";
    // Ten beats a second apart after the one at 0 give ten intervals, so the 11500 added below
    // makes the eleventh, the first to be judged by the moving mean. The expected end time is 999
    // + 9 x 1000 + 1050 = 11049.
    for (int i = 1; i <= 10; ++i) eleven += std::to_string(i * 1000) + " NORMAL\r\n";
    eleven += "11500 NORMAL\r\n";
    const std::string r = ConvertBea(eleven, on).Rri;
    // The first 999 (from time 1) has left the window: nine 1000 and 1500 give 1050, and 1500 lies
    // above 1.2 x 1050 = 1260.
    EXPECT_THAT(r, testing::EndsWith(" 1.10490000000000E+0004 1050\r\n"));
    EXPECT_EQ(ConvertBea("1000 NORMAL 2\r\n", on).Status, TConversion::Notice);
    EXPECT_EQ(ConvertBea("x NORMAL\r\n", on).Status, TConversion::Notice);
    EXPECT_EQ(ConvertBea("1000\r\n", on).Status, TConversion::Notice);
}

// Beat times that do not follow the time before them write no interval across them, each told by its
// line: ".5" on line 6 of a list near 36,000,000 ms, which the list goes on from the beat before (left
// out as if it were not there), and a clock set back an hour at line 40, from which the list goes on
// (the count starts again there). Every interval written is a beat's own, above 0 ms; a list that
// kept the old way wrote -36,003,xxx ms at line 6 and a day's worth less an hour after it.
TEST(HolterParsers, BeaTimesOutOfOrderWriteNoIntervalAcrossThem) {
    // The product is taken modulo 90 before 760 is added, so intervals run from 760 to 849 ms; k =
    // 1 gives 797. As 37 and 90 share no factor, the 59 values used are all different, and a lost,
    // doubled or shifted interval shows in the comparison.
    auto rrOf = [](int k) { return 760 + k * 37 % 90; };
    std::vector<long long> beat = {36000000};
    // Beat 38 is set back by an hour less its own interval, and the beats after it build on that
    // earlier time, so the clock goes back once and then runs on normally.
    for (int k = 1; k < 60; ++k) beat.push_back(beat.back() + rrOf(k) - (k == 38 ? 3600000 : 0));
    std::string bea;
    for (size_t k = 0; k < beat.size(); ++k) {
        if (k == 5) bea += ".5 NORMAL\r\n";
        bea += std::to_string(beat[k]) + " NORMAL\r\n";
    }
    const TConversion r = ConvertBea(bea, TBeaSettings{});
    ASSERT_EQ(r.Status, TConversion::Converted) << r.Message;
    std::vector<double> want;
    // 58 intervals are wanted: the one into beat 38 would span the restart. The one into beat 5
    // stays, because with the stray line left out it runs from beat 4 as usual.
    for (int k = 1; k < 60; ++k)
        if (k != 38) want.push_back(rrOf(k));
    std::vector<double> got;
    // The stream takes the name of the helper above and hides it for the rest of this test. The
    // text's first line is skipped, and in each row the number after the last blank is the
    // interval.
    std::istringstream lines(r.Rri.substr(r.Rri.find('\n') + 1));
    for (std::string line; std::getline(lines, line);) got.push_back(std::stod(line.substr(line.rfind(' ') + 1)));
    EXPECT_EQ(got, want);
    EXPECT_EQ(r.Notes,
              (std::vector<std::string>{
                  "The beat time of line 6 (1 ms after " + std::to_string(beat[4]) +
                      " ms) does not follow the time before (the time goes back, repeats the time before or leaps "
                      "more than a day), and the list goes on from that time: the line was left out, with no "
                      "interval across it.",
                  "The beat times of the list start again at line 40 (" + std::to_string(beat[38]) + " ms after " +
                      std::to_string(beat[37]) +
                      " ms), where the time goes back, repeats the time before or leaps more than a day: the record "
                      "joins the 2 parts, each time after a restart starting the count again as the first one does, "
                      "with no interval across a restart."}));
    // Beyond the right numbers, the joined text must also be one that the judging of converted
    // records lets load.
    EXPECT_EQ(JudgeConvertedRri(r.Rri).Kind, TConvertedRecord::Loads);
}

TEST(HolterParsers, MarquetteQrs) {
    // 512 zero bytes stand for the header, and the beats follow as pairs of bytes whose first is
    // the interval in steps of 8 ms: 100 gives 800.
    auto qrs = [](std::initializer_list<int> tail) { return std::string(512, '\0') + bytesOf(tail); };
    // The end mark is no beat.
    EXPECT_EQ(ConvertMarquetteQrs(qrs({0xFF, 0xFF})).Rri, "");
    // A first byte of 0 still writes a row, with an interval of 0.00 and the time unmoved at 800.
    EXPECT_EQ(ConvertMarquetteQrs(qrs({100, 1, 0, 9, 0xFF, 0xFF})).Rri, "800.00\t800.00\r\n800.00\t0.00\r\n");
    // 255 x 8 = 2040 ms before the end mark is a beat.
    EXPECT_EQ(ConvertMarquetteQrs(qrs({100, 1, 0xFF, 0, 0xFF, 0xFF})).Rri, "800.00\t800.00\r\n2840.00\t2040.00\r\n");
    // The end is two bytes 0xFF wherever they start. Reading strictly in pairs would take 7 and
    // the first 0xFF as a beat and miss the mark.
    EXPECT_EQ(ConvertMarquetteQrs(qrs({100, 1, 7, 0xFF, 0xFF})).Rri, "800.00\t800.00\r\n") << "an odd byte before the end mark";
    EXPECT_EQ(ConvertMarquetteQrs(qrs({100, 1, 0xFF, 0xFE})).Status, TConversion::Notice);
    EXPECT_EQ(ConvertMarquetteQrs("\xFF").Status, TConversion::Notice);
}

TEST(HolterParsers, MarquetteMibHeader) {
    auto mib = [](const std::string& date, const std::string& time) {
        return lines({"MIB header", "Patient Name=N"}) + "Start date=" + date + "\r\nStart time=" + time + "\r\n" +
               lines({"End header", "Q 812", "N 800"});
    };
    struct Case {
        const char* date;
        const char* time;
        const char* first;
    } cases[] = {
        {"12.03.2004", "2:05:30 PM", "12/03/2004\t14:05:30"}, {"2004-03-12", "12:30 PM", "2004-03-12\t12:30:00"},
        {"03/12/2004", "12:30 AM", "03/12/2004\t0:30:00"},   {"12.03.2004", "09:15", "12/03/2004\t9:15:00"},
        {"  12.03.2004 ", "  11:59:59   PM ", "12/03/2004\t23:59:59"}, {"12.03.2004", "09.15.30", "12/03/2004\t9:15:30"},
    };
    // Dots in the date become slashes and other separators stay. The hour is written without a
    // leading zero, missing seconds as 00, and the twelve-hour clock is resolved: 12:30 AM is
    // 0:30, 12:30 PM stays 12:30 and 2:05:30 PM is 14:05:30.
    for (const auto& c : cases) {
        const TConversion r = ConvertMarquetteMib(mib(c.date, c.time));
        ASSERT_EQ(r.Status, TConversion::Converted) << c.time;
        EXPECT_EQ(r.Rri, std::string(c.first) + "\r\n800.00\t800.00\r\n") << c.time;
    }
    // Without a start time no first line; a key is found anywhere in the header.
    std::string late = lines({"MIB header"});
    // Pushes the patient's key far down the header, past any short run of leading lines. Of the
    // records after it, 3521 is limited to 3000, while the line without digits and the interval of
    // 0 write nothing.
    for (int i = 0; i < 40; ++i) late += "Filler=x\r\n";
    late += lines({"Patient ID=77", "End header", "Q1", "N 3521", "no digits", "N 0"});
    TConversion r = ConvertMarquetteMib(late);
    EXPECT_EQ(r.Rri, "3000.00\t3000.00\r\n");
    EXPECT_THAT(r.Rec, testing::StartsWith("\r\n77\r\n"));
    // A start time read whole: one that is no time of day refuses the file, naming its line. Its parts
    // are joined by ':' (or '.'): "1,5" is no 1:05, "0x10" no 0:10, "9h05" no 9:05.
    for (const char* time : {"x:30", "2", "9:05:3x PM", "9:O5:33 PM", "24:00", "9:60", "1,5", "0x10", "9h05", "9-05-30"})
        EXPECT_EQ(ConvertMarquetteMib(mib("1.1.2000", time)).Message,
                  "Line 4 (\"Start time=" + std::string(time) + "\"), Start time: \"" + time +
                      "\" is no time of day; the file cannot be converted.")
            << time;
    // Found by fuzzing: a start time of hours alone read past its end. The fuzzer's file breaks an
    // "End header" line with bytes 0 after its 7th character, on line 18: it ends there.
    EXPECT_EQ(ConvertMarquetteMib(convtest::fixtureText("fuzz_mib_hours_only.mib")).Message,
              "Line 18 holds binary data (its character 8 is the byte 0, which no text holds); the file cannot be "
              "converted.");
    EXPECT_EQ(ConvertMarquetteMib(lines({"MIB header", "Start time=1:00"})).Status, TConversion::Notice) << "no end";
    EXPECT_EQ(ConvertMarquetteMib(lines({"MIB header", "End header", "N 812", "N 800"})).Status, TConversion::Notice)
        << "check line without Q";
    std::string far(31, '\n');
    EXPECT_EQ(ConvertMarquetteMib(far + lines({"MIB header", "End header", "Q 1", "N 800"})).Status,
              TConversion::Notice);
}

// A file with a format's first lines and one line of megabytes: each preview shows a bounded part of
// each line (the columns of a cut line as far as it goes), and the column preset of the first data
// line still comes from all of it.
TEST(HolterParsers, PreviewsShowABoundedPartOfEachLine) {
    const std::string huge(std::size_t(3) << 20, 'x');
    // Takes its first list by value and appends to that copy, so the Mortara keys and values can
    // be checked as one list.
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::string text;
    for (int i = 0; i < 40; ++i) text += "800\r\n";
    const struct {
        const char* name;
        std::vector<std::string> shown;
    } cases[] = {
        {"Mini Mitter", MiniLoggerPreview(lines({"# ML2000", "#---", ("\"1\";\"843\";\"" + huge + "\"").c_str(), "\"2\";\"800\";\"\""})).Memo},
        {"Mortara", join(MortaraPreview(lines({"H-Scribe", "4.0", "", "Patient demographics", "---", ("Record Date: " + huge).c_str()})).Keys,
                         MortaraPreview(lines({"H-Scribe", "4.0", "", "Patient demographics", "---", ("Record Date: " + huge).c_str()})).Values)},
        {"Burdick", BurdickPreview(lines({"Msec,Beat,RR,HR", ("3723000,1,800," + huge).c_str()})).Memo},
        {"BEA", BeaPreview(lines({"1000 NORMAL", ("1800 NORMAL " + huge).c_str()})).Memo},
        {"text", TextPreview(huge + "\r\n" + text).Memo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.shown.size(), 2u);
        bool cut = false;
        for (const std::string& l : c.shown) {
            // The 40 characters above the limit leave room for what the preview adds itself, such
            // as the blanks between columns and the " ..." after a cut line.
            EXPECT_LE(l.size(), kPreviewLineChars + 40);
            cut = cut || l.find("xxx ...") != std::string::npos;
        }
        EXPECT_TRUE(cut);
    }
    // The huge field stands in the middle, so the numeric 843 lies far beyond the part shown.
    // Preset column 2 can come only from reading the whole line, while Memo[2], the line after the
    // two heading lines, is still cut.
    const TMiniLoggerPreview ml =
        MiniLoggerPreview(lines({"# ML2000", "#---", ("\"1\";\"" + huge + "\";\"843\"").c_str()}));
    EXPECT_EQ(ml.Column, 2);
    EXPECT_EQ(ml.Memo[2].substr(0, 10), "\"1\"\t   \"xx");
    TCsvSettings excel;
    std::string table = "a,b\r\n";
    // Twelve rows with a cell of 5000 characters: in a table the limit holds for the cell, which
    // ends in " ..." after kPreviewLineChars characters.
    for (int i = 0; i < 12; ++i) table += "1," + huge.substr(0, 5000) + "\r\n";
    const TCsvPreview csv = CsvPreview(table, TCsvKind::Excel, excel);
    ASSERT_TRUE(csv.Accepted);
    EXPECT_EQ(csv.Rows[1][1], huge.substr(0, kPreviewLineChars) + " ...");
}
