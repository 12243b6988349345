#include "analysis/core/Dsp.h"

#include <cmath>
#include <numbers>

namespace tavrin {

double BesselI0(double x) {
    const double x2 = x * x;
    double sum = 1, t = 1;
    for (int m = 1; m < 100000; ++m) {
        t = t * x2 / (4.0 * m * m);
        sum += t;
        if (!(t > 2e-16 * sum)) break;
    }
    return sum;
}

double KaiserBeta(double a) {
    if (a < 13.26) return 0;
    if (a <= 60) return 0.76609 * std::pow(a - 13.26, 0.4) + 0.09834 * (a - 13.26);
    return 0.12438 * (a + 6.3);
}

double Chebyshev(int n, double p, std::vector<double>& w) {
    w.assign(n > 0 ? n : 0, 0.0);
    if (n <= 0) return 0;
    const double A = 1 / std::cos(std::numbers::pi * p / 2);
    const double B = A * A, C = B - 1, D = B / 2;
    const int h = (n - 1) / 2;
    const int M = h + 1;
    std::vector<double> P(n + 2, 0.0), Q(n + 2, 0.0), R(n + 2, 0.0);
    Q[M] = 1;
    if (M + 1 <= n + 1) R[M + 1] = D;
    R[M - 1] = D;
    R[M] = C;
    // The degree-0 and degree-1 polynomials stand as they are when the loop does not run.
    const std::vector<double>* result = h == 0 ? &Q : &R;
    for (int it = 0; it < h - 1; ++it) {
        for (int i = 1; i <= n; ++i) P[i] = 2 * C * R[i] + B * (R[i - 1] + R[i + 1]) - Q[i];
        for (int i = 0; i <= n + 1; ++i) {
            Q[i] = R[i];
            R[i] = P[i];
        }
        result = &P;
    }
    const std::vector<double>& T = *result;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        w[i] = T[i + 1] / T[M];
        sum += w[i];
    }
    return n / sum;
}

} // namespace tavrin
