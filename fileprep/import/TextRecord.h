#pragma once
// Text recordings: header lines, then one sample per line in one of several columns of numbers. The
// handler's part (the first lines shown in the options dialog with a suggested number of header
// lines, the length check, the column layout found from the first data line) and the reader's part
// (preview and conversion of the chosen column).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fileprep/import/ReaderCore.h"
#include "shared/NumberText.h"

namespace pramo {

// Separator of each kind: 0 TAB, 1 comma (never chosen), 2 blank, 3 none (a single column).
constexpr char kTxtSeparators[4] = {'\t', ',', ' ', 'x'};

extern const char* const kTxtTooShort;       // "Selected file is too short!"
extern const char* const kTxtWrongParameters; // "or the parameters were set incorrectly."
extern const char* const kTxtOffsetInvalid;   // the options dialog's offset range message

// The layout of the columns, one set for the handler, the reader and the conversion.
struct TTextLayout {
    std::uint8_t TextSeparator = 3;   // kind 0, 2 or 3
    std::uint8_t TextColumnCount = 1;
    std::uint8_t TextColumn = 1;      // 1-based
};

// The options dialog's memo: the first 101 lines (as many as there are) and "... etc. ...", and the
// number of those lines that hold "%" (0 for none).
struct TTextDialogLines {
    std::vector<std::string> lines;
    int percentLines = 0;
};
TTextDialogLines TextDialogLines(const ByteSource& src);

// "" or, for a text whose lines give way to a binary file's bytes before its end, where they start:
// "Line N holds binary data (its character C is the byte B, which no text holds); ...". NUL bytes,
// end-of-file marks and line ends after the last line are padding, no binary data.
std::string TextBinaryDataNote(const ByteSource& src);

// At least 10000 lines (counting stops after 10001).
bool TextFileLongEnough(const ByteSource& src);

// The first data line after `offsetLines` header lines, cleaned as the handler does it, gives the
// layout (TABs and blanks that end the line open no column) with `ecgChannel` as its column. Refused
// (with the wrong-format note) when its first value is no number, and when it holds 255 separators or
// more; refused with `channelRefusal` (and the column count in `layout`) when `ecgChannel` lies past
// the columns the line holds: another column is never read in its place.
struct TTextFirstLine {
    bool ok = false;
    std::string note;
    std::string channelRefusal;
    // The first value is a number no recording holds ("1e999", "inf", "nan"): named as the reader
    // names it on a later line (TextValueRefusal).
    std::string valueRefusal;
    TTextLayout layout;
};
TTextFirstLine AnalyseTextFirstLine(const ByteSource& src, int offsetLines, int ecgChannel);

// The reader's cleaning of a line: blank runs made single and trimmed; ":" and ";" removed; ","
// made "."; a line beginning with a TAB loses what stands before its first sign or digit, one
// ending with a TAB what stands after its last.
std::string CleanTextLine(const std::string& line);
// The text of a column of a cleaned line ("" for a column the line does not hold), and its value
// (NumberNoBlanks: blanks dropped, a point or a comma) or why it is none.
std::string TextColumnField(const std::string& cleaned, const TTextLayout& layout);
shared::FieldNumber TextColumnValue(const std::string& cleaned, const TTextLayout& layout);
// Lines the conversion passes over: nothing but blanks, TABs and commas; with more than one column, no
// separator. They hold no sample.
bool TextLineHoldsNoSample(const std::string& line, const TTextLayout& layout);

// The largest value a sample of a text recording can have: the smallest gain the window takes
// (0.0001) with the largest zero line offset (4096) brings no larger one into the sample file (32767).
constexpr double kTxtLargestValue = 368630000;
// "" for a value a recording holds; else why line `line` (counted from the file's first line), whose
// column `column` of `columns` reads as `value` from `field`, cannot be converted: an empty column, no
// number ("12abc"), one too large to hold, "nan", "inf", or a number beyond kTxtLargestValue either
// way. Each names the line, the column and the text.
std::string TextValueRefusal(std::uint64_t line, const std::string& field, const shared::FieldNumber& value, int column,
                             int columns);

// The reader's refusal of the data lines (TTextReader::dataRefusal) with the handler's choices: the
// layout of the first data line and the header lines to skip. Asked before the reader window opens.
std::string TextDataRefusal(const ByteSource& src, const TTextLayout& layout, int offsetLines);

class TTextReader : public TRecordingReader {
public:
    explicit TTextReader(const TTextLayout& layout = {}) : layout_(layout) {}
    // Refuses a rate the sample file cannot carry, then what dataRefusal refuses.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    // Refuses a file with fewer than 4000 data lines after settings.offset header lines and one whose
    // first 4000 hold a value no recording holds (TextValueRefusal). Lines that hold no sample
    // (TextLineHoldsNoSample) are passed over here as in the conversion.
    std::string dataRefusal(const ByteSource& src, const TConversionSettings& settings);
    int channelCount() const override { return layout_.TextColumnCount; }
    double channelRate(int) const override { return rate_; }
    // The chosen column (settings.channel) of the first 4000 non-empty data lines, limited to
    // +-32000; the column count is taken again from the first of them.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // Every data line: Round(v (negated when inverting) x gain + zero adjustment x 4096 / 100); a
    // value no recording holds stops the conversion with TextValueRefusal. Lines that hold no sample
    // are passed over; lines of text among them between data lines are counted in the outcome's
    // note, with the first.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const TTextLayout& layout() const { return layout_; }

private:
    // The preview's rows; with `refusal`, stops at the first value no recording holds and says why.
    std::vector<std::vector<double>> readPreview(const ByteSource& src, const TConversionSettings& settings,
                                                 std::string* refusal);
    TTextLayout layout_;
    double rate_ = 0;
};

} // namespace pramo
