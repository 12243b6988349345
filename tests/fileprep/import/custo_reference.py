#!/usr/bin/python3
"""Reference for the Custo med conversion, written with numpy from the format's own description:
60000 frames of nine 32-bit values from a fixed linear congruential generator, the twelve leads
(halves truncated toward zero), each lead less its mean over the first 10000 frames rounded half to
even, negated when inverting, times the gain, plus zero adjustment x 2048 / 100, rounded half to even
and limited to -32768..32767. Writes tests/fixtures/custo_reference.txt: per case a line
"case lead gain zero invert", then "index TAB word" lines for the sampled indices."""
import os
import numpy as np

FRAMES = 60000

def values(n):
    state = 4242
    out = np.empty(n, dtype=np.int64)
    for i in range(n):
        state = (state * 1103515245 + 12345) % 2**31
        out[i] = state % 40001 - 20000
    return out

def trunc_half(x):
    return np.sign(x) * (np.abs(x) // 2)

v = values(FRAMES * 9).reshape(FRAMES, 9)
a, b, c = v[:, 0], v[:, 1], v[:, 2]
leads = [b - a, c - a, c - b, a - trunc_half(b + c), b - trunc_half(a + c), c - trunc_half(a + b)]
leads += [v[:, 3 + i] for i in range(6)]
means = [np.round(l[:10000].sum() / 10000.0) for l in leads]  # numpy rounds half to even

cases = [(1, 1.0, 0, 0), (4, 1.7, -37, 1), (9, 0.25, 12, 0), (6, 3.0, 0, 0)]
idx = list(range(0, 40)) + list(range(9990, 10010)) + list(range(FRAMES - 40, FRAMES))
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, '..', '..', 'fixtures', 'custo_reference.txt'), 'w') as f:
    f.write('means %s\n' % ' '.join('%d' % m for m in means))
    for lead, gain, zero, inv in cases:
        x = (leads[lead - 1] - means[lead - 1]).astype(np.float64)
        if inv:
            x = -x
        y = np.clip(np.round(x * gain + zero * 2048 / 100), -32768, 32767).astype(np.int64)
        f.write('case %d %s %d %d\n' % (lead, repr(gain), zero, inv))
        for i in idx:
            f.write('%d\t%d\n' % (i, y[i]))
