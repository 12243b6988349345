#!/usr/bin/env python3
"""Independent reference for the AR tests: writes a 1024-sample AR(2) series (seeded, in seconds)
and prints Burg coefficients (lattice form with a Levinson update, math.fsum sums), the mean-square
residual and the model PSD pm / |1 - sum d_k e^(-i 2 pi f k dt)|^2 at a few grid points."""
import cmath, math, random, sys

def burg(x, order):
    n = len(x)
    f = list(x); b = list(x)
    a = [1.0]
    e = math.fsum(v * v for v in x) / n
    for m in range(order):
        ef = f[m + 1:]; eb = b[m:n - 1]
        k = -2.0 * math.fsum(p * q for p, q in zip(ef, eb)) / math.fsum(p * p + q * q for p, q in zip(ef, eb))
        fn = [p + k * q for p, q in zip(ef, eb)]
        bn = [q + k * p for p, q in zip(ef, eb)]
        f[m + 1:] = fn; b[m + 1:] = bn
        a = a + [0.0]
        a = [a[i] + k * a[len(a) - 1 - i] for i in range(len(a))]
        e *= 1.0 - k * k
    return [-c for c in a[1:]], e

def psd(d, pm, fdt):
    s = 1 - sum(dk * cmath.exp(-2j * math.pi * fdt * (k + 1)) for k, dk in enumerate(d))
    return pm / abs(s) ** 2

rng = random.Random(19)
x = []; y1 = y2 = 0.0
for i in range(1024 + 200):
    y = 0.6 * y1 - 0.3 * y2 + rng.gauss(0.0, 0.05)
    y2, y1 = y1, y
    if i >= 200: x.append(y)
if len(sys.argv) > 1:
    with open(sys.argv[1], "w") as fh:
        fh.write("".join("%.17g\n" % v for v in x))
mean = math.fsum(x) / len(x)
xs = [v - mean for v in x]
print("variance_ms2 %.10g" % (math.fsum(v * v for v in xs) / len(xs) * 1e6))
for order in (2, 10):
    d, pm = burg(xs, order)
    print("order", order, "pm %.17g" % pm)
    print(" d", ", ".join("%.17g" % v for v in d))
    for i in (1, 25, 60, 100):
        print(" psd[%d] %.17g" % (i, psd(d, pm, i * 0.5 / 100)))
print("hand", burg([1.0, 2.0, -1.0, -2.0], 1))
