#!/usr/bin/python3
"""Reference outputs of the ECG band-pass, made with scipy (independent of our code).

scipy.signal.butter(8, [low, high], 'bandpass', fs=rate, output='sos') is the order-16 Butterworth
band-pass by the bilinear transform with prewarped limits, the same transfer function as our design of
four fourth-order sections. The output is limited and rounded as a sample word is stored: below -32768
-> -32767, above 32767 -> 32767, else rounded half to even. The filter starts settled on the first
sample, as after a long run of it: scipy.signal.sosfilt_zi scaled by that sample.

Writes tests/fixtures/iir/: noise_in.bin and ecg_in.bin (8000 little-endian int16 each), and
<input>_<rate>_<low>_<high>.bin, the filtered words. Run: /usr/bin/python3 tests/fileprep/core/iir_reference.py
"""
import os
import numpy as np
from scipy import signal

N = 8000
CASES = [(500, 5, 35), (1000, 0.5, 40), (360, 1, 40), (250, 0.01, 100), (1000, 0.01, 5)]
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'fixtures', 'iir')


def ecg_like(n, rate=500.0):
    """Gaussian P, QRS and T waves at 72 beats/min on a wandering baseline with a little noise."""
    rng = np.random.default_rng(7)
    t = np.arange(n) / rate
    x = 300.0 * np.sin(2 * np.pi * 0.3 * t)
    for beat in np.arange(0.4, t[-1], 60.0 / 72.0):
        x += 150.0 * np.exp(-((t - beat + 0.16) / 0.02) ** 2)
        x += 1600.0 * np.exp(-((t - beat) / 0.008) ** 2)
        x -= 300.0 * np.exp(-((t - beat - 0.02) / 0.006) ** 2)
        x += 350.0 * np.exp(-((t - beat - 0.3) / 0.05) ** 2)
    x += rng.normal(0, 20, n)
    return np.clip(np.rint(x), -2048, 2048).astype(np.int16)


def store(y):
    y = np.where(y < -32768, -32767, np.where(y > 32767, 32767, np.rint(y)))
    return y.astype('<i2')


def name(v):
    return ('%g' % v).replace('.', 'p')


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = np.random.default_rng(2026)
    inputs = {
        'noise': rng.integers(-2048, 2049, N).astype(np.int16),
        'ecg': ecg_like(N),
    }
    for key, x in inputs.items():
        x.astype('<i2').tofile(os.path.join(OUT, key + '_in.bin'))
        for rate, low, high in CASES:
            sos = signal.butter(8, [low, high], 'bandpass', fs=rate, output='sos')
            y, _ = signal.sosfilt(sos, x.astype(np.float64), zi=signal.sosfilt_zi(sos) * float(x[0]))
            store(y).tofile(os.path.join(OUT, '%s_%s_%s_%s.bin' % (key, rate, name(low), name(high))))


if __name__ == '__main__':
    main()
