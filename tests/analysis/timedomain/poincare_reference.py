#!/usr/bin/python3
# Expected values of the Poincare plot tests, made with numpy (float64) from the textbook definitions
# written out here again (rotated coordinates, sample standard deviations, least-squares line fitted
# by numpy.polyfit and its residuals), and pasted into test_scat.cpp.
# Run: /usr/bin/python3 poincare_reference.py
import numpy as np

RR = [812, 790, 805, 843, 901, 876, 820, 760, 880, 745, 778, 830, 869, 915, 880, 812, 770, 752, 801,
      856, 910, 948, 835, 790, 765, 788, 845, 905, 960, 930, 860, 800, 771, 796, 850, 912, 968, 940,
      872, 815, 790]
E = 3  # extended decimals


def poincare(rr):
    rr = np.array(rr, dtype=float)
    x, y = rr[:-1], rr[1:]
    n = len(x)
    t = (y - x) / np.sqrt(2)   # across the line of identity
    r = (y + x) / np.sqrt(2)   # along it
    c = x.mean()
    v = {}
    v['SD1'], v['SD2'] = t.std(ddof=1), r.std(ddof=1)
    v['SD1nu'], v['SD2nu'] = (t * 100 / c).std(ddof=1), (r * 100 / c).std(ddof=1)
    v['dRRt'], v['dRRr'] = np.ptp(t), np.ptp(r)
    v['dRRtnu'], v['dRRrnu'] = np.ptp(t * 100 / c), np.ptp(r * 100 / c)
    v['C'] = c
    slope, icept = np.polyfit(x, y, 1)
    res = y - (slope * x + icept)
    v['R2'] = np.corrcoef(x, y)[0, 1] ** 2
    v['SEE'] = np.sqrt((res ** 2).sum() / (n - 2))
    sd1 = v['SD1'] if v['SD1'] != 0 else 1e-8
    sd2 = v['SD2'] if v['SD2'] != 0 else 1e-8
    v['ratio'] = sd1 / sd2
    v['CSI'] = sd2 / sd1
    v['CVI'] = np.log10(16 * sd1 * sd2)
    v['area'] = np.pi * sd1 * sd2
    v['dratio'] = v['dRRt'] / v['dRRr']
    return v


v = poincare(RR)
labels = [("  SD1 abs. (ms)     = ", 'SD1'), ("  SD2 abs. (ms)     = ", 'SD2'),
          ("  SD1 norm. (n.u.)  = ", 'SD1nu'), ("  SD2 norm. (n.u.)  = ", 'SD2nu'),
          ("  SD1/SD2           = ", 'ratio'), ("  CSI               = ", 'CSI'),
          ("  CVI               = ", 'CVI'), ("  dRRt abs. (ms)    = ", 'dRRt'),
          ("  dRRr abs. (ms)    = ", 'dRRr'), ("  dRRt norm. (n.u.) = ", 'dRRtnu'),
          ("  dRRr norm. (n.u.) = ", 'dRRrnu'), ("  dRRt/dRRr         = ", 'dratio'),
          ("  Centroid (ms)     = ", 'C'), ("  Ell. Area (ms*ms) = ", 'area'),
          ("  sqr.R             = ", 'R2'), ("  SEE               = ", 'SEE')]
print("full values")
for k in v:
    print("  %-7s %.12f" % (k, v[k]))
print("type 1 value lines")
for lab, k in labels:
    print('    "%s%10.*f",' % (lab, E, v[k]))
print("read-outs, panel order")
for k in ['R2', 'SEE', 'SD1', 'SD2', 'SD1nu', 'SD2nu', 'ratio', 'CSI', 'CVI', 'area', 'C', 'dRRt', 'dRRr',
          'dRRtnu', 'dRRrnu', 'dratio']:
    print('  "%.*f",' % (E, v[k]))
print("axis range of the drawn points (auto scale)")
y = np.array(RR[1:], dtype=float)
lo = y.min() - (y.max() - y.min()) / 20
hi = y.max() + (y.max() - lo) / 20
print("  lo %.6f hi %.6f increment %d" % (lo, hi, int(np.rint((hi - lo) / 10))))

print("edge records")
for name, rr in [("drift", [800, 810, 820, 830, 840]), ("alternating", [700, 900, 700, 900, 700]),
                 ("repeat", [800, 810, 810, 820])]:
    w = poincare(rr)
    print(" ", name, {k: float("%.10g" % w[k]) for k in w})
