#!/usr/bin/python3
# Independent reference of the segment spectrum chain, written out again with numpy (float64) from the
# definitions: segment grid, mean removal, window table and amplitude correction, one-sided scaling
# 2C/N, power as the square of the 32-bit amplitude, triangular smoothing (weights K - |d| over K^2),
# band scan (low <= f < high, from line K when smoothed; the first scanned line always examined), trapezoid areas, n.u. against the total above
# the limit. Prints the rows pasted into test_fftseq_calc.cpp. Run: /usr/bin/python3 segment_spectra_reference.py
import numpy as np

STEP = 0.5
COUNT = 700                      # resampled samples, 350 s
t = STEP * (np.arange(COUNT) + 1)
rr = (800 + 30 * np.sin(2 * np.pi * 0.1 * t) + 20 * np.sin(2 * np.pi * 0.25 * t + 0.3)
      + 6 * np.sin(2 * np.pi * 0.02 * t + 1.1) + 0.02 * t)
rr = rr.astype(np.float32)       # ResampledRR holds 32-bit values

L, SEGSTEP = 64, 50              # 64 s segments, 50 % step
SEL_START, SEL_END = 10.0, 300.0
POINTS = 128
BANDS = [(0.0, 0.0033), (0.0033, 0.04), (0.04, 0.15), (0.15, 0.4), (0.4, 1.0)]
NU_LIMIT = 0.04

WINDOWS = {
    "hanning": ([0.5, 0.5, 0.0], 2.0),
    "blackman_harris": ([0.42323, 0.49755, 0.07922], 2.362782),
}


def spectrum(x, window, kind):
    n = len(x)
    (a0, a1, a2), c = WINDOWS[window]
    j = np.arange(n)
    w = a0 - a1 * np.cos(2 * np.pi * j / n) + a2 * np.cos(4 * np.pi * j / n)
    X = np.fft.fft((x - x.mean()) * w)[: n // 2]
    amp = np.abs(X) * c / (n / 2)
    if kind == "power":
        return amp.astype(np.float32).astype(np.float64) ** 2
    return amp


def smooth(v, k):
    out = np.zeros(len(v))
    for i in range(k, len(v) - k):
        out[i] = sum(v[j] * (k - abs(i - j)) for j in range(i - k, i + k + 1)) / (k * k)
    return out


def bands(v, df, nu, k):
    n = len(v)
    f = np.arange(n) * df
    T = df * v[f > NU_LIMIT].sum()
    Q = T / 100
    U = Q if nu else 1.0
    w = (smooth(v, k) if k else v) / U
    first, last = (k, n - 1 - k) if k else (0, n - 1)
    res = []
    for lo, hi in BANDS:
        # The first scanned line is always examined; later lines while f < high.
        idx = []
        for i in range(first, last + 1):
            if i != first and f[i] >= hi:
                break
            if f[i] >= lo:
                idx.append(i)
        area = sum((w[a] + w[b]) / 2 * df for a, b in zip(idx, idx[1:]))
        peak, mx = 0.0, 0.0
        for i in idx:
            if w[i] > mx:
                mx, peak = w[i], f[i]
        if nu:
            res.append((area * Q * 1e6, area, peak))
        else:
            res.append((area * 1e6, area / Q, peak))
    return res


d = L * SEGSTEP / 100
k0 = int(np.ceil(SEL_START / d))
segs = []
k = k0
while k * d + L <= SEL_END:
    segs.append(k)
    k += 1
M = round(L / STEP)
CASES = [("hanning", "power", False, 3), ("hanning", "power", True, 3),
         ("blackman_harris", "power", False, 3), ("blackman_harris", "power", True, 3),
         ("hanning", "amplitude", True, 0)]
print("first grid number", k0 + 1, "count", len(segs))
for ci, (window, kind, nu, kk) in enumerate(CASES):
    for pos in (0, len(segs) // 2, len(segs) - 1):
        k = segs[pos]
        start = round(k * M * SEGSTEP / 100)
        x = rr[start:start + POINTS].astype(np.float64) / 100
        v = spectrum(x, window, kind)
        res = bands(v, 1 / (POINTS * STEP), nu, kk)
        for b, (p, pn, pk) in enumerate(res):
            print("{%d, %d, %d, %.17g, %.17g, %.17g}," % (ci, k + 1, b, p, pn, pk))
