#!/usr/bin/env python3
"""Writes a Data Translation RAW recording: a 7-byte header (an odd offset: the data starts at byte
6), then 4100 frames of 3 channels of 16-bit little-endian samples and one word of a cut frame.
raw_expected.txt: ECG channel 2 with gain 1.5, Round(sample x 1.5) half to even (Python's round),
rate 500; one word a line, the trailer included."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
fix = os.path.join(here, '..', '..', 'fixtures')
state = 31
frames = []
for _ in range(4100):
    f = []
    for _ in range(3):
        state = (state * 1103515245 + 12345) % 2**31
        f.append(state % 20001 - 10000)
    frames.append(f)
data = b'HDR\0\0\0' + b''.join(struct.pack('<3h', *f) for f in frames) + struct.pack('<h', 99)
with open(os.path.join(fix, 'raw3.dat'), 'wb') as f:
    f.write(data)
with open(os.path.join(fix, 'raw3_expected.txt'), 'w') as f:
    f.write(''.join('%d\n' % round(fr[1] * 1.5) for fr in frames) + '500\n500\n11\n111\n')
