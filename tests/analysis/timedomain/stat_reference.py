#!/usr/bin/python3
# Expected texts of the statistics window tests, made with numpy (float64) from the definitions of
# the statistics written out here again, and pasted into test_stat.cpp: the nine All Data rows, the
# segmented values and the text export. Run: /usr/bin/python3 stat_reference.py
import numpy as np

f32 = np.float32

RR = [812, 790, 805, 843, 901, 876, 820, 760, 880, 745, 778, 830, 869, 915, 880, 812, 770, 752, 801,
      856, 910, 948, 835, 790, 765, 788, 845, 905, 960, 930, 860, 800, 771, 796, 850, 912, 968, 940,
      872, 815, 790]
# Two-sided Student t for 40 degrees of freedom (published tables): 95 % and 99 %.
T95, T99 = 2.021, 2.704


def beat_times(rr):
    t = [f32(0)]
    for v in rr[1:]:
        t.append(f32(t[-1] + f32(v) / f32(1000)))
    return [float(x) for x in t]


def whole(rr, threshold):
    rr = np.array(rr, dtype=float)
    hr = 60000.0 / rr
    n = len(rr)
    d, dh = np.diff(rr), np.diff(hr)
    s = {}
    s['max'] = (rr.max(), 60000.0 / rr.min())
    s['min'] = (rr.min(), 60000.0 / rr.max())
    s['maxmin'] = (rr.max() / rr.min(), s['max'][1] / s['min'][1])
    s['range'] = (s['max'][0] - s['min'][0], s['max'][1] - s['min'][1])
    mean = rr.mean()
    s['mean'] = (mean, 60000.0 / mean)
    s['msd'] = (np.abs(d).sum() / (n - 1), np.abs(dh).sum() / (n - 1))
    var = ((rr - mean) ** 2).sum() / (n - 1), ((hr - 60000.0 / mean) ** 2).sum() / (n - 1)
    s['var'] = var
    s['sdnn'] = (np.sqrt(var[0]), np.sqrt(var[1]))
    s['se'] = (s['sdnn'][0] / np.sqrt(n), s['sdnn'][1] / np.sqrt(n))
    s['ci95'] = (s['se'][0] * T95, s['se'][1] * T95)
    s['ci99'] = (s['se'][0] * T99, s['se'][1] * T99)
    s['cv'] = (100 * s['sdnn'][0] / s['mean'][0], 100 * s['sdnn'][1] / s['mean'][1])
    s['rmssd'] = (np.sqrt((d ** 2).sum() / (n - 1)), np.sqrt((dh ** 2).sum() / (n - 1)))
    s['sdsd'] = (np.sqrt(((d - d.sum() / (n - 1)) ** 2).sum() / (n - 2)),
                 np.sqrt(((dh - dh.sum() / (n - 1)) ** 2).sum() / (n - 2)))
    nn = float((np.abs(d) >= threshold).sum())
    s['nn'] = (nn, nn)
    s['pnn'] = (nn * 100 / n, nn * 100 / n)
    med = np.median(rr)
    s['median'] = (med, 60000.0 / med)
    s['ln'] = (np.log(var[0]), np.log(var[1]))
    s['count'] = (float(n), float(n))
    return s


def segments(rr, length, sel_end):
    # Segments [kL, kL + L] inside [0, sel_end]; a beat i >= 1 belongs when T[i] > s, up to and
    # including the first beat at or after the end.
    T = beat_times(rr)
    rr = np.array(rr, dtype=float)
    hr = 60000.0 / rr
    means, sds = [[], []], [[], []]
    k = 0
    while k * length + length <= sel_end:
        s, e = k * length, k * length + length
        idx = []
        for i in range(1, len(T)):
            if T[i] > s:
                idx.append(i)
                if T[i] >= e:
                    break
        for m, v in enumerate((rr, hr)):
            seg = v[idx]
            means[m].append(seg.mean())
            sds[m].append(seg.std(ddof=1))
        k += 1
    c = k
    out = {'count': (float(c), float(c))}
    out['sdann'] = tuple(np.std(means[m], ddof=1) for m in (0, 1))
    out['index'] = tuple(np.mean(sds[m]) for m in (0, 1))
    out['sdasd'] = tuple(np.sqrt(((np.array(sds[m]) - np.mean(sds[m])) ** 2).sum() / (c - 1)) for m in (0, 1))
    return out


def f(v, d):
    return '%.*f' % (d, v)


def F(v, w, d):
    return '%*.*f' % (w, d, v)


