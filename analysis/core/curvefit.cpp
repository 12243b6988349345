#include "analysis/core/curvefit.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Forward elimination of row i + 1 by row i.
inline void eliminate(TTridiagRow* M, int32_t i) {
    const float m = static_cast<float>(static_cast<double>(M[i + 1].sub) / M[i].diag);
    if (std::fabs(m) <= 1e-20f) {
        M[i + 1].sub = 0;
        return;
    }
    M[i + 1].diag = static_cast<float>(M[i + 1].diag - static_cast<double>(m) * M[i].super);
    M[i + 1].rhs = static_cast<float>(M[i + 1].rhs - static_cast<double>(m) * M[i].rhs);
}

inline void lastUnknown(const TTridiagRow* M, int32_t n, float* x) {
    x[n] = std::fabs(M[n].diag) <= 1e-20f ? 1e-20f
                                          : static_cast<float>(static_cast<double>(M[n].rhs) / M[n].diag);
}

inline void substitute(const TTridiagRow* M, int32_t i, float* x) {
    x[i] = static_cast<float>((M[i].rhs - static_cast<double>(M[i].super) * x[i + 1]) / M[i].diag);
}

// The knot spacings and the rows of the system for c[1..n-1].
void splineRows(const float* X, const float* Y, int32_t n, float* h, float* c, TTridiagRow* M) {
    for (int32_t k = 0; k < n; ++k) {
        h[k] = static_cast<float>(static_cast<double>(X[k + 1]) - X[k]);
        // Two beats at one time (an RR of 0) must not divide by zero; a backward step (negative
        // RR) would zero a diagonal, so it is treated the same way.
        if (!(h[k] > 0)) h[k] = 0.0001f;
    }
    // Rows 1..n-1 hold the unknowns c[1..n-1]; c[0] = c[n] = 0.
    for (int32_t k = 1; k <= n - 1; ++k) {
        M[k].sub = h[k - 1];
        M[k].diag = static_cast<float>(2.0 * (static_cast<double>(h[k - 1]) + h[k]));
        M[k].super = h[k];
        M[k].rhs = static_cast<float>(3.0 * ((static_cast<double>(Y[k + 1]) - Y[k]) / h[k] -
                                             (static_cast<double>(Y[k]) - Y[k - 1]) / h[k - 1]));
    }
    c[0] = 0;
    c[n] = 0;
}

void splineCoeffs(const float* Y, int32_t n, TCubicCoeffs* P, const float* h, const float* c) {
    for (int32_t k = 0; k <= n; ++k)
        P[k] = TCubicCoeffs{Y[k], 0, c[k], 0};
    P[0].b = static_cast<float>((static_cast<double>(Y[1]) - Y[0]) / h[0] -
                                static_cast<double>(c[1]) * h[0] / 3.0);
    for (int32_t k = 1; k <= n - 1; ++k) {
        P[k].b = static_cast<float>(P[k - 1].b +
                                    static_cast<double>(h[k - 1]) * (static_cast<double>(c[k - 1]) + c[k]));
        P[k - 1].d = static_cast<float>((static_cast<double>(c[k]) - c[k - 1]) / (3.0 * h[k - 1]));
    }
    P[n - 1].d = static_cast<float>(-static_cast<double>(c[n - 1]) / (3.0 * h[n - 1]));
    // Nothing lies beyond the last knot.
    P[n] = TCubicCoeffs{};
}

} // namespace

void SolveTridiagonal(TTridiagRow* M, int32_t n, float* x) {
    if (n < 1) return;
    for (int32_t i = 1; i <= n - 1; ++i) eliminate(M, i);
    lastUnknown(M, n, x);
    for (int32_t i = n - 1; i >= 1; --i) substitute(M, i, x);
}

void BuildCubicSpline(const float* X, const float* Y, int32_t n, TCubicCoeffs* P, float* h, float* c,
                      TTridiagRow* M) {
    if (n < 1) return;
    splineRows(X, Y, n, h, c, M);
    SolveTridiagonal(M, n - 1, c);
    splineCoeffs(Y, n, P, h, c);
}

void BuildCubicSplines(const TSplineWork* w, int32_t count) {
    // Spline g solves m = n - 1 unknowns, the steps of SolveTridiagonal in its order; the splines
    // take turns at each step.
    int32_t most = 0;
    for (int32_t g = 0; g < count; ++g) {
        if (w[g].n < 1) continue;
        splineRows(w[g].X, w[g].Y, w[g].n, w[g].h, w[g].c, w[g].M);
        most = std::max(most, w[g].n - 1);
    }
    for (int32_t i = 1; i <= most - 1; ++i)
        for (int32_t g = 0; g < count; ++g)
            if (i <= w[g].n - 2) eliminate(w[g].M, i);
    for (int32_t g = 0; g < count; ++g)
        if (w[g].n - 1 >= 1) lastUnknown(w[g].M, w[g].n - 1, w[g].c);
    for (int32_t k = 1; k <= most - 1; ++k)
        for (int32_t g = 0; g < count; ++g)
            if (w[g].n - 1 - k >= 1) substitute(w[g].M, w[g].n - 1 - k, w[g].c);
    for (int32_t g = 0; g < count; ++g)
        if (w[g].n >= 1) splineCoeffs(w[g].Y, w[g].n, w[g].P, w[g].h, w[g].c);
}

float EvalSplineAt(const float* X, const TCubicCoeffs* P, int32_t n, float x) {
    int32_t k = 0;
    return EvalSplineFrom(X, P, n, x, k);
}

} // namespace tavrin
