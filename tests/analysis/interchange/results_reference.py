#!/usr/bin/python3
# Expected statistics cells of the results-file test (test_results_export.cpp), made with numpy from
# the 41-beat statistics fixture: whole record, NN threshold 100 ms, 2 basic and 3 extended decimals.
# Run: /usr/bin/python3 results_reference.py
import numpy as np

RR = np.array([812, 790, 805, 843, 901, 876, 820, 760, 880, 745, 778, 830, 869, 915, 880, 812, 770, 752,
               801, 856, 910, 948, 835, 790, 765, 788, 845, 905, 960, 930, 860, 800, 771, 796, 850, 912,
               968, 940, 872, 815, 790], dtype=float)
n = len(RR)
d = np.diff(RR)
mean = RR.mean()
sdnn = RR.std(ddof=1)
rmssd = np.sqrt((d ** 2).sum() / (n - 1))
nn = (np.abs(d) >= 100).sum()
cells = ["%0.0f" % n, "%0.2f" % RR.max(), "%0.2f" % RR.min(), "%0.2f" % mean, "%0.3f" % sdnn,
         "%0.3f" % rmssd, "%0.0f" % nn, "%0.3f" % (nn * 100 / n)]
print(",".join(cells) + ",")
