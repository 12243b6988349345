/*
 * Turns a run of RR intervals into an autoregressive spectrum and its band powers, and converts
 * axis limits between dialog values and stored integer options. Samples are cut to a power of two,
 * centred and fitted by Memcof; ARComputeGrid then evaluates that model through Evlmem at each
 * frequency, and ComputeARPass integrates the grid over the bands. The functions keep no state
 * between calls, so each stage must be given the step, points per Hz and scale the previous one
 * used.
 */
#include "analysis/spectral/ARCalc.h"

#include <algorithm>
#include <cmath>

#include "analysis/frame/FrameText.h"

namespace tavrin {

int32_t ARSampleCountFor(int32_t selectionCount) {
    if (selectionCount < 1) return 0;
    // Comparing with half the count keeps the doubling from overshooting or overflowing: for 1500,
    // 512 <= 750 gives 1024, and 1024 then stops the loop.
    int32_t n = 1;
    while (n <= selectionCount / 2) n *= 2;
    return n;
}

TARInput ARInput(std::span<const float> rr, int32_t first, int32_t n) {
    TARInput in;
    // A start outside the series or an empty request gives no samples, for which Memcof returns a
    // model of order 0.
    if (first < 0 || n < 1 || static_cast<std::size_t>(first) >= rr.size()) return in;
    n = static_cast<int32_t>(std::min<std::size_t>(static_cast<std::size_t>(n), rr.size() - first));
    in.samples.resize(static_cast<std::size_t>(n));
    long double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        in.samples[i] = static_cast<double>(rr[static_cast<std::size_t>(first + i)]) / 1000.0;
        sum += in.samples[i];
    }
    in.mean = static_cast<double>(sum / n);
    for (double& v : in.samples) v -= in.mean;
    return in;
}

TARModel Memcof(std::span<const double> x, int32_t order) {
    TARModel model;
    const auto n = static_cast<int32_t>(x.size());
    if (n < 1) return model;
    const int32_t m = std::clamp(order, 0, n - 1);
    long double p = 0;
    for (double v : x) p += static_cast<long double>(v) * v;
    // The order-0 residual is the mean square of the input; each further order shrinks it by 1 -
    // dk^2.
    model.pm = static_cast<double>(p / n);
    if (m < 1) return model;
    // f[j] = x[j], b[j] = x[j + 1] (0-based) over j = 0..n-2.
    std::vector<double> f(x.begin(), x.end() - 1), b(x.begin() + 1, x.end());
    std::vector<double> d(static_cast<std::size_t>(m)), wkm(static_cast<std::size_t>(m));
    for (int32_t k = 1; k <= m; ++k) {
        long double num = 0, den = 0;
        for (int32_t j = 0; j < n - k; ++j) {
            num += static_cast<long double>(f[j]) * b[j];
            den += static_cast<long double>(f[j]) * f[j] + static_cast<long double>(b[j]) * b[j];
        }
        if (den == 0) break; // nothing left to fit: keep the order reached
        // Since 2fb <= f^2 + b^2, this coefficient stays within -1 to 1 apart from rounding, which
        // keeps the residual from going negative.
        d[k - 1] = static_cast<double>(2.0L * num / den);
        const long double dk = d[k - 1];
        model.pm = static_cast<double>(model.pm * (1.0L - dk * dk));
        // Each new coefficient combines two old ones from opposite ends, so the previous order is
        // read from wkm; updating d in place would mix orders.
        for (int32_t i = 1; i <= k - 1; ++i) d[i - 1] = static_cast<double>(wkm[i - 1] - dk * wkm[k - i - 1]);
        model.order = k;
        if (k == m) break;
        for (int32_t i = 0; i < k; ++i) wkm[i] = d[i];
        const long double w = wkm[k - 1];
        // Ascending order matters: f[j] needs the old b[j], and b[j] needs b[j + 1] and f[j + 1]
        // before their own update. Each pass leaves one usable pair fewer.
        for (int32_t j = 0; j < n - k - 1; ++j) {
            f[j] = static_cast<double>(f[j] - w * b[j]);
            b[j] = static_cast<double>(b[j + 1] - w * f[j + 1]);
        }
    }
    d.resize(static_cast<std::size_t>(model.order));
    model.d = std::move(d);
    return model;
}

