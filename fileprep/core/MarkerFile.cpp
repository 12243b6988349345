#include "fileprep/core/MarkerFile.h"

#include <algorithm>
#include <cmath>

#include "fileprep/core/TextLines.h"
#include "fileprep/core/Variable.h"
#include "platform/ini/IniFile.h"
#include "shared/NumberText.h"
#include "shared/StrCon.h"

namespace pramo {

namespace {
// A marker's time as its line writes it, with a point or a comma.
shared::FieldNumber markerTime(std::string_view field) {
    return shared::ReadNumber(field, shared::DecimalMark::PointOrComma);
}
std::string msText(double ms) { return std::to_string(static_cast<long long>(ms)) + " ms"; }
} // namespace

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
        const shared::FieldNumber ms = markerTime(before);
        m.times[m.count] = (ms ? ms.value : 0) / 1000.0;
        m.texts[m.count] = shared::KeepChars(after, keep);
    }
    return m;
}

std::string MarkerLineProblem(std::string_view line, int64_t lineNo, const std::string& what, const TMarkerSpan& span,
                              bool* outside) {
    if (outside) *outside = false;
    if (std::string binary = BinaryByteText(line, lineNo, what); !binary.empty()) return binary;
    const std::string at = "Line " + std::to_string(lineNo) + " of " + what;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return at + " is not a time and a marker text.";
    const std::string_view field = line.substr(0, tab);
    const shared::FieldNumber ms = markerTime(field);
    if (!ms) return at + " gives no time: " + shared::DescribeNumberFault(field, ms.fault) + ".";
    // Times are written to the whole ms: a marker at the last sample may round up to the next.
    const double end = std::ceil(span.endMs);
    if (ms.value >= 0 && ms.value <= end) return {};
    if (outside) *outside = true;
    return at + " gives the time " + std::string(field) +
           ", which the recording does not hold: a marker's time lies from 0 to " + msText(end) + ", " + span.end + ".";
}

std::string MarkerFileProblem(const std::string& path, const std::string& named, const TMarkerSpan& span, int& err) {
    const std::string what = "the marker file " + named;
    std::string problem;
    int64_t lineNo = 0;
    err = ReadTextLines(path, true, [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        problem = MarkerLineProblem(line, ++lineNo, what, span);
        return problem.empty();
    });
    return err ? std::string() : problem;
}

TMarkersWithin MarkersWithin(std::string_view bytes, const std::string& what, const TMarkerSpan& span) {
    TMarkersWithin r;
    int64_t lineNo = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t nl = std::min(bytes.find('\n', pos), bytes.size());
        const std::size_t next = std::min(nl + 1, bytes.size());
        std::string_view line = bytes.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        bool outside = false;
        if (std::string why = MarkerLineProblem(line, ++lineNo, what, span, &outside); why.empty()) {
            r.kept.append(bytes.substr(pos, next - pos));
        } else if (outside) {
            if (r.leftOut++ == 0) r.firstLeftOut = std::string(line.substr(0, line.find('\t')));
        } else {
            r = {};
            r.problem = std::move(why);
            return r;
        }
        pos = next;
    }
    return r;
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
