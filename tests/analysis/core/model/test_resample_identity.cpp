// The resampler against a plain form of it kept here: one window after the other, each fitted alone,
// every grid point searched for its interval from the window's first knot. This guards the speed-ups
// (windows collected in groups and fitted in lanes, the ordered search, the clock read from the given
// times): the series must be the same to the last bit. It does not show that the rules are right:
// they are written here as the resampler has them, the hold after an interval longer than a window
// and after a last interval that reaches beyond the next window among them, and the beat that ends a
// shorter pause handed on to every window that starts before it, and are checked against scipy's
// spline in test_resample.cpp.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/core/Resample.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/curvefit.h"

using namespace tavrin;

namespace {

float searchFromStart(const float* X, const TCubicCoeffs* P, int32_t n, float x) {
    int32_t k = 0;
    while (k < n && !(X[k] <= x && x < X[k + 1]))
        ++k;
    const TCubicCoeffs& p = P[k];
    return EvalCubic(p.a, p.b, p.c, p.d, static_cast<float>(static_cast<double>(x) - X[k]));
}

// Working arrays for one window; they grow only when a window holds more knots than any before.
struct Window {
    std::vector<float> X, Y, h, c;
    std::vector<TCubicCoeffs> P;
    std::vector<TTridiagRow> M;
    std::vector<float> carryX, carryY;

