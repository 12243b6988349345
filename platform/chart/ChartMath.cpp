/*
 * Turns series values and axis ranges into what drawing a chart needs: the slice of points that
 * counts, a few points per pixel column, tick positions, label texts and page ranges. For a long
 * series visibleRange narrows the indexes, then thinColumns groups that slice by column and asks
 * extremes where each group is lowest and highest. Both need ascending x values and do not check
 * for them. numberTicks and timeTicks try growing steps until tickCount fits the limit, then
 * ticksOf builds the values with the same rounding tolerance.
 */
#include "platform/chart/ChartMath.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/sys/Sys.h"

namespace platform::chart {

Extremes extremes(const double* v, std::size_t first, std::size_t last) {
    // Values first, in four independent chains so the processor overlaps them, then the first
    // place of each.
    double mn[4] = {v[first], v[first], v[first], v[first]}, mx[4] = {mn[0], mn[0], mn[0], mn[0]};
    // The chains start from v[first], so at least one value must exist. A NaN later on loses its
    // comparisons and is passed over; a NaN in first place stays in all chains and comes out as
    // both extremes.
    std::size_t k = first + 1;
    for (; k + 4 <= last; k += 4)
        for (int l = 0; l < 4; ++l) {
            mn[l] = v[k + l] < mn[l] ? v[k + l] : mn[l];
            mx[l] = v[k + l] > mx[l] ? v[k + l] : mx[l];
        }
    for (; k < last; ++k) {
        mn[0] = v[k] < mn[0] ? v[k] : mn[0];
        mx[0] = v[k] > mx[0] ? v[k] : mx[0];
    }
    for (int l = 1; l < 4; ++l) {
        mn[0] = mn[l] < mn[0] ? mn[l] : mn[0];
        mx[0] = mx[l] > mx[0] ? mx[l] : mx[0];
    }
    const double lo = mn[0], hi = mx[0];
    std::size_t iMin = first, iMax = first;
    while (iMin < last && v[iMin] != lo)
        ++iMin;
    while (iMax < last && v[iMax] != hi)
        ++iMax;
    // Not a number among the values: no order to speak of.
    if (iMin == last) iMin = first;
    if (iMax == last) iMax = first;
    return {lo, hi, iMin, iMax};
}

IndexRange visibleRange(const XSource& x, std::size_t count, double xmin, double xmax) {
    if (count == 0) return {};
    std::size_t lo = 0, hi = count;
    if (x.uniform()) {
        const double x0 = x(0), dx = x(1) - x(0);
        // The division below needs a rising step; without one the whole series counts as visible.
        if (!(dx > 0)) return {0, count};
        // First index at or beyond xmin, and first beyond xmax.
        double a = std::ceil((xmin - x0) / dx), b = std::floor((xmax - x0) / dx) + 1;
        // Clamped while still a double, because converting a negative value to an unsigned index
        // is undefined.
        a = std::clamp(a, 0.0, double(count));
        b = std::clamp(b, 0.0, double(count));
        // Guard against rounding at the edges of the division.
        lo = std::size_t(a);
        // These loops test the values x(i) really gives, so a quotient that was off by one is put
        // right.
        while (lo > 0 && x(lo - 1) >= xmin)
            --lo;
        while (lo < count && x(lo) < xmin)
            ++lo;
        hi = std::size_t(b);
        while (hi < count && x(hi) <= xmax)
            ++hi;
        while (hi > 0 && x(hi - 1) > xmax)
            --hi;
    } else {
        // Binary searches over the accessor.
        std::size_t l = 0, r = count;
        while (l < r) {
            std::size_t m = l + (r - l) / 2;
            if (x(m) < xmin)
                l = m + 1;
            else
                r = m;
        }
        lo = l;
        l = lo, r = count;
        while (l < r) {
            std::size_t m = l + (r - l) / 2;
            if (x(m) <= xmax)
                l = m + 1;
            else
                r = m;
        }
        hi = l;
    }
    // Widens by one neighbour on each side where there is one. With x = 0, 1, ... 9 shown over 2.5
    // to 5.5, lo is 3 and hi is 6, so the result is [2, 7).
    IndexRange out{lo > 0 ? lo - 1 : 0, hi < count ? hi + 1 : count};
    return out;
}

void thinColumns(const XSource& x, const double* y, std::size_t first, std::size_t last, double xmin,
                 double xmax, int columns, std::vector<Pt>& out) {
    if (first >= last) return;
    if (columns < 1 || !(xmax > xmin)) {
        for (std::size_t i = first; i < last; ++i)
            out.push_back({x(i), y[i]});
        return;
    }
    const double scale = columns / (xmax - xmin);
    auto columnOf = [&](double xv) -> long {
        if (xv < xmin) return -1;
        if (xv > xmax) return columns;
        long c = long((xv - xmin) * scale);
        // A value equal to xmax would land one column too far: 100 columns over 0 to 10 give 10 *
        // 10 = 100, which is drawn back to 99.
        return c >= columns ? columns - 1 : c;
    };
    std::size_t i = first;
    while (i < last) {
        // The column of x only grows along an ascending series, so the column's end is found by a
        // galloping search and its points are then scanned for the extremes alone.
        const long col = columnOf(x(i));
        // inside is the last index known to share the column, probe the next one tried: i + 1, i +
        // 3, i + 7 and so on. A crowded column costs few lookups this way.
        std::size_t inside = i, step = 1, probe = i + 1;
        while (probe < last && columnOf(x(probe)) == col) {
            inside = probe;
            step *= 2;
            probe = inside + step;
        }
        std::size_t l = inside + 1, hi = std::min(probe, last);
        while (l < hi) {
            const std::size_t m = l + (hi - l) / 2;
            if (columnOf(x(m)) == col)
                l = m + 1;
            else
                hi = m;
        }
        const std::size_t j = l;
        const Extremes e = extremes(y, i, j);
        const std::size_t iMin = e.iMin, iMax = e.iMax;
        // A group of 10 to 19 with its lowest at 14 and highest at 12 keeps 10, 12, 14, 19.
        // Sorting restores the drawing order and puts equal indexes side by side, so a lone point
        // is written once.
        std::size_t keep[4] = {i, iMin, iMax, j - 1};
        std::sort(keep, keep + 4);
        for (int k = 0; k < 4; ++k)
            if (k == 0 || keep[k] != keep[k - 1]) out.push_back({x(keep[k]), y[keep[k]]});
        i = j;
    }
}

std::vector<Pt> thinColumns(const std::vector<double>& x, const std::vector<double>& y, double xmin,
                            double xmax, int columns) {
    std::vector<Pt> out;
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0) return out;
    XSource xs(x.data());
    IndexRange r = visibleRange(xs, n, xmin, xmax);
    thinColumns(xs, y.data(), r.first, r.last, xmin, xmax, columns, out);
    return out;
}

