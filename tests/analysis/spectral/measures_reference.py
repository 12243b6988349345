# Independent reference values of the spectrum measures (numpy): a 256-sample record of a 10-line
# fundamental, its 2nd and 3rd harmonics, a spur at line 85 and a small chirp as noise; amplitude
# spectrum 2|X|/N of lines 0..127, rectangular window (peaks 6 lines wide, +-3).
# Run with a python that has numpy: /usr/bin/python3 measures_reference.py
import numpy as np

N = 256
i = np.arange(N)
x = (np.sin(2 * np.pi * 10 * i / N) + 0.1 * np.sin(2 * np.pi * 20 * i / N + 0.3)
     + 0.05 * np.cos(2 * np.pi * 30 * i / N) + 0.2 * np.sin(2 * np.pi * 85 * i / N)
     + 0.01 * np.sin(0.37 * i * i))
x = x - x.mean()
a = 2 * np.abs(np.fft.rfft(x))[:N // 2] / N

def measures(a, half, harmonics):
    free = np.ones(len(a), bool)
    free[:half + 1] = False
    f = int(np.argmax(np.where(free, a, -1)))
    A = a[f]
    free[max(f - half, 0):f + half + 1] = False
    S = np.max(a[free])
    H = 0.0
    for k in range(2, harmonics + 1):
        c = k * f
        if c > len(a) - 1:
            break
        lo, hi = max(c - half, 0), min(c + half, len(a) - 1)
        region = [j for j in range(lo, hi + 1) if free[j]]
        if region:
            H += max(a[j] for j in region)
            free[region] = False
    Nn = a[free].sum()
    db = lambda u, v: 20 * np.log10(u / v)
    return dict(THD=db(H, A), THDNoise=db(H + Nn, A), SNR=db(A, Nn), SINAD=db(A, H + Nn),
                SFDR=db(A, S), NoiseFloor=db(Nn / free.sum(), 1))

for harmonics in (25, 3):
    print(harmonics, {k: f"{v:.9f}" for k, v in measures(a, 3, harmonics).items()})
