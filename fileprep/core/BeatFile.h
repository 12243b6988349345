#pragma once
// The beat list the detector writes (one line a beat: time in ms, RR in ms) and the RRI file written
// from the beat series: one line a kept beat, time and RR in ms with two decimals and "." as
// separator, CR LF endings, optionally a first line with the recording's date and 24-hour start time.
// The repository keeps the same beat lines without the first line.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace pramo {

struct TBeatListRead {
    int32_t count = 0;          // beats stored (lines with RR not 0, up to the capacity)
    int32_t leftOut = 0;        // beats beyond the capacity
    int64_t lines = 0;          // beat lines read, those with RR 0 included
    double lastTime = 0;        // time column (ms) of the last line read
    bool ok = true;
    std::string problem;        // why the list was refused (ok false)
};
// The most a first beat line's interval may be longer than its time, in ms: the first interval
// begins before the list, and the heart-sound reader's first begins before the recording by the
// smoothing of its envelope (at most this).
constexpr double kFirstIntervalLead = 200;

// What the beats of a record are held to where they are read as one (a Repository entry): beyond
// what any record holds, the end of the samples they were found in, where known.
struct TRecordRules {
    double samplesEndMs = std::numeric_limits<double>::infinity();
    std::string samples; // the samples as the refusal names them: "the entry's 1000 samples at 500 Hz"
};
// Reads the beat lines into time (s) and rr (ms), both of `capacity` entries; lines with RR 0 are
// skipped, empty lines ignored. skipFirstLine drops the date-and-time line. With `record` it refuses,
// at its line, what no record holds: a byte no text holds, a time below 0, past the latest a record
// holds, past the end of its samples or not after the time of the line above, an RR of 0 or below or
// longer than a day (nan and inf among them), one longer than the step from the line above by more
// than two decimals allow, or a first one longer than its time by more than kFirstIntervalLead; and a
// line that two decimals, as the beat list is written again, would make an RR of 0.00 or a time equal
// to the line above's.
TBeatListRead ParseBeatList(std::string_view bytes, bool skipFirstLine, double* time, double* rr, int32_t capacity,
                           const TRecordRules* record = nullptr);
// The same from the beat list file, read piece by piece: a list of any length takes no more memory
// than a piece. 0, or the errno when the file cannot be read (r then empty).
int ReadBeatListFile(const std::string& path, bool skipFirstLine, double* time, double* rr, int32_t capacity,
                     TBeatListRead& r, const TRecordRules* record = nullptr);

// The start time in 24-hour form; nullopt when an afternoon time is no valid time.
std::optional<std::string> StartTime24(const std::string& text);

// "1234.50" for 1234.5: fixed point with two decimals and a point, no blanks. False, and nothing
// appended, for a value too large for its form.
bool AppendFixed2(std::string& out, double value);

// A beat series needs at least two kept beats (RR not 0) to be worth an RRI file.
constexpr int32_t kMinSavedBeats = 2;
int32_t KeptBeatCount(const double* rr, int32_t count);
bool HasBeatSeries(const double* rr, int32_t count);
// The controls of the window a recording came through, in that window's own words; empty where the
// window has no such control. The advice after a detection names only these.
struct TAdviceControls {
    std::string window = "the reader window";
    std::string gain;
    std::string apply; // the button that makes a gain typed take effect, "" where it acts at once
    std::string zeroLine, invert, filter;
    std::string channel; // the caption of the channel choice
    // A window whose beats come from its own finder (heart sounds): why none were found and what
    // to change, in place of the detector's threshold and the controls above.
    std::string ownFinderReason, ownFinderAdvice;
    // What that finder missed when it found too few beats, in place of the detector's R waves.
    std::string ownFinderMissed;
};
// The reader frame's gain, zero line, invert and filter under their usual words.
TAdviceControls FrameAdviceControls();
// What the reader window was set to for the recording.
struct TNoBeatsSettings {
    bool filterOn = false;
    int32_t zeroLineOffset = 0; // percent
    bool scaleReversed = false; // the recording's own scale turned the signal upside down
    bool inverted = false;      // the invert box was ticked
    TAdviceControls controls = FrameAdviceControls();
};
// Said when detection found no series and when a save is refused for it: the advice names what can
// still change in the window the recording came through: the invert box first when the recording's
// scale or the box turned the signal upside down (or, in a window without a gain, as the one change
// of level it offers), the zero line when it is moved and the gain otherwise, the filter while it is
// off, and the channel choice.
std::string NoBeatsText(const TNoBeatsSettings& settings);
// For the recording in hand (EcgFilterActive, ZeroLineOffset, EcgScaleReversed, EcgInverted,
// AdviceControls).
std::string NoBeatsText();
// Fewer beats a minute than this over the whole recording: the detector missed most R waves.
constexpr double kFewBeatsPerMinute = 20;
// Said after a detection whose beats imply a mean rate below kFewBeatsPerMinute over the recording,
// before anything is written: the count, the duration and what can still change in the reader
// window. Empty when the rate is not that low or the duration is not known.
std::string FewBeatsText(int64_t beats, double durationSeconds, const TNoBeatsSettings& settings);
// Said when a save is refused: loadedKept is the kept beats of the beat list as loaded. When it held
// a series, editing took it below two beats and the detector is not to blame.
std::string SaveRefusedText(int32_t loadedKept);

// "" or why a beat of the series cannot be written: a time or an RR no record holds (nan and inf
// among them), named by its beat.
std::string UnwritableBeatText(const double* time, const double* rr, int32_t count);
// The beat lines of every beat whose RR is not 0, each ended by CR LF; `header` (without line end)
// first when it is given. A series with a beat that cannot be written has no text, and the reason.
struct TRriText {
    std::string Text;
    std::string Problem;
};
TRriText FormatRri(const double* time, const double* rr, int32_t count, const std::string* header);

} // namespace pramo
