#pragma once
// med-NATIC text exports: one ECG channel, one line per second. Each line is a time stamp, then its
// samples, all separated by TABs; the TABs of line 1 count the samples per second (the rate). Values
// take "." or "," as decimal separator and are in volts: the conversion writes microvolts.
#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kMedNaticPreview = 1000;
// Limits of the gain entry (4 decimals): the values are volts, so gains reach far above other formats'.
constexpr double kMedNaticMinGain = 0.0001, kMedNaticMaxGain = 1000000;

// "Invalid GAIN entry!\r\n(GAIN must be in the range <min> - <max>)", the limits as the entry takes them.
std::string MedNaticGainRefusal(double minimum, double maximum);

class TMedNaticReader : public TRecordingReader {
public:
    // The rate from line 1; refuses a first line without TAB, rates the trailer cannot carry and a
    // value of line 1 or of the preview's lines that is no number (MedNaticValues).
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return 1; }
    double channelRate(int) const override { return rate_; }
    // The values of lines 2, 3, ... up to 1000 samples (at least the first line of them).
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // Every line from line 1: v (negated when inverting) x 1,000,000 x gain + zero adjustment x
    // 4096 / 100, rounded half to even; a missing value is 0, a value that is no number stops the
    // conversion naming its line (MedNaticValues).
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    // Time stamp of the last line the preview read.
    const std::string& lastTimeStamp() const { return stamp_; }

private:
    // The preview; with `refusal`, stops at the first value that is no number and says why.
    std::vector<std::vector<double>> previewRows(const ByteSource& src, std::string* refusal);
    int rate_ = 0;
    std::uint64_t firstLineLength_ = 0;
    std::string stamp_;
};

// The n values of a line's value part (after its first TAB), read as Pramo reads a number it keeps as
// text (NumberNoBlanks: a point or a comma); empty or missing ones are 0. "" or, for a value that is
// no number ("12abc", "1e999", "nan"), why: "Line N holds \"12abc\" as its value K, which is no number. ..."
// (`lineNumber` counts from 1).
std::string MedNaticValues(const std::string& line, int n, std::vector<double>& out, std::uint64_t lineNumber);

} // namespace pramo
