/*
 * Converts between day fractions, elapsed seconds, clock parts, sample indices and text for
 * zooming and markers. The functions keep no state. Typed entries become elapsed seconds first,
 * the form in which ZoomRangeRefusal and ZoomSampleRange expect a range.
 */
#include "analysis/core/ZoomRange.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/chart/ChartMath.h"
#include "platform/sys/Sys.h"

namespace tavrin {

namespace {
constexpr double kDay = 86400.0;
// The start offset in whole milliseconds: a header's start time is whole seconds, and the day
// fraction it is stored as must not leave a trace of rounding in the seconds typed back.
double startOffsetSeconds(double recordingStartTime) {
    // A trace of rounding above the true start would make an entry equal to the start negative,
    // and ElapsedFromClock would move it on by a day.
    return std::nearbyint(recordingStartTime * kDay * 1000.0) / 1000.0;
}
} // namespace

int32_t ClampSample(int64_t index, int32_t count) {
    // std::clamp is undefined when the upper bound lies below the lower, so an empty series
    // returns early.
    if (count <= 0) return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, count - 1));
}

SampleRange ZoomSampleRange(double viewStart, double viewEnd, double step, int32_t count) {
    SampleRange r;
    // With step 0.5 and count 30, a view of 10 to 20 s gives first 19, while last is 39 held at
    // 29.
    r.first = static_cast<int32_t>(std::max(0.0, std::nearbyint(viewStart / step) - 1));
    r.last = ClampSample(static_cast<int64_t>(std::nearbyint(viewEnd / step)) - 1, count);
    return r;
}

ClockParts ClockPartsOf(double dayFraction) {
    const long long s = platform::chart::wholeMillisOfDays(dayFraction) / 1000;
    return {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)};
}

double ElapsedFromClock(int hours, int minutes, int seconds, double recordingStartTime) {
    double t = hours * 3600.0 + minutes * 60.0 + seconds - startOffsetSeconds(recordingStartTime);
    // Start 23:00 and entry 01:00 give 3600 - 82800 = -79200, which becomes 7200 s.
    if (t < 0) t += kDay;
    return t;
}

double ElapsedFromAxisSeconds(double entry, double recordingStartTime) {
    return std::nearbyint(entry - startOffsetSeconds(recordingStartTime));
}

std::string ZoomRangeRefusal(double zoomFrom, double zoomTo, double recordEnd) {
    if (zoomFrom >= zoomTo) return "Invalid ZOOM entry!   (Tmax < Tmin)";
    // The half second leaves room for entries rounded to whole seconds: a record ending at 99.6
    // accepts 100.
    if (zoomFrom < 0 || zoomFrom > recordEnd + 0.5 || zoomTo < 0 || zoomTo > recordEnd + 0.5)
        return "Invalid ZOOM entry!   (entry<Tmin or entry>Tmax)";
    return {};
}

RangeTexts EnteredRangeTexts(double viewStart, double viewEnd, double recordingStartTime, bool timeAxisHMS) {
    if (timeAxisHMS) return MakeRangeTexts(viewStart, viewEnd, recordingStartTime, true);
    const double offset = recordingStartTime * kDay;
    return {FixedText(offset + viewStart, 1, 64), FixedText(offset + viewEnd, 1, 64),
            FixedText(viewEnd - viewStart, 1, 64)};
}

MarkerPlace MarkerPlaceOf(double x, double recordingStartTime, bool timeAxisHMS, double step) {
    const double seconds = timeAxisHMS ? x * kDay : x;
    MarkerPlace m;
    // Both axes include the start offset, so it is taken off first: start 0.25 days, x 21610 s and
    // step 0.5 give k = 20. The result is not held inside the series.
    m.k = (seconds - recordingStartTime * kDay) / step;
    m.p = static_cast<int64_t>(std::nearbyint(m.k));
    return m;
}

double AxisLabelValue(const std::string& label, bool timeAxisHMS) {
    if (!timeAxisHMS) {
        double v = 0;
        // Text that does not parse leaves v at 0.
        std::from_chars(label.data(), label.data() + label.size(), v);
        return v;
    }
    int h = 0, m = 0, s = 0;
    // Two fields are enough, so "8:30" reads as 8:30:00.
    if (std::sscanf(label.c_str(), "%d:%d:%d", &h, &m, &s) < 2) return 0;
    return (h * 3600.0 + m * 60.0 + s) / kDay;
}

std::string FixedText(double value, int decimals, std::size_t maxChars) {
    // Whatever the locale: a point, no grouping, and no sign on a value that shows as zero.
    std::string s = platform::sys::fixedNumberText(value, decimals);
    // "-0.0" becomes "0.0", while "-0.1" keeps its sign.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s.substr(0, maxChars);
}

int32_t PagePoints(int32_t segmentLength, double step) {
    return static_cast<int32_t>(std::nearbyint(segmentLength / step));
}

} // namespace tavrin
