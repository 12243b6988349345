#pragma once
// Custo med recordings: frames of nine 32-bit signed little-endian values (electrodes a, b, c, then
// V1..V6) at 1000 Hz, from which the twelve standard leads are derived. The preview is the first
// 10000 frames of each lead less that lead's mean over them; the conversion subtracts the same
// means from the whole recording.
#include <array>

#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kCustoLeads = 12;
constexpr int kCustoRate = 1000;
constexpr int kCustoPreview = 10000;
constexpr std::uint64_t kCustoMinFrames = 60000;

// Lead names in spin order.
extern const std::array<const char*, kCustoLeads> kCustoLeadNames;

// The twelve leads of one frame (integer halves truncate toward zero).
std::array<std::int64_t, kCustoLeads> CustoLeads(const std::int32_t frame[9]);

class TCustoReader : public TRecordingReader {
public:
    // Refuses sizes that are no whole number of frames and files under 60000 frames.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return kCustoLeads; }
    double channelRate(int) const override { return kCustoRate; }
    // 10000 values per lead, each less the lead's rounded mean.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // (lead - mean), negated when inverting, x gain + zero adjustment x 2048 / 100, rounded half to
    // even and limited to the 16-bit range.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    // Rounded preview means, after preview().
    const std::array<std::int64_t, kCustoLeads>& means() const { return means_; }

private:
    bool readMeans(const ByteSource& src, std::vector<std::vector<double>>* rows);
    std::array<std::int64_t, kCustoLeads> means_{};
    bool haveMeans_ = false;
};

} // namespace pramo
