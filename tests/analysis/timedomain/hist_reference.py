#!/usr/bin/python3
# Expected values of the histogram tests, made with numpy (float64) from the definitions of the
# histogram written out here again, and pasted into test_hist.cpp: the class counts, the shape
# statistics, the fitted curve's peak and the text export of the 41-beat fixture.
# Run: /usr/bin/python3 hist_reference.py
import math
import numpy as np

RR = [812, 790, 805, 843, 901, 876, 820, 760, 880, 745, 778, 830, 869, 915, 880, 812, 770, 752, 801,
      856, 910, 948, 835, 790, 765, 788, 845, 905, 960, 930, 860, 800, 771, 796, 850, 912, 968, 940,
      872, 815, 790]
PI = 3.14159265359
T95 = 2.021  # two-sided Student t, 40 degrees of freedom (published tables)


def histogram(values, mean, sd, var, w, lower, upper):
    v = np.array(values, dtype=float)
    n_beats = len(v)
    # classes: multiples of w; x1 not above lower, x2 strictly above upper
    x1 = math.floor(lower / w) * w
    x2 = (math.floor(upper / w) + 1) * w
    n = int(round((x2 - x1) / w))
    centres = [x1 + k * w for k in range(n + 1)]  # classes 1..n+1
    counts = [int(((v >= c - w / 2) & (v < c + w / 2)).sum()) for c in centres]
    if counts[n] > 0:  # class n + 1 holds beats: it is kept
        n += 1
        centres.append(centres[-1] + w)
        counts.append(0)
    counted = sum(counts[:n])
    heights = [n_beats * c / counted for c in counts[:n]]
    m2 = (n_beats - 1) * var / n_beats
    m3 = ((v - mean) ** 3).sum() / n_beats
    m4 = ((v - mean) ** 4).sum() / n_beats
    fx = n_beats * w / (math.sqrt(2 * PI) * sd)
    peak = max([fx] + heights)
    best = max(range(n), key=lambda k: (heights[k], -k))
    return dict(x1=x1, x2=x2, n=n, centres=centres[:n], counts=counts[:n], heights=heights,
                skew=m3 / math.sqrt(m2 ** 3), kurt=m4 / m2 ** 2 - 3, fx=fx, peak=peak,
                mode=centres[best], vi=sum(heights) / peak,
                unc=sd / math.sqrt(n_beats) * 2, disp=sd / mean)


def stats(hr):
    rr = np.array(RR, dtype=float)
    mean_rr = rr.mean()
    if hr:
        v = 60000.0 / rr
        mean = 60000.0 / mean_rr
        median = 60000.0 / np.median(rr)
    else:
        v = rr
        mean = mean_rr
        median = np.median(rr)
    var = ((v - mean) ** 2).sum() / (len(v) - 1)
    sd = math.sqrt(var)
    return v, mean, sd, var, sd / math.sqrt(len(v)), median


def general(x):
    t = '%.15g' % x
    return t


def export(hr, w, lower, upper, b, e):
    v, mean, sd, var, se, median = stats(hr)
    h = histogram(v, mean, sd, var, w, lower, upper)
    unit = ' bpm' if hr else ' ms'
    f = lambda x, d: '%.*f' % (d, x)
    lines = ['HISTOGRAM ANALYSIS', 'of fixture.rri from 0.0 s to 33.0 s', '  ', '  ',
             '  Class Interval    = ' + f(w, b) + unit,
             '  Mean              = ' + f(mean, e) + unit,
             '  Std. Deviation    = ' + f(sd, e) + unit,
             '  Std. Error        = ' + f(se, e) + unit,
             '  Mode              = ' + f(h['mode'], b) + unit,
             '  Median            = ' + f(median, b) + unit,
             '  F(x) Upper        = ' + f(h['fx'], e),
             '  Uncertainty       = ' + f(h['unc'], e) + unit,
             '  Dispersion        = ' + f(h['disp'], e),
             '  Skeweness         = ' + f(h['skew'], e),
             '  Kurtosis          = ' + f(h['kurt'], e),
             '  Variability Index = ' + f(h['vi'], e), '  ', '  ',
             ('HR' if hr else 'RR') + ' from  <=> to     Quantity']
    for c, hh in zip(h['centres'], h['heights']):
        lines.append('   ' + general(max(c - w / 2, 0)) + '         ' + general(c + w / 2) + '         ' +
                     '%d' % math.floor(hh + 0.5))
    lines.append('No. of Bars = %d' % h['n'])
    return h, lines


for hr, w, lo, hi in [(False, 25, 700, 1000), (True, 2, 60, 82), (False, 25, 700, 950)]:
    h, lines = export(hr, w, lo, hi, 2, 3)
    print('HR' if hr else 'RR', w, lo, hi)
    print('  x1', h['x1'], 'x2', h['x2'], 'n', h['n'], 'counts', h['counts'])
    print('  heights', ['%.6f' % x for x in h['heights']])
    print('  peak %.9f fx %.9f mode %.4f vi %.9f' % (h['peak'], h['fx'], h['mode'], h['vi']))
    print('  skew %.9f kurt %.9f unc %.9f disp %.9f' % (h['skew'], h['kurt'], h['unc'], h['disp']))
    for line in lines:
        print('    "%s",' % line)

# Two points of the fitted curve of the RR case (W 25, limits 700..1000): i = 1 and i = 100, with the
# program's constants pi = 3.14159265359 and base 2.7182.
v, mean, sd, var, se, median = stats(False)
h = histogram(v, mean, sd, var, 25, 700, 1000)
step = (h['x2'] - h['x1']) / 200
for i in (1, 100):
    x = i * step + h['x1']
    z = (x - mean) ** 2 / (sd * sd * 2)
    print('curve', i, '%.6f' % x, '%.9f' % (2.7182 ** -z / (math.sqrt(2 * PI) * sd) * 25 * len(v)))
