#!/usr/bin/env python3
"""Writes two Poly5/TMS32 recordings laid out field by field from the format's description, and the
sample files expected from them (plain Python, round half to even):
  poly5_16.S00     16-bit samples, 3 channels, 500 Hz, 4130 periods in blocks of 50 (the last block
                   stored whole with 20 periods past the end), channel 2 converted with gain 1.3,
                   zero line -20 %, inverted -> poly5_16_expected.txt
  tms32_204.S00    signature digits "204" (every offset from 31 on moves by one byte), 32-bit samples
                   in "(Lo)"/"(Hi)" description pairs, 2 channels, 250 Hz, 4000 periods in blocks of
                   100; channel 2 scaled with description 3 (the first of its pair), full scale from
                   description 4, gain 1, zero 0 -> tms32_204_expected.txt
Expected files: one word a line, the trailer (rate, rate, 11, 111) included."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
fix = os.path.join(here, '..', '..', 'fixtures')


def lcg(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2**31
        yield state


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def description(name, unit, ul, uh, cl, ch, index):
    d = bytes([len(name)]) + name.encode().ljust(40, b'\0')
    d += b'\0' * 4
    d += bytes([len(unit)]) + unit.encode().ljust(10, b'\0')
    d += struct.pack('<ffff', ul, uh, cl, ch)
    d += struct.pack('<hh', index, 0)
    assert len(d) == 76
    return d.ljust(136, b'\0')


def header(signature, rate, descs, periods, blocks, q, z):
    h = signature.ljust(31, b' ')
    assert len(h) == 31
    e = 1 if ''.join(c for c in signature.decode() if c.isdigit()) == '204' else 0
    h += b'\0' * e
    h += bytes([7, 0])                       # version, skipped
    h += bytes([6]) + b'HRV-01'.ljust(80, b'\0')  # measurement name
    assert len(h) == 114 + e
    h += struct.pack('<H', rate) + struct.pack('<HB', rate, 0)
    h += struct.pack('<h', descs) + struct.pack('<I', periods) + struct.pack('<I', 0)
    h += struct.pack('<7h', 2026, 12, 14, 1, 9, 5, 7)
    h += struct.pack('<I', blocks) + struct.pack('<HH', q, z) + struct.pack('<h', 0)
    assert len(h) == 153 + e
    return h.ljust(217 + e, b'\0'), e


def blocks_bytes(frames, q, fmt):
    out = b''
    for k in range(0, len(frames), q):
        out += b'B' * 86
        for fr in frames[k:k + q]:
            out += struct.pack('<' + fmt * len(fr), *fr)
    return out


def convert(raws, d, e_desc, gain, zero_pct, invert, rate):
    ul, uh, cl, ch = [f32(v) for v in d]
    eul, euh, ecl, ech = [f32(v) for v in e_desc]
    E = (32768.0 - ecl) * (euh - eul) / (ech - ecl) + eul
    R = 2 * E
    zero = zero_pct * R / 100
    words = []
    for r in raws:
        x = (r - cl) / (ch - cl) * (uh - ul) + ul
        if invert:
            x = -x
        words.append(round((x * gain + zero) * 4096.0 / R))
    return words + [rate, rate, 11, 111]


def write(name, data):
    with open(os.path.join(fix, name), 'wb') as f:
        f.write(data)


def write_words(name, words):
    with open(os.path.join(fix, name), 'w') as f:
        f.write(''.join('%d\n' % w for w in words))


# 16-bit Poly5
g = lcg(777)
P, Q = 4130, 50
B = (P + Q - 1) // Q
stored = B * Q
frames = [(next(g) % 4001 - 2000, next(g) % 1601 - 800, next(g) % 201 - 100) for _ in range(stored)]
scal = [(-1000.0, 1000.0, -32768.0, 32767.0), (-3.5, 3.25, -2000.0, 2000.0), (0.0, 10.0, 0.0, 100.0)]
h, e = header(b'POLY SAMPLE FILE version 2.03\r\n', 500, 3, P, B, Q, Q * 3 * 2)
descs = b''.join(description(n, u, *s, i) for (n, u, i), s in zip([('ECG I', 'uV', 0), ('ECG II', 'mV', 1), ('Resp', '%', 2)], scal))
write('poly5_16.S00', h + descs + blocks_bytes(frames, Q, 'h'))
write_words('poly5_16_expected.txt', convert([f[1] for f in frames[:P]], scal[1], scal[1], 1.3, -20, True, 500))

# 32-bit TMS32 with the "204" signature
g = lcg(4242)
P, Q = 4000, 100
B = P // Q
frames = [(next(g) % 2000001 - 1000000, next(g) % 600001 - 300000) for _ in range(P)]
scal = [(-500.0, 500.0, -1.0e6, 1.0e6), (-400.0, 400.0, -8.0e5, 8.0e5),
        (-2.0, 2.0, -4.0e5, 4.0e5), (-10.0, 10.0, -2.0e5, 2.0e5)]
h, e = header(b'POLY SAMPLE FILE version 2.04\r\n', 250, 4, P, B, Q, Q * 2 * 4)
names = [('(Lo) ECG', 'uV', 5), ('(Hi) ECG', 'uV', 5), ('(Lo) Pleth', 'mV', 6), ('(Hi) Pleth', 'mV', 6)]
descs = b''.join(description(n, u, *s, i) for (n, u, i), s in zip(names, scal))
write('tms32_204.S00', h + descs + blocks_bytes(frames, Q, 'i'))
write_words('tms32_204_expected.txt', convert([f[1] for f in frames], scal[2], scal[3], 1.0, 0, False, 250))
