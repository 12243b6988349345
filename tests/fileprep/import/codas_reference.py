#!/usr/bin/env python3
"""Writes two CODAS/WinDAQ recordings laid out field by field from the format's description, with the
sample files and marker files expected from them (plain Python, round half to even):
  codas.WDQ   3 channels (first word 0x0123: only its low 5 bits count), entries of 36 bytes, 4200
              frames at dt = 0.004 s; channel 1 full-scale code 3 / gain code 0, channel 2 codes 0 / 9,
              channel 3 code 7 (unknown); 7 marker values (0 and -(D div 2 div N) are none), two
              marker texts for five markers, annotations for two channels.
              codas_ch2_expected.txt: channel 2, gain 1.7, zero line 15 %, inverted.
              codas_ch1_expected.txt: channel 1, gain 1, zero 0: Round(x / 16).
              codas_expected.ema: the marker file.
  codas_many.WDQ  1 channel, 4000 frames, 300 markers 1..300 -> codas_many_expected.ema (first 255).
Expected sample files: one word a line, the trailer included."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
fix = os.path.join(here, '..', '..', 'fixtures')
FS = [5000, 10000, 2500, 2048, 1280, 500000, 1000000]
GAIN = [1, 2, 5, 10, 50, 100, 500, 1000, 4, 8, 20, 200, 10000, 100000]


def lcg(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2**31
        yield state


def recording(first_word, entries, E, frames, dt, opened, markers, annotations, texts):
    n = len(entries)
    H = 110 + E * n + 2
    D = len(frames) * n * 2
    mk = b''.join(struct.pack('<i', v) for v in markers)
    ann = b''.join(a.encode() + b'\0' for a in annotations)
    h = struct.pack('<HHBBHIIH', first_word, 0, 0, E, H, D, len(mk), len(ann))
    h = h.ljust(28, b'\0') + struct.pack('<dI', dt, opened)
    h = h.ljust(110, b'\0')
    for units, fs_code, g_code in entries:
        e = b'\0' * 24 + units.ljust(6, b'\0')[:6] + b'\0' * 3 + bytes([fs_code << 4 | g_code])
        h += e.ljust(E, b'\0')
    h += struct.pack('<H', 0x8001)
    assert len(h) == H
    data = b''.join(struct.pack('<%dh' % n, *f) for f in frames)
    return h + data + mk + ann + b''.join(t.encode() + b'\0' for t in texts), D


def convert(xs, fs, g, gain, zero_pct, invert, rate):
    R = 2 * fs / (1000 * g)
    Z = zero_pct * R / 100
    out = []
    for x in xs:
        if invert:
            x = -x
        y = x * fs / (32768000.0 * g) * gain + Z
        out.append(round(y * 4096 / R))
    return out + [rate, rate, 11, 111]


def ema(values, dt, D, n, texts):
    lowest = -(D // 2 // n)
    lines = []
    for v in values:
        if v != 0 and v > lowest:
            lines.append(abs(v * dt))
    lines = lines[:255]
    return ''.join('%.15g\t%s\r\n' % (t * 1000, texts[j] if j < len(texts) else '') for j, t in enumerate(lines))


def write(name, data, mode='wb'):
    with open(os.path.join(fix, name), mode, newline='' if mode == 'w' else None) as f:
        f.write(data)


def words(name, ws):
    write(name, ''.join('%d\n' % w for w in ws), 'w')


g = lcg(99)
frames = [(next(g) % 30001 - 15000, next(g) % 20001 - 10000, next(g) % 101) for _ in range(4200)]
entries = [(b'mV', 3, 0), (b'mmHgXYZ', 0, 9), (b'V', 7, 0)]
markers = [0, 500, -1200, -4200, -4201, 3999, 7]
texts = ['R wave', 'Exercise start']
dt = 0.004
data, D = recording(0x0123, entries, 36, frames, dt, 1765703107, markers, ['ECG lead II', 'Pressure'], texts)
write('codas.WDQ', data)
words('codas_ch2_expected.txt', convert([f[1] for f in frames], FS[0], GAIN[9], 1.7, 15, True, 250))
words('codas_ch1_expected.txt', convert([f[0] for f in frames], FS[3], GAIN[0], 1.0, 0, False, 250))
write('codas_expected.ema', ema(markers, dt, D, 3, texts), 'w')

frames = [(next(g) % 2001 - 1000,) for _ in range(4000)]
markers = list(range(1, 301))
texts = ['m%d' % i for i in range(1, 301)]
data, D = recording(1, [(b'mV', 0, 0)], 34, frames, 0.002, 0, markers, [], texts)
write('codas_many.WDQ', data)
write('codas_many_expected.ema', ema(markers, 0.002, D, 1, texts), 'w')
print((1765703107 % 86400) // 3600, (1765703107 % 3600) // 60, 1765703107 % 60)
