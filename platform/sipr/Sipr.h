#pragma once
// The signal-processing layer the spectral code calls: an unscaled forward real FFT of length
// L = 2^order whose output is L + 2 doubles (re, im of bins 0..L/2 interleaved, e^-i sign), its
// inverse, a complex FFT over split arrays and a Goertzel read-out at one frequency. Over FFTW3;
// no Qt. Every call returns a status (StsOk = 0) that ErrorStr turns into a text.
//
// A transform object keeps its FFTW plan while the length stays: Init makes the plan (and counts
// the set-ups, so callers and tests can see that a repeated length costs nothing), Forward and
// Inverse reuse it.
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

namespace platform::sipr {

enum Status : int {
    StsOk = 0,
    StsBadOrder = -1,   // order outside 1..30
    StsPlanFailed = -2, // FFTW could not make a plan
    StsNoMem = -3,      // the buffers could not be allocated
    StsNotInit = -4,    // a transform before its Init
};

// The text of a status ("No error" for StsOk).
std::string ErrorStr(int status);

// Tests make the next transform call (Init, Forward, Inverse) fail with `status`; 0 clears it.
void InjectFailure(int status);

class RealFft {
public:
    RealFft();
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    // Plans the transforms of length 2^order; nothing is done when that length is planned already.
    int Init(int order);
    // src: L samples; dst: room for L + 2 doubles, bins 0..L/2 interleaved (re, im), unscaled sums
    // x[n] e^(-2 pi i k n / L).
    int Forward(const double* src, double* dst);
    // The inverse of Forward, unscaled (a round trip multiplies by L): src holds L + 2 interleaved
    // doubles, dst receives L samples. src and dst may be the same buffer.
    int Inverse(const double* src, double* dst);
    int Length() const { return length_; }
    // How many plans this object has made.
    int SetupCount() const { return setups_; }

private:
    void release();
    int length_ = 0;
    int setups_ = 0;
    void* forward_ = nullptr;
    void* inverse_ = nullptr;
    double* real_ = nullptr;
    void* spectrum_ = nullptr;
};

// Complex transform of length 2^order over split real and imaginary arrays.
class ComplexFft {
public:
    ComplexFft();
    ~ComplexFft();
    ComplexFft(const ComplexFft&) = delete;
    ComplexFft& operator=(const ComplexFft&) = delete;

    int Init(int order);
    // inverse = false: e^-i (forward), true: e^+i, both unscaled.
    int Transform(const double* re, const double* im, double* outRe, double* outIm, bool inverse);
    int Length() const { return length_; }
    int SetupCount() const { return setups_; }

private:
    void release();
    int length_ = 0;
    int setups_ = 0;
    void* forward_ = nullptr;
    void* backward_ = nullptr;
    void* buffer_ = nullptr;
};

// The complex value of a signal at relative frequency f (cycles per sample, 0..0.5):
// sum over n of x[n] e^(-2 pi i f n), computed by the second-order Goertzel recurrence.
std::complex<double> Goertzel(const double* x, std::size_t count, double f);
std::complex<double> Goertzel(const double* re, const double* im, std::size_t count, double f);

} // namespace platform::sipr
