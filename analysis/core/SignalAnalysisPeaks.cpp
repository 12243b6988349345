// The FFT spectrum component's operations beyond AnalyzeData: Goertzel read-outs, peak search and
// refinement, traces, peak filtering and the inverse transform.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/core/SignalAnalysis.h"

namespace tavrin {

namespace {
constexpr double kDeg = 180 / std::numbers::pi;

// Under the default rounding mode halves go to the even line, so 2.5 gives 2 and 3.5 gives 4.
// Callers clamp the result before indexing, because a frequency outside the span rounds to a line
// that does not exist.
int32_t roundBin(double x) {
    return static_cast<int32_t>(std::nearbyint(x));
}
} // namespace

void TFFTAnalysis::AnalyzeData1() {
    if (!mpoint_) throw EMPointIsNil();
    const int32_t n = mpoint_->TimeSignal.Length;
    // Four elements of slack beyond the n samples leave room for the closing pair of the packed
    // real and imaginary values. The second loop condition keeps 2k + 1 inside this buffer even if
    // ResultSpectrum has more lines: n = 8 gives 12 elements, so k ends at 5.
    fftOut_.resize(static_cast<std::size_t>(n) + 4);
    TSpectrum& s = ResultSpectrum;
    for (int32_t k = 0; k < s.Length && 2 * k + 1 < n + 4; ++k) {
        s.Values[k] = fftOut_[2 * k];
        s.Phases[k] = fftOut_[2 * k + 1];
    }
}

std::complex<double> TFFTAnalysis::Complex(double f) const {
    if (!goertzelReady_) throw ENotInitialized();
    const double span = ResultSpectrum.Span;
    // The Goertzel routine takes cycles per sample, and Span is half the sampling rate: with a
    // span of 500 Hz, 125 Hz becomes 0.125. The clamp makes a negative frequency read as 0 Hz and
    // one above the span as the span itself.
    const double rel = span > 0 ? std::clamp(f / (2 * span), 0.0, 0.5) : 0.0;
    const auto count = static_cast<std::size_t>(work_.Length);
    if (work_.Complex) return platform::sipr::Goertzel(work_.Values.data(), work_.ImagValues.data(), count, rel);
    return platform::sipr::Goertzel(work_.Values.data(), count, rel);
}

// Brings a raw Goertzel magnitude to the units of the stored lines, in the order type,
// integration, decibels. It relies on state left by the last analysis: the Length of
// ResultSpectrum, the window correction and the maximum of the averaged spectrum.
double TFFTAnalysis::scaleValue(double magnitude, double f) const {
    const TSpectrum& s = ResultSpectrum;
    // A sine of amplitude 3 over 1024 samples sums to about 1536; divided by 512 lines that is 3
    // again. Padding adds lines but no signal energy, so zeroPadding_ cancels the larger Length.
    const double k = s.Length > 0 ? correction_ * zeroPadding_ * scaleFactor_ / s.Length : 0;
    double v = magnitude * k;
    if (spectrumType_ == stRMS) v *= 0.707106781;
    if (spectrumType_ == stPower) {
        const double r = static_cast<float>(v);
        v = r * r;
    }
    const double w = 2 * std::numbers::pi * f;
    // Integration divides by the angular frequency once or twice. At 0 Hz the division is skipped
    // and the value stays as it is, whereas differentiation below multiplies it to zero.
    if (w != 0) {
        if (Integration == inOnce) v /= w;
        if (Integration == inTwice) v /= w * w;
    }
    if (Integration == diffOnce) v *= w;
    if (Integration == diffTwice) v *= w * w;
    if (logarithmic_ && spectrumType_ != stReal && spectrumType_ != stComplex && spectrumType_ != stImaginary) {
        double top = averagedSpectrum_.MaxValue;
        // Power is a squared amplitude, so both value and maximum go back to amplitudes before the
        // factor 20 is applied. A power of 0.01 against a maximum of 1 becomes 0.1 against 1,
        // which is -20 dB.
        if (spectrumType_ == stPower) {
            v = std::sqrt(v);
            top = std::sqrt(std::max(top, 0.0));
        }
        // ltAbsolute measures against the largest line, ltRelative against 1.0; in both cases the
        // floor lies dbSpan_ below the maximum. With a maximum of 10, a value of 1 and a span of
        // 120, ltAbsolute gives -20 dB with the floor at -120, ltRelative gives 0 dB with the
        // floor at -100.
        const double ref = logType_ == ltAbsolute ? top : 1.0;
        const double floor = logType_ == ltAbsolute ? -dbSpan_ : 20 * std::log10(top) - dbSpan_;
        // Zero has no logarithm, so it lands on the floor. If the maximum is zero too, the
        // ltRelative floor is minus infinity and 0 is returned instead.
        if (!(v > 0) || !(ref > 0)) return std::isfinite(floor) ? floor : 0;
        v = std::max(20 * std::log10(v / ref), floor);
    }
    return v;
}

// The line Amplt and Phase read when they do not interpolate: Round(f / Resolution), f at most
// the span; -1 for an empty spectrum.
int32_t TFFTAnalysis::lineAt(double f) const {
    const TSpectrum& s = ResultSpectrum;
    if (s.Length == 0 || !(s.Resolution > 0)) return -1;
    // f equal to the span would round to Length, one past the end; the clamp gives the last line.
    return std::clamp(roundBin(std::min(f, s.Span) / s.Resolution), 0, s.Length - 1);
}

double TFFTAnalysis::Amplt(double f) const {
    // With averaging the stored lines are read, because a Goertzel read-out sees only the work
    // signal and not the average. Only the interpolating path below can throw ENotInitialized.
    if (averaging_ != avNone || Interpolation == itNone) {
        const int32_t bin = lineAt(f);
        return bin < 0 ? 0 : ResultSpectrum.Values[bin];
    }
    return scaleValue(std::abs(Complex(f)), f);
}

double TFFTAnalysis::Phase(double f) const {
    const TSpectrum& s = ResultSpectrum;
    if (averaging_ != avNone || Interpolation == itNone) {
        const int32_t bin = lineAt(f);
        return bin < 0 ? 0 : s.Phases[bin];
    }
    const std::complex<double> c = Complex(f);
    const double bin = s.Resolution > 0 ? f / s.Resolution : 0;
    // As ToPolar, with the fractional line number.
    const double p = BinPhase(c.real(), c.imag(), 0, 0, 0) + (s.SamplingFrequency != 0 ? 360.0 * bin * s.Resolution / s.SamplingFrequency : 0);
    // Removes whole turns, counted on the rounded angle: 725.3 loses two turns and becomes 5.3. An
    // angle of 359.7 rounds to 360, drops to -0.3 and is lifted back to 359.7 by the next line,
    // which also turns -30 into 330.
    double q = p - 360.0 * static_cast<double>(static_cast<int64_t>(std::nearbyint(p)) / 360);
    if (q < 0) q += 360;
    return q;
}

int32_t TFFTAnalysis::climb(int32_t bin) const {
    const TSpectrum& s = ResultSpectrum;
    if (s.Length == 0) return 0;
    bin = std::clamp(bin, 0, s.Length - 1);
    for (;;) {
        if (bin + 1 < s.Length && s.Values[bin + 1] > s.Values[bin])
            ++bin;
        else if (bin > 0 && s.Values[bin - 1] > s.Values[bin])
            --bin;
        else
            return bin;
    }
}

// Estimates the fractional offset d of the true peak from line k and returns the frequency of k +
// d. The first and last line lack a neighbour and are returned unrefined.
double TFFTAnalysis::refine(int32_t k) const {
    const TSpectrum& s = ResultSpectrum;
    const double res = s.Resolution;
    if (k <= 0 || k >= s.Length - 1) return k * res;
    const double a = s.Values[k - 1], b = s.Values[k], c = s.Values[k + 1];
    double d = 0;
    switch (Interpolation) {
    // Vertex of the parabola through the three lines: values 1, 4, 3 give 0.5 * (1 - 3) / -4 =
    // 0.25 of a line to the right.
    case itQuadratic: {
        const double den = a - 2 * b + c;
        d = den != 0 ? 0.5 * (a - c) / den : 0;
        break;
    }
    case itBarycentric: {
        const double sum = a + b + c;
        d = sum != 0 ? (c - a) / sum : 0;
        break;
    }
    case itQuinnFirst:
    case itQuinnSecond: {
        // Quinn's estimators need the complex ratios to both neighbours, which the stored
        // magnitudes no longer hold, so the three lines are evaluated again. For a pure tone a
        // third of a line above k the ratios are ap = -0.5 and am = 0.25, and dp and dm both come
        // to 1/3.
        const std::complex<double> xm = Complex((k - 1) * res), x0 = Complex(k * res), xp = Complex((k + 1) * res);
        if (std::abs(x0) == 0) break;
        const double ap = (xp / x0).real(), am = (xm / x0).real();
        if (Interpolation == itQuinnFirst) {
            const double dp = -ap / (1 - ap), dm = am / (1 - am);
            d = (dp > 0 && dm > 0) ? dp : dm;
        } else {
            auto tau = [](double x) {
                const double r6 = std::sqrt(6.0), r23 = std::sqrt(2.0 / 3.0);
                return 0.25 * std::log(3 * x * x + 6 * x + 1) -
                       r6 / 24 * std::log((x + 1 - r23) / (x + 1 + r23));
            };
            const double dp = -ap / (1 - ap), dm = am / (1 - am);
            // Averages both one-sided estimates and corrects by the difference of tau; when dp
            // equals dm the correction cancels.
            d = (dp + dm) / 2 + tau(dp * dp) - tau(dm * dm);
        }
        break;
    }
    case itJain:
        // The larger neighbour tells on which side the peak lies. Values 1, 4, 2 give r = 0.5 and
        // d = 1/3; the mirrored 2, 4, 1 give r = 2 and d = -1/3.
        if (c > a) {
            const double r = b != 0 ? c / b : 0;
            d = r / (1 + r);
        } else {
            const double r = a != 0 ? b / a : 0;
            d = r / (1 + r) - 1;
        }
        break;
    default:
        break;
    }
    // A failed logarithm or division, or an offset of more than one line, falls back to the line
    // itself.
    if (!std::isfinite(d) || std::abs(d) > 1) d = 0;
    return (k + d) * res;
}

double TFFTAnalysis::PeakApproximate(double f) const {
    const TSpectrum& s = ResultSpectrum;
    if (s.Length == 0 || !(s.Resolution > 0)) return f;
    // Climbing first lets f be a rough guess; refinement then starts from a local maximum of the
    // stored values.
    const int32_t k = climb(roundBin(f / s.Resolution));
    if (Interpolation == itNone) return k * s.Resolution;
    if (Interpolation != itNumeric) return refine(k);
    // Climb the Goertzel read-out in halving steps.
    double x = k * s.Resolution, step = s.Span / (8.0 * s.Length);
    // Steps start at an eighth of a line and end near 1e-8 of a line, which takes 24 step sizes.
    // The step halves only when neither side is strictly higher, so moves at one size can repeat.
    const double last = s.Span / (s.Length * 1e8);
    double best = std::abs(Complex(x));
    while (step >= last) {
        const double up = std::abs(Complex(x + step)), down = std::abs(Complex(x - step));
        if (up > best) {
            x += step;
            best = up;
        } else if (down > best && x - step >= 0) {
            x -= step;
            best = down;
        } else {
            step /= 2;
        }
    }
    return x;
}

double TFFTAnalysis::FindPeak(double f) const {
    const TSpectrum& s = ResultSpectrum;
    if (!(traceInterval_ > 0) || s.Length == 0 || !(s.Resolution > 0)) return f;
    // TraceInterval is the full search width in percent of the span: 2 with a span of 1000 Hz
    // searches 10 Hz to each side.
    const double half = traceInterval_ / 200 * s.Span;
    const int32_t lo = std::clamp(roundBin((f - half) / s.Resolution), 0, s.Length - 1);
    const int32_t hi = std::clamp(roundBin((f + half) / s.Resolution), 0, s.Length - 1);
    int32_t best = lo;
    for (int32_t i = lo; i <= hi; ++i)
        if (s.Values[i] > s.Values[best]) best = i;
    return best * s.Resolution;
}

void TFFTAnalysis::FindLargestPeaks() {
    TSpectrum& s = ResultSpectrum;
    TMarkList& list = Marks();
    list.Clear();
    // The strict test on the left and the loose one on the right make a flat top count once, at
    // its left line. The two end lines are not candidates.
    for (int32_t i = 1; i + 1 < s.Length; ++i)
        if (s.Values[i] > s.Values[i - 1] && s.Values[i] >= s.Values[i + 1]) {
            TMark m;
            m.Frequency = i * s.Resolution;
            m.Amplitude = s.Values[i];
            list.Add(m);
        }
    std::vector<TMark> peaks = list.Items();
    // Ranking and cutting use the stored line values, so the costlier refinement below runs only
    // for the peaks that are kept.
    std::stable_sort(peaks.begin(), peaks.end(), [](const TMark& a, const TMark& b) { return a.Amplitude > b.Amplitude; });
    if (static_cast<int32_t>(peaks.size()) > largestPeaks_) peaks.resize(static_cast<std::size_t>(largestPeaks_));
    list.Clear();
    for (TMark m : peaks) {
        m.Frequency = PeakApproximate(m.Frequency);
        m.Amplitude = Amplt(m.Frequency);
        m.Phase = Phase(m.Frequency);
        list.Add(m);
    }
}

void TFFTAnalysis::Trace() {
    for (TMarkList& list : ResultSpectrum.Marks) {
        // Works on a copy and rebuilds the list. The frequency must move first, since amplitude
        // and phase are read at the new position. With TraceInterval at 0, FindPeak returns its
        // input and only the climb in PeakApproximate shifts the mark.
        std::vector<TMark> moved = list.Items();
        for (TMark& m : moved) {
            m.Frequency = PeakApproximate(FindPeak(m.Frequency));
            m.Amplitude = Amplt(m.Frequency);
            m.Phase = Phase(m.Frequency);
        }
        list.Clear();
        for (const TMark& m : moved) list.Add(m);
    }
}

// The marks are handled first, then the peak width is set, which measure() reads; keep that order.
void TFFTAnalysis::AnalyzePeaks() {
    if (PeakTrace == ptCurrent)
        Trace();
    else if (PeakTrace == ptLargest)
        FindLargestPeaks();
    else
        for (TMarkList& list : ResultSpectrum.Marks) {
            // Without tracing the marks keep their frequencies and only their read-outs are
            // renewed.
            std::vector<TMark> marks = list.Items();
            for (TMark& m : marks) {
                m.Amplitude = Amplt(m.Frequency);
                m.Phase = Phase(m.Frequency);
            }
            list.Clear();
            for (const TMark& m : marks) list.Add(m);
        }
    int32_t width = 6;
    if (window_ == wtKaiser || window_ == wtChebyshev) {
        const double limits[] = {55, 90, 100, 115, 130, 145, 160, 175, 190, 205, 230};
        const int32_t widths[] = {8, 9, 10, 12, 14, 16, 17, 18, 19, 21, 23};
        // The limits ascend, so the last one exceeded wins: an attenuation of 95 passes 55 and 90
        // and gives 9, exactly 90 gives 8, and 55 or less keeps 6.
        for (int i = 0; i < 11; ++i)
            if (sidelobeAtt_ > limits[i]) width = widths[i];
    }
    ResultSpectrum.SetPeakWidth(width);
    measure();
}

void TFFTAnalysis::measure() {
    if (!(THD || THDNoise || SNR || SINAD || SFDR || NF)) return;
    // The remaining types hold phases or signed parts, not magnitudes from which ratios could be
    // formed.
    if (spectrumType_ != stAmplt && spectrumType_ != stRMS && spectrumType_ != stPower) return;
    // The averaged spectrum holds the linear values even when the result is in decibels.
    const TSpectrum& lin = averagedSpectrum_;
    std::vector<double> mag(lin.Values.begin(), lin.Values.begin() + lin.Length);
    // MeasureSpectrum is given amplitudes, so power lines are rooted in this copy; the averaged
    // spectrum stays untouched.
    if (spectrumType_ == stPower)
        for (double& v : mag) v = std::sqrt(std::max(v, 0.0));
    const TSpectrumMeasures m = MeasureSpectrum(mag.data(), lin.Length, ResultSpectrum.PeakWidth, thdHarmonics_);
    TSpectrum& s = ResultSpectrum;
    // A measure that is switched off keeps its earlier value in ResultSpectrum.
    if (THD) s.THD = m.THD;
    if (THDNoise) s.THDNoise = m.THDNoise;
    if (SNR) s.SNR = m.SNR;
    if (SINAD) s.SINAD = m.SINAD;
    if (SFDR) s.SFDR = m.SFDR;
    if (NF) s.NoiseFloor = s.NF = m.NoiseFloor;
}

void TFFTAnalysis::FilterPeak(int index) {
    if (!mpoint_) throw EMPointIsNil();
    const TMarkList& list = Marks();
    if (index < 0 || index >= list.Count()) throw ESpectralError("Mark index out of range!");
    TMark m;
    list.Get(index, m);
    double a = m.Amplitude;
    // Recovers the peak amplitude from the mark: a sine of amplitude 2 is marked 4 as power and
    // about 1.414 as RMS.
    if (spectrumType_ == stPower) a = std::sqrt(std::max(a, 0.0));
    if (spectrumType_ == stRMS) a *= std::numbers::sqrt2;
    TTimeSignal& t = mpoint_->TimeSignal;
    const double dt = t.SampleInterval;
    // The stored phase, corrected for the reversed order, is the sine's phase at sample 0.
    const double phi = m.Phase / kDeg;
    const double w = 2 * std::numbers::pi * m.Frequency * dt;
    for (int32_t n = 0; n < t.Length; ++n) t.Values[n] -= a * std::sin(w * n + phi);
}

void TFFTAnalysis::FilterPeaks() {
    // The spectrum and marks are not refreshed between subtractions; one analysis after the loop
    // brings the result in line with the changed time signal.
    for (int i = 0; i < Marks().Count(); ++i) FilterPeak(i);
    AnalyzeData();
}

void TFFTAnalysis::InitPeakAnalysis() {
    if (!mpoint_) throw EMPointIsNil();
    // Finding the largest peaks needs current spectrum lines, so this mode runs the full analysis
    // instead of only preparing the work signal.
    if (PeakTrace == ptLargest) {
        AnalyzeData();
        return;
    }
    if (mpoint_->TimeSignal.Length == 0) return;
    prepareWork();
    // Set only once the work signal is ready, as this flag is what lets Complex run.
    goertzelReady_ = true;
}

void TFFTAnalysis::Inverse() {
    if (!mpoint_) throw EMPointIsNil();
    TSpectrum s;
    // Works on a copy, because FromPolar turns Values and Phases into real and imaginary parts in
    // place and the point's own spectrum must stay polar.
    s.Assign(mpoint_->Spectrum);
    s.CopyValues(mpoint_->Spectrum);
    if (spectrumType_ == stAmplt || spectrumType_ == stPhase) s.FromPolar(0);
    if (spectrumType_ == stPower) s.FromPolar(1);
    if (spectrumType_ == stRMS) s.FromPolar(2);
    TTimeSignal& t = mpoint_->TimeSignal;
    const int32_t L = t.Length;
    if (L <= 0) return;
    // The library takes the length as a power of two: 1024 samples give order 10.
    const int order = static_cast<int>(std::nearbyint(std::log2(static_cast<double>(L))));
    std::vector<double> y(static_cast<std::size_t>(L) + 4, 0.0);
    if (!t.Complex) {
        std::vector<double> buf(static_cast<std::size_t>(L) + 4, 0.0);
        // Lines are packed as real and imaginary pairs; stopping at L / 2 keeps them within the
        // first L elements, and slots without a line stay zero.
        for (int32_t k = 0; k < std::min(s.Length, L / 2); ++k) {
            buf[2 * k] = s.Values[k];
            buf[2 * k + 1] = s.Phases[k];
        }
        platform::sipr::RealFft inv;
        int st = inv.Init(order);
        if (st == platform::sipr::StsOk) st = inv.Inverse(buf.data(), y.data());
        // Thrown before any sample is written, so a library failure leaves the time signal as it
        // was.
        if (st != platform::sipr::StsOk) throw ESpectralError("RealFFTNip: " + platform::sipr::ErrorStr(st));
        // The spectrum holds amplitudes (2/L of the sums): half the unscaled inverse restores them.
        for (int32_t n = 0; n < L; ++n) t.Values[n] = y[static_cast<std::size_t>(L - 1 - n)] / 2;
    } else {
        std::vector<double> re(L, 0.0), im(L, 0.0), outRe(L), outIm(L);
        for (int32_t k = 0; k < std::min(s.Length, L); ++k) {
            re[k] = s.Values[k];
            im[k] = s.Phases[k];
        }
        platform::sipr::ComplexFft inv;
        int st = inv.Init(order);
        if (st == platform::sipr::StsOk) st = inv.Transform(re.data(), im.data(), outRe.data(), outIm.data(), true);
        if (st != platform::sipr::StsOk) throw ESpectralError("FFTNip: " + platform::sipr::ErrorStr(st));
        for (int32_t n = 0; n < L; ++n) {
            // The forward analysis works on the samples in reversed order, so the output is read
            // back from its end.
            t.Values[n] = outRe[L - 1 - n];
            t.ImagValues[n] = outIm[L - 1 - n];
        }
    }
}

void TFFTAnalysis::Assign(const TFFTAnalysis& o) {
    Active = o.Active;
    // The point comes before the settings because SetWindow needs it. Only the pointer is taken
    // over, so both components then work on the same measuring point.
    SetMPoint(o.mpoint_);
    ResultSpectrum.Assign(o.ResultSpectrum);
    ResultSpectrum.CopyValues(o.ResultSpectrum);
    SetSpectrumType(o.spectrumType_);
    SetWindow(o.window_);
    SetLogSpan(o.logSpan_);
    SetDCDump(o.dcDump_);
    SetLogType(o.logType_);
    // Set directly, since SetLogarithmic would derive ResultSpectrum again from this component's
    // own averaged spectrum and overwrite the values just copied. The averaged spectrum and the
    // work signal are not copied here.
    logarithmic_ = o.logarithmic_;
    SetSidelobeAtt(o.sidelobeAtt_);
    SetScaleFactor(o.scaleFactor_);
    SetZeroPadding(o.zeroPadding_);
    SetAveraging(o.averaging_);
    SetExponentialDecay(o.exponentialDecay_);
    Averages = o.Averages;
    SetTraceInterval(o.traceInterval_);
    SetLargestPeaks(o.largestPeaks_);
    SetTHDHarmonics(o.thdHarmonics_);
    StandardDeviation = o.StandardDeviation;
    getStandardDeviation_ = o.getStandardDeviation_;
    Integration = o.Integration;
    PeakTrace = o.PeakTrace;
    Interpolation = o.Interpolation;
    AutoCalculate = o.AutoCalculate;
    SINAD = o.SINAD, SFDR = o.SFDR, SNR = o.SNR, THD = o.THD, THDNoise = o.THDNoise, NF = o.NF;
}

} // namespace tavrin
