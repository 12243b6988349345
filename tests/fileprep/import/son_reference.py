#!/usr/bin/python3
"""Writes a CED SON recording laid out field by field from the format's description, with the sample
files expected from it (plain Python, round half to even), and reads the recording back with
neo's Spike2RawIO as an independent check of the layout: its channels, rates, scales, offsets and
raw samples must equal what was written.
  son.smr   system 3, 2 us per time unit, 5 time units per tick, created 14.12.2026 9:05:07.37,
            5 channels:
            1 waveform "ECG" (title field "ECGlead", length 3), comment "Lead II", scale 2.5,
              offset 0.1, "mV", divide 200 (500 Hz), 4500 samples in blocks of 1000 whose chain runs
              in another order than the file;
            2 event (rise) channel, one block of three ticks;
            3 waveform "Resp", scale 1, offset -0.5, "V", divide 400 (250 Hz), 4200 samples in
              blocks of 700;
            4 switched off;
            5 waveform "Short", divide 400, 1500 samples in blocks of 600.
            son_ch1_expected.txt: channel 1, gain 1.3, zero line -10 %, inverted.
            son_ch3_expected.txt: channel 3, gain 1, zero line 0.
Expected sample files: one word a line, the trailer included.
Run by hand only (no test runs it), so tools/install-deps leaves neo out; on Debian 12 get it once
with `sudo apt-get install python3-neo`, then run `python3 tests/fileprep/import/son_reference.py`."""
import os
import struct

import numpy as np
from neo.rawio import Spike2RawIO

here = os.path.dirname(os.path.abspath(__file__))
fix = os.path.join(here, '..', '..', 'fixtures')
US_PER_TIME, TIME_PER_ADC = 2, 5