double Evlmem(double fdt, const TARModel& model) {
    const double theta = 6.28318530717959 * fdt;
    const double wpr = std::cos(theta), wpi = std::sin(theta);
    double wr = 1, wi = 0, sumr = 1, sumi = 0;
    // The pair (wr, wi) is turned by theta at each step, so cosine and sine are computed once. At
    // fdt = 0.5 with the single coefficient 0.5, wr is -1, sumr is 1.5 and the result is pm /
    // 2.25.
    for (double dk : model.d) {
        const double wt = wr;
        wr = wr * wpr - wi * wpi;
        wi = wi * wpr + wt * wpi;
        sumr -= dk * wr;
        sumi -= dk * wi;
    }
    return model.pm / (sumr * sumr + sumi * sumi);
}

int32_t ARGridCount(double resampleStep, int32_t pointsPerHz) {
    return static_cast<int32_t>(std::nearbyint(0.5 / resampleStep)) * pointsPerHz;
}

TARGrid ARComputeGrid(const TARModel& model, double resampleStep, int32_t pointsPerHz, double nuLimit,
                      double psdScale) {
    TARGrid g;
    g.count = std::max(ARGridCount(resampleStep, pointsPerHz), 0);
    g.freqStep = 1.0 / pointsPerHz;
    g.psd.resize(static_cast<std::size_t>(g.count) + 1);
    for (int32_t i = 0; i <= g.count; ++i) {
        const double v = g.count > 0 ? Evlmem(i * 0.5 / g.count, model) * psdScale : 0;
        g.psd[i] = v;
        // Point 0 is stored for drawing and the band walk but stays out of the extremes and the
        // n.u. total.
        if (i == 0) continue;
        g.max = std::max(g.max, v);
        g.min = std::min(g.min, v);
        if (static_cast<double>(i) / pointsPerHz >= nuLimit) g.nuTotal += v;
    }
    return g;
}

TARPass ComputeARPass(const TARPassInput& in) {
    TARPass out;
    const TARGrid& g = *in.grid;
    // One hundredth of the power above the limit, so dividing by it gives percent: a total of 5000
    // at 0.01 Hz gives 0.5, and a density of 20 becomes 40.
    out.nuDivisorRaw = g.nuTotal * g.freqStep / 100;
    out.nuUndefined = !(out.nuDivisorRaw > 0);
    const bool nu = in.normalizedUnits && !out.nuUndefined;
    out.nuDivisor = nu ? out.nuDivisorRaw : 1.0;
    out.spectrumMax = g.max;
    out.spectrumMin = g.min;
    if (nu) {
        // Rounds to the nearest ten: 137 with divisor 0.5 is 274 and becomes 270.
        out.spectrumMax = std::nearbyint(g.max / (out.nuDivisor * 10)) * 10;
        out.spectrumMin = std::nearbyint(g.min / (out.nuDivisor * 10)) * 10;
    }
    auto& r = out.results;
    for (int b = 0; b < 5; ++b) {
        // A band switched off or without a value above 0 has no peak: 0, never an earlier run's.
        r.Power[b] = r.PowerNU[b] = r.PeakFreq[b] = 0;
        if (!in.bands.Enabled[b]) continue;
        double area = 0, prev = 0;
        bool any = false;
        for (int32_t i = 0; i <= g.count; ++i) {
            const double f = static_cast<double>(i) / in.pointsPerHz;
            if (f < in.bands.Low[b]) continue;
            const double y = g.psd[i] / out.nuDivisor;
            out.areaX[b].push_back(f);
            out.areaY[b].push_back(y);
            // The strict comparison keeps the lowest frequency among equal peaks.
            if (y > out.bandMax[b]) {
                out.bandMax[b] = y;
                r.PeakFreq[b] = f;
            }
            // The first point has no left neighbour and adds no area. From 2 to 4 at step 0.01 the
            // rectangle gives 0.02 and the triangle 0.01.
            if (any) area += std::min(prev, y) * g.freqStep + std::abs(y - prev) * g.freqStep / 2;
            prev = y;
            any = true;
            // Tested after the point is used, so with High 0.15 and 100 points per Hz the point at
            // 0.16 still counts, and may even be the peak.
            if (f > in.bands.High[b]) break;
        }
        if (nu) {
            r.PowerNU[b] = area;
            // Undoes the n.u. division, then the PSD scale, and turns s^2 into ms^2: at scale
            // 100000 an absolute area of 200 is 2000 ms^2.
            r.Power[b] = area * out.nuDivisorRaw * 1e6 / in.psdScale;
        } else {
            r.PowerNU[b] = out.nuUndefined ? 0 : area / out.nuDivisorRaw;
            r.Power[b] = area * 1e6 / in.psdScale;
        }
    }
    r.TotalPower = r.TotalPowerNU = 0;
    for (int b = 0; b < 5; ++b) {
        r.TotalPower += r.Power[b];
        r.TotalPowerNU += r.PowerNU[b];
    }
    return out;
}

