#pragma once
// Embla recordings: no header; from a start offset counted in samples, 16-bit signed samples, low
// byte first, at the rate the user states. Each sample becomes Round(sample x gain), clamped as the
// Vitaport converter's samples are.
#include <cstdint>
#include <string>
#include <vector>

#include "fileprep/import/ReaderCore.h"
#include "fileprep/import/VitaportRecord.h"

namespace pramo {

class TEmblaReader : public TRecordingReader {
public:
    // settings.rate: Hz; settings.offset: samples; settings.gain. Refuses a rate the sample file
    // cannot carry, a gain that is not above 0 and a file that ends before the offset and the 10000
    // preview samples.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return 1; }
    double channelRate(int) const override { return rate_; }
    // The dialog's preview: the 10000 samples after the offset.
    std::vector<double> previewValues(const ByteSource& src, const TConversionSettings& settings) const;
    // The first 4000 of them.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;

private:
    std::int32_t rate_ = 0;
    std::uint64_t offset_ = 0; // bytes
};

} // namespace pramo
