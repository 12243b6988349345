#!/usr/bin/python3
# Expected values of the trend tests, made with numpy (float64 least squares, np.polyfit and
# np.corrcoef) from the definitions of the lines, and pasted into test_trend.cpp: the read-outs and
# the text export of the 41-beat fixture. Run: /usr/bin/python3 trend_reference.py
import numpy as np

f32 = np.float32

RR = [812, 790, 805, 843, 901, 876, 820, 760, 880, 745, 778, 830, 869, 915, 880, 812, 770, 752, 801,
      856, 910, 948, 835, 790, 765, 788, 845, 905, 960, 930, 860, 800, 771, 796, 850, 912, 968, 940,
      872, 815, 790]
RECORD_END = 33.0  # 66 resampled samples of 0.5 s


def beat_times(rr):
    t = [f32(0)]
    for v in rr[1:]:
        t.append(f32(t[-1] + f32(v) / f32(1000)))
    return np.array([float(x) for x in t])


T = beat_times(RR)


def fit(idx, hr):
    x = T[idx]
    y = np.array(RR, dtype=float)[idx]
    if hr:
        y = 60000.0 / y
    b, a = np.polyfit(x, y, 1)
    r2 = np.corrcoef(x, y)[0, 1] ** 2
    resid = y - (a + b * x)
    see = np.sqrt((resid ** 2).sum() / (len(x) - 2))
    return a, b, r2, see


def whole(hr):
    return fit(np.arange(0, len(RR) - 1), hr)  # the last beat is not part of it


def selection(start, end, hr):
    # Beats from the first at or after start up to the last before end; to the record end: all.
    if end >= RECORD_END:
        idx = np.where(T >= start)[0]
    else:
        idx = np.where((T >= start) & (T < end))[0]
    return fit(idx, hr)


def segment(n, L, hr):
    lo, hi = n * L, (n + 1) * L
    after = np.where(T > lo)[0]
    at_end = np.where(T >= hi)[0]
    last = at_end[0] if len(at_end) else len(T) - 1
    idx = after[after <= last]
    return fit(idx, hr)


def row(frm, to, v, w=14, d=3):
    return "%10.1f%10.1f" % (frm, to) + "".join("%*.*f" % (w, d, x) for x in v)


def export(zoomed, start, end, L, first, count, hr=False):
    lines = ["TREND ANALYSIS"]
    of = "of fixture.rri from %.1f s to %.1f s" % (start, end)
    if zoomed:
        of += " (duration= %.1f s)" % (end - start)
    lines += [of, "  ", "  ", "  Curvefit Equation : Linear  Y = A + B*X", "  ", "  ",
              "     from       to       Coef. A       Coef. B         R*R         SEE", "  ",
              row(0, RECORD_END, whole(hr))]
    if zoomed:
        lines += ["  ", row(start, end, selection(start, end, hr))]
    lines.append("  ")
    for n in range(first, first + count):
        lines.append("%3d" % (n + 1) + row(n * L, (n + 1) * L, segment(n, L, hr)))
    return lines


if __name__ == "__main__":
    print("read-outs, 3 decimals")
    for name, v in [("whole RR", whole(False)), ("selection RR", selection(0, 33, False)),
                    ("whole HR", whole(True)), ("segment 1 RR (n=0)", segment(0, 10, False)),
                    ("zoomed 5..25 RR", selection(5, 25, False))]:
        print(name, ["%.3f" % x for x in v])
    print("export, whole record, L = 10")
    for l in export(False, 0, 33, 10, 0, 3):
        print('    "%s",' % l)
    print("export, zoomed 5..25 s, L = 10")
    for l in export(True, 5, 25, 10, 1, 1):
        print('    "%s",' % l)
    print("export, HR, L = 10")
    for l in export(False, 0, 33, 10, 0, 3, True)[9:]:
        print('    "%s",' % l)
