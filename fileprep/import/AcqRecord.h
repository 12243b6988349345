#pragma once
// AcqKnowledge recordings of the layout before version 4.0: the graph header, a chain of channel
// headers, the foreign-data block and the per-channel sample sizes, the samples of 16-bit integers and
// 64-bit floats, and behind the last sample the event markers. From file version 38 a channel may be
// sampled every d-th tick of the file's base rate (its sample divider); the samples are interleaved by
// base-rate ticks: at tick t every channel whose divider divides t and whose samples are not all
// stored yet contributes its next sample, in channel order. Each channel is read at its own rate. The
// preview keeps each channel's values times its amplitude scale (16-bit channels); the conversion
// scales the chosen channel to its full scale F = 2 x volt scale + volt offset. A file that stores its
// samples compressed (version 41 and later) is refused.
#include <cstdint>
#include <string>
#include <vector>

#include "fileprep/import/InfoRows.h"
#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kAcqMaxChannels = 32;
constexpr std::uint32_t kAcqMinChannelHeader = 108;
// Where a channel header of file version 38 and later keeps its sample divider.
constexpr std::uint32_t kAcqDividerAt = 250;
// Where a graph header of file version 41 and later keeps its "compressed" flag.
constexpr std::uint32_t kAcqCompressedAt = 1936;

struct TAcqChannel {
    int number = 0; // as stored
    std::string comment, units; // kept to blank + , - . 0-9 A-Z a-z
    double voltOffset = 0, voltScale = 0;
    std::uint32_t samples = 0; // the channel's own samples
    double ampScale = 0, ampOffset = 0;
    int size = 0; // bytes a sample; only 2 and 8 are read
    int type = 0; // 1 floating point, 2 binary
    std::uint32_t divider = 1; // base-rate ticks a sample, at least 1
    double fullScale() const { return 2 * voltScale + voltOffset; }
    // The factor of the preview: the amplitude scale of a binary channel, else 1.
    double factor() const { return type == 2 ? ampScale : 1.0; }
    bool readable() const { return size == 2 || size == 8; }
    // The first base-rate tick after the channel's last sample.
    std::uint64_t endTick() const { return static_cast<std::uint64_t>(samples) * divider; }
};

struct TAcqMarker {
    std::uint32_t index = 0; // base-rate tick
    std::string text;        // at most 256 bytes
};

struct TAcqHeader {
    int version = 0;
    int channels = 0;
    double interval = 0; // ms, of a base-rate tick
    double rate() const { return 1000.0 / interval; } // the base rate
    int roundedRate() const; // Round(base rate), what the marker times are counted in
    // Channel c (1-based) at its own rate: base rate / divider, and that rounded (the sample file's trailer).
    double channelRate(int c) const;
    std::int64_t roundedChannelRate(int c) const;
    const TAcqChannel& at(int c) const { return channel[static_cast<std::size_t>(c - 1)]; }
    std::uint64_t dataStart = 0;
    std::uint64_t dataBytes = 0; // the samples of every readable channel; the markers follow them
    std::vector<TAcqChannel> channel;
    std::vector<TAcqMarker> markers; // at most kMaxMarkers
};

struct TAcqParse {
    bool ok = false;
    std::string error;
    TAcqHeader header;
};

// Refuses a compressed file, more than 32 channels, a channel header shorter than 108 bytes or
// outside the file, a sample interval without a usable rate, no channel of 2- or 8-byte samples and
// ("Data file is too short.") a first channel that spans fewer than 4000 base-rate ticks.
TAcqParse ParseAcqHeader(const ByteSource& src);

// Byte offset from the data start of sample k (from 0) of readable channel c (1-based), k below its
// sample count: every sample of the ticks before the sample's tick, then those of the channels
// before c at that tick. O(channels) a call.
std::uint64_t AcqSampleOffset(const TAcqHeader& h, int c, std::uint64_t k);

// The byte offsets of one channel's samples in order, each in constant time: while the set of
// channels still sampling stays the same, the ticks' layout repeats every lcm of their dividers, so
// one period of offsets is worked out once and shifted; a period too long to keep, or a short stretch
// before another channel ends, is worked out sample by sample.
class TAcqSampleWalk {
public:
    TAcqSampleWalk(const TAcqHeader& h, int channel);
    bool done() const { return k_ >= n_; }
    std::uint64_t index() const { return k_; }
    std::uint64_t offset() const { return offset_; } // from the data start
    void next() {
        if (++k_ >= phaseEnd_) {
            if (k_ < n_) enterPhase();
            return;
        }
        if (table_.empty()) {
            offset_ = AcqSampleOffset(h_, c_, k_);
            return;
        }
        if (++i_ == table_.size()) {
            i_ = 0;
            base_ += periodBytes_;
        }
        offset_ = base_ + table_[i_];
    }

private:
    void enterPhase();
    const TAcqHeader& h_;
    int c_;
    std::uint64_t d_, n_, k_ = 0, offset_ = 0;
    std::uint64_t phaseEnd_ = 0; // the first sample of the next stretch
    std::vector<std::uint64_t> table_; // one period's offsets, from the period's start
    std::size_t i_ = 0;
    std::uint64_t base_ = 0, periodBytes_ = 0;
};

// The samples of channel c that the source holds whole, from the first.
std::uint64_t AcqSamplesHeld(const TAcqHeader& h, int c, std::uint64_t sourceSize);

// The marker file: per marker its time in whole ms (tick / Round(base rate) x 1000), TAB, its text; "" for none.
std::string AcqMarkerFileText(const TAcqHeader& h);
// The name of a file version, "" for one without.
std::string AcqVersionName(int version);

// The selected channel's rate, sample count and duration at its own rate.
TInfoPage AcqInfo(const TAcqHeader& h, int channel, const std::string& fileName, const std::string& fileDate,
                  const std::string& fileTime);

class TAcqReader : public TRecordingReader {
public:
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return header_.channels; }
    double channelRate(int c) const override { return header_.channelRate(c); }
    // Values x factor of each channel's first min(4000, held) samples; a channel of another sample size stays empty.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // v negated when inverting, binary: v x amplitude scale + amplitude offset; (v x gain + Z) x 2048 / F,
    // Z = zero adjustment x F / 100. The channel's sample count, or the samples the file holds; the
    // trailer carries the channel's own rate.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const TAcqHeader& header() const { return header_; }

private:
    TAcqHeader header_;
};

} // namespace pramo
