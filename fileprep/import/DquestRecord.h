#pragma once
// Dataquest A.R.T. recordings: one channel in segments, each a segment header and a run of 16-bit
// samples; the first segment's header (mark 31) gives the rate, the segment length and the scale of
// every segment. Physical value = sample / scale.
#include <cstdint>
#include <string>
#include <vector>

#include "fileprep/import/InfoRows.h"
#include "fileprep/import/ReaderCore.h"

namespace pramo {

struct TDquestHeader {
    std::string signature;
    int version = 0, generator = 0;
    std::int32_t recordSize = 0;
    std::uint32_t startSeconds = 0;
    std::string id, location, dataType, dataUnit;
    int bins = 0;
    std::int32_t channelMask = 0;
    std::uint64_t dataStart = 0;
    // First segment.
    int burstState = 0, compression = 0;
    int rate = 0;                  // F
    std::int32_t burstLength = 0;
    std::uint32_t segmentSamples = 0; // K
    float scale = 0;
    std::uint64_t fileSize = 0;
    static constexpr int kSegmentHeader = 35; // h: first byte to the end of the scale
    std::string timeText() const;
};

struct TDquestParse {
    bool ok = false;
    std::string error;
    TDquestHeader header;
};

// Refuses a channel block outside the file, a first segment without the mark 31, a scale of 0 and a
// rate the sample file cannot carry.
TDquestParse ParseDquestHeader(const ByteSource& src);

// The information rows (title, value) in the window's order; fileDate, fileTime: last-write texts.
TInfoRows DquestInfoRows(const TDquestHeader& h, const std::string& fileDate, const std::string& fileTime);

class TDquestReader : public TRecordingReader {
public:
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return 1; }
    double channelRate(int) const override { return header_.rate; }
    // The first 4000 samples / scale, gathered segment by segment.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // Every sample of the segments up to the end of the file or a mark other than 31:
    // Round((x x gain + zero offset) x 2048 / (32768 / scale)), x = sample / scale (negated when
    // inverting), zero offset = 32768 / scale x zero adjustment / 100.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const TDquestHeader& header() const { return header_; }

private:
    // Hands the samples of each segment (whole samples only) to `take` until it returns false; the
    // number of samples missing from a segment the file cuts short.
    template <class F> std::uint64_t walk(const ByteSource& src, F&& take) const;
    TDquestHeader header_;
};

} // namespace pramo
