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
                Channel 1's header holds a sample divider of 0 at byte 250 (every tick, as 1).
  acq_many.acq  1 channel of 64-bit floats, 2 ms, 4000 frames, 300 markers -> acq_many_expected.ema (255 lines).
  acq_dividers.acq  version 38, base rate 2000 Hz (0.5 ms), 9001 ticks, 4 channels with sample dividers
                (byte 250 of the channel header), interleaved tick by tick: at tick t every channel whose
                divider divides t and whose buffer length is not reached gives its next sample:
                channel 1 "Pulse": 16-bit, divider 1, 9001 samples, sample k = (k % 1600) x 5 - 4000 + k // 1600;
                channel 2 "EKG":   16-bit, divider 2, 4501 samples (1000 Hz), sample k = (k % 800) x 10 - 4000
                                   + k // 800, and 12000 where k % 800 = 100 (an R wave every 0.8 s);
                channel 3 "Temp":  64-bit, divider 512, 18 samples (3.90625 Hz), sample k = (100 k - 900) / 1024;
                channel 4 "Resp":  64-bit, divider 1, 8990 samples, sample k = ((13 k) % 4001 - 2000) / 1024:
                                   it ends 11 ticks before the others, so the last ticks hold channels 1 and 2 only.
                Channels 1 and 2: volt scale 1024, amplitude scale 1 (F = 2048), so a converted word (gain 1,
                zero line 0) is the stored value; channels 3 and 4: volt scale 1 (F = 2), a word is 1024 x value.
                Markers at ticks 0, 8618 and 9000 -> 0, 4309 and 4500 ms (tick / 2000 x 1000).
                acq_div_ch<c>_expected.txt: channel c converted, trailer Round(2000 / divider).
  acq_compressed.acq  the same recording as version 41 with a graph header of 2048 bytes whose
                "compressed" flag (32-bit, byte 1936) is 1: refused.
  acq_few_beats.acq  version 38, 1 ms (1000 Hz), one 16-bit channel "ECG" of 62,000 samples (62 s), volt
                scale 1024, amplitude scale 1 (F = 2048: a converted word is the stored value), no markers.
                A clean ECG (no noise): P, Q, R, S and T as Gaussian bumps, R 600 units high, beats 0.85 s
                +- 0.04 s apart (72 a minute, 73 beats), on the offset of a DC-coupled amplifier that
                drifts with breathing: -385 + 40 sin(2 pi t / 31 s) units. An R peak thus reaches 175 to
                255 units; the detector takes a candidate only from a scaled sample of 248 on, so without
                the band-pass it finds only the beats at the crests of the drift. The band-pass removes
                the offset and finds the beats.
  acq_mac.acq   acq_many.acq's header and channel written high byte first, as AcqKnowledge 3 on a
                Macintosh writes it: refused for its byte order.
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


def channel_header(length, number, comment, vofs, vscale, units, samples, ascale, aofs, divider=0, order='<'):
    h = struct.pack(order + 'iH', length, number) + comment.ljust(40, b'\0')[:40] + b'\x07' * 6
    h += struct.pack(order + 'dd', vofs, vscale) + units.ljust(20, b'\0')[:20]
    h += struct.pack(order + 'idd', samples, ascale, aofs)
    assert len(h) == 108
    h = h.ljust(length, b'\xee')
    if length >= 252:
        h = h[:250] + struct.pack(order + 'H', divider) + h[252:]
    return h


def recording(version, interval, channels, sizes, frames, markers, graph=256, compressed=None, order='<'):
    """channels: channel_header arguments; sizes: (size, type) a channel; frames: tuples of values, or
    bytes already interleaved; order: '<' little endian, '>' high byte first."""
    o = order
    g = struct.pack(o + 'HiiH', 0x28, version, graph, len(channels)) + b'\0' * 4 + struct.pack(o + 'd', interval)
    data = g.ljust(graph, b'\0')
    if compressed is not None:
        data = data[:1936] + struct.pack(o + 'i', compressed) + data[1940:]
    for c in channels:
        data += channel_header(*c, order=o)
    data += struct.pack(o + 'HH', 10, 0x1234) + b'\x55' * 6
    for size, typ in sizes:
        data += struct.pack(o + 'HH', size, typ)
    if isinstance(frames, bytes):
        data += frames
    else:
        for f in frames:
            for (size, _), v in zip(sizes, f):
                data += struct.pack(o + 'h', v) if size == 2 else struct.pack(o + 'd', v)
    data += struct.pack(o + 'II', 0, len(markers))
    for index, text in markers:
        data += struct.pack(o + 'IHHHH', index, 1, 2, 3, len(text)) + text + b'\0'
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
write('acq_mac.acq', recording(31, 2.0, [(108, 0, b'ECG', 0.0, 1.0, b'mV', 4000, 1.0, 0.0)], [(8, 1)], frames, markers,
                               order='>'))
