/*
 * Turns a series of beats into a variogram over lags and derives from it the band sums, the
 * formatted read-outs, the points to shade, the cursor value and the foot text.
 * ComputeCZFVariogram comes first; the functions that take its result count real lags from 1 to
 * lagCount and treat slot 0 as a placeholder. The second half moves axis limits between scaled
 * integer options and doubles and checks axis and band limits. The checks return the first refusal
 * as text and change nothing, so a caller checks before it stores.
 */
#include "analysis/spectral/CZFCalc.h"

#include <cmath>

#include "analysis/frame/FrameText.h"

namespace tavrin {

namespace {
// Sum of (x[j + m] - x[j])^2 over j = 0 .. n - 1 - m, in four running sums so the adds overlap.
double lagSum(const std::vector<double>& x, std::size_t m) {
    const std::size_t n = x.size();
    // A lag as long as the series leaves no pair to compare. The test must also come before n - m,
    // which is unsigned and would wrap.
    if (m >= n) return 0;
    const std::size_t count = n - m;
    const double* a = x.data();
    const double* b = x.data() + m;
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    std::size_t j = 0;
    for (; j + 4 <= count; j += 4) {
        const double d0 = b[j] - a[j], d1 = b[j + 1] - a[j + 1], d2 = b[j + 2] - a[j + 2], d3 = b[j + 3] - a[j + 3];
        s0 += d0 * d0;
        s1 += d1 * d1;
        s2 += d2 * d2;
        s3 += d3 * d3;
    }
    // Takes the pairs the blocks of four leave over. With 10 beats and lag 3, count is 7: one
    // block handles j = 0..3 and this loop j = 4, 5, 6.
    for (; j < count; ++j) {
        const double d = b[j] - a[j];
        s0 += d * d;
    }
    return (s0 + s1) + (s2 + s3);
}

std::string fixed(double v, int decimals) { return FixedField(v, 0, decimals); }
// v / d, or "---" when there is nothing to divide by.
std::string ratio(double v, double d, int decimals, double factor = 1) {
    // The finiteness test also catches NaN and an overflowing quotient, which the zero test lets
    // through.
    if (d == 0 || !std::isfinite(v / d)) return "---";
    return fixed(v / d * factor, decimals);
}
} // namespace

TCZFVariogram ComputeCZFVariogram(std::span<const float> beats, double meanRR, double resampleStep) {
    TCZFVariogram v;
    v.frequency.push_back(0);
    v.variogram.push_back(0);
    // The negated comparisons refuse NaN as well as zero and negatives. The caller then gets
    // lagCount 0 and freqStep 0, with slot 0 still present in both vectors.
    if (!(meanRR > 0) || !(resampleStep > 0) || !std::isfinite(meanRR)) return v;
    v.freqStep = 1 / meanRR;
    const std::vector<double> x(beats.begin(), beats.end());
    // The divisor stays 2N for every lag although lag m has only N - m pairs. Beats 1, 2, 3, 4 at
    // lag 1 give 3 / 8 = 0.375.
    const double divisor = 2.0 * static_cast<double>(x.size());
    const double stop = 1 / (2 * resampleStep);
    int32_t m = 0;
    // Tests the lag stored last, so the loop ends with the first one at or above stop. With meanRR
    // 1 and resampleStep 0.2, stop is 2.5 and lags 1, 2 and 3 are stored.
    while (stop > v.frequency[m] && m < kCZFMaxLags) {
        ++m;
        v.variogram.push_back(x.empty() ? 0 : lagSum(x, static_cast<std::size_t>(m)) / divisor);
        v.frequency.push_back(m * v.freqStep);
    }
    v.lagCount = m;
    return v;
}

bool CZFSufficient(int32_t beatCount, double hfHigh, double meanRR) {
    return static_cast<double>(beatCount) > hfHigh * meanRR;
}

TCZFResults CZFBandSums(const TCZFVariogram& v) {
    TCZFResults r;
    // Shared by the three sums below: each resumes at the lag where the one before stopped, so
    // their order matters. With a step of 0.1, VLF gets nothing, LF lag 1 and HF lags 2 and 3.
    int32_t m = 1;
    auto sum = [&](auto inside) {
        double s = 0;
        while (m <= v.lagCount && inside(v.frequency[m])) s += v.variogram[m++];
        return s;
    };
    r.VLF = sum([](double f) { return f <= 0.04; });
    r.LF = sum([](double f) { return f <= 0.15; });
    r.HF = sum([](double f) { return f < 0.4; });
    return r;
}

TCZFReadouts CZFReadoutTexts(const TCZFResults& r, const std::array<double, 5>& fftBandArea) {
    TCZFReadouts t;
    const double total = r.VLF + r.LF + r.HF, lfhf = r.LF + r.HF;
    t.vlf = fixed(r.VLF, 2);
    t.lf = fixed(r.LF, 2);
    t.hf = fixed(r.HF, 2);
    t.total = fixed(total, 2);
    t.vlfPct = ratio(r.VLF, total, 3, 100);
    t.lfPct = ratio(r.LF, total, 3, 100);
    t.hfPct = ratio(r.HF, total, 3, 100);
    t.lfNU = ratio(r.LF, lfhf, 3, 100);
    t.hfNU = ratio(r.HF, lfhf, 3, 100);
    t.lfhf = ratio(r.LF, r.HF, 4);
    t.vlfRatio = ratio(r.VLF, lfhf, 4);
    const double sums[] = {r.VLF, r.LF, r.HF};
    // fftBandArea begins with ULF, which has no sum here, hence the offset of one.
    for (int b = 0; b < 3; ++b)
        t.fftRatio[b] = fftBandArea[b + 1] == 0 ? "---" : ratio(fftBandArea[b + 1], sums[b], 4);
    return t;
}

TCZFBandPoints CZFBandPoints(const TCZFVariogram& v, double low, double high) {
    TCZFBandPoints p;
    for (int32_t m = 1; m <= v.lagCount; ++m) {
        if (v.frequency[m] > low) {
            p.x.push_back(v.frequency[m]);
            p.y.push_back(v.variogram[m]);
        }
        // Tested after the push, so the point that reaches the upper limit still belongs to the
        // band.
        if (v.frequency[m] >= high) break;
    }
    return p;
}

std::string CZFCursorValue(const TCZFVariogram& v, double f) {
    if (!(v.freqStep > 0) || !(f >= 0)) return {};
    // Picks the lag to the right of the cursor: a step of 0.01 and f = 0.025 give 2 + 1 = 3. Slot
    // 0 is therefore never read.
    const double lag = std::trunc(f / v.freqStep) + 1;
    if (!(lag <= v.lagCount)) return {};
    return fixed(v.variogram[static_cast<std::size_t>(lag)], 2);
}

std::string CZFResolutionText(double freqStep) {
    return fixed(freqStep, 8);
}

std::string CZFFoot(int32_t lagCount, double freqStep) {
    return "(" + std::to_string(lagCount) + " spectral components,   res.=" + CZFResolutionText(freqStep) + " Hz)";
}

// ---- Axis and band entries ---------------------------------------------------------------------------

namespace {
constexpr double kVarScale = 100000.0;
constexpr double kFreqScale = 100.0;
constexpr double kOptionMax = 2147483647.0;
// Rounding instead of truncating matters because 0.29 * 100 is slightly below 29 in binary and a
// plain cast would store 28.
int32_t rounded(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
// Compares before scaling, so that the cast in rounded stays within 32 bits. At scale 100,000 the
// largest entry is 21474.83647; NaN does not fit either.
bool fits(double v, double scale) { return std::fabs(v) <= kOptionMax / scale; }
} // namespace

TCZFAxisEntries CZFAxisEntriesFrom(const TOptionSet& co) {
    TCZFAxisEntries e;
    e.AutoVar = co[204] == 1;
    e.AutoFreq = co[241] == 1;
    e.VarMin = co[109] / kVarScale;
    e.VarMax = co[47] / kVarScale;
    e.FreqMin = co[141] / kFreqScale;
    e.FreqMax = co[155] / kFreqScale;
    return e;
}

std::optional<std::string> CheckCZFAxisEntries(const TCZFAxisEntries& e) {
    auto pair = [](double mn, double mx, double scale, const char* order) -> std::optional<std::string> {
        if (!fits(mx, scale)) return "Invalid MAXIMUM entry!";
        if (!fits(mn, scale)) return "Invalid MINIMUM entry!";
        if (mn >= mx) return std::string(order);
        return std::nullopt;
    };
    if (!e.AutoVar)
        if (auto why = pair(e.VarMin, e.VarMax, kVarScale, "Invalid RATIO SCALE entry!   (max<min)")) return why;
    if (!e.AutoFreq)
        if (auto why = pair(e.FreqMin, e.FreqMax, kFreqScale, "Invalid CCV SCALE entry!   (max<min)")) return why;
    return std::nullopt;
}

void StoreCZFAxisEntries(const TCZFAxisEntries& e, TOptionSet& co) {
    co[204] = e.AutoVar ? 1 : 0;
    co[241] = e.AutoFreq ? 1 : 0;
    co[47] = rounded(e.VarMax * kVarScale);
    co[109] = rounded(e.VarMin * kVarScale);
    co[155] = rounded(e.FreqMax * kFreqScale);
    co[141] = rounded(e.FreqMin * kFreqScale);
}

std::optional<std::string> CheckCZFBands(const TFrequencyBands& b) {
    const std::string tail = " SCALE entry!   (max<min)";
    auto invalid = [](int band, const std::string& rest) { return "Invalid " + BandNames[band] + rest; };
    // Each band is tested against itself, then against the upper limit of the band below. Equal
    // limits within a band are refused, but neighbours may touch: 0.04 as both VLF high and LF low
    // passes.
    if (b.Low[1] >= b.High[1]) return invalid(1, tail);
    if (b.High[0] > b.Low[1]) return invalid(1, tail + ")");
    if (b.Low[2] >= b.High[2]) return invalid(2, tail);
    if (b.High[1] > b.Low[2]) return invalid(2, " SCALE entry!   (f_LF_min < f_VLF_max)");
    if (b.Low[3] >= b.High[3]) return invalid(3, tail);
    if (b.High[2] > b.Low[3]) return invalid(3, " SCALE entry!   (f_HF_min < f_LF_max)");
    return std::nullopt;
}

} // namespace tavrin
