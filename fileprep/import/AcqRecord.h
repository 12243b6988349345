#pragma once
// AcqKnowledge recordings of the layout before version 4.0: the graph header, a chain of channel
// headers, the foreign-data block and the per-channel sample sizes, frames of 16-bit integers and
// 64-bit floats, and behind the last frame the event markers. The preview keeps each channel's
// values times its amplitude scale (16-bit channels); the conversion scales the chosen channel to
// its full scale F = 2 x volt scale + volt offset.
#include <cstdint>
#include <string>
#include <vector>

#include "fileprep/import/InfoRows.h"
#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kAcqMaxChannels = 32;
constexpr std::uint32_t kAcqMinChannelHeader = 108;

struct TAcqChannel {
    int number = 0; // as stored
    std::string comment, units; // kept to blank + , - . 0-9 A-Z a-z
    double voltOffset = 0, voltScale = 0;
    std::uint32_t samples = 0;
    double ampScale = 0, ampOffset = 0;
    int size = 0; // bytes a sample; only 2 and 8 are read
    int type = 0; // 1 floating point, 2 binary
    double fullScale() const { return 2 * voltScale + voltOffset; }
    // The factor of the preview: the amplitude scale of a binary channel, else 1.
    double factor() const { return type == 2 ? ampScale : 1.0; }
    bool readable() const { return size == 2 || size == 8; }
};

struct TAcqMarker {
    std::uint32_t index = 0; // sample index
    std::string text;        // at most 256 bytes
};

struct TAcqHeader {
    int version = 0;
    int channels = 0;
    double interval = 0; // ms
    double rate() const { return 1000.0 / interval; }
    int roundedRate() const; // Round(rate), what the sample file's trailer carries
    std::uint64_t dataStart = 0;
    std::uint64_t frameBytes = 0;
    std::vector<TAcqChannel> channel;
    // Read only when every channel has the same sample count and the file holds all frames.
    std::vector<TAcqMarker> markers; // at most kMaxMarkers
    std::uint64_t channelOffset(int c) const; // byte offset of channel c (1-based) in a frame
};

struct TAcqParse {
    bool ok = false;
    std::string error;
    TAcqHeader header;
};

// Refuses more than 32 channels, a channel header shorter than 108 bytes or outside the file, a
// sample interval without a usable rate, no channel of 2- or 8-byte samples and (the Part's
// "Data file is too short.") a first channel of fewer than 4000 samples.
TAcqParse ParseAcqHeader(const ByteSource& src);

// The marker file: per marker its time in whole ms (index / Round(rate) x 1000), TAB, its text; "" for none.
std::string AcqMarkerFileText(const TAcqHeader& h);
// The name of a file version, "" for one without.
std::string AcqVersionName(int version);

TInfoPage AcqInfo(const TAcqHeader& h, int channel, const std::string& fileName, const std::string& fileDate,
                  const std::string& fileTime);

class TAcqReader : public TRecordingReader {
public:
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return header_.channels; }
    double channelRate(int) const override { return header_.rate(); }
    // Values x factor of the first min(4000, whole frames) frames; a channel of another sample size stays empty.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // v negated when inverting, binary: v x amplitude scale + amplitude offset; (v x gain + Z) x 2048 / F,
    // Z = zero adjustment x F / 100. The channel's sample count, or the whole frames the file holds.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const TAcqHeader& header() const { return header_; }

private:
    std::uint64_t wholeFrames(const ByteSource& src) const;
    TAcqHeader header_;
};

} // namespace pramo
