/*
 * Wraps FFTW plans in objects that own the buffers the plans were made on. Init allocates and
 * plans; each transform then copies the caller's data in, executes the plan and copies the result
 * out, so the caller's arrays need no special alignment. Goertzel stands apart: it keeps no state
 * and evaluates a single frequency by recurrence. One injected status is shared by the objects of
 * both classes and is consumed by whichever Init or transform runs next.
 */
#include "platform/sipr/Sipr.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include <fftw3.h>

namespace platform::sipr {

namespace {
int injected = 0;

// A pending injected failure, consumed by the call that reports it.
int takeInjected() {
    const int s = injected;
    injected = 0;
    return s;
}

// Order 30 is the largest whose length, 1 << order, fits a 32-bit int.
bool validOrder(int order) {
    return order >= 1 && order <= 30;
}
} // namespace

std::string ErrorStr(int status) {
    switch (status) {
    case StsOk:
        return "No error";
    case StsBadOrder:
        return "Bad order of the transform";
    case StsPlanFailed:
        return "The transform could not be planned";
    case StsNoMem:
        return "Out of memory";
    case StsNotInit:
        return "The transform is not initialised";
    default:
        return "Unknown status " + std::to_string(status);
    }
}

void InjectFailure(int status) {
    injected = status;
}

// ---- Real transform --------------------------------------------------------------------------------

RealFft::RealFft() = default;

RealFft::~RealFft() {
    release();
}

// Also cleans up after an Init that failed halfway, so null plans are skipped. The zero length
// makes later transforms return StsNotInit and lets the next Init plan again.
void RealFft::release() {
    if (forward_) fftw_destroy_plan(static_cast<fftw_plan>(forward_));
    if (inverse_) fftw_destroy_plan(static_cast<fftw_plan>(inverse_));
    fftw_free(real_);
    fftw_free(spectrum_);
    forward_ = inverse_ = nullptr;
    real_ = nullptr;
    spectrum_ = nullptr;
    length_ = 0;
}

int RealFft::Init(int order) {
    if (int s = takeInjected()) return s;
    if (!validOrder(order)) return StsBadOrder;
    const int n = 1 << order;
    // A failed Init leaves length_ at 0, which no valid n equals, so a retry is never mistaken for
    // a repeated length.
    if (n == length_) return StsOk;
    release();
    real_ = static_cast<double*>(fftw_malloc(sizeof(double) * n));
    // The spectrum of real input is conjugate symmetric, so n / 2 + 1 bins hold all of it: order 3
    // gives n = 8 and 5 bins, the 10 doubles that Forward copies out.
    spectrum_ = fftw_malloc(sizeof(fftw_complex) * (n / 2 + 1));
    if (!real_ || !spectrum_) {
        release();
        return StsNoMem;
    }
    auto* bins = static_cast<fftw_complex*>(spectrum_);
    // FFTW_ESTIMATE chooses a plan without timing trial runs. Both plans are bound to these two
    // buffers, so a new length needs new plans as well.
    forward_ = fftw_plan_dft_r2c_1d(n, real_, bins, FFTW_ESTIMATE);
    inverse_ = fftw_plan_dft_c2r_1d(n, bins, real_, FFTW_ESTIMATE);
    if (!forward_ || !inverse_) {
        release();
        return StsPlanFailed;
    }
    // Set only once both plans exist, because the transforms take a nonzero length as proof that
    // everything is ready.
    length_ = n;
    ++setups_;
    return StsOk;
}

int RealFft::Forward(const double* src, double* dst) {
    if (int s = takeInjected()) return s;
    if (!length_) return StsNotInit;
    std::memcpy(real_, src, sizeof(double) * length_);
    fftw_execute(static_cast<fftw_plan>(forward_));
    // An fftw_complex is two doubles, real then imaginary, so the bins are already interleaved as
    // the caller expects.
    std::memcpy(dst, spectrum_, sizeof(double) * (length_ + 2));
    return StsOk;
}

int RealFft::Inverse(const double* src, double* dst) {
    if (int s = takeInjected()) return s;
    if (!length_) return StsNotInit;
    // c2r overwrites its input, so it always works on the copy.
    std::memcpy(spectrum_, src, sizeof(double) * (length_ + 2));
    fftw_execute(static_cast<fftw_plan>(inverse_));
    std::memcpy(dst, real_, sizeof(double) * length_);
    return StsOk;
}

// ---- Complex transform -----------------------------------------------------------------------------

ComplexFft::ComplexFft() = default;

ComplexFft::~ComplexFft() {
    release();
}

void ComplexFft::release() {
    if (forward_) fftw_destroy_plan(static_cast<fftw_plan>(forward_));
    if (backward_) fftw_destroy_plan(static_cast<fftw_plan>(backward_));
    fftw_free(buffer_);
    forward_ = backward_ = nullptr;
    buffer_ = nullptr;
    length_ = 0;
}

int ComplexFft::Init(int order) {
    if (int s = takeInjected()) return s;
    if (!validOrder(order)) return StsBadOrder;
    const int n = 1 << order;
    if (n == length_) return StsOk;
    release();
    buffer_ = fftw_malloc(sizeof(fftw_complex) * n);
    if (!buffer_) return StsNoMem;
    auto* b = static_cast<fftw_complex*>(buffer_);
    // Both directions run in place on the one buffer, so each Transform must fill it afresh.
    forward_ = fftw_plan_dft_1d(n, b, b, FFTW_FORWARD, FFTW_ESTIMATE);
    backward_ = fftw_plan_dft_1d(n, b, b, FFTW_BACKWARD, FFTW_ESTIMATE);
    if (!forward_ || !backward_) {
        release();
        return StsPlanFailed;
    }
    length_ = n;
    ++setups_;
    return StsOk;
}

int ComplexFft::Transform(const double* re, const double* im, double* outRe, double* outIm, bool inverse) {
    if (int s = takeInjected()) return s;
    if (!length_) return StsNotInit;
    auto* b = static_cast<fftw_complex*>(buffer_);
    for (int i = 0; i < length_; ++i) {
        b[i][0] = re[i];
        // A null im stands for a purely real signal.
        b[i][1] = im ? im[i] : 0.0;
    }
    fftw_execute(static_cast<fftw_plan>(inverse ? backward_ : forward_));
    // The input has been read completely by now, so the output arrays may be the input arrays.
    for (int i = 0; i < length_; ++i) {
        outRe[i] = b[i][0];
        outIm[i] = b[i][1];
    }
    return StsOk;
}

// ---- Goertzel --------------------------------------------------------------------------------------

std::complex<double> Goertzel(const double* x, std::size_t count, double f) {
    // Without this, count - 1 below would wrap around to a huge phase.
    if (count == 0) return {};
    const double w = 2 * std::numbers::pi * f;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t n = 0; n < count; ++n) {
        // Only the last two states are kept. For x = {1, 1} and f = 0.25, coeff is 0 and both
        // states end at 1; y is then 1 + i, and the final rotation by -i gives 1 - i, the same as
        // the direct sum.
        const double s = x[n] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // y = s[N-1] - e^(-iw) s[N-2] is the sum referred to the last sample; move it back to n = 0.
    const std::complex<double> y = s1 - std::polar(1.0, -w) * s2;
    return y * std::polar(1.0, -w * static_cast<double>(count - 1));
}

std::complex<double> Goertzel(const double* re, const double* im, std::size_t count, double f) {
    // The sum is linear, so the two real read-outs combine as a + i b.
    const std::complex<double> a = Goertzel(re, count, f);
    if (!im) return a;
    const std::complex<double> b = Goertzel(im, count, f);
    return a + std::complex<double>(0, 1) * b;
}

} // namespace platform::sipr
