#include "analysis/core/Resample.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/core/curvefit.h"
#include "shared/HeartLimits.h"

namespace tavrin {

namespace {

// Working arrays for one window; they grow only when a window holds more knots than any before.
struct Window {
    std::vector<float> X, Y, h, c;
    std::vector<TCubicCoeffs> P;
    std::vector<TTridiagRow> M;
    std::vector<float> carryX, carryY;

    Window() {
        for (auto* v : {&X, &Y, &carryX, &carryY})
            v->reserve(kWindowKnots);
    }
    void knot(float t, float y) {
        X.push_back(t);
        Y.push_back(y);
    }
    void append(const float* t, const float* y, int32_t count) {
        X.insert(X.end(), t, t + count);
        Y.insert(Y.end(), y, y + count);
    }
    int32_t intervals() const { return static_cast<int32_t>(X.size()) - 1; }
    // The arguments of the fit, the arrays grown to the window's knots.
    TSplineWork work() {
        const int32_t n = intervals();
        const size_t need = static_cast<size_t>(n < 1 ? 1 : n) + 1;
        if (P.size() < need) {
            P.resize(need);
            M.resize(need);
            h.resize(need);
            c.resize(need);
        }
        return {X.data(), Y.data(), n, P.data(), h.data(), c.data(), M.data()};
    }
    void fit() {
        if (intervals() < 1) return;
        const TSplineWork w = work();
        BuildCubicSpline(w.X, w.Y, w.n, w.P, w.h, w.c, w.M);
    }
    // Windows fitted side by side, so that the divisions of their solves overlap.
    static void fitGroup(Window* group, int32_t count, TSplineLanes& lanes) {
        TSplineWork works[kSplineLanes];
        for (int32_t g = 0; g < count; ++g) works[g] = group[g].work();
        BuildCubicSplines(works, count, lanes);
    }
};

// Beat times and window clock advance in the same 32-bit steps as the reader's times.
inline float advance(float t, float rr) {
    return static_cast<float>(static_cast<double>(t) + static_cast<double>(rr) / 1000.0);
}

} // namespace

double ResampleWindowLength(double step) {
    const long k = std::lrint(0.5 / step);
    return 30.0 / static_cast<double>(k > 0 ? k : 1);
}

TResampleResult ResampleBeats(const float* rr, const float* time, int32_t beatCount, double step, float* out,
                              int32_t capacity) {
    TResampleResult res;
    if (beatCount < 1 || capacity < 1 || !(step > 0)) return res;

    const double W = ResampleWindowLength(step);
    const double S = 2.0 * W / 3.0; // window step, s
    const float tEnd = time[beatCount];

    // When the given times are the clock itself (beat 0 at 0, each time the one before advanced by
    // the beat's RR, as the reader builds them), a beat's clock is read instead of added up beat by
    // beat: the additions form one long chain of dependent steps. Checking this takes no chain.
    uint32_t offClock = std::bit_cast<uint32_t>(time[0]) ^ std::bit_cast<uint32_t>(0.0f);
    for (int32_t i = 1; i <= beatCount; ++i)
        offClock |= std::bit_cast<uint32_t>(advance(time[i - 1], rr[i])) ^ std::bit_cast<uint32_t>(time[i]);
    bool clockGiven = offClock == 0;

    // Two beats at one time (an RR of 0) give the spline no interval to span: as a spacing of 0.1 ms
    // it swings to a million ms about them, and an interval of a few ms (".5", "+3" among 800s) to
    // hundreds of thousands. So a beat that does not lie at least the shortest heart's interval after
    // the last knot (one at the time of the beat before, set back by a negative RR, or closer than any
    // heart beats) is no knot; the series goes on through the beats about it, within the record's own
    // intervals. Times as the resampling counts them: each beat's RR added to the time before. Given
    // times that are the clock are looked at side by side, without a chain: beats closer than twice the
    // spacing are then looked at closely.
    constexpr float kKnotSpacing = static_cast<float>(shared::kShortestHeartInterval / 1000.0);
    const auto spaced = [](float t, float last) { return static_cast<float>(static_cast<double>(t) - last) >= kKnotSpacing; };
    int32_t close = 0;
    for (int32_t i = 2; i <= beatCount; ++i) close |= static_cast<int32_t>(!(time[i] - time[i - 1] >= 2 * kKnotSpacing));
    float sum = 0;
    if (!clockGiven)
        for (int32_t i = 1; i <= beatCount; ++i) {
            const float next = advance(sum, rr[i]);
            close |= static_cast<int32_t>(i > 1 && !spaced(next, sum));
            sum = next;
        }
    std::vector<float> keptRR, keptTime;
    if (close != 0) {
        keptRR.push_back(rr[0]);
        keptTime.push_back(0.0f);
        sum = 0;
        for (int32_t i = 1; i <= beatCount; ++i) {
            sum = advance(sum, rr[i]);
            if (i > 1 && !spaced(sum, keptTime.back())) continue;
            keptRR.push_back(rr[i]);
            keptTime.push_back(sum);
        }
        // The knots' times are their beats' clock now; the record still ends at its last beat.
        rr = keptRR.data();
        time = keptTime.data();
        beatCount = static_cast<int32_t>(keptRR.size()) - 1;
        clockGiven = true;
    }

    // win: window 0; group: the windows collected ahead and fitted together.
    constexpr int32_t kGroup = kSplineLanes;
    TSplineLanes lanes;
    Window win, group[kGroup];
    int32_t b = 0; // last beat collected; stays at the last beat when the beats run out
    bool ranOut = false;

    // Adds beats to win until one lies beyond the window's end; beats beyond carryFrom also start
    // the next window.
    auto collect = [&](Window& win, float tau, double carryFrom, double windowEnd) {
        if (clockGiven) {
            // The same beats, found first and then copied as a block.
            int32_t e = b + 1;
            while (e <= beatCount && !(time[e] > windowEnd)) ++e;
            ranOut = e > beatCount;
            const int32_t last = ranOut ? beatCount : e;
            win.append(time + b + 1, rr + b + 1, last - b);
            const size_t had = win.carryX.size();
            win.carryX.resize(had + static_cast<size_t>(last - b));
            win.carryY.resize(win.carryX.size());
            float* cx = win.carryX.data() + had;
            float* cy = win.carryY.data() + had;
            size_t carried = 0;
            for (int32_t i = b + 1; i <= last; ++i) {
                cx[carried] = time[i];
                cy[carried] = rr[i];
                carried += static_cast<size_t>(time[i] > carryFrom);
            }
            win.carryX.resize(had + carried);
            win.carryY.resize(had + carried);
            b = last;
            return;
        }
        while (true) {
            if (b + 1 > beatCount) {
                ranOut = true;
                return;
            }
            ++b;
            tau = advance(tau, rr[b]);
            win.knot(tau, rr[b]);
            if (tau > carryFrom) {
                win.carryX.push_back(tau);
                win.carryY.push_back(rr[b]);
            }
            if (tau > windowEnd) return;
        }
    };

    auto emit = [&](float y) {
        if (res.Count >= capacity) {
            res.Truncated = true;
            return false;
        }
        out[res.Count++] = y;
        return true;
    };

    // Sample j of window w lies at float(w * S) + offset[j].
    float offset[51];
    for (int32_t j = 0; j <= 50; ++j) offset[j] = static_cast<float>(j * step);
    const double perStep = 1.0 / step; // only a first guess at a knot's place on the grid

    // The usual window (not the first, knots in time order, fitted): the grid points
    // j = jFirst..jStop - 1 before the last beat. A grid point's interval is the number of knots at or
    // before it, less one; the knots are counted onto the grid first, so that the samples
    // themselves are computed without a search or a jump.
    auto sampleOrdered = [&](const Window& win, float ws, int32_t jFirst, int32_t jStop) {
        const int32_t n = win.intervals();
        const float* X = win.X.data();
        const TCubicCoeffs* P = win.P.data();
        float t[52];
        int32_t jEnd = jFirst; // the first grid point at or beyond the last beat
        for (int32_t j = jFirst; j < jStop; ++j) {
            t[j] = ws + offset[j];
            jEnd += static_cast<int32_t>(t[j] < tEnd);
        }
        // atGrid[j]: the knots whose first grid point at or after them is j (jEnd: none).
        int32_t atGrid[52] = {};
        if (jEnd > jFirst) {
            // The knots up to the first grid point and those after the last one are found from the
            // ends; each knot between has a grid point on both sides, so its search needs no bounds.
            int32_t from = 0, to = n;
            while (from <= n && X[from] <= t[jFirst]) ++from;
            while (to >= from && X[to] > t[jEnd - 1]) --to;
            atGrid[jFirst] = from;
            const double lo = jFirst + 1, hi = jEnd - 1;
            for (int32_t i = from; i <= to; ++i) {
                const float x = X[i];
                // A guess, off by one at most unless the grid is finer than the floats around it.
                const double d = std::min(std::max((static_cast<double>(x) - ws) * perStep + 1, lo), hi);
                int32_t e = static_cast<int32_t>(d);
                while (t[e - 1] >= x) --e;
                while (t[e] < x) ++e;
                ++atGrid[e];
            }
        }
        const float y0 = win.Y[0], yn = win.Y[static_cast<size_t>(n)];
        const int32_t room = capacity - res.Count;
        const int32_t m = jEnd - jFirst;
        float spill[51];
        float* dst = m <= room ? out + res.Count : spill;
        int32_t below = 0; // knots at or before the grid point
        for (int32_t j = jFirst; j < jEnd; ++j) {
            below += atGrid[j];
            const int32_t k = below < 1 ? 0 : below > n ? n - 1 : below - 1;
            const TCubicCoeffs& p = P[k];
            const float v = EvalCubic(p.a, p.b, p.c, p.d, static_cast<float>(static_cast<double>(t[j]) - X[k]));
            *dst++ = below == 0 ? y0 : below > n ? yn : v;
        }
        if (m <= room) {
            res.Count += m;
            return true;
        }
        std::copy(spill, spill + room, out + res.Count);
        res.Count = capacity;
        res.Truncated = true;
        return false;
    };

    // Samples the grid points j = jFirst..jStop - 1 of window w (fitted) that lie before the last beat.
    // holdFirst: window 0 ended on a first interval longer than a window, so the grid points from
    // step on before its knot take that knot's RR, and sample i lies at (i + 1) * step there too.
    auto sample = [&](const Window& win, int32_t w, int32_t jFirst, int32_t jStop = 51, bool holdFirst = false) {
        const int32_t n = win.intervals();
        if (n < 0) return true;
        const float ws = static_cast<float>(w * S);
        // The beat that ended window 0's collection; a record shorter than the window ends at its
        // last beat.
        const float endRR = rr[b];
        // Grid points rise, so with knots in time order each search goes on from the last interval;
        // knots out of order (a negative RR) are searched from the start every time.
        // Without an early exit the check runs several knots at once.
        const float* X = win.X.data();
        int32_t outOfOrder = 0;
        for (int32_t i = 0; i < n; ++i) outOfOrder |= static_cast<int32_t>(!(X[i] <= X[i + 1]));
        const bool ordered = outOfOrder == 0;
        if (w > 0 && ordered && n >= 1) return sampleOrdered(win, ws, jFirst, jStop);
        int32_t from = 0;
        for (int32_t j = jFirst; j < jStop; ++j) {
            const float t = ws + static_cast<float>(j * step);
            if (!(t < tEnd)) break;
            float y;
            if (t < win.X[0]) {
                // Window 0 starts at the first beat; later windows keep the grid unbroken so that
                // sample i stays at (i + 1) * step.
                if (w == 0 && !(holdFirst && j >= 1)) continue;
                y = win.Y[0];
            } else if (n == 0) {
                y = win.Y[0];
            } else if (!(t < win.X[n])) {
                y = win.Y[n];
            } else {
                y = ordered ? EvalSplineFrom(win.X.data(), win.P.data(), n, t, from)
                            : EvalSplineAt(win.X.data(), win.P.data(), n, t);
            }
            if (w == 0) {
                if (y < 0) y = win.Y[0];
                if (endRR == 0) y = win.Y[0];
                if (static_cast<double>(endRR) == step) y = win.Y[n >= 1 ? 1 : 0];
            }
            if (!emit(y)) return false;
        }
        return true;
    };

    // An interval longer than a window ended the collection of the window just collected.
    auto endsOnLong = [&] { return !ranOut && static_cast<double>(rr[b]) / 1000.0 > W; };

    // The window that ended on an interval longer than a window is held: its spline, through the
    // beats up to the interval's end, goes on over every grid point before that beat, window after
    // window from window w on. Returns the first grid point at or after the beat as w, j, or j = 51
    // when the grid has passed the last beat first (a window clock ahead of the given times).
    auto hold = [&](const Window& held, int32_t& w, int32_t& j) {
        const float beat = held.X.back();
        for (;; ++w) {
            const float ws = static_cast<float>(w * S);
            if (!(ws + offset[11] < tEnd)) {
                j = 51;
                return true;
            }
            int32_t stop = 11;
            while (stop <= 50 && ws + offset[stop] < beat) ++stop;
            if (!sample(held, w, 11, stop)) return false;
            if (stop <= 50) {
                j = stop;
                return true;
            }
        }
    };

    collect(win, 0.0f, S, W);
    win.fit();
    const bool firstLong = endsOnLong() && b == 1;
    if (!sample(win, 0, 0, 51, firstLong)) return res;
    if (win.carryX.empty()) return res;

    // Windows go in groups: up to kGroup windows are collected while the beats last (each starting
    // with the beats the one before carries), fitted side by side, then sampled in turn. Each is the
    // window the one-by-one walk would make.
    //
    // After an interval longer than a window the walk does not go on: the window that ended on it is
    // held (above), and the walk starts afresh with the beats after the interval in the window of
    // the first grid point at or after its beat, so those beats stand at their own times and the
    // interval's value does not swing their spline. Records without such an interval never hold,
    // unless their last beat lies beyond the window after the one that ended on it: then that window's
    // spline carries the grid on to the end of the record.
    Window* before = &win; // the window whose carry-over starts the next one
    int32_t resumeJ = 11;  // first grid point of the first window of a group
    bool afresh = false;   // the next window starts with no knot, after a held window
    bool held = endsOnLong();
    float resumeTau = 0;
    for (int32_t w = 1;;) {
        if (held) {
            // before is fitted and sampled up to window w.
            int32_t j = 11;
            if (!hold(*before, w, j)) return res;
            if (b == beatCount || j > 50) break; // the interval's beat is the last, or lies beyond it
            resumeJ = j;
            resumeTau = before->X.back();
            afresh = true;
            before->carryX.clear();
            before->carryY.clear();
            held = false;
        }
        int32_t got = 0;
        bool end = false, lastHeld = false;
        while (got < kGroup) {
            if (!afresh && !before->carryX.empty() && b == beatCount &&
                static_cast<double>(before->carryX.back()) > (w + got) * S + W) {
                lastHeld = true;
                break;
            }
            Window& x = group[got];
            x.X.swap(before->carryX);
            x.Y.swap(before->carryY);
            before->carryX.clear();
            before->carryY.clear();
            x.carryX.clear();
            x.carryY.clear();
            if (x.X.empty() && !afresh) {
                end = true;
                break;
            }
            // A carried knot after the next window's start (the beat that ended a pause longer than
            // the window step) goes on with it too: dropped, it would leave that window's grid points
            // before it to the beats after the pause.
            const double nextStart = (w + got) * S + S;
            for (size_t i = 0; i < x.X.size(); ++i)
                if (x.X[i] > nextStart) {
                    x.carryX.push_back(x.X[i]);
                    x.carryY.push_back(x.Y[i]);
                }
            collect(x, afresh ? resumeTau : x.X.back(), nextStart, (w + got) * S + W);
            afresh = false;
            ++got;
            before = &x;
            if (ranOut) {
                end = true;
                break;
            }
            if (endsOnLong()) {
                held = true;
                break;
            }
        }
        Window::fitGroup(group, got, lanes);
        for (int32_t g = 0; g < got; ++g)
            if (!sample(group[g], w + g, g == 0 ? resumeJ : 11)) return res;
        resumeJ = 11;
        if (end) break;
        w += got;
        if (!lastHeld) continue;

        // The last beat lies beyond window w: before's spline goes on over the grid of the windows
        // up to the one that reaches it.
        const float last = before->carryX.back();
        for (; static_cast<double>(last) > w * S + W && static_cast<float>(w * S) + offset[11] < tEnd; ++w)
            if (!sample(*before, w, 11)) return res;
        const float ws = static_cast<float>(w * S);
        int32_t j = 11;
        while (j <= 50 && ws + offset[j] < last) ++j;
        sample(*before, w, 11, j);
        break;
    }
    return res;
}

TResampleResult ResampleBeatSeries(double step) {
    TBeatSeries& beats = Beats();
    TResampledSeries& rs = Resampled();
    const TResampleResult r =
        ResampleBeats(beats.BeatRR.data(), beats.BeatTime.data(), beats.BeatCount, step,
                      rs.ResampledRR.data(), static_cast<int32_t>(rs.ResampledRR.size()));
    rs.ResampledCount = r.Count;
    return r;
}

} // namespace tavrin
