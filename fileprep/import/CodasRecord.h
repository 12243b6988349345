#pragma once
// CODAS/WinDAQ recordings: the header with one entry per channel, interleaved 16-bit samples, and
// behind them the event markers, the channel annotations and the marker texts. The preview keeps the
// raw samples; the conversion scales the chosen channel by its full-scale and gain codes.
#include <cstdint>
#include <string>
#include <vector>

#include "fileprep/core/Variable.h" // kMaxMarkers
#include "fileprep/import/InfoRows.h"
#include "fileprep/import/ReaderCore.h"

namespace pramo {


struct TCodasChannel {
    std::string units, annotation;
    int fullScaleCode = 0, gainCode = 0;
};

struct TCodasMarker {
    double seconds = 0;
    std::string text;
};

struct TCodasHeader {
    int channels = 0;             // N
    int entrySize = 0;            // E
    std::uint32_t headerBytes = 0; // H
    std::uint32_t dataBytes = 0;   // D
    std::uint64_t frames = 0;      // S = Round(D / N / 2)
    std::uint32_t markerBytes = 0; // T
    std::uint32_t annotationBytes = 0; // A
    double interval = 0;           // dt, seconds
    std::uint32_t opened = 0;      // seconds since 1970
    std::vector<TCodasChannel> channel;
    std::vector<TCodasMarker> markers; // at most kMaxMarkers
    std::uint64_t markersFound = 0;    // before the limit
    int rate() const;                  // Round(1 / dt)
    std::string timeText() const;      // "h:m:s" of the opening time of day
};

struct TCodasParse {
    bool ok = false;
    std::string error;
    TCodasHeader header;
};

TCodasParse ParseCodasHeader(const ByteSource& src);

// Full-scale and gain values of the codes; 0 for a code outside the tables.
double CodasFullScale(int code);
double CodasGain(int code);

// The marker file: per marker its time in ms (up to 15 significant digits), TAB, its text; "" for none.
std::string CodasMarkerFileText(const TCodasHeader& h);
// Said when the recording holds more markers than the program's list takes; else "".
std::string CodasMarkerLimitNote(const TCodasHeader& h);

TInfoPage CodasInfo(const TCodasHeader& h, int channel, const std::string& fileName, const std::string& fileDate,
                    const std::string& fileTime);

class TCodasReader : public TRecordingReader {
public:
    // Refuses a channel count of 0, a sample interval that gives no rate of 1..32767 Hz, channel
    // entries outside the header and blocks the file does not hold.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return header_.channels; }
    double channelRate(int) const override { return header_.rate(); }
    // Raw samples of the first min(4000, S) frames.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // y = x (negated when inverting) x FS / (32768000 x G) x gain + Z, written Round(y x 4096 / R),
    // R = 2 FS / (1000 G), Z = zero adjustment x R / 100; a full-scale code above 6 or a gain code
    // above 13 refuses the channel.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const TCodasHeader& header() const { return header_; }

private:
    std::uint64_t wholeFrames(const ByteSource& src) const;
    TCodasHeader header_;
};

} // namespace pramo
