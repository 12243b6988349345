/*
 * Converts between RR intervals in milliseconds and heart rate in beats per minute, rebuilds beat
 * times from edited values, corrects a series automatically and copies a result into the
 * program-wide beats. Automatic correction walks the values once, testing each against a running
 * mean and deviation and feeding its final value into the reference for later beats. Only the
 * write-back changes shared state; the other functions work on their arguments alone.
 */
#include "analysis/core/DataEditorCalc.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/LocaleNumbers.h"

namespace tavrin {

double ValueOfRR(float rr, bool heartRate) {
    if (!heartRate) return rr;
    // An interval of zero or less gives 0 instead of a division by zero; 800 ms gives 75.
    return rr > 0 ? 60000.0 / static_cast<double>(rr) : 0.0;
}

// The range starts at lo..hi and can only widen, so with no usable beat it comes back unchanged.
TValueRange EditorValueRange(double lo, double hi, const float* rr, const float* time, std::size_t n, double from,
                             double to, bool heartRate) {
    TValueRange r{lo, hi};
    // With to equal to or below from there is no time limit and all beats count.
    const bool part = to > from;
    for (std::size_t i = 0; i < n; ++i) {
        if (part && !(time[i] >= from && time[i] <= to)) continue;
        const double v = ValueOfRR(rr[i], heartRate);
        if (!std::isfinite(v)) continue;
        r.Lo = std::min(r.Lo, v);
        r.Hi = std::max(r.Hi, v);
    }
    return r;
}

float RROfValue(double value, bool heartRate) {
    if (!heartRate) return static_cast<float>(value);
    return static_cast<float>(value > 0 ? 60000.0 / value : 0.0);
}

float NextBeatTime(float previous, float rr) {
    // The same sum as the file reader's, so an edited series and its saved file agree to the bit.
    return static_cast<float>(static_cast<double>(previous) + static_cast<double>(rr) / 1000.0);
}

// The first beat sits at t0 whatever its interval; each later one adds its own. With t0 = 10 and
// RR 800, 900, 1000 the times are 10, 10.9 and 11.9.
TEditedBeats BeatsFromValues(const std::vector<double>& values, bool heartRate, float t0) {
    TEditedBeats b;
    b.RR.reserve(values.size());
    b.Time.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float rr = RROfValue(values[i], heartRate);
        b.RR.push_back(rr);
        b.Time.push_back(i == 0 ? t0 : NextBeatTime(b.Time.back(), rr));
    }
    return b;
}

bool WriteBackBeats(const TEditedBeats& edited) {
    const std::size_t n = std::min(edited.RR.size(), edited.Time.size());
    // An empty edit leaves the program's series and results untouched.
    if (n == 0) return false;
    TBeatSeries& b = Beats();
    const std::size_t cap = std::min(b.BeatRR.size(), b.BeatTime.size());
    const std::size_t kept = std::min(n, cap);
    std::copy_n(edited.RR.begin(), kept, b.BeatRR.begin());
    std::copy_n(edited.Time.begin(), kept, b.BeatTime.begin());
    // BeatCount holds the index of the last beat, not the number: five beats store 4.
    b.BeatCount = static_cast<int32_t>(kept) - 1;
    DataEdited = true;
    // Results of the series as it was are no longer current, and the periodogram must run again on
    // the same beat range.
    ClearSelectionResults();
    LombLastFirstBeat = -1;
    LombLastLastBeat = -1;
    return true;
}

// ---- Automatic correction -------------------------------------------------------------------------

bool CorrectBeat(double& v, double w, double p, double m, double s, const TCorrectionSettings& settings) {
    if (settings.Identification == TIdentification::PercentOfMean) {
        // With P = 20 and a mean of 800 the limits are 640 and 960; a value exactly on a limit
        // passes.
        const double upper = (100 + settings.P) * m / 100;
        const double lower = (100 - settings.P) * m / 100;
        if (!(v > upper || v < lower)) return false;
        // A next beat outside the limits would spoil the interpolation, so the mean replaces it: p
        // = 790, w = 1300, m = 800 gives 795.
        if (w > upper || w < lower) w = m;
        v = (p + w) / 2;
        return true;
    }
    // Here the next beat enters the interpolation unchecked. With s = 0, any value that differs
    // from the mean is identified.
    if (!(v > m + settings.F * s || v < m - settings.F * s)) return false;
    v = (p + w) / 2;
    return true;
}

