/*
 * Edits a beat series in place and works out which samples and beats the ECG view shows. An edit
 * keeps Time and RR equally long and leaves the series untouched unless it reports Changed.
 * Inserting replaces one interval by two taken from the beat times, while deleting adds the
 * removed interval to the next one. Loading a window turns the selected time into a first sample,
 * reads from there and scales the values; paging past the window's edge yields the selected time
 * for the next load.
 */
#include "fileprep/core/BeatEditor.h"

#include <algorithm>
#include <cmath>

#include "fileprep/core/SampleFile.h"
#include "platform/sys/Sys.h"
#include "shared/HeartLimits.h"

namespace pramo {

double LastBeatTime(const TBeatSeries& beats) {
    for (int64_t i = beats.Count() - 1; i >= 0; --i)
        if (beats.Time[static_cast<std::size_t>(i)] > 0) return beats.Time[static_cast<std::size_t>(i)];
    return 0;
}

namespace {

// "0.82 ms": an interval below the shortest heart's, with two decimals as the RRI file writes it; one
// a hair below 20 ms reads 19.99, not 20.00.
std::string ShortIntervalText(double ms) {
    const double shown = std::min(std::nearbyint(ms * 100.0) / 100.0, shared::kShortestHeartInterval - 0.01);
    return platform::sys::fixedNumberText(shown, 2) + " ms";
}

} // namespace

TInsertResult DodajNovega(TBeatSeries& beats, float m) {
    if (beats.Count() < 2) return {};
    const double t = m;
    // The comparison is negated so that a NaN click is ignored as well; a click exactly on the
    // first or last beat's time is outside too.
    if (!(beats.Time[0] < t && t < LastBeatTime(beats))) return {};
    if (beats.Count() >= MaxBeats) return {TEditOutcome::Refused, BeatListFullText};
    // The search can start at 1 because Time[0] lies before t. It stops at the first beat later
    // than t, so a click exactly on a beat gives a part of 0 ms before it and ends as TooShort.
    std::size_t j = 1;
    while (j < beats.Time.size() && !(beats.Time[j] > t)) ++j;
    if (j >= beats.Time.size()) return {};
    const double next = beats.Time[j];
    const double before = (t - beats.Time[j - 1]) * 1000.0, after = (next - t) * 1000.0;
    if (std::min(before, after) < shared::kShortestHeartInterval) {
        const bool toBefore = before <= after;
        return {TEditOutcome::TooShort,
                "No beat was inserted: its interval to the beat " + std::string(toBefore ? "before" : "after") +
                    " it would be " + ShortIntervalText(toBefore ? before : after) + ", " + shared::BelowAnyHeartText() +
                    "."};
    }
    // The next beat's interval is set while j still points to it; the insertions below move it to
    // j + 1. With beats at 1.0 and 1.8 s and a click at 1.3 s, the new beat gets 300 ms and the
    // next one 500 ms.
    beats.RR[j] = after;
    beats.Time.insert(beats.Time.begin() + static_cast<std::ptrdiff_t>(j), t);
    beats.RR.insert(beats.RR.begin() + static_cast<std::ptrdiff_t>(j), before);
    return {TEditOutcome::Changed, {}};
}

TEditOutcome ZbrisiNajblizjega(TBeatSeries& beats, float m, double viewMinSeconds, double viewMaxSeconds) {
    const int64_t n = beats.Count();
    if (n < 3) return TEditOutcome::Ignored;
    const auto reach = static_cast<float>(DeleteReachSeconds);
    if (!(static_cast<float>(beats.Time[0]) + reach < m && m < static_cast<float>(LastBeatTime(beats)) - reach))
        return TEditOutcome::Ignored;
    const auto viewMin = static_cast<float>(viewMinSeconds), viewMax = static_cast<float>(viewMaxSeconds);
    float p = 0;
    std::size_t j = 0;
    const auto last = static_cast<std::size_t>(n - 1);
    // p follows the latest beat before m inside the view, and j stops at the later candidate or at
    // the last beat. Since m lies more than the reach after the first beat, j is at least 1 and j
    // - 1 below is a valid index.
    for (;; ++j) {
        const auto t = static_cast<float>(beats.Time[j]);
        if (t < m && t > viewMin) p = t;
        if ((m <= t && t < viewMax) || j == last) break;
    }
    const auto c = static_cast<float>(beats.Time[j]);
    const std::size_t k = c - m <= m - p ? j : j - 1;
    // p stays 0 when the view has no earlier beat, and j may have run on to the last beat, so the
    // distance is measured again from the beat actually chosen.
    if (!(std::fabs(m - static_cast<float>(beats.Time[k])) < reach)) return TEditOutcome::Ignored;
    // Neither end can be chosen (both are 0.3 s away), so k has a next beat to take its interval.
    if (k == 0 || k >= last) return TEditOutcome::Ignored;
    // The interval is handed on before the erase, while k + 1 still names the following beat: 300
    // and 500 ms become 800 ms, and the later beats keep their times.
    beats.RR[k + 1] += beats.RR[k];
    beats.Time.erase(beats.Time.begin() + static_cast<std::ptrdiff_t>(k));
    beats.RR.erase(beats.RR.begin() + static_cast<std::ptrdiff_t>(k));
    return TEditOutcome::Changed;
}

int32_t EcgWindowSamples(double samplesPerMs, double lengthSeconds) {
    return static_cast<int32_t>(std::nearbyint(1000.0 * samplesPerMs * lengthSeconds));
}

int32_t EcgWindowStartFor(double selectedTime, double samplesPerMs, int32_t windowSamples, int64_t sampleCount) {
    int64_t start = static_cast<int64_t>(std::nearbyint(selectedTime * 1000.0 * samplesPerMs)) - windowSamples / 2;
    // The window shows W + 1 samples, hence the - 1. With 10,000 samples, W = 5000 and a start of
    // 7000, the start becomes 4999 and the last sample shown is 9999.
    if (start + windowSamples >= sampleCount) start = sampleCount - windowSamples - 1;
    return static_cast<int32_t>(std::max<int64_t>(start, 0));
}

std::optional<std::string> LoadEcgWindow(const std::string& sampleFile, double selectedTime, double samplesPerMs,
                                         double lengthSeconds, const TEcgDisplayRule& rule, TEcgWindow& window) {
    // The window is cleared first, so a file that cannot be opened leaves it empty; a failed read
    // leaves Start and Samples set but no values.
    window = {};
    TSampleFileReader in;
    if (auto err = in.Open(sampleFile)) return err;
    window.Samples = EcgWindowSamples(samplesPerMs, lengthSeconds);
    const int64_t samples = in.SampleCount();
    window.Start = EcgWindowStartFor(selectedTime, samplesPerMs, window.Samples, samples);
    const int64_t shown = std::clamp<int64_t>(samples - window.Start, 0, int64_t{std::max(0, window.Samples)} + 1);
    std::vector<int16_t> words(static_cast<std::size_t>(shown));
    std::size_t got = 0;
    if (auto err = in.Read(window.Start, words, got)) return err;
    words.resize(got);
    const auto divisor = static_cast<int32_t>(std::nearbyint(rule.WavDivisor));
    window.Values.reserve(got);
    for (int16_t w : words) {
        int32_t v = w;
        // When rounding to a sample word yields no value, the sample is held at the end of the
        // 16-bit range on the product's side. The divisor applies afterwards, as an integer
        // division that drops the fraction.
        if (rule.Gain > 0) v = RoundToSampleWord(v * rule.Gain).value_or(v * rule.Gain < 0 ? -32768 : 32767);
        if (divisor > 0) v /= divisor;
        window.Values.push_back(v);
    }
    if (!window.Values.empty()) {
        const auto [lo, hi] = std::minmax_element(window.Values.begin(), window.Values.end());
        // AmpMax is computed from the already lowered AmpMin: values from 0 to 100 give -5 and
        // 105.25.
        window.AmpMin = *lo - (*hi - *lo) / 20.0;
        window.AmpMax = *hi + (*hi - window.AmpMin) / 20.0;
    }
    return std::nullopt;
}

TAxisRange ComputeEcgZoomRange(TAxisRange shown, double factorPercent) {
    // At 200 % c equals the whole width, so the target's ends have changed places; only the third
    // of the way that ZoomEcgAxis goes makes it the middle third. At 50 % c is minus half the
    // width and the range grows.
    const double c = (shown.Max - shown.Min) * (factorPercent - 100.0) / 100.0;
    return {shown.Min + c, shown.Max - c};
}

TAxisRange ZoomEcgAxis(TAxisRange shown, double factorPercent) {
    const TAxisRange target = ComputeEcgZoomRange(shown, factorPercent);
    return {shown.Min + (target.Min - shown.Min) / 3.0, shown.Max + (target.Max - shown.Max) / 3.0};
}

std::optional<double> PagedSelectedTime(TAxisRange axis, double startX, double endX, double startSeconds,
                                        double endSeconds) {
    // The start is tested first, so an axis that reaches past both ends pages to the start.
    if (axis.Min < startX) return startSeconds;
    if (axis.Max > endX) return endSeconds;
    return std::nullopt;
}

TBeatRange ViewerStripBeats(const double* beatTime, int64_t beatCount, double firstSeconds, double lastSeconds) {
    TBeatRange r;
    while (r.First < beatCount && beatTime[r.First] < firstSeconds) ++r.First;
    r.Last = r.First;
    while (r.Last < beatCount && !(beatTime[r.Last] > lastSeconds)) ++r.Last;
    // Last is exclusive, so this step takes in the first beat after the end. With beats at 1, 2,
    // 3, 4 and 5 s and a window from 1.5 to 3.5 s the range is [1, 4): the beats at 2, 3 and 4 s.
    // The times must ascend.
    if (r.Last < beatCount) ++r.Last;
    return r;
}

} // namespace pramo
