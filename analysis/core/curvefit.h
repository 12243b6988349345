#pragma once
// Natural cubic splines in 32-bit floats, as the beat-series resampling fits them over short windows.
#include <cstdint>
#include <vector>

namespace tavrin {

// The least spacing of two knots, s: a shorter one (0, negative or near 0) counts as it.
constexpr float kLeastKnotSpacing = 0.0001f;

// S(x) = a + b*t + c*t^2 + d*t^3 with t = x - X[k] on interval k.
struct TCubicCoeffs {
    float a = 0, b = 0, c = 0, d = 0;
};

// One row of a tridiagonal system.
struct TTridiagRow {
    float sub = 0, diag = 0, super = 0, rhs = 0;
};

// Solves rows 1..n of M (element 0 unused) into x[1..n]. M is overwritten by the elimination.
void SolveTridiagonal(TTridiagRow* M, int32_t n, float* x);

// Natural spline through (X[k], Y[k]), k = 0..n (n intervals, n >= 1) into P[0..n-1]; P[n] is
// cleared. h and c are scratch arrays of at least n + 1 entries, M of at least n + 1 rows.
void BuildCubicSpline(const float* X, const float* Y, int32_t n, TCubicCoeffs* P, float* h, float* c,
                      TTridiagRow* M);

// The arguments of one BuildCubicSpline.
struct TSplineWork {
    const float* X;
    const float* Y;
    int32_t n;
    TCubicCoeffs* P;
    float* h;
    float* c;
    TTridiagRow* M;
};
// Working space of BuildCubicSplines, kept by the caller so that it grows only now and then.
struct TSplineLanes {
    std::vector<double> H, S, E, D, R, C, B, Dd;
};
// At most this many splines are fitted side by side.
constexpr int32_t kSplineLanes = 16;
// Splines fitted side by side, each into P the same as its own BuildCubicSpline (h, c and M are
// not used): the splines are lined up at their last knots and every step of the fit is done for
// all of them at once, so that their chains of divisions overlap. Works with n < 1 are left alone.
void BuildCubicSplines(const TSplineWork* works, int32_t count, TSplineLanes& lanes);
// Whether BuildCubicSplines may use the processor's wider vectors where it has them (it does unless
// told otherwise); both ways give the same bits.
void AllowWideSplineLanes(bool allow);

// Inline: the resampler calls it for every sample.
inline float EvalCubic(float a, float b, float c, float d, float t) {
    const double td = t;
    return static_cast<float>(a + td * (b + td * (c + td * static_cast<double>(d))));
}

// The first interval k with X[k] <= x < X[k+1]; when there is none, k = n.
float EvalSplineAt(const float* X, const TCubicCoeffs* P, int32_t n, float x);
// The same value for knots in non-decreasing order, searching from interval k on: k must not lie
// beyond x's interval (x at least the x of the call that left k). Leaves k at x's interval, so a
// rising run of points walks the knots once.
inline float EvalSplineFrom(const float* X, const TCubicCoeffs* P, int32_t n, float x, int32_t& k) {
    // One step the search would take anyway (x not before the next knot) is taken without a jump:
    // whether a grid point passes a beat is a coin toss. Further steps are rare.
    const int32_t ahead = k < n ? k + 1 : k;
    k += static_cast<int32_t>(k < n) & static_cast<int32_t>(!(x < X[ahead]));
    while (k < n && !(X[k] <= x && x < X[k + 1]))
        ++k;
    const TCubicCoeffs& p = P[k];
    return EvalCubic(p.a, p.b, p.c, p.d, static_cast<float>(static_cast<double>(x) - X[k]));
}

} // namespace tavrin
