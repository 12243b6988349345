#include "analysis/core/HeartRange.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace tavrin {

namespace {
// How many values, times scale, lie at 0 or below, below a heart's range, within it and above it.
struct TRangeCounts {
    size_t NotAbove0 = 0, Below = 0, Within = 0, Above = 0;
};
TRangeCounts countRange(const std::vector<double>& values, double scale) {
    TRangeCounts c;
    for (const double v : values) {
        const double ms = v * scale;
        if (!(ms > 0)) ++c.NotAbove0;
        else if (ms < kShortestHeartInterval) ++c.Below;
        else if (ms <= kLongestHeartInterval) ++c.Within;
        else ++c.Above;
    }
    return c;
}
// A heart's where at least half are: a record may hold many artefacts, gaps and pauses.
bool mostWithin(const TRangeCounts& c, size_t n) { return n > 0 && c.Within * 2 >= n; }

// The value a fraction q of the way through the sorted values (the nearest rank); 0 for none.
double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(std::lround(q * double(values.size() - 1)));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// A heart's intervals, or its rates, stay within a few times each other, even over a recovery after
// exercise or a ramp test (about 2.5 times); beat times counted from a recording's start spread over
// many times their first ones. A tenth of the values at either end is left out, so that an artefact
// or two (a missed beat, a negative value) make no spread.
constexpr double kHeartSpread = 4;
constexpr double kSpreadTail = 0.1;

// The intervals (ms) a reading writes, as far as a heart's range goes: RR intervals and the steps
// between running times times the gain, 60000 / rate for heart rates. A value at 0 or below gives no
// heart's interval and stays so, but a heart rate of 0 (no reading, as a strap not worn gives) writes
// none. Running times that start again below the time before write no interval across the restart.
std::vector<double> intervalsOf(const std::vector<double>& values, TColumnData data, double gain) {
    std::vector<double> out;
    out.reserve(values.size());
    if (data == TColumnData::RunningTimes)
        for (size_t i = 1; i < values.size(); ++i) {
            if (values[i] < values[i - 1]) continue;
            out.push_back((values[i] - values[i - 1]) * gain);
        }
    else if (data == TColumnData::HeartRates)
        for (const double v : values) {
            if (v == 0) continue;
            out.push_back(v > 0 ? 60000 / v : v);
        }
    else
        for (const double v : values) out.push_back(v * gain);
    return out;
}

// Whether values that rise from step to step are beat times. They spread over many times their
// first ones (times from a recording's start), or lie where no heart's intervals that rise at
// nearly every beat do: a heart slowing down or speeding up that steadily beats between 20 and 3000
// times a minute, where times of day or times from a later start read in either unit do not.
bool risesAsBeatTimes(const std::vector<double>& values, TColumnData data, double gain) {
    const double low = quantile(values, kSpreadTail), high = quantile(values, 1 - kSpreadTail);
    if (high > kHeartSpread * std::max(low, 0.0)) return true;
    const double median = quantile(values, 0.5);
    if (data == TColumnData::HeartRates) return median > kFastestHeartRate;
    // Intervals in ms or in s, as one of the two makes them a heart's (a wrong gain does not make
    // a heart's intervals beat times), else as the gain reads them.
    const double unit = HeartGainOf(values, data);
    return median * (unit != 0 ? unit : gain) > kLongestConvertedInterval;
}
} // namespace

size_t StepsRisingAsBeatTimes(const std::vector<double>& values) {
    // Nine steps in ten of at least kLeastSteps: a swapped pair or a repeated time leaves beat times so.
    constexpr size_t kLeastSteps = 8;
    constexpr size_t kRisingTenths = 9;
    if (values.size() <= kLeastSteps) return 0;
    size_t rising = 0;
    for (size_t i = 1; i < values.size(); ++i) rising += values[i] > values[i - 1];
    return rising * 10 >= (values.size() - 1) * kRisingTenths ? rising : 0;
}

THeartUnit HeartUnitOf(const THeartUnitCounts& c) {
    const size_t n = c.All;
    if (n == 0 || c.NotAbove0 == n) return THeartUnit::NoPositive;
    if (c.WithinMs * 2 >= n) return THeartUnit::Milliseconds;
    if (c.WithinS * 2 >= n) return THeartUnit::Seconds;
    // Neither unit makes most of them a heart's: what most of them are instead.
    if (c.NotAbove0 >= c.BelowS && c.NotAbove0 >= c.AboveMs) return THeartUnit::NoPositive;
    return c.BelowS >= c.AboveMs ? THeartUnit::BelowAnyHeart : THeartUnit::AboveAnyHeart;
}

THeartUnit HeartUnitOf(const std::vector<double>& values) {
    THeartUnitCounts c;
    for (const double v : values) c.add(v);
    return HeartUnitOf(c);
}

