#include "tools/add1/Lomb.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>

#include <fftw3.h>
#include <sys/mman.h>

#include "platform/sys/Sys.h"

namespace add1 {

std::optional<std::string> ParseArgs(const std::vector<std::string>& args, Invocation& out) {
    out = {};
    bool haveInput = false;
    for (const std::string& a : args) {
        if (a == "-P") {
            out.power = true;
        } else if (a == "-s") {
            out.smooth = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else if (haveInput) {
            return "more than one input file";
        } else {
            out.input = a;
            haveInput = true;
        }
    }
    if (!haveInput) return "no input file";
    return std::nullopt;
}

std::string OutputPath(const std::string& input) {
    return std::filesystem::path(input).replace_extension(".tmp").string();
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits a line into at most 3 fields (a third only tells that there are too many).
int splitFields(std::string_view line, std::array<std::string_view, 3>& f) {
    int n = 0;
    std::size_t i = 0;
    while (n < 3) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        f[n++] = line.substr(start, i - start);
    }
    return n;
}

bool wholeNumber(std::string_view s, double& v) {
    int64_t n = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    v = static_cast<double>(n);
    return true;
}

} // namespace

std::optional<std::string> ParseBeats(std::string_view text, Beats& out) {
    out = {};
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    out.timeMs.reserve(lines);
    out.rrMs.reserve(lines);
    std::size_t pos = 0;
    std::size_t lineNo = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::array<std::string_view, 3> f;
        const int n = splitFields(line, f);
        if (n == 0) continue;
        double t = 0, rr = 0;
        if (n != 2 || !wholeNumber(f[0], t) || !wholeNumber(f[1], rr))
            return "line " + std::to_string(lineNo) + " does not hold two whole numbers";
        if (!out.timeMs.empty() && t <= out.timeMs.back())
            return "line " + std::to_string(lineNo) + ": the time does not rise";
        if (rr <= 0) return "line " + std::to_string(lineNo) + ": the RR interval is not above 0";
        out.timeMs.push_back(t);
        out.rrMs.push_back(rr);
    }
    if (out.timeMs.size() < 4) return "fewer than 4 beats";
    return std::nullopt;
}

Grid FrequencyGrid(double spanSeconds, double meanRrSeconds) {
    Grid g;
    if (!(spanSeconds > 0) || !(meanRrSeconds > 0)) return g;
    const double fmax = 0.5 / meanRrSeconds;
    g.step = 1.0 / (4.0 * spanSeconds);
    if (fmax / g.step > static_cast<double>(kMaxPoints)) g.step = fmax / static_cast<double>(kMaxPoints);
    std::size_t n = static_cast<std::size_t>(std::floor(fmax / g.step));
    // The last point may not pass the mean Nyquist frequency by a rounding.
    while (n > 0 && static_cast<double>(n) * g.step > fmax) --n;
    while (n < kMaxPoints && static_cast<double>(n + 1) * g.step <= fmax) ++n;
    g.count = n;
    return g;
}

namespace {

// Extirpolation order (grid nodes that share one beat) and the least ratio of grid size to the highest
// index used. Against a direct sum the values stay within about 1e-5 of the largest at worst.
constexpr int kOrder = 12;
constexpr std::size_t kGridFactor = 4;

// Zeroed memory straight from the system, asked to be backed by huge pages: first touching tens of
// MB in small pages costs more than the transform itself on some virtual machines.
class WorkArea {
public:
    explicit WorkArea(std::size_t bytes) {
        constexpr std::size_t huge = std::size_t{2} << 20;
        size_ = bytes + huge;
        void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        base_ = p;
        data_ = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + huge - 1) & ~(huge - 1));
        ::madvise(data_, bytes, MADV_HUGEPAGE); // only advice: without huge pages it still works
    }
    ~WorkArea() { ::munmap(base_, size_); }
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;
    char* data() const { return data_; }

private:
    void* base_ = nullptr;
    std::size_t size_ = 0;
    char* data_ = nullptr;
};

// 1 / prod_{l != i} (i - l) for nodes 0 .. kOrder-1.
std::array<double, kOrder> lagrangeDenominators() {
    std::array<double, kOrder> d{};
    for (int i = 0; i < kOrder; ++i) {
        double p = 1;
        for (int l = 0; l < kOrder; ++l)
            if (l != i) p *= static_cast<double>(i - l);
        d[i] = 1.0 / p;
    }
    return d;
}

