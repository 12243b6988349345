#!/usr/bin/env python3
"""Writes two AcqKnowledge recordings (layout before 4.0) laid out field by field from the format's
description, with the sample files and marker files expected from them (plain Python, round half to
even):
  acq.acq       version 38, sample interval 3 ms (333.33 Hz, trailer 333), 3 channels with headers of
                252, 108 and 160 bytes, a foreign-data block of 10 bytes, 4200 frames:
                channel 1: 16-bit, binary, amplitude scale 0.000305 and offset 0.1, F = 2 x 5 + 0 = 10;
                channel 2: 64-bit float, amplitude scale and offset stored but not applied, F = 2 x 2 + 1 = 5;
                channel 3: 16-bit with volt scale and offset 0 (F = 0).
                5 markers: a text of 300 bytes (256 kept), an empty text, a text with a line break.
                acq_ch1_expected.txt: channel 1, gain 1.7, zero line 15 %, inverted.
                acq_ch2_expected.txt: channel 2, gain 0.9, zero line -20 %.
                acq_expected.ema: the marker file (index / 333 x 1000 in whole ms, TAB, text, CR LF).
  acq_many.acq  1 channel of 64-bit floats, 2 ms, 4000 frames, 300 markers -> acq_many_expected.ema (255 lines).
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


def channel_header(length, number, comment, vofs, vscale, units, samples, ascale, aofs):
    h = struct.pack('<iH', length, number) + comment.ljust(40, b'\0')[:40] + b'\x07' * 6
    h += struct.pack('<dd', vofs, vscale) + units.ljust(20, b'\0')[:20]
    h += struct.pack('<idd', samples, ascale, aofs)
    assert len(h) == 108
    return h.ljust(length, b'\xee')


def recording(version, interval, channels, sizes, frames, markers):
    """channels: channel_header arguments; sizes: (size, type) a channel; frames: tuples of values."""
    g = struct.pack('<HiiH', 0x28, version, 256, len(channels)) + b'\0' * 4 + struct.pack('<d', interval)
    data = g.ljust(256, b'\0')
    for c in channels:
        data += channel_header(*c)
    data += struct.pack('<HH', 10, 0x1234) + b'\x55' * 6
    for size, typ in sizes:
        data += struct.pack('<HH', size, typ)
    for f in frames:
        for (size, _), v in zip(sizes, f):
            data += struct.pack('<h', v) if size == 2 else struct.pack('<d', v)
    data += struct.pack('<II', 0, len(markers))
    for index, text in markers:
        data += struct.pack('<IHHHH', index, 1, 2, 3, len(text)) + text + b'\0'
    return data


def convert(values, binary, ascale, aofs, F, gain, zero_pct, invert, rate):
    Z = zero_pct * F / 100
    out = []
    for v in values:
        if invert:
            v = -v
        if binary:
            v = v * ascale + aofs
        out.append(round((v * gain + Z) * 2048 / F))
    return out + [rate, rate, 11, 111]


def ema(markers, rate):
    lines = []
    for index, text in markers[:255]:
        text = text[:256].replace(b'\r', b' ').replace(b'\n', b' ')
        lines.append(b'%.0f\t' % (index / rate * 1000) + text + b'\r\n')
    return b''.join(lines)


def write(name, data):
    with open(os.path.join(fix, name), 'wb') as f:
        f.write(data)


def words(name, ws):
    write(name, ''.join('%d\n' % w for w in ws).encode())


g = lcg(7)
frames = [(next(g) % 30001 - 15000, (next(g) % 4401 - 2200) / 1000.0, next(g) % 2) for _ in range(4200)]
channels = [(252, 0, b'ECG Lead II\x01(x)', 0.0, 5.0, b'mV', 4200, 0.000305, 0.1),
            (108, 1, b'Resp. belt, chest+', 1.0, 2.0, b'Volts', 4200, 2.0, 7.0),
            (160, 5, b'Event', 0.0, 0.0, b'V', 4200, 1.0, 0.0)]
sizes = [(2, 2), (8, 1), (2, 2)]
markers = [(100, b'R wave'), (0, b''), (3999, b'x' * 299 + b'y'), (4100, b'Line\r\nbreak'), (1234567, b'late +,-.')]
write('acq.acq', recording(38, 3.0, channels, sizes, frames, markers))
rate = round(1000 / 3.0)
words('acq_ch1_expected.txt', convert([f[0] for f in frames], True, 0.000305, 0.1, 10.0, 1.7, 15, True, rate))
words('acq_ch2_expected.txt', convert([f[1] for f in frames], False, 2.0, 7.0, 5.0, 0.9, -20, False, rate))
write('acq_expected.ema', ema(markers, rate))

frames = [((next(g) % 2001 - 1000) / 1000.0,) for _ in range(4000)]
markers = [(10 * k, b'm%d' % k) for k in range(1, 301)]
write('acq_many.acq', recording(31, 2.0, [(108, 0, b'ECG', 0.0, 1.0, b'mV', 4000, 1.0, 0.0)], [(8, 1)], frames, markers))
write('acq_many_expected.ema', ema(markers, 500))