def lcg(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2**31
        yield state


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def text(length, field, width):
    return bytes([length]) + field.ljust(width, b'\0')[:width]


def file_header(channels):
    h = struct.pack('<h', 3) + b'(C) CED 87' + b'PramoTst'
    h += struct.pack('<HHhih', US_PER_TIME, TIME_PER_ADC, 0, 0, channels)
    h += struct.pack('<hhhh', 140, 0, 0, 0) + struct.pack('<i', 0) + b'\0' * 8
    h += bytes([37, 7, 5, 9, 14, 12]) + struct.pack('<H', 2026)
    h = h.ljust(112, b'\0') + text(17, b'\0\0Sinus rhythm\0\0\0test', 79)
    return h.ljust(512, b'\0')


def channel_header(first, last, blocks, max_per_block, comment, title, ideal, kind, scale, offset, units, divide):
    h = struct.pack('<hiiiH', 0, -1, first, last, blocks) + struct.pack('<hhhhH', 0, 0, 0, 2, max_per_block)
    h += text(len(comment), comment, 71) + struct.pack('<iih', 0, divide, 0)
    h += text(title[0], title[1], 9) + struct.pack('<f', ideal) + bytes([kind, 0])
    h += struct.pack('<ff', scale, offset) + text(len(units), units, 5) + struct.pack('<H', divide)
    assert len(h) == 140
    return h


def block(prev, nxt, start, end, chan, payload, n):
    return struct.pack('<iiiihH', prev, nxt, start, end, chan, n) + payload


def convert(xs, scale, offset, gain, zero_pct, invert, rate):
    scale, offset = f32(scale), f32(offset)
    R = abs(5 * scale + offset) + abs(offset - 5 * scale)
    Z = zero_pct * R / 100
    out = []
    for x in xs:
        if invert:
            x = -x
        y = gain * x * scale * 10 / 65535 + offset + Z
        out.append(round(y * 4096 / R))
    return out + [rate, rate, 11, 111]


g = lcg(31)
waves = {1: ([next(g) % 40001 - 20000 for _ in range(4500)], 1000, 200),
         3: ([next(g) % 20001 - 10000 for _ in range(4200)], 700, 400),
         5: ([next(g) % 2001 - 1000 for _ in range(1500)], 600, 400)}

# Blocks of each waveform channel, then the file order: channel 1's second block is stored last.
pieces = []  # (channel, index in chain, samples, start tick)
for c, (xs, per, divide) in waves.items():
    for k in range(0, len(xs), per):
        pieces.append((c, k // per, xs[k:k + per], k * divide * TIME_PER_ADC))
order = sorted(pieces, key=lambda p: (p[1], p[0]))
moved = next(p for p in order if p[0] == 1 and p[1] == 1)
order.remove(moved)
order.append(moved)
order.insert(2, (2, 0, None, 0))  # the event channel's block

base = 512 + 5 * 140
offsets, at = {}, base
for p in order:
    offsets[(p[0], p[1])] = at
    at += 20 + (12 if p[2] is None else 2 * len(p[2]))

body = b''
for c, k, xs, start in order:
    if xs is None:
        body += block(-1, -1, 100, 900, c - 1, struct.pack('<iii', 100, 500, 900), 3)
        continue
    divide = waves[c][2]
    prev = offsets.get((c, k - 1), -1)
    nxt = offsets.get((c, k + 1), -1)
    end = start + (len(xs) - 1) * divide * TIME_PER_ADC
    body += block(prev, nxt, start, end, c - 1, struct.pack('<%dh' % len(xs), *xs), len(xs))


def chain(c):
    n = sum(1 for p in pieces if p[0] == c)
    return offsets[(c, 0)], offsets[(c, n - 1)], n


hdr = file_header(5)
f1, l1, n1 = chain(1)
f3, l3, n3 = chain(3)
f5, l5, n5 = chain(5)
hdr += channel_header(f1, l1, n1, 1000, b'Lead II', (3, b'ECGlead'), 499.5, 1, 2.5, 0.1, b'mV', 200)
hdr += channel_header(offsets[(2, 0)], offsets[(2, 0)], 1, 3, b'Keys', (4, b'Keys'), 0, 3, 0, 0, b'', 0)
hdr += channel_header(f3, l3, n3, 700, b'Belt', (4, b'Resp'), 250, 1, 1.0, -0.5, b'V', 400)
hdr += channel_header(-1, -1, 0, 0, b'', (0, b''), 0, 0, 0, 0, b'', 0)
hdr += channel_header(f5, l5, n5, 600, b'Short chain', (5, b'Short'), 250, 1, 1.0, 0.0, b'uV', 400)
data = hdr + body
path = os.path.join(fix, 'son.smr')
with open(path, 'wb') as f:
    f.write(data)


def words(name, ws):
    with open(os.path.join(fix, name), 'w') as f:
        f.write(''.join('%d\n' % w for w in ws))


words('son_ch1_expected.txt', convert(waves[1][0], 2.5, 0.1, 1.3, -10, True, 500))
words('son_ch3_expected.txt', convert(waves[3][0], 1.0, -0.5, 1.0, 0, False, 250))

# The independent reading.
io = Spike2RawIO(filename=path, try_signal_grouping=False)
io.parse_header()
sig = io.header['signal_channels']
expect = {'ECG': (waves[1][0], 500.0, 2.5, 0.1, 'mV'), 'Resp': (waves[3][0], 250.0, 1.0, -0.5, 'V'),
          'Short': (waves[5][0], 250.0, 1.0, 0.0, 'uV')}
assert sorted(sig['name']) == sorted(expect), sig['name']
for i, s in enumerate(sig):
    xs, rate, scale, offset, units = expect[s['name']]
    assert abs(s['sampling_rate'] - rate) < 1e-9, (s['name'], s['sampling_rate'])
    assert np.isclose(s['gain'] * 6553.6, f32(scale)) and np.isclose(s['offset'], f32(offset)), s
    assert s['units'] == units, s
    raw = io.get_analogsignal_chunk(block_index=0, seg_index=0, stream_index=i)
    assert list(raw[:, 0]) == xs, s['name']
assert [e['name'] for e in io.header['event_channels']] == ['Keys']
print('son.smr read by Spike2RawIO:', ', '.join('%s %g Hz' % (s['name'], s['sampling_rate']) for s in sig))
