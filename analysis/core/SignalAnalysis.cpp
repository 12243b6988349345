/*
 * Turns the time signal of a measuring point into a spectrum. AnalyzeData copies the signal into
 * work_, removes the mean, applies the window, transforms, scales, averages and converts to
 * decibels, in that order, then looks for peaks. ResultSpectrum is what gets shown and may be
 * logarithmic, while averagedSpectrum_ stays linear so that further spectra can be added to it.
 * The setters store an option and call autoCalc where a new analysis is wanted. The window table
 * and its correction factor are cached by window kind and length.
 */
#include "analysis/core/SignalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "analysis/core/Dsp.h"

namespace tavrin {

double LogSpanDb(TLogSpan span) {
    static constexpr double spans[] = {30, 60, 90, 120, 150, 200, 350};
    // Values past the table use its last entry: span 2 gives 90 dB, span 6 and above give 350 dB.
    return spans[std::min<int>(span, 6)];
}

namespace {
int roundInt(double x) {
    // In the default rounding mode a half goes to the even neighbour, so 2.5 becomes 2 and 3.5
    // becomes 4.
    return static_cast<int>(std::nearbyint(x));
}
} // namespace

TFFTAnalysis::TFFTAnalysis() {
    beta_ = KaiserBeta(sidelobeAtt_);
}

// ---- Writers -----------------------------------------------------------------------------------------

void TFFTAnalysis::autoCalc() {
    if (AutoCalculate) AnalyzeData();
}

void TFFTAnalysis::SetMPoint(TMeasuringPoint* point) {
    mpoint_ = point;
}

void TFFTAnalysis::SetSpectrumType(TSpectrumType t) {
    if (t == spectrumType_) return;
    spectrumType_ = t;
    // Spectra of different types have different units, so the running average must start again.
    averaged_ = 0;
    Dirty = true;
    autoCalc();
}

void TFFTAnalysis::SetWindow(TTimeWindow w) {
    // Without a measuring point there is no length to build a table for, and the requested window
    // is not stored either.
    if (!mpoint_) return;
    const int32_t n = mpoint_->TimeSignal.Length;
    // Compared with the cached table rather than with window_, so a changed signal length also
    // leads to a rebuild.
    if (w != tableWindow_ || n != tableLength_) {
        window_ = w;
        rebuildWindow(w, n);
        Dirty = true;
    }
    window_ = w;
    autoCalc();
}

void TFFTAnalysis::SetLogSpan(TLogSpan s) {
    if (s == logSpan_) return;
    logSpan_ = s;
    dbSpan_ = LogSpanDb(s);
    Dirty = true;
    autoCalc();
}

void TFFTAnalysis::SetDCDump(bool on) {
    if (on == dcDump_) return;
    dcDump_ = on;
    Dirty = true;
    autoCalc();
}

void TFFTAnalysis::SetLogType(TLogType t) {
    if (t == logType_) return;
    logType_ = t;
    Dirty = true;
    autoCalc();
}

void TFFTAnalysis::SetLogarithmic(bool on) {
    logarithmic_ = on;
    // The averaged spectrum holds the linear values of the last analysis.
    ResultSpectrum.Assign(averagedSpectrum_);
    ResultSpectrum.CopyValues(averagedSpectrum_);
    ResultSpectrum.MinMax();
    toLog();
    Dirty = true;
    autoCalc();
}

void TFFTAnalysis::SetSidelobeAtt(double a) {
    if (a == sidelobeAtt_) return;
    Dirty = true;
    // A request of 5 is stored as 13, one of 400 as 300.
    sidelobeAtt_ = std::clamp(a, 13.0, 300.0);
    beta_ = KaiserBeta(sidelobeAtt_);
    if (!std::isfinite(beta_)) throw EFloatingPointErr("AmpltAnalysis.SetSidelobeAtt");
    // These two tables depend on the attenuation, but SetWindow compares just kind and length and
    // would not notice the change.
    if ((window_ == wtKaiser || window_ == wtChebyshev) && mpoint_)
        rebuildWindow(window_, mpoint_->TimeSignal.Length);
    autoCalc();
}

void TFFTAnalysis::SetScaleFactor(double k) {
    if (k == scaleFactor_) return;
    scaleFactor_ = k;
    Dirty = true;
    autoCalc();
}

void TFFTAnalysis::SetZeroPadding(int32_t z) {
    if (z <= 0) z = 1;
    zeroPadding_ = PointLengthFor(z);
    autoCalc();
}

void TFFTAnalysis::SetAveraging(TAveraging a) {
    if (a == averaging_) return;
    averaging_ = a;
    averaged_ = 0;
    Dirty = true;
    autoCalc();
}

void TFFTAnalysis::SetExponentialDecay(int32_t d) {
    if (d == exponentialDecay_) return;
    // The decay is the divisor of the exponential average, so it must not reach zero. At 1 the
    // average simply equals the newest spectrum.
    exponentialDecay_ = std::max(d, 1);
    Dirty = true;
    autoCalc();
}

void TFFTAnalysis::SetAveraged(uint32_t a) {
    if (a == averaged_) return;
    // Sets the count without analysing; with 0 the next analysis starts a new average.
    averaged_ = a;
    Dirty = true;
}

void TFFTAnalysis::SetTraceInterval(double t) {
    traceInterval_ = std::clamp(t, 0.0, 100.0);
    autoCalc();
}

void TFFTAnalysis::SetLargestPeaks(int32_t n) {
    largestPeaks_ = std::max(n, 0);
    autoCalc();
}

void TFFTAnalysis::SetTHDHarmonics(int32_t n) {
    thdHarmonics_ = std::max(n, 2);
    autoCalc();
}

void TFFTAnalysis::SetGetStandardDeviation(bool on) {
    getStandardDeviation_ = on;
    if (averaged_ > 0 && StandardDeviation) {
        ResultSpectrum.Assign(deviationSpectrum_);
        ResultSpectrum.CopyValues(deviationSpectrum_);
    }
}

// ---- Window table ------------------------------------------------------------------------------------

void TFFTAnalysis::rebuildWindow(TTimeWindow w, int32_t n) {
    tableWindow_ = w;
    tableLength_ = n;
    // An empty table with a correction of 1 stands for no window at all.
    if (w == wtRectangular || n <= 0) {
        windowTable_.clear();
        correction_ = 1;
        return;
    }
    std::vector<double> t;
    try {
        t.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(OutOfMemoryText(n));
    }
    const double twoPi = 2 * std::numbers::pi;
    // Dividing by n, not n - 1, gives the periodic form: a Hanning window with n = 4 is 0, 0.5, 1,
    // 0.5. The cosines cancel over a full period, so the mean is a0 and the fixed corrections
    // below are 1 / a0, for example 1 / 0.54 = 1.85185185 for Hamming.
    auto cosSum = [&](double a0, double a1, double a2) {
        for (int32_t j = 0; j < n; ++j) {
            const double x = twoPi * j / n;
            t[j] = a0 - a1 * std::cos(x) + a2 * std::cos(2 * x);
        }
    };
    double c = 0;
    bool byArea = false;
    switch (w) {
    case wtHanning:
        cosSum(0.5, 0.5, 0);
        c = 2;
        break;
    case wtHamming:
        cosSum(0.54, 0.46, 0);
        c = 1.85185185;
        break;
    case wtFlatTop:
        cosSum(0.2810639, 0.5208972, 0.1980399);
        c = 3.55790978;
        break;
    case wtBartlet:
        for (int32_t j = 0; j < n; ++j) t[j] = 1 - std::abs((2.0 * j - n) / n);
        c = 2;
        break;
    case wtBlackman:
        cosSum(0.42, 0.5, 0.08);
        c = 2.38095238;
        break;
    case wtBlackmanHarris:
        cosSum(0.42323, 0.49755, 0.07922);
        c = 2.362782;
        break;
    case wtBlackmanExact:
        cosSum(0.42659071, 0.49656062, 0.07684867);
        c = 2.344168;
        break;
    case wtCosineTappered: {
        const int32_t m = roundInt(n / 10.0);
        for (int32_t j = 0; j < n; ++j)
            t[j] = (j < m || j >= n - m) ? 0.5 * (1 - std::cos(twoPi * j / n)) : 1.0;
        byArea = true;
        break;
    }
    case wtKaiser: {
        const double a = (n - 1) / 2.0;
        const double i0 = BesselI0(beta_);
        for (int32_t j = 0; j < n; ++j) {
            const double r = (j - a) / a;
            // The curve is 1 in the middle and 1 / i0 at both ends. There r is -1 or 1, and max
            // keeps a rounding error from putting a negative number under the root.
            t[j] = BesselI0(beta_ * std::sqrt(std::max(0.0, 1 - r * r))) / i0;
        }
        byArea = true;
        break;
    }
    case wtChebyshev:
        // Chebyshev fills the table and returns the correction as well, so no area is needed.
        c = Chebyshev(n, sidelobeAtt_ / (12.0 * n), t);
        break;
    case wtExponent:
        // The fixed correction of this table belongs to a window falling to 0.1; the area gives the
        // right one for the table as it is.
        for (int32_t j = 0; j < n; ++j) t[j] = std::exp(std::log(0.01) / (n - 1) * j);
        byArea = true;
        break;
    default:
        break;
    }
    if (byArea) {
        // The correction is the reciprocal of the window's mean, which restores the amplitude the
        // window takes away: 1024 values with a sum of 819.2 give 1.25.
        double sum = 0;
        for (double v : t) sum += v;
        c = n / sum;
    }
    bool finite = std::isfinite(c);
    for (double v : t) finite = finite && std::isfinite(v);
    if (!finite) {
        windowTable_.clear();
        // No signal has length -1, so the next SetWindow is forced to build the table again
        // instead of taking the empty one as valid.
        tableLength_ = -1;
        correction_ = 1;
        throw EFloatingPointErr("AmpltAnalysis.SetTimeWindow");
    }
    windowTable_ = std::move(t);
    correction_ = c;
}

void TFFTAnalysis::applyWindow(int32_t n) {
    if (window_ == wtRectangular) return;
    // The table always matches the point's length before it is used.
    SetWindow(window_);
    const int32_t L = work_.Length;
    const int32_t m = std::min<int32_t>(n, static_cast<int32_t>(windowTable_.size()));
    // The signal fills the last n places of work_ in reverse, so the table runs backwards too.
    // With L = 8 and n = 4, work_[7] meets entry 0 and work_[4] meets entry 3; the padding in
    // front is left alone.
    for (int32_t j = L - 1; j >= L - m; --j) {
        work_.Values[j] *= windowTable_[L - 1 - j];
        if (work_.Complex) work_.ImagValues[j] *= windowTable_[L - 1 - j];
    }
}

// ---- Analysis ----------------------------------------------------------------------------------------

void TFFTAnalysis::scale() {
    TSpectrum& s = ResultSpectrum;
    // For a real signal s.Length is half the transform length, so 1024 samples give 1 / 512 before
    // window and scale factor. Padding by 4 gives 4 / 2048, the same factor, because the zeros add
    // length but no signal.
    const double k = correction_ * zeroPadding_ * scaleFactor_ / s.Length;
    switch (spectrumType_) {
    case stAmplt:
    case stPhase:
        s.ToPolar();
        s.ScaleValues(k);
        break;
    case stRMS:
        s.ToPolar();
        // The factor is 1 / sqrt(2), the ratio of a sine's RMS value to its amplitude.
        s.ScaleValues(k * 0.707106781);
        break;
    case stPower:
        s.ToPolar();
        s.ScaleValues(k);
        for (int32_t i = 0; i < s.Length; ++i) {
            // The amplitude is rounded to single precision before it is squared.
            const double v = static_cast<float>(s.Values[i]);
            s.Values[i] = v * v;
        }
        break;
    default:
        // The remaining types keep the real and imaginary parts, which Values and Phases hold at
        // this point, so both are scaled.
        s.ScaleBoth(k);
        break;
    }
    switch (Integration) {
    case inOnce: s.Integrate(); break;
    case inTwice: s.Integrate(); s.Integrate(); break;
    case diffOnce: s.Differentiate(); break;
    case diffTwice: s.Differentiate(); s.Differentiate(); break;
    default: break;
    }
}

void TFFTAnalysis::average() {
    const TSpectrum& cur = ResultSpectrum;
    TSpectrum& avg = averagedSpectrum_;
    const int32_t n = cur.Length;
    // The first spectrum becomes the average as it is; its deviation is zero because one spectrum
    // has no spread.
    if (averaging_ == avNone || averaged_ == 0) {
        avg.CopyValues(cur);
        if (averaging_ != avNone && StandardDeviation) {
            std::fill_n(deviationSpectrum_.Values.begin(), n, 0.0);
            std::fill_n(deviationSpectrum_.Phases.begin(), n, 0.0);
        }
        averaged_ = averaging_ == avNone ? 1 : averaged_ + 1;
        return;
    }
    switch (averaging_) {
    case avInfiniteLinear:
    case avInfiniteExponential:
    case avFiniteLinear: {
        // The linear weight grows with the count: with two spectra averaging 4 and a new value of
        // 7, w is 3 and the result (2 * 4 + 7) / 3 = 5. The exponential weight stays fixed, so old
        // spectra fade out.
        const double w = averaging_ == avInfiniteExponential ? exponentialDecay_ : averaged_ + 1.0;
        const bool dev = StandardDeviation && averaging_ != avFiniteLinear;
        // The deviation update needs the mean before and after this spectrum, so the old one is
        // saved before the loop overwrites it.
        if (dev) {
            previousAverage_.Assign(avg);
            previousAverage_.CopyValues(avg);
        }
        for (int32_t i = 0; i < n; ++i) {
            avg.Values[i] = ((w - 1) * avg.Values[i] + cur.Values[i]) / w;
            avg.Phases[i] = ((w - 1) * avg.Phases[i] + cur.Phases[i]) / w;
        }
        if (dev) {
            const double a = averaged_;
            for (int32_t i = 0; i < n; ++i) {
                const double d1 = previousAverage_.Values[i] - avg.Values[i];
                const double d2 = cur.Values[i] - avg.Values[i];
                const double s = deviationSpectrum_.Values[i];
                // Updates the sample deviation without keeping the earlier spectra. For the values
                // 1 and then 3, a is 1, the mean moves from 1 to 2, and the result is sqrt(1 + 0 +
                // 1) = sqrt(2).
                deviationSpectrum_.Values[i] = std::sqrt((d1 * d1 * a + s * s * (a - 1) + d2 * d2) / a);
            }
        }
        break;
    }
    case avPeakHold:
    case avInfinitePeakHold:
        for (int32_t i = 0; i < n; ++i) {
            avg.Values[i] = std::max(avg.Values[i], cur.Values[i]);
            avg.Phases[i] = std::max(avg.Phases[i], cur.Phases[i]);
        }
        break;
    default:
        break;
    }
    ++averaged_;
}

void TFFTAnalysis::toLog() {
    TSpectrum& s = ResultSpectrum;
    if (!logarithmic_) return;
    // Taking the root brings power back to amplitude, so both go through the same decibel
    // conversion. The limits are refreshed because the root changes them.
    if (spectrumType_ == stPower) {
        s.SquareRoot();
        s.MinMax();
    }
    // Real and imaginary parts can be negative and have no logarithm, so these types stay linear.
    if (spectrumType_ != stReal && spectrumType_ != stComplex && spectrumType_ != stImaginary) {
        s.ToDecibel(logType_ == ltAbsolute ? 1 : 0, dbSpan_, 10);
        s.MinMax();
    }
}

void TFFTAnalysis::prepareWork() {
    TTimeSignal& src = mpoint_->TimeSignal;
    const int32_t n = src.Length;
    // 2.
    const bool complex = src.Complex;
    const int32_t L = n * zeroPadding_;
    // Duration grows with the length, which keeps the sample spacing: 1024 samples in 1 s padded
    // by 4 become 4096 in 4 s.
    workDuration_ = zeroPadding_ * src.Duration;
    // 3.
    if (dcDump_) src.ComputeMean();
    // 4-6.
    work_.Assign(src);
    work_.SetLength(L);
    work_.SetDuration(workDuration_);
    // Must come before the copy, since it zeroes the places the signal does not fill; without
    // padding there are none.
    if (zeroPadding_ > 1) work_.Clear();
    work_.CopyReversed(src);
    if (dcDump_) {
        // The mean is taken from the signal's places alone, so the padding stays zero, and before
        // the window, which would otherwise spread the offset into neighbouring bins.
        for (int32_t j = L - 1; j >= L - n; --j) {
            work_.Values[j] -= src.Mean;
            if (complex) work_.ImagValues[j] -= src.ImagMean;
        }
    }
    // 7.
    applyWindow(n);
    // 8.
    TSpectrum& s = ResultSpectrum;
    // The spectrum of a real signal mirrors itself, so half the bins carry it all; a complex
    // signal needs all L.
    s.SetLength(complex ? L : roundInt(L / 2.0));
    s.SetSampleTime(workDuration_);
    // Bins of a different count no longer match the old average, so averaging starts again.
    if (averagedSpectrum_.Length != s.Length) averaged_ = 0;
    averagedSpectrum_.Assign(s);
    deviationSpectrum_.Assign(s);
}

void TFFTAnalysis::AnalyzeData() {
    // 1.
    if (!mpoint_) throw EMPointIsNil();
    TTimeSignal& src = mpoint_->TimeSignal;
    const int32_t n = src.Length;
    // An inactive or empty point is not an error: the previous result stays and Dirty is not
    // cleared.
    if (!Active || !mpoint_->Active || n == 0) return;
    // These two modes stop once Averages spectra are in; the infinite modes go on.
    if ((averaging_ == avFiniteLinear || averaging_ == avPeakHold) && averaged_ >= Averages) return;
    prepareWork();
    TSpectrum& s = ResultSpectrum;
    const bool complex = src.Complex;
    const int32_t L = work_.Length;
    // 9.
    goertzelReady_ = false;
    if (!complex) {
        try {
            // A real transform of length L yields L / 2 + 1 complex values, which is L + 2
            // numbers, so the buffer must be longer than the input.
            fftOut_.resize(static_cast<std::size_t>(L) + 4);
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory(OutOfMemoryText(static_cast<std::int64_t>(L) + 4));
        }
        // The order is the base-2 logarithm of the transform length: 512 bins give log2(1024) =
        // 10, and 10.1 rounds to 10.
        const int order = roundInt(std::log(2.0 * s.Length) / std::log(2.0) + 0.1);
        int st = platform::sipr::StsOk;
        // The transform is set up again just when the length changes, and the new length is
        // recorded only after success.
        if (L != initLength_) {
            st = realFft_.Init(order);
            if (st == platform::sipr::StsOk) initLength_ = L;
        }
        if (st == platform::sipr::StsOk) st = realFft_.Forward(work_.Values.data(), fftOut_.data());
        status_ = st;
        if (st != platform::sipr::StsOk) {
            // Takes the length the transform object really has, so the comparison above holds on
            // the next call.
            initLength_ = realFft_.Length();
            throw ESpectralError("RealFFTNip: " + platform::sipr::ErrorStr(st));
        }
        // The output alternates real and imaginary parts; the loop ends before the last pair, the
        // one at half the sampling rate.
        for (int32_t k = 0; k < s.Length; ++k) {
            s.Values[k] = fftOut_[2 * k];
            s.Phases[k] = fftOut_[2 * k + 1];
        }
    } else {
        const int order = roundInt(std::log(static_cast<double>(L)) / std::log(2.0) + 0.1);
        int st = complexFft_.Init(order);
        if (st == platform::sipr::StsOk)
            st = complexFft_.Transform(work_.Values.data(), work_.ImagValues.data(), s.Values.data(),
                                       s.Phases.data(), false);
        status_ = st;
        if (st != platform::sipr::StsOk) throw ESpectralError("FFTNip: " + platform::sipr::ErrorStr(st));
    }
    fftLength_ = L;
    // 10.
    scale();
    // 11.
    average();
    // 12.
    averagedSpectrum_.MinMax();
    // The limits come from the linear average; toLog recomputes them if it converts the values.
    s.MaxValue = averagedSpectrum_.MaxValue;
    s.MinValue = averagedSpectrum_.MinValue;
    if (getStandardDeviation_) {
        s.CopyValues(deviationSpectrum_);
    } else if (averaging_ != avNone) {
        s.CopyValues(averagedSpectrum_);
    }
    // 13-14.
    toLog();
    // 15.
    s.AveragesDone = static_cast<int32_t>(averaged_);
    Dirty = false;
    goertzelReady_ = true;
    // 16.
    AnalyzePeaks();
}

} // namespace tavrin