namespace {
constexpr double kPsdScale = 100000.0;
constexpr double kPsdLimit = 2147483647.0 / kPsdScale;
int32_t rounded(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
} // namespace

TARAxisEntries ARAxisEntriesFrom(const TOptionSet& co) {
    TARAxisEntries e;
    e.AutoPsd = co[72] == 1;
    e.AutoFreq = co[78] == 1;
    e.PsdMin = co[73] / kPsdScale;
    e.PsdMax = co[74] / kPsdScale;
    e.PsdMinNU = co[76] / kPsdScale;
    e.PsdMaxNU = co[77] / kPsdScale;
    e.FreqMin = co[79] / 100.0;
    e.FreqMax = co[80] / 100.0;
    return e;
}

std::optional<std::string> CheckARAxisEntries(const TARAxisEntries& e) {
    auto pair = [](double mn, double mx, const char* order) -> std::optional<std::string> {
        // Written as a negated <= so that NaN is refused as well; the bound is 21474.83647, the
        // largest value whose scaled form fits the option.
        if (!(std::fabs(mx) <= kPsdLimit)) return "Invalid MAXIMUM entry!";
        if (!(std::fabs(mn) <= kPsdLimit)) return "Invalid MINIMUM entry!";
        if (mn >= mx) return std::string(order);
        return std::nullopt;
    };
    if (!e.AutoPsd) {
        if (auto why = pair(e.PsdMin, e.PsdMax, "Invalid Spectrum SCALE entry!   (max<min)")) return why;
        if (auto why = pair(e.PsdMinNU, e.PsdMaxNU, "Invalid Spectrum SCALE entry!   (max<min)")) return why;
    }
    if (!e.AutoFreq && e.FreqMin >= e.FreqMax) return "Invalid X SCALE entry!   (max<min)";
    return std::nullopt;
}

void StoreARAxisEntries(const TARAxisEntries& e, TOptionSet& co) {
    co[72] = co[75] = e.AutoPsd ? 1 : 0;
    // In automatic mode the stored manual limits are left alone, so they are still there when
    // manual scaling returns.
    if (!e.AutoPsd) {
        co[73] = rounded(e.PsdMin * kPsdScale);
        co[74] = rounded(e.PsdMax * kPsdScale);
        co[76] = rounded(e.PsdMinNU * kPsdScale);
        co[77] = rounded(e.PsdMaxNU * kPsdScale);
    }
    co[78] = e.AutoFreq ? 1 : 0;
    if (!e.AutoFreq) {
        // Rounding matters because 0.29 * 100 falls just below 29 in binary and truncation would
        // store 28.
        co[79] = rounded(e.FreqMin * 100);
        co[80] = rounded(e.FreqMax * 100);
    }
}

std::string ARFoot(int32_t sampleCount, int32_t order, double freqStep) {
    return "(" + std::to_string(sampleCount) + " data points,   order = " + std::to_string(order) +
           "   res.=" + FixedField(freqStep, 0, 4) + " Hz)";
}

} // namespace tavrin
