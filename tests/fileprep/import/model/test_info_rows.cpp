/*
 * Checks the texts shown about a recording before import: information pages built from parsed EDF
 * and MIT headers, the question and result of deleting a source file, and the long time format.
 * Headers are parsed from bytes in memory, and a failed parse ends its test before the page is
 * built. Only the deletion test touches the disk, in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "RecordingFixtures.h"
#include "fileprep/import/InfoRows.h"
#include "platform/sys/PathText.h"
#include "support/TestFiles.h"

using namespace pramo;

TEST(InfoRows, EdfPage) {
    fixtures::EdfFile e;
    e.records = 20;
    fixtures::EdfSignal s;
    s.samplesPerRecord = 500;
    e.channels = {s};
    const std::string bytes = e.bytes();
    const TEdfParse p = ParseEdfHeader(MemorySource(bytes));
    ASSERT_TRUE(p.ok);
    // The header was parsed from the full bytes; only the size passed here is 10 bytes short. That
    // breaks the last of the 20 records, leaving 19 x 500 = 9500 samples.
    const TInfoPage page = EdfInfo(p.header, 1, bytes.size() - 10, "/d/rec.edf", "12/14/2026", "09:00");
    EXPECT_EQ(page.selected, "Selected channel  =  1");
    EXPECT_EQ(page.file[3], (std::pair<std::string, std::string>{"Start (Date/Time)", "14/12/26       10:20:30"}));
    EXPECT_EQ(page.file[5].second, "1");
    // The 19 whole records the cut file holds, and the 20 of the header, of 500 samples.
    EXPECT_EQ(page.channel[4].second, "9500 (the header announces 10000)");
    EXPECT_EQ(page.channel[5].second, "500 Hz");
    EXPECT_EQ(page.channel[6].second, "00 : 00 : 19.000"); // 19 whole records in the cut file
}

TEST(InfoRows, MitPage) {
    const TMitParse p = ParseMitHeader(MemorySource("100 2 360 650000\r\n100.dat 212 200 11 1024 0 0 0 MLII\r\n"
                                                     "100.dat 212 200 11 1024 0 0 0 V5\r\n# 69 M\r\n"));
    ASSERT_TRUE(p.ok);
    // Channels count from 1, so 2 picks the second signal line, V5.
    const TInfoPage page = MitInfo(p.header, 2);
    EXPECT_EQ(page.name, "100");
    EXPECT_EQ(page.file[3].second, "360 Hz");
    EXPECT_EQ(page.channel[0].second, "V5");
    EXPECT_EQ(page.channel[2].second, "11 bit");
    EXPECT_EQ(page.channel[4].second, "Format212");
    EXPECT_EQ(page.channel[5].second, "00 : 30 : 05.556"); // 650000 / 360 s
    ASSERT_EQ(page.memo.size(), 32u);
    EXPECT_EQ(page.memo[0], "69 M");
}

TEST(InfoRows, DeletingTheSourceTakesOnlyARegularFile) {
    testing_support::TempDir dir;
    testing_support::writeFile(dir.file("rec.edf"), "x");
    // The file is named with its own letters.
    EXPECT_EQ(DeleteSourceQuestion(dir.file("probe.wdq")),
              "Do you really want to delete " + platform::sys::pathInText("probe.wdq") + "?");
    // With true the question drops the extension. Neither probe file exists, so asking needs no
    // file.
    EXPECT_EQ(DeleteSourceQuestion(dir.file("Probe.Wdq"), true),
              "Do you really want to delete " + platform::sys::pathInText("Probe") + "?");
    EXPECT_EQ(DeleteSourceFile(dir.file("rec.edf")), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("rec.edf")));
    // An empty result means deleted; the second attempt finds nothing and must return a text.
    EXPECT_NE(DeleteSourceFile(dir.file("rec.edf")), "");
    // The folder is empty, so a plain filesystem remove would succeed on it; the refusal must come
    // from its type.
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_NE(DeleteSourceFile(dir.file("folder")), "");
    EXPECT_TRUE(std::filesystem::exists(dir.file("folder")));
    EXPECT_NE(DeleteSourceFile(dir.file("*")), "");
    EXPECT_NE(DeleteSourceFile(""), "");
}

TEST(InfoRows, LongTimeFormatSetting) {
    EXPECT_EQ(LongTimeText(3661.5, false), "01:01:01"); // the fraction of a second is not shown
    EXPECT_EQ(LongTimeText(3661.25, true), "01 : 01 : 01.250");
    // LongTimePrecise() returns a reference to shared state, so the old value is put back for
    // later tests.
    const bool was = LongTimePrecise();
    LongTimePrecise() = true;
    EXPECT_TRUE(LongTimePrecise());
    LongTimePrecise() = was;
}
