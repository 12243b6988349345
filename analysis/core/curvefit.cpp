#include "analysis/core/curvefit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrin {

namespace {

// The spacing a zero one counts as. Any shorter one counts as it too: 1e-33 s (an RR of 1e-30 ms)
// divides the knot values past the float range, so the fit turns to inf and NaN.
constexpr float kLeastSpacing = kLeastKnotSpacing;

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
        if (!(h[k] >= kLeastSpacing)) h[k] = kLeastSpacing;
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

namespace {

// Lanes of doubles; every lane operation is the scalar operation of the single fit, so each lane
// gets the single fit's bits. Pairs of lanes are the build's baseline (SSE2); where the processor
// has AVX2, four at a time (no FMA is enabled with it, so nothing is contracted).
typedef double Vd2 __attribute__((vector_size(16)));
typedef float Vf2 __attribute__((vector_size(8)));
typedef double Vd4 __attribute__((vector_size(32)));
typedef float Vf4 __attribute__((vector_size(16)));
template <class V> struct Width;
template <> struct Width<Vd2> {
    static constexpr int32_t n = 2;
    using F = Vf2;
};
template <> struct Width<Vd4> {
    static constexpr int32_t n = 4;
    using F = Vf4;
};

#define VX_LANES inline __attribute__((always_inline))
// The helpers are always inlined into the function of their width, so no vector crosses a call
// (the compilers' notes on the vector ABI are switched off for this file in CMakeLists.txt).

// Rounds each lane to float, as the single fit's stores into float arrays do.
template <class V> VX_LANES V toFloat(V v) {
#if defined(__SSE2__)
    // The generic form clears the upper half of the floats between the two conversions.
    if constexpr (Width<V>::n == 2) return _mm_cvtps_pd(_mm_cvtpd_ps(v));
#endif
    return __builtin_convertvector(__builtin_convertvector(v, typename Width<V>::F), V);
}
template <class V> VX_LANES V splat(double x) {
    V v;
    for (int32_t i = 0; i < Width<V>::n; ++i) v[i] = x;
    return v;
}
template <class V> VX_LANES V vabs(V v) {
    return v < 0 ? -v : v;
}
// Every access goes through the vector type, the lanes one by one as its elements. The arrays
// keep room to start at a multiple of the widest vector.
constexpr size_t kLaneAlign = 32;
template <class V> VX_LANES V* at(std::vector<double>& v, int32_t q, int32_t u) {
    const auto base = (reinterpret_cast<uintptr_t>(v.data()) + kLaneAlign - 1) & ~(kLaneAlign - 1);
    return reinterpret_cast<V*>(base) + q * (kSplineLanes / Width<V>::n) + u;
}
// Read and write apart: an element of a vector is no object a reference may bind to (clang).
template <class V> VX_LANES double lane(std::vector<double>& v, int32_t q, int32_t g) {
    return (*at<V>(v, q, g / Width<V>::n))[g % Width<V>::n];
}
template <class V> VX_LANES void setLane(std::vector<double>& v, int32_t q, int32_t g, double x) {
    (*at<V>(v, q, g / Width<V>::n))[g % Width<V>::n] = x;
}
template <class V> VX_LANES V gather(const double* x, int32_t u) {
    V v;
    for (int32_t i = 0; i < Width<V>::n; ++i) v[i] = x[u * Width<V>::n + i];
    return v;
}

template <class V> VX_LANES void fitLanes(const TSplineWork* w, int32_t count, TSplineLanes& lanes) {
    constexpr int32_t L = kSplineLanes;
    constexpr int32_t kVecs = L / Width<V>::n;
    count = std::min(count, L);
    int32_t nMax = 0;
    for (int32_t g = 0; g < count; ++g) nMax = std::max(nMax, w[g].n);
    if (nMax < 1) return;
    // Position q of lane g holds knot, interval and row k = q - pad[g]: the lanes end together.
    // Positions before a lane's first knot are padding: rows with only a diagonal of 1 and no tie
    // to the next row, which the elimination leaves alone and which do not reach the lane's rows.
    const size_t cells = (static_cast<size_t>(nMax) + 1) * L + kLaneAlign / sizeof(double);
    for (auto* v : {&lanes.H, &lanes.S, &lanes.E, &lanes.D, &lanes.R, &lanes.C, &lanes.B, &lanes.Dd})
        if (v->size() < cells) v->resize(cells);
    // The knots (in H and S until the intervals replace them); padding has knots one apart with
    // y = 0, so that it computes nothing out of range.
    int32_t pad[L];
    for (int32_t g = 0; g < L; ++g) {
        const int32_t n = g < count && w[g].n >= 1 ? w[g].n : -1;
        const int32_t p = nMax - n;
        pad[g] = std::min(p, nMax);
        for (int32_t q = 0; q < p && q <= nMax; ++q) {
            setLane<V>(lanes.H, q, g, q);
            setLane<V>(lanes.S, q, g, 0);
        }
        for (int32_t k = 0; k <= n; ++k) {
            setLane<V>(lanes.H, k + p, g, w[g].X[k]);
            setLane<V>(lanes.S, k + p, g, w[g].Y[k]);
        }
    }
    // Interval lengths and slopes, then the rows: diagonal, right side and the tie to the row
    // before (the sub-diagonal of the row, the super-diagonal of the row before).
    for (int32_t q = 0; q < nMax; ++q)
        for (int32_t u = 0; u < kVecs; ++u) {
            V h = toFloat<V>(*at<V>(lanes.H, q + 1, u) - *at<V>(lanes.H, q, u));
            // As in the single fit: a spacing shorter than the least counts as the least.
            h = h >= splat<V>(kLeastSpacing) ? h : splat<V>(kLeastSpacing);
            *at<V>(lanes.H, q, u) = h;
            *at<V>(lanes.S, q, u) = (*at<V>(lanes.S, q + 1, u) - *at<V>(lanes.S, q, u)) / h;
        }
    for (int32_t q = 1; q < nMax; ++q)
        for (int32_t u = 0; u < kVecs; ++u) {
            const V h0 = *at<V>(lanes.H, q - 1, u), h1 = *at<V>(lanes.H, q, u);
            *at<V>(lanes.D, q, u) = toFloat<V>(2.0 * (h0 + h1));
            *at<V>(lanes.R, q, u) = toFloat<V>(3.0 * (*at<V>(lanes.S, q, u) - *at<V>(lanes.S, q - 1, u)));
            *at<V>(lanes.E, q, u) = h0;
        }
    for (int32_t g = 0; g < L; ++g) {
        const int32_t p = pad[g];
        for (int32_t q = 1; q <= p && q < nMax; ++q) {
            setLane<V>(lanes.D, q, g, 1);
            setLane<V>(lanes.R, q, g, 0);
            setLane<V>(lanes.E, q, g, 0);
        }
        if (p + 1 < nMax) setLane<V>(lanes.E, p + 1, g, 0);
    }

    // Rows 1..n-1 of each lane at positions 1..nMax-1, eliminated forwards.
    const V tiny = splat<V>(1e-20f);
    V dPrev[kVecs], rPrev[kVecs];
    for (int32_t u = 0; u < kVecs; ++u) {
        dPrev[u] = *at<V>(lanes.D, 1, u);
        rPrev[u] = *at<V>(lanes.R, 1, u);
    }
    for (int32_t q = 2; q < nMax; ++q)
        for (int32_t u = 0; u < kVecs; ++u) {
            const V e = *at<V>(lanes.E, q, u), d = *at<V>(lanes.D, q, u), r = *at<V>(lanes.R, q, u);
            const V m = toFloat<V>(e / dPrev[u]);
            const auto keep = vabs<V>(m) <= tiny;
            *at<V>(lanes.D, q, u) = dPrev[u] = keep ? d : toFloat<V>(d - m * e);
            *at<V>(lanes.R, q, u) = rPrev[u] = keep ? r : toFloat<V>(r - m * rPrev[u]);
        }
    // Back substitution into c; c is 0 at a lane's first and last knot.
    for (int32_t u = 0; u < kVecs; ++u) *at<V>(lanes.C, nMax, u) = splat<V>(0);
    if (nMax >= 2) {
        V x[kVecs];
        for (int32_t u = 0; u < kVecs; ++u) {
            const V d = *at<V>(lanes.D, nMax - 1, u);
            *at<V>(lanes.C, nMax - 1, u) = x[u] = vabs<V>(d) <= tiny ? tiny : toFloat<V>(*at<V>(lanes.R, nMax - 1, u) / d);
        }
        for (int32_t q = nMax - 2; q >= 1; --q)
            for (int32_t u = 0; u < kVecs; ++u)
                *at<V>(lanes.C, q, u) = x[u] =
                    toFloat<V>((*at<V>(lanes.R, q, u) - *at<V>(lanes.H, q, u) * x[u]) / *at<V>(lanes.D, q, u));
    }
    // The lane's first b; a lane's c at its first knot.
    double first[L] = {};
    for (int32_t g = 0; g < L; ++g) {
        const int32_t p = pad[g];
        if (p == nMax) continue;
        setLane<V>(lanes.C, p, g, 0);
        first[g] = static_cast<float>(lane<V>(lanes.S, p, g) - lane<V>(lanes.C, p + 1, g) * lane<V>(lanes.H, p, g) / 3.0);
    }
    double padAt[L];
    for (int32_t g = 0; g < L; ++g) padAt[g] = pad[g];
    // Coefficients b (a running sum from the lane's first interval) and d.
    V bPrev[kVecs], P[kVecs];
    for (int32_t u = 0; u < kVecs; ++u) {
        bPrev[u] = gather<V>(first, u);
        P[u] = gather<V>(padAt, u);
    }
    for (int32_t q = 0; q < nMax; ++q) {
        const V qv = splat<V>(q);
        for (int32_t u = 0; u < kVecs; ++u) {
            const V h = *at<V>(lanes.H, q, u), c0 = *at<V>(lanes.C, q, u), c1 = *at<V>(lanes.C, q + 1, u);
            if (q >= 1) {
                const V next = toFloat<V>(bPrev[u] + *at<V>(lanes.H, q - 1, u) * (*at<V>(lanes.C, q - 1, u) + c0));
                bPrev[u] = qv > P[u] ? next : bPrev[u];
            }
            *at<V>(lanes.B, q, u) = bPrev[u];
            *at<V>(lanes.Dd, q, u) = q == nMax - 1 ? toFloat<V>(-c0 / (3.0 * h)) : toFloat<V>((c1 - c0) / (3.0 * h));
        }
    }
    for (int32_t g = 0; g < count; ++g) {
        const int32_t n = w[g].n;
        if (n < 1) continue;
        const int32_t p = nMax - n;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t q = k + p;
            w[g].P[k] = TCubicCoeffs{w[g].Y[k], static_cast<float>(lane<V>(lanes.B, q, g)),
                                     static_cast<float>(lane<V>(lanes.C, q, g)), static_cast<float>(lane<V>(lanes.Dd, q, g))};
        }
        w[g].P[n] = TCubicCoeffs{};
    }
}

std::atomic<bool> wideAllowed{true};

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void fitWide(const TSplineWork* w, int32_t count, TSplineLanes& lanes) {
    fitLanes<Vd4>(w, count, lanes);
}
bool wideAvailable() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

void AllowWideSplineLanes(bool allow) {
    wideAllowed = allow;
}

void BuildCubicSplines(const TSplineWork* w, int32_t count, TSplineLanes& lanes) {
#if defined(__x86_64__) || defined(__i386__)
    if (wideAvailable() && wideAllowed.load(std::memory_order_relaxed)) return fitWide(w, count, lanes);
#endif
    fitLanes<Vd2>(w, count, lanes);
}

float EvalSplineAt(const float* X, const TCubicCoeffs* P, int32_t n, float x) {
    int32_t k = 0;
    return EvalSplineFrom(X, P, n, x, k);
}

} // namespace tavrin
