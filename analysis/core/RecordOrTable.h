#pragma once
// Whether the rows of a file of beat lines are a record's or the rows of a table of another
// program. A record's column read as RR is its intervals, named so or not named, and its time
// column, where it has one, advances by them; a beat number or a sample count counts and a text
// field labels: neither is a time. A table is refused with a notice that says why and which entry
// of File > Open reads it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/RriFile.h"

namespace tavrin {

// The refusal of a table whose rows' fields are separated by sep ("," or ";"), line lineNo holding
// shown (trimmed and collapsed).
TRriReadResult TableRowsRefusal(int64_t lineNo, std::string_view shown, char sep);

// A date, a blank and a clock time in one field, as spreadsheets write a beat's moment
// ("2009-08-31 01:17:26+0000").
bool IsDateAndClock(std::string_view f);

// A line of words, none a number, as a heading names columns: not a comment line, nor a row whose
// last field is text ("--").
bool IsLineOfWords(std::string_view line);

// The clock a row gives its beat: ms of the day, and the date written before it ("" for none).
struct TRowClock {
    double Ms = 0;
    bool Fraction = false; // written with a fraction of a second
    std::string Date;
};

// Fed the rows from line firstRow on (firstLine) as the reader reads them, each with the interval it
// read, so that they are read once; the line of names above them is headingLine (0 for none).
class TRecordOrTable {
public:
    TRecordOrTable(std::string_view text, char sep, int64_t firstRow, std::string_view firstLine, int64_t headingLine,
                   std::string_view heading);
    ~TRecordOrTable();
    TRecordOrTable(const TRecordOrTable&) = delete;
    TRecordOrTable& operator=(const TRecordOrTable&) = delete;

    // A row as the reader read it: its interval and the field it read it from.
    void row(std::string_view line, double value, std::string_view field);
    // Why the rows are a table's, or nothing where they are a record's.
    std::optional<TRriReadResult> verdict();
    // After a record's verdict: the clock of its first row, where a column of clock times advances by
    // its intervals.
    std::optional<TRowClock> firstClock();

private:
    struct TRows;
    std::unique_ptr<TRows> rows_;
};

// What a table heading's name tells of its column: a heart's intervals ("RR", "RRi", "IBI", "NN"),
// its heart rates ("HR", "Heart Rate", "bpm", "heartRate", "stroke.hrBpm"), times (which may be beat
// times), something else (a counter, power, cadence, speed, distance, a temperature, a position), or
// nothing. "Interval" alone names spans, a beat's or a lap's: their values decide, but never as heart
// rates.
enum class THeartName { Unknown, Intervals, HeartRates, Times, Other, Spans };
THeartName HeartNameOf(std::string_view name);
// The names of a heading line, split as its rows are: at tabs, else at commas or semicolons, else at
// blanks.
std::vector<std::string_view> HeadingNames(std::string_view line);

// A table of heart rates (so a heading names a column) whose column named as a time steps by one step
// at nine rows in ten or more holds samples taken at a fixed rate, not beats: read as beats, its heart
// rates give one beat a sample. (A column of counts may be named a time: without heart rates beside
// it, nothing tells its rows are samples.)
constexpr size_t kSampledTenths = 9;
struct TSampledRows {
    std::string Column; // the time column's name
    double Step = 0;    // its step as written, a clock's in s
    bool Clock = false; // its times are clock times
};
// The rows below line headingLine (1-based), where they are such samples.
std::optional<TSampledRows> SampledRowsOf(std::string_view text, int64_t headingLine);

} // namespace tavrin
