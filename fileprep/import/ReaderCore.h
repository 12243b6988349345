#pragma once
// What every recording reader shares: the settings a reader window passes to a conversion, where the
// converted 16-bit samples go (the sample file with its four-word trailer, or memory for tests), the
// outcome of a conversion, and the one interface through which a window (or a test, or a fuzzer)
// parses a recording's header, previews a channel and converts it.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "fileprep/core/SampleFile.h"
#include "fileprep/import/ByteSource.h"

namespace pramo {

// Samples every reader previews per channel.
constexpr int kPreviewLength = 4000;

// "" when the rate fits the trailer, else the message that refuses it.
std::string CheckSampleRate(std::int64_t rate);
// The refusal of a rate typed into a reader window's rate entry: the text typed and the range allowed.
std::string SampleRateEntryRefusal(const std::string& typed);
// A rate for a label, to 7 significant digits as the readers of rates that need not be whole show
// them: "1000", "312.5", "333.3333" (a 3-ms sample interval).
std::string RateText(double rate);
// A rate in Hz rounded half to even as every reader rounds it (312.5 gives 312); what lies beyond
// the int64 range or is no number gives a value CheckSampleRate refuses.
std::int64_t RoundedRate(double rate);

// Where converted samples go.
class TSampleSink {
public:
    virtual ~TSampleSink() = default;
    virtual bool put(std::span<const std::int16_t> samples) = 0;
    // Appends the trailer (rate, rate, 11, 111) when asked and completes the output.
    virtual bool finish(std::int32_t rate, bool trailer) = 0;
    // Drops everything written; no output is left.
    virtual void abandon() = 0;
    // Why the last call failed.
    std::string error;
};

// Words in memory, trailer included after finish().
class TMemorySampleSink : public TSampleSink {
public:
    bool put(std::span<const std::int16_t> samples) override;
    bool finish(std::int32_t rate, bool trailer) override;
    void abandon() override { words.clear(); }
    std::vector<std::int16_t> words;
};

// The sample file, put in place by finish() only when complete; an older one is removed when the
// conversion starts, so a failed conversion leaves no sample file.
class TFileSampleSink : public TSampleSink {
public:
    explicit TFileSampleSink(const std::string& path);
    bool ok() const { return error.empty(); }
    bool put(std::span<const std::int16_t> samples) override;
    bool finish(std::int32_t rate, bool trailer) override;
    void abandon() override { writer_.Abandon(); }

private:
    TSampleFileWriter writer_;
};

// Round half to even for |value| < 2^51, without a library call: adding and taking away 1.5 x 2^52
// leaves the value rounded by the FPU's default mode, which is half to even (the build keeps strict
// IEEE arithmetic, so the two steps are not folded away).
inline double RoundHalfEvenFast(double value) {
    const double shifted = value + 6755399441055744.0;
    return shifted - 6755399441055744.0;
}

// Progress in whole percent, called only when the value grows.
using TProgress = std::function<void(int percent)>;

class TProgressCounter {
public:
    TProgressCounter(const TProgress& progress, std::uint64_t total) : progress_(progress), total_(total) {}
    void update(std::uint64_t done);

private:
    const TProgress& progress_;
    std::uint64_t total_;
    int last_ = 0;
};

// The settings of one conversion, as the reader window holds them.
struct TConversionSettings {
    int channel = 1;       // 1-based
    double gain = 1.0;
    std::int32_t zeroAdjust = 0; // percent
    bool invert = false;
    // Format-specific, used where a reader has them.
    std::int32_t rate = 0;       // binary and text readers: the entered rate
    double offset = 0;           // binary: samples; text: header lines; EDF: seconds
    bool littleEndian = true;    // EDF
    std::int32_t baseline = 0;   // Dyna-Vision: subtracted from every sample
    bool operator==(const TConversionSettings&) const = default;
};

struct TConversionOutcome {
    bool ok = false;
    std::string error;            // what failed; the sample file is then removed
    std::int32_t rate = 0;        // written into the trailer
    std::uint64_t written = 0;    // samples written (trailer not counted)
    std::uint64_t leftOut = 0;    // samples of an incomplete last record that were not converted
    std::string note;             // said after a successful conversion (samples left out)
    bool scaleReversed = false;   // the recording's own scale turns the signal upside down
};

// Message of a sample that does not fit the sample file.
std::string RangeFailureText(std::uint64_t sampleIndex, double value);

// Collects converted values, rounds them into sample words and hands them to the sink in blocks. A
// failure drops the sink's output and leaves its text in the outcome.
class TSampleBuffer {
public:
    explicit TSampleBuffer(TSampleSink& sink) : sink_(sink) { buf_.reserve(kBlock); }
    // Rounds half to even; false when the value does not fit 16 bits or the sink fails.
    bool add(double value, TConversionOutcome& out);
    // A word that is known to fit.
    bool push(std::int16_t word, TConversionOutcome& out) {
        buf_.push_back(word);
        return buf_.size() < kBlock || flush(out);
    }
    bool push(std::span<const std::int16_t> words, TConversionOutcome& out) {
        buf_.insert(buf_.end(), words.begin(), words.end());
        return buf_.size() < kBlock || flush(out);
    }
    // Writes the rest and the trailer (unless told not to); sets the outcome's ok, rate and written.
    bool complete(std::int32_t rate, TConversionOutcome& out, bool trailer = true);
    // Abandons the output with a message.
    void fail(TConversionOutcome& out, std::string text);
    std::uint64_t count() const { return written_ + buf_.size(); }

private:
    bool flush(TConversionOutcome& out);
    static constexpr std::size_t kBlock = 1 << 15;
    TSampleSink& sink_;
    std::vector<std::int16_t> buf_;
    std::uint64_t written_ = 0;
};

// One reader's logic: header, preview, conversion; no window.
class TRecordingReader {
public:
    virtual ~TRecordingReader() = default;
    // Parses the header; "" or the text that refuses the file.
    virtual std::string parse(const ByteSource& src, const TConversionSettings& settings) = 0;
    virtual int channelCount() const = 0;
    // Rate of a channel in Hz (may be fractional before rounding for some formats).
    virtual double channelRate(int channel) const = 0;
    // Raw preview of every channel in the reader's units: kPreviewLength values each, or as many as
    // the format reads for its window.
    virtual std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) = 0;
    virtual TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings,
                                       TSampleSink& sink, const TProgress& progress) = 0;
};

} // namespace pramo
