/*
 * Turns numbers, durations and clock times into texts and joins them into the title of a
 * selection. The bounds of a selection are seconds from the start of the recording, whereas the
 * start time is a fraction of a day, so the title code converts by 86400 one way or the other
 * before it formats.
 */
#include "analysis/frame/FrameText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/chart/ChartMath.h"

namespace tavrin {

std::string FixedText(double value, int decimals) {
    char buf[512];
    // Decimals are clamped to 0..20, so 512 bytes hold even the longest double: a sign, 309
    // digits, the point and 20 decimals.
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 20), value);
    return buf;
}

std::string FixedField(double value, int width, int decimals) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%*.*f", width, std::clamp(decimals, 0, 20), value);
    return buf;
}

namespace {
std::string hmsTwoDigit(long long totalSeconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", totalSeconds / 3600, (totalSeconds / 60) % 60,
                  totalSeconds % 60);
    return buf;
}
// Whole milliseconds, as a date-time value is decoded; the seconds are then cut, not rounded.
long long wholeMillis(double seconds) {
    return static_cast<long long>(std::nearbyint(seconds * 1000.0));
}
} // namespace

std::string DurationHms(double seconds) {
    // 1.9996 s rounds to 2000 ms and reads 0:00:02, while 1.9994 s gives 1999 ms and 0:00:01.
    // Negative spans read 0:00:00.
    return hmsTwoDigit(wholeMillis(std::max(0.0, seconds)) / 1000);
}

std::string ClockHms(double dayFraction) {
    return platform::chart::formatTimeOfDay(dayFraction, "h:nn:ss");
}

THistTitleTexts MakeHistTitleTexts(double selStart, double selEnd, double recordingStartTime,
                                   bool timeAxisHMS, bool withDuration) {
    THistTitleTexts t;
    if (timeAxisHMS) {
        t.from = ClockHms(selStart / 86400.0 + recordingStartTime);
        t.to = ClockHms(selEnd / 86400.0 + recordingStartTime);
        t.duration = DurationHms(selEnd - selStart);
    } else {
        t.from = FixedText(recordingStartTime * 86400.0 + selStart, 1) + " s";
        t.to = FixedText(recordingStartTime * 86400.0 + selEnd, 1) + " s";
        t.duration = FixedText(selEnd - selStart, 1) + " s";
    }
    t.title = "Analysis from " + t.from + " to " + t.to;
    if (withDuration) t.title += " (duration= " + t.duration + ")";
    return t;
}

} // namespace tavrin
