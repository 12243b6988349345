#pragma once
// The R-wave detector: a slope-and-amplitude detector in 32-bit integer arithmetic over the sample
// file. Its clock runs 2 time units per sample at any rate; it learns a slope threshold from the first
// 1000 samples and the amplitude, width and RR of the first four beats, then accepts a beat when a
// fall from a peak is steep or late enough and not too small against running averages. The beats go
// to the beat list as time and RR in ms of the recording. Settings and a sample source in, beat
// lines out: no window needed.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pramo {

// The detector's tunables, as the preferences show them.
struct TDetectorSettings {
    int32_t DetectorConstNN = 9;      // a fall is followed for at most this + 1 samples
    int32_t DetectorConstR = -1800;   // smallest peak (input value) of a candidate
    int32_t DetectorConstRR = 500;    // time units after a beat from which a non-steep fall is taken
    int32_t DetectorConstTime2 = 200; // first beats: smallest RR - 2; later: amplitude reference drop
    int32_t DetectorConstNo2 = 64;    // samples from the first falling sample to the confirmation
    double DetectorScale = 1;         // factor applied to every sample
};

inline constexpr int DetectorBlockSamples = 2048;
inline constexpr int DetectorLearnSamples = 1000;
inline constexpr int DetectorRefractorySamples = 86;
// The longest interval the beat list carries, in time units; a longer one is written as 0.
inline constexpr int32_t MaxBeatListRrUnits = 32767;

// A fall can last Const NN + 1 samples; a confirmation window no longer than that would never confirm.
inline constexpr const char* DetectorWindowTooShortText =
    "The R-wave detector's Const No2 must be larger than Const NN + 1; no R waves were detected.";
inline constexpr const char* FileIoErrorText = "File I/O error.";
inline constexpr const char* SampleFileTooShortText =
    "The recording is too short for R-wave detection: it holds fewer than 2048 samples.";

// The detector's state for one run; the names follow the detector's description.
struct TDetectorState {
    int32_t LearnCount = DetectorLearnSamples;
    std::array<int16_t, 20> SlopeRing{};
    int32_t RingWrite = 0, RingRead = 0;
    int32_t SlopeThreshold = 0;
    bool Learned = false;
    double ElapsedUnits = 0;
    int32_t SinceBeat = 0;
    int32_t XPrev = 0;
    bool FirstBeats = true;
    bool InBeat = false;
    int32_t FallCount = 0;
    int32_t PeakValue = 0, PeakSince = 0, Countdown = 0;
    bool Steep = false;
    int32_t Refractory = 0;
    int32_t CandidateWidth = 0, CandidateAmp = 0;
    int32_t AvgWidth = 0, AvgAmp = 0;
    int32_t WidthSum = 0, AmpSum = 0, SumCount = 0;
    int32_t AvgLength = 4;
    int32_t LearnBeats = 0;
    int32_t RrReference = 0, RrAverage = 0;
    int32_t RrSum = 0, RrCount = 0;
    int32_t NarrowOnce = 0;
    bool BeatTaken = false; // a beat was accepted in this run
    std::vector<double> BlockBeatTimes; // ElapsedUnits of each peak accepted in the current block
};

// One line of the beat list: time and RR in ms (RR 0: no interval).
struct TBeatLine {
    double TimeMs = 0;
    double RrMs = 0;
};

class TRWaveDetector {
public:
    TRWaveDetector(const TDetectorSettings& settings, double rateFactor);

    void InitDetectorState();
    // The input value of a sample: scaled, limited to +-2047, truncated, shifted by -2048.
    int32_t InputValue(int16_t sample) const;
    // One input value.
    void DetectSample(int32_t x);
    void LearnSlope(int32_t x);
    void SearchQrs(int32_t x);
    void ConfirmBeat();
    // -1, 0 or +1: a below, within or above the tolerance band around b.
    int32_t CompareWithTolerance(int32_t a, int32_t b);
    void AccumulateAverages();
    void ResetAverages();

    // Runs the samples of one block (the last one may be shorter) and appends a line for each beat
    // accepted in it.
    void DetectBlock(std::span<const int16_t> samples, std::vector<TBeatLine>& lines);

    TDetectorState State;
    const TDetectorSettings& Settings() const { return settings_; }

private:
    // The per-sample path, inlined into the block loop.
    int32_t inputValue(int16_t sample) const;
    void detectSample(int32_t x);
    void detectLearned(std::span<const int16_t> samples);

    TDetectorSettings settings_;
    double rateFactor_;
    double previousBeat_ = 0, currentBeat_ = 0;
    bool firstBeat_ = true;
    int64_t linesWritten_ = 0;
    std::vector<int16_t> values_;  // detectLearned's input values, kept from block to block
    std::vector<int32_t> entries_; // and what the search needs of each
};

// A beat-list line: "time<TAB>rr" with two decimals, ended by CR LF. False, and nothing appended, for
// a value too large for its form.
bool AppendBeatLine(std::string& out, const TBeatLine& line);

// Samples of a block-structured device file (bytes 56 to 60 summing to 536) turned into plain samples:
// the 269-byte header and the 15-byte head of every 4015-byte block dropped, every word divided by 16.
// Rewrites the file in place as it streams (whole or not at all), so a recording of any length takes
// no more memory than a piece; stripped is true when it did. The reason on failure.
std::optional<std::string> StripBlockHeaders(const std::string& sampleFile, bool& stripped);
// The same over bytes in memory: empty when the bytes are not block-structured.
std::optional<std::vector<int16_t>> StripBlockHeaderBytes(std::span<const unsigned char> bytes);

struct TData2RRResult {
    std::optional<std::string> Error; // no beat list was written
    int64_t Samples = 0;              // samples examined
    int64_t Lines = 0;                // beat lines written
    bool HeadersStripped = false;
};

struct TData2RROptions {
    TDetectorSettings Settings;
    double RateFactor = 1.0;                 // sampling rate / 500 Hz
    bool StripHeaders = false;               // only the one-channel binary format's copies can carry them
    std::optional<std::string> FirstLine;    // the recording date and start time line
    // Called for every beat line as it is made (the live chart), and after every block with the share
    // of the file done (0 .. 1).
    std::function<void(const TBeatLine&)> OnBeat;
    std::function<void(double)> OnBlock;
};

// Runs the detector over every sample of the sample file before its trailer, in blocks of 2048, and
// writes the beat list (in full or not at all).
TData2RRResult Data2RR(const std::string& sampleFile, const std::string& beatListFile, const TData2RROptions& options);

// The band-pass stage before detection: the sample file is renamed to the scratch file, filtered back
// into its own name, and the scratch file removed. A failed filter puts the unfiltered file back, so the
// recording is never lost. Message: why the ECG was not filtered, or "File I/O error." when the scratch
// file could not be removed (the detection goes on).
struct TBandPassStage {
    std::optional<std::string> Error; // do not detect
    std::string Message;
};
TBandPassStage FilterBeforeDetection(const std::string& sampleFile, const std::string& scratchFile, double low,
                                     double high, double adcSamplingRate);

// The rate factor a detection uses: the trailer's rate / 500; without a trailer, the multichannel ADC
// format (1) takes its card's rate / 500 and every other format what its handler set. Empty when the
// trailer gives no usable rate.
std::optional<double> RateFactorFor(bool trailerPresent, int32_t trailerRate, int32_t recordingFormat,
                                    double handlerRateFactor, double adcSamplingRate);

} // namespace pramo