namespace {
// Running times rise from line to line: more than one step in ten that falls or stands still (a
// repeated time) is no running time.
constexpr size_t kStillTenths = 1;

// An interval as the entry writes it. Worked out where it is looked at: a copy of a day's intervals
// costs more than the looks.
double writtenMs(double x, TWrittenMs written) {
    return written == TWrittenMs::Whole ? std::trunc(x) : std::nearbyint(x * 100) / 100;
}

// The value most of the intervals share as written, if one does (found as the majority it must be, in
// two passes), and how many share it.
std::optional<std::pair<double, size_t>> majorityOf(const std::vector<double>& ms, TWrittenMs written) {
    double candidate = 0;
    size_t votes = 0;
    for (const double x : ms) {
        const double w = writtenMs(x, written);
        if (votes == 0) candidate = w, votes = 1;
        else votes += w == candidate ? 1 : size_t(-1);
    }
    size_t same = 0;
    for (const double x : ms) same += writtenMs(x, written) == candidate;
    if (ms.empty() || same * 2 <= ms.size()) return std::nullopt;
    return std::make_pair(candidate, same);
}

// The verdict on how the intervals as written beat, where they beat as no heart's: one value at
// kOneValueTwentieths of them or more, a few values that mostly stand still, or a line that runs one
// way.
std::optional<TColumnVerdict> beatingOf(const std::vector<double>& ms, TWrittenMs written) {
    const size_t n = ms.size();
    if (n < kOneValueLeast) return std::nullopt;
    TColumnVerdict v;
    v.Intervals = n;
    if (const auto one = majorityOf(ms, written); one && one->second * 20 >= n * kOneValueTwentieths) {
        v.Kind = TColumnVerdict::OneValue;
        v.Value = one->first;
        v.Same = one->second;
        return v;
    }
    size_t still = 0, rising = 0, falling = 0;
    for (size_t i = 1; i < n; ++i) {
        const double a = writtenMs(ms[i - 1], written), b = writtenMs(ms[i], written);
        still += b == a;
        rising += b > a;
        falling += b < a;
    }
    if (still * 8 >= (n - 1) * kStillEighths) {
        std::vector<double> sorted(n);
        std::transform(ms.begin(), ms.end(), sorted.begin(), [written](double x) { return writtenMs(x, written); });
        std::sort(sorted.begin(), sorted.end());
        const auto values = static_cast<size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
        if (values <= kFewValues) {
            v.Kind = TColumnVerdict::FewValues;
            v.Values = values;
            v.Still = still;
            return v;
        }
    }
    const size_t changes = rising + falling;
    if (changes >= kLeastChanges && std::max(rising, falling) * 10 >= changes * kOneWayTenths) {
        v.Kind = TColumnVerdict::OneWay;
        v.Changes = changes;
        v.Falling = falling > rising;
        v.Rising = std::max(rising, falling);
        return v;
    }
    return std::nullopt;
}

// JudgeColumn, or with converter the converters' judge: running times must rise, a human heart's
// range ends below their cut, and a heart's intervals as written rise and fall.
TColumnVerdict judge(const std::vector<double>& values, TColumnData data, double gain, bool converter,
                     TWrittenMs written = TWrittenMs::Hundredths) {
    TColumnVerdict v;
    if (data != TColumnData::RunningTimes) {
        if (const size_t rising = StepsRisingAsBeatTimes(values); rising > 0 && risesAsBeatTimes(values, data, gain))
            return {TColumnVerdict::BeatTimes, rising};
    } else if (converter && values.size() > 1) {
        size_t still = 0;
        for (size_t i = 1; i < values.size(); ++i) still += !(values[i] > values[i - 1]);
        if (still * 10 > (values.size() - 1) * kStillTenths) return {TColumnVerdict::NoRunningTime, 0, still};
    }
    const std::vector<double> ms = intervalsOf(values, data, gain);
    const size_t n = ms.size();
    const TRangeCounts c = countRange(ms, 1);
    // Within the converters' range: a human heart's, below the cut.
    size_t within = c.Within, belowHuman = c.Below, cut = 0;
    if (converter) {
        within = belowHuman = 0;
        for (const double x : ms) {
            if (!(x > 0)) continue;
            if (x < kShortestHumanInterval) ++belowHuman;
            else if (x < kLongestConvertedInterval) ++within;
            else ++cut;
        }
    }
    // Values that write no interval at all (heart rates of 0, one running time) are no heart's.
    if (n == 0) return converter && !values.empty() ? TColumnVerdict{TColumnVerdict::NoPositive} : v;
    if (within * 2 >= n) {
        if (converter)
            if (const auto beating = beatingOf(ms, written)) return *beating;
        return v;
    }
    if (c.NotAbove0 == n) v.Kind = TColumnVerdict::NoPositive;
    else if (c.NotAbove0 * 2 > n) v.Kind = TColumnVerdict::MostNotAbove0;
    else if (c.Below * 2 > n) v.Kind = TColumnVerdict::BelowAnyHeart;
    else if (belowHuman * 2 > n && converter) v.Kind = TColumnVerdict::BelowHumanHeart;
    else if (c.Above * 2 > n) v.Kind = TColumnVerdict::AboveAnyHeart;
    else if (cut * 2 > n) v.Kind = TColumnVerdict::AtOrAboveCut;
    else v.Kind = TColumnVerdict::NoHeart;
    return v;
}
} // namespace

