#!/usr/bin/python3
"""The real-ECG check of the R-wave detector: scipy's 5-minute ECG (360 Hz, 108,000 samples).

  ecg_reference.py sample PATH   writes the ECG as a sample file: 400 units per mV about its median,
                                 rounded half to even, trailer 360, 360, 11, 111 (run by the test)
  ecg_reference.py beats PATH    writes the reference beat list: one line per beat, time in s and
                                 N (normal) or V (ventricular)
  ecg_reference.py plot DIR      draws the record with the reference beats (green N, red V), 10 s a
                                 picture, for checking by eye

Reference beats, independent of our detector: the ECG band-passed 5-25 Hz forwards and backwards
(zero phase), its absolute value, scipy.signal.find_peaks with a height of a third of the median beat
peak and at least 250 ms apart; each beat is labelled V when its shape (-100 .. +150 ms of the raw ECG)
correlates less than 0.8 with the median normal beat.
"""
import sys
import warnings

import numpy as np
from scipy import signal

RATE = 360


def load():
    with warnings.catch_warnings():
        warnings.simplefilter('ignore')
        from scipy.misc import electrocardiogram
        return electrocardiogram()


def sample_words(ecg):
    units = np.rint((ecg - np.median(ecg)) * 400.0)
    return np.clip(units, -32768, 32767).astype('<i2')


def reference(ecg):
    sos = signal.butter(3, [5, 25], 'bandpass', fs=RATE, output='sos')
    env = np.abs(signal.sosfiltfilt(sos, ecg))
    first, _ = signal.find_peaks(env, distance=int(0.25 * RATE))
    height = np.median(env[first]) / 3
    peaks, _ = signal.find_peaks(env, height=height, distance=int(0.25 * RATE))
    lo, hi = int(0.10 * RATE), int(0.15 * RATE)
    keep = [p for p in peaks if p - lo >= 0 and p + hi < len(ecg)]
    shapes = np.array([ecg[p - lo:p + hi] - np.median(ecg[p - lo:p + hi]) for p in keep])
    template = np.median(shapes, axis=0)
    corr = np.array([np.corrcoef(s, template)[0, 1] for s in shapes])
    labels = np.where(corr < 0.8, 'V', 'N')
    return np.array(keep), labels


def png(path, rgb):
    """A plain RGB PNG (no plotting library needed)."""
    import struct
    import zlib
    h, w, _ = rgb.shape
    raw = b''.join(b'\0' + rgb[y].tobytes() for y in range(h))

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def plot(ecg, peaks, labels, start, path, w=1800, h=300):
    """10 s of ECG, each column its min .. max; normal beats green, ventricular red, from the top."""
    img = np.full((h, w, 3), 255, np.uint8)
    seg = ecg[start * RATE:(start + 10) * RATE]
    lo, hi = seg.min(), seg.max()
    ys = ((hi - seg) / (hi - lo + 1e-9) * (h - 41) + 40).astype(int)
    cols = (np.arange(len(seg)) * w // len(seg))
    for c in range(w):
        sel = ys[cols == c]
        if len(sel):
            img[sel.min():sel.max() + 1, c] = (0, 0, 128)
    for s in range(11):
        img[:, min(w - 1, s * w // 10)] = (200, 200, 200)
    for p, l in zip(peaks, labels):
        if start * RATE <= p < (start + 10) * RATE:
            c = (p - start * RATE) * w // len(seg)
            img[0:30, max(0, c - 1):c + 2] = (0, 160, 0) if l == 'N' else (220, 0, 0)
    png(path, img)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    ecg = load()
    if mode == 'sample':
        words = sample_words(ecg)
        np.concatenate([words, np.array([RATE, RATE, 11, 111], dtype='<i2')]).tofile(path)
    elif mode == 'beats':
        peaks, labels = reference(ecg)
        with open(path, 'w') as f:
            for p, l in zip(peaks, labels):
                f.write('%.4f %s\n' % (p / RATE, l))
    elif mode == 'plot':
        peaks, labels = reference(ecg)
        for start in range(0, 300, 10):
            plot(ecg, peaks, labels, start, '%s/ecg_%03d.png' % (path, start))


if __name__ == '__main__':
    main()
