#!/usr/bin/env python3
"""Writes two VAGUS recordings laid out field by field from the format's description, with the sample
files, marker files and information lines expected from them (plain Python, round half to even):
  vagus.CVA   3 channels, 4 tests (codes 100, 110, 122 with high bits set, 105 without a name), 4200
              frames and one byte of an incomplete frame; patient "Doe|John", channel names with
              blanks and zero bytes.
              vagus.evn: 10 event records of the tests 1 1 1 2 2 3 3 3 3 2 and 5 stray bytes.
              vagus_ch2_expected.txt: channel 2, gain 1.7, zero line 15 %, inverted.
              vagus_ch1_expected.txt: channel 1, gain 1, zero 0.
              vagus_expected.ema: the marker file; vagus_info_expected.txt: the test lines of the
              information window (event counts from vagus.evn).
  vagus_16.CVA  1 channel, 16 tests (the most), exactly 4000 frames; starts of 62.5 ms and 187.5 ms.
              vagus_16_expected.ema: its marker file.
Expected sample files: one word a line, the trailer included."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
fix = os.path.join(here, '..', '..', 'fixtures')

# Test names and their stored lengths (blank-padded).
NAMES = {
    100: ('Rest Quick Test', 40), 101: ('Steady State', 40), 110: ('Active Orthostatic Test', 35),
    111: ('Active Orthostatic Test, metronomic', 35), 112: ('Passive Orthostatic Test', 35),
    113: ('Passive Orthostatic Test, metronomic', 36), 114: ('Active Orthostatic Test, prolong', 35),
    115: ('Passive Orthostatic Test, prolong', 35), 116: ('Postprandial Orthostatic Test', 35),
    117: ('Orthostatic Test after stress', 35), 118: ('Squatting Test', 40), 119: ('Quick Orthostatic Test', 35),
    120: ('Valsalva Manoeuvre', 35), 121: ('Deep Inspiration Test', 35), 122: ('Cough Test', 42),
    123: ('Hyperventilation Manoeuvre', 35), 125: ('Deep Breathing 5c/min', 35),
    126: ('Deep Breathing 7c/min', 35), 127: ('Deep Breathing 8,5c/min', 35),
    128: ('Deep Breathing 10c/min', 35), 129: ('Deep Breathing 12 c/min', 35), 130: ('Handgrip Test', 13),
    131: ('Cold Pressure Test', 19), 141: ('PPG/SSR Test', 41), 150: ('Clonidin Test', 41),
    160: ('Mentale Arithmetic Stress Test', 35), 180: ('Carotid Sinus Massage', 38),
    190: ('Sympathetic Skin Response', 36), 191: ('Skin Response + Capillary Pulse', 36),
}


def name(code):
    if code not in NAMES:
        return ''
    text, width = NAMES[code]
    return text.ljust(width)


def lcg(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2**31
        yield state


def recording(product, patient, battery, codes, lengths, channels, frames, tail=b''):
    n = len(channels)
    h = bytearray(629)
    h[1:13] = product
    h[18:18 + len(patient)] = patient
    h[114] = n
    h[123:123 + len(battery)] = battery
    h[173:177] = struct.pack('<i', len(codes))
    for i, c in enumerate(codes):
        h[177 + 4 * i:181 + 4 * i] = struct.pack('<I', c)
    for i, l in enumerate(lengths):
        h[241 + 4 * i:245 + 4 * i] = struct.pack('<I', l)
    for i, ch in enumerate(channels):
        h[320 + 39 * i:320 + 39 * i + 39] = ch.ljust(39, b'\0')[:39]
    data = b''.join(struct.pack('<%dh' % n, *f) for f in frames)
    return bytes(h) + data + tail


def convert(xs, gain, zero_pct, invert):
    out = []
    for x in xs:
        if invert:
            x = -x
        out.append(round(x * gain + zero_pct * 2048 / 100))
    return out + [256, 256, 11, 111]


def starts(lengths, n):
    secs = [l / (n * 256) for l in lengths]
    acc, out = 0.0, []
    for s in secs:
        out.append(acc)
        acc += s
    return out, secs


def ema(codes, lengths, n):
    st, secs = starts(lengths, n)
    lines = []
    for c, s0, s in zip(codes, st, secs):
        code = c & 0xFFFF
        lines.append('%d\tKyr%d  %s\tSize= %5.3f s\r\n' % (round(s0 * 1000), code, name(code), s))
    return ''.join(lines)


def event_counts(test_numbers, t):
    runs = [0] * 21
    k, prev = 1, 1
    for tn in test_numbers:
        if tn == prev:
            runs[k] += 1
        else:
            k = min(k + 1, 20)
        prev = tn
    return [runs[i + 1] + (1 if i > 0 else 0) for i in range(t)]


def info_lines(codes, lengths, n, counts):
    st, secs = starts(lengths, n)
    out = []
    for i, (c, s0, s) in enumerate(zip(codes, st, secs)):
        code = c & 0xFFFF
        out.append(' %d\tKyr%d\t\t%.2f\t\t%5.2f\t\t%5.2f\t\t%d\t%s\n' % (i + 1, code, s0, s0 + s, s, counts[i], name(code)))
    return ''.join(out)


def write(fname, data, mode='wb'):
    with open(os.path.join(fix, fname), mode, newline='' if mode == 'w' else None) as f:
        f.write(data)


def words(fname, ws):
    write(fname, ''.join('%d\n' % w for w in ws), 'w')


g = lcg(2026)
frames = [(next(g) % 30001 - 15000, next(g) % 20001 - 10000, next(g) % 101) for _ in range(4200)]
codes = [100, 110, 0x7FFF0000 | 122, 105]
lengths = [300 * 3 * 256, 420 * 3 * 256, 3, 1000]
channels = [b' ECG  I ', b'Resp\0\0\0\0' + b'xyz', b'PPG12345' + b'tail of the record']
data = recording(b'VAGMS210ab\0c', b'Doe|John\0\0Smith', b'Standard battery', codes, lengths, channels, frames, b'\x05')
write('vagus.CVA', data)
tests = [1, 1, 1, 2, 2, 3, 3, 3, 3, 2]
write('vagus.evn', b''.join(struct.pack('<hhi', t, 40 + i, 1000 * i) + b'\0' * 10 for i, t in enumerate(tests)) + b'\1' * 5)
words('vagus_ch2_expected.txt', convert([f[1] for f in frames], 1.7, 15, True))
words('vagus_ch1_expected.txt', convert([f[0] for f in frames], 1.0, 0, False))
write('vagus_expected.ema', ema(codes, lengths, 3), 'w')
write('vagus_info_expected.txt', info_lines(codes, lengths, 3, event_counts(tests, 4)), 'w')

codes16 = [100, 101, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 200, 199, 131, 191]
lengths16 = [16, 32] + [256 * (i + 1) for i in range(14)]
frames16 = [(next(g) % 4001 - 2000,) for _ in range(4000)]
write('vagus_16.CVA', recording(b'VAGMS210\0\0\0\0', b'X', b'', codes16, lengths16, [b'ECG'], frames16))
write('vagus_16_expected.ema', ema(codes16, lengths16, 1), 'w')