// Adds v at the real position u of a periodic grid of m nodes (m a power of two, node n at a[2 n]),
// spread over the kOrder nearest nodes with the Lagrange weights, so that sum_n a_n e^{2 pi i k n/m}
// takes v e^{2 pi i k u/m} for low k.
void extirpolate(double* a, std::size_t m, double u, double v, const std::array<double, kOrder>& den) {
    const double fl = std::floor(u);
    const std::size_t mask = m - 1;
    if (u == fl) {
        a[2 * (static_cast<std::size_t>(static_cast<int64_t>(fl)) & mask)] += v;
        return;
    }
    const int64_t first = static_cast<int64_t>(fl) - kOrder / 2 + 1;
    const double x = u - static_cast<double>(first); // position among the nodes 0 .. kOrder-1
    double prod = 1;
    for (int i = 0; i < kOrder; ++i) prod *= x - i;
    for (int i = 0; i < kOrder; ++i)
        a[2 * (static_cast<std::size_t>(first + i) & mask)] += v * prod * den[i] / (x - i);
}

} // namespace

std::vector<double> LombPeriodogram(std::span<const double> t, std::span<const double> y, const Grid& grid) {
    const std::size_t n = std::min(t.size(), y.size());
    const std::size_t k = grid.count;
    std::vector<double> p(k, 0.0);
    if (n == 0 || k == 0) return p;

    std::size_t m = 64;
    while (m < kGridFactor * k) m <<= 1;
    // Both real sequences go into one complex transform: the sums with y in the real parts, those of
    // 2 omega (weight 1) in the imaginary parts. (FFTW plans a complex transform of this size far
    // faster than a real one.)
    WorkArea area(2 * m * sizeof(double));
    double* z = reinterpret_cast<double*>(area.data());

    // Phase of f_k at t_j is 2 pi k (step t_j): on a grid of m nodes that is position m step t_j.
    const auto den = lagrangeDenominators();
    const double md = static_cast<double>(m);
    const double t0 = t[0];
    double yy = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const double u = std::fmod((t[j] - t0) * grid.step * md, md);
        extirpolate(z, m, u, y[j], den);
        extirpolate(z + 1, m, std::fmod(2.0 * u, md), 1.0, den);
        yy += y[j] * y[j];
    }

    auto* zc = reinterpret_cast<fftw_complex*>(z);
    fftw_plan plan = fftw_plan_dft_1d(static_cast<int>(m), zc, zc, FFTW_FORWARD, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);

    // The transform's exponent is negative: sum y cos = Re, sum y sin = -Im.
    const double nd = static_cast<double>(n);
    const double tiny = 1e-6 * nd; // below this a denominator is lost in the extirpolation error
    for (std::size_t i = 1; i <= k; ++i) {
        // Z_i = A_i + i B_i, Z_{m-i} = conj(A_i) + i conj(B_i) for the transforms A, B of the two
        // real sequences.
        const double zr = z[2 * i], zi = z[2 * i + 1];
        const double wr = z[2 * (m - i)], wi = z[2 * (m - i) + 1];
        const double c = 0.5 * (zr + wr), s = -0.5 * (zi - wi);
        const double c2 = 0.5 * (zi + wi), s2 = 0.5 * (zr - wr);
        const double r = std::sqrt(c2 * c2 + s2 * s2);
        // tan(2 omega tau) = s2 / c2; the half angle's cosine and sine.
        double cw = 1, sw = 0;
        if (r > 0) {
            const double cos2 = c2 / r;
            cw = std::sqrt(std::max(0.0, 0.5 * (1 + cos2)));
            sw = std::copysign(std::sqrt(std::max(0.0, 0.5 * (1 - cos2))), s2);
        }
        const double cc = 0.5 * (nd + r); // sum cos^2 omega (t - tau)
        const double ss = 0.5 * (nd - r); // sum sin^2 omega (t - tau)
        const double yc = c * cw + s * sw;
        const double ys = s * cw - c * sw;
        // Each term is at most sum y^2 (Cauchy-Schwarz); the bound keeps rounding from blowing up.
        const double tc = cc > tiny ? std::min(yc * yc / cc, yy) : 0.0;
        const double ts = ss > tiny ? std::min(ys * ys / ss, yy) : 0.0;
        p[i - 1] = 0.5 * (tc + ts);
    }
    return p;
}