write('acq_many_expected.ema', ema(markers, 500))

# Channels at their own rates, interleaved by base-rate ticks.
def pulse(k):
    return (k % 1600) * 5 - 4000 + k // 1600


def ekg(k):
    return 12000 if k % 800 == 100 else (k % 800) * 10 - 4000 + k // 800


def temp(k):
    return (100 * k - 900) / 1024


def resp(k):
    return ((13 * k) % 4001 - 2000) / 1024


ticks = 9001
divided = [(pulse, 1, 9001, 2), (ekg, 2, 4501, 2), (temp, 512, 18, 8), (resp, 1, 8990, 8)]
data = b''
taken = [0] * len(divided)
for t in range(ticks):
    for c, (value, divider, count, size) in enumerate(divided):
        if t % divider == 0 and taken[c] < count:
            v = value(taken[c])
            data += struct.pack('<h', v) if size == 2 else struct.pack('<d', v)
            taken[c] += 1
assert taken == [c[2] for c in divided]
channels = [(256, 1, b'Pulse', 0.0, 1024.0, b'mV', 9001, 1.0, 0.0, 1),
            (252, 2, b'EKG', 0.0, 1024.0, b'mV', 4501, 1.0, 0.0, 2),
            (260, 3, b'Temp', 0.0, 1.0, b'deg C', 18, 1.0, 0.0, 512),
            (252, 4, b'Resp', 0.0, 1.0, b'V', 8990, 1.0, 0.0, 0)]
sizes = [(2, 2), (2, 2), (8, 1), (8, 1)]
markers = [(0, b'Start'), (8618, b'Tilt'), (9000, b'End')]
write('acq_dividers.acq', recording(38, 0.5, channels, sizes, data, markers))
write('acq_compressed.acq', recording(41, 0.5, channels, sizes, data, markers, graph=2048, compressed=1))
for c, (value, divider, count, size) in enumerate(divided):
    vs = [value(k) for k in range(count)]
    F = 2048.0 if size == 2 else 2.0
    words('acq_div_ch%d_expected.txt' % (c + 1), convert(vs, size == 2, 1.0, 0.0, F, 1.0, 0, False, round(2000 / divider)))
write('acq_div_expected.ema', ema(markers, 2000))


# A clean ECG at 1000 Hz on a drifting amplifier offset.
def few_beats():
    import math
    rate, seconds, units_per_mv = 1000, 62, 480.0  # R: 1.25 mV, 600 units
    waves = [(-0.20, 0.025, 0.12), (-0.030, 0.010, -0.12), (0.0, 0.011, 1.25), (0.030, 0.011, -0.28), (0.28, 0.045, 0.30)]
    beats, t = [], 0.5
    while t < seconds:
        beats.append(t)
        t += 0.85 + 0.04 * math.sin(2 * math.pi * 0.25 * t)
    values = []
    for i in range(rate * seconds):
        x = i / rate
        v = -385 + 40 * math.sin(2 * math.pi * x / 31.0)
        for b in beats:
            if abs(x - b) < 0.5:
                for at, width, mv in waves:
                    d = x - b - at
                    v += mv * units_per_mv * math.exp(-d * d / (2 * width * width))
        values.append(round(v))
    return beats, values


beats, values = few_beats()
assert len(beats) == 73, len(beats)
write('acq_few_beats.acq', recording(38, 1.0, [(108, 0, b'ECG', 0.0, 1024.0, b'mV', len(values), 1.0, 0.0)], [(2, 2)],
                                     [(v,) for v in values], []))
