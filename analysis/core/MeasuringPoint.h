#pragma once
// Spectrum data holders: a time-signal buffer, a spectrum buffer, mark lists and the measuring
// point that owns one of each. A spectral window sizes its point for the selection (Length, then
// SampleTime), writes the samples into TimeSignal.Values and hands the point to its TFFTAnalysis.
// Buffers hold Length + 4 elements; a failed allocation throws EOutOfMemory with the message the
// window shows. Standard library only.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrin {

// Failures of the spectral units; what() is the text the user sees.
class ESpectralError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EOutOfMemory : public ESpectralError {
public:
    using ESpectralError::ESpectralError;
};
// The byte count of a buffer of `elements` doubles and the message of its failed allocation.
std::string OutOfMemoryText(std::int64_t elements);

// One mark of a peak: frequency (Hz), amplitude, phase (degrees) and a fourth value.
struct TMark {
    double Frequency = 0;
    double Amplitude = 0;
    double Reserved1 = 0;
    double Phase = 0;
    double Reserved2 = 0;
    double Value = 0;
};

class TMarkList {
public:
    explicit TMarkList(int sortKey = 0) : sortKey_(sortKey) {}
    int Count() const { return static_cast<int>(items_.size()); }
    void Add(const TMark& m) { items_.push_back(m); }
    void Put(int index, const TMark& m);
    // Leaves `out` untouched for an index outside 0..Count-1.
    void Get(int index, TMark& out) const;
    void Delete(int index);
    void Clear() { items_.clear(); }
    void CopyFrom(const TMarkList& other) { items_ = other.items_; }
    void SetSortKey(int key) { sortKey_ = key; }
    int SortKey() const { return sortKey_; }
    // Ascending by frequency (0), amplitude (1), phase (2) or the fourth value (3); other keys keep
    // the order.
    void Sort();
    const std::vector<TMark>& Items() const { return items_; }

private:
    int sortKey_;
    std::vector<TMark> items_;
};

class TSpectrum;

class TTimeSignal {
public:
    TTimeSignal();
    int32_t Length = 0;
    double SamplingRate = 0; // Hz
    double Duration = 0;     // s, the whole buffer
    double StartOffset = 0;
    double Duration2 = 0;
    double Mean = 0, ImagMean = 0;
    double MinValue = 0, MaxValue = 0;
    bool Complex = false;
    std::array<TMarkList, 3> Marks;
    int CurrentMarks = 0;
    double SampleInterval = 0; // s
    std::array<std::string, 4> Texts;
    std::vector<double> Values;     // Length + 4 elements
    std::vector<double> ImagValues; // only when Complex

    // n < 0 throws "Invalid memory size: n". A new length keeps the sample interval.
    void SetLength(int32_t n);
    void SetDuration(double T);
    void SetComplex(bool complex);
    // Header, means, extremes, texts and marks; not the samples.
    void Assign(const TTimeSignal& source);
    void CopyValues(const TTimeSignal& source);
    // The source reversed into the end of this buffer: element j = source[Length - 1 - j].
    void CopyReversed(const TTimeSignal& source);
    void Clear();
    void ComputeMean();
    void SubtractMean();
    void MinMax();
    void Scale(double k);
    void ChooseMarks(int i);
    // Block-wise operations on a long signal cut into buffers; dt = Duration / Length. A signal
    // without a duration is left as it is.
    // Central differences (x[i+2] - x[i]) / 2dt over the block preceded by `history` (the two
    // samples before it); on return `history` holds the block's last two samples.
    void Derivative(std::array<double, 2>& history);
    // Running Simpson integral: x[i] := sum += (x[i-1] + 4 x[i] + x[i+1]) / 6 dt, with `before`
    // and `after` the samples next to the block; `sum` carries the total to the next block.
    void Integral(double before, double after, double& sum);
    // This signal becomes real with the complex source's samples as pairs re, im.
    void PackComplex(const TTimeSignal& source);
    // This signal becomes complex from the source's pairs re, im (an odd last sample is dropped).
    void UnpackComplex(const TTimeSignal& source);
    // This signal becomes real with the spectrum's two arrays as pairs Values[i], Phases[i].
    void Interleave(const TSpectrum& source);
};