def check_no_ties(values, d):
    # A value within 1e-9 of a rounding boundary could print either way; the fixture has none.
    for v in values:
        x = v * 10 ** d
        assert abs(x - np.floor(x) - 0.5) > 1e-6, (v, d)


def main():
    T = beat_times(RR)
    # The selection: the whole record up to its last resampled sample (66 samples of 0.5 s).
    record_end = 33.0
    print('record end', record_end, 'last beat', T[-1])
    b, e = 2, 3
    s = whole(RR, 100)
    seg = segments(RR, 10, record_end)
    for key in s:
        check_no_ties(s[key], e)
        check_no_ties(s[key], b)
    for key in seg:
        check_no_ties(seg[key], e)
    units = ['ms', 'bpm']
    print('--- All Data rows (RR col 1, HR col 2 | RR col 4, HR col 5)')
    left = [('max', b, 1), ('min', b, 1), ('maxmin', e, 0), ('range', b, 1), ('mean', b, 1), ('msd', e, 1),
            ('median', b, 1), ('ci95', e, 1), ('ci99', e, 1)]
    right = [('ln', e, 0), ('cv', e, 2), ('var', e, 3), ('sdnn', e, 1), ('se', e, 1), ('sdsd', e, 1),
             ('rmssd', e, 1), ('nn', 0, 0), ('pnn', e, 2)]

    def cell(key, d, suffix, k):
        v = f(s[key][k], d)
        return '   ' + v + {0: '', 1: '  ' + units[k], 2: '  %', 3: '  ' + units[k] + '*' + units[k]}[suffix]
    for (lk, ld, ls), (rk, rd, rs) in zip(left, right):
        print('{"%s", "%s", "%s", "%s"},' % (cell(lk, ld, ls, 0), cell(lk, ld, ls, 1), cell(rk, rd, rs, 0),
                                            cell(rk, rd, rs, 1)))
    print('--- segmented')
    for key in ('count', 'sdann', 'index', 'sdasd'):
        print(key, f(seg[key][0], e), f(seg[key][1], e))

    def withu(label, key, d, src=s):
        return label + F(src[key][0], 12, d) + ' ms' + F(src[key][1], 12, d) + ' bpm'
    rng_from, rng_to, dur = '%0.1f s' % 0.0, '%0.1f s' % record_end, '%0.1f s' % record_end
    lines = ['SUMMARY STATISTICS', 'of fixture.rri from ' + rng_from + ' to ' + rng_to, '  ', '  ', 'All Data',
             '  ', '  Duration         = ' + dur, '  Time range: from = ' + rng_from,
             '              to   = ' + rng_to, '  No. of Samples   = ' + F(s['count'][0], 12, 0), '  ',
             withu('  Maximum          = ', 'max', b), withu('  Minimum          = ', 'min', b),
             '  Max./Min.        = ' + F(s['maxmin'][0], 12, e) + F(s['maxmin'][1], 15, e),
             withu('  Range            = ', 'range', b), withu('  Mean of NN       = ', 'mean', e),
             withu('  Mean of dNN (MSD)= ', 'msd', e), withu('  Median           = ', 'median', b),
             withu('  95% Conf. Interv.= ', 'ci95', e), withu('  99% Conf. Interv.= ', 'ci99', e),
             '  logHRV           = ' + F(s['ln'][0], 12, e) + F(s['ln'][1], 15, e),
             '  Coef. of Variance= ' + F(s['cv'][0], 12, e) + ' %' + F(s['cv'][1], 13, e) + ' %',
             '  Variance         = ' + F(s['var'][0], 12, e) + ' ms*ms' + F(s['var'][1], 9, e) + ' bpm*bpm',
             withu('  Std. Deviation   = ', 'sdnn', e), withu('  Std. Error       = ', 'se', e),
             withu('  SDSD             = ', 'sdsd', e), withu('  RMSSD            = ', 'rmssd', e),
             '  NN100 Count       = ' + F(s['nn'][0], 12, 0),
             '  pNN100            = ' + F(s['pnn'][0], 12, e) + ' %']
    seglines = ['  Segment Length   = ' + '%12d' % 10 + ' s', '  No. of Segments  = ' + F(seg['count'][0], 12, 0),
                withu('  SDANN            = ', 'sdann', e, seg), withu('  SDNN Index       = ', 'index', e, seg),
                withu('  SDASD            = ', 'sdasd', e, seg)]
    s50 = whole(RR, 50)
    print('--- NN50: count', f(s50['nn'][0], 0), 'pNN50', f(s50['pnn'][0], e))
    print('--- export (segments of 10 s)')
    for l in lines + seglines:
        print('"%s\\r\\n"' % l)


main()
