#pragma once
// The arithmetic of the chart layer, free of Qt so that it can be tested and reused on its own:
// per-column thinning of long series, pixel <-> value mapping, axis ticks and labels, paging.
#include <cstddef>
#include <string>
#include <vector>

namespace platform::chart {

struct Pt {
    double x = 0;
    double y = 0;
};

// Linear mapping between a plot rectangle in pixels and the axis ranges shown in it. Pixel y grows
// downwards, value y upwards.
struct Mapping {
    double left = 0, top = 0, width = 1, height = 1;
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;

    double xToPixel(double x) const { return left + (x - xmin) * width / (xmax - xmin); }
    double yToPixel(double y) const { return top + (ymax - y) * height / (ymax - ymin); }
    double pixelToX(double px) const { return xmin + (px - left) * (xmax - xmin) / width; }
    double pixelToY(double py) const { return ymax - (py - top) * (ymax - ymin) / height; }
    bool contains(double px, double py) const {
        return px >= left && px <= left + width && py >= top && py <= top + height;
    }
};

// Series x values: either explicit (sorted or not) or x = x0 + i * dx.
class XSource {
public:
    XSource() = default;
    explicit XSource(const double* values) : values_(values) {}
    XSource(double x0, double dx) : x0_(x0), dx_(dx) {}
    double operator()(std::size_t i) const { return values_ ? values_[i] : x0_ + dx_ * double(i); }
    bool uniform() const { return values_ == nullptr; }

private:
    const double* values_ = nullptr;
    double x0_ = 0, dx_ = 1;
};

// Smallest and largest of values [first, last) (first < last), and the first index of each.
struct Extremes {
    double min, max;
    std::size_t iMin, iMax;
};
Extremes extremes(const double* v, std::size_t first, std::size_t last);

// Index range [first, last) of an ascending series that a line over [xmin, xmax] needs: the points
// inside plus the one neighbour on each side through which the line leaves the plot.
struct IndexRange {
    std::size_t first = 0, last = 0;
};
IndexRange visibleRange(const XSource& x, std::size_t count, double xmin, double xmax);

// Thins points [first, last) of an ascending series for drawing over [xmin, xmax] in `columns`
// pixel columns: of the points falling into one column it keeps the first, the lowest, the highest
// and the last, in their original order, so a line through the kept points covers the same pixels
// as one through all of them. Points left or right of the range form columns of their own.
void thinColumns(const XSource& x, const double* y, std::size_t first, std::size_t last, double xmin,
                 double xmax, int columns, std::vector<Pt>& out);
std::vector<Pt> thinColumns(const std::vector<double>& x, const std::vector<double>& y, double xmin,
                            double xmax, int columns);

// Whole milliseconds of a time given in days (its magnitude), as a date-time value is decoded.
long long wholeMillisOfDays(double days);
// Text of a time given in days. The hours run on past 24 (1.25 days read 30:00), so every moment
// of a record longer than a day has a text of its own. Tokens: h/hh hours, n/nn minutes, s/ss
// seconds (the doubled form with a leading zero), z/zzz milliseconds; other characters are copied.
// Milliseconds are rounded, the rest cut. "h:n:ss" gives 9:5:07.
std::string formatTimeOfDay(double days, const std::string& format);

// A number as axis labels show it: fixed point with at most `maxDecimals` decimals, trailing
// zeros and a trailing point dropped, a point as decimal separator, no thousands separators.
std::string formatAxisNumber(double value, int maxDecimals = 3);

// A number by a picture such as "#,##0.#####": '0' a digit always written, '#' one written only
// when needed, a ',' among the integer digits groups them by thousands, the '.' opens the decimals
// (those beyond the '0's are dropped when zero). The value is rounded to the decimals the picture
// holds; only the first section (before any ';') counts. "####" writes 0 as "".
std::string formatNumberPicture(double value, const std::string& picture);

// Tick values for a numeric axis over [min, max]: multiples of `increment` when it is > 0 and yields
// at most maxCount ticks, else multiples of a 1-2-5 step giving at most maxCount ticks.
std::vector<double> numberTicks(double min, double max, double increment, int maxCount);
// Decimals needed to tell the ticks of numberTicks apart (0..9).
int tickDecimals(const std::vector<double>& ticks);
// Tick values for a time-of-day axis over [min, max] (days): multiples of a whole number of
// seconds, minutes or hours (1, 2, 5, 10, 15, 30 s; 1, 2, 5, 10, 15, 30 min; 1, 2, 3, 6, 12 h; days).
std::vector<double> timeTicks(double min, double max, int maxCount);

// Paging: pages hold `perPage` points each (0 = no paging: one page); the last may be shorter.
int pageCount(std::size_t count, int perPage);
// Index range [first, last) of page `page` (from 1), clamped to the points that exist.
IndexRange pageRange(int page, int perPage, std::size_t count);

} // namespace platform::chart
