/*
 * Works out a Lomb periodogram without touching the window: beats become the program's text input,
 * its text output becomes a spectrum, and ComputeLombPass turns that spectrum into drawn values
 * and band results. The functions share no state; each stage takes the result of the one before it
 * as an argument. ReadLombOutput has to succeed first, because the pass relies on rising
 * frequencies and at least two points. The axis-scale functions form a separate round trip between
 * option slots and dialog entries, in which checking has to come before storing.
 */
#include "analysis/spectral/LombCalc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "analysis/frame/FFTAnCalc.h"
#include "analysis/frame/FrameText.h"
#include "shared/NumberText.h"

namespace tavrin {

namespace {
// A whole number as plain digits, however large: a double's whole part has at most 309 of them.
void appendWhole(std::string& text, double whole) {
    char digits[320];
    const auto r = std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
    text.append(digits, r.ec == std::errc() ? r.ptr : digits);
}
} // namespace

std::string LombWorkInput(std::span<const float> rr, int32_t first, int32_t last) {
    std::string text;
    // A range that is reversed or reaches outside rr gives an empty text. The test for a negative
    // first comes first, so the cast of last never sees a negative number.
    if (first < 0 || last < first || static_cast<std::size_t>(last) >= rr.size()) return text;
    text.reserve(static_cast<std::size_t>(last - first + 1) * 16);
    double sum = 0;
    for (int32_t i = first; i <= last; ++i) {
        sum += rr[static_cast<std::size_t>(i)];
        // std::round takes halves away from zero, as the program reads them.
        appendWhole(text, std::round(sum));
        text += ' ';
        appendWhole(text, std::round(static_cast<double>(rr[static_cast<std::size_t>(i)])));
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> LombArguments(bool power, bool smooth, const std::string& inputPath) {
    std::vector<std::string> args;
    if (power) args.push_back("-P");
    if (smooth) args.push_back("-s");
    args.push_back(inputPath);
    return args;
}

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }
} // namespace

// Points go straight into out, which is emptied first. After a refusal it holds the points read
// before the fault, not the previous spectrum, so the caller has to look at the returned message
// before using it.
std::optional<std::string> ReadLombOutput(const std::string& text, TLombSpectrum& out) {
    static const std::string invalid = "Invalid numeric input";
    out.frequency.clear();
    out.value.clear();
    // The line feeds plus one bound the number of points. The reservation is capped at
    // kLombMaxPoints, so a very long text does not claim memory for points that would be refused
    // anyway.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    out.frequency.reserve(std::min<std::size_t>(lines, kLombMaxPoints));
    out.value.reserve(std::min<std::size_t>(lines, kLombMaxPoints));
    const std::string_view all(text);
    std::size_t at = 0;
    int64_t lineNo = 0;
    while (at < all.size()) {
        const std::size_t lf = all.find('\n', at);
        std::string_view line = all.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
        // The position moves on before the line is parsed, so the jump taken for a blank line
        // cannot read the same line again.
        at = lf == std::string_view::npos ? all.size() : lf + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t p = 0;
        while (p < line.size() && blank(line[p])) ++p;
        if (p == line.size()) continue; // a blank line
        // The frequency and the value, each a whole field; the rest of the line is not read.
        double v[2];
        for (double& x : v) {
            while (p < line.size() && blank(line[p])) ++p;
            // When a line has only one field, start equals the line's length on the second round
            // and ReadNumber gets an empty field.
            const std::size_t start = p;
            while (p < line.size() && !blank(line[p])) ++p;
            const std::string_view field = line.substr(start, p - start);
            const shared::FieldNumber n = shared::ReadNumber(field);
            if (!n)
                return invalid + "\nLine " + std::to_string(lineNo) + " of the periodogram's output: " +
                       shared::DescribeNumberFault(field, n.fault) + ".";
            x = n.value;
        }
        // One point too many refuses the whole output; it is not cut off at the limit.
        if (out.frequency.size() >= static_cast<std::size_t>(kLombMaxPoints)) return invalid;
        out.frequency.push_back(v[0]);
        out.value.push_back(v[1]);
    }
    // Two points are the least from which a resolution, f[1] - f[0], can be taken.
    if (out.frequency.size() < 2) return invalid;
    return std::nullopt;
}

// The order matters: scaling, then extremes and the n.u. divisor, then smoothing, then the bands,
// which read the divided values. in.spectrum must not be null. With fewer than two points the
// result keeps its defaults, with empty series and a divisor of 1.
TLombPass ComputeLombPass(const TLombPassInput& in) {
    TLombPass r;
    const TLombSpectrum& s = *in.spectrum;
    const int32_t L = static_cast<int32_t>(std::min(s.frequency.size(), s.value.size()));
    if (L < 2) return r;
    const std::vector<double>& f = s.frequency;
    // Scaling while reading.
    const double scale = in.power ? 1000.0 * (in.smallAnimal ? 1000000.0 : 1.0) : (in.smallAnimal ? 10000.0 : 10.0);
    r.values.resize(static_cast<std::size_t>(L));
    for (int32_t i = 0; i < L; ++i) r.values[i] = s.value[i] * scale;
    // Extremes and the content above the n.u. limit.
    double mx = 0, mn = 100000000, sum = 0;
    for (int32_t i = 0; i < L; ++i) {
        const double v = r.values[i];
        if (v > mx) mx = v;
        if (v < mn) mn = v;
        if (f[i] >= in.nuLimit) sum += v;
    }
    // The first step stands for the whole spectrum: the areas below use it as the width of each
    // interval, so the points have to be evenly spaced.
    r.resolution = f[1] - f[0];
    // Dividing by this makes the content above the limit come to 100. With a sum of 5000 and a
    // resolution of 0.01 the divisor is 0.5, a value of 20 is drawn as 40, and the area above the
    // limit is 5000 / 0.5 * 0.01 = 100.
    r.nuDivisorRaw = sum * r.resolution / 100;
    // The first test catches a divisor of 0, the second NaN and infinity. Normalized units then
    // fall back to absolute ones, so nothing is divided by such a number.
    r.nuUndefined = !(r.nuDivisorRaw != 0) || !std::isfinite(r.nuDivisorRaw);
    const bool nu = in.normalizedUnits && !r.nuUndefined;
    r.nuDivisor = nu ? r.nuDivisorRaw : 1.0;
    if (nu) {
        // A maximum of 1234 with a divisor of 0.5 gives 246.8, rounded to 247, so 2470. Rounding
        // can also go down, so the stored maximum may lie slightly below the highest drawn value.
        mx = std::nearbyint(mx / (r.nuDivisor * 10)) * 10;
        mn = std::nearbyint(mn / (r.nuDivisor * 10)) * 10;
    }
    r.spectrumMax = mx;
    r.spectrumMin = mn;

    const int32_t m = std::max(in.smoothIndex, 1);
    r.smooth = TriangularSmooth(r.values.data(), L, m);
    // Smoothing runs on the undivided values, so the result is divided here to match the units of
    // the drawn spectrum.
    for (double& v : r.smooth) v /= r.nuDivisor;

    // Band areas: from the spectrum, or from the smoothed points m .. L-1-m.
    const bool smoothed = in.areaSource == 1;
    // Indexes count spectrum points for both sources, so f[i] fits either. With m = 10 the
    // smoothed point at i = 10 is smooth[0]. An empty smoothed series makes last smaller than
    // first, and the bands then get no points and an area of 0.
    const int32_t first = smoothed ? m : 0;
    const int32_t last = smoothed ? m + static_cast<int32_t>(r.smooth.size()) - 1 : L - 1;
    auto y = [&](int32_t i) { return smoothed ? r.smooth[static_cast<std::size_t>(i - m)] : r.values[i] / r.nuDivisor; };
    TBandResults& res = r.results;
    const double fp = in.smallAnimal ? 1000000.0 : 1.0;
    for (int b = 0; b < 5; ++b) {
        double area = 0;
        // A band switched off or without a value above 0 has no peak: 0, never an earlier run's.
        res.PeakFreq[b] = 0;
        if (in.bands.Enabled[b]) {
            double peak = 0, prev = 0;
            bool havePrev = false;
            // Frequencies rise: the band's points start at the first at or above its lower limit.
            const int32_t start = std::max<int32_t>(
                first, static_cast<int32_t>(std::lower_bound(f.begin(), f.end(), in.bands.Low[b]) - f.begin()));
            // This index only sizes the reservation; the loop below finds the end of the band
            // itself.
            const int32_t stop = std::min<int32_t>(
                last, static_cast<int32_t>(std::upper_bound(f.begin(), f.end(), in.bands.High[b]) - f.begin()));
            if (stop >= start) {
                r.areaX[b].reserve(static_cast<std::size_t>(stop - start + 1));
                r.areaY[b].reserve(static_cast<std::size_t>(stop - start + 1));
            }
            // Trapezoids between neighbouring points. For a band from 0.04 to 0.15 with points at
            // 0.04, 0.10 and 0.16, values 2, 4 and 6 and a resolution of 0.06, the area is 0.18 +
            // 0.30 = 0.48. The point at 0.16 closes the band and can also be its peak.
            for (int32_t i = start; i <= last; ++i) {
                if (f[i] >= in.bands.Low[b]) {
                    const double v = y(i);
                    r.areaX[b].push_back(f[i]);
                    r.areaY[b].push_back(v);
                    if (v > peak) {
                        peak = v;
                        res.PeakFreq[b] = f[i];
                    }
                    // The first point has no left neighbour and only sets prev, so a band with a
                    // single point has an area of 0.
                    if (havePrev) area += (v + prev) / 2 * r.resolution;
                    prev = v;
                    havePrev = true;
                }
                // The first point past the upper limit closes the band.
                if (f[i] > in.bands.High[b] || f[i] == f[L - 1]) break;
            }
        }
        if (!in.bands.Enabled[b]) {
            res.Power[b] = res.PowerNU[b] = 0;
        } else if (nu) {
            // In normalized units the area is already divided, so the absolute power multiplies
            // the divisor back in; the other branch divides instead. Both agree: with a divisor of
            // 0.5, an absolute area of 20 matches 40 n.u.
            res.PowerNU[b] = area;
            res.Power[b] = area * r.nuDivisorRaw * 1000000 / fp;
        } else {
            res.PowerNU[b] = r.nuUndefined ? 0 : area / r.nuDivisorRaw;
            res.Power[b] = area * 1000000 / fp;
        }
    }
    res.TotalPower = res.TotalPowerNU = 0;
    for (int b = 0; b < 5; ++b) {
        res.TotalPower += res.Power[b];
        res.TotalPowerNU += res.PowerNU[b];
    }
    return r;
}

std::string LombLeftTitle(bool power, bool normalizedUnits, bool smallAnimal) {
    if (normalizedUnits) return power ? "Normalized Power Spectral Density" : "Normalized Amplitude Spectral Density";
    if (smallAnimal)
        return power ? "Power Spectral Density (ms*ms/Hz))" : "Amplitude Spectral Density (ms/sqrt(Hz))";
    return power ? "Power Spectral Density (sec*sec/Hz)" : "Amplitude Spectral Density (sec/sqrt(Hz))";
}

std::string LombFoot(int32_t pointCount, double resolution) {
    return "(" + std::to_string(pointCount) + " Lomb data points,   " + "   res.=" + FixedField(resolution, 0, 8) +
           " Hz)";
}

std::vector<std::array<std::string, 6>> LombGridRows(const TBandResults& r, const TFrequencyBands& bands, bool power,
                                                    bool nuUndefined) {
    // The rows come from the FFT window's grid, and only the power column's caption in the first
    // row is replaced.
    auto rows = FFTGridRows(r, bands, 3, nuUndefined);
    rows[0][3] = power ? " Power (ms*ms)" : " Power (ms)";
    return rows;
}

// ---- Axis scale ------------------------------------------------------------------------------------

namespace {
constexpr double kAbsScale = 10000000.0;
constexpr double kAbsLimit = 2147483647.0 / kAbsScale;
// The cast is defined only for values that fit 32 bits, so the absolute limits have to pass
// CheckLombAxisEntries first.
int32_t rounded(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
} // namespace

// A switch counts as automatic only when its option is exactly 1. The n.u. limits are whole
// numbers and are taken without scaling.
TLombAxisEntries LombAxisEntriesFrom(const TOptionSet& co) {
    TLombAxisEntries e;
    e.AutoAmpl = co[290] == 1;
    e.AutoPower = co[299] == 1;
    e.AutoFreq = co[292] == 1;
    e.AmplMax = co[293] / kAbsScale;
    e.AmplMin = co[294] / kAbsScale;
    e.AmplMaxNU = co[295];
    e.AmplMinNU = co[296];
    e.PowerMax = co[301] / kAbsScale;
    e.PowerMin = co[302] / kAbsScale;
    e.PowerMaxNU = co[303];
    e.PowerMinNU = co[304];
    e.FreqMax = co[297] / 100.0;
    e.FreqMin = co[298] / 100.0;
    return e;
}

// Limits of an automatic axis are skipped, since StoreLombAxisEntries does not write them.
std::optional<std::string> CheckLombAxisEntries(const TLombAxisEntries& e) {
    auto absolute = [](double mn, double mx, const char* order) -> std::optional<std::string> {
        // Written as a negated comparison so that NaN is refused too.
        if (!(std::fabs(mx) <= kAbsLimit)) return "Invalid MAXIMUM entry!";
        if (!(std::fabs(mn) <= kAbsLimit)) return "Invalid MINIMUM entry!";
        if (mn > mx) return std::string(order);
        return std::nullopt;
    };
    if (!e.AutoAmpl)
        if (auto why = absolute(e.AmplMin, e.AmplMax, "Invalid Amplitude Spectrum SCALE entry!   (max<min)")) return why;
    if (!e.AutoPower)
        if (auto why = absolute(e.PowerMin, e.PowerMax, "Invalid Power Spectrum SCALE entry!   (max<min)")) return why;
    if (!e.AutoAmpl && e.AmplMinNU > e.AmplMaxNU) return "Invalid Spectrum SCALE entry!   (max<min)";
    if (!e.AutoPower && e.PowerMinNU > e.PowerMaxNU) return "Invalid Power Spectrum SCALE entry!   (max<min)";
    if (!e.AutoFreq && e.FreqMin >= e.FreqMax) return "Invalid X SCALE entry!   (max<min)";
    return std::nullopt;
}

// Limits are written only for a manual axis, so switching an axis to automatic keeps its earlier
// limits in the options.
void StoreLombAxisEntries(const TLombAxisEntries& e, TOptionSet& co) {
    co[290] = co[291] = e.AutoAmpl ? 1 : 0;
    if (!e.AutoAmpl) {
        co[294] = rounded(e.AmplMin * kAbsScale);
        co[293] = rounded(e.AmplMax * kAbsScale);
        co[296] = rounded(e.AmplMinNU);
        co[295] = rounded(e.AmplMaxNU);
    }
    co[299] = co[300] = e.AutoPower ? 1 : 0;
    if (!e.AutoPower) {
        co[302] = rounded(e.PowerMin * kAbsScale);
        co[301] = rounded(e.PowerMax * kAbsScale);
        co[304] = rounded(e.PowerMinNU);
        co[303] = rounded(e.PowerMaxNU);
    }
    co[292] = e.AutoFreq ? 1 : 0;
    if (!e.AutoFreq) {
        // Frequencies keep two decimals: 0.456 Hz is stored as 46 and comes back as 0.46.
        co[298] = rounded(e.FreqMin * 100);
        co[297] = rounded(e.FreqMax * 100);
    }
}

} // namespace tavrin
