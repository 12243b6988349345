#pragma once
// CED SON recordings: the file header, the channel headers at 512 and one chain of data blocks per
// channel. Waveform channels (kind 1) are previewed and converted; their 16-bit samples map
// -5 x scale .. +5 x scale (plus the channel's offset) onto the sample file's -2048 .. +2048.
#include <cstdint>
#include <string>
#include <vector>

#include "fileprep/import/InfoRows.h"
#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kSonMaxChannels = 32;
constexpr int kSonWaveform = 1;

struct TSonChannel {
    std::uint32_t firstBlock = 0; // file offset; 0xFFFFFFFF for none
    int blocks = 0, maxPerBlock = 0;
    std::string comment, title, units;
    int kind = 0;
    float scale = 0, offset = 0, idealRate = 0;
    int divide = 0;
    double rate = 0; // Hz
    // The full range R = |5 scale + offset| + |offset - 5 scale|.
    double range() const;
};

struct TSonHeader {
    int usPerTime = 0, timePerAdc = 0;
    int hundredths = 0, second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
    std::string comment;
    int channels = 0; // C
    std::vector<TSonChannel> channel;
    int waveforms = 0;
    std::string dateText() const; // month-day-year
    std::string timeText() const; // hour:minute:second
    // The first waveform channel (1-based).
    int firstWaveform() const;
};

struct TSonParse {
    bool ok = false;
    std::string error;
    TSonHeader header;
};

// A text stored as a length byte L and a field of `width` bytes: zero bytes at both ends removed,
// inner runs of them reduced to one, cut to L characters.
std::string SonText(const unsigned char* p, std::size_t width);

// Refuses a file shorter than its channel headers, more than 32 channels and a file without a
// waveform channel.
TSonParse ParseSonHeader(const ByteSource& src);

// "ChanOff", "Waveform", ... for kinds 0..8; the number for any other.
std::string SonKindName(int kind);

// The information window: its rows and, per channel that is not switched off, its lines.
TInfoPage SonInfo(const TSonHeader& h, const std::string& fileDate, const std::string& fileTime);

class TSonReader : public TRecordingReader {
public:
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return header_.channels; }
    // The channel's rate, 0 when it has none that can be used.
    double channelRate(int channel) const override;
    // The first 4000 samples of every waveform channel (fewer when its chain holds fewer); others empty.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // Walks the chosen waveform channel's blocks: x (negated when inverting), y = gain x x x scale x
    // 10 / 65535 + offset + Z, Z = zero adjustment x R / 100, written Round(y x 4096 / R). The walk
    // stops after the block whose next offset is -1, or early (with a note) at an offset outside the
    // file, a block read before or blocks that together claim more than the file holds.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const TSonHeader& header() const { return header_; }

private:
    struct TWalk {
        std::uint64_t samples = 0;
        bool broken = false; // the chain ended otherwise than with -1
    };
    // Hands the samples of channel c's chain, block by block, to take until `limit` samples.
    template <class F> TWalk walk(const ByteSource& src, int c, std::uint64_t limit, F&& take) const;
    TSonHeader header_;
};

} // namespace pramo
