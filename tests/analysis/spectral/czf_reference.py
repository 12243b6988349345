#!/usr/bin/env python3
"""Independent reference for the CZF tests (numpy, written from the formulas, not from our code).

Variogram V[m] = sum_j (x[j+m] - x[j])^2 / (2N) for lags m = 1.. until the lag frequency m / meanRR
reaches 1 / (2 * step); sums over f <= 0.04, f <= 0.15, f < 0.4; shares, n.u. and ratios.
Run with: python3 czf_reference.py"""
import numpy as np


def variogram(x, mean_rr, step):
    n = len(x)
    f_step = 1.0 / mean_rr
    v = [0.0]
    m = 0
    while 1.0 / (2 * step) > m * f_step:
        m += 1
        d = x[m:] - x[:n - m] if m < n else np.zeros(0)
        v.append(float(np.sum(d * d)) / (2 * n))
    return np.array(v), f_step


def sums(v, f_step):
    f = np.arange(len(v)) * f_step
    m = np.arange(len(v))
    vlf_last = np.max(m[(m >= 1) & (f <= 0.04)])
    lf_last = np.max(m[(m > vlf_last) & (f <= 0.15)])
    hf_last = np.max(m[(m > lf_last) & (f < 0.4)])
    return (v[1:vlf_last + 1].sum(), v[vlf_last + 1:lf_last + 1].sum(), v[lf_last + 1:hf_last + 1].sum(),
            (1, vlf_last, lf_last, hf_last))


def report(name, x, step=0.5):
    mean_rr = float(np.mean(x))
    v, f_step = variogram(x, mean_rr, step)
    vlf, lf, hf, edges = sums(v, f_step)
    t = vlf + lf + hf
    print(f"{name}: N={len(x)} mean={mean_rr!r} lags={len(v) - 1} edges={edges}")
    print(f"  VLF={vlf:.10f} LF={lf:.10f} HF={hf:.10f} total={t:.10f}")
    print(f"  %: {vlf / t * 100:.3f} {lf / t * 100:.3f} {hf / t * 100:.3f}  n.u.: {lf / (lf + hf) * 100:.3f} "
          f"{hf / (lf + hf) * 100:.3f}  LF/HF {lf / hf:.4f}  VLF/(LF+HF) {vlf / (lf + hf):.4f}")
    for m in (1, 2, 7, 100, len(v) - 1):
        print(f"  V[{m}] = {v[m]!r}  f = {m * f_step:.8f}")


# Beats alternating 1000 and 1048 ms.
for n in (409, 410):
    report(f"alternating {n}", np.array([1000.0 if j % 2 == 0 else 1048.0 for j in range(n)]))

# An irregular integer series (exact in 32-bit floats): x[j] = 700 + (7919 j mod 211) + 40 ((j div 3) mod 2).
j = np.arange(1000)
report("irregular 1000", (700 + (7919 * j) % 211 + 40 * ((j // 3) % 2)).astype(np.float64))
