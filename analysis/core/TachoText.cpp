/*
 * Turns times, ranges, overlaps and event markers of the tachogram into text, and works out axis
 * limits and mark positions. The functions keep no state between calls. The start time is a
 * fraction of a day while times within the record are seconds, so 86400 converts wherever the two
 * meet. The flag timeAxisHMS selects a seconds axis or an h:m:s axis and has to be the same for
 * axis values and texts shown together.
 */
#include "analysis/core/TachoText.h"

#include "analysis/core/ZoomRange.h"
#include "platform/chart/ChartMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavrin {

namespace {
std::string hms(long long totalSeconds) {
    const long long h = totalSeconds / 3600, m = (totalSeconds / 60) % 60, s = totalSeconds % 60;
    return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s);
}
} // namespace

std::string HmsText(double dayFraction) {
    return platform::chart::formatTimeOfDay(dayFraction, "h:n:s");
}

// Rounds to whole milliseconds before dropping the fraction, so 59.9996 s reads 0:1:0 while 59.9 s
// reads 0:0:59. A negative duration reads 0:0:0.
std::string DurationHmsText(double seconds) {
    const long long ms = static_cast<long long>(std::nearbyint(std::max(0.0, seconds) * 1000.0));
    return hms(ms / 1000);
}

// The h:m:s axis counts in days, the other in seconds: start 0.5 and t = 43200 give 1.0 or 86400.
double AxisX(double t, double recordingStartTime, bool timeAxisHMS) {
    return timeAxisHMS ? recordingStartTime + t / 86400.0 : recordingStartTime * 86400.0 + t;
}

RangeTexts MakeRangeTexts(double viewStart, double viewEnd, double recordingStartTime, bool timeAxisHMS,
                          char decimalPoint) {
    RangeTexts r;
    if (!timeAxisHMS) {
        auto text = [decimalPoint](double v) {
            std::string s = FixedText(v, 1, 64);
            for (char& c : s)
                if (c == '.') c = decimalPoint;
            return s + " s";
        };
        const double offset = recordingStartTime * 86400.0;
        r.from = text(offset + viewStart);
        r.to = text(offset + viewEnd);
        // Taken from the unrounded ends, so it can differ from the gap between the printed ones:
        // 0.04 to 1.06 prints 0.0 and 1.1, but a duration of 1.0.
        r.duration = text(viewEnd - viewStart);
        return r;
    }
    r.from = HmsText(recordingStartTime + viewStart / 86400.0);
    r.to = HmsText(recordingStartTime + viewEnd / 86400.0);
    r.duration = DurationHmsText(viewEnd - viewStart);
    return r;
}

// An h:m:s text has no blank; find then returns npos and substr keeps the whole text.
std::string ReadoutText(const std::string& rangeText) { return rangeText.substr(0, rangeText.find(' ')); }

std::string OverlapText(bool overlapOn, int segmentStep, int segmentLength) {
    if (!overlapOn) return "None";
    // The step is the distance between segment starts, so the overlap is what remains: length 300
    // and step 25 give "75% (225 s)".
    const double seconds = std::nearbyint(segmentLength - segmentLength * static_cast<double>(segmentStep) / 100.0);
    return std::to_string(100 - segmentStep) + "% (" + std::to_string(static_cast<long long>(seconds)) + " s)";
}

std::string SegmentLengthText(int segmentLength, bool timeAxisHMS) {
    return timeAxisHMS ? DurationHmsText(segmentLength) : std::to_string(segmentLength);
}

AxisScale YAxisRule(bool autoScale, double scaleMin, double scaleMax, const float* values, int count,
                    bool heartRate) {
    AxisScale a;
    if (!autoScale || count <= 0) {
        a.min = scaleMin;
        a.max = scaleMax;
    } else {
        // Limits are taken after the conversion, because the reciprocal turns the longest interval
        // into the lowest rate.
        auto value = [&](int i) { return heartRate ? 60000.0 / values[i] : static_cast<double>(values[i]); };
        a.min = a.max = value(0);
        for (int i = 1; i < count; ++i) {
            const double v = value(i);
            a.min = std::min(a.min, v);
            a.max = std::max(a.max, v);
        }
        // A record of equal values still gets an axis of its own, a tenth of the value either side.
        if (a.max == a.min) {
            // All values 800 give 720 to 880 and an increment of 16; all values 0 give -1 to 1.
            const double half = a.min != 0 ? std::abs(a.min) / 10.0 : 1.0;
            a.min -= half;
            a.max += half;
        }
    }
    a.increment = std::nearbyint((a.max - a.min) / 10.0);
    return a;
}

std::vector<double> SegmentMarkTimes(int segmentStep, int segmentLength, double recordEnd) {
    std::vector<double> out;
    const long long product = static_cast<long long>(segmentStep) * segmentLength;
    // A step of 0 or less would keep t from ever passing recordEnd.
    if (product <= 0) return out;
    const double step = product / 100.0;
    for (double t = 0; t <= recordEnd; t += step) out.push_back(t);
    return out;
}

int NormaliseSegmentOverlap(int segmentOverlap, int segmentLength) {
    // No percentage could lift a length of 0 to one second. Otherwise length 10 raises an overlap
    // of 1 to 6, since 0.5 rounds to the even 0 and 0.6 to 1.
    if (segmentLength <= 0) return segmentOverlap;
    while (std::nearbyint(segmentLength * static_cast<double>(segmentOverlap) / 100.0) < 1) ++segmentOverlap;
    return segmentOverlap;
}

int NearestEventMarker(double x, double offset, const double* times1, int count) {
    if (count <= 1) return 1;
    // The array is read from index 1. Times 10, 20, 40 with offset 0 give bounds 15 and 30, so x =
    // 25 picks marker 2.
    auto mid = [&](int j) { return offset + times1[j] + (times1[j + 1] - times1[j]) / 2; };
    if (x <= mid(1)) return 1;
    for (int j = 2; j < count; ++j)
        if (x > mid(j - 1) && x < mid(j)) return j;
    return count;
}

std::string MarkerListLine(double t, const std::string& text, double recordingStartTime, bool timeAxisHMS) {
    std::string time;
    if (!timeAxisHMS) {
        time = FixedText(recordingStartTime * 86400.0 + t, 1, 64);
    } else {
        time = platform::chart::formatTimeOfDay(recordingStartTime + t / 86400.0, "h:n:s:z");
    }
    return "  " + time + "\t-  " + text;
}

std::string CsvSeparatorFor(const std::string& formattedMemory) {
    return formattedMemory.find(',') != std::string::npos ? "," : ";";
}

} // namespace tavrin
