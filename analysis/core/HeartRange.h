#pragma once
// Whether a column of numbers holds a heart's intervals, and in which unit. No heart beats faster
// than kFastestHeartRate nor pauses longer than kLongestHeartInterval while it is recorded, so a
// column whose intervals mostly lie outside that range is read in the wrong unit, or holds something
// else (beat times, zeros). Most, not all: a list of seconds may start with a lead-in of minutes or
// hold one long gap. Also the least line count of the text entry of File > Open, which the notices
// advising it rely on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/HeartLimits.h"

namespace tavrin {

using shared::kFastestHeartRate;
using shared::kShortestHeartInterval;
using shared::BelowAnyHeartText;

// No heart pauses a minute while it is recorded: a longer first number of a list is the time from
// the start of the recording to its first beat.
constexpr double kLongestHeartInterval = 60000; // ms

// The text entry of File > Open reads a file of at least so many lines.
constexpr std::size_t kTextEntryLeastLines = 33;

// The text, MS-Excel and Nexfin entries of File > Open write a longer interval as this.
constexpr double kLongestConvertedInterval = 3000; // ms

// The entries convert a human heart's record: no human heart keeps a rate above 240 a minute over
// most of a record. Below lie the heart rates, cadences, temperatures and row numbers of other
// programs' tables read as milliseconds.
constexpr double kFastestHumanRate = 240; // beats a minute
constexpr double kShortestHumanInterval = 60000.0 / kFastestHumanRate; // ms
// A reading is advised only where its record is plainly a human heart's: most of its intervals lie
// from kShortestHumanInterval to this (a heart rate of 30 a minute), not only below the cut.
constexpr double kLongestPlainInterval = 2000; // ms
// No heart beats at one interval over a record: even a paced heart measured from an ECG varies by a
// few ms from beat to beat, and a quiet one by more. One value (to the hundredth of a ms the entries
// write) for so many twentieths of the intervals or more is a line of no heart's: a constant
// column, row numbers or a clock's seconds read as beats. A few beats tell no record's line: it takes
// kOneValueLeast intervals at least.
constexpr size_t kOneValueTwentieths = 19;
constexpr size_t kOneValueLeast = 20;
// A heart's intervals rise and fall from beat to beat. Intervals that take at most kFewValues values
// and keep the one before at kStillEighths eighths of the steps or more are a counter's blocks, a
// clock's seconds or a slow reading (a temperature) read as beats; a paced heart's few values change
// at more of its beats. Where the steps that change go one way at kOneWayTenths tenths or more of at
// least kLeastChanges of them, the values run as a row number or a ramp does: a heart's intervals
// jitter about any trend, even over an exercise test.
constexpr size_t kFewValues = 6;
constexpr size_t kStillEighths = 7;
constexpr size_t kOneWayTenths = 9;
constexpr size_t kLeastChanges = 8;

// What an entry writes of an interval: to the hundredth of a ms, or its whole ms (cut toward 0). The
// judge counts the values written.
enum class TWrittenMs { Hundredths, Whole };

// Beat times nearly always rise from one to the next (a repeated time, two lines swapped or a second
// part counted from 0 aside); a heart's intervals rise about as often as they fall. The number of
// steps of values that rise, where nine in ten or more of at least 8 steps do; 0 otherwise.
size_t StepsRisingAsBeatTimes(const std::vector<double>& values);

// The unit in which most values are a heart's intervals: milliseconds, or seconds where they are
// no heart's as ms. Every value counts, 0 and below too. Where neither unit makes most of them a
// heart's, what most of them are instead: at 0 or below (NoPositive), below any heart's even as
// seconds, or above the longest pause.
enum class THeartUnit { NoPositive, Milliseconds, Seconds, BelowAnyHeart, AboveAnyHeart };
THeartUnit HeartUnitOf(const std::vector<double>& values);
// What that decision counts, a value at a time, so that a record's intervals are counted where they lie.
struct THeartUnitCounts {
    size_t All = 0, NotAbove0 = 0, WithinMs = 0, AboveMs = 0, WithinS = 0, BelowS = 0;
    void add(double v) {
        ++All;
        if (!(v > 0)) {
            ++NotAbove0;
            return;
        }
        WithinMs += v >= kShortestHeartInterval && v <= kLongestHeartInterval;
        AboveMs += v > kLongestHeartInterval;
        WithinS += v * 1000 >= kShortestHeartInterval && v * 1000 <= kLongestHeartInterval;
        BelowS += v * 1000 < kShortestHeartInterval;
    }
};
THeartUnit HeartUnitOf(const THeartUnitCounts& counts);

// How a converter reads a column of a table as beats.
enum class TColumnData { RRIntervals, HeartRates, RunningTimes };

// What a reading of a column gives. A heart's intervals (most of them within a heart's range), or
// why not: the values rise as beat times do, or most of the intervals are no heart's.
struct TColumnVerdict {
    enum TKind {
        Heart,
        BeatTimes,     // Rising: the steps that rise
        NoPositive,    // no interval lies above 0
        MostNotAbove0, // most lie at 0 or below
        BelowAnyHeart, // most lie below kShortestHeartInterval
        AboveAnyHeart, // most lie above kLongestHeartInterval
        NoHeart,       // most lie outside a heart's range, on no one side
        // The converters' judge only:
        BelowHumanHeart, // most lie below kShortestHumanInterval (not most below kShortestHeartInterval)
        AtOrAboveCut,  // most lie at kLongestConvertedInterval or above
        NoRunningTime, // running times whose steps lie at 0 or below at more than one in ten: Still
        OneValue,      // Same of the Intervals are Value ms (kOneValueTwentieths or more)
        FewValues,     // the Intervals take only Values values and keep the one before at Still steps
        OneWay,        // of the Changes steps that change, Rising rise (or, Falling, fall)
    };
    TKind Kind = Heart;
    size_t Rising = 0;
    size_t Still = 0;
    size_t Same = 0, Intervals = 0;
    double Value = 0;
    size_t Values = 0, Changes = 0;
    bool Falling = false;
};
// values: the column as read (before the gain), in its order. The gain multiplies RR intervals and
// running times; heart rates are beats a minute.
TColumnVerdict JudgeColumn(const std::vector<double>& values, TColumnData data, double gain);
// The gain, 1 or 1000 (the units tables are written in), under which most of the intervals the
// column gives as data lie within a heart's range; 0 for neither.
double HeartGainOf(const std::vector<double>& values, TColumnData data);

// The judge of a converter's reading: JudgeColumn's, with a human heart's range, from
// kShortestHumanInterval to below the cut the entries write longer intervals as (no heart beats at
// 20 a minute or slower over most of a record: such a reading comes out a flat line of cut
// intervals), intervals that are not one value for nearly every beat, that rise and fall and take
// more than a few values (as written), and running times that rise.
// Times that fall or stand still at more than one step in ten are no running times; one restart (a
// second part counted from 0) or a repeated time is.
TColumnVerdict JudgeConversion(const std::vector<double>& values, TColumnData data, double gain,
                               TWrittenMs written = TWrittenMs::Hundredths);

// Whether a reading gives a record that is plainly a human heart's, as an advice must: the
// converters' judge takes it, most of its intervals lie from kShortestHumanInterval to
// kLongestPlainInterval, and no one value (as written) holds most of them (over kOneValueLeast or
// more). A record's own intervals (ms) are judged as RR intervals with gain 1.
bool PlainlyHumanHeart(const std::vector<double>& values, TColumnData data, double gain,
                       TWrittenMs written = TWrittenMs::Hundredths);

// Whether a record's intervals (ms) vary as a heart's do, as a reading a notice advises must: no one
// value (to the hundredth of a ms) holds a third of them or more, over kOneValueLeast intervals or
// more (a few beats tell no record's line). A column of a few values, one of them at about half of the
// rows (a stroke's length in m read as s), is no heart's.
constexpr size_t kOneValueThird = 3;
bool VariesAsAHeart(const std::vector<double>& ms);

// A setting of an entry's column dialog: the data format and the gain.
struct TColumnSetting {
    TColumnData Data = TColumnData::RRIntervals;
    double Gain = 1;
};
// The candidates, in their order, under which the column gives a record plainly a human heart's.
std::vector<TColumnSetting> HeartSettings(const std::vector<double>& values, const std::vector<TColumnSetting>& candidates,
                                          TWrittenMs written = TWrittenMs::Hundredths);

// "at 3000 ms or above (a heart rate of 20 beats a minute or less, which no heart keeps over most of
// a record)"
std::string AtOrAboveCutText();

// "above 60000 ms (a pause of a minute, which no heart makes while it is recorded)"
std::string AboveAnyHeartText();

// "below 250 ms (a heart rate above 240 beats a minute, which no human heart keeps over most of a
// record)"
std::string BelowHumanHeartText();

// The intervals (ms) an entry writes as kLongestConvertedInterval, and by how much that shortens
// the record.
struct TCappedIntervals {
    int64_t Count = 0;
    double LostMs = 0;
};
TCappedIntervals CappedOnConversion(const std::vector<double>& ms);
// What the entries' cut does to a record; `intervals` names them after their count ("RR intervals
// read", "of its intervals"): "3 RR intervals read lie above 3000 ms, which the entry writes as
// 3000 ms: the record comes out 1 h 2 min 40 s shorter, every beat after such an interval early."
std::string CutIntervalsText(const TCappedIntervals& cut, const std::string& intervals);
// "2 h 49 min 24 s", "5 min 0 s", "12.5 s"
std::string DurationText(double ms);

} // namespace tavrin
