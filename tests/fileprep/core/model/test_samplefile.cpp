#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "fileprep/core/SampleFile.h"
#include "support/TestFiles.h"

using namespace pramo;
using testing_support::TempDir;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

std::string bytesOf(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

int filesIn(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

} // namespace

TEST(SampleFile, WritesLittleEndianWordsAndTrailer) {
    TempDir dir;
    const std::string path = dir.file("Temp1.tmp");
    const std::vector<int16_t> s{1, -1, 300, -32768, 32767};
    ASSERT_FALSE(WriteSampleFile(path, s, 500));
    // 500 = 0x01F4, 11 = 0x000B, 111 = 0x006F
    EXPECT_EQ(readFile(path), bytesOf({0x01, 0x00, 0xFF, 0xFF, 0x2C, 0x01, 0x00, 0x80, 0xFF, 0x7F, 0xF4, 0x01,
                                       0xF4, 0x01, 0x0B, 0x00, 0x6F, 0x00}));

    std::vector<int16_t> back;
    TSampleTrailer t;
    ASSERT_FALSE(ReadSampleFile(path, back, t));
    EXPECT_EQ(back, s);
    EXPECT_TRUE(t.Present);
    EXPECT_EQ(t.Rate, 500);
}

TEST(SampleFile, WritesWithoutTrailer) {
    TempDir dir;
    const std::string path = dir.file("Temp1.tmp");
    ASSERT_FALSE(WriteSampleFile(path, std::vector<int16_t>{7, 8}, std::nullopt));
    EXPECT_EQ(readFile(path), bytesOf({7, 0, 8, 0}));
}

TEST(SampleFile, TrailerIsRecognisedOnlyBy11And111) {
    struct Case {
        std::vector<int16_t> words;
        bool present;
        int32_t rate;
        int64_t samples;
    };
    const std::vector<Case> cases{
        {{5, 6, 1000, 1000, 11, 111}, true, 1000, 2},
        {{5, 6, 360, 361, 11, 111}, true, 360, 2},   // the first word is the rate
        {{5, 6, 360, 360, 11, 112}, false, 0, 6},    // every word is a sample
        {{5, 6, 360, 360, 12, 111}, false, 0, 6},
        {{-1, -1, 11, 111}, true, -1, 0},            // read as signed; the caller judges the rate
        {{11, 111}, false, 0, 2},                    // too short for a trailer
        {{}, false, 0, 0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("s.tmp");
        ASSERT_FALSE(WriteSampleFile(path, c.words, std::nullopt));
        TSampleFileReader r;
        ASSERT_FALSE(r.Open(path));
        EXPECT_EQ(r.Trailer().Present, c.present) << c.words.size();
        EXPECT_EQ(r.Trailer().Rate, c.rate);
        EXPECT_EQ(r.SampleCount(), c.samples);
    }
}

TEST(SampleFile, OddLastByteIsNoWord) {
    TempDir dir;
    const std::string path = dir.file("s.tmp");
    writeFile(path, bytesOf({1, 0, 0xF4, 0x01, 0xF4, 0x01, 0x0B, 0x00, 0x6F, 0x00, 0x55}));
    TSampleFileReader r;
    ASSERT_FALSE(r.Open(path));
    EXPECT_EQ(r.WordCount(), 5);
    EXPECT_TRUE(r.Trailer().Present);
    EXPECT_EQ(r.SampleCount(), 1);
}

TEST(SampleFile, ReadsBlocksAndStopsAtTheEnd) {
    TempDir dir;
    const std::string path = dir.file("s.tmp");
    std::vector<int16_t> s(100000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i % 4001 - 2000);
    TSampleFileWriter w;
    ASSERT_FALSE(w.Create(path));
    for (int16_t v : s) ASSERT_FALSE(w.Put(v)); // more than one write block
    EXPECT_EQ(w.WordsWritten(), 100000);
    ASSERT_FALSE(w.Finish(1000));

    TSampleFileReader r;
    ASSERT_FALSE(r.Open(path));
    EXPECT_EQ(r.WordCount(), 100004);
    EXPECT_EQ(r.SampleCount(), 100000);
    std::vector<int16_t> block(2048);
    std::size_t got = 0;
    ASSERT_FALSE(r.Read(40000, block, got));
    EXPECT_EQ(got, 2048u);
    EXPECT_EQ(block[0], s[40000]);
    EXPECT_EQ(block[2047], s[42047]);
    ASSERT_FALSE(r.Read(99000, block, got));
    EXPECT_EQ(got, 1004u); // the trailer is part of the file's words
    EXPECT_EQ(block[999], s[99999]);
    EXPECT_EQ(block[1000], 1000);
    EXPECT_EQ(block[1003], 111);
    ASSERT_FALSE(r.Read(100004, block, got));
    EXPECT_EQ(got, 0u);
}

TEST(SampleFile, RefusedRateOrFolderLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string path = dir.file("Temp1.tmp");
    ASSERT_FALSE(WriteSampleFile(path, std::vector<int16_t>{1, 2, 3}, 250));
    const std::string before = readFile(path);
    for (int32_t rate : {0, -5, 32768}) {
        const auto err = WriteSampleFile(path, std::vector<int16_t>{9, 9}, rate);
        ASSERT_TRUE(err);
        EXPECT_NE(err->find("1 .. 32767 Hz"), std::string::npos) << *err;
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(filesIn(dir.path()), 1); // no temporary file left behind

    EXPECT_TRUE(WriteSampleFile(dir.file("no/such/folder/Temp1.tmp"), std::vector<int16_t>{1}, 500));
    TSampleFileReader r;
    const auto err = r.Open(dir.file("missing.tmp"));
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("File not found"), std::string::npos);
    EXPECT_TRUE(r.Open(dir.path()));
}

TEST(SampleFile, AbandonedWriterLeavesNothing) {
    TempDir dir;
    {
        TSampleFileWriter w;
        ASSERT_FALSE(w.Create(dir.file("Temp1.tmp")));
        ASSERT_FALSE(w.Append(std::vector<int16_t>(70000, 5)));
    }
    EXPECT_EQ(filesIn(dir.path()), 0);
}

TEST(SampleFile, RoundsHalvesToEvenWithinTheWord) {
    struct Case {
        double y;
        std::optional<int16_t> word;
    };
    const std::vector<Case> cases{
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.49, 0}, {32767.4, 32767}, {32767.5, std::nullopt},
        {-32768.5, -32768}, {-32768.6, std::nullopt}, {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToSampleWord(c.y), c.word) << c.y;
}
