#pragma once
// Arithmetic of the data editor: beat values in the unit shown and back, beat times rebuilt from the
// intervals exactly as the file reader accumulates them, the automatic correction of outlying beats,
// and writing an edited series back into the program-wide beat series.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/core/Variable.h"

namespace tavrin {

// A beat's value in the unit shown: the RR interval (ms), or the heart rate 60000 / RR (bpm). A zero
// interval reads as a zero rate and back, so each conversion is its own inverse.
double ValueOfRR(float rr, bool heartRate);
float RROfValue(double value, bool heartRate);
// The editor's value axis on the tachogram's automatic scale lo..hi, widened to hold every beat it
// shows: those of rr[0..n) whose time (s, time[0..n)) lies in from..to, all when to <= from. A beat
// the resampled series passes by (an interval of 0 ms at the time of the beat before, or one set back
// in time) shows on the scale of the others, to be corrected; one outside the part shown moves no axis.
struct TValueRange {
    double Lo = 0, Hi = 0;
};
TValueRange EditorValueRange(double lo, double hi, const float* rr, const float* time, std::size_t n, double from,
                             double to, bool heartRate);
// The time of the next beat: the previous time plus the interval, kept in 32-bit floats.
float NextBeatTime(float previous, float rr);

// A series of beats as the program keeps them: intervals and times, the first beat at `t0`.
struct TEditedBeats {
    std::vector<float> RR;
    std::vector<float> Time;
};
TEditedBeats BeatsFromValues(const std::vector<double>& values, bool heartRate, float t0);

// Puts an edited series in place of the program-wide one (BeatCount follows its length) and marks
// every result of the old series as stale. An empty series changes nothing and returns false.
bool WriteBackBeats(const TEditedBeats& beats);

// ---- Automatic correction -------------------------------------------------------------------------

// Limits of the three number fields. The reference count is kept in one byte, so it ends at 255.
constexpr int kEditorBeatCountMin = 2, kEditorBeatCountMax = 255;
constexpr int kEditorPercentMin = 1, kEditorPercentMax = 100;
constexpr double kEditorSDFactorMin = 0.1, kEditorSDFactorMax = 5;

enum class TIdentification { PercentOfMean = 0, MultipleOfSD = 1 };
enum class TCorrection { Deleting = 0, Interpolating = 1 };

struct TCorrectionSettings {
    int K = 20;     // preceding beats of the reference
    double P = 20;  // half-width of the limits in percent of the mean
    double F = 1.5; // half-width in multiples of the SD
    TIdentification Identification = TIdentification::PercentOfMean;
    TCorrection Correction = TCorrection::Interpolating;
};

// One beat against the reference mean m and deviation s: whether it lies outside the limits, and
// then its value v replaced by the mean of the previous final value p and the next value w. In
// percent mode a next value outside the same limits is replaced by m first.
bool CorrectBeat(double& v, double w, double p, double m, double s, const TCorrectionSettings& settings);

struct TCorrectionResult {
    std::vector<double> Values;  // the corrected series in the unit shown
    std::vector<int32_t> Source; // for each of them, its beat in the input
    int32_t CorrectedCount = 0;  // beats identified
};
// Every beat against the mean of the K values before it (the first K against the first K values);
// identified beats are left out or interpolated.
TCorrectionResult CorrectSeries(const std::vector<double>& values, const TCorrectionSettings& settings);

// " 3 (0%) ": the count and its whole-number share of the beats.
std::string CorrectedBeatsText(int32_t corrected, int32_t beats);

// "Invalid entry!" CR LF, the field's text ("... must be between "), min, " and ", max, "." with the
// limits in the user's notation.
std::string EditorRangeRefusal(const std::string& field, double min, double max);

// The modified series shows its points (and they can be dragged) up to 60 s, its values up to 30 s.
// `range` is in chart units: days on an h:m:s axis, else seconds.
bool EditorPointsShown(double range, bool timeAxisHMS);
bool EditorMarksShown(double range, bool timeAxisHMS);

} // namespace tavrin