    Window() {
        for (auto* v : {&X, &Y, &carryX, &carryY})
            v->reserve(1601);
    }
    void knot(float t, float y) {
        X.push_back(t);
        Y.push_back(y);
    }
    int32_t intervals() const { return static_cast<int32_t>(X.size()) - 1; }
    void fit() {
        const int32_t n = intervals();
        if (n < 1) return;
        const size_t need = static_cast<size_t>(n) + 1;
        if (P.size() < need) {
            P.resize(need);
            M.resize(need);
            h.resize(need);
            c.resize(need);
        }
        BuildCubicSpline(X.data(), Y.data(), n, P.data(), h.data(), c.data(), M.data());
    }
};

// Beat times and window clock advance in the same 32-bit steps as the reader's times.
inline float advance(float t, float rr) {
    return static_cast<float>(static_cast<double>(t) + static_cast<double>(rr) / 1000.0);
}

TResampleResult referenceResample(const float* allRR, const float* time, int32_t allBeats, double step, float* out,
                              int32_t capacity) {
    TResampleResult res;
    if (allBeats < 1 || capacity < 1 || !(step > 0)) return res;

    const long k = std::lrint(0.5 / step);
    const double W = 30.0 / static_cast<double>(k > 0 ? k : 1); // window length, s
    const double S = 2.0 * W / 3.0;                             // window step, s
    const float tEnd = time[allBeats];

    // The knots: each beat at the running sum of the RRs, but none less than the shortest heart's
    // interval (20 ms) after the last knot (two beats at one time, a beat set back in time, or one
    // closer than any heart beats), from beat 1 on.
    std::vector<float> keptRR{allRR[0]}, knotTime{0.0f};
    float sum = 0;
    for (int32_t i = 1; i <= allBeats; ++i) {
        sum = advance(sum, allRR[i]);
        if (i > 1 && !(static_cast<float>(static_cast<double>(sum) - knotTime.back()) >= 0.02f)) continue;
        keptRR.push_back(allRR[i]);
        knotTime.push_back(sum);
    }
    const float* rr = keptRR.data();
    const int32_t beatCount = static_cast<int32_t>(keptRR.size()) - 1;

    Window win;
    int32_t b = 0; // last beat collected; stays at the last beat when the beats run out
    bool ranOut = false;

    // Adds beats until one lies beyond the window's end; beats beyond carryFrom also start the next
    // window.
    auto collect = [&](float tau, double carryFrom, double windowEnd) {
        while (true) {
            if (b + 1 > beatCount) {
                ranOut = true;
                return;
            }
            ++b;
            tau = knotTime[static_cast<size_t>(b)];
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

    // Samples the grid points j = jFirst..jStop - 1 of window w that lie before the last beat; with
    // holdFirst window 0 gives its grid points from step on before its knot that knot's RR.
    auto sample = [&](int32_t w, int32_t jFirst, int32_t jStop = 51, bool holdFirst = false) {
        const int32_t n = win.intervals();
        if (n < 0) return true;
        win.fit();
        const float ws = static_cast<float>(w * S);
        // The beat that ended window 0's collection; a record shorter than the window ends at its
        // last beat.
        const float endRR = rr[b];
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
                y = searchFromStart(win.X.data(), win.P.data(), n, t);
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

    auto endsOnLong = [&] { return !ranOut && static_cast<double>(rr[b]) / 1000.0 > W; };
    collect(0.0f, S, W);
    if (!sample(0, 0, 51, endsOnLong() && b == 1)) return res;
    if (win.carryX.empty()) return res;

    bool held = endsOnLong();
    for (int32_t w = 1;; ++w) {
        if (held) {
            // The window ended on an interval longer than a window: its spline goes on over every
            // grid point before that interval's beat, and the window of the first grid point at or
            // after the beat starts with the beats after it.
            const float beat = win.X.back();
            int32_t j = 11;
            for (;; ++w) {
                j = 11;
                while (j <= 50 && static_cast<float>(w * S) + static_cast<float>(j * step) < beat) ++j;
                if (!sample(w, 11, j)) return res;
                if (j <= 50) break;
            }
            if (b == beatCount) break;
            win.X.clear();
            win.Y.clear();
            win.carryX.clear();
            win.carryY.clear();
            collect(beat, w * S + S, w * S + W);
            if (!sample(w, j)) return res;
            if (ranOut) break;
            held = endsOnLong();
            continue;
        }
        // The last beat lies beyond this window: the window before goes on over the grid up to the
        // window that reaches it.
        if (!win.carryX.empty() && static_cast<double>(win.carryX.back()) > w * S + W && b == beatCount) {
            const float last = win.carryX.back();
            for (; static_cast<double>(last) > w * S + W; ++w)
                if (!sample(w, 11)) return res;
            int32_t j = 11;
            while (j <= 50 && static_cast<float>(w * S) + static_cast<float>(j * step) < last) ++j;
            sample(w, 11, j);
            break;
        }
        win.X.swap(win.carryX);
        win.Y.swap(win.carryY);
        win.carryX.clear();
        win.carryY.clear();
        if (win.X.empty()) break;
        // Every knot after the next window's start goes on to it, a carried one (the beat that ended
        // a pause) too.
        for (size_t i = 0; i < win.X.size(); ++i)
            if (win.X[i] > w * S + S) {
                win.carryX.push_back(win.X[i]);
                win.carryY.push_back(win.Y[i]);
            }
        const float tau = win.X.back();
        if (!ranOut) collect(tau, w * S + S, w * S + W);
        if (!sample(w, 11)) return res;
        if (ranOut) break;
        held = endsOnLong();
    }
    return res;
}

// Beats as the reader builds them: beat 0 at time 0, times accumulated in 32-bit floats.
struct Record {
    std::vector<float> rr, time;
    explicit Record(const std::vector<float>& values) : rr(values) {
        time.push_back(0);
        for (size_t i = 1; i < rr.size(); ++i) time.push_back(static_cast<float>(static_cast<double>(time.back()) + static_cast<double>(rr[i]) / 1000.0));
    }
    int32_t count() const { return static_cast<int32_t>(rr.size()) - 1; }
};

void expectSameBits(const Record& b, double step, const char* what, int32_t capacity = 2000000) {
    std::vector<float> got(capacity), want(capacity);
    const auto g = ResampleBeats(b.rr.data(), b.time.data(), b.count(), step, got.data(), capacity);
    const auto w = referenceResample(b.rr.data(), b.time.data(), b.count(), step, want.data(), capacity);
    ASSERT_EQ(g.Count, w.Count) << what << " step " << step;
    EXPECT_EQ(g.Truncated, w.Truncated) << what;
    EXPECT_GT(w.Count, 10) << what;
    EXPECT_EQ(std::memcmp(got.data(), want.data(), sizeof(float) * static_cast<size_t>(w.Count)), 0)
        << what << " step " << step;
}

} // namespace

TEST(ResampleIdentity, TheDayExampleGivesTheSameBits) {
    const auto r = ReadRriFile(std::string(VX_DATA_DIR) + "/RRIsamples/RRI-L_Velantrix_example.RRI");
    ASSERT_TRUE(r.ok());
    ASSERT_GT(r.Content.BeatCount(), 50000);
    Record b(r.Content.RR);
    b.time = r.Content.Time;
    for (double step : {0.5, 0.25, 1.0, 0.3}) expectSameBits(b, step, "day example");
    // Full within a window of the middle of the day, in each place of a group of windows.
    for (int32_t capacity : {100003, 100041, 100083, 100127, 100167, 100209, 100251, 100289, 100331, 100373,
                             100415, 100457, 100499, 100541, 100583, 100625})
        expectSameBits(b, 0.5, "day example, full", capacity);
}

// The windows' fits where the processor's wider vectors are not used.
TEST(ResampleIdentity, NarrowLanesGiveTheSameBits) {
    const auto r = ReadRriFile(std::string(VX_DATA_DIR) + "/RRIsamples/RRI-L_Velantrix_example.RRI");
    ASSERT_TRUE(r.ok());
    Record b(r.Content.RR);
    b.time = r.Content.Time;
    AllowWideSplineLanes(false);
    expectSameBits(b, 0.5, "day example, narrow lanes");
    std::vector<float> rr;
    for (int i = 0; i < 2000; ++i) {
        float v = 800.0f + static_cast<float>((i * 53) % 120);
        if (i % 61 == 3) v = 0.0f;
        if (i % 67 == 5) v = -300.0f;
        if (i % 71 == 7) v = 45000.0f;
        rr.push_back(v);
    }
    expectSameBits(Record(rr), 0.5, "huge, zero and backward, narrow lanes");
    AllowWideSplineLanes(true);
}

TEST(ResampleIdentity, HugeTinyAndBackwardIntervalsGiveTheSameBits) {
    // Ordinary beats with pauses of a minute, beats 1 ms and 0 ms apart, and a negative interval
    // (knots out of time order), each several times so that they fall in many windows.
    std::vector<float> rr;
    for (int i = 0; i < 3000; ++i) {
        float v = 780.0f + static_cast<float>((i * 37) % 90);
        if (i % 97 == 5) v = 60000.0f;
        if (i % 89 == 7) v = 1.0f;
        if (i % 131 == 9) v = 0.0f;
        if (i % 173 == 11) v = 0.25f;
        if (i % 401 == 13) v = -500.0f;
        if (i % 523 == 17) v = 250000.0f;
        rr.push_back(v);
    }
    for (double step : {0.5, 0.125, 2.0}) expectSameBits(Record(rr), step, "huge and tiny");
    // Times that are not the running sum of the intervals: the windows' clock is added up anew.
    Record shifted(rr);
    for (auto& t : shifted.time) t += 0.25f;
    expectSameBits(shifted, 0.5, "times not the running sum");
    // Knots always in order: the search that goes on from the last interval is taken everywhere.
    for (auto& v : rr) v = std::fabs(v);
    expectSameBits(Record(rr), 0.5, "in order");
}

// Intervals of 1.4e-45 and 1e-30 ms put knots 1e-33 s apart: at the record's start (the single fit of
// window 0), and after a step back to 0 s inside window w (fitted in lanes, in each place of a group).
TEST(ResampleIdentity, NearZeroIntervalsGiveTheSameBits) {
    for (bool wide : {true, false}) {
        AllowWideSplineLanes(wide);
        std::vector<float> start;
        for (int i = 0; i < 400; ++i) start.push_back(780.0f + static_cast<float>((i * 37) % 90));
        start[1] = 1.4e-45f;
        start[2] = 1e-30f;
        start[3] = 1e-30f;
        expectSameBits(Record(start), 0.5, wide ? "near zero at the start" : "near zero at the start, narrow lanes", 5000);
        for (int w = 1; w <= 17; ++w) {
            // Whole seconds up to the beat that ends window w - 1 (at 20 w + 11 s), then back to 0 s.
            const int whole = 20 * w + 11;
            std::vector<float> rr(static_cast<size_t>(whole) + 1, 1000.0f);
            for (float v : {-1000.0f * static_cast<float>(whole), 1e-30f, 1.4e-45f, 1e-30f}) rr.push_back(v);
            rr.insert(rr.end(), static_cast<size_t>(25 * w + 140), 800.0f);
            const std::string what = "near zero in window " + std::to_string(w) + (wide ? "" : ", narrow lanes");
            expectSameBits(Record(rr), 0.5, what.c_str(), 5000);
        }
    }
    AllowWideSplineLanes(true);
}

// A last interval of 20 .. 30 s, shorter than a window: at some places on the grid it reaches beyond
// the window after the one it ends and that window's spline carries the grid on; with times that are
// not the running sum, that spline stops at the window clock's last beat, not at the given one.
TEST(ResampleIdentity, LastIntervalsOfTwentyToThirtySecondsGiveTheSameBits) {
    for (float last : {20000.0f, 25000.0f, 29500.0f})
        for (int before = 300; before < 330; before += 3) {
            std::vector<float> rr;
            for (int i = 0; i <= before; ++i) rr.push_back(780.0f + static_cast<float>((i * 37) % 90));
            rr.push_back(last);
            Record plain(rr), shifted(rr);
            for (auto& t : shifted.time) t += 0.25f;
            const std::string what = std::to_string(before) + " beats, then " + std::to_string(last / 1000) + " s";
            expectSameBits(plain, 0.5, what.c_str(), 5000);
            expectSameBits(shifted, 0.5, (what + ", times not the running sum").c_str(), 5000);
        }
}

// Pauses of 17 .. 29.5 s between ordinary beats, whose beat the window after the one that collects it
// keeps: at many places on the grid and in each place of a group of windows.
TEST(ResampleIdentity, PausesShorterThanAWindowGiveTheSameBits) {
    const float pauses[] = {17000.0f, 22000.0f, 26000.0f, 29500.0f};
    std::vector<float> rr;
    for (int i = 0; i < 6000; ++i)
        rr.push_back(i % 53 == 20 ? pauses[(i / 53) % 4] : 780.0f + static_cast<float>((i * 37) % 90));
    Record plain(rr), shifted(rr);
    for (auto& t : shifted.time)
        t += 0.25f;
    expectSameBits(plain, 0.5, "pauses");
    expectSameBits(shifted, 0.5, "pauses, times not the running sum");
}
