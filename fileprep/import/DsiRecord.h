#pragma once
// DSI Ponemah raw recordings in their three header variants (told by the first four bytes): the
// channel tables, then blocks of 16-bit frames of the enabled channels. Variant 1 is big-endian with
// eight physical channels and a rate given as an interval of 0.1 ms; variants 2 and 3 are
// little-endian, give the rate as a float, and end their data blocks where the time table begins.
// A sample in physical units is raw x scale / 10^decimals of its channel.
#include <array>
#include <optional>

#include "fileprep/import/InfoRows.h"
#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kDsiMaxChannels = 129;

struct TDsiChannel {
    bool enabled = false;
    int decimals = 0;
    int divider = 0;
    double scale = 0;
    std::string label;
};

struct TDsiHeader {
    int variant = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string userId, softwareKey;
    float rate = 0;
    int physical = 0;
    std::vector<TDsiChannel> channels;
    std::vector<int> enabled; // physical indices of the enabled channels, in file order
    std::uint64_t dataStart = 0, dataEnd = 0;
    // Variants 2 and 3: the time of the last whole 25-byte record of the time table, if any.
    std::optional<std::int64_t> lastTime;
};

// The recording's duration from the time table (the last time / 1000 in microseconds) as hours,
// minutes and seconds joined by ":" without leading zeros; "" without a time table record.
std::string DsiDurationText(const TDsiHeader& h);
// The file-information window's rows (five in variant 1, which has no duration) and its memo.
TInfoPage DsiInfo(const TDsiHeader& h, const std::string& fileName);

class TDsiReader : public TRecordingReader {
public:
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return static_cast<int>(h_.enabled.size()); }
    double channelRate(int) const override { return h_.rate; }
    // Up to 4000 frames, each enabled channel in physical units.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // (v x gain + zero adjustment x full scale / 100) x 4096 / full scale, rounded half to even; the
    // full scale is 4 x the largest magnitude of the shown preview (1 for a flat one).
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const TDsiHeader& header() const { return h_; }
    // The window's full scale, from the preview it shows (filtered or not).
    void setPreviewFullScale(double fullScale) { fullScale_ = fullScale; }
    // |4 M| of a shown preview, M its largest value or the magnitude of its smallest; 1 when flat.
    static double FullScaleOf(const std::vector<double>& shown);

private:
    // Walks the blocks from the data start, handing each whole frame to `frame`; false stops.
    template <class F>
    std::string walk(const ByteSource& src, F&& frame) const;
    TDsiHeader h_;
    double fullScale_ = 0;
};

} // namespace pramo
