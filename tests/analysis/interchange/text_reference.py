# Expected output of tests/fixtures/interchange/text.txt (running times in column 2), computed apart
# from the program: whole-ms intervals at most 3000, the cumulative sum written as a real without
# width (blank or sign, 1 digit, point, 14 digits, E, sign, 4 exponent digits), a blank, the interval.
times = [0, 812, 1650] + [1650 + 800 * k for k in range(1, 31)]


def default_real(x):
    m, e = ("%.14E" % x).split('E')
    return (' ' if not m.startswith('-') else '') + m + 'E' + e[0] + e[1:].rjust(4, '0')


out, C = "", 0
for a, b in zip(times, times[1:]):
    rr = min(int(b - a), 3000)
    C += rr
    out += "%s %d\r\n" % (default_real(C), rr)
open('text.expected.RRI', 'wb').write(out.encode())
