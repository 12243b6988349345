# Independent reference values of the spectral tests (pure Python, formulas written out again).
import cmath, math

def cheb(N, p):
    A = 1 / math.cos(math.pi * p / 2); B = A * A; C = B - 1; D = B / 2
    h = (N - 1) // 2; M = h + 1
    P = [0.0] * (N + 2); Q = [0.0] * (N + 2); R = [0.0] * (N + 2)
    Q[M] = 1; R[M - 1] = R[M + 1] = D; R[M] = C
    for _ in range(h - 1):
        for i in range(1, N + 1): P[i] = 2 * C * R[i] + B * (R[i - 1] + R[i + 1]) - Q[i]
        for i in range(0, N + 2): Q[i] = R[i]; R[i] = P[i]
    w = [P[i + 1] / P[M] for i in range(N)]
    return w, N / sum(w)

print("chebyshev 8", cheb(8, 40 / 96))
print("kaiser beta 40", 0.76609 * 26.74 ** 0.4 + 0.09834 * 26.74, "80", 0.12438 * 86.3)
N = 512
w = [math.exp(math.log(0.01) / (N - 1) * j) for j in range(N)]
x = [math.sin(2 * math.pi * 16 * j / N) for j in range(N)]
X = sum(x[j] * w[j] * cmath.exp(-2j * math.pi * 16 * j / N) for j in range(N))
print("exponent peak", abs(X) * 2 * (N / sum(w)) / N)
