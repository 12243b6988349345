#!/usr/bin/python3
# Reference values for the periodogram program's tests, made with scipy.signal.lombscargle
# (the classic Lomb-Scargle periodogram with the tau offset, normalize=False, float64).
#
# Writes into tests/fixtures/lomb/:
#   sine600.txt           the input: about 600 beats, "t rr" in whole ms, CR LF; RR is 800 ms plus a
#                         20 ms sine at 0.25 Hz plus Gaussian noise (sd 15 ms), fixed seed
#   sine600_reference.txt per grid point: frequency, PSD / 1000 ("-P"), and the same after the
#                         1/4, 1/2, 1/4 smoothing with the end points kept ("-P -s"); and on its first
#                         line, after "#", the variance of RR in ms^2 and the grid step
#
# The grid is worked out here again from its description: y = RR in s minus its mean, T = last time
# minus first time, df = 1 / (4 T), f_k = k df up to 0.5 / mean RR; PSD = 2 * mean RR * P.
# astropy's LombScargle (normalization "psd"; its direct sum and its Press-Rybicki "fast" method) is
# printed as a second opinion when astropy (python3-astropy) is installed.
import os

import numpy as np
from scipy.signal import lombscargle

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.normpath(os.path.join(here, "..", "..", "fixtures", "lomb"))
os.makedirs(out, exist_ok=True)

rng = np.random.default_rng(20260)
rr, t = [], 0.0
while len(rr) < 600:
    v = 800.0 + 20.0 * np.sin(2 * np.pi * 0.25 * t / 1000.0) + rng.normal(0.0, 15.0)
    rr.append(int(round(v)))
    t += rr[-1]
times = np.cumsum(rr)
with open(os.path.join(out, "sine600.txt"), "wb") as f:
    for ti, ri in zip(times, rr):
        f.write(b"%d %d\r\n" % (ti, ri))

# From here on only what the file holds is used.
ts = times.astype(np.float64) / 1000.0
rrs = np.array(rr, dtype=np.float64) / 1000.0
mean = rrs.mean()
y = rrs - mean
T = ts[-1] - ts[0]
df = 1.0 / (4.0 * T)
fmax = 0.5 / mean
K = int(np.floor(fmax / df))
while K * df > fmax:
    K -= 1
f = df * np.arange(1, K + 1)
P = lombscargle(ts, y, 2 * np.pi * f)  # precenter=False, normalize=False
psd = 2.0 * mean * P
sm = psd.copy()
sm[1:-1] = 0.25 * psd[:-2] + 0.5 * psd[1:-1] + 0.25 * psd[2:]
var_ms2 = np.var(np.array(rr, dtype=np.float64))

with open(os.path.join(out, "sine600_reference.txt"), "w") as g:
    g.write("# %.10e %.15e\n" % (var_ms2, df))
    for fk, a, b in zip(f, psd / 1000.0, sm / 1000.0):
        g.write("%.15e %.15e %.15e\n" % (fk, a, b))

area = psd.sum() * df * 1e6
print("beats %d, points %d, df %.6g Hz, last %.6f Hz, variance %.3f ms2, area %.3f ms2 (%.3f %%)"
      % (len(rr), K, df, f[-1], var_ms2, area, 100 * (area / var_ms2 - 1)))
print("peak at %.4f Hz" % f[np.argmax(psd)])
try:
    from astropy.timeseries import LombScargle
    # With fit_mean and center_data off and the "psd" normalization astropy computes the same P.
    ls = LombScargle(ts, y, fit_mean=False, center_data=False, normalization="psd")
    for method, kw in [("slow", None), ("fast", dict(trig_sum_kwds=dict(oversampling=10, Mfft=8)))]:
        pa = ls.power(f, method=method, method_kwds=kw)
        print("astropy %s: largest difference %.3g of the largest value"
              % (method, np.max(np.abs(pa - P)) / P.max()))
except ImportError:
    print("astropy not installed: no second opinion")
