#include "fileprep/core/IIRFILDelf.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "fileprep/core/SampleFile.h"

namespace pramo {

namespace {

constexpr double Pi = std::numbers::pi;

int clampSections(int n) { return std::clamp(n, 1, MaxIirSections); }

// The i-th pole angle (1-based) of the Butterworth low-pass prototype of order 2N; negative.
double poleCos(int n, int i) { return std::cos(Pi * (2.0 * (n + i) - 1.0) / (4.0 * n)); }

TIirDesign designSecondOrder(TFilterKind kind, int n, double t, double cutoff) {
    TIirDesign d;
    d.Kind = kind;
    d.Sections = clampSections(n);
    const double a = std::tan(Pi * cutoff * t);
    for (int i = 1; i <= d.Sections; ++i) {
        const double c = poleCos(d.Sections, i);
        const double l = 1.0 / (a * a + 1.0 - 2.0 * a * c);
        d.A[i - 1] = kind == LowPass ? a * a * l : l;
        d.d1[i - 1] = 2.0 * (a * a - 1.0) * l;
        d.d2[i - 1] = (a * a + 1.0 + 2.0 * a * c) * l;
    }
    return d;
}

TIirDesign designFourthOrder(TFilterKind kind, int n, double t, double low, double high) {
    TIirDesign d;
    d.Kind = kind;
    d.Sections = clampSections(n);
    const double a1 = std::tan(Pi * low * t);
    const double a2 = std::tan(Pi * high * t);
    const double b = a2 - a1;
    const double p = b * b + 2.0 * a1 * a2;
    const double q = (a1 * a2) * (a1 * a2);
    const double prod = a1 * a2;
    if (kind == BandStop) d.g = (2.0 * (1.0 + prod) - 4.0) / (1.0 + prod);
    for (int i = 1; i <= d.Sections; ++i) {
        const double c = poleCos(d.Sections, i);
        const double w = -2.0 * b * c;
        const double cc = w * a1 * a2;
        const double e = 1.0 + w + p + cc + q;
        d.A[i - 1] = kind == BandStop ? (1.0 + prod) * (1.0 + prod) / e : b * b / e;
        d.d1[i - 1] = (-4.0 - 2.0 * w + 2.0 * cc + 4.0 * q) / e;
        d.d2[i - 1] = (6.0 - 2.0 * p + 6.0 * q) / e;
        d.d3[i - 1] = (-4.0 + 2.0 * w - 2.0 * cc + 4.0 * q) / e;
        d.d4[i - 1] = (1.0 - w + p - cc + q) / e;
    }
    return d;
}

// One band-pass section: y[n] = A (x[n] - 2 x[n-2] + x[n-4]) - d1 y[n-1] - d2 y[n-2] - d3 y[n-3] - d4 y[n-4],
// summed so that the terms of the newest values come last: the older ones are ready before the
// previous section's output, which keeps the cascade fast.
inline double bandPassSection(const TIirDesign& d, int i, double x0, double x2, double x4, double y1, double y2,
                              double y3, double y4) {
    const double older = d.A[i] * (x4 - 2.0 * x2) - d.d4[i] * y4 - d.d3[i] * y3 - d.d2[i] * y2;
    return older - d.d1[i] * y1 + d.A[i] * x0;
}

} // namespace

TIirDesign DesignButterworthLowPass(int n, double t, double cutoff) { return designSecondOrder(LowPass, n, t, cutoff); }
TIirDesign DesignButterworthHighPass(int n, double t, double cutoff) { return designSecondOrder(HighPass, n, t, cutoff); }
TIirDesign DesignButterworthBandPass(int n, double t, double low, double high) {
    return designFourthOrder(BandPass, n, t, low, high);
}
TIirDesign DesignButterworthBandStop(int n, double t, double low, double high) {
    return designFourthOrder(BandStop, n, t, low, high);
}

TIirDesign DesignButterworth(TFilterKind kind, int n, double t, double cutoff, double low, double high) {
    switch (kind) {
    case LowPass:
    case HighPass:
        return designSecondOrder(kind, n, t, cutoff);
    case BandStop:
        return designFourthOrder(BandStop, n, t, low, high);
    case BandPass:
    default:
        return designFourthOrder(BandPass, n, t, low, high);
    }
}

bool FilterLimitsFit(TFilterKind kind, double rate, double cutoff, double low, double high) {
    if (!(rate > 0) || !std::isfinite(rate)) return false;
    const double nyquist = rate / 2.0;
    if (kind == LowPass || kind == HighPass) return cutoff > 0 && cutoff < nyquist;
    return low > 0 && low < high && high < nyquist;
}

TIirCascade::TIirCascade(const TIirDesign& design) : d_(design) {}

void TIirCascade::Reset() {
    for (auto& r : rows_) r.fill(0.0);
}

double TIirCascade::Step(double x) {
    const int n = d_.Sections;
    rows_[0][0] = x;
    const bool fourth = d_.Kind == BandPass || d_.Kind == BandStop;
    for (int i = 0; i < n; ++i) {
        const auto& in = rows_[i];
        auto& out = rows_[i + 1];
        double y;
        if (fourth) {
            if (d_.Kind == BandPass) {
                y = bandPassSection(d_, i, in[0], in[2], in[4], out[1], out[2], out[3], out[4]);
            } else {
                const double num = in[0] + 2.0 * d_.g * in[1] + (d_.g * d_.g + 2.0) * in[2] + 2.0 * d_.g * in[3] + in[4];
                y = d_.A[i] * num - d_.d1[i] * out[1] - d_.d2[i] * out[2] - d_.d3[i] * out[3] - d_.d4[i] * out[4];
            }
        } else {
            const double num = d_.Kind == LowPass ? in[0] + 2.0 * in[1] + in[2] : in[0] - 2.0 * in[1] + in[2];
            y = d_.A[i] * num - d_.d1[i] * out[1] - d_.d2[i] * out[2];
        }
        out[0] = y;
    }
    // Every row moves one tap older; the newest keeps its value.
    const int taps = fourth ? 5 : 3;
    for (int r = 0; r <= n; ++r)
        for (int k = taps - 1; k > 0; --k) rows_[r][k] = rows_[r][k - 1];
    return rows_[n][0];
}

void TIirCascade::FilterWords(std::span<int16_t> words) {
    if (d_.Kind != BandPass || d_.Sections != IirSections) {
        for (auto& w : words) w = static_cast<int16_t>(LimitFilterOutput(Step(w)));
        return;
    }
    // The program's band-pass, unrolled: h[r][0] is row r's value one sample back, h[r][3] four back.
    double h[IirSections + 1][4];
    for (int r = 0; r <= IirSections; ++r)
        for (int k = 0; k < 4; ++k) h[r][k] = rows_[r][k + 1];
    for (auto& w : words) {
        double in = w;
        for (int i = 0; i < IirSections; ++i) {
            const double y = bandPassSection(d_, i, in, h[i][1], h[i][3], h[i + 1][0], h[i + 1][1], h[i + 1][2],
                                             h[i + 1][3]);
            h[i][3] = h[i][2];
            h[i][2] = h[i][1];
            h[i][1] = h[i][0];
            h[i][0] = in;
            in = y;
        }
        h[IirSections][3] = h[IirSections][2];
        h[IirSections][2] = h[IirSections][1];
        h[IirSections][1] = h[IirSections][0];
        h[IirSections][0] = in;
        w = static_cast<int16_t>(LimitFilterOutput(in));
    }
    for (int r = 0; r <= IirSections; ++r) {
        for (int k = 0; k < 4; ++k) rows_[r][k + 1] = h[r][k];
        rows_[r][0] = h[r][0];
    }
}

double LimitFilterOutput(double y) {
    if (y < -32768.0) return -32767.0;
    if (y > 32767.0) return 32767.0;
    if (std::isnan(y)) return 0.0;
    return std::nearbyint(y);
}

TFilterFileResult FilterSampleFile(TFilterKind kind, double cutoff, double low, double high, const std::string& input,
                                   const std::string& output, double adcSamplingRate) {
    TFilterFileResult res;
    TSampleFileReader in;
    if (auto err = in.Open(input)) {
        res.Error = err;
        return res;
    }
    res.Rate = in.Trailer().Present ? in.Trailer().Rate : adcSamplingRate;
    const bool fits = FilterLimitsFit(kind, res.Rate, cutoff, low, high);
    if (!fits) res.Message = FilterLimitsDoNotFitText;

    TIirCascade cascade(DesignButterworth(kind, IirSections, fits ? 1.0 / res.Rate : 0.0, cutoff, low, high));
    cascade.Reset();

    TSampleFileWriter out;
    if (auto err = out.Create(output)) {
        res.Error = err;
        return res;
    }
    constexpr std::size_t Block = 65536;
    std::vector<int16_t> buf(Block);
    const int64_t words = in.WordCount();
    // The last four words are copied as they stand, trailer or not: a file without one keeps its
    // last four samples unfiltered.
    const int64_t samples = std::max<int64_t>(words - SampleTrailerWords, 0);
    for (int64_t pos = 0; pos < words;) {
        const auto want = static_cast<std::size_t>(std::min<int64_t>(Block, (pos < samples ? samples : words) - pos));
        std::size_t got = 0;
        if (auto err = in.Read(pos, std::span(buf.data(), want), got)) {
            res.Error = err;
            return res;
        }
        if (got != want) {
            res.Error = "Cannot read the sample file " + input + ": it ended early";
            return res;
        }
        // Samples are filtered; the trailer words after them are copied as they are.
        if (fits && pos < samples) cascade.FilterWords(std::span(buf.data(), got));
        if (auto err = out.Append(std::span<const int16_t>(buf.data(), got))) {
            res.Error = err;
            return res;
        }
        pos += static_cast<int64_t>(got);
    }
    if (auto err = out.Finish(std::nullopt)) {
        res.Error = err;
        return res;
    }
    res.Filtered = fits;
    return res;
}

void FilterPreviewBuffer(TFilterKind kind, int count, double cutoff, double low, double high, double t,
                         std::span<const double> input, std::span<double> output, bool& bad) {
    const auto n = static_cast<std::size_t>(std::clamp(count, 0, MaxPreviewSamples));
    const std::size_t m = std::min({n, input.size(), output.size()});
    const double rate = t > 0 ? 1.0 / t : 0.0;
    bad = !FilterLimitsFit(kind, rate, cutoff, low, high);
    if (bad) {
        std::copy_n(input.begin(), m, output.begin());
        return;
    }
    TIirCascade cascade(DesignButterworth(kind, IirSections, t, cutoff, low, high));
    cascade.Reset();
    for (std::size_t i = 0; i < m; ++i) output[i] = LimitFilterOutput(cascade.Step(input[i]));
}

} // namespace pramo
