# Independent reference of the FFT window's three text exports for the two-sine record
# (FFTFixture.h): a direct DFT in double precision, written from the definitions, not from the
# program's code. Writes tests/fixtures/fft/twosine_kind{1,2,3}.txt.
#   python3 fft_export_reference.py <fixtures/fft folder>
import cmath, math, os, struct, sys

def f32(v):
    return struct.unpack('f', struct.pack('f', v))[0]

n, N, step = 1000, 512, 0.5
rr = [f32(850 + 20 * math.sin(2 * math.pi * 26 * i / 512) + 10 * math.sin(2 * math.pi * 64 * i / 512))
      for i in range(n)]
x = [rr[i] / 100 for i in range(N)]
mean = sum(x) / N
x = [v - mean for v in x]
L = N // 2
span = L / (N * step)
df = span / L
power = []
for k in range(L):
    X = sum(x[j] * cmath.exp(-2j * math.pi * k * j / N) for j in range(N))
    a = abs(X) * 2 / N
    power.append(f32(a) ** 2)

bands = [(0, 0.003), (0.003, 0.04), (0.04, 0.15), (0.15, 0.4), (0.4, 1)]
names = ["ULF", "VLF", " LF", " HF", "VHF"]
freq = lambda i: i / L * span
nu_sum = sum(power[i] for i in range(L) if freq(i) > 0.04)
raw = nu_sum * df / 100
P, NU, PK = [], [], []
for lo, hi in bands:
    area, prev, mx, pk = 0.0, None, 0.0, 0.0
    for j in range(L):
        f = freq(j)
        if f > hi: break
        if f < lo: continue
        v = power[j]
        if v > mx: mx, pk = v, f
        if prev is not None: area += (prev + v) / 2 * df
        prev = v
    P.append(area * 1e6); NU.append(area / raw); PK.append(pk)
total = sum(P)

head = ["RR Power Spectrum", "of twosine.rri from 0.0 s to 256.0 s",
        "(512 data points, Rectangular Window, res.=%.4f Hz/line)" % df]
kind1 = head + ["  ", "Freq.(Hz)  Absolute units(sec*sec/Hz)", "  ", "  "]
kind1 += ["%.5f  %.7f" % (freq(i), power[i]) for i in range(L)]
rows = ["%5.3f  %.3f%15.3f%15.2f%15.3f%15.2f" % (lo, hi, PK[b], P[b], NU[b], 100 * P[b] / total)
        for b, (lo, hi) in enumerate(bands)]
lf, hf = P[2], P[3]
kind2 = head + [" ", "LF/HF      = %.4f" % (lf / hf), "LF/(LF+HF) = %.4f" % (lf / (lf + hf)),
                "HF/(LF+HF) = %.4f" % (hf / (lf + hf)), "CCVHF      = %.4f %%" % (math.sqrt(hf) * 100 / 850),
                "CCVLF      = %.4f %%" % (math.sqrt(lf) * 100 / 850), " ",
                "  Range (Hz)    max Freq. (Hz)   Power (ms*ms)  Power (n.u.)       %       ", " "] + rows
out = sys.argv[1] if len(sys.argv) > 1 else "."
for k, lines in ((1, kind1), (2, kind2), (3, rows)):
    with open(os.path.join(out, "twosine_kind%d.txt" % k), "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("latin-1"))
