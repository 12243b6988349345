#pragma once
// What every converter of a foreign beat file shares: the result of a conversion (the RRI text and
// its companions, all complete in memory, or the refusal), reading the source line by line, the
// beat-line layouts of the RRI file, number reading that never depends on the locale, and the
// output path rule. No Qt: the fuzz build runs the parse functions alone.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/ExMessage.h"
#include "analysis/core/HeartRange.h" // kLongestConvertedInterval
#include "shared/DateText.h"
#include "shared/NumberText.h"
#include "shared/TextPadding.h"

namespace tavrin {

struct TConversion {
    enum TStatus { Converted, Notice, Failed };
    TStatus Status = Converted;
    TNoticeArgs NoticeArgs;        // Notice: the wrong-format notice
    std::string Message;           // Failed: the error box
    std::string Rri;               // Converted: the RRI text
    bool HasEma = false;           // an event-marker file goes beside it
    std::string Ema;
    std::vector<std::string> Warnings; // warning boxes (with the beep) before anything is written
    std::vector<std::string> Notes;    // information boxes once the record is written
    bool BackToDialog = false;     // Failed: the settings were implausible, the dialog comes again
    std::string OutputName;        // the RRI file's name without extension, when not the source's
    bool HasRec = false;           // a patient record goes beside it, unless the one there names
    std::string Rec;               // this patient (it may hold the user's edits)
    // The order of day and month in the date of the RRI file's first line, where the source's
    // format fixes it; the RRI file does not keep it.
    shared::TDateOrder DateOrder = shared::TDateOrder::Unknown;
};
TConversion NoticeOf(const TNoticeArgs& args);
TConversion FailureOf(const std::string& message);
// A failure for the settings chosen: the dialog comes again.
TConversion DialogRefusalOf(const std::string& message);

// Percent of the source done, 0..100.
using TProgress = std::function<void(int percent)>;

// Room for the output of a source of that size, about factor bytes for each: growing a string of
// megabytes step by step costs more than the conversion itself.
void ReserveOutput(std::string& out, size_t sourceBytes, size_t factor);

// The source's lines, ended by CR LF or LF; a last line without end counts. The text ends where
// nothing but padding follows (see shared::WithoutPadding), and before a line that holds a byte no
// text holds (see IsTextByte): past it lie a binary file's bytes, which read as numbers would be
// beats that never were. A converter that meets it (stopped()) ends there with its refusal, as no
// other line tells what went wrong.
class TLineReader {
public:
    explicit TLineReader(std::string_view bytes) : bytes_(shared::WithoutPadding(bytes)) { look(); }
    bool eof() const {
        if (pos_ < end_) return false;
        met_ = met_ || end_ < bytes_.size();
        return true;
    }
    // The next line without its end; an empty view at the end of the text.
    std::string_view next();
    size_t position() const { return pos_; }
    // The number of the line next() gave last, from 1 (0 before the first).
    int64_t lineNumber() const { return lines_; }
    int percent() const;
    void rewind();
    // Whether the text ended, where it was read on, at a line that is no text.
    bool stopped() const { return met_; }
    // The refusal of that line: its number and the byte.
    TConversion refusal() const;

private:
    // Finds the end of the line at pos_ and whether it is text.
    void look();
    // Looks for a byte no text holds up to upTo (at least), from where the last look ended.
    void scanTo(size_t upTo);
    std::string_view bytes_;
    size_t pos_ = 0;
    size_t lineEnd_ = 0;              // of the line at pos_: its LF, or the end of the source
    size_t end_ = std::string_view::npos; // where the text ends: the source's end or a line that is none
    size_t foreign_ = std::string_view::npos; // the first byte no text holds
    size_t scanned_ = 0;              // bytes looked at for one
    int64_t lines_ = 0;               // lines read since the start
    mutable bool met_ = false;
};

using shared::IsTextByte;
// Whether the line reader takes every line of the text as text.
bool IsTextThroughout(std::string_view text);

// Tells the progress whenever the percent grew.
class TProgressTicker {
public:
    explicit TProgressTicker(const TProgress& progress) : progress_(progress) {}
    // The percent is only worked out when someone listens.
    void tick(const TLineReader& in) {
        if (progress_) tick(in.percent());
    }
    void tick(int percent) {
        if (progress_ && percent > last_) {
            last_ = percent;
            progress_(percent);
        }
    }

private:
    const TProgress& progress_;
    int last_ = -1;
};

// The text without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);
// The blank-separated fields of a line, runs of blanks counting as one: the first n - 1, then the
// rest without its outer blanks; missing fields are empty.
void BlankFields(std::string_view line, std::string_view* fields, size_t n);

// The first 80 characters, as the short line variables hold them.
std::string_view Cut80(std::string_view line);

// A preview shows at most this much of a line: the text box lays out every character it is given,
// and a line of hundreds of megabytes takes gigabytes there.
constexpr size_t kPreviewLineChars = 1000;
// The line as a preview shows it: whole, or its first kPreviewLineChars characters and " ...".
std::string PreviewLine(std::string_view line);

// The lines of a file's first bytes that are whole: all of them when the bytes are the whole file,
// else those before the last line end (the line after it may go on beyond the bytes read).
std::string_view WholeLines(std::string_view head, bool wholeFile);

// One line of an event-marker file: the time, a tab, the text and CR LF. A line break inside the
// text (a lone CR the line reader leaves in a line) is written as a blank, so that the marker stays
// one line and the markers after it keep theirs.
void AppendMarkerLine(std::string& ema, const std::string& time, std::string_view text);

// ---- Numbers ------------------------------------------------------------------------------------

// Every number a source writes is read whole through shared::ReadNumber (ReadHeldNumber for a beat's
// value where a 0 would be dropped or written unnoticed, ReadWholeNumber where the format holds whole
// numbers): a field that is no number, or too small to hold, is never read as 0 or as its leading
// digits. A field a conversion needs refuses the file (NumberRefusal); where a format leaves out a
// line whose value is no number, the conversion tells how many it left out (TLinesLeftOut). The table
// entries read a value too small to hold as 0 and tell it as they tell a written 0 (a value no heart
// makes, running times that start again).
using shared::DecimalMark;
using shared::FieldNumber;
using shared::NumberFault;

// The refusal of line lineNumber, whose field (named as the refusal names it: "RR interval",
// "Column 2", "StartDelay") holds text that is no number: "Line 7 ("N 812abc"), RR interval:
// "812abc" is no number; the file cannot be converted."
TConversion NumberRefusal(int64_t lineNumber, std::string_view line, std::string_view fieldName,
                          std::string_view text, NumberFault fault);
// The same refusal where the field holds a number the conversion cannot take, `why` saying so
// ("\"-812\" is below 0 ms, which no interval is").
TConversion FieldRefusal(int64_t lineNumber, std::string_view line, std::string_view fieldName, const std::string& why);
// Whether a line whose value has the fault may be left out where its format leaves such lines out:
// an empty field, text, and the words nan and inf, which programs write alike where they have no
// value; a number too small to hold (TooSmall, where it is read as no 0) is no value a heart makes
// either. A number too large to hold is a value the file writes in digits: the file is refused
// instead, as no record can hold it.
bool MayLeaveOut(NumberFault fault);

// The lines a conversion left out because their value was no number, told once it is done. Lines
// before the first value read are a heading the offset did not skip ("RR interval (ms)"), lines after
// the last a footer ("End", "Total"): they join or move no beat and are not told. A line left out
// counts once a value follows it.
class TLinesLeftOut {
public:
    // A value was read from a line: the lines left out since the value before it lie among the values.
    void taken() {
        taken_ = true;
        count_ += pending_;
        pending_ = 0;
    }
    void add(int64_t lineNumber, std::string_view line, std::string_view text, NumberFault fault);
    // A line whose value (text, in the field named fieldName) has the fault: the file's refusal where
    // the fault may not be left out (MayLeaveOut); otherwise none, and the line is left out, counted
    // where it holds more than blanks and tabs.
    std::optional<TConversion> leaveOut(int64_t lineNumber, std::string_view line, std::string_view fieldName,
                                        std::string_view text, NumberFault fault);
    int64_t count() const { return count_; }
    // "3 lines of the file hold no number in Column 2 and were left out: the first is line 7
    // ("abc"), where "abc" is no number." `where` names the field ("in Column 2"); `more` ends
    // the note (what leaving them out did). None when no line was left out.
    std::vector<std::string> notes(const std::string& where, const std::string& more = "") const;

private:
    bool taken_ = false;
    int64_t count_ = 0;
    int64_t pending_ = 0; // left out since the last value read
    int64_t firstLine_ = 0;
    std::string firstText_, firstWhy_;
};

// The note on the lines of Column `column` left out; for running times (data format 2) it says that
// the interval across each spans two beats.
std::vector<std::string> ColumnLeftOutNotes(const TLinesLeftOut& leftOut, int column, int dataFormat);

// The first blank- or tab-separated field of a line, without the blanks before it.
std::string_view FirstField(std::string_view line);

// A decimal text times a gain, kept in binary and as the exact decimal product: a list in seconds
// read with gain 1000 names whole milliseconds (1.019 s is 1019 ms), where the binary product
// 1018.999... would lose one when its whole part is taken.
struct TScaled {
    double Value = 0;     // the binary product: what is compared and summed
    double Read = 0;      // the text's value, before the gain
    __int128 Digits = 0;  // when Exact, the product is Digits x 10^Exponent
    int Exponent = 0;
    bool Exact = false;
};
class TDecimalGain {
public:
    // The gain as the shortest decimal that names it, the one the settings store (1000, 0.5, 0.0078125).
    explicit TDecimalGain(double gain);
    // The number the text writes (shared::ReadNumber, '.' as decimal point) times the gain; the
    // reader's fault when the text is no number.
    FieldNumber read(std::string_view text, TScaled& out) const;

private:
    double gain_;
    TScaled digits_; // the gain's decimal
};
// A whole number taken as a product (the 1 ms a negative value becomes).
TScaled ScaledWhole(int64_t value);
// The whole part, toward zero, of a product and of the difference of two (the interval between two
// running times). Where the binary value is 2^53 or more in size (no double holds every whole
// number there) or the exact one needs more than 37 digits, the binary value's.
double WholePart(const TScaled& x);
double WholePartOfDifference(const TScaled& later, const TScaled& earlier);

// ---- A column read as beats ---------------------------------------------------------------------

// How a table's entry reads its column: the data format (0 RR intervals, 1 heart rates, 2 running
// times), the gain on RR intervals and running times, the column as the dialog names it (from 1),
// and whether the entry offers running times.
struct TColumnReading {
    int DataFormat = 0;
    double Gain = 1;
    int Column = 1;
    bool RunningTimes = true;
    // The entry's own check of a sample of the column under a data format and gain, where it has one:
    // a reading it refuses is never advised.
    std::function<bool(int dataFormat, double gain)> Takes;
    // What the entry writes of an interval, as the judge counts it.
    TWrittenMs Written = TWrittenMs::Hundredths;
    // The column's name in the heading above the rows ("" for none): one that names something other
    // than a heart's data (Power, Cadence, Temp) is refused whatever its values read as, and no reading
    // of it is advised.
    std::string Heading{};
    // The entry's own conversion of the file with a data format and gain, followed as an advice would
    // be: whether it writes a record that beats as a human heart's (WritesHeartsRecord). Where given,
    // an advice names no reading that does not.
    std::function<bool(int dataFormat, double gain)> Follows{};
};

// The names a table's heading gives the columns of an entry that splits its rows at sep: the line
// above the rows (offset, 1-based) names them, and where the line above it names as many columns with
// no number, the lower line holds their units ("Time;HR" over "s;bpm": "HR (bpm)"). names[k] heads
// Column k + 1, "" where none does (a number names nothing: "1603850785.000000, IBI" names Column 2
// only); no names where the rows start on line 1, the line is a comment ("# unit: ms") or a title
// (one name with a digit), or holds more or fewer names than the first row's fields, give or take one.
std::vector<std::string> ColumnNamesOf(std::string_view bytes, int64_t offset, char sep);
// The name of Column `column` (1-based) among them; "" for none.
std::string ColumnNameAt(const std::vector<std::string>& names, int column);

// The follower of an advice for an entry whose settings hold DataFormat and Gain: `convert`, the entry's
// own conversion, run with the settings and the reading named.
template <class Settings, class Convert>
std::function<bool(int, double)> AdviceFollower(const Settings& settings, Convert convert);

// Whether a conversion writes a record that File > Open loads and that beats plainly as a human
// heart's (PlainlyHumanHeart), as a reading an advice names must; rr, where given, receives the
// record's intervals.
bool WritesHeartsRecord(const TConversion& conversion, std::vector<double>* rr = nullptr);

// What reads a column as a heart's, tried with the converters' judge: "Read them with Gain 1000.",
// "Read them as Running Time.", "Read them as RR Intervals with Gain 1 or as Heart Rate."; empty
// where no reading the entry offers does. The data format read at another gain comes first, then
// each other data format at the first gain that reads them.
std::string ColumnAdvice(const std::vector<double>& values, const TColumnReading& how);

// Judges a conversion of one column before anything is asked or written: a reading that gives no
// heart's intervals is refused with what to change, and the intervals the converter cut are told.
class TColumnJudge {
public:
    explicit TColumnJudge(const TColumnReading& reading) : how_(reading) {}
    // Every value of the column, as read (before the gain), in its order.
    void read(double value) { values_.push_back(value); }
    // An interval of rr ms about to be written: true (and counted) when it is cut to
    // kLongestConvertedInterval.
    bool cut(double rr);
    // Running times that start again at line `line`, below the time before: no interval is written
    // across the restart, and the time there starts the count again as the first one does.
    void restart(int64_t line) {
        if (restarts_++ == 0) firstRestart_ = line;
    }
    // The refusal of what was read (the dialog comes again), if it gives no heart's intervals or no
    // value at all.
    std::optional<TConversion> refusal() const;
    bool readNone() const { return values_.empty(); }
    // What the cut intervals took from the record, if any were cut, and the restarts joined.
    std::vector<std::string> notes() const;

private:
    TColumnReading how_;
    std::vector<double> values_;
    TCappedIntervals cut_;
    int64_t restarts_ = 0, firstRestart_ = 0;
};

template <class Settings, class Convert>
std::function<bool(int, double)> AdviceFollower(const Settings& settings, Convert convert) {
    return [settings, convert](int dataFormat, double gain) {
        Settings advised = settings;
        advised.DataFormat = dataFormat;
        advised.Gain = gain;
        return WritesHeartsRecord(convert(advised));
    };
}

// ---- RRI lines ----------------------------------------------------------------------------------

std::string Fixed2(double value);
// The nearest whole number (halves to even), for any value.
std::string WholeText(double value);
void AppendWholeText(std::string& out, double value);
// Cumulative time and interval, two decimals, TAB between, CR LF.
std::string UsualLine(double cumulative, double rr);
void AppendUsualLine(std::string& out, double cumulative, double rr);
// Room for one RRI line per line of the source, so that a day's text is not copied again and again
// while it grows.
void ReserveRriLines(std::string& rri, std::string_view source);
// Both values as whole numbers.
std::string IntegerLine(int64_t cumulative, int64_t rr, char separator);
// A value written without width or precision: 23 characters of scientific notation.
std::string DefaultReal(double value);
void AppendDefaultReal(std::string& out, double value);

// The time of day of a time in ms from midnight, "h:m:s" without leading zeros.
std::string DayClockText(double milliseconds);

// The source's folder and name with its last extension replaced by "RRI" (".RRI" appended when
// the name has no '.').
std::string RriOutputPath(const std::string& sourcePath);

} // namespace tavrin
