/*
 * Picks premature beats out of an RR series and measures how the intervals after them react, beat
 * by beat and for their average. PoisciPVC supplies the indices, and its loop limits ensure that
 * positions -4 to 15 around each one exist; PvcTurbulence and HrtOfPvcs index on that promise
 * without checking. Both fit their slopes through the shared template steepest, which clears the
 * sums, adds five points, stores the line and finally picks the steepest window. The label
 * functions at the end only format finished numbers.
 */
#include "fileprep/core/Turbulence.h"

#include <cmath>

#include "platform/sys/Sys.h"

namespace pramo {

TPvcSearch PoisciPVC(std::span<const double> rr) {
    TPvcSearch res;
    const auto count = static_cast<int64_t>(rr.size());
    // The turbulence reads up to 15 intervals after the PVC.
    for (int64_t i = 5; i <= count - 2 && i + HrtLast <= count - 1; ++i) {
        const double r = rr[static_cast<std::size_t>(i)];
        const double before = rr[static_cast<std::size_t>(i - 1)];
        const double after = rr[static_cast<std::size_t>(i + 1)];
        // With intervals of 800, 600 and 1000 ms the middle one passes: 600 is within 300 to 2000,
        // not above 1000, and 1000 reaches 1.2 * 600 = 720.
        if (r >= 300 && r <= 2000 && r <= before + 200 && after >= 1.2 * r) {
            // Tested before the push, so Truncated is set only when a further PVC really turned up
            // beyond a full list.
            if (static_cast<int32_t>(res.PvcList.size()) == MaxPvcs) {
                res.Truncated = true;
                break;
            }
            res.PvcList.push_back(static_cast<int32_t>(i));
        }
    }
    return res;
}

void ResetCoef(TLeastSquares& r) {
    // Only the sums and RegY are cleared; slopes and intercepts of earlier windows must survive
    // until SteepestWindow compares them.
    r.RegY = 0;
    r.RegSumXY = r.RegSumX = r.RegSumY = r.RegSumXX = r.RegSumYY = 0;
}

void InpCalc(TLeastSquares& r) {
    r.RegSumXY += r.RegX * r.RegY;
    r.RegSumX += r.RegX;
    r.RegSumY += r.RegY;
    r.RegSumXX += r.RegX * r.RegX;
    r.RegSumYY += r.RegY * r.RegY;
}

void calcit(TLeastSquares& r, int e, int n) {
    // For x = 1 to 5 and y = 800, 810, 820, 830, 840 the slope is (5 * 12400 - 15 * 4100) / (5 *
    // 55 - 15 * 15) = 10 and the intercept 790. The x values must not all be equal, or the divisor
    // is zero.
    r.Slope(e) = (n * r.RegSumXY - r.RegSumX * r.RegSumY) / (n * r.RegSumXX - r.RegSumX * r.RegSumX);
    r.Intercept(e) = (r.RegSumY - r.Slope(e) * r.RegSumX) / n;
}

int SteepestWindow(TLeastSquares& r, int first, int last) {
    // A slope has to exceed -100000 to count; if none does, window 1 is returned whatever first
    // is.
    double best = -100000;
    int s = 1;
    for (int e = first; e <= last; ++e)
        if (r.Slope(e) > best) {
            best = r.Slope(e);
            s = e;
        }
    return s;
}

namespace {

// Five points per window; x and y of point p of window e.
template <class X, class Y>
TTurbulenceSlope steepest(int first, int last, int pFirst, X x, Y y) {
    TLeastSquares r;
    for (int e = first; e <= last; ++e) {
        ResetCoef(r);
        for (int p = pFirst; p < pFirst + 5; ++p) {
            r.RegX = x(e, p);
            r.RegY = y(e, p);
            InpCalc(r);
        }
        calcit(r, e, 5);
    }
    TTurbulenceSlope ts;
    ts.Window = SteepestWindow(r, first, last);
    ts.Slope = r.Slope(ts.Window);
    ts.Intercept = r.Intercept(ts.Window);
    return ts;
}

} // namespace

TPvcTurbulence PvcTurbulence(std::span<const double> rr, std::span<const double> time, int32_t k) {
    auto at = [&](std::span<const double> v, int64_t j) { return v[static_cast<std::size_t>(k + j)]; };
    TPvcTurbulence t;
    t.D = std::fabs(at(rr, 1) - at(rr, 0)) * 0.1;
    t.Pre = at(rr, -2) + at(rr, -1);
    t.Post = at(rr, 2) + at(rr, 3);
    // Sums of 1600 before and 1568 after give -2 %: a negative onset means the intervals became
    // shorter.
    t.TO = (t.Post - t.Pre) * 100 / t.Pre;
    t.TSTime = steepest(
        2, 10, 0, [&](int e, int p) { return at(time, e + p); }, [&](int e, int p) { return at(rr, e + p); });
    // Windows 1 to 9 with points 1 to 5 cover the same intervals, k + 2 to k + 14, as windows 2 to
    // 10 with points 0 to 4 above; the window number is therefore one lower for the same five
    // beats.
    t.TSBeat = steepest(
        1, 9, 1, [](int e, int p) { return double(e + p); }, [&](int e, int p) { return at(rr, e + p); });
    return t;
}

THrtResult HrtOfPvcs(std::span<const double> rr, std::span<const int32_t> pvcList) {
    THrtResult h;
    for (int32_t k : pvcList)
        for (int j = HrtFirst; j <= HrtLast; ++j)
            h.MeanRR[static_cast<std::size_t>(j - HrtFirst)] += std::nearbyint(rr[static_cast<std::size_t>(k + j)]);
    // Without PVCs all results stay zero, and the divisions by the count and by Pre are never
    // reached.
    if (pvcList.empty()) return h;
    for (auto& m : h.MeanRR) m /= static_cast<double>(pvcList.size());
    h.Pre = h.Mean(-2) + h.Mean(-1);
    h.Post = h.Mean(2) + h.Mean(3);
    h.TO = (h.Post - h.Pre) * 100 / h.Pre;
    h.TS = steepest(
        2, 10, 0, [](int e, int p) { return double(e + p); }, [&](int e, int p) { return h.Mean(e + p); });
    return h;
}

std::string HrtNumber(double v) { return platform::sys::fixedNumberText(v, 4); }

std::string PvcCountLabel(int32_t index, int32_t count) {
    return std::to_string(index) + " / " + std::to_string(count);
}
std::string PvcToLabel(int32_t index, double to) {
    return "TO [" + std::to_string(index) + "] = " + HrtNumber(to) + " %";
}
std::string PvcTsTimeLabel(int32_t index, double ts) {
    return "TS [" + std::to_string(index) + "] = " + HrtNumber(ts) + " ms/s";
}
std::string PvcTsBeatLabel(int32_t index, double ts) {
    return "TS [" + std::to_string(index) + "] = " + HrtNumber(ts) + " ms/beat";
}
std::string HrtToLabel(double to) { return "TO = " + HrtNumber(to) + " %"; }
std::string HrtTsLabel(double ts) { return "TS = " + HrtNumber(ts) + " ms/beat"; }

} // namespace pramo
