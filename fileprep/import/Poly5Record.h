#pragma once
// Poly5 recordings (16-bit samples) and TMS32 recordings (32-bit samples, descriptions in "(Lo)"/"(Hi)"
// pairs): the header, the signal descriptions, the preview of every channel in physical units and the
// conversion of one channel walked block by block.
#include <cstdint>
#include <string>
#include <vector>

#include "fileprep/import/InfoRows.h"
#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kPoly5MaxDescriptions = 32;
constexpr int kPoly5MaxChannels = 16;

struct TPoly5Description {
    std::string name, unit;
    float unitLow = 0, unitHigh = 0, convLow = 0, convHigh = 0;
    std::int16_t listIndex = 0;
    // Physical value of a raw sample.
    double physical(double raw) const {
        return (raw - convLow) / (static_cast<double>(convHigh) - convLow) * (static_cast<double>(unitHigh) - unitLow) + unitLow;
    }
};

struct TPoly5Header {
    int extra = 0;          // 1 when the signature digits read "204"
    int version = 0;
    int rate = 0;           // F
    int descriptions = 0;   // N
    std::uint32_t periods = 0; // P
    int year = 0, month = 0, day = 0, weekDay = 0, hour = 0, minute = 0, second = 0;
    std::uint32_t blocks = 0; // B
    int periodsPerBlock = 0;  // Q
    int blockBytes = 0;       // Z
    int width = 1;            // W: 1 for 16-bit, 2 for 32-bit samples
    int channels = 0;         // M = N div W
    std::vector<TPoly5Description> desc;
    std::uint64_t dataStart() const { return 217u + static_cast<unsigned>(extra) + 136u * static_cast<unsigned>(descriptions); }
    std::uint64_t blockStart(std::uint64_t k) const { return dataStart() + (static_cast<std::uint64_t>(blockBytes) + 86) * k + 86; }
    int periodBytes() const { return channels * width * 2; }
    // Description that scales channel c (1-based): c, or with 32-bit samples 2c - 1, the first of its pair.
    const TPoly5Description& scaling(int c) const { return desc[static_cast<std::size_t>(width == 1 ? c : 2 * c - 1) - 1]; }
    // Description that names channel c and gives its full scale: c x W.
    const TPoly5Description& labels(int c) const { return desc[static_cast<std::size_t>(c * width) - 1]; }
    std::string dateText() const;
    std::string timeText() const;
};

struct TPoly5Parse {
    bool ok = false;
    std::string error;
    TPoly5Header header;
};

// Reads and checks the header against the file: 1..32 descriptions, 1..16 channels, a rate the sample
// file can carry, blocks that hold their periods, distinct converter limits, a whole first period.
TPoly5Parse ParsePoly5Header(const ByteSource& src);

// Full scale E of channel c: (32768 - converter low) x (unit high - unit low) / (converter high -
// converter low) + unit low of the channel's label description.
double Poly5FullScale(const TPoly5Header& h, int channel);

// "Channel ID" of a channel: the signal-list index i, or with 32-bit samples "2i + 2i+1".
std::string Poly5ChannelId(const TPoly5Header& h, int channel);
// Name of a channel's label description; with 32-bit samples only the text behind "(Hi) ".
std::string Poly5ChannelName(const TPoly5Header& h, int channel);
// The file-information page (fileDate, fileTime: the file's last-write texts).
TInfoPage Poly5Info(const TPoly5Header& h, int channel, const std::string& fileName, const std::string& fileDate,
                    const std::string& fileTime);

class TPoly5Reader : public TRecordingReader {
public:
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return header_.channels; }
    double channelRate(int) const override { return header_.rate; }
    // Physical values of the first 4000 sample periods of every channel.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // Round((x x gain + zero offset) x 4096 / R), x the physical value (negated when inverting),
    // R = 2 E, zero offset = zero adjustment x R / 100; P periods, or the whole ones the file holds.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const TPoly5Header& header() const { return header_; }

private:
    // Walks the blocks and hands each whole sample period (raw values of every channel) to `take`
    // until `limit` periods or the end of the file; the number of periods handed over.
    template <class F> std::uint64_t walk(const ByteSource& src, std::uint64_t limit, F&& take) const;
    TPoly5Header header_;
};

} // namespace pramo
