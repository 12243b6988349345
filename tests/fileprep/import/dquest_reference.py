#!/usr/bin/env python3
"""Writes a Dataquest A.R.T. recording laid out field by field from the format's description, and the
sample file expected from it (plain Python, round half to even):
  dquest.dat   channel block 5 bytes behind the header's position field, texts with zero bytes at
               the ends and inside, 4 segments of K = 1500 samples at 200 Hz with scale 2.5, then a
               fifth segment whose mark is not 31 (not converted).
  dquest_expected.txt: gain 0.8, zero line 10 %, inverted; one word a line, the trailer included."""
import os
import re
import struct

here = os.path.dirname(os.path.abspath(__file__))
fix = os.path.join(here, '..', '..', 'fixtures')


def lcg(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2**31
        yield state


def text(b):
    return bytes([len(b)]) + b


def segment(mark, k, rate, scale, samples):
    s = b'\x11' * 8 + bytes([mark]) + b'\0' * 10 + bytes([1]) + struct.pack('<HiIBf', rate, 77, k, 0, scale)
    assert len(s) == 35
    return s + struct.pack('<%dh' % len(samples), *samples)


p = 14
head = b'WD' + struct.pack('<HHI', 3, 2, p)
head = head.ljust(p + 1, b'\xee')
block = struct.pack('<ihIi', 512, 0, 9 * 3600 + 5 * 60 + 7 + 86400 * 3, 0)
block += text(b'\0\0ECG\0\0A\0') + text(b'Ward 3') + bytes([4]) + struct.pack('<i', 1)
block += text(b'ECG') + text(b'mV\0')
g = lcg(5)
K, F, SCALE = 1500, 200, 2.5
segs = [[next(g) % 40001 - 20000 for _ in range(K)] for _ in range(4)]
data = head + block + b''.join(segment(31, K, F, SCALE, s) for s in segs)
data += segment(32, K, F, SCALE, [1000] * K)
with open(os.path.join(fix, 'dquest.dat'), 'wb') as f:
    f.write(data)

scale = struct.unpack('<f', struct.pack('<f', SCALE))[0]
full = 32768 / scale
zero = full * 10 / 100
out = []
for s in segs:
    for r in s:
        x = -(r / scale)
        out.append(round((x * 0.8 + zero) * 2048 / full))
with open(os.path.join(fix, 'dquest_expected.txt'), 'w') as f:
    f.write(''.join('%d\n' % w for w in out + [F, F, 11, 111]))
