#pragma once
// Vitaport recordings: no header; from a start offset in bytes, 16-bit samples stored high byte first
// as unsigned numbers with the zero level at 2048 (12-bit layout) or 32768 (16-bit layout, whose
// values are divided by 16), at 256, 512 or 1024 Hz as the user states. The conversion always writes
// 512 Hz: 256 Hz recordings are doubled by linear interpolation, 1024 Hz recordings keep every
// second sample.
#include <cstdint>
#include <string>
#include <vector>

#include "fileprep/import/ReaderCore.h"

namespace pramo {

// What the conversion dialog previews: bytes of a Vitaport file, samples of an Embla file.
constexpr int kConverterPreview = 10000;
constexpr int kVitaportOutputRate = 512;

// A sample of the conversion dialog's two converters: above 32767 it becomes 32766, below -32767 it
// becomes -32766.
std::int32_t ClampConverted(std::int64_t value);

// The offset and gain entries' checks of both converters: "" or the entry's refusal text.
std::string CheckConverterEntries(double offset, double gain);

// The divisor the stored "Format" item (0 "12 bit", 1 "16 bit") stands for: 1 or 16.
int VitaportDivisor(int formatItem);

// One sample: v = high x 256 + low - divisor x 2048, then Round(v x gain) divided by the divisor
// (toward zero), clamped.
std::int32_t VitaportSample(unsigned char high, unsigned char low, double gain, int divisor);

class TVitaportReader : public TRecordingReader {
public:
    // divisor: 1 for the 12-bit layout, 16 for the 16-bit one.
    explicit TVitaportReader(int divisor = 1) : divisor_(divisor) {}
    void setDivisor(int divisor) { divisor_ = divisor; }
    // settings.rate: 256, 512 or 1024; settings.offset: bytes; settings.gain. Refuses other rates and
    // layouts, a gain that is not above 0 and a file that ends before the offset and the 10000
    // preview bytes.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return 1; }
    double channelRate(int) const override { return rate_; }
    // The dialog's preview: the 5000 samples of the 10000 bytes after the offset.
    std::vector<double> previewValues(const ByteSource& src, const TConversionSettings& settings) const;
    // The first 4000 of them.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // Every whole sample from the offset on, written at 512 Hz.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;

private:
    int divisor_;
    int rate_ = 256;
    std::uint64_t offset_ = 0;
};

} // namespace pramo
