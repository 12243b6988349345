#include <gtest/gtest.h>

#include <filesystem>

#include "RecordingFixtures.h"
#include "fileprep/import/EcgText.h"
#include "fileprep/core/SampleFile.h"
#include "support/TestFiles.h"

using namespace pramo;

TEST(EcgText, ThousandSamplesAt500HzGiveThousandLines) {
    std::vector<std::int16_t> s(1000);
    for (int i = 0; i < 1000; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 2 ? -2048 : i);
    const std::string bytes = fixtures::sampleFileBytes(s, 500);
    ASSERT_EQ(bytes.size(), 1004u * 2u);
    testing_support::TempDir dir;
    const auto r = SaveEcgAsText(MemorySource(bytes), 0, dir.file("ecg.txt"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.lines, 1000u);
    const std::string text = testing_support::readFile(dir.file("ecg.txt"));
    EXPECT_EQ(text.substr(0, 24), "0.0020\t0\r\n0.0040\t-2048\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000);
    EXPECT_EQ(text.substr(text.size() - 14), "2.0000\t-2048\r\n");
}

TEST(EcgText, TrailerlessFileTakesTheFallbackRateAndKeepsItsLastSamples) {
    std::string bytes;
    for (int i = 0; i < 10; ++i) fixtures::putLe16(bytes, i);
    testing_support::TempDir dir;
    const auto r = SaveEcgAsText(MemorySource(bytes), 1000, dir.file("ecg.txt"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines, 10u);
    const std::string text = testing_support::readFile(dir.file("ecg.txt"));
    EXPECT_EQ(text.substr(text.size() - 10), "0.0100\t9\r\n");
    // Without a rate from anywhere nothing is written.
    testing_support::writeFile(dir.file("old.txt"), "old");
    const auto none = SaveEcgAsText(MemorySource(bytes), 0, dir.file("old.txt"));
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(testing_support::readFile(dir.file("old.txt")), "old");
}

TEST(EcgText, AFailedWriteLeavesTheOldFile) {
    testing_support::TempDir dir;
    const std::string bytes = fixtures::sampleFileBytes(std::vector<std::int16_t>(10, 1), 500);
    const auto r = SaveEcgAsText(MemorySource(bytes), 0, dir.file("missing/ecg.txt"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}
