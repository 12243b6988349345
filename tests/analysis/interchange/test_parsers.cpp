// The parse functions of the text beat formats: fixtures against RRI texts written by hand (the
// generic text one by text_reference.py), and the edge cases of each format as tables.
#include <algorithm>
#include <filesystem>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConvFixtures.h"
#include "analysis/interchange/ConvertCommon.h"
#include "analysis/interchange/Parsers.h"
#include "fuzz/analysis/interchange/FuzzConvert.h"

using namespace tavrin;
using convtest::csv;
using convtest::fixtureText;

namespace {
std::string crlf(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
} // namespace

TEST(Parsers, FixturesGiveTheHandWrittenFiles) {
    for (const auto& c : convtest::formatCases()) {
        const TConversion r = c.convert(fixtureText(c.fixture));
        ASSERT_EQ(r.Status, TConversion::Converted) << c.name << ": " << r.Message;
        EXPECT_EQ(r.Rri, fixtureText(convtest::expectedName(c.fixture, "RRI"))) << c.name;
        const std::string ema = testing_support::fixture("interchange/" + convtest::expectedName(c.fixture, "ema"));
        EXPECT_EQ(r.HasEma, std::filesystem::exists(ema)) << c.name;
        if (r.HasEma) {
            EXPECT_EQ(r.Ema, testing_support::readFile(ema)) << c.name;
        }
    }
}

TEST(Parsers, Polar) {
    const std::string head = "[Params]\r\nDate=15-03-2004\r\nStartTime=08:00:00\r\n";
    struct Case {
        const char* name;
        std::string text;
        bool hr;
        std::string rri;
        std::string ema;
    } cases[] = {
        {"date with '-' copied, RR mode", head + "[HRData]\r\n812\r\n\r\n790\t5\r\n", false,
         "15-03-2004\t08:00:00\r\n812.00\t812.00\r\n1602.00\t790.00\r\n", ""},
        {"no Date: no first line", "[Params]\r\nStartTime=08:00:00\r\n[HRData]\r\n800\r\n810\r\n", false,
         "800.00\t800.00\r\n1610.00\t810.00\r\n", ""},
        {"mark without note, note naming no mark", head + "StartDelay=0,5\r\n[IntTimes]\r\n0:00:01.5\r\n1:00:00\r\n\r\n[IntNotes]\r\n2\tLate\r\n7\tNobody\r\n\r\n[HRData]\r\n800\r\n800\r\n",
         false, "15-03-2004\t08:00:00\r\n800.00\t800.00\r\n1600.00\t800.00\r\n", "1500\t\r\n3600000\tLate\r\n"},
    };
    for (const auto& c : cases) {
        const TConversion r = ConvertPolar(c.text, c.hr);
        ASSERT_EQ(r.Status, TConversion::Converted) << c.name;
        EXPECT_EQ(r.Rri, c.rri) << c.name;
        EXPECT_EQ(r.HasEma, !c.ema.empty()) << c.name;
        EXPECT_EQ(r.Ema, c.ema) << c.name;
    }
    std::string many = "[IntTimes]\r\n";
    for (int i = 0; i < 1001; ++i) many += "0:00:01\r\n";
    many += "\r\n[HRData]\r\n800\r\n";
    EXPECT_EQ(ConvertPolar(many, false).Status, TConversion::Failed);
    EXPECT_EQ(ConvertPolar("[Params]\r\nDate=2004\r\n[HRData]\r\n", false).Status, TConversion::Failed);
}

// Heart rates sampled every Interval seconds: each value fills its period with beats of its rate,
// the part of a period no whole beat fits carried into the next. Worked by hand for Interval 5:
//   60 bpm: 1000 ms beats, 5000 / 1000 = 5 beats, nothing carried (cumulative 1000 .. 5000)
//   75 bpm:  800 ms beats, 5000 / 800 = 6 beats (4800), 200 ms carried (5800 .. 9800)
//   72 bpm:  833.33 ms beats, (200 + 5000) / 833.33 = 6.24: 6 beats (5000), 200 carried
//            (10633.33, 11466.67, 12300.00, 13133.33, 13966.67, 14800.00)
//   70 bpm:  857.14 ms beats; 5000 / 857.14 = 5.83 would be 5 beats, but with the 200 carried
//            (200 + 5000) / 857.14 = 6.07: 6 beats (5142.86), 57.14 carried
//            (15657.14, 16514.29, 17371.43, 18228.57, 19085.71, 19942.86)
// 19942.86 ms of a 20000 ms session: short of it by less than one beat.
TEST(Parsers, PolarSampledHeartRates) {
    const std::string head = "[Params]\r\nVersion=106\r\nDate=20091104\r\nStartTime=17:02:10.0\r\n";
    std::string expected = "2009/11/04\t17:02:10\r\n";
    double cum = 0;
    for (const auto& [rr, text, n] : {std::tuple{1000.0, "1000.00", 5}, {800.0, "800.00", 6}, {60000.0 / 72, "833.33", 6},
                                      {60000.0 / 70, "857.14", 6}})
        for (int i = 0; i < n; ++i) {
            cum += rr;
            expected += Fixed2(cum) + "\t" + text + "\r\n";
        }
    EXPECT_NE(expected.find("\r\n10633.33\t833.33\r\n11466.67\t833.33\r\n12300.00\t833.33\r\n"), std::string::npos);
    EXPECT_NE(expected.find("\r\n14800.00\t833.33\r\n15657.14\t857.14\r\n16514.29\t857.14\r\n17371.43\t857.14\r\n"
                            "18228.57\t857.14\r\n19085.71\t857.14\r\n19942.86\t857.14\r\n"),
              std::string::npos);
    const std::string sampled = head + "Interval=5\r\n\r\n[HRData]\r\n60\r\n75\r\n72\r\n70\r\n";
    TConversion r = ConvertPolar(sampled, true);
    ASSERT_EQ(r.Status, TConversion::Converted) << r.Message;
    EXPECT_EQ(r.Rri, expected);
    // The carried 200 ms give the 70-bpm period its sixth beat: 23 beats, not 22.
    EXPECT_EQ(std::count(r.Rri.begin(), r.Rri.end(), '\n'), 1 + 23);
    EXPECT_TRUE(r.Rri.ends_with("19942.86\t857.14\r\n"));
    EXPECT_EQ(PolarPreview(sampled).Interval, 5);

    // A period without signal (0) passes on its time: 60, 0, 60 at 5 s are 15 beats of 1000 ms.
    r = ConvertPolar(head + "Interval=5\r\n[HRData]\r\n60\r\n0\r\n60\r\n", true);
    ASSERT_EQ(r.Status, TConversion::Converted) << r.Message;
    EXPECT_EQ(std::count(r.Rri.begin(), r.Rri.end(), '\n'), 1 + 15);
    EXPECT_TRUE(r.Rri.ends_with("15000.00\t1000.00\r\n"));

    // Read as RR intervals the file is refused, and the dialog comes again.
    r = ConvertPolar(sampled, false);
    EXPECT_EQ(r.Status, TConversion::Failed);
    EXPECT_TRUE(r.BackToDialog);
    EXPECT_EQ(r.Message, "The file holds heart rates sampled every 5 s, not RR intervals.\r\nChoose Heart Rate  (bpm).");
    // No heart rate is that fast: the line is refused, not spread into a million beats.
    EXPECT_EQ(ConvertPolar(head + "Interval=1\r\n[HRData]\r\n700\r\n", true).Status, TConversion::Failed);

    // Interval 238 is beat-to-beat data: one beat a value, as in a file without the key.
    const std::string beats = "[HRData]\r\n812\r\n0\r\n790\r\n";
    for (bool hr : {false, true}) {
        SCOPED_TRACE(hr);
        EXPECT_EQ(ConvertPolar(head + "Interval=238\r\n" + beats, hr).Rri, ConvertPolar(head + beats, hr).Rri);
    }
    EXPECT_EQ(ConvertPolar(head + "Interval=238\r\n" + beats, false).Rri,
              "2009/11/04\t17:02:10\r\n812.00\t812.00\r\n1602.00\t790.00\r\n");
    EXPECT_EQ(PolarPreview(head + "Interval=238\r\n" + beats).Interval, kPolarBeatToBeat);
    EXPECT_EQ(PolarPreview(head + beats).Interval, 0);
}

TEST(Parsers, SuuntoStartTimes) {
    struct Case {
        const char* value;
        const char* first;
    } cases[] = {
        {"20.03.2005 9:05:33 PM", "20/03/2005\t21:05:33"},
        {"2005-03-20 09:05:33", "2005-03-20\t9:05:33"},
        {"2005-03-20 12:30:00 PM", "2005-03-20\t12:30:00"},
        {"2005-03-20 12:30:00 AM", "2005-03-20\t0:30:00"},
        {"  2005/03/20   11:00:00  AM ", "2005/03/20\t11:00:00"},
        {"20.03.2005 21.05.33", "20/03/2005\t21:05:33"},
    };
    for (const auto& c : cases) {
        const TConversion r = ConvertSuunto(std::string("STARTTIME=") + c.value + "\r\n800\r\n");
        ASSERT_EQ(r.Status, TConversion::Converted) << c.value;
        EXPECT_EQ(r.Rri, std::string(c.first) + "\r\n800.00\t800.00\r\n") << c.value;
    }
    EXPECT_EQ(ConvertSuunto("STARTTIME=1.1.05 9:00:00\r\n800\r\n").Status, TConversion::Failed);
    // No interval at all: the notice, nothing to write.
    EXPECT_EQ(ConvertSuunto("STARTTIME=2005-03-20 09:05:33\r\n0\r\n").Status, TConversion::Notice);
}

TEST(Parsers, Zephyr) {
    const std::string line3 = "2010/05/12 10:15:30.125,812\r\n";
    struct Case {
        const char* name;
        std::string text;
        TConversion::TStatus status;
    } cases[] = {
        {"RtoR accepted", "x\r\nTimestamp,RtoR\r\n" + line3 + "a,800\r\n", TConversion::Converted},
        {"Time refused", "x\r\nTime,RtoR\r\n" + line3, TConversion::Notice},
        {"ECG column refused", "x\r\nTimestamp,ECG\r\n" + line3, TConversion::Notice},
        {"ECG inside a word is no ECG column", "x\r\nTimestamp,ECGx\r\n" + line3, TConversion::Converted},
        {"no separator", "x\r\nTimestamp\r\n" + line3, TConversion::Notice},
        {"time stamp without fraction", "x\r\nTimestamp,RtoR\r\n2010/05/12 10:15:30,812\r\n", TConversion::Failed},
        {"interval no number", "x\r\nTimestamp,RtoR\r\n" + line3 + "a,8x\r\n", TConversion::Failed},
        // Found by fuzzing: intervals past the 32-bit range overflowed the running sum. The fuzzer's file
        // holds bytes 0 and 1 in its header line, which is therefore no Zephyr header.
        {"huge intervals", "x\r\nTimestamp,RtoR\r\n" + line3 + "a,77777888888888877777\r\n", TConversion::Failed},
        {"huge intervals under no text", convtest::fixtureText("fuzz_zephyr_huge_rr.csv"), TConversion::Notice},
    };
    for (const auto& c : cases) EXPECT_EQ(ConvertZephyr(c.text).Status, c.status) << c.name;
    // Header with ';', data with ',': each data line splits at line 3's separator.
    const TConversion r = ConvertZephyr("x\r\nTimestamp;RtoR\r\n\"" + line3.substr(0, 27) + "\"\r\na,800\r\nb,790\r\n");
    EXPECT_EQ(r.Rri, "2010/05/12\t10:15:30\r\n800\t800\r\n1590\t790\r\n");
    // Nexfin: the first time, 36000000 ms, is ten hours.
    const TConversion n = ConvertCsv(convtest::fixtureText("nexfin.csv"), TCsvKind::Nexfin, csv(1, 2, 0), {});
    EXPECT_THAT(n.Rri, testing::StartsWith("0/0/00\t10:0:0\r\n"));
}

TEST(Parsers, CsvExcelAndNexfin) {
    const std::string tenRr = "RR\r\n800\r\n810\r\n820\r\n830\r\n840\r\n850\r\n860\r\n870\r\n880,\r\n";
    const std::string hr = "HR,x\r\n75,1\r\n0,1\r\n80,1\r\n75,1\r\n75,1\r\n75,1\r\n75,1\r\n75,1\r\n75,1\r\n";
    // Heart rate: gain ignored, 0 gives no beat, and is told.
    TConversion r = ConvertCsv(hr, TCsvKind::Excel, csv(1, 1, 1, 5), {});
    ASSERT_EQ(r.Status, TConversion::Converted);
    EXPECT_THAT(r.Rri, testing::StartsWith("800.00\t800.00\r\n1550.00\t750.00\r\n2350.00\t800.00\r\n"));
    EXPECT_THAT(r.Notes, testing::ElementsAre("1 line of the file holds a value no heart makes in Column 1 and was left "
                                              "out: it is line 3 (\"0,1\"), a heart rate of 0."));
    // A negative value after the gain becomes 1 ms, which no heart makes: left out.
    r = ConvertCsv("v,x\r\n800,1\r\n810,1\r\n820,1\r\n830,1\r\n-5,1\r\n800,1\r\n800,1\r\n800,1\r\n800,1\r\n",
                   TCsvKind::Excel, csv(1, 1, 0), {});
    EXPECT_THAT(r.Rri, testing::HasSubstr("3260.00\t830.00\r\n4060.00\t800.00\r\n"));
    // Quoted fields separated by commas are read as ';'-separated.
    const TCsvPreview p = CsvPreview("\"a\",\"b\"\r\n\"1\",\"2\"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\"3\",\"4\"\r\n",
                                     TCsvKind::Excel, csv(0, 5, 0));
    ASSERT_TRUE(p.Accepted);
    EXPECT_EQ(p.Columns, 2);
    EXPECT_EQ(p.Column, 2);
    EXPECT_EQ(p.Separator, ';');
    EXPECT_EQ(p.Rows[1], (std::vector<std::string>{"1", "2"}));
    // A table that ends before line 10 shows its separator on its last line that holds anything,
    // and is read whole; a line 10 without separator is not the format.
    const std::string four = "rri;time\n790;1\n815;2\n800;3\n795;4\n\n";
    const TCsvPreview few = CsvPreview(four, TCsvKind::Excel, csv(1, 1, 0));
    ASSERT_TRUE(few.Accepted);
    EXPECT_EQ(few.Columns, 2);
    EXPECT_EQ(few.Separator, ';');
    r = ConvertCsv(four, TCsvKind::Excel, csv(1, 1, 0), {});
    ASSERT_EQ(r.Status, TConversion::Converted) << r.Message;
    EXPECT_EQ(r.Rri, "790.00\t790.00\r\n1605.00\t815.00\r\n2405.00\t800.00\r\n3200.00\t795.00\r\n");
    EXPECT_FALSE(CsvPreview("a,b\r\n1,2\r\n3,4\r\n5,6\r\n7,8\r\n9,10\r\n11,12\r\n13,14\r\n15,16\r\n17\r\n",
                            TCsvKind::Excel, csv(0, 1, 0))
                     .Accepted);
    EXPECT_FALSE(CsvPreview(tenRr, TCsvKind::Nexfin, csv(0, 1, 0)).Accepted) << "Nexfin needs a quote";
    // The check: a failed sample is its box text, the sample's lines and values that failed, then the
    // judge's reason and fix, and goes back to the dialog. Running times of 1000 to 8400 ms read as intervals at gain 0.001 rise as beat times
    // (over 4 times their tenth value); RR intervals read as running times fall at 2 of 9 steps, and
    // as RR intervals (790 to 860 ms) are a heart's, as heart rates (70 to 76 ms) no human heart's.
    r = ConvertCsv(convtest::fixtureText("excel.csv"), TCsvKind::Excel, csv(1, 2, 0, 0.001), {});
    EXPECT_EQ(r.Status, TConversion::Failed);
    EXPECT_TRUE(r.BackToDialog);
    EXPECT_EQ(r.Message, "The selected file either is not an MS-Excel\x99 compatible file\r\n or the parameters were set "
                         "incorrectly.\r\n\r\nAs RR intervals in Column 2, line 4 holds 2650: read with Gain 0.001, an "
                         "interval of 2.65 ms, less than 10 ms.\r\n\r\nRead as RR intervals, the values of Column 2 rise "
                         "from line to line at 9 of "
                         "their 9 steps, as the times of beats do: a heart's intervals rise and fall. Read them as Running "
                         "Time with Gain 1.");
    r = ConvertCsv(convtest::fixtureText("nexfin.csv"), TCsvKind::Nexfin, csv(1, 2, 2), {});
    EXPECT_EQ(r.Message, "The selected file either is not a BMEYE\x99 Nexfin\x99 CSV compatible file\r\n or the parameters "
                         "were set incorrectly.\r\n\r\nAs running times in Column 2, line 3 holds 800 and line 4 holds "
                         "790: read with Gain 1, they step back by 10 ms.\r\n\r\nRead as running times, the values of Column 2 fall or stand still "
                         "at 2 of their 9 steps, where running times rise from line to line. Read them as RR Intervals.");
    // The sample that fails, named by its lines and values: a heart rate below 20 on the first lines, a
    // step of running times above 3000 ms, a column of no number (whose judge then adds nothing).
    std::string zeros = "t,hr\r\n1,5\r\n2,5\r\n3,5\r\n", jump = "n,t\r\n1,0\r\n2,1000\r\n3,5000\r\n", words = "t,x\r\n";
    for (int i = 0; i < 40; ++i) {
        zeros += std::to_string(i + 4) + "," + std::to_string(70 + i % 7) + "\r\n";
        jump += std::to_string(i + 4) + "," + std::to_string(5800 + 800 * i + 7 * (i % 3)) + "\r\n";
        words += std::to_string(i) + ",a\r\n";
    }
    const std::string check = "The selected file either is not an MS-Excel\x99 compatible file\r\n or the parameters "
                              "were set incorrectly.\r\n\r\n";
    for (const auto& [text, settings, detail] :
         {std::tuple{zeros, csv(1, 2, 1), "As heart rates in Column 2, line 4 holds 5: a heart rate below 20 beats a minute."},
          std::tuple{jump, csv(1, 2, 2), "As running times in Column 2, line 3 holds 1000 and line 4 holds 5000: read "
                                         "with Gain 1, they step by 4000 ms, more than 3000 ms."},
          std::tuple{words, csv(1, 2, 0), "The check reads the lines after line 2 in pairs, up to line 41 (the file's "
                                          "last), and finds no number in Column 2 on the second line of any pair."}}) {
        r = ConvertCsv(text, TCsvKind::Excel, settings, {});
        EXPECT_TRUE(r.BackToDialog) << detail;
        EXPECT_EQ(r.Message.substr(0, check.size() + std::string(detail).size()), check + detail);
    }
    EXPECT_EQ(r.Message, check + "The check reads the lines after line 2 in pairs, up to line 41 (the file's last), "
                                 "and finds no number in Column 2 on the second line of any pair.");
    // More than 33 columns: the rest of the line stays in field 33.
    std::string wide;
    for (int l = 0; l < 10; ++l) {
        for (int i = 1; i <= 40; ++i) wide += std::to_string(i) + (i < 40 ? "," : "\r\n");
    }
    const TCsvPreview w = CsvPreview(wide, TCsvKind::Excel, csv(0, 40, 0));
    EXPECT_EQ(w.Columns, 33);
    EXPECT_EQ(w.Column, 33);
    EXPECT_EQ(w.Rows[0][32], "33,34,35,36,37,38,39,40");
}

TEST(Parsers, CsvFinometer) {
    // Clock time with PM in a TAB-separated file.
    std::string tab = "Time\tHR\r\n01:05:07 PM\t75\r\n01:05:08 PM\t75\r\n01:05:09 PM\t75\r\n";
    TCsvSettings s = csv(1, 2, 1);
    TConversion r = ConvertCsv(tab, TCsvKind::Finometer, s, {});
    ASSERT_EQ(r.Status, TConversion::Converted) << r.Message;
    EXPECT_THAT(r.Rri, testing::StartsWith("1/1/00\t13:5:7\r\n"));
    EXPECT_FALSE(r.HasEma);
    tab = "Time\tHR\r\n12:05:07 PM\t75\r\n12:05:08 PM\t75\r\n12:05:09 PM\t75\r\n";
    EXPECT_THAT(ConvertCsv(tab, TCsvKind::Finometer, s, {}).Rri, testing::StartsWith("1/1/00\t12:5:7\r\n"));
    // Offset found: title, units, data.
    const TCsvPreview p = CsvPreview(convtest::fixtureText("finometer.out"), TCsvKind::Finometer, csv(0, 9, 0));
    EXPECT_EQ(p.Offset, 2);
    EXPECT_EQ(p.Columns, 3);
    EXPECT_EQ(p.Column, 2);
    // Marker column equal to the data column.
    s = csv(2, 2, 1);
    s.MarkersOn = true;
    s.MarkerColumn = 2;
    r = ConvertCsv(convtest::fixtureText("finometer.out"), TCsvKind::Finometer, s, {});
    EXPECT_TRUE(r.BackToDialog);
    EXPECT_EQ(r.Message, "The parameters are set incorrectly.\r\n\r\nThe marker column is the same as the signal column.");
    // 101 marks: the warning, no event-marker file, the RRI file complete.
    // Heart rates of 75 and 80 in turn: 800 and 750 ms, 51 and 50 of them.
    std::string many = "Time;HR;M\r\n";
    for (int i = 0; i < 101; ++i) many += std::to_string(37800 + i) + (i % 2 ? ";80;m\r\n" : ";75;m\r\n");
    s.MarkerColumn = 3;
    s.Offset = 1;
    bool off = false;
    r = ConvertCsv(many, TCsvKind::Finometer, s, {}, &off);
    ASSERT_EQ(r.Status, TConversion::Converted);
    EXPECT_TRUE(off);
    EXPECT_FALSE(r.HasEma);
    EXPECT_THAT(r.Warnings, testing::ElementsAre(testing::StartsWith("Number of Event Markers is more than 100!")));
    EXPECT_THAT(r.Rri, testing::EndsWith("78300.00\t800.00\r\n"));
}

TEST(Parsers, PowerLab) {
    // Offset: line 2 numeric gives 0; lines 2 and 3 text and line 4 numeric give 3.
    auto lines = [](int header) {
        std::string s = "Time\tHR\r\n";
        for (int i = 1; i < header; ++i) s += "text line\r\n";
        for (int i = 0; i < 40; ++i) s += std::to_string(i) + ".5\t" + (i < 20 ? "75" : "0") + "\r\n";
        return s;
    };
    EXPECT_EQ(ChartPreview(lines(1)).Offset, 0);
    EXPECT_EQ(ChartPreview(lines(3)).Offset, 3);
    // Heart rate 75: one beat of 800, gain not applied; a rate of 0 gives none.
    TConversion r = ConvertChart(lines(1), TChartSettings{0, 1, 7, 1}, {});
    EXPECT_EQ(r.Rri, "800.00 800.00\r\n");
    // Column 9 of a two-column file is the last column.
    int used = 0;
    r = ConvertChart(lines(1), TChartSettings{0, 8, 1, 0}, {}, &used);
    EXPECT_EQ(used, 1);
    // A short file and irregular steps are refused.
    std::string shortFile = "T\r\n";
    for (int i = 0; i < 19; ++i) shortFile += std::to_string(i) + "\t800\r\n";
    EXPECT_FALSE(ChartPreview(shortFile).Accepted);
    std::string irregular = lines(1);
    irregular.replace(irregular.find("5.5\t"), 4, "5.7\t");
    EXPECT_FALSE(ChartPreview(irregular).Accepted);
    // The time column read as intervals in ms: the entry reads no running times, the column is named.
    r = ConvertChart(lines(1), TChartSettings{0, 0, 1000, 0}, {});
    EXPECT_TRUE(r.BackToDialog);
    EXPECT_EQ(r.Message, "Read as RR intervals, the values of Column 1 rise from line to line at 39 of their 39 "
                         "steps, as the times of beats do: a heart's intervals rise and fall. Choose the column that "
                         "holds the RR intervals.");
}

TEST(Parsers, TextFile) {
    auto file = [](int lines, const std::string& first, const std::string& row) {
        std::string s = first + "\r\n";
        for (int i = 1; i < lines; ++i) s += row + "\r\n";
        return s;
    };
    // The rows in turn: a heart's values vary from beat to beat.
    auto varying = [](int lines, const std::string& first, const std::vector<std::string>& rows) {
        std::string s = first + "\r\n";
        for (int i = 1; i < lines; ++i) s += rows[size_t(i - 1) % rows.size()] + "\r\n";
        return s;
    };
    EXPECT_FALSE(TextPreview(file(32, "head", "1 800")).Accepted);
    EXPECT_TRUE(TextPreview(file(33, "head", "1 800")).Accepted);
    EXPECT_FALSE(TextPreview(file(40, "The Study file", "1 800")).Accepted);
    EXPECT_TRUE(TextPreview(file(40, "Students", "1 800")).Accepted);
    EXPECT_FALSE(TextPreview(file(40, "x Holter Holter", "1 800")).Accepted);
    // Heart rates 75 and 80: 800 and 750 ms.
    TConversion r = ConvertText(varying(40, "head", {"1 75", "1 80"}), TTextSettings{1, 1, 3, 1}, {});
    EXPECT_THAT(r.Rri, testing::StartsWith(" 8.00000000000000E+0002 800\r\n 1.55000000000000E+0003 750\r\n"));
    // Decimal commas in a blank-separated file; gain 1000 on seconds.
    r = ConvertText(varying(40, "head", {"812,5 0,813", "790 0,79"}), TTextSettings{1, 1, 1000, 0}, {});
    EXPECT_THAT(r.Rri, testing::StartsWith(" 8.13000000000000E+0002 813\r\n"));
    // Comma and blank: separator ',', 4500 becomes 3000, a negative value 1 ms, which no heart makes.
    r = ConvertText(varying(40, "head", {"1, 800", "1, 790"}) + "2, 4500\r\n2, -3\r\n", TTextSettings{1, 1, 1, 0}, {});
    EXPECT_THAT(r.Rri, testing::EndsWith(" 3000\r\n"));
    // What the cut took is told, 1500 ms, and the line left out.
    EXPECT_THAT(r.Notes, testing::ElementsAre("1 RR interval read lies above 3000 ms, which the entry writes as 3000 "
                                              "ms: the record comes out 1.5 s shorter, every beat after such an "
                                              "interval early.",
                                              "1 line of the file holds a value no heart makes in Column 2 and was left "
                                              "out: it is line 42 (\"2, -3\"), an interval of 1 ms (at or under 20 ms)."));
    // Column 5 of two columns is the second.
    int used = 0;
    ConvertText(file(40, "head", "1 800"), TTextSettings{1, 4, 1, 0}, {}, &used);
    EXPECT_EQ(used, 1);
    // 28 lines after the first data line: a number on the 28th passes, none refuses, saying how the
    // lines were split; the dialog comes again.
    std::string late = "head\r\n1 800\r\n";
    for (int i = 0; i < 27; ++i) late += "1 x\r\n";
    EXPECT_EQ(ConvertText(late + "1 800\r\n" + file(10, "1 800", "1 800"), TTextSettings{1, 1, 1, 0}, {}).Status,
              TConversion::Converted);
    r = ConvertText(late + "1 x\r\n1 800\r\n" + file(10, "1 800", "1 800"), TTextSettings{1, 1, 1, 0}, {});
    EXPECT_TRUE(r.BackToDialog);
    EXPECT_EQ(r.Message, "Column 2 holds no number on the 28 lines after line 2, split at blanks as line 2 is into 2 "
                         "columns: \"1 800\". Choose the offset of the first line of beats and the column that holds them.");
    // Rows of fields separated by commas that begin with a date and a clock: split at the blank, no
    // column holds a number; the MS-Excel entry is named.
    std::string dated = "Date,Speed,Cadence,HR\r\n";
    for (int i = 0; i < 40; ++i)
        dated += "2019-01-29 10:25:" + std::to_string(10 + i) + ",48.05," + std::to_string(80 + i % 5) + ",109\r\n";
    for (int column = 0; column < 4; ++column) {
        r = ConvertText(dated, TTextSettings{1, column, 1, 0}, {});
        EXPECT_TRUE(r.BackToDialog) << column;
        EXPECT_EQ(r.Message, "Column " + std::to_string(std::min(column, 1) + 1) +
                                 " holds no number on the 28 lines after line 2, split at blanks as line 2 is into 2 "
                                 "columns: \"2019-01-29 10:25:10,48.05,80,109\". Its fields are separated by commas, "
                                 "one of them holding a blank: File > Open reads such rows under \"MS-Excel\x99 "
                                 "files(*.CSV)\".");
    }
    // A running-time jump of 5000 gives 3000; the steps after it vary by a few ms.
    std::string jump = file(2, "head", "0") + "5000\r\nx\r\n";
    for (int i = 0; i < 29; ++i) jump += std::to_string(6000 + 1000 * i + 7 * (i % 3)) + "\r\n";
    r = ConvertText(jump, TTextSettings{1, 0, 1, 2}, {});
    EXPECT_THAT(r.Rri, testing::StartsWith(" 3.00000000000000E+0003 3000\r\n 4.00000000000000E+0003 1000\r\n"));
    // The line "x" is left out: the interval across it is told to span two beats.
    EXPECT_THAT(r.Notes, testing::ElementsAre("1 RR interval read lies above 3000 ms, which the entry writes as 3000 ms: "
                                              "the record comes out 2.0 s shorter, every beat after such an interval "
                                              "early.",
                                              "1 line of the file holds no number in Column 1 and was left out: it is "
                                              "line 4 (\"x\"), where \"x\" is no number. The interval across each runs "
                                              "from the running time before it to the one after it: two beats in one."));

    // Read with a gain that leaves most intervals below any heart's, whole ms of 0: refused with the
    // dialog again, naming the gain that reads them, else the column. Running times by
    // the steps between them. Beat times (rising at nearly every step, further apart than any heart's
    // intervals) read as intervals or rates: refused, naming Running Time and the gain it needs.
    // Beat times: the sums of 812, 790, 805 and 843 ms in turn, in s and in ms.
    std::string times = "head\r\n", msTimes = "head\r\n", fewTimes = "head\r\n";
    const int rest[] = {812, 790, 805, 843};
    for (int i = 0, t = 0; i < 40; ++i) {
        t += rest[i % 4];
        times += std::to_string(t / 1000) + "." + std::to_string(1000 + t % 1000).substr(1) + "\r\n";
        msTimes += std::to_string(t) + "\r\n";
    }
    for (int i = 1; i <= 20; ++i) fewTimes += std::to_string(i * 8 / 10) + "." + std::to_string(i * 8 % 10) + "\r\n";
    fewTimes += file(20, "x", "x");
    const std::string limit = " lie below 20 ms (a heart rate above 3000 beats a minute, which no heart reaches). ";
    const std::string noReading = "No data format the entry reads, at Gain 1 or 1000, makes them a heart's: choose the column that holds the "
                                  "RR intervals.";
    const std::string rise = " rise from line to line at 39 of their 39 steps, as the times of beats do: a heart's "
                             "intervals rise and fall. Read them as Running Time";
    for (const auto& [text, st, says] :
         {std::tuple{varying(40, "head", {"1 0.812", "1 0.79", "1 0.805"}), TTextSettings{1, 1, 1, 0},
                     "Read with Gain 1, most of the RR intervals of Column 2" + limit + "Read them with Gain 1000."},
          std::tuple{varying(40, "head", {"812", "790", "805"}), TTextSettings{1, 0, 0.01, 0},
                     "Read with Gain 0.01, most of the RR intervals of Column 1" + limit + "Read them with Gain 1."},
          std::tuple{times, TTextSettings{1, 0, 10, 2},
                     "Read with Gain 10, most of the steps between the running times of Column 1" + limit +
                         "Read them with Gain 1000."},
          std::tuple{file(40, "head", "0.005"), TTextSettings{1, 0, 1000, 0},
                     "Read with Gain 1000, most of the RR intervals of Column 1" + limit + noReading},
          std::tuple{file(40, "head", "0"), TTextSettings{1, 0, 1, 0},
                     "Read with Gain 1, none of the RR intervals of Column 1 lies above 0 ms. " + noReading},
          std::tuple{times, TTextSettings{1, 0, 1000, 0}, "Read as RR intervals, the values of Column 1" + rise + "."},
          std::tuple{msTimes, TTextSettings{1, 0, 1, 1}, "Read as heart rates, the values of Column 1" + rise + "."},
          // 0.8 to 16 s, read as ms below a heart's: as s they lie 15.2 s apart.
          std::tuple{fewTimes, TTextSettings{1, 0, 1, 0},
                     std::string("Read as RR intervals, the values of Column 1 rise from line to line at 19 of their "
                                 "19 steps, as the times of beats do: a heart's intervals rise and fall. Read them as "
                                 "Running Time with Gain 1000.")}}) {
        r = ConvertText(text, st, {});
        EXPECT_EQ(r.Status, TConversion::Failed) << says;
        EXPECT_TRUE(r.BackToDialog) << says;
        EXPECT_EQ(r.Message, says);
    }
    // Heart rates take no gain.
    EXPECT_EQ(ConvertText(varying(40, "head", {"75", "80"}), TTextSettings{1, 0, 0.01, 1}, {}).Status, TConversion::Converted);
    // A heart's intervals lengthening after exercise, with a heart's jitter about the trend (up at two
    // steps in four, down at the others), stay within a heart's range: converted.
    std::string recovery = "head\r\n";
    const int jitter[] = {0, 6, -3, 4};
    for (int i = 0; i < 40; ++i) recovery += std::to_string(400 + 5 * i + jitter[i % 4]) + "\r\n";
    EXPECT_EQ(ConvertText(recovery, TTextSettings{1, 0, 1, 0}, {}).Status, TConversion::Converted);
}

TEST(Parsers, NerveExpressFreezeFramerMiniAnalysisCardiax) {
    // Stages starting at 2: rules 2 and 3 on that line, a later 3 the fourth; a stage before any beat at "0".
    TConversion r = ConvertNerveExpress(crlf("<RECORDS>\n<date>d</date>\n<DATA>\ns2\nd0,5\ns3\n</DATA>\n"));
    EXPECT_EQ(r.Ema, crlf("0\t2\n0\t2\n500.00\t3\n"));
    r = ConvertNerveExpress(crlf("<RECORDS>\n<date>d</date>\n<DATA>\nd0.5\nd0.5\n</DATA>\n"));
    EXPECT_TRUE(r.HasEma);
    EXPECT_EQ(r.Ema, "");
    EXPECT_EQ(ConvertNerveExpress(crlf("<RECORDS>\n<DATA>\nd0.5\n</DATA>\n")).Status, TConversion::Notice);
    EXPECT_EQ(ConvertNerveExpress(crlf("<RECORDS>\n<date>d</date>\nd0.5\n")).Status, TConversion::Notice);
    EXPECT_EQ(ConvertNerveExpress(crlf("<RECORDS>\n<date>d</date>\n<DATA>\nd0.5\n")).Status, TConversion::Failed);

    EXPECT_EQ(ConvertFreezeFramer(crlf("x\nfaTrendIBIx\n800\n")).Status, TConversion::Notice);
    EXPECT_EQ(ConvertFreezeFramer(crlf("x\nfaTrendIBI\nfaTrendTRG\n")).Rri, "");
    EXPECT_EQ(ConvertFreezeFramer(crlf("x\nfaTrendIBI\n800\n810")).Rri, crlf("800.00\t800.00\n1610.00\t810.00\n"));

    std::string header18 = "a";
    for (int i = 0; i < 17; ++i) header18 += "\tb";
    EXPECT_EQ(ConvertMiniAnalysis(header18.substr(0, header18.size() - 2) + "\r\n").Status, TConversion::Notice);
    // Decimal comma in field 3: '.' groups thousands.
    r = ConvertMiniAnalysis(crlf("1\t1.000,5\t0,5\n2\t1.800,5\t0,5\n"));
    EXPECT_EQ(r.Rri, crlf("800.00\t800.00\n"));

    EXPECT_EQ(ConvertCardiax(crlf("1000\n1000\n")).Message, "Selected file is not a Cardiax(tm) compatible file!");
    EXPECT_EQ(ConvertCardiax(crlf("1000\n1800\n\n2650\n\n")).Rri, crlf("1800 800\n2650 850\n"));
    EXPECT_EQ(ConvertCardiax(crlf("1000\n1800\n-9223372036854775807\n")).Status, TConversion::Failed);
}

TEST(Frame, LinesAndPaths) {
    struct Case {
        double v;
        const char* text;
    } reals[] = {{800, " 8.00000000000000E+0002"},
                 {0, " 0.00000000000000E+0000"},
                 {-1.5, "-1.50000000000000E+0000"},
                 {0.00001, " 1.00000000000000E-0005"},
                 {1632.5, " 1.63250000000000E+0003"},
                 {-800, "-8.00000000000000E+0002"},
                 {86400000, " 8.64000000000000E+0007"},
                 {123456789012345, " 1.23456789012345E+0014"},
                 {1e300, " 1.00000000000000E+0300"},
                 {0.812 * 1000 + 3000.5, " 3.81250000000000E+0003"},
                 {2.0 / 3, " 6.66666666666667E-0001"},
                 {-9.99999999999999e-5, "-9.99999999999999E-0005"},
                 {999999999999999.9, " 1.00000000000000E+0015"}};
    for (const auto& c : reals) {
        EXPECT_EQ(DefaultReal(c.v), c.text) << c.v;
        EXPECT_EQ(DefaultReal(c.v).size(), 23u);
    }
    EXPECT_EQ(UsualLine(1632.5, 820.5), "1632.50\t820.50\r\n");
    EXPECT_EQ(IntegerLine(1800, 800, ' '), "1800 800\r\n");
    EXPECT_EQ(RriOutputPath("/d/v1.2/rec"), "/d/v1.2/rec.RRI");
    EXPECT_EQ(RriOutputPath("/d/a.b.hrm"), "/d/a.b.RRI");
    EXPECT_TRUE(IsNotePlaceholder("/s/RRI-L_Polar_exampleNOTE.HRM"));
    EXPECT_FALSE(IsNotePlaceholder("/s/RRI-L_Polar_examplenote.HRM"));
    EXPECT_TRUE(IsNotePlaceholder("/s/xNOTE"));
}

// Whole parts of scaled values are those of the decimal products, worked by hand on the digits; the
// binary products of the marked rows lie just below the whole number (1.019 x 1000 is
// 1018.9999999999999 in binary, 4.35 x 100 is 434.99999999999994, 8.815 x 1000 - 8.005 x 1000 is
// 809.9999999999991).
TEST(Numbers, WholePartsOfScaledDecimalsAreThoseOfTheDecimals) {
    const struct {
        const char* text;
        double gain;
        double whole;
    } products[] = {
        {"1.019", 1000, 1019},          // binary below
        {"  1.019", 1000, 1019},        // binary below
        {"1.019e0", 1000, 1019},        // binary below
        {"101.9E-2", 1000, 1019},       // binary below
        {"+1.0190000000000000000000000000", 1000, 1019},
        {"0.8127", 1000, 812},          // 812.7
        {"-1.019", 1000, -1019},        // toward zero; binary below in size
        {"-0.8127", 1000, -812},
        {"4.35", 100, 435},             // binary below
        {"2037", 0.5, 1018},            // 1018.5
        {"130432", 0.0078125, 1019},    // x 1/128
        {"130431.99", 0.0078125, 1018}, // 1018.99992...
        {"2.9999999999999999999", 1, 2}, // binary rounds it up to 3
        {"0.000", 1000, 0},
        {"1.019e12", 1000, 1019000000000000},
        {"1e-300", 1000, 0},
        {"1e300", 1000, 1e300 * 1000},  // beyond 2^53: the binary product
    };
    for (const auto& c : products) {
        const TDecimalGain gain(c.gain);
        TScaled x;
        ASSERT_TRUE(gain.read(c.text, x)) << c.text;
        EXPECT_EQ(WholePart(x), c.whole) << c.text << " x " << c.gain;
    }
    TScaled x;
    EXPECT_FALSE(TDecimalGain(1000).read("1,019", x)); // the converters turn the comma first
    EXPECT_EQ(WholePart(ScaledWhole(1)), 1);

    const struct {
        const char* later;
        const char* earlier;
        double gain;
        double whole;
    } differences[] = {
        {"8.815", "8.005", 1000, 810},   // binary below
        {"16.319", "15.514", 1000, 805}, // binary below
        {"1.019", "2", 1000, -981},      // a step back
        {"1.019e3", "0.5e1", 1, 1014},
        {"1.5", "1", 0.5, 0},            // 0.25
        {"1e300", "1", 1, 1e300},        // beyond 2^53: the binary difference
    };
    for (const auto& c : differences) {
        const TDecimalGain gain(c.gain);
        TScaled a, b;
        ASSERT_TRUE(gain.read(c.later, a) && gain.read(c.earlier, b));
        EXPECT_EQ(WholePartOfDifference(a, b), c.whole) << c.later << " - " << c.earlier;
    }
    TScaled b;
    ASSERT_TRUE(TDecimalGain(1000).read("0.8", b));
    EXPECT_EQ(WholePartOfDifference(ScaledWhole(1), b), -799);
}

// Inputs the fuzzers found, with the settings the harnesses draw from their first bytes.
TEST(Parsers, FuzzFindings) {
    // The first is a settings file read as running times: no field of its column is a number read
    // whole ("info=111111" is none), so the check of its first lines refuses it, saying what it found.
    // The second file's text ends at its line 4, where binary bytes begin: too short for the text
    // entry. Its tiny heart rates come again below as a text.
    for (const auto& [name, status] : {std::pair{"fuzz_text_negative_jump.bin", TConversion::Failed},
                                       std::pair{"fuzz_text_tiny_rate.bin", TConversion::Notice}}) {
        const std::string bytes = convtest::fixtureText(name);
        auto in = fuzzconv::input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        TTextSettings s;
        s.Offset = in.take();
        s.Column = in.take() % 32;
        s.DataFormat = in.take() % 3;
        s.Gain = fuzzconv::gainOf(in.take());
        const TConversion r = ConvertText(in.rest, s, {});
        ASSERT_EQ(r.Status, status) << name << r.Message;
        // Intervals far outside any integer type are written whole, not wrapped.
        EXPECT_EQ(r.Rri.find("9223372036854775808"), std::string::npos) << name;
    }
    std::string rates = "HR\r\n";
    // A heart's rates, every fourth one tiny: an interval of 6e304 ms.
    for (int i = 0; i < 40; ++i) rates += i % 4 ? "70\r\n" : "1e-300\r\n";
    const TConversion tiny = ConvertText(rates, TTextSettings{1, 0, 1, 1}, {});
    ASSERT_EQ(tiny.Status, TConversion::Converted) << tiny.Message;
    EXPECT_EQ(tiny.Rri.find("9223372036854775808"), std::string::npos);
    const std::string bytes = convtest::fixtureText("fuzz_powerlab_huge_time.bin");
    auto in = fuzzconv::input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    for (int i = 0; i < 4; ++i) in.take();
    // Times too large for whole tenths of a millisecond are no even sampling.
    EXPECT_FALSE(ChartPreview(in.rest).Accepted);
}
