#pragma once
// Mortara annotated-ECG XML exports: up to 16 leads, each a "code" element naming the lead followed by
// a "digits" element whose lines hold integer values separated by single blanks. Elements are found
// by the words of a line reduced to its blanks and small letters (and "/" for the closing tag), from
// the line after the "increment" element on; the next lead's code must follow within 20 lines of a
// closing tag. The header check gives the rate (1 / increment) and the line of the increment.
#include <string>
#include <vector>

#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kMortaraMaxLeads = 16;
constexpr int kMortaraPreview = 10000;
// Lines after a closing tag searched for the next lead's code.
constexpr int kMortaraCodeWindow = 20;

struct TMortaraLead {
    std::string code;
    std::uint64_t firstLine = 0;   // number of its first value line (from 1)
    std::uint64_t firstOffset = 0; // byte offset of that line
    std::uint64_t valueLines = 0;  // whole lines between its tags
    bool cut = false;              // the file ends inside the lead
};

class TMortaraReader : public TRecordingReader {
public:
    // One pass over the whole file, linear in its size: the header check's values, every lead's code
    // and value lines, and the preview of the first 10000 positions of each lead. Refuses what the
    // header check refuses, a record without lead, more than 16 leads and a previewed value that is no
    // integer.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return static_cast<int>(leads_.size()); }
    double channelRate(int) const override { return rate_; }
    // Each lead's preview: every blank-separated token takes a position, so a line that starts with a
    // blank leaves a hole (0); 10000 positions, those not reached 0.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // The selected lead's value lines: every non-empty token v, negated when inverting, x gain + zero
    // adjustment x 4096 / 100, rounded half to even. Trailer rate: the record's rate.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const std::vector<TMortaraLead>& leads() const { return leads_; }
    int valuesPerLine() const { return valuesPerLine_; }

private:
    std::int32_t rate_ = 0;
    int valuesPerLine_ = 0;
    std::vector<TMortaraLead> leads_;
    std::vector<std::vector<double>> preview_;
};

} // namespace pramo
