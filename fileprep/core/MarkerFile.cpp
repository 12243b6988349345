#include "fileprep/core/MarkerFile.h"

#include <cmath>

#include "fileprep/core/Variable.h"
#include "platform/ini/IniFile.h"
#include "shared/HeartLimits.h"
#include "shared/StrCon.h"

namespace pramo {

TMarkerList ParseMarkerFile(std::string_view bytes) {
    static const shared::CharSet keep =
        shared::MakeCharSet(" ()+,-.0123456789:;ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    TMarkerList m;
    for (const std::string& line : platform::ini::splitLines(bytes)) {
        if (m.count >= kMaxMarkers) {
            ++m.leftOut;
            continue;
        }
        const std::size_t tab = line.find('\t');
        const std::string before = line.substr(0, tab);
        const std::string after = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        ++m.count;
        m.times[m.count] = StrToFloatNoBlanks(before) / 1000.0;
        m.texts[m.count] = shared::KeepChars(after, keep);
    }
    return m;
}

std::string MarkerFileProblem(const std::string& path, const std::string& named, int& err) {
    const std::string what = "the marker file " + named;
    std::string problem;
    int64_t lineNo = 0;
    err = ReadTextLines(path, true, [&](std::string_view line) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (problem = BinaryByteText(line, lineNo, what); !problem.empty()) return false;
        const std::string at = "Line " + std::to_string(lineNo) + " of " + what;
        const std::size_t tab = line.find('\t');
        const auto ms = tab == std::string_view::npos ? std::nullopt : FloatNoBlanks(std::string(line.substr(0, tab)));
        if (!ms) problem = at + " is not a time and a marker text.";
        else if (!(*ms >= 0 && *ms <= shared::kLatestRecordTime))
            problem = at + " gives the time " + std::string(line.substr(0, tab)) +
                      ", which no record holds: a marker's time lies from 0 to " +
                      std::to_string(static_cast<long long>(shared::kLatestRecordTime)) + " ms.";
        return problem.empty();
    });
    return err ? std::string() : problem;
}

void SetProgramMarkers(const TMarkerList& list) {
    MarkerCount = list.count;
    MarkerTimes = list.times;
    MarkerTexts = list.texts;
}

int32_t NearestMarker(const double* times1, int32_t count, double t) {
    if (count <= 0) return 0;
    if (count < 2 || t <= (times1[1] + times1[2]) / 2) return 1;
    for (int32_t k = 2; k < count; ++k)
        if (t > (times1[k - 1] + times1[k]) / 2 && t <= (times1[k] + times1[k + 1]) / 2) return k;
    return count;
}

namespace {
void clockParts(double dayFraction, long long& h, long long& m, long long& s, long long& ms) {
    long long total = std::llround(dayFraction * 86400000.0);
    if (total < 0) total = 0;
    // Hours run on past midnight, as the chart's time axis counts them.
    ms = total % 1000;
    s = total / 1000 % 60;
    m = total / 60000 % 60;
    h = total / 3600000;
}
} // namespace

std::string ClockHMS(double dayFraction) {
    long long h, m, s, ms;
    clockParts(dayFraction, h, m, s, ms);
    return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s);
}

std::string ClockHMSms(double dayFraction) {
    long long h, m, s, ms;
    clockParts(dayFraction, h, m, s, ms);
    return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s) + ":" + std::to_string(ms);
}

} // namespace pramo
