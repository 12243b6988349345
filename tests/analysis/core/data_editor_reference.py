#!/usr/bin/python3
# Expected values of the automatic-correction tests, from a plain reading of the correction rules
# (window of the K preceding final values, percent or SD limits, interpolation with the previous
# final value), pasted into test_data_editor_calc.cpp. Run: /usr/bin/python3 data_editor_reference.py
import math

RR = [800, 810, 790, 805, 795, 1200, 800, 400, 420, 810, 790, 800, 805, 1000, 795, 800, 810, 600, 805,
      790, 800, 1300, 795, 800]


def correct(y, K, P, F, by_sd, deleting):
    n = len(y)
    k0 = min(K, n)
    win = list(y[:k0])
    m = sum(win) / k0
    s = math.sqrt(sum((a - m) ** 2 for a in win) / (k0 - 1)) if k0 > 1 else 0.0
    p = m  # no beat before the first: the reference mean
    values, source, count = [], [], 0
    for i in range(n):
        v = y[i]
        w = y[i + 1] if i + 1 < n else y[i]
        if i >= K:
            win.pop(0)
            win.append(p)
            m = sum(win) / K
            s = math.sqrt(sum((a - m) ** 2 for a in win) / (K - 1))
        hit = False
        if not by_sd:
            upper, lower = (100 + P) * m / 100, (100 - P) * m / 100
            if v > upper or v < lower:
                if w > upper or w < lower:
                    w = m
                v = (p + w) / 2
                hit = True
        elif v > m + F * s or v < m - F * s:
            v = (p + w) / 2
            hit = True
        count += hit
        p = v
        if hit and deleting:
            continue
        values.append(v)
        source.append(i)
    return values, source, count


for name, args in [("percent, interpolating", (5, 20, 1.5, False, False)),
                   ("percent, deleting", (5, 20, 1.5, False, True)),
                   ("SD, interpolating", (5, 20, 1.5, True, False)),
                   ("SD, deleting, heart rate", (5, 20, 1.5, True, True))]:
    y = [60000.0 / v for v in RR] if "heart" in name else RR
    values, source, count = correct(y, *args)
    print(name, "count", count)
    print("  values", ", ".join(repr(v) for v in values))
    print("  source", ", ".join(str(i) for i in source))
