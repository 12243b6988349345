#pragma once
// Texts and positions of the printed tachogram that do not depend on a chart or a report.
#include <string>
#include <utility>
#include <vector>

namespace tavrin {

// The logo trace of the report banner: x = 1 .. 591, a flat line with one heartbeat-like complex
// at x = 500 .. 551.
std::vector<std::pair<double, double>> LogoTrace();

// The time-range title of the zoomed-view report: "from <from> to <to>", followed by
// " (duration= <duration>)" when withDuration.
std::string TachogramRangeTitle(const std::string& from, const std::string& to, const std::string& duration,
                                bool withDuration);

// "3 / 7": the page shown and the number of pages.
std::string TachogramPageText(int page, int pageCount);

// Times of the time-segment marks on the whole-record overview: 0, L, 2L, ... up to the record end.
// A length that is not positive gives the mark at 0 only.
std::vector<double> OverviewSegmentTimes(int segmentLength, double recordEnd);

} // namespace tavrin
