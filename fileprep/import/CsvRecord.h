#pragma once
// Cardiax CSV exports: text lines without header, one per sampling instant, one column per lead,
// separated by ";" (when the first line has one) or ",". The rate is the format's stored option.
// Values are read with a decimal point whatever the locale, so one file reads alike everywhere.
#include <string>

#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kCsvMaxColumns = 16;

// ';' when the line holds one, else ','.
char CsvSeparator(const std::string& firstLine);

class TCsvReader : public TRecordingReader {
public:
    // Refuses a first line without separator, more than 16 columns, a rate the sample file cannot
    // carry, fewer than 4000 lines and a preview value that is no whole number.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return columns_; }
    double channelRate(int) const override { return rate_; }
    char separator() const { return sep_; }
    // Whole-number values of the first 4000 lines, every column.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // Every line's value of the chosen column (decimal, "."): Round(v (negated when inverting) x gain
    // + zero adjustment x 4096 / 100); a value that is no number stops the conversion with its line.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;

private:
    std::vector<std::vector<double>> rows_;
    std::string readPreview(const ByteSource& src);
    char sep_ = ',';
    int columns_ = 0;
    int rate_ = 0;
};

} // namespace pramo
