#pragma once
// Data Translation RAW recordings: a header of an entered number of bytes, then frames of 16-bit
// signed little-endian samples, one per channel. The layout (offset, channel count, rate, gain) is
// entered by the user; the chosen channel's samples are written as Round(sample x gain).
#include <string>

#include "fileprep/import/ReaderCore.h"

namespace pramo {

// Bounds of the layout entries.
constexpr int kRawMinChannels = 2, kRawMaxChannels = 16;
constexpr int kRawMaxOffset = 10000;
constexpr int kRawMinRate = 200, kRawMaxRate = 10000;
// The preview holds this many frames (fewer when the file ends before).
constexpr int kRawPreviewFrames = 10000;

// "" when the ECG channel lies within 1..channel count, else the ECG CHANNEL entry's message.
std::string RawCheckEcgChannel(int channel, int channelCount);

class TRawReader : public TRecordingReader {
public:
    explicit TRawReader(int channelCount = kRawMinChannels) : channels_(channelCount) {}
    void setChannelCount(int n) { channels_ = n; }
    // Checks the layout entries (settings.offset in bytes, settings.rate) and that one whole frame
    // follows the offset.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return channels_; }
    double channelRate(int) const override { return rate_; }
    // The first 10,000 whole frames behind the offset (rounded down to whole words).
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // Every whole frame: Round(sample of the ECG channel x gain); the channel is checked again here.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;

private:
    std::uint64_t dataStart(const TConversionSettings& st) const;
    int channels_;
    int rate_ = 0;
};

} // namespace pramo
