#pragma once
// One-channel binary recordings: 16-bit signed little-endian samples already in the sample file's
// units, with neither header nor rate; the rate and a start offset in samples are entered by the user.
#include "fileprep/import/ReaderCore.h"

namespace pramo {

class TBinReader : public TRecordingReader {
public:
    // Refuses a file of fewer than 4000 samples and a rate the sample file cannot carry.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return 1; }
    double channelRate(int) const override { return rate_; }
    // 4000 samples from the offset on (fewer when the file ends first).
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // Every sample from the offset on: x (negated when inverting) x gain + zero adjustment x 4096 / 100,
    // rounded half to even; a value outside the 16-bit range stops the conversion.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;

private:
    double rate_ = 0;
};

} // namespace pramo
