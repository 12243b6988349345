#!/usr/bin/python3
"""Reference for the WAV heart-sound reader, written from the format's own description.

Writes tests/fixtures/wav_heart.wav with Python's wave module: 16 s of synthetic heart sounds at
2000 Hz, mono, 16 bits (a first, loud second sound, then beats of a first sound of 50 Hz and a second
one 320 ms later, at varying intervals, on an offset of 25 with a little noise: a quiet stretch never falls below
half of its own running maximum). Reads it back with the wave module and
computes with numpy, independently of the program:
- the decimated signal x: averages of 4 samples rounded half to even;
- the envelope e(n) = (1/s) sum_{k=-s..s} |x(n+k)| (s-|k|)/s for n = s .. D - 2s, as a convolution,
  rounded half to even (s = 10);
- the first heart sound of the 11-s preview (W1 = 600, W2 = 200) and the later ones (W3 = 200);
- the beat list: "2N-2s 2N-s", then per beat p "time interval" with interval 2p - 2*previous;
- the display divisor round(largest / 2048) + 1.
Outputs: wav_heart_envelope.txt (one word a line), wav_heart_beats.txt (the beat list, CR LF),
wav_heart_expected.txt (the preview: decimated samples, P and Q, first heart sound, marks, divisor).
"""
import os
import wave
import numpy as np

RATE = 2000
SECONDS = 16
S = 10
W1, W2, W3 = 600, 200, 200

here = os.path.dirname(os.path.abspath(__file__))
fixtures = os.path.join(here, '..', '..', 'fixtures')


def burst(t, start, length, freq, amp):
    inside = (t >= start) & (t < start + length)
    u = (t - start) / length
    return np.where(inside, amp * np.sin(np.pi * u) ** 2 * np.sin(2 * np.pi * freq * (t - start)), 0.0)


def signal():
    t = np.arange(RATE * SECONDS) / RATE
    y = burst(t, 0.10, 0.08, 70, 14000)  # a second sound before the first beat, louder than any first sound
    onset, beat = 0.70, 0
    intervals = [0.80, 0.76, 0.84, 0.78, 0.90, 0.82, 0.74, 0.86]
    while onset + 0.45 < SECONDS:
        amp1 = 9500 if beat == 0 else 8000 + 150 * (beat % 5)
        y += burst(t, onset, 0.10, 50, amp1)
        y += burst(t, onset + 0.32, 0.08, 70, 5500)
        onset += intervals[beat % len(intervals)]
        beat += 1
    state = 99
    noise = np.empty(len(t))
    for i in range(len(t)):
        state = (state * 1103515245 + 12345) % 2**31
        noise[i] = 25 + state % 9 - 4
    return np.clip(np.round(y + noise), -32768, 32767).astype(np.int16)


def first_heart_sound(e, first):
    """Step 3 literally: positions first .. first + len(e) - 1."""
    last = first + len(e) - 1
    at = lambda n: int(e[n - first])
    pos = 0
    while pos + 1 <= last:
        lo, hi = max(pos + 1, first), min(pos + W1, last)
        if lo > hi:
            return None
        m = lo
        for n in range(lo + 1, hi + 1):
            if at(n) > at(m):
                m = n
        h = at(m)
        for n in range(m + 1, min(m + W2, last) + 1):
            if at(n) > at(n - 1) and at(n) > h / 3:
                return m, h
        pos = m + W2
    return None


def following(e, first, start):
    """Step 4: maxima that fall below half their height, W3 positions skipped after each."""
    out = []
    pos = start
    last = first + len(e) - 1
    while True:
        best, at_ = 0, None
        while True:
            pos += 1
            if pos > last:
                return out  # the envelope ended inside a heart sound
            v = int(e[pos - first])
            if v > best:
                best, at_ = v, pos
            if v < best / 2:
                break
        out.append((at_, best))
        pos = pos + W3


def main():
    path = os.path.join(fixtures, 'wav_heart.wav')
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(signal().astype('<i2').tobytes())

    with wave.open(path, 'rb') as w:
        assert (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (1, 2, RATE)
        samples = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2').astype(np.int64)

    f = RATE // 500
    d = len(samples) // f
    x = np.round(samples[: d * f].reshape(d, f).sum(axis=1) / f).astype(np.int64)  # half to even

    weights = np.array([S - abs(k) for k in range(-S, S + 1)], dtype=np.int64)
    full = np.convolve(np.abs(x), weights, mode='valid')  # full[i] belongs to n = i + S
    positions = np.arange(S, d - 2 * S + 1)
    e = np.minimum(np.round(full[positions - S] / S ** 2), 32767).astype(np.int64)

    preview_x = x[:5499]
    pe = e[: min(5500, len(e))]
    first = first_heart_sound(pe, S)
    assert first is not None
    n0, h0 = first
    marks = [first] + following(pe, S, n0 + W3)

    beats = ['%d %d' % (2 * n0 - 2 * S, 2 * n0 - S)]
    previous, time = n0, 2 * n0 - 2 * S
    for p, _ in following(e, S, n0 + W3):
        interval = 2 * p - 2 * previous
        time += interval
        beats.append('%d %d' % (time, interval))
        previous = p
    divisor = round(int(e.max()) / 2048) + 1  # Python rounds half to even

    with open(os.path.join(fixtures, 'wav_heart_envelope.txt'), 'w') as out:
        out.write(''.join('%d\n' % v for v in e))
    with open(os.path.join(fixtures, 'wav_heart_beats.txt'), 'w', newline='') as out:
        out.write(''.join(b + '\r\n' for b in beats))
    with open(os.path.join(fixtures, 'wav_heart_expected.txt'), 'w') as out:
        out.write('extremes %d %d\n' % (max(0, preview_x.max()), max(0, -preview_x.min())))
        out.write('first %d %d\n' % (n0, h0))
        out.write('marks %s\n' % ' '.join('%d:%d' % m for m in marks))
        out.write('divisor %d\n' % divisor)
        out.write('decimated %s\n' % ' '.join('%d' % v for v in preview_x))


if __name__ == '__main__':
    main()
