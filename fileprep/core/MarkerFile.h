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
// "" or why the marker file at path is no list of markers: a line that is no time and a text, a byte
// no text holds (where reading stops), or a time no record holds (below 0 or past the latest). `named`
// is the file as the reason names it. err: 0, or the errno when it cannot be read.
std::string MarkerFileProblem(const std::string& path, const std::string& named, int& err);

// Puts a list into the program-wide marker variables.
void SetProgramMarkers(const TMarkerList& list);

// The marker nearest to a time (s, on the markers' own scale): 1-based; 0 when there is none.
int32_t NearestMarker(const double* times1, int32_t count, double t);

// Clock reading of a day fraction as "h:m:s" or "h:m:s:ms", plain numbers without leading zeros.
std::string ClockHMS(double dayFraction);
std::string ClockHMSms(double dayFraction);

} // namespace pramo
