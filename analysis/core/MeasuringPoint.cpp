/*
 * Holds a block of samples and its spectrum, and converts, scales and measures them in place. A
 * point's SetLength rounds the request up to a power of two and sizes both parts, whose time or
 * frequency axes follow their lengths. In rectangular form a spectrum keeps real parts in Values
 * and imaginary parts in Phases; the ToPolar methods overwrite them with magnitude or power and
 * degrees. Buffers have four elements beyond Length, which the loops leave alone. Mean and
 * MaxValue are stored results, so ComputeMean and MinMax must run before the methods that use
 * them.
 */
#include "analysis/core/MeasuringPoint.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace tavrin {

// A double takes 8 bytes, so 1028 elements are reported as 8224. The 64-bit count keeps the
// product from overflowing for lengths near the int32_t limit.
std::string OutOfMemoryText(std::int64_t elements) {
    return "Out of memory! Attempted to allocate " + std::to_string(elements * 8) +
           " bytes. You should close the applications and restart the computer!";
}

namespace {
// Sizes a buffer to n + 4 elements; the kept prefix is what "contents undefined" allows.
void allocate(std::vector<double>& v, int32_t n) {
    try {
        v.resize(static_cast<std::size_t>(n) + 4);
    } catch (const std::bad_alloc&) {
        v.clear();
        v.shrink_to_fit();
        throw EOutOfMemory(OutOfMemoryText(static_cast<std::int64_t>(n) + 4));
    } catch (const std::length_error&) {
        throw EOutOfMemory(OutOfMemoryText(static_cast<std::int64_t>(n) + 4));
    }
}

void release(std::vector<double>& v) {
    // Swapping with an empty vector gives the memory back; clear() alone would keep the capacity.
    std::vector<double>().swap(v);
}

int64_t roundEven(double x) {
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int64_t>(std::nearbyint(x));
}
} // namespace

// ---- Mark lists --------------------------------------------------------------------------------------

void TMarkList::Put(int index, const TMark& m) {
    if (index >= 0 && index < Count()) items_[static_cast<std::size_t>(index)] = m;
}

void TMarkList::Get(int index, TMark& out) const {
    // An index out of range leaves out as the caller set it, so the caller has to give it a value
    // beforehand.
    if (index >= 0 && index < Count()) out = items_[static_cast<std::size_t>(index)];
}