std::optional<std::string> ComputeSpectrum(const Beats& beats, bool power, bool smooth, Spectrum& out) {
    out = {};
    const std::size_t n = beats.timeMs.size();
    if (n < 4 || beats.rrMs.size() != n) return "fewer than 4 beats";
    std::vector<double> t(n), y(n);
    double mean = 0;
    for (std::size_t j = 0; j < n; ++j) {
        t[j] = (beats.timeMs[j] - beats.timeMs[0]) / 1000.0;
        y[j] = beats.rrMs[j] / 1000.0;
        mean += y[j];
    }
    mean /= static_cast<double>(n);
    for (double& v : y) v -= mean;

    out.grid = FrequencyGrid(t[n - 1], mean);
    if (out.grid.count < 2) return "the beat times are too short for a spectrum";
    std::vector<double> psd = LombPeriodogram(t, y, out.grid);
    for (double& v : psd) v *= 2.0 * mean;
    if (smooth) {
        double prev = psd[0];
        for (std::size_t i = 1; i + 1 < psd.size(); ++i) {
            const double cur = psd[i];
            psd[i] = 0.25 * prev + 0.5 * cur + 0.25 * psd[i + 1];
            prev = cur;
        }
    }
    for (double& v : psd) v = power ? v / 1000.0 : std::sqrt(v) / 10.0;
    out.values = std::move(psd);
    return std::nullopt;
}

namespace {

// More than the longest line: "500.00000000 1.2345678901e-100" and CR LF (frequencies stay below
// 500 Hz, as RR intervals are whole ms above 0).
constexpr std::size_t kMaxLine = 48;

std::size_t formatInto(const Spectrum& spectrum, char* out) {
    char* p = out;
    for (std::size_t i = 0; i < spectrum.values.size(); ++i) {
        const double f = static_cast<double>(i + 1) * spectrum.grid.step;
        char* const end = p + kMaxLine;
        auto r = std::to_chars(p, end - 2, f, std::chars_format::fixed, 8);
        if (r.ec == std::errc()) {
            *r.ptr++ = ' ';
            r = std::to_chars(r.ptr, end - 2, spectrum.values[i], std::chars_format::scientific, 10);
        }
        if (r.ec != std::errc()) throw std::length_error("spectrum line too long");
        p = r.ptr;
        *p++ = '\r';
        *p++ = '\n';
    }
    return static_cast<std::size_t>(p - out);
}

} // namespace

std::string FormatSpectrum(const Spectrum& spectrum) {
    std::string text(spectrum.values.size() * kMaxLine, '\0');
    text.resize(formatInto(spectrum, text.data()));
    return text;
}

RunResult Run(const std::vector<std::string>& args) {
    Invocation inv;
    if (auto why = ParseArgs(args, inv)) return {ExitUsage, *why + " (usage: add1 [-P] [-s] <input>)"};
    const std::string output = OutputPath(inv.input);
    if (output == inv.input) return {ExitUsage, "the input may not be named like the output: " + inv.input};

    std::string text;
    if (const int err = platform::sys::readWholeFile(inv.input, text); err != 0)
        return {ExitBadInput, "cannot read " + inv.input + ": " + std::strerror(err)};
    Beats beats;
    if (auto why = ParseBeats(text, beats)) return {ExitBadInput, inv.input + ": " + *why};
    text.clear();
    text.shrink_to_fit();

    Spectrum spectrum;
    if (auto why = ComputeSpectrum(beats, inv.power, inv.smooth, spectrum))
        return {ExitBadInput, inv.input + ": " + *why};
    WorkArea area(spectrum.values.size() * kMaxLine);
    const std::string_view bytes(area.data(), formatInto(spectrum, area.data()));
    if (const int err = platform::sys::writeFileAtomically(output, bytes); err != 0)
        return {ExitWriteFailed, "cannot write " + output + ": " + platform::sys::errorText(err)};
    return {};
}

} // namespace add1
