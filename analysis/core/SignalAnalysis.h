#pragma once
// The FFT spectrum component: turns the time signal of a measuring point into a one-sided
// spectrum. AnalyzeData removes the mean (DCDump), applies one of twelve windows, runs the real FFT
// of platform/sipr, scales to amplitude, RMS or power with the window's amplitude correction,
// averages and optionally converts to decibels; the caller reads ResultSpectrum (Length lines, line
// i at i / Length * Span + StartFrequency Hz).
//
// Reuse: every spectral window (FFT, the segment FFT of the report dialog, the time-frequency
// windows) owns one TFFTAnalysis linked to its TSpectrumPoint through SetMPoint, sets SpectrumType,
// Window, LogSpan, DCDump, Logarithmic and LogType, and calls AnalyzeData. Buffers, the FFT plan and
// the window table are kept while the length stays, so analysing many segments of one length
// allocates nothing. Failures throw ESpectralError (MeasuringPoint.h) with the user's text.
#include <complex>
#include <cstdint>
#include <vector>

#include "analysis/core/MeasuringPoint.h"
#include "platform/sipr/Sipr.h"

namespace tavrin {

enum TTimeWindow : uint8_t {
    wtRectangular,
    wtHanning,
    wtHamming,
    wtFlatTop,
    wtBartlet,
    wtBlackman,
    wtBlackmanHarris,
    wtBlackmanExact,
    wtCosineTappered,
    wtKaiser,
    wtChebyshev,
    wtExponent
};
enum TSpectrumType : uint8_t { stAmplt, stRMS, stPower, stComplex, stPhase, stReal, stImaginary };
enum TLogType : uint8_t { ltAbsolute, ltRelative };
enum TLogSpan : uint8_t { ls30, ls60, ls90, ls120, ls150, ls200, ls350 };
enum TAveraging : uint8_t {
    avNone,
    avInfiniteLinear,
    avInfiniteExponential,
    avFiniteLinear,
    avPeakHold,
    avInfinitePeakHold
};
enum TPeakTrace : uint8_t { ptNone, ptCurrent, ptLargest };
enum TInterpolation : uint8_t { itNone, itNumeric, itQuadratic, itBarycentric, itQuinnFirst, itQuinnSecond, itJain };
enum TIntegration : uint8_t { inNone, inOnce, inTwice, diffOnce, diffTwice };

class EMPointIsNil : public ESpectralError {
public:
    EMPointIsNil() : ESpectralError("MPoint = nil") {}
};
class ENotInitialized : public ESpectralError {
public:
    ENotInitialized() : ESpectralError("Goertz not initalized!") {}
};
class EFloatingPointErr : public ESpectralError {
public:
    using ESpectralError::ESpectralError;
};

// The dB span a TLogSpan stands for.
double LogSpanDb(TLogSpan span);

class TAnalysis {
public:
    virtual ~TAnalysis() = default;
    bool Dirty = true;
    bool Active = true;
    TMeasuringPoint* MPoint() const { return mpoint_; }
    virtual void SetMPoint(TMeasuringPoint* point) { mpoint_ = point; }
    virtual void AnalyzeData() = 0;

protected:
    TMeasuringPoint* mpoint_ = nullptr;
};

class TFFTAnalysis : public TAnalysis {
public:
    TFFTAnalysis();

    // Settings the program writes (writers as specified: unchanged values are ignored).
    TSpectrumType SpectrumType() const { return spectrumType_; }
    void SetSpectrumType(TSpectrumType t);
    TTimeWindow Window() const { return window_; }
    // Needs MPoint; rebuilds the table when the window or the point's length changed.
    void SetWindow(TTimeWindow w);
    TLogSpan LogSpan() const { return logSpan_; }
    void SetLogSpan(TLogSpan s);
    bool DCDump() const { return dcDump_; }
    void SetDCDump(bool on);
    TLogType LogType() const { return logType_; }
    void SetLogType(TLogType t);
    bool Logarithmic() const { return logarithmic_; }
    // Re-derives ResultSpectrum from the averaged spectrum without a new transform.
    void SetLogarithmic(bool on);
    double SidelobeAtt() const { return sidelobeAtt_; }
    void SetSidelobeAtt(double a);
    double ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(double k);
    int32_t ZeroPadding() const { return zeroPadding_; }
    void SetZeroPadding(int32_t z);
    TAveraging Averaging() const { return averaging_; }
    void SetAveraging(TAveraging a);
    int32_t ExponentialDecay() const { return exponentialDecay_; }
    void SetExponentialDecay(int32_t d);
    uint32_t Averages = 0;
    uint32_t Averaged() const { return averaged_; }
    void SetAveraged(uint32_t a);
    double TraceInterval() const { return traceInterval_; }
    void SetTraceInterval(double t);
    int32_t LargestPeaks() const { return largestPeaks_; }
    void SetLargestPeaks(int32_t n);
    int32_t THDHarmonics() const { return thdHarmonics_; }
    void SetTHDHarmonics(int32_t n);
    bool StandardDeviation = false;
    bool GetStandardDeviation() const { return getStandardDeviation_; }
    void SetGetStandardDeviation(bool on);
    TIntegration Integration = inNone;
    TPeakTrace PeakTrace = ptNone;
    TInterpolation Interpolation = itNone;
    bool AutoCalculate = false;
    // Switches of the harmonic and noise measures that AnalyzePeaks writes into ResultSpectrum
    // (MeasureSpectrum over the linear amplitude, RMS or power spectrum; NF sets NoiseFloor and NF).
    bool SINAD = false, SFDR = false, SNR = false, THD = false, THDNoise = false, NF = false;

