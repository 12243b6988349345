#pragma once
// Dyna-Vision XML recordings: twelve ECG channels, one "realtime" element a sample instant, whose
// attributes are the channel IDs with integer values. The header stands on fixed lines (version on
// line 3, start date and time on line 5, the rate on line 7, the patient attributes on line 8); the
// channels are described after the "<realtime_signals>" line and the samples stand between the
// "<measurement>" and "</measurement>" lines (both found with their TABs trimmed). Every sample has
// the configured baseline subtracted.
#include <array>
#include <string>
#include <vector>

#include "fileprep/import/InfoRows.h"
#include "fileprep/import/ReaderCore.h"
#include "shared/NumberText.h"

namespace pramo {

constexpr int kDynaChannels = 12;
constexpr int kDynaPreview = 1000;
// A recording of fewer lines is too short to open.
constexpr int kDynaMinLines = 3200;
constexpr int kDynaMaxPatientLines = 30;

struct TDynaChannel {
    std::string id, description, unit;
};

struct TDynaHeader {
    std::string version;
    std::string date, time; // "YYYY/MM/DD", "HH:MM:SS" as the file writes the digits
    double rate = 0;
    std::array<TDynaChannel, kDynaChannels> channels;
    std::vector<std::string> patient; // "  name = value"
    std::uint64_t measurementStart = 0; // offset of the line after "<measurement>"
    std::uint64_t measurementLine = 0;  // number of the "<measurement>" line
};

class TDynaReader : public TRecordingReader {
public:
    // Header, channel descriptions and the first 1000 samples of every channel; refuses a file of
    // fewer than 3200 lines ("Data file is too short."), a rate that is no number, missing channel
    // descriptions or measurement section, and a previewed sample line without an integer per channel.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return kDynaChannels; }
    double channelRate(int) const override { return header_.rate; }
    // The previewed samples less the baseline.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // Every "realtime" line of the measurement section: (v - baseline), negated when inverting, x gain
    // + zero adjustment x 2048 / 100, rounded half to even. Trailer rate: the rate rounded.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const TDynaHeader& header() const { return header_; }

private:
    std::string readHeader(const ByteSource& src, const TConversionSettings& settings);
    TDynaHeader header_;
    std::vector<std::vector<double>> samples_;
};

// Patient attributes of line 8: "  name = value" for each, at most 30.
std::vector<std::string> DynaPatientLines(std::string_view line);
// The rate text read with "." or "," as decimal separator, or why it is no number.
shared::FieldNumber DynaRate(std::string_view text);

// The file-information page: the file's and the record's dates and times, version, channel count,
// rate; the selected channel's name, description and unit; the patient list.
TInfoPage DynaInfo(const TDynaHeader& h, int channel, const std::string& fileName, const std::string& fileDate,
                   const std::string& fileTime);

} // namespace pramo