namespace {
// The K values before a beat, oldest first; mean and deviation are summed in that order every time.
class Window {
public:
    Window(const double* first, std::size_t k) : values_(first, first + k) {}
    // Overwrites the oldest value in place and moves the head on, wrapping at the end; the window
    // must hold at least one value.
    void push(double v) {
        values_[head_] = v;
        head_ = head_ + 1 == values_.size() ? 0 : head_ + 1;
    }
    void meanSD(double& m, double& s) const {
        const std::size_t k = values_.size();
        double sum = 0;
        forEach([&](double y) { sum += y; });
        m = k > 0 ? sum / static_cast<double>(k) : 0.0;
        // A single value has no deviation, and k - 1 below would be zero.
        if (k < 2) {
            s = 0;
            return;
        }
        double sq = 0;
        forEach([&](double y) { sq += (y - m) * (y - m); });
        s = std::sqrt(sq / static_cast<double>(k - 1));
    }

private:
    template <class F> void forEach(F f) const {
        for (std::size_t i = head_; i < values_.size(); ++i)
            f(values_[i]);
        for (std::size_t i = 0; i < head_; ++i)
            f(values_[i]);
    }
    std::vector<double> values_;
    std::size_t head_ = 0; // the oldest value
};
} // namespace

// The first K beats are judged against the mean of those same uncorrected values; the window
// starts moving at beat K.
TCorrectionResult CorrectSeries(const std::vector<double>& values, const TCorrectionSettings& settings) {
    TCorrectionResult r;
    const std::size_t n = values.size();
    if (n == 0) return r;
    const std::size_t K = static_cast<std::size_t>(std::max(settings.K, 1));
    // A record shorter than the reference takes all its beats as the reference.
    Window window(values.data(), std::min(K, n));
    double m = 0, s = 0;
    window.meanSD(m, s);
    // Before the first beat there is no final value; the reference mean stands in for it.
    double p = m;
    const bool deleting = settings.Correction == TCorrection::Deleting;
    r.Values.reserve(n);
    r.Source.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        double v = values[i];
        // The last beat has no successor and stands in for it.
        const double w = i + 1 < n ? values[i + 1] : values[i];
        if (i >= K) {
            // The oldest value goes, the previous beat's final value comes in.
            window.push(p);
            window.meanSD(m, s);
        }
        const bool identified = CorrectBeat(v, w, p, m, s, settings);
        if (identified) ++r.CorrectedCount;
        // Even a deleted beat passes on its interpolated value, so the artefact itself does not
        // become the next beat's predecessor.
        p = v;
        if (identified && deleting) continue;
        r.Values.push_back(v);
        // Source keeps the original index of each remaining beat: deleting beat 2 of four leaves
        // 0, 1, 3.
        r.Source.push_back(static_cast<int32_t>(i));
    }
    return r;
}

std::string CorrectedBeatsText(int32_t corrected, int32_t beats) {
    // The product is formed in 64 bits so that it cannot overflow, and the share is cut to whole
    // percent: 7 of 300 shows 2%.
    const long long share = beats > 0 ? static_cast<long long>(corrected) * 100 / beats : 0;
    return " " + std::to_string(corrected) + " (" + std::to_string(share) + "%) ";
}

std::string EditorRangeRefusal(const std::string& field, double min, double max) {
    return "Invalid entry!\r\n" + field + FloatToLocaleText(min) + " and " + FloatToLocaleText(max) + ".";
}

bool EditorPointsShown(double range, bool timeAxisHMS) {
    // An HMS axis counts in days, so 60 seconds become 60/86400.
    return range <= (timeAxisHMS ? 60.0 / 86400.0 : 60.0);
}

bool EditorMarksShown(double range, bool timeAxisHMS) {
    return range <= (timeAxisHMS ? 30.0 / 86400.0 : 30.0);
}

} // namespace tavrin
