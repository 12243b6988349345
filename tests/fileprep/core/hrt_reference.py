#!/usr/bin/python3
"""numpy reference of the turbulence figures of the two-PVC series in test_turbulence.cpp.

RR in ms, beat times the running sum of the intervals in s. TO = (RR[k+2] + RR[k+3] - RR[k-2] - RR[k-1])
* 100 / (RR[k-2] + RR[k-1]); TS = the largest numpy.polyfit slope of five consecutive intervals among
k+2 .. k+14, against beat time (ms/s) and against beat number (ms/beat); the HRT figures take the mean
of both PVCs' intervals rounded to whole ms. Run: /usr/bin/python3 tests/fileprep/core/hrt_reference.py
"""
import numpy as np

RR = np.array([
    810.0, 805.2, 798.7, 802.4, 812.5, 808.3, 801.6, 799.9, 804.1, 806.6,
    560.4, 1102.7, 772.3, 768.8, 781.2, 795.5, 812.9, 826.4, 835.1, 841.7,
    838.2, 830.6, 601.2, 1149.5, 790.4, 780.1, 779.6, 788.3, 799.8, 813.6,
    829.9, 846.2, 851.7, 848.0, 842.5, 837.3, 831.8, 828.4, 826.0, 824.7,
])
PVCS = [10, 22]


def steepest(xs, ys):
    best = None
    for x, y in zip(xs, ys):
        s = np.polyfit(x, y, 1)[0]
        if best is None or s > best:
            best = s
    return best


def main():
    t = np.cumsum(RR) / 1000.0
    for k in PVCS:
        pre, post = RR[k - 2] + RR[k - 1], RR[k + 2] + RR[k + 3]
        win = [np.arange(k + e, k + e + 5) for e in range(2, 11)]
        print('PVC %d: TO %.10f TS time %.10f TS beat %.10f' % (
            k, (post - pre) * 100 / pre, steepest([t[w] for w in win], [RR[w] for w in win]),
            steepest([np.arange(5.0)] * 9, [RR[w] for w in win])))
    mean = np.mean([np.rint(RR[k - 4:k + 16]) for k in PVCS], axis=0)  # positions -4 .. 15
    pre, post = mean[2] + mean[3], mean[6] + mean[7]
    win = [np.arange(e + 4, e + 9) for e in range(2, 11)]
    print('HRT: TO %.10f TS %.10f' % ((post - pre) * 100 / pre, steepest([np.arange(5.0)] * 9, [mean[w] for w in win])))
    k = PVCS[0]
    one = np.rint(RR[k - 4:k + 16])
    pre, post = one[2] + one[3], one[6] + one[7]
    print('HRT of PVC %d alone: TO %.10f TS %.10f' % (
        k, (post - pre) * 100 / pre, steepest([np.arange(5.0)] * 9, [one[w] for w in win])))


if __name__ == '__main__':
    main()
