#pragma once
// DSI Ponemah ASCII exports: a header, a "Conversion:" block, then one line per sample instant with
// the time in seconds and one value per channel, separated by blanks ("." or "," as decimal
// separator). The first data line (L1) gives the channel count and the start time, the two lines
// after it the sampling interval; scaling follows the raw DSI reader.
#include "fileprep/import/ReaderCore.h"

namespace pramo {

class TDsiAsciiReader : public TRecordingReader {
public:
    // Refuses files under 100 bytes, an end time (the time of the last line holding a number character
    // among the last 100 bytes, in seconds or as a clock "00:01:09.998") that writes digits but no
    // time, files without "Conversion:" or data lines, more than 129 channels, equal time stamps on the
    // two lines after L1 (or one that is no number) and a value of L1, of a data line before it that
    // is no L1 for that value, or of the preview's lines that is no number, naming its line and channel.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return channels_; }
    double channelRate(int) const override { return rate_; }
    // The lines after L1, up to 4000 samples per channel.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // From L1 on: values limited to +-10000, then as the raw DSI reader. A value of the channel that
    // is no number stops the conversion; lines without a time are left out (text lines named in the
    // note), since no sample may move.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    void setPreviewFullScale(double fullScale) { fullScale_ = fullScale; }
    double startTime() const { return start_; }
    double endTime() const { return end_; }
    // End time - start time, rounded half to even.
    long duration() const;

private:
    // The preview; with `refusal`, stops at the first value that is no number and says why.
    std::vector<std::vector<double>> previewRows(const ByteSource& src, std::string* refusal);
    int channels_ = 0;
    float rate_ = 0;
    double start_ = 0, end_ = 0, fullScale_ = 0;
    std::uint64_t l1_ = 0;     // offset of L1
    std::uint64_t l1Line_ = 0; // its line number, from 1
};

// Whether a line can be the first data line: without TABs, blanks, ",", "-", "." it is written as a
// number, however large (a wide export's digits run to hundreds), no NUL (header lines of words and
// dates cannot).
bool DsiAsciiDataLine(const std::string& line);

} // namespace pramo
