#!/usr/bin/python3
"""Reference values for the resampling tests from scipy's natural cubic spline
(scipy.interpolate.CubicSpline, bc_type='natural', float64) through the beats of each window.

  resample_reference.py            prints the tables pasted into test_resample.cpp
  resample_reference.py IN OUT     IN: one record a line, the RR values (ms) of beats 0..N;
                                   OUT: one line a record, the number of samples, then the samples

The windowing (30 s windows every 20 s at a 0.5 s step, knots at the beat times accumulated in
32-bit floats, grid points in 32-bit floats) is written out here again from its description. A
window hands every one of its knots after the next window's start on to that window, the beat that
ended its own collection too, so a beat that ends a pause stays in every window with grid points
before it. A beat less than 0.02 s after the last knot (an RR of 0, negative or below any heart's,
after beat 1) is no knot: the beats are filtered so before the windows are made, and the knots keep the
times the RRs of every beat add up to.
"""
import sys

import numpy as np
from scipy.interpolate import CubicSpline

f32 = np.float32


def beat_times(rr):
    t = [f32(0)]
    for v in rr[1:]:
        t.append(f32(float(t[-1]) + float(f32(v)) / 1000.0))
    return t


def spline(X, Y):
    n = len(X) - 1
    xs = [float(X[0])]
    for k in range(n):
        h = float(X[k + 1]) - float(X[k])
        least = float(f32(0.0001))
        xs.append(xs[-1] + (h if h >= least else least))
    cs = CubicSpline(xs, [float(y) for y in Y], bc_type='natural')

    def at(t):
        k = next(k for k in range(n) if X[k] <= t < X[k + 1])
        return float(cs(xs[k] + (float(t) - float(X[k]))))
    return at


def resample(rr, step=0.5):
    rr = [f32(v) for v in rr]
    T = beat_times(rr)
    N = len(rr) - 1
    tend = T[N]
    least = f32(0.02)
    keep = [0]
    for i in range(1, N + 1):
        if i > 1 and not f32(float(T[i]) - float(T[keep[-1]])) >= least:
            continue
        keep.append(i)
    rr = [rr[i] for i in keep]
    T = [T[i] for i in keep]
    N = len(rr) - 1
    k = round(0.5 / step)
    W = 30.0 / k
    S = 2 * W / 3
    out = []
    state = {'b': 0, 'ran_out': False}

    def collect(X, Y, tau, end):
        while True:
            if state['b'] + 1 > N:
                state['ran_out'] = True
                return
            state['b'] += 1
            b = state['b']
            tau = T[b]
            X.append(tau)
            Y.append(rr[b])
            if tau > end:
                return

    def handed_on(X, Y, w):
        return [(x, y) for x, y in zip(X, Y) if x > (w + 1) * S]

    def sample(X, Y, w, j0):
        n = len(X) - 1
        end_rr = rr[state['b']]
        at = spline(X, Y) if n >= 1 else None
        for j in range(j0, 51):
            t = f32(f32(w * S) + f32(j * step))
            if not t < tend:
                break
            if t < X[0]:
                if w == 0:
                    continue
                y = float(Y[0])
            elif n == 0:
                y = float(Y[0])
            elif not t < X[n]:
                y = float(Y[n])
            else:
                y = at(t)
            if w == 0:
                if y < 0:
                    y = float(Y[0])
                if end_rr == 0:
                    y = float(Y[0])
                if float(end_rr) == step:
                    y = float(Y[1 if n >= 1 else 0])
            out.append(y)

    X, Y = [], []
    collect(X, Y, f32(0), W)
    sample(X, Y, 0, 0)
    carry = handed_on(X, Y, 0)
    w = 0
    while carry:
        w += 1
        X = [c[0] for c in carry]
        Y = [c[1] for c in carry]
        if not state['ran_out']:
            collect(X, Y, X[-1], w * S + W)
        sample(X, Y, w, 11)
        carry = handed_on(X, Y, w)
        if state['ran_out']:
            break
    return out


def varying(n):
    # Integer RR values so that both sides start from the same numbers.
    return [800 + ((i * 37) % 23 - 11) * 9 + ((i * i) % 7) * 5 for i in range(n + 1)]


def near_zero_start(third):
    # Beat 1 (1.4e-45 ms) lies at 0 s in 32-bit floats, beats 2 and 3 within 2e-33 s of it.
    rr = varying(70)
    rr[1], rr[2], rr[3] = 1.4e-45, 1e-30, third
    return rr


def step_back_to_zero():
    # 31 beats of 1000 ms, one of -31000 ms back to 0 s in the second window, then the same
    # near-zero intervals and 80 beats of 800 ms.
    return [1000] * 32 + [-31000, 1e-30, 1.4e-45, 1e-30] + [800] * 80


def show(name, v):
    print(f'// {name}: {len(v)} samples')
    for i in range(0, len(v), 6):
        print('    ' + ', '.join(f'{x:.4f}' for x in v[i:i + 6]) + ',')


def main():
    src, dst = sys.argv[1], sys.argv[2]
    with open(src) as f, open(dst, 'w') as g:
        for line in f:
            if line.split():
                out = resample([float(v) for v in line.split()])
                g.write(f'{len(out)} ' + ' '.join(f'{v:.4f}' for v in out) + '\n')


def tables():
    show('varying, 70 beats', resample(varying(70)))
    rr = varying(70)
    rr[45] = 0
    show('varying, 70 beats, beat 45 has RR 0', resample(rr))
    rr = varying(40)
    rr[10] = 0
    show('varying, 40 beats, beat 10 has RR 0', resample(rr))
    show('varying, 20 beats', resample(varying(20)))
    show('varying, 30 beats', resample(varying(30)))
    show('varying, 70 beats, RR 1.4e-45, 1e-30, 1e-30 at beats 1..3', resample(near_zero_start(1e-30)))
    rr = near_zero_start(1.4e-45)
    rr[40] = 1e-30
    show('varying, 70 beats, RR 1.4e-45, 1e-30, 1.4e-45 at beats 1..3, 1e-30 at beat 40', resample(rr))
    show('a step back to 0 s, then near-zero and denormal intervals', resample(step_back_to_zero()))


if __name__ == '__main__':
    if len(sys.argv) == 3:
        main()
    else:
        tables()
