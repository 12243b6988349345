#pragma once
// MIT (WFDB) records: the text header (record line, one line per signal, comment lines) and the
// signal file it names beside it, in the storage formats 8 (first differences), 16, 61, 80 and 212.
// The header is checked and parsed here, the frames decoded, a preview taken and the chosen signal
// converted to 16-bit samples.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fileprep/import/HeaderChecks.h"
#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kMitMaxSignals = 32;
constexpr int kMitMaxComments = 32;

struct TMitSignal {
    std::string fileName;
    int format = 0;
    std::string adcGain;    // as written
    std::string resolution; // as written
    std::int32_t adcZero = 0;
    std::int32_t initialValue = 0; // format 8: the value before the first difference
    std::string description;
};

struct TMitHeader {
    std::string recordName;
    int signalCount = 0;
    double frequency = 0;
    std::int64_t sampleCount = 0; // 0 when the header gives none
    std::string baseDate, baseTime;
    std::vector<TMitSignal> channels;
    std::vector<std::string> comments; // at most kMitMaxComments
};

struct TMitParse {
    bool ok = false;
    std::string note; // under the wrong-format phrase when refused: why
    TMitHeader header;
    // Refused for the first signal line's storage format: the signal file it names.
    std::optional<std::string> unsupportedIn;
};

// The record line's sampling frequency field: a whole number of Hz, written "360" or "360.0", and
// optionally followed by "/" and the counter frequency ("250/24000"), which is not used. hz is 0 and
// note says why when the field gives none.
struct TMitFrequency {
    double hz = 0;
    std::string note;
};
TMitFrequency MitFrequency(const std::string& field);

// Parses a header. Lines that begin with "#" or a blank, and empty lines, before the record line are
// skipped. Refused, each with its reason in note: no record line, multi-segment records, a frequency
// that is no whole number or does not fit the sample file, 0 or more than 32 channels, missing signal
// lines, channels in more than one file or in different formats, a format other than 8, 16, 61, 80
// and 212, a signal file name with a folder part.
TMitParse ParseMitHeader(const ByteSource& header);

// The handler's check: the header parses and its signal file lies in the context's folder (found
// without regard to letter case); the path found is left in SignalFilePath.
THeaderCheck CheckMitHeader(const ByteSource& header, const TCheckContext& context);

// Number of whole frames a signal file of `bytes` holds.
std::uint64_t MitFrameCount(const TMitHeader& header, std::uint64_t bytes);

// Sample values x of every signal, frame after frame: format 8 and 80 (value - ADC zero) x 16 (8:
// value = running sum of the signed differences from the initial value; 80: byte - 128); 16, 61 and
// 212 value - ADC zero.
class TMitFrameReader {
public:
    TMitFrameReader(const ByteSource& signalFile, const TMitHeader& header);
    // The next frame's values (signalCount of them); false at the end of the file.
    bool next(std::vector<std::int64_t>& values);

private:
    bool byte(std::uint8_t& b);
    bool sample(int signal, std::int64_t& raw);
    const ByteSource& src_;
    const TMitHeader& h_;
    std::vector<std::int64_t> acc_;
    std::vector<std::uint8_t> buf_;
    std::size_t bufPos_ = 0;
    std::uint64_t filePos_ = 0;
    bool havePending_ = false;
    std::int32_t pending_ = 0;
};

class TMitReader : public TRecordingReader {
public:
    // Parses the header from `src` (the .hea file); the signal file is then the source of preview
    // and convert.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return header_.signalCount; }
    double channelRate(int) const override { return header_.frequency; }
    std::vector<std::vector<double>> preview(const ByteSource& signalFile, const TConversionSettings& settings) override;
    // Format 8: Round(x x gain + Z), the others Round(x x gain), x negated when inverting;
    // Z = zero adjustment x 4096 / 100. Converts the header's sample count of frames (every whole
    // frame when it gives none).
    TConversionOutcome convert(const ByteSource& signalFile, const TConversionSettings& settings,
                               TSampleSink& sink, const TProgress& progress) override;
    const TMitHeader& header() const { return header_; }
    // "" or the refusal of a signal file shorter than the preview.
    std::string checkSignalFile(const ByteSource& signalFile) const;

private:
    TMitHeader header_;
};

} // namespace pramo
