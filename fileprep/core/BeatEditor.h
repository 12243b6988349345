#pragma once
// Beat editing beside the ECG: inserting a missed beat splits the interval it falls into, deleting a
// false one merges its interval into the next; and the arithmetic of the ECG window (where it starts
// in the sample file, zoom, paging). Plain functions over the beat series and numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pramo {

// The program's beat arrays hold 1,000,001 beats.
inline constexpr int64_t MaxBeats = 1000001;
// A right click deletes only a beat within this many seconds of it, and never one within it of the
// first or the last beat.
inline constexpr double DeleteReachSeconds = 0.3;

inline constexpr const char* BeatListFullText = "The beat list is full; no beat can be inserted.";

// BeatTime (s) and BeatRR (ms) of every beat, equally long.
struct TBeatSeries {
    std::vector<double> Time;
    std::vector<double> RR;
    int64_t Count() const { return static_cast<int64_t>(Time.size()); }
};

// Refused: the arrays are full. TooShort: a beat at the click would make an interval shorter than any
// heart's (a click on a beat's own arrow).
enum class TEditOutcome { Changed, Ignored, Refused, TooShort };

// The time of the last beat: going down from the end to the first beat with a time above 0 (0 when none).
double LastBeatTime(const TBeatSeries& beats);

struct TInsertResult {
    TEditOutcome Outcome = TEditOutcome::Ignored;
    std::string Text; // why it was refused
};

// Inserts a beat at m seconds (a 32-bit float, as the click gives it) between the first and the last
// beat: the interval of the next beat is split into (m - previous) and (next - m), in ms. Refused when
// the arrays are full or either part would lie below the shortest heart interval; ignored outside the
// beats.
TInsertResult DodajNovega(TBeatSeries& beats, float m);

// Deletes the beat nearest to m seconds (times compared as 32-bit floats; a tie goes to the later
// beat) when it lies within 0.3 s; the following beat's interval absorbs the deleted one. viewMin and
// viewMax are the ECG window's first and last sample time in s: only beats after viewMin count as the
// earlier candidate, and the later one is the first at or after m before viewMax.
TEditOutcome ZbrisiNajblizjega(TBeatSeries& beats, float m, double viewMinSeconds, double viewMaxSeconds);

// The ECG window: W samples for a length in s, and its first sample for the selected time: half a
// window before it, at the first sample when that is before the start (where the viewer strip on the
// RR chart starts too), and ending with the last sample when it would pass it. sampleCount counts the
// samples only, never the trailer's words. A recording shorter than the window starts at 0.
int32_t EcgWindowSamples(double samplesPerMs, double lengthSeconds);
int32_t EcgWindowStartFor(double selectedTime, double samplesPerMs, int32_t windowSamples, int64_t sampleCount);

// The samples of the ECG window as shown: W + 1 samples from the window start (fewer where the
// recording ends: the trailer is no sample), each passed through the format's display rule; and the
// amplitude range widened by a twentieth at each end.
struct TEcgWindow {
    int32_t Start = 0;   // EcgWindowStart
    int32_t Samples = 0; // W
    std::vector<double> Values;
    double AmpMin = 0, AmpMax = 0;
};
struct TEcgDisplayRule {
    double Gain = 0;        // > 0: value rounded to a word after multiplying (one-channel binary, direct)
    double WavDivisor = 0;  // > 0: value div round(divisor) (heart sounds)
};
std::optional<std::string> LoadEcgWindow(const std::string& sampleFile, double selectedTime, double samplesPerMs,
                                         double lengthSeconds, const TEcgDisplayRule& rule, TEcgWindow& window);

struct TAxisRange {
    double Min = 0, Max = 0;
};
// The target of a zoom by factor percent (200: the middle third after one step; 50: out).
TAxisRange ComputeEcgZoomRange(TAxisRange shown, double factorPercent);
// One animation step towards the target: each end moves a third of its distance.
TAxisRange ZoomEcgAxis(TAxisRange shown, double factorPercent);

// After the axis was paged to `axis` (time-axis values): the selected time that reloads the window,
// when the axis left it. startX and endX are the time-axis values of the window's first sample and of
// sample start + W; startSeconds and endSeconds the same in seconds of the recording.
std::optional<double> PagedSelectedTime(TAxisRange axis, double startX, double endX, double startSeconds,
                                        double endSeconds);

// The beats the viewer strip draws for the ECG window from firstSeconds to lastSeconds (its first and
// last sample): from the first beat at or after the window's start up to and including the first
// beat after its end, so that the strip's line reaches the window's edge. Indexes [First, Last);
// empty when no beat lies at or after the start.
struct TBeatRange {
    int64_t First = 0, Last = 0;
};
TBeatRange ViewerStripBeats(const double* beatTime, int64_t beatCount, double firstSeconds, double lastSeconds);

} // namespace pramo