TColumnVerdict JudgeColumn(const std::vector<double>& values, TColumnData data, double gain) {
    return judge(values, data, gain, false);
}

TColumnVerdict JudgeConversion(const std::vector<double>& values, TColumnData data, double gain, TWrittenMs written) {
    return judge(values, data, gain, true, written);
}

bool PlainlyHumanHeart(const std::vector<double>& values, TColumnData data, double gain, TWrittenMs written) {
    if (JudgeConversion(values, data, gain, written).Kind != TColumnVerdict::Heart) return false;
    const std::vector<double> ms = intervalsOf(values, data, gain);
    const auto plain = std::count_if(ms.begin(), ms.end(), [](double x) {
        return x >= kShortestHumanInterval && x <= kLongestPlainInterval;
    });
    // A quiet heart's record may hold one value at most beats and convert; an advice names none such.
    // A few beats tell no record's line.
    return !ms.empty() && size_t(plain) * 2 >= ms.size() &&
           (ms.size() < kOneValueLeast || !majorityOf(ms, written));
}

bool VariesAsAHeart(const std::vector<double>& ms) {
    if (ms.size() < kOneValueLeast) return true;
    std::vector<double> written(ms.size());
    std::transform(ms.begin(), ms.end(), written.begin(), [](double x) { return writtenMs(x, TWrittenMs::Hundredths); });
    std::sort(written.begin(), written.end());
    size_t most = 0;
    for (size_t i = 0; i < written.size();) {
        const auto j = static_cast<size_t>(std::upper_bound(written.begin() + std::ptrdiff_t(i), written.end(), written[i]) -
                                           written.begin());
        most = std::max(most, j - i);
        i = j;
    }
    return most * kOneValueThird < written.size();
}

std::vector<TColumnSetting> HeartSettings(const std::vector<double>& values, const std::vector<TColumnSetting>& candidates,
                                          TWrittenMs written) {
    std::vector<TColumnSetting> hearts;
    for (const TColumnSetting& s : candidates)
        if (PlainlyHumanHeart(values, s.Data, s.Gain, written)) hearts.push_back(s);
    return hearts;
}

std::string AtOrAboveCutText() {
    return "at " + std::to_string(static_cast<int>(kLongestConvertedInterval)) + " ms or above (a heart rate of " +
           std::to_string(static_cast<int>(60000 / kLongestConvertedInterval)) +
           " beats a minute or less, which no heart keeps over most of a record)";
}

double HeartGainOf(const std::vector<double>& values, TColumnData data) {
    for (const double gain : {1.0, 1000.0}) {
        const std::vector<double> ms = intervalsOf(values, data, gain);
        if (mostWithin(countRange(ms, 1), ms.size())) return gain;
    }
    return 0;
}

std::string BelowHumanHeartText() {
    return "below " + std::to_string(static_cast<int>(kShortestHumanInterval)) + " ms (a heart rate above " +
           std::to_string(static_cast<int>(kFastestHumanRate)) +
           " beats a minute, which no human heart keeps over most of a record)";
}

std::string AboveAnyHeartText() {
    return "above " + std::to_string(static_cast<int>(kLongestHeartInterval)) +
           " ms (a pause of a minute, which no heart makes while it is recorded)";
}

TCappedIntervals CappedOnConversion(const std::vector<double>& ms) {
    TCappedIntervals c;
    for (const double v : ms)
        if (v > kLongestConvertedInterval) {
            ++c.Count;
            c.LostMs += v - kLongestConvertedInterval;
        }
    return c;
}

std::string CutIntervalsText(const TCappedIntervals& cut, const std::string& intervals) {
    const std::string limit = std::to_string(static_cast<int>(kLongestConvertedInterval)) + " ms";
    return std::to_string(cut.Count) + " " + intervals + (cut.Count == 1 ? " lies" : " lie") + " above " + limit +
           ", which the entry writes as " + limit + ": the record comes out " + DurationText(cut.LostMs) +
           " shorter, every beat after such an interval early.";
}

std::string DurationText(double ms) {
    const double s = ms / 1000;
    // Room for any double's whole digits: a column may hold a value no record holds (1e300).
    char buf[400];
    if (!(s >= 59.95)) {
        const auto r = std::to_chars(buf, buf + sizeof buf, s, std::chars_format::fixed, 1);
        return std::string(buf, r.ec == std::errc() ? r.ptr : buf) + " s";
    }
    // Hours stay a double: past 2^63 s a long long holds no count of them.
    const double whole = std::round(s);
    const double hours = std::floor(whole / 3600);
    // Past 2^53 s a double holds no single second: minutes and seconds are then 0.
    const long long rest = whole < 0x1p53 ? static_cast<long long>(whole - hours * 3600) : 0;
    const std::string minSec = std::to_string(rest / 60) + " min " + std::to_string(rest % 60) + " s";
    if (hours < 1) return minSec;
    const auto r = std::to_chars(buf, buf + sizeof buf, hours, std::chars_format::fixed, 0);
    return std::string(buf, r.ec == std::errc() ? r.ptr : buf) + " h " + minSec;
}

} // namespace tavrin
