#!/usr/bin/python3
# Expected texts of the segmented statistics tests, made with numpy (float64) from the definitions of
# the per-segment statistics written out here again, and pasted into test_segstat.cpp: the values of
# every 10-s segment of the 41-beat fixture (RR and heart rate), the summary values, Welch's t between
# two segments and the text export. Run: /usr/bin/python3 segstat_reference.py
import numpy as np

f32 = np.float32

RR = [812, 790, 805, 843, 901, 876, 820, 760, 880, 745, 778, 830, 869, 915, 880, 812, 770, 752, 801,
      856, 910, 948, 835, 790, 765, 788, 845, 905, 960, 930, 860, 800, 771, 796, 850, 912, 968, 940,
      872, 815, 790]
# Two-sided Student t for df degrees of freedom (published tables): 95 % and 99 %.
T = {10: (2.228, 3.169), 11: (2.201, 3.106), 12: (2.179, 3.055), 13: (2.160, 3.012), 14: (2.145, 2.977)}
THRESHOLD = 100
RECORD_END = 33.0  # the whole record up to its last resampled sample (66 samples of 0.5 s)


def beat_times(rr):
    t = [f32(0)]
    for v in rr[1:]:
        t.append(f32(t[-1] + f32(v) / f32(1000)))
    return [float(x) for x in t]


def members(times, s, e):
    # Beats i >= 1 later than s, up to and including the first one at or after e.
    idx = []
    for i in range(1, len(times)):
        if times[i] > s:
            idx.append(i)
            if times[i] >= e:
                break
    return idx


def segment_values(length):
    times = beat_times(RR)
    rr = np.array(RR, dtype=float)
    hr = 60000.0 / rr
    out = []
    k = 0
    while k * length + length <= RECORD_END:
        idx = members(times, k * length, k * length + length)
        n = len(idx)
        t95, t99 = T[n - 1]
        seg = {'n': n, 'mid': k * length + length / 2}
        for m, v in ((1, rr), (2, hr)):
            x = v[idx]
            d = v[idx] - v[[i - 1 for i in idx]]  # the first difference reaches the beat before
            sd = x.std(ddof=1)
            se = sd / np.sqrt(n)
            seg[m] = {'mean': x.mean(), 'dnn': np.abs(d).sum() / (n - 1), 'ci95': se * t95, 'ci99': se * t99,
                      'sd': sd, 'se': se, 'rmssd': np.sqrt((d ** 2).sum() / (n - 1))}
        nn = float((np.abs(rr[idx] - rr[[i - 1 for i in idx]]) >= THRESHOLD).sum())
        seg[1]['pnn'] = seg[2]['pnn'] = nn * 100 / n
        out.append(seg)
        k += 1
    return out


def pnn_at(length, threshold):
    times = beat_times(RR)
    rr = np.array(RR, dtype=float)
    out, k = [], 0
    while k * length + length <= RECORD_END:
        idx = members(times, k * length, k * length + length)
        d = rr[idx] - rr[[i - 1 for i in idx]]
        out.append(float((np.abs(d) >= threshold).sum()) * 100 / len(idx))
        k += 1
    return out


def summary(segs, m):
    means = np.array([s[m]['mean'] for s in segs])
    sds = np.array([s[m]['sd'] for s in segs])
    return len(segs), means.std(ddof=1), sds.mean(), sds.std(ddof=1)


def welch(a, b, m):
    return (a[m]['mean'] - b[m]['mean']) / np.sqrt(a[m]['sd'] ** 2 / a['n'] + b[m]['sd'] ** 2 / b['n'])


def check_no_ties(v, d):
    # A value within 1e-6 of a rounding boundary could print either way; the fixture has none.
    x = v * 10 ** d
    assert abs(x - np.floor(x) - 0.5) > 1e-6, (v, d)


KEYS = ['mean', 'dnn', 'ci95', 'ci99', 'sd', 'se', 'rmssd', 'pnn']


def main():
    segs = segment_values(10)
    d = 3
    for m in (1, 2):
        print('--- mode', m)
        for j, s in enumerate(segs):
            for key in KEYS:
                check_no_ties(s[m][key], d)
            print('n=%d mid=%g' % (s['n'], s['mid']), ' '.join('%.3f' % s[m][key] for key in KEYS))
        c, sdann, index, sdasd = summary(segs, m)
        for v in (sdann, index, sdasd):
            check_no_ties(v, d)
        print('summary', c, '%.3f %.3f %.3f' % (sdann, index, sdasd))
        t = welch(segs[0], segs[2], m)
        check_no_ties(t, 6)
        print('t(1, 3) = %.6f, t(3, 1) = %.6f' % (t, welch(segs[2], segs[0], m)))

    for thr in (27, 50, 60):
        print('pNN%d of the segments:' % thr, ' '.join('%.3f' % v for v in pnn_at(10, thr)))
    print('--- export, RR, 3 decimals, t-test of segments 1 and 3')
    c, sdann, index, sdasd = summary(segs, 1)
    lines = ['Segmented Statistics', 'of fixture.rri from 0.0 s to 33.0 s', '  ', '  ',
             '  Duration         = 33.0 s', '  Segment Length  = 10 s', '  ',
             '  No. of Segments = %d' % c, '  SDANN           = %.3f' % sdann,
             '  SDNN Index      = %.3f' % index, '  SDASD           = %.3f' % sdasd, '  ',
             '  T value         = %.6f' % welch(segs[0], segs[2], 1), '  Group 1         = 1',
             '  Group 2         = 3', '  ', '  ',
             ' No.    Time    Mean of NN  Mean of dNN  95% Conf.I. 99% Conf.I.  Std.Dev.    Std.Err.     RMSSD'
             '       pNN' + str(THRESHOLD), '  ']
    for j, s in enumerate(segs):
        lines.append('%3d' % (j + 1) + '%10.0f' % s['mid'] + ''.join('%12.3f' % s[1][key] for key in KEYS))
    for l in lines:
        print('"%s\\r\\n"' % l)


main()
