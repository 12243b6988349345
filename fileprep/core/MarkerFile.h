#pragma once
// The event-marker file of a recording: one line a marker, the time in ms before the first TAB and
// the text after it. Times become seconds; texts keep only blank ( ) + , - . 0-9 : ; A-Z a-z.
// At most 255 markers are kept; the rest are counted.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pramo {

struct TMarkerList {
    int32_t count = 0;
    int32_t leftOut = 0;               // lines beyond the 255 kept
    std::array<double, 257> times{};   // [1..count], s
    std::array<std::string, 257> texts;
};
TMarkerList ParseMarkerFile(std::string_view bytes);

// The times a recording's markers may take: from 0 to endMs, which `end` tells as the refusal names
// it ("the length of its 1000 samples at 500 Hz").
struct TMarkerSpan {
    double endMs = 0;
    std::string end;
};
// "" or why a line of a marker file (without its line end; lineNo counted from 1) is no marker of
// the recording: a byte no text holds, no time and marker text, a time that is no number, or one
// outside the span. `what` names the file ("the marker file /r/e.rpe"). outside, when given, tells a
// line whose one fault is a time outside the span.
std::string MarkerLineProblem(std::string_view line, int64_t lineNo, const std::string& what, const TMarkerSpan& span,
                              bool* outside = nullptr);
// "" or why the marker file at path is no list of the recording's markers: the first line refused
// (where reading stops). `named` is the file as the reason names it. err: 0, or the errno when it
// cannot be read.
std::string MarkerFileProblem(const std::string& path, const std::string& named, const TMarkerSpan& span, int& err);
// A marker file's lines within the span: `kept` holds them as they stand; the markers outside it
// are counted and the first of them named by its time as written. `problem` is why a line is no
// marker at all (then nothing is kept).
struct TMarkersWithin {
    std::string kept;
    int32_t leftOut = 0;
    std::string firstLeftOut;
    std::string problem;
};
TMarkersWithin MarkersWithin(std::string_view bytes, const std::string& what, const TMarkerSpan& span);

// Puts a list into the program-wide marker variables.
void SetProgramMarkers(const TMarkerList& list);

// The marker nearest to a time (s, on the markers' own scale): 1-based; 0 when there is none.
int32_t NearestMarker(const double* times1, int32_t count, double t);

// Clock reading of a day fraction as "h:m:s" or "h:m:s:ms", plain numbers without leading zeros.
std::string ClockHMS(double dayFraction);
std::string ClockHMSms(double dayFraction);

} // namespace pramo