long long wholeMillisOfDays(double days) {
    return (long long)std::nearbyint(std::fabs(days) * 86400000.0);
}

std::string formatTimeOfDay(double days, const std::string& format) {
    // Rounding happens once, before the split, so a carry runs through to the hours: 0.999999999
    // days becomes 86400000 ms and reads 24:00:00.
    const long long ms = wholeMillisOfDays(days);
    const long long h = ms / 3600000, n = ms / 60000 % 60, s = ms / 1000 % 60, z = ms % 1000;
    auto num = [](long long v, int width) {
        std::string t = std::to_string(v);
        if (int(t.size()) < width) t.insert(0, std::size_t(width) - t.size(), '0');
        return t;
    };
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = char(std::tolower((unsigned char)format[i]));
        std::size_t run = 1;
        while (i + run < format.size() && std::tolower((unsigned char)format[i + run]) == c)
            ++run;
        switch (c) {
        case 'h':
            out += num(h, run >= 2 ? 2 : 1);
            break;
        case 'n':
            out += num(n, run >= 2 ? 2 : 1);
            break;
        case 's':
            out += num(s, run >= 2 ? 2 : 1);
            break;
        case 'z':
            out += num(z, run >= 3 ? 3 : 1);
            break;
        default:
            out.append(format, i, run);
            break;
        }
        i += run;
    }
    return out;
}

std::string formatAxisNumber(double value, int maxDecimals) {
    std::string t = platform::sys::fixedNumberText(value, std::clamp(maxDecimals, 0, 15));
    // Zeros are cut only behind a point, otherwise 100 would turn into 1. The point also stops the
    // loop: 3.000 becomes 3.
    if (t.find('.') != std::string::npos && t.find('e') == std::string::npos) {
        while (t.back() == '0')
            t.pop_back();
        if (t.back() == '.') t.pop_back();
    }
    if (t == "-0") t = "0";
    return t;
}

