#pragma once
// Window routines of the FFT spectrum component: the modified Bessel function I0, the Kaiser
// parameter for a sidelobe attenuation, and the Dolph-Chebyshev window table.
#include <vector>

namespace tavrin {

// Series 1 + sum t_m, t_m = t_(m-1) x^2 / (2m)^2, until a term is no longer above 2e-16 of the sum.
double BesselI0(double x);

// Kaiser beta for an attenuation of A dB (A already clamped to 13..300).
double KaiserBeta(double attenuation);

// The N-point Dolph-Chebyshev table for parameter p (the component passes SidelobeAtt / (12 N)),
// built by the three-term recurrence of the Chebyshev polynomial of degree (N - 1) div 2; even N
// ends in 0. Returns the amplitude correction N / sum of w.
double Chebyshev(int n, double p, std::vector<double>& w);

} // namespace tavrin
