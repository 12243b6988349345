#!/usr/bin/env python3
"""Reference for the one-channel binary conversion: 4000 samples from a fixed linear congruential
generator, each negated, times 1.7, plus the zero line -37 % of 4096, rounded half to even (Python's
round). Writes tests/fixtures/bin_gain_reference.txt: one line per sample, input TAB output."""
import os

def samples(n):
    state = 12345
    out = []
    for _ in range(n):
        state = (state * 1103515245 + 12345) % 2**31
        out.append(state % 2001 - 1000)
    return out

here = os.path.dirname(os.path.abspath(__file__))
path = os.path.join(here, '..', '..', 'fixtures', 'bin_gain_reference.txt')
with open(path, 'w') as f:
    zero = -37 * 4096 / 100
    for x in samples(4000):
        f.write('%d\t%d\n' % (x, round(-x * 1.7 + zero)))
