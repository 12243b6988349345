#!/usr/bin/env python3
"""Writes a Vitaport and an Embla recording laid out from the formats' description, with the sample
files expected from them (plain Python, round half to even, every sample clamped alike: above 32767
it becomes 32766, below -32767 it becomes -32766):
  vitaport.VPD   100 bytes before the samples, 6000 samples high byte first and one odd byte; the
                 first sample 0xFFFF, values 0x0000 and 0xFFFF spread in.
                 vitaport_256_expected.txt: 12 bit, 256 Hz, gain 1.5, offset 100 (doubled at 512 Hz).
                 vitaport_512_expected.txt: 12 bit, 512 Hz, gain 16, offset 100 (clamped often).
                 vitaport_1024_expected.txt: 16 bit, 1024 Hz, gain 0.75, offset 100 (every second).
  embla.EBM      50 samples before the recording, 12000 samples low byte first, -32768 and 32767
                 among them, and one odd byte.
                 embla_expected.txt: gain 1.25, offset 50, 200 Hz.
Expected sample files: one word a line, the trailer included."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
fix = os.path.join(here, '..', '..', 'fixtures')


def lcg(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2**31
        yield state


def clamp(v):
    if v > 32767:
        return 32766
    if v < -32767:
        return -32766
    return v


def toward_zero(a, b):
    q = abs(a) // b
    return q if a >= 0 else -q


def vitaport(raw, gain, divisor, rate):
    vals = [clamp(toward_zero(round((u - divisor * 2048) * gain), divisor)) for u in raw]
    if rate == 1024:
        vals = vals[::2]
    out = [vals[0]]
    for p, c in zip(vals, vals[1:]):
        if rate == 256:
            out.append(p + toward_zero(c - p, 2))
        out.append(c)
    return out + [512, 512, 11, 111]


def embla(xs, gain, rate):
    return [clamp(round(x * gain)) for x in xs] + [rate, rate, 11, 111]


def write(name, data, mode='wb'):
    with open(os.path.join(fix, name), mode, newline='' if mode == 'w' else None) as f:
        f.write(data)


def words(name, ws):
    write(name, ''.join('%d\n' % w for w in ws), 'w')


g = lcg(512)
raw = [next(g) % 65536 if i % 7 else next(g) % 4096 for i in range(6000)]
raw[0] = 0xFFFF
for i in range(10, 6000, 997):
    raw[i] = 0
    raw[i + 1] = 0xFFFF
write('vitaport.VPD', bytes(range(100)) + b''.join(struct.pack('>H', u) for u in raw) + b'\x7f')
words('vitaport_256_expected.txt', vitaport(raw, 1.5, 1, 256))
words('vitaport_512_expected.txt', vitaport(raw, 16, 1, 512))
words('vitaport_1024_expected.txt', vitaport(raw, 0.75, 16, 1024))

xs = [next(g) % 65536 - 32768 for _ in range(12000)]
xs[0], xs[1], xs[2], xs[3] = -32768, 32767, 2, -6
write('embla.EBM', b'\x55' * 100 + b''.join(struct.pack('<h', x) for x in xs) + b'\x01')
words('embla_expected.txt', embla(xs, 1.25, 200))
