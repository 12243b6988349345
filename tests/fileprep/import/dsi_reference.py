#!/usr/bin/python3
"""DSI Ponemah raw fixtures laid out from the format's description, and the expected preview and
conversion computed with numpy: variant 1 (big-endian, 8 channels of which 2, 5 and 7 are enabled,
interval 20 x 0.1 ms = 500 Hz, two blocks) and variant 2 (little-endian, 2 channels, 250 Hz, one
block of 36000 sample bytes, then a time table). A sample is raw x float32(scale) / 10^decimals; the
conversion gives (v x gain + zero x FS / 100) x 4096 / FS rounded half to even, FS = |4 M| of the
channel's 4000-frame preview. Writes tests/fixtures/dsi_v1.bin, dsi_v2.bin, dsi_reference.txt."""
import os
import struct
import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
fx = os.path.join(here, '..', '..', 'fixtures')

def wave(n, amp, period, phase):
    k = np.arange(n)
    return (amp * np.sin(2 * np.pi * (k + phase) / period)).astype(np.int64) + (k % 5)

def v1():
    e = '>'
    h = bytes([0x55, 0xAA, 0xAA, 0x51]) + struct.pack(e + 'HBBBBBB', 2020, 2, 29, 13, 45, 7, 0)
    h += struct.pack('<i', 0) + b'user-1 {x}'.ljust(40, b'\0') + b'key (A)'.ljust(128, b'\0')
    h += struct.pack(e + 'HHHB', 20, 0, 0, 0)
    enabled = [0, 1, 0, 0, 1, 0, 1, 0]
    decimals = [0, 1, 0, 0, 2, 0, 0, 0]
    scales = [1, 2.5, 1, 1, 0.3, 1, -1.75, 1]
    for c in range(8):
        h += struct.pack(e + 'BBHff', enabled[c], decimals[c], 1, 0, 0)
    for c in range(8):
        h += struct.pack(e + 'HHf', 0, 0, scales[c]) + ('ch %d' % (c + 1)).encode().ljust(9, b'\0')
    assert len(h) == 423
    n = 5000
    data = [wave(n, 3000, 97, 0), wave(n, 8000, 50, 3), wave(n, 1200, 31, 7)]
    data[0][10] = -32768
    body = b''
    for start, count in ((0, 2500), (2500, 2500)):
        frames = np.stack([d[start:start + count] for d in data], axis=1).astype('>i2').tobytes()
        body += struct.pack(e + 'iii', 0, 0, len(frames)) + b'\0\0' + b'\0' * 16 + frames
    open(os.path.join(fx, 'dsi_v1.bin'), 'wb').write(h + body)
    return data, [(2.5, 1), (0.3, 2), (-1.75, 0)], 500

def v2():
    e = '<'
    h = bytes([0xA5, 0x55, 0x55, 0xAA]) + struct.pack(e + 'BBHBBBB', 31, 12, 2021, 0, 59, 59, 23)
    h += struct.pack(e + 'i', 0) + b'user 2'.ljust(40, b'\0')
    tt_at = len(h) + 8  # patched below
    h += struct.pack(e + 'Q', 0) + b'software'.ljust(116, b'\0') + struct.pack(e + 'f', 250.0)
    h += b'\0' * 9 + struct.pack(e + 'H', 2)
    for c in range(2):
        h += struct.pack(e + 'BBHff', 1, 0, 1, 0, 0)
    for c, s in enumerate((1.0, 0.5)):
        h += struct.pack(e + 'HHf', 0, 0, s) + ('lead %d' % c).encode().ljust(9, b'\0')
    assert len(h) == 79 + 116 + 2 * 29
    n = 9000
    data = [wave(n, 2000, 40, 0), wave(n, 500, 77, 1)]
    frames = np.stack(data, axis=1).astype('<i2').tobytes()
    assert len(frames) == 36000
    body = struct.pack(e + 'iiqi', 0, 0, 0, len(frames)) + b'\0' * 4 + b'\0\0' + frames
    end = len(h) + len(body)
    h = h[:56] + struct.pack(e + 'Q', end) + h[64:]
    table = b''.join(b'\0' + b'\0' * 8 + struct.pack(e + 'q', t) + b'\0' * 8 for t in (0, 36000000))
    open(os.path.join(fx, 'dsi_v2.bin'), 'wb').write(h + body + table)
    return data, [(1.0, 0), (0.5, 0)], 250

def convert(raw, unit, gain, zero, inv):
    scale, dec = unit
    x = raw.astype(np.float64) * float(np.float32(scale)) / 10.0 ** dec
    fs = abs(4 * (x[:4000].max() if abs(x[:4000].max()) >= abs(x[:4000].min()) else abs(x[:4000].min())))
    v = -x if inv else x
    return fs, np.round((v * gain + zero * fs / 100) * 4096 / fs).astype(np.int64)

with open(os.path.join(fx, 'dsi_reference.txt'), 'w') as f:
    for name, (data, units, rate) in (('v1', v1()), ('v2', v2())):
        for ch, (gain, zero, inv) in enumerate(((1.0, 0, 0), (0.5, 10, 1), (1.0, -20, 0))[:len(data)]):
            unit = units[ch]
            fs, y = convert(data[ch], unit, gain, zero, inv)
            f.write('case %s %d %s %d %d %d %d %.17g\n' % (name, ch + 1, repr(gain), zero, inv, rate, len(y), fs))
            f.write(' '.join('%d' % w for w in y) + '\n')
