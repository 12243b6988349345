#pragma once
// VAGUS recordings: a header at fixed offsets (product, patient, the test battery with its tests and
// their lengths, the channel names) and from byte 629 interleaved 16-bit samples at 256 Hz. An event
// file beside the recording (".evn") lists events per test; the reader counts them. Each test becomes
// one marker line at its start.
#include <cstdint>
#include <string>
#include <vector>

#include "fileprep/import/InfoRows.h"
#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kVagusRate = 256;
constexpr std::uint64_t kVagusDataStart = 629;
// The code table (177..240) ends where the length table begins: 16 tests at most.
constexpr int kVagusMaxTests = 16;
constexpr int kVagusMaxChannels = 16;
constexpr int kVagusMaxRuns = 20; // event counts kept per run of equal test numbers

// Name of a test code as stored (blank-padded to its stored length); "" for codes without a name.
std::string VagusTestName(int code);

struct TVagusTest {
    int code = 0;
    std::string codeText;      // the code's decimal form
    std::string name;          // as stored
    std::uint32_t lengthSamples = 0;
    double seconds = 0;        // lengthSamples / (N x 256)
};

struct TVagusHeader {
    std::string product;  // all 12 characters as stored
    std::string patient;  // zero bytes removed, "|" as blanks
    std::string battery;  // zero bytes removed
    int channels = 0;     // N
    std::vector<TVagusTest> tests;
    std::vector<std::string> channelNames; // at most 8 characters each
    std::uint64_t frames = 0;              // whole frames in the file
    bool partialFrame = false;             // the data end inside a frame
    // Start of test i (0-based) in seconds: the lengths of the tests before it.
    double start(std::size_t i) const;
};

struct TVagusParse {
    bool ok = false;
    std::string error;
    TVagusHeader header;
};

// Refuses a file shorter than its header, no channel or more than 16, more than 16 tests, a test
// code outside 100..200 and fewer than 4000 frames.
TVagusParse ParseVagusHeader(const ByteSource& src);

// Event file: 18-byte records, the test number in the first two bytes. Records are counted per run of
// equal test numbers (the first record of each later run is not counted, then every test after the
// first gets one more); entry i is the count shown for test i + 1. Runs after the 20th count as the 20th.
std::vector<std::uint32_t> VagusEventCounts(const ByteSource& events, std::size_t tests);

// Path of the event file named like the recording: its last three characters replaced by "evn".
std::string VagusEventFileName(const std::string& recordingPath);

// The marker file: per test its start in whole ms, TAB, "Kyr" code, two blanks, name, TAB, its size.
std::string VagusMarkerFileText(const TVagusHeader& h);

// Channel name with leading and trailing blanks removed and inner runs of blanks made one.
std::string VagusChannelLabel(const std::string& name);

// What the information window shows (the product text up to its first zero byte). `counts` empty when
// the event file is missing.
struct TVagusInfo {
    TInfoRows rows;
    std::string heading;            // the column heading of the test lines
    std::vector<std::string> lines; // one per test
};
TVagusInfo VagusInfo(const TVagusHeader& h, std::uint64_t fileSize, const std::string& fileDate,
                     const std::string& fileTime, const std::string& eventFileName,
                     const std::vector<std::uint32_t>& counts);

class TVagusReader : public TRecordingReader {
public:
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return header_.channels; }
    double channelRate(int) const override { return kVagusRate; }
    // The raw samples of the first 4000 frames.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // Every whole frame: Round(x x gain + zero adjustment x 2048 / 100), x negated when inverting.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const TVagusHeader& header() const { return header_; }

private:
    TVagusHeader header_;
};

} // namespace pramo