void TMarkList::Delete(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

void TMarkList::Sort() {
    // The sort key picks the member to compare; a key outside 0 to 3 leaves the order alone.
    double TMark::*field = nullptr;
    switch (sortKey_) {
    case 0: field = &TMark::Frequency; break;
    case 1: field = &TMark::Amplitude; break;
    case 2: field = &TMark::Phase; break;
    case 3: field = &TMark::Value; break;
    default: return;
    }
    // The stable sort keeps marks with equal keys in their present order.
    std::stable_sort(items_.begin(), items_.end(), [field](const TMark& a, const TMark& b) { return a.*field < b.*field; });
}

// ---- Time signal -------------------------------------------------------------------------------------

TTimeSignal::TTimeSignal() : Marks{TMarkList(3), TMarkList(3), TMarkList(3)} {}

// A new length discards the samples and stretches Duration so that the sample interval stays: 256
// samples over 128 s become 512 over 256 s. The same length keeps Values and only adds or drops
// the imaginary buffer, which SetComplex relies on.
void TTimeSignal::SetLength(int32_t n) {
    if (n < 0) throw ESpectralError("Invalid memory size: " + std::to_string(n));
    if (n != Length) {
        // Both buffers are freed before the new ones are made, so old and new need not fit in
        // memory together. The new ones start at zero.
        release(Values);
        release(ImagValues);
        if (Length != 0) Duration = Duration / Length * n;
    }
    if (!Complex) release(ImagValues);
    Length = n;
    if (Values.size() != static_cast<std::size_t>(n) + 4) allocate(Values, n);
    if (Complex && ImagValues.size() != static_cast<std::size_t>(n) + 4) allocate(ImagValues, n);
    SetDuration(Duration);
}

void TTimeSignal::SetDuration(double T) {
    // Written this way the test also turns away NaN; the earlier duration and rates then stay.
    if (!(T > 0)) return;
    Duration = Duration2 = T;
    if (Length > 0) {
        SamplingRate = Length / T;
        SampleInterval = T / Length;
    } else {
        SamplingRate = SampleInterval = 0;
    }
}

void TTimeSignal::SetComplex(bool complex) {
    Complex = complex;
    SetLength(Length);
}

// Copies the settings, statistics, texts and marks but no samples, which CopyValues brings over.
// Complex is set first because SetLength reads it to decide whether an imaginary buffer is needed.
void TTimeSignal::Assign(const TTimeSignal& s) {
    Complex = s.Complex;
    SetLength(s.Length);
    SetDuration(s.Duration);
    Mean = s.Mean;
    ImagMean = s.ImagMean;
    MinValue = s.MinValue;
    MaxValue = s.MaxValue;
    StartOffset = s.StartOffset;
    // SetDuration above has set Duration2 to Duration, so the source's own value must be copied
    // after it.
    Duration2 = s.Duration2;
    Texts = s.Texts;
    for (int i = 0; i < 3; ++i) Marks[i].CopyFrom(s.Marks[i]);
}

void TTimeSignal::CopyValues(const TTimeSignal& s) {
    // Only the shorter length is copied; samples beyond it keep their values.
    const int32_t m = std::min(Length, s.Length);
    std::copy_n(s.Values.begin(), m, Values.begin());
    if (Complex && s.Complex) std::copy_n(s.ImagValues.begin(), m, ImagValues.begin());
}

void TTimeSignal::CopyReversed(const TTimeSignal& s) {
    const int32_t m = std::min(Length, s.Length);
    const bool both = Complex && s.Complex;
    // The copy is aligned to the end: with Length 5 and a source of 3, elements 4, 3 and 2 receive
    // source elements 0, 1 and 2, while 0 and 1 stay. The source must be another signal, since
    // reversing in place would read elements already overwritten.
    for (int32_t j = Length - 1; j >= Length - m; --j) {
        Values[j] = s.Values[Length - 1 - j];
        if (both) ImagValues[j] = s.ImagValues[Length - 1 - j];
    }
}

void TTimeSignal::Clear() {
    std::fill_n(Values.begin(), Length, 0.0);
    if (Complex) std::fill_n(ImagValues.begin(), Length, 0.0);
}

void TTimeSignal::ComputeMean() {
    Mean = ImagMean = 0;
    if (Length == 0) return;
    double s = 0;
    for (int32_t i = 0; i < Length; ++i) s += Values[i];
    Mean = s / Length;
    if (Complex) {
        double si = 0;
        for (int32_t i = 0; i < Length; ++i) si += ImagValues[i];
        ImagMean = si / Length;
    }
}

void TTimeSignal::SubtractMean() {
    // Uses the stored means and leaves them unchanged, so a second call without ComputeMean would
    // subtract them again.
    for (int32_t i = 0; i < Length; ++i) Values[i] -= Mean;
    if (Complex)
        for (int32_t i = 0; i < Length; ++i) ImagValues[i] -= ImagMean;
}

void TTimeSignal::MinMax() {
    if (Length < 1) {
        MinValue = MaxValue = 0;
        return;
    }
    // Only the real part is searched, for a complex signal too.
    const auto [lo, hi] = std::minmax_element(Values.begin(), Values.begin() + Length);
    MinValue = *lo;
    MaxValue = *hi;
}

void TTimeSignal::Scale(double k) {
    if (k == 1) return;
    for (int32_t i = 0; i < Length; ++i) Values[i] *= k;
    if (Complex)
        for (int32_t i = 0; i < Length; ++i) ImagValues[i] *= k;
}

void TTimeSignal::ChooseMarks(int i) {
    if (i >= 0 && i <= 2) CurrentMarks = i;
}

// Central difference across block borders: history holds the last two samples of the previous
// block, so each result belongs to the sample before its index. With history {0, 1}, samples 2, 3
// and a 1 s interval, both results are 1 and history becomes {2, 3}.
void TTimeSignal::Derivative(std::array<double, 2>& history) {
    if (Length < 1 || !(Duration > 0)) return;
    const double half = 0.5 / (Duration / Length);
    // e = history followed by the block; x[i] := (e[i+2] - e[i]) / 2dt.
    double e0 = history[0], e1 = history[1];
    for (int32_t i = 0; i < Length; ++i) {
        const double x = Values[i];
        Values[i] = (x - e0) * half;
        e0 = e1;
        e1 = x;
    }
    history = {e0, e1};
}

// Running integral with Simpson weights 1, 4, 1 over each sample and its neighbours. before and
// after are the samples just outside the block, and sum carries the total into the next one. A
// constant 2 at 0.5 s intervals adds (2 + 8 + 2) / 6 * 0.5 = 1 per sample.
void TTimeSignal::Integral(double before, double after, double& sum) {
    if (Length < 1 || !(Duration > 0)) return;
    const double dt = Duration / Length;
    double prev = before;
    for (int32_t i = 0; i < Length; ++i) {
        const double x = Values[i];
        const double next = i + 1 < Length ? Values[i + 1] : after;
        sum += (prev + 4 * x + next) / 6 * dt;
        Values[i] = sum;
        // Values[i] already holds the integral, so the original sample is kept for the next step.
        prev = x;
    }
}

void TTimeSignal::PackComplex(const TTimeSignal& source) {
    const int32_t n = source.Length;
    // The data and the duration are copied out first because source may be this very signal, whose
    // buffers and Duration SetLength changes.
    const std::vector<double> re(source.Values.begin(), source.Values.begin() + n);
    std::vector<double> im(static_cast<std::size_t>(n), 0.0);
    if (source.Complex) std::copy_n(source.ImagValues.begin(), n, im.begin());
    const double T = source.Duration;
    Complex = false;
    SetLength(2 * n);
    for (int32_t i = 0; i < n; ++i) {
        Values[2 * i] = re[i];
        Values[2 * i + 1] = im[i];
    }
    // Twice as many values cover the same time, so the stretching done by SetLength is undone.
    SetDuration(T);
}

void TTimeSignal::UnpackComplex(const TTimeSignal& source) {
    // An odd last value has no partner and is dropped: length 5 gives two pairs.
    const int32_t n = source.Length / 2;
    const std::vector<double> pairs(source.Values.begin(), source.Values.begin() + 2 * n);
    const double T = source.Duration;
    Complex = true;
    SetLength(n);
    for (int32_t i = 0; i < n; ++i) {
        Values[i] = pairs[2 * i];
        ImagValues[i] = pairs[2 * i + 1];
    }
    SetDuration(T);
}

void TTimeSignal::Interleave(const TSpectrum& source) {
    const int32_t n = source.Length;
    Complex = false;
    SetLength(2 * n);
    for (int32_t i = 0; i < n; ++i) {
        Values[2 * i] = source.Values[i];
        Values[2 * i + 1] = source.Phases[i];
    }
    SetDuration(source.SampleTime);
}

// ---- Spectrum ----------------------------------------------------------------------------------------

TSpectrum::TSpectrum() = default;

void TSpectrum::SetLength(int32_t n) {
    if (n == Length) return;
    if (n < 0) throw ESpectralError("Invalid memory size: " + std::to_string(n));
    release(Values);
    release(Phases);
    // Time grows with the number of lines, so Span stays and the lines move closer: 100 lines at
    // 50 s span 2 Hz, and so do 200 lines at 100 s.
    if (Length > 0) SampleTime = SampleTime / Length * n;
    Length = n;
    allocate(Values, n);
    allocate(Phases, n);
    SetSampleTime(SampleTime);
}

void TSpectrum::SetSampleTime(double T) {
    SampleTime = T;
    StartFrequency = 0;
    if (T > 0 && Length > 0) {
        Span = Length / T;
        SamplingFrequency = 2.0 * Length / T;
        Resolution = (Length / T) / Length;
    } else {
        Span = SamplingFrequency = Resolution = 0;
    }
}

void TSpectrum::Assign(const TSpectrum& s) {
    SetLength(s.Length);
    SetSampleTime(s.SampleTime);
    Flag1 = s.Flag1;
    Flag2 = s.Flag2;
    // Copied after SetSampleTime, which resets StartFrequency and recalculates Span.
    StartFrequency = s.StartFrequency;
    Span = s.Span;
    MaxValue = s.MaxValue;
    MinValue = s.MinValue;
    SNR = s.SNR;
    SINAD = s.SINAD;
    SFDR = s.SFDR;
    NoiseFloor = s.NoiseFloor;
    THD = s.THD;
    THDNoise = s.THDNoise;
    NF = s.NF;
    PeakWidth = s.PeakWidth;
    Texts = s.Texts;
    for (int i = 0; i < 3; ++i) Marks[i].CopyFrom(s.Marks[i]);
}

void TSpectrum::CopyValues(const TSpectrum& s) {
    const int32_t m = std::min(Length, s.Length);
    std::copy_n(s.Values.begin(), m, Values.begin());
    std::copy_n(s.Phases.begin(), m, Phases.begin());
}

void TSpectrum::MinMax() {
    if (Length == 0) {
        MaxValue = MinValue = 0;
        return;
    }
    MaxValue = MinValue = Values[0];
    for (int32_t i = 1; i < Length; ++i) {
        if (Values[i] > MaxValue) MaxValue = Values[i];
        if (Values[i] < MinValue) MinValue = Values[i];
    }
}

void TSpectrum::SquareRoot() {
    for (int32_t i = 0; i < Length; ++i) Values[i] = std::sqrt(Values[i]);
}

void TSpectrum::ScaleValues(double k) {
    if (k == 1) return;
    for (int32_t i = 0; i < Length; ++i) Values[i] *= k;
}

// For the rectangular form, where Phases holds imaginary parts; in polar form this would scale the
// angles as well, so ScaleValues is the one to use there.
void TSpectrum::ScaleBoth(double k) {
    if (k == 1) return;
    for (int32_t i = 0; i < Length; ++i) {
        Values[i] *= k;
        Phases[i] *= k;
    }
}

// Turns a real and an imaginary part into degrees from 0 up to 360. The angle a is found by
// quadrant, then 90 - a is taken and shifted by the bin's share of a turn; 450 is 90 plus one
// turn. At bin 0, (1, 0) gives 90 and (0, 1) gives 0.
double BinPhase(double re, double im, int32_t bin, double resolution, double samplingFrequency) {
    constexpr double deg = 180 / std::numbers::pi;
    double a;
    if (im == 0)
        a = re >= 0 ? 0 : 180;
    else if (re == 0)
        a = im > 0 ? 90 : 270;
    else if (re < 0)
        a = std::atan(im / re) * deg + 180;
    else if (im < 0)
        a = std::atan(im / re) * deg + 360;
    else
        a = std::atan(im / re) * deg;
    const double shift = samplingFrequency != 0 ? 360.0 * bin * resolution / samplingFrequency : 0;
    double p = 450 - a + shift;
    // Pascal's div truncates towards zero.
    p -= 360.0 * static_cast<double>(roundEven(p) / 360);
    // The rounding before the division can take off one turn too many: 359.6 rounds to 360, leaves
    // -0.4 and comes back to 359.6 here.
    if (p < 0) p += 360;
    return p;
}

void TSpectrum::ToPolar() {
    for (int32_t i = 0; i < Length; ++i) {
        // Both parts are read before either is overwritten. Resolution and SamplingFrequency must
        // already be set, or the phases get no shift.
        const double re = Values[i], im = Phases[i];
        Values[i] = std::sqrt(re * re + im * im);
        Phases[i] = BinPhase(re, im, i, Resolution, SamplingFrequency);
    }
}

void TSpectrum::ToPolarRms() {
    ToPolar();
    // The factor is 1/√2, from peak to RMS amplitude; form 2 of FromPolar takes the magnitude
    // back.
    for (int32_t i = 0; i < Length; ++i) Values[i] *= 0.70710678;
}

void TSpectrum::ToPolarPower() {
    for (int32_t i = 0; i < Length; ++i) {
        const double re = Values[i], im = Phases[i];
        Values[i] = re * re + im * im;
        Phases[i] = BinPhase(re, im, i, Resolution, SamplingFrequency);
    }
}

// form says what Values holds: 1 for power, whose root is taken, 2 for RMS, any other value for
// plain amplitudes.
void TSpectrum::FromPolar(int form) {
    constexpr double rad = std::numbers::pi / 180;
    for (int32_t i = 0; i < Length; ++i) {
        double m = Values[i];
        if (form == 1) m = std::sqrt(m);
        if (form == 2) m *= 1.4142136;
        const double p = Phases[i] * rad;
        Values[i] = m * std::cos(p);
        Phases[i] = m * std::sin(p);
    }
}

// Writes 20 * log(v / r) to the given base, cut off at a floor. Mode 1 measures from MaxValue, so
// the peak is 0 and the floor -span; other modes measure from 1 and put the floor span below the
// peak. With base 10, a peak of 100, span 60 and mode 0 the floor is -20, and 0.001 (-60) is
// raised to it.
void TSpectrum::ToDecibel(int referenceMode, double span, double base) {
    const double logBase = std::log(base);
    // Base 1 has a logarithm of 0, and 0 or a negative base has no finite one; the values then
    // stay linear.
    if (!(logBase != 0) || !std::isfinite(logBase)) return;
    const double r = referenceMode == 1 ? MaxValue : 1.0;
    const double floor = referenceMode == 1 ? -span : 20 * std::log(MaxValue) / logBase - span;
    // A fault (log of 0 or of a negative value) leaves the rest as it is, never a NaN.
    if (!std::isfinite(floor)) return;
    for (int32_t i = 0; i < Length; ++i) {
        const double v = Values[i];
        if (v == 0) {
            Values[i] = floor;
            continue;
        }
        if (v < 0 || !(r > 0)) return;
        const double d = 20 * std::log(v / r) / logBase;
        if (!std::isfinite(d)) return;
        Values[i] = d < floor ? floor : d;
    }
}

void TSpectrum::Integrate() {
    for (int32_t i = 0; i < Length; ++i) {
        const double f = i * (Span - StartFrequency) / Length;
        if (f != 0) Values[i] /= 2 * std::numbers::pi * f;
    }
}

void TSpectrum::Differentiate() {
    for (int32_t i = 0; i < Length; ++i) {
        const double f = i * (Span - StartFrequency) / Length;
        Values[i] *= 2 * std::numbers::pi * f;
    }
}

void TSpectrum::SetPeakWidth(int32_t w) {
    PeakWidth = std::clamp(w, 2, 100);
}

void TSpectrum::ChooseMarks(int i) {
    if (i >= 0 && i <= 2) CurrentMarks = i;
}

// ---- Measuring point ---------------------------------------------------------------------------------

void TMeasuringPoint::SetComplex(bool complex) {
    complex_ = complex;
    TimeSignal.SetComplex(complex);
    SetLength(length_);
}

// Copies the settings and sizes both parts to match; samples and lines follow only with
// AssignData, which copies no more than the shorter length.
void TMeasuringPoint::Assign(const TMeasuringPoint& s) {
    length_ = s.length_;
    sampleTime_ = s.sampleTime_;
    SensorUnits = s.SensorUnits;
    Active = s.Active;
    Dirty = s.Dirty;
    complex_ = s.complex_;
    Spectrum.Assign(s.Spectrum);
    TimeSignal.Assign(s.TimeSignal);
}

void TMeasuringPoint::AssignData(const TMeasuringPoint& s) {
    TimeSignal.CopyValues(s.TimeSignal);
    Spectrum.CopyValues(s.Spectrum);
}

int32_t PointLengthFor(int32_t n) {
    if (n <= 0) return 0;
    // The cap keeps the shift and the doubling within int32_t: the largest result is 2^28.
    n = std::min<int32_t>(n, 200000000);
    const int k = static_cast<int>(roundEven(std::log(static_cast<double>(n)) / std::log(2.0)));
    const int32_t p = int32_t{1} << k;
    // The rounded exponent may fall short, and one doubling mends it: 80 gives 2^6 = 64 and then
    // 128, while 100 gives 128 at once.
    return p < n ? p * 2 : p;
}

void TSpectrumPoint::SetLength(int32_t n) {
    if (n <= 0) return;
    length_ = PointLengthFor(n);
    TimeSignal.SetLength(length_);
    // A real signal has half as many lines as samples. The 0.1 matters for length 1 only: 0.5
    // would round to 0 lines, 0.6 gives 1.
    Spectrum.SetLength(complex_ ? length_ : static_cast<int32_t>(roundEven(length_ / 2.0 + 0.1)));
}

void TSpectrumPoint::SetSampleTime(double T) {
    // Belongs after SetLength, which stretches the times of both parts whenever their length
    // changes.
    sampleTime_ = T;
    Spectrum.SetSampleTime(T);
    TimeSignal.SetDuration(T);
}

// ---- Measures -----------------------------------------------------------------------------------------

TSpectrumMeasures MeasureSpectrum(const double* magnitudes, int32_t lines, int32_t peakWidth, int32_t harmonics) {
    TSpectrumMeasures r;
    if (lines < 1) return r;
    const int32_t h = std::max(peakWidth, 0) / 2;
    // Each line is taken once, by the lines around 0, the fundamental or a harmonic; what stays
    // free is noise. So no line counts in two sums, even where peaks overlap.
    std::vector<char> taken(static_cast<std::size_t>(lines), 0);
    auto a = [&](int32_t i) { return std::fabs(magnitudes[i]); };
    // Marks lo..hi (clipped); returns the largest free line among them (-1 when none was free).
    auto take = [&](int32_t lo, int32_t hi) {
        int32_t best = -1;
        for (int32_t i = std::max(lo, 0); i <= std::min(hi, lines - 1); ++i) {
            if (taken[i]) continue;
            if (best < 0 || a(i) > a(best)) best = i;
            taken[i] = 1;
        }
        return best;
    };
    auto largestFree = [&] {
        int32_t best = -1;
        for (int32_t i = 0; i < lines; ++i)
            if (!taken[i] && (best < 0 || a(i) > a(best))) best = i;
        return best;
    };
    // Magnitudes are amplitudes, hence the factor 20. A side that is 0 gives 0 dB instead of an
    // infinite value.
    auto db = [](double num, double den) { return num > 0 && den > 0 ? 20 * std::log10(num / den) : 0.0; };

    // The lines next to 0 are taken first, so an offset is neither the fundamental nor noise.
    take(0, h);
    const int32_t f = largestFree();
    if (f < 0) return r;
    r.Fundamental = f;
    const double A = a(f);
    take(f - h, f + h);
    // Searched before the harmonics are taken, so a harmonic can be the largest spur that SFDR
    // measures.
    const int32_t spur = largestFree();
    const double S = spur < 0 ? 0.0 : a(spur);
    double H = 0;
    // A harmonic adds only its largest free line: with the fundamental at 10 and h = 1, the second
    // looks at 19 to 21. The 64-bit k keeps k * f from overflowing.
    for (int64_t k = 2; k <= harmonics && k * f <= lines - 1; ++k) {
        const int32_t c = static_cast<int32_t>(k * f);
        const int32_t p = take(c - h, c + h);
        if (p >= 0) H += a(p);
    }
    double N = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < lines; ++i)
        if (!taken[i]) {
            N += a(i);
            ++count;
        }
    r.THD = db(H, A);
    r.THDNoise = db(H + N, A);
    r.SNR = db(A, N);
    r.SINAD = db(A, H + N);
    r.SFDR = db(A, S);
    // The mean of the noise lines against 1.0, whereas the ratios above use their sum.
    r.NoiseFloor = count > 0 ? db(N / count, 1.0) : 0.0;
    return r;
}

} // namespace tavrin
