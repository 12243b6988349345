#!/usr/bin/python3
# Independent reference for the isoline crossings: contourpy (Debian python3-contourpy) on a fixed
# 20 x 30 grid. Writes tests/fixtures/chart/contour_reference.txt: the grid, then for each level
# count N = 1..20 the levels (N evenly inside min..max) and every distinct crossing point of each.
import os
import numpy as np
import contourpy

ny, nx = 20, 30
x = 0.05 + 0.01 * np.arange(nx)          # frequency-like columns
y = 100.0 + 7.5 * np.arange(ny)          # time-like rows
j, i = np.meshgrid(np.arange(nx), np.arange(ny))
z = (np.sin(0.35 * j + 0.2) * np.cos(0.27 * i - 0.4) + 0.3 * np.sin(0.11 * i * j + 0.05)
     + 0.05 * ((7 * i + 13 * j) % 11))

out = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                   "../../fixtures/chart/contour_reference.txt")
zmin, zmax = z.min(), z.max()
with open(out, "w") as f:
    f.write(f"{ny} {nx}\n")
    f.write(" ".join(repr(float(v)) for v in x) + "\n")
    f.write(" ".join(repr(float(v)) for v in y) + "\n")
    for row in z:
        f.write(" ".join(repr(float(v)) for v in row) + "\n")
    gen = contourpy.contour_generator(x, y, z, name="serial", line_type="Separate")
    for n in range(1, 21):
        for k in range(n):
            level = zmin + (zmax - zmin) * (k + 1) / (n + 1)
            pts = set()
            for line in gen.lines(level):
                for px, py in line:
                    pts.add((round(float(px), 12), round(float(py), 12)))
            pts = sorted(pts)
            f.write(f"level {n} {k} {level!r} {len(pts)}\n")
            f.write(" ".join(f"{px:.13g} {py:.13g}" for px, py in pts) + "\n")