    void SetMPoint(TMeasuringPoint* point) override;
    // Steps 1-15: see the header comment. Throws EMPointIsNil without a point, ESpectralError
    // "RealFFTNip: ..." when the library fails (ResultSpectrum's values then stay as they were).
    void AnalyzeData() override;
    void ResetAveraging() { averaged_ = 0; }

    // ---- Operations the program's windows do not call (peak features, read-outs, inverse) ----
    // The FFT output split into ResultSpectrum without a transform.
    void AnalyzeData1();
    // Complex value of the work signal at f Hz (Goertzel, relative frequency f / (2 Span) in
    // 0..0.5). Throws ENotInitialized before the first analysis.
    std::complex<double> Complex(double f) const;
    // Value at f: the line Round(f / Resolution) with averaging or itNone, else by Complex scaled
    // like the spectrum (type, integration, decibels).
    double Amplt(double f) const;
    // Phase in degrees at f, as ToPolar stores it.
    double Phase(double f) const;
    // The peak near f refined by Interpolation.
    double PeakApproximate(double f) const;
    // With TraceInterval > 0: the frequency of the largest line within f +- TraceInterval/200 Span.
    double FindPeak(double f) const;
    // Every local maximum into the current mark list, the LargestPeaks largest kept (largest
    // first), each refined with its amplitude and phase.
    void FindLargestPeaks();
    // Moves every mark of the three lists to its traced and refined peak.
    void Trace();
    // Step 16: marks refreshed, traced or found; PeakWidth of ResultSpectrum; the switched-on
    // measures.
    void AnalyzePeaks();
    // Subtracts the sinusoid of mark i of the current list from the point's time signal; throws
    // "Mark index out of range!".
    void FilterPeak(int index);
    // FilterPeak for every mark (each subtraction uses the marks as found), then AnalyzeData.
    void FilterPeaks();
    // Prepares the work signal as the analysis does (steps 4-8) without a transform.
    void InitPeakAnalysis();
    // The point's own spectrum back into its time signal (amplitudes of the forward scaling).
    void Inverse();
    // Settings, point and result of another component.
    void Assign(const TFFTAnalysis& source);
    // The current mark list of ResultSpectrum.
    TMarkList& Marks() { return ResultSpectrum.Marks[ResultSpectrum.CurrentMarks]; }

    // What callers read.
    TSpectrum ResultSpectrum;

    // The window table in force and its amplitude correction (1 for the rectangular window).
    const std::vector<double>& WindowTable() const { return windowTable_; }
    double AmplitudeCorrection() const { return correction_; }
    double KaiserBetaValue() const { return beta_; }
    // Library status of the last transform (0 = success) and how often FFT plans were made.
    int LastStatus() const { return status_; }
    int FftSetups() const { return realFft_.SetupCount() + complexFft_.SetupCount(); }

private:
    void prepareWork();
    int32_t lineAt(double f) const;
    double scaleValue(double magnitude, double f) const;
    double refine(int32_t bin) const;
    int32_t climb(int32_t bin) const;
    void rebuildWindow(TTimeWindow w, int32_t n);
    void applyWindow(int32_t n);
    void scale();
    void average();
    void toLog();
    void autoCalc();
    void measure();

    TSpectrumType spectrumType_ = stAmplt;
    TTimeWindow window_ = wtRectangular;
    TLogSpan logSpan_ = ls120;
    TLogType logType_ = ltAbsolute;
    bool logarithmic_ = false;
    bool dcDump_ = true;
    double scaleFactor_ = 1.0;
    double sidelobeAtt_ = 40;
    int32_t zeroPadding_ = 1;
    TAveraging averaging_ = avNone;
    int32_t exponentialDecay_ = 5;
    uint32_t averaged_ = 0;
    double traceInterval_ = 0;
    int32_t largestPeaks_ = 1;
    int32_t thdHarmonics_ = 25;
    bool getStandardDeviation_ = false;

    TSpectrum averagedSpectrum_, deviationSpectrum_, previousAverage_;
    TTimeSignal work_;
    std::vector<double> fftOut_;
    std::vector<double> windowTable_;
    int32_t tableLength_ = -1;
    TTimeWindow tableWindow_ = wtRectangular;
    double correction_ = 1;
    double beta_ = 0;
    double dbSpan_ = 120;
    int32_t fftLength_ = 0;
    int32_t initLength_ = 0;
    int status_ = 0;
    double workDuration_ = 0;
    bool goertzelReady_ = false;
    platform::sipr::RealFft realFft_;
    platform::sipr::ComplexFft complexFft_;
};

} // namespace tavrin
