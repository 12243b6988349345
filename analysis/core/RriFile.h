#pragma once
// The RRI beat-interval file, its event-marker (.ema) and patient-record (.rec) companions: readers
// that parse into temporaries, the commit into the program-wide data, and the writer of Save As.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/HeartRange.h"
#include "analysis/core/Variable.h"
#include "shared/SideFiles.h"

namespace tavrin {

// ---- RRI file -----------------------------------------------------------------------------------

struct TRriHeader {
    bool HasHeaderLine = false;
    bool ClockTimeColumn = false;
    std::string RecordingDate, RecordingTime;
    double RecordingTimeValue = 0; // fraction of a day
    // How the header line was laid out, so that Save As writes one that reads back the same.
    char HeaderSeparator = ' ';
    bool TimeFirst = false;
    // The order of day and month its writer is known to use; the file itself does not tell it.
    shared::TDateOrder DateOrder = shared::TDateOrder::Unknown;
    // No start line: the start time (and date, where the line gives one) is the clock of the first
    // beat's line.
    bool StartFromBeatLine = false;
    // Save As keeps the start: a start line where there is one or a date to name, else clock times.
    bool WritesStartLine() const { return HasHeaderLine || (StartFromBeatLine && !RecordingDate.empty()); }
    bool WritesClockTimes() const { return !WritesStartLine() && (ClockTimeColumn || StartFromBeatLine); }
};

// Lines a load tells of once: how many, and the first by its line, its text and the value read.
struct TToldLines {
    int64_t Count = 0;
    int64_t FirstLine = 0; // 1-based line of the file; 0 when there is none
    std::string FirstText;
    double FirstValue = 0;
    void add(int64_t line, std::string_view text, double value) {
        if (Count++ != 0) return;
        FirstLine = line;
        FirstText.assign(text.substr(0, 40));
        FirstValue = value;
    }
    void join(const TToldLines& more) {
        if (more.Count == 0) return;
        if (Count == 0) *this = more;
        else Count += more.Count;
    }
};

struct TRriContent {
    TRriHeader Header;
    std::vector<float> RR;    // beats 0..N, ms
    std::vector<float> Time;  // beats 0..N, s
    int64_t BeatsLeftOut = 0; // beat lines beyond the last index the series can hold
    int64_t LineCount = 0;    // lines of the file
    // Beats whose RR is no positive number: 0 as written, or an empty line between beats, or a negative
    // number. They stay beats, so the file reads as it always did; the load tells of them once and the
    // analyses that cannot take them say where they lie.
    int64_t NonPositiveCount = 0;
    int64_t FirstNonPositiveLine = 0; // 1-based line of the file; 0 when there is none
    std::string FirstNonPositiveField;
    double FirstNonPositiveValue = 0;
    // Beats whose RR lies above 0 and below any heart's (kShortestHeartInterval): "0.5", "+3".
    TToldLines Short;
    // Lines of text between beats (a comment, a section line, a rule, a title): passed over.
    TToldLines TextPassed;
    // Lines of a beat's time whose interval was lost ("80000481.36<TAB>", a file cut short while it
    // was written): passed over, wherever they stand after the first beat.
    TToldLines Lost;
    int32_t RRColumn = 0; // the field of the first beat line that holds its RR, 1-based
    // Lines before beat 0 that hold a number but no interval above 0 ms (the reader skips them).
    int64_t LeadingNotAbove0 = 0;
    int32_t BeatCount() const { return static_cast<int32_t>(RR.size()) - 1; }
};

enum class TRriError {
    None,
    CannotOpen,      // Message holds the system's reason
    NoSeparator,     // neither of the first two lines holds a blank or a tab; Message says where
    NoPositiveValue, // no line gives an RR above zero; Message says where
    BadTime,         // the header's start time is no time of day; Message names it
    BadValue,        // an RR value no record can hold; Message names the line
    ForeignTable,    // the beat lines are a table's rows; Message says where and why
    NotText,         // UTF-16, or a line holding bytes no text holds; Message names it
    NoMemory,        // the file does not fit in memory
};

// The longest RR interval (and, for markers, the furthest time per beat) a record can hold: a day.
constexpr double kMaxRRms = shared::kLongestRecordInterval;
// Larger files cannot be records: 1,000,001 beat lines of the longest usual form fit well below.
constexpr std::size_t kMaxRriFileBytes = std::size_t(64) << 20;

// A column of numbers alone on their lines where a record's beat lines belong, as other programs
// write lists of intervals or of beat times.
struct TBeatList {
    enum TKind { None, Intervals, BeatTimes, NoPositive, HeartRates }; // HeartRates: so its heading names them
    TKind Kind = None;
    int64_t Line = 0;     // 1-based line of its first number
    bool Seconds = false; // most intervals (between beat times) lie below any heart's: seconds
    bool NoHeart = false; // most intervals are no heart's in ms or in s: no reading makes them beats
    bool LeadIn = false;  // its first number is longer than any beat: the time before the first beat
    // The intervals (between beat times) past the lead-in, in ms, that the text entry would shorten.
    TCappedIntervals Capped;
    std::string Reason; // for the notice: the line, what was expected there and what the list holds
};

// The entries of File > Open that read a table a refused file holds.
enum class TTableReader {
    None,        // no table
    Any,         // fields separated by "," or ";": the MS-Excel entry, or Text Files for a long file
    Spreadsheet, // such fields that hold blanks, at which Text Files would split them: MS-Excel only
    TextEntry,   // rows separated by tabs under a line of column names: Text Files only
};

// The column of a refused table that its heading names as RR intervals and that holds a heart's
// intervals, as the entry named reads it: Column 0 where none does.
struct TTableColumn {
    int32_t Column = 0;  // 1-based
    int64_t Offset = 0;  // lines before the rows, named column or not
    bool Seconds = false; // in seconds: read with gain 1000
};

struct TRriReadResult {
    TRriError Error = TRriError::None;
    std::string Message;
    TRriContent Content;
    TBeatList List;                          // refused as such a list
    TTableReader Table = TTableReader::None; // refused as a table (ForeignTable)
    TTableColumn TableColumn;                // of such a table
    bool ok() const { return Error == TRriError::None; }
    // Refused for its content (the incompatible-file notice applies), not for a system error.
    bool refused() const {
        return Error == TRriError::NoSeparator || Error == TRriError::NoPositiveValue ||
               Error == TRriError::ForeignTable || Error == TRriError::NotText;
    }
};

// Parses the bytes of an RRI file. maxBeatIndex limits the series to beats 0..maxBeatIndex.
TRriReadResult ParseRriText(std::string_view text, int32_t maxBeatIndex = kMaxBeatIndex);
TRriReadResult ReadRriFile(const std::string& path, int32_t maxBeatIndex = kMaxBeatIndex);

// The load's one notice of the beats read as 0 ms or less, or "" when there are none.
std::string NonPositiveRRNotice(const TRriContent& content);
// The reader's notice of a record it loaded: the beats of 0 ms or less, those below any heart's and
// the lines of text between beats passed over, each told once by its first line; "" for none.
std::string RecordReadNotice(const TRriContent& content);

// Writes a parsed record into Beats() and the recording variables; RecordingStartTime becomes the
// header's start time.
void CommitRriContent(const TRriContent& content);

// The open dialog's quick test of an RRI file's second line (trimmed, blanks taken as tabs): the
// first or the second field (up to the next tab), each cut before its first "," and then its first
// ".", must read as a whole number.
bool RriSecondLinePasses(std::string_view line);
// Why the second line (present false: the file has none) fails that test, naming the line and what
// was expected there; "" when it passes.
std::string RriSecondLineRefusal(std::string_view line, bool present);

// The text without the UTF-8 byte-order mark some editors put before the first line.
std::string_view WithoutByteOrderMark(std::string_view text);

// The first two lines of an RRI text as the reader takes them (lines end at LF, CR LF or CR).
struct TRriFirstLines {
    std::string_view First, Second;
    bool HasFirst = false, HasSecond = false;
};
TRriFirstLines RriFirstLines(std::string_view text);
// The open dialog's content test of an RRI text: its second line, as the reader takes it, passes.
bool RriTextPassesContentTest(std::string_view text);
// Why the text fails that test, or "" when it passes; table and column, when given, receive the
// entries that read it and the column of its intervals when it fails as a table of another program
// (its rows told past titles, names and units).
std::string RriContentTestRefusal(std::string_view text, TTableReader* table = nullptr, TTableColumn* column = nullptr);
// The same test of a file, read only as far as its first two lines reach; refusal and table, when
// given, receive why the file fails and the entries that read it as such a table.
bool PassesRriContentTest(const std::string& path, std::string* refusal = nullptr, TTableReader* table = nullptr,
                          TTableColumn* column = nullptr);
// The list of numbers alone the first lines of a text hold under titles and "#" comment lines;
// judged on the lines given. Kind None for a text of other lines, or no text of one byte a letter.
TBeatList BeatListOf(std::string_view text);
// The unit in which most RR intervals of a record are a heart's, or what most are instead: Seconds
// or BelowAnyHeart for seconds read as milliseconds, AboveAnyHeart for milliseconds a gain of 1000
// made, NoPositive where most lie at 0 or below. Every line's interval counts, the lines of no
// interval above 0 before the first beat too.
THeartUnit HeartUnitOfRecord(const TRriContent& content);

// Reads h:m[:s] with an optional AM/PM as a fraction of a day.
std::optional<double> ParseTimeOfDay(std::string_view text);

// h:mm:ss, or h:mm:ss.zzz with milliseconds, of a date-time in days (the day part is dropped).
std::string ClockTimeText(double days, bool withMilliseconds);

// ---- Event markers ------------------------------------------------------------------------------

using TCharSet = std::bitset<256>; // one bit per byte value
// The characters of text that belong to set, in order.
std::string KeepCharsInSet(std::string_view text, const TCharSet& set);

struct TMarkerContent {
    std::vector<double> Times;      // s from the record start
    std::vector<std::string> Texts; // at most 80 characters each
    int64_t LeftOut = 0;            // markers beyond the list's room
    std::string Refusal;            // why the file gives no markers (a time no record reaches), or ""
};

TMarkerContent ParseMarkerText(std::string_view text, int maxMarkers = kMaxMarkers);
// False when the file cannot be read or is refused; Message then holds the reason.
bool ReadMarkerFile(const std::string& path, TMarkerContent& out, std::string* message = nullptr);
void CommitMarkers(const TMarkerContent& markers);

// ---- Patient record -----------------------------------------------------------------------------

// Lines 1..12 of a .rec file; missing lines stay empty, further lines are ignored.
TPatientRecord ParsePatientRecord(std::string_view text);
// Whether a patient record names another patient than the one `source` names. The two disagree on
// the ID where both give one; else on the name (line 1), unless both give the same date of birth (a
// name the user corrected). Runs of blanks and the case of A-Z aside. A source that names no patient
// (no name, no ID) has no other, nor has a record that names none, nor one that shares no such line
// with the source.
bool NamesAnotherPatient(const TPatientRecord& record, const TPatientRecord& source);
// The patient a record names, as a question shows it: "Doe, Jane (ID 4711)", "Doe, Jane", "ID 4711".
std::string PatientNamed(const TPatientRecord& record);
// The .rec text once the user has changed the lines marked in changed[1..12]: those lines take their
// new text, every other byte of the old text stays (its line ends, the lines beyond the twelfth).
// A text of fewer than twelve lines is filled up to twelve with its line end, CR LF in a new file.
std::string UpdatedPatientRecordText(std::string_view old, const TPatientRecord& record,
                                     const std::array<bool, 13>& changed);

// ---- Saving -------------------------------------------------------------------------------------

struct TSaveRange {
    bool Whole = true;     // every beat, 0 included
    double Lo = 0, Hi = 0; // s, inclusive, when not Whole
};
// The beats Save As writes: the whole record when it is not zoomed, else the analysed samples'
// times raised to whole seconds.
TSaveRange SaveRangeOf(bool zoomed, int32_t analysedFirst, int32_t analysedLast, double step);

// The start line of a file whose first beat lies firstBeatSeconds after the header's start: the
// clock of that beat and the date of its day, in the layout the header was read with. Notice says
// why a date was kept as it stands or written otherwise, else "".
struct TRriStartLine {
    std::string Text, Notice;
};
TRriStartLine RriStartLine(const TRriHeader& header, double firstBeatSeconds);

// The file text in the layout of the loaded file, lines ended by CR LF; notice as RriStartLine's.
std::string FormatRriFile(const float* rr, const float* time, int32_t beatCount, const TRriHeader& header,
                          const TSaveRange& range, std::string* notice = nullptr);

// Writes through a temporary file in the target's folder renamed over the target. Returns the
// reason on failure; the target then stays as it was.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes);

// Writes the current record (Beats() and the recording variables) to path.
// The markers of the loaded record's marker file that lie from..to (s), timed from `from`: one line
// each, ms with two decimals, a tab, the text.
std::string FormatMarkerStretch(const TEventMarkerList& markers, double from, double to);
// Writes the record, then its side files (RecordSideFiles). A side file that cannot be written or
// removed leaves the saved record as it is and says so in sideProblem.
std::optional<std::string> SaveRecordAs(const std::string& path, const TSaveRange& range,
                                        std::string* notice = nullptr, std::string* sideProblem = nullptr);
// The times (s) of the first and last beat of the loaded record that range holds; -1 when none.
struct TBeatSpan {
    double First = -1, Last = -1;
};
TBeatSpan SavedBeatSpan(const TSaveRange& range);
// The side files of the record saved as path: the loaded marker file copied for the whole record,
// the stretch's markers (FormatMarkerStretch) for a part or for an edited record that lost markers'
// times, the patient record file copied; none where the record has none. Saved over its own file,
// the record keeps its own unless its markers change so.
std::vector<shared::TSideFile> RecordSideFiles(const std::string& path, const TSaveRange& range);

// ---- Files and names ----------------------------------------------------------------------------

// Reads a whole file; the reason on failure.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& bytes);
// The side file the reader takes (shared::SideFilesOf), or the path with the file name's extension
// replaced by ext3 ("ema", "rec") when there is none.
std::string CompanionFile(const std::string& path, const std::string& ext3);
std::string FileNamePart(const std::string& path);
std::string FolderPart(const std::string& path); // without trailing separator
// The command line's RRI path: the arguments joined by blanks. Empty when the first is empty.
std::string CommandLineRriPath(const std::vector<std::string>& args);

} // namespace tavrin
