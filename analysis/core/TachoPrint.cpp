/*
 * Builds the fixed logo curve, the range title, the page text and the segment marks of the printed
 * tachogram from its arguments alone, with no shared state.
 */
#include "analysis/core/TachoPrint.h"

namespace tavrin {

std::vector<std::pair<double, double>> LogoTrace() {
    // Entry i belongs to x = 500 + i, so the 52 entries end at x = 551; the range test in the loop
    // must change with the table's length.
    static const double complex[52] = {1,  2,   3, 3, 3, 3, 2, 1, 0, 0, 0, 0, 0, -1, -3, 0, 5, 15,
                                       35, -10, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7,  8,  8, 9, 9,
                                       9,  8,   8, 7, 6, 5, 3, 1, 0, 1, 2, 3, 3, 2,  1,  0};
    std::vector<std::pair<double, double>> points;
    points.reserve(591);
    for (int x = 1; x <= 591; ++x)
        points.emplace_back(x, x >= 500 && x <= 551 ? complex[x - 500] : 0.0);
    return points;
}

std::string TachogramRangeTitle(const std::string& from, const std::string& to, const std::string& duration,
                                bool withDuration) {
    std::string title = "from " + from + " to " + to;
    if (withDuration) title += " (duration= " + duration + ")";
    return title;
}

std::string TachogramPageText(int page, int pageCount) {
    return std::to_string(page) + " / " + std::to_string(pageCount);
}

std::vector<double> OverviewSegmentTimes(int segmentLength, double recordEnd) {
    std::vector<double> times{0.0};
    // With length 0 and a recordEnd of 0 or more, t would never pass recordEnd and the loop would
    // not end.
    if (segmentLength <= 0) return times;
    // Multiples rather than a running sum, so a long record gets no drift.
    for (long long k = 1;; ++k) {
        const double t = static_cast<double>(k) * segmentLength;
        // A mark exactly on the end is kept: length 300 and end 900 give 0, 300, 600, 900.
        if (t > recordEnd) break;
        times.push_back(t);
    }
    return times;
}

} // namespace tavrin
