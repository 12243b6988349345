#pragma once
// Multichannel ADC files (*.CH1 .. *.CH8): interleaved 16-bit samples of up to 8 channels without a
// header, the channel count in the last character of the name. The file is split into one file per
// channel (each sample divided by 16, toward zero; the ECG channel negated first when inverting),
// each in its channel's folder under the base name and the channel's extension.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fileprep/import/ByteSource.h"
#include "fileprep/import/ReaderCore.h"
#include "platform/ini/IniFile.h"

namespace pramo {

constexpr int kAdcMaxChannels = 8;
constexpr std::size_t kAdcExtLength = 6; // the working copies keep this many characters

struct TAdcSettings {
    std::int32_t DeleteSource = 1;  // [General] "delete ADC source"
    std::int32_t EcgIndex = 0;      // [System] "ECG index", 0 = channel 1
    bool Invert = false;            // [System] "invert"
    std::array<std::string, kAdcMaxChannels> ChannelDirs, ChannelExts; // extensions without the dot
};
void ReadAdcSettings(const platform::ini::IniFile& ini, TAdcSettings& s);
// Writes the keys in the handler's order; "ECG directory" is the ECG channel's folder.
void WriteAdcSettings(platform::ini::IniFile& ini, const TAdcSettings& s);

// The working copy of an extension: its first 6 characters.
std::string AdcWorkingExt(const std::string& ext);
// "" when the eight extensions (each cut to 6 characters) differ, else "File extensions must be different!".
std::string CheckAdcExtensions(const std::array<std::string, kAdcMaxChannels>& exts);

struct TAdcFile {
    std::uint8_t channelCount = 0;
    std::string baseName; // file name without folder and its last 3 characters: "rec.CH3" gives "rec."
    std::uint64_t size = 0;
    std::int64_t durationSeconds = 0; // Round(size / (channels x 1000 x rate / 500))
};
// Refuses (nothing) a name whose last character is not 1..8, a file of fewer than 4000 words and a
// rate outside 1..32767.
std::optional<TAdcFile> AdcFileInfo(const std::string& path, std::uint64_t size, std::int32_t rate);

// "Channel c  ->  " + folder + "/" + base name + extension, the path marked as one (pathInText).
std::string AdcChannelLine(int channel, const std::string& dir, const std::string& baseName, const std::string& ext);
// Path of a channel's file.
std::string AdcChannelPath(const std::string& dir, const std::string& baseName, const std::string& ext);

struct TAdcSplitResult {
    bool ok = false;
    std::string error;
    std::vector<std::string> files; // one per channel
    std::string ecgFile;
};
// Splits whole frames in blocks of 10080 bytes; an incomplete last frame is left out. Each channel
// file is written beside its target and renamed over it only when the whole split succeeded.
TAdcSplitResult SplitAdcFile(const ByteSource& src, const std::string& sourcePath, const TAdcFile& file,
                             const TAdcSettings& settings, const TProgress& progress);

} // namespace pramo