std::string formatNumberPicture(double value, const std::string& picture) {
    const std::string pic = picture.substr(0, picture.find(';'));
    const std::size_t dot = pic.find('.');
    const std::string intPart = pic.substr(0, dot);
    const std::string fracPart = dot == std::string::npos ? std::string() : pic.substr(dot + 1);
    const bool group = intPart.find(',') != std::string::npos;
    const int minInt = int(std::count(intPart.begin(), intPart.end(), '0'));
    const int minDec = int(std::count(fracPart.begin(), fracPart.end(), '0'));
    // The picture "#,##0.00#" has minInt 1, minDec 2 and maxDec 3: 1234.5 is written as 1234.500,
    // loses one zero and comes out as 1,234.50.
    const int maxDec = minDec + int(std::count(fracPart.begin(), fracPart.end(), '#'));
    std::string t = platform::sys::fixedNumberText(value, std::clamp(maxDec, 0, 15));
    if (t.find_first_of("eEni") != std::string::npos) return t; // out of fixed range, or not finite
    bool negative = !t.empty() && t[0] == '-';
    if (negative) t.erase(0, 1);
    const std::size_t p = t.find('.');
    std::string digits = t.substr(0, p);
    std::string decimals = p == std::string::npos ? std::string() : t.substr(p + 1);
    while (int(decimals.size()) > minDec && decimals.back() == '0')
        decimals.pop_back();
    // Drops the leading zeros, even if nothing else is left, so 0.5 under "#.0" gives .5; minInt
    // decides how many are put back.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (int(digits.size()) < minInt)
        digits.insert(digits.begin(), '0');
    // Commas go in from the right, so positions further left stay valid: 1234567 becomes 1234,567
    // and then 1,234,567.
    if (group)
        for (int i = int(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(std::size_t(i), 1, ',');
    std::string out = digits;
    if (!decimals.empty()) out += "." + decimals;
    if (out.find_first_not_of("0.,") == std::string::npos) negative = false; // no "-0"
    return negative ? "-" + out : out;
}

namespace {

// eps saves a multiple that division puts just short of a limit: 0.3 / 0.1 comes out slightly
// under 3, yet 0 to 0.3 by 0.1 counts 4 ticks.
double tickCount(double min, double max, double step) {
    const double eps = 1e-9;
    return std::floor(max / step + eps) - std::ceil(min / step - eps) + 1;
}

std::vector<double> ticksOf(double min, double max, double step, double unit = 1.0) {
    const double eps = 1e-9;
    std::vector<double> out;
    const long long k0 = (long long)std::ceil(min / step - eps), k1 = (long long)std::floor(max / step + eps);
    // Multiplying the index instead of adding up steps keeps rounding errors from growing along
    // the axis.
    for (long long k = k0; k <= k1; ++k) {
        double v = double(k) * step;
        out.push_back(k == 0 ? 0.0 : v / unit);
    }
    return out;
}

} // namespace

std::vector<double> numberTicks(double min, double max, double increment, int maxCount) {
    if (!(max > min) || !std::isfinite(min) || !std::isfinite(max)) return {};
    maxCount = std::max(maxCount, 2);
    if (increment > 0 && tickCount(min, max, increment) <= maxCount) return ticksOf(min, max, increment);
    // With 0 to 100 and at most 8 ticks the search starts at step 10, which gives 11 ticks, and
    // settles on 20 with 6. An increment that is too fine is stretched by 2, 5, 10 and so on
    // instead.
    double unit = increment > 0 ? increment : std::pow(10.0, std::floor(std::log10((max - min) / maxCount)));
    // The search ends because a step wider than the range leaves at most one multiple inside, and
    // maxCount is at least 2.
    for (double decade = unit;; decade *= 10)
        for (double m : {1.0, 2.0, 5.0})
            if (tickCount(min, max, m * decade) <= maxCount) return ticksOf(min, max, m * decade);
}

// Tries each count of decimals until all ticks are whole after scaling: 0.25 fails at 1 decimal as
// 2.5 and passes at 2 as 25. An empty list gives 0.
int tickDecimals(const std::vector<double>& ticks) {
    for (int d = 0; d < 9; ++d) {
        const double f = std::pow(10.0, d);
        bool ok = true;
        for (double t : ticks) {
            const double v = t * f;
            if (std::fabs(v - std::nearbyint(v)) > 1e-6 * std::max(1.0, std::fabs(v) * 1e-9)) {
                ok = false;
                break;
            }
        }
        if (ok) return d;
    }
    return 9;
}

std::vector<double> timeTicks(double min, double max, int maxCount) {
    if (!(max > min) || !std::isfinite(min) || !std::isfinite(max)) return {};
    maxCount = std::max(maxCount, 2);
    const double s0 = min * 86400.0, s1 = max * 86400.0;
    static const double steps[] = {1,   2,   5,    10,   15,   30,    60,    120,   300,
                                   600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    // A range of 0 to 0.25 days is 21600 s: with at most 8 ticks, 1800 s gives 13 and 3600 s gives
    // 7, so the ticks are hourly. ticksOf divides by 86400 to return days.
    for (double st : steps)
        if (tickCount(s0, s1, st) <= maxCount) return ticksOf(s0, s1, st, 86400.0);
    for (double days = 2;; days *= 2)
        if (tickCount(s0, s1, days * 86400.0) <= maxCount) return ticksOf(s0, s1, days * 86400.0, 86400.0);
}

int pageCount(std::size_t count, int perPage) {
    if (perPage <= 0 || count == 0) return 1;
    // Rounds up: 25 points at 10 per page give 34 / 10 = 3 pages.
    return int((count + std::size_t(perPage) - 1) / std::size_t(perPage));
}

IndexRange pageRange(int page, int perPage, std::size_t count) {
    if (perPage <= 0) return {0, count};
    // Page 3 of 25 points by 10 is [20, 25), page 4 the empty [25, 25). Page numbers below 1 mean
    // the first page.
    const std::size_t first = std::min(count, std::size_t(std::max(page - 1, 0)) * std::size_t(perPage));
    return {first, std::min(count, first + std::size_t(perPage))};
}

} // namespace platform::chart
