/*
 * Exercises the splitting of one interleaved 16-bit recording into one file per channel, along
 * with the checks and settings around it. AdcFileInfo runs first: it takes the channel count from
 * the digit in the extension and gives no value for input that cannot be split. Its result then
 * goes to SplitAdcFile with the settings and a byte source. The split tests feed samples from
 * memory and look at the files left in a temporary folder. Samples are divided by 16 on the way,
 * which is why the expected values are so small.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "RecordingFixtures.h"
#include "fileprep/import/AdcSplit.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

// All channels share one folder, so only the extensions C1, C2 and so on keep the output files
// apart.
TAdcSettings settingsIn(const std::string& dir) {
    TAdcSettings s;
    for (int c = 0; c < kAdcMaxChannels; ++c) {
        s.ChannelDirs[static_cast<std::size_t>(c)] = dir;
        s.ChannelExts[static_cast<std::size_t>(c)] = "C" + std::to_string(c + 1);
    }
    return s;
}

} // namespace

TEST(Adc, FileInformation) {
    const auto f = AdcFileInfo("/data/rec.CH3", 3000000, 500);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->channelCount, 3);
    // The base name keeps its dot, so an extension is appended to it without one.
    EXPECT_EQ(f->baseName, "rec.");
    // 3000000 bytes / 2 per sample / 3 channels / 500 Hz = 1000 seconds.
    EXPECT_EQ(f->durationSeconds, 1000);
    EXPECT_FALSE(AdcFileInfo("/data/x.CH9", 3000000, 500).has_value());
    EXPECT_FALSE(AdcFileInfo("/data/x.CH0", 3000000, 500).has_value());
    EXPECT_FALSE(AdcFileInfo("/data/x.CH2", 7998, 500).has_value());
    EXPECT_FALSE(AdcFileInfo("/data/x.CH2", 8000, 0).has_value());
    EXPECT_EQ(AdcChannelLine(2, "/d", "rec.", "CH2"), "Channel 2  ->  \x0E/d/rec.CH2\x0F");
}

TEST(Adc, SplitOfThreeChannels) {
    testing_support::TempDir dir;
    std::string bytes;
    for (int i = 0; i < 500000; ++i) {
        fixtures::putLe16(bytes, i % 3 == 1 ? -17 : (i % 3 == 0 ? -17 : 15));
    }
    const std::string path = dir.file("rec.CH3");
    testing_support::writeFile(path, bytes);
    ASSERT_EQ(bytes.size(), 1000000u);
    const auto f = AdcFileInfo(path, bytes.size(), 500);
    TAdcSettings s = settingsIn(dir.path());
    // EcgIndex counts from 0, so 1 selects the second channel, rec.C2. Invert acts on that channel
    // alone: channels 1 and 2 both get -17 as input but come out as -1 and 1.
    s.EcgIndex = 1;
    s.Invert = true;
    std::vector<int> progress;
    const auto r = SplitAdcFile(MemorySource(bytes), path, *f, s, [&](int p) { progress.push_back(p); });
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.files.size(), 3u);
    EXPECT_EQ(r.files[0], dir.file("rec.C1"));
    EXPECT_EQ(r.ecgFile, dir.file("rec.C2"));
    EXPECT_EQ(progress.back(), 100);
    const std::string c1 = testing_support::readFile(r.files[0]);
    const std::string c2 = testing_support::readFile(r.files[1]);
    const std::string c3 = testing_support::readFile(r.files[2]);
    // 500000 samples of 3 channels: 166666 whole frames, the rest of the last frame left out.
    EXPECT_EQ(c1.size(), 166666u * 2);
    EXPECT_EQ(c2.size(), c1.size());
    EXPECT_EQ(c3.size(), c1.size());
    // Joins two bytes, low byte first. The unsigned char casts keep a byte of 0x80 or more from
    // spreading its sign into the high byte; the outer cast brings back the sign of the whole
    // word.
    auto word = [](const std::string& b, std::size_t i) { return static_cast<std::int16_t>(static_cast<unsigned char>(b[2 * i]) | (static_cast<unsigned char>(b[2 * i + 1]) << 8)); };
    EXPECT_EQ(word(c1, 0), -1); // -17 div 16
    EXPECT_EQ(word(c2, 0), 1);  // inverted: 17 div 16
    EXPECT_EQ(word(c3, 0), 0);  // 15 div 16
}

TEST(Adc, ThreeMillionBytesGiveThreeFilesOfOneMillion) {
    testing_support::TempDir dir;
    const std::string bytes(3000000, '\x10');
    const auto f = AdcFileInfo(dir.file("rec.CH3"), bytes.size(), 500);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->durationSeconds, 1000);
    const auto r = SplitAdcFile(MemorySource(bytes), dir.file("rec.CH3"), *f, settingsIn(dir.path()), {});
    ASSERT_TRUE(r.ok);
    for (const auto& p : r.files) EXPECT_EQ(std::filesystem::file_size(p), 1000000u);
}

TEST(Adc, NegativeFifteenTruncatesTowardZero) {
    testing_support::TempDir dir;
    std::string bytes;
    // -15 / 16 must give 0. An arithmetic shift right by 4 would round down to -1 and fill the
    // file with 0xFF bytes.
    for (int i = 0; i < 4000; ++i) fixtures::putLe16(bytes, -15);
    const auto f = AdcFileInfo(dir.file("a.CH1"), bytes.size(), 500);
    const auto r = SplitAdcFile(MemorySource(bytes), dir.file("a.CH1"), *f, settingsIn(dir.path()), {});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(testing_support::readFile(r.files[0]), std::string(8000, '\0'));
}

TEST(Adc, ExtensionsAndFolders) {
    std::array<std::string, 8> exts{"CH1", "CH2", "ch1", "CH4", "CH5", "CH6", "CH7", "LONGEXT1"};
    EXPECT_EQ(CheckAdcExtensions(exts), ""); // letter case counts
    exts[6] = "LONGEXT2";                    // equal in their first 6 characters
    EXPECT_EQ(CheckAdcExtensions(exts), "File extensions must be different!");
    EXPECT_EQ(AdcWorkingExt("LONGEXT1"), "LONGEX");
    // A split that would write over the ADC file itself, or into a missing folder, writes nothing.
    testing_support::TempDir dir;
    const std::string src = dir.file("a.CH1");
    testing_support::writeFile(src, std::string(8000, '\1'));
    TAdcSettings s = settingsIn(dir.path());
    // Makes the first output name a.CH1, the same as the source.
    s.ChannelExts[0] = "CH1";
    const auto f = AdcFileInfo(src, 8000, 500);
    const auto self = SplitAdcFile(MemorySource(std::string(8000, '\1')), src, *f, s, {});
    EXPECT_FALSE(self.ok);
    EXPECT_EQ(testing_support::readFile(src), std::string(8000, '\1'));
    // Starting again from settingsIn puts the extension back to C1, so the missing folder is the
    // only reason left to refuse.
    s = settingsIn(dir.file("missing"));
    EXPECT_FALSE(SplitAdcFile(MemorySource(std::string(8000, '\1')), src, *f, s, {}).ok);
}

TEST(Adc, SettingsRoundTrip) {
    TAdcSettings s = settingsIn("/x");
    s.DeleteSource = 2;
    s.EcgIndex = 4;
    s.Invert = true;
    platform::ini::IniFile ini;
    WriteAdcSettings(ini, s);
    EXPECT_EQ(ini.readString("System", "ECG directory", ""), "/x");
    EXPECT_EQ(ini.readString("System", "Channel 3 ext.", ""), "C3");
    TAdcSettings back;
    ReadAdcSettings(ini, back);
    EXPECT_EQ(back.DeleteSource, 2);
    EXPECT_EQ(back.EcgIndex, 4);
    EXPECT_TRUE(back.Invert);
    EXPECT_EQ(back.ChannelDirs, s.ChannelDirs);
    EXPECT_EQ(back.ChannelExts, s.ChannelExts);
    // 9 is out of range and reads as 1. As back still held 2 from the round trip, the 1 cannot be
    // a leftover.
    ini.loadFromText("[General]\r\ndelete ADC source=9\r\n[System]\r\nChannel 1 ext.=.CH1\r\n");
    ReadAdcSettings(ini, back);
    EXPECT_EQ(back.DeleteSource, 1);
    EXPECT_EQ(back.ChannelExts[0], "CH1"); // stored without the dot
}