class TSpectrum {
public:
    TSpectrum();
    int32_t Length = 0;
    bool Flag1 = false, Flag2 = false;
    std::array<TMarkList, 3> Marks;
    int CurrentMarks = 0;
    double SampleTime = 0;        // s, duration of the source signal
    double Resolution = 0;        // Hz
    double SamplingFrequency = 0; // Hz
    double SNR = 0, SINAD = 0, SFDR = 0, NoiseFloor = 0;
    int32_t PeakWidth = 8;
    int32_t AveragesDone = 0;
    double Span = 0; // Hz
    double MaxValue = 0, MinValue = 0;
    double StartFrequency = 0;
    double THD = 0, THDNoise = 0, NF = 0;
    std::array<std::string, 4> Texts;
    std::vector<double> Values; // Length + 4 elements
    std::vector<double> Phases;

    void SetLength(int32_t n);
    void SetSampleTime(double T);
    void Assign(const TSpectrum& source);
    void CopyValues(const TSpectrum& source);
    void MinMax();
    void SquareRoot();
    void ScaleValues(double k);
    void ScaleBoth(double k);
    // Magnitudes to Values, phases (degrees, referred to the reversed sample order) to Phases.
    void ToPolar();
    // ToPolar, then magnitudes times 0.70710678.
    void ToPolarRms();
    // re^2 + im^2 into Values, the phase into Phases.
    void ToPolarPower();
    // Back from polar form: magnitude (0), power (1, square root first), RMS (2, times 1.4142136).
    void FromPolar(int form);
    // Reference mode 1: dB below MaxValue, floor -span; mode 0: 20 log_base of the value, floor
    // 20 log_base(MaxValue) - span. Needs a current MaxValue.
    void ToDecibel(int referenceMode, double span, double base);
    // Divide (integrate) or multiply (differentiate) by 2 pi f; bins at f = 0 stay.
    void Integrate();
    void Differentiate();
    void SetPeakWidth(int32_t w);
    void ChooseMarks(int i);
};

// Harmonic and noise measures of a one-sided spectrum of magnitudes (line 0 at 0 Hz), in dB. A
// peak covers its line +- peakWidth / 2; the lines next to 0 Hz form the DC peak and count nowhere.
// The fundamental is the largest line outside the DC peak; harmonic k (2..harmonics, while k times
// the fundamental's line lies in the spectrum) is the largest line of its peak not already taken.
// Signal, harmonics, spur and noise are compared by their absolute values: H the sum of the
// harmonics' lines, N the sum of every line outside the peaks, S the largest line outside the
// DC and fundamental peaks. THD = 20 log10(H / A), THDNoise = 20 log10((H + N) / A),
// SNR = 20 log10(A / N), SINAD = 20 log10(A / (H + N)), SFDR = 20 log10(A / S) and the noise
// floor 20 log10 of the mean noise line. A ratio with a zero on either side gives 0 (no infinity).
struct TSpectrumMeasures {
    double THD = 0, THDNoise = 0, SNR = 0, SINAD = 0, SFDR = 0, NoiseFloor = 0;
    int32_t Fundamental = -1; // its line; -1 when nothing lies outside the DC peak
};
TSpectrumMeasures MeasureSpectrum(const double* magnitudes, int32_t lines, int32_t peakWidth, int32_t harmonics);

// The phase of a bin as ToPolar stores it.
double BinPhase(double re, double im, int32_t bin, double resolution, double samplingFrequency);

class TMeasuringPoint {
public:
    virtual ~TMeasuringPoint() = default;
    std::string SensorUnits;
    bool Active = true;
    bool Dirty = false;

    int32_t Length() const { return length_; }
    double SampleTime() const { return sampleTime_; }
    bool Complex() const { return complex_; }
    virtual void SetLength(int32_t n) = 0;
    virtual void SetSampleTime(double T) = 0;
    virtual void SetComplex(bool complex);
    virtual void Hook() = 0;
    void Assign(const TMeasuringPoint& source);
    // Samples and spectrum values of another point, each over the shorter length.
    void AssignData(const TMeasuringPoint& source);

    TSpectrum Spectrum;
    TTimeSignal TimeSignal;

protected:
    int32_t length_ = 0;
    double sampleTime_ = 0;
    bool complex_ = false;
};

class TSpectrumPoint : public TMeasuringPoint {
public:
    // 0 is ignored; above 200,000,000 is capped; otherwise the smallest power of two not below n.
    void SetLength(int32_t n) override;
    void SetSampleTime(double T) override;
    void Hook() override {}
};

// The power of two that writing Length = n gives (0 for n <= 0).
int32_t PointLengthFor(int32_t n);

} // namespace tavrin
