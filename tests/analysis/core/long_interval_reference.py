#!/usr/bin/python3
"""Reference series for records with one long interval, from scipy's natural cubic spline over the
whole record, not over windows. Run by test_resample.cpp.

  long_interval_reference.py IN OUT

IN holds one record a line: the index B of the beat that ends the long interval, then the RR values
(ms) of beats 0..N (beat 0 at 0 s). Beat times are accumulated in 32-bit floats, as the reader does.
OUT gets one line a record: the time of the first sample (s), the number of grid points, then the
value at each grid point every 0.5 s up to the last before beat N:
  - before beat B: CubicSpline (bc_type='natural') through beats 1..B (one beat: its RR);
  - from beat B to beat B + 1: the RR of beat B + 1;
  - from beat B + 1 on: CubicSpline through beats B + 1..N.
The first sample lies at the first grid point at or after beat 1, or at 0.5 s when B is 1 (the
interval before the first beat).
"""
import sys

import numpy as np
from scipy.interpolate import CubicSpline

STEP = 0.5


def spline(t, y):
    if len(t) == 1:
        return lambda x: np.full(len(x), float(y[0]))
    return CubicSpline(t, y, bc_type='natural')


def reference(b, rr):
    rr = np.array(rr, dtype=np.float32)
    times = [np.float32(0)]
    for v in rr[1:]:
        times.append(np.float32(float(times[-1]) + float(v) / 1000.0))
    t = np.array(times, dtype=np.float64)
    n = len(rr) - 1
    y = rr.astype(np.float64)
    first = STEP if b == 1 else np.ceil(t[1] / STEP) * STEP
    grid = np.arange(first, t[n], STEP)
    grid = grid[grid < t[n]]
    out = np.empty(len(grid))
    before = grid < t[b]
    out[before] = spline(t[1:b + 1], y[1:b + 1])(grid[before])
    if b < n:
        gap = (grid >= t[b]) & (grid < t[b + 1])
        out[gap] = y[b + 1]
        after = grid >= t[b + 1]
        out[after] = spline(t[b + 1:], y[b + 1:])(grid[after])
    return first, out


def main():
    src, dst = sys.argv[1], sys.argv[2]
    with open(src) as f, open(dst, 'w') as g:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            first, out = reference(int(fields[0]), [float(v) for v in fields[1:]])
            g.write(f'{first:.1f} {len(out)} ' + ' '.join(f'{v:.4f}' for v in out) + '\n')


if __name__ == '__main__':
    main()
