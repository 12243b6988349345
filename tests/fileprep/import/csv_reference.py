#!/usr/bin/env python3
"""Writes a Cardiax CSV export: 4200 lines of 3 columns separated by ";" (CR LF line ends), column 2
with decimal values in some lines. csv_expected.txt: column 2, gain 0.5, zero line -10 % of 4096,
inverted, rate 1000; Round half to even (Python's round); one word a line, the trailer included."""
import os

here = os.path.dirname(os.path.abspath(__file__))
fix = os.path.join(here, '..', '..', 'fixtures')
state = 8
lines, out = [], []
for i in range(4200):
    vals = []
    for _ in range(3):
        state = (state * 1103515245 + 12345) % 2**31
        vals.append(state % 4001 - 2000)
    text2 = str(vals[1])
    if i >= 4000 and i % 3 == 0:
        text2 = '%d.25' % vals[1]
        v = float(text2)
    else:
        v = float(vals[1])
    lines.append('%d;%s;%d' % (vals[0], text2, vals[2]))
    out.append(round(-v * 0.5 + -10 * 4096 / 100))
with open(os.path.join(fix, 'cardiax.csv'), 'w', newline='') as f:
    f.write(''.join(l + '\r\n' for l in lines))
with open(os.path.join(fix, 'cardiax_expected.txt'), 'w') as f:
    f.write(''.join('%d\n' % w for w in out + [1000, 1000, 11, 111]))
