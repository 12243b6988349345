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

// What a table heading's name tells of its column: a heart's intervals ("RR", "R-R", "RRi", "IBI",
// "NN"), its heart rates ("HR", "Heart Rate", "pulse", "bpm", "heartRate", "stroke.hrBpm"), the times
// of its beats ("Beat time"), times (which may be beat times), counts that may be a beat's number or
// its time in samples ("Beat", "Sample", "n"), something else by its name or its unit (a count of rows
// such as "Idx", "#" or "Lap", power or W, cadence or rpm, speed or pace, distance, length, altitude or
// m, force or N, work or J, a temperature or °C, a position, drag), or nothing. "Interval" alone names
// spans, a beat's or a lap's: their values decide, but never as heart rates.
enum class THeartName { Unknown, Intervals, HeartRates, BeatTimes, Times, Counts, Other, Spans };
THeartName HeartNameOf(std::string_view name);
// Whether such a name is a heart's data: intervals, heart rates, beat times or spans.
bool NamesHeartsData(THeartName name);
// How the fields of a row are separated: at tabs where it holds one, else at commas or semicolons that
// part fields holding no blank (blanks beside them are no part of a field), else at blanks.
char RowSeparatorOf(std::string_view row);
// The names of a heading line, split as its rows are, at sep: a tab, a comma or a semicolon with the
// blanks beside it (so a comma followed by blanks is one separator), runs of blanks for ' ', nowhere
// for 0. A name in double quotes loses them and keeps the separators inside; separators a spreadsheet
// ends a line with make no name.
std::vector<std::string_view> HeadingNames(std::string_view line, char sep);
// The name that heading names give field k (0-based) of rows of so many fields: from the left where
// the rows hold one fewer (an empty last column, whose separator the line's end lost), from the right
// where they hold one more (an unnamed column of row numbers before the named ones); none where the
// counts differ by more.
std::string_view NameOfField(const std::vector<std::string_view>& names, size_t fields, size_t k);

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
// Whether the rows below line headingLine, read as heart rates in field `rate` (0-based), are timed as
// no beats: every column the heading names a time steps from row to row by the interval of the row's
// heart rate (60000 / rate ms, as ms, s or minutes, within a tenth) at fewer than half of ten or more
// steps, as a stroke's, a lap's or a sample's time does. Their heart rates are samples there, no beats;
// a list of beats' times steps by their intervals. False where no time is named or the rows are too
// few to tell.
bool RatesTimedAsNoBeats(std::string_view text, int64_t headingLine, size_t rate);

} // namespace tavrin
