// The FFT layer against direct sums written out in the test: the forward real transform's layout
// and sign, the unscaled inverse, the complex transform, Goertzel, plan reuse and failures.
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sipr/Sipr.h"

using namespace platform::sipr;

namespace {
std::complex<double> directDft(const std::vector<double>& x, double f) {
    std::complex<double> s;
    for (std::size_t n = 0; n < x.size(); ++n) s += x[n] * std::polar(1.0, -2 * std::numbers::pi * f * n);
    return s;
}

std::vector<double> testSignal(int n) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = std::sin(0.3 * i) + 0.5 * std::cos(1.7 * i) + 0.1 * i;
    return x;
}
} // namespace

TEST(Sipr, ForwardIsTheUnscaledDftInterleaved) {
    RealFft fft;
    ASSERT_EQ(fft.Init(4), StsOk);
    const std::vector<double> x = testSignal(16);
    std::vector<double> out(16 + 4, -1);
    ASSERT_EQ(fft.Forward(x.data(), out.data()), StsOk);
    for (int k = 0; k <= 8; ++k) {
        const auto want = directDft(x, k / 16.0);
        EXPECT_NEAR(out[2 * k], want.real(), 1e-9) << k;
        EXPECT_NEAR(out[2 * k + 1], want.imag(), 1e-9) << k;
    }
}

TEST(Sipr, InverseUndoesForwardTimesLength) {
    RealFft fft;
    ASSERT_EQ(fft.Init(5), StsOk);
    const std::vector<double> x = testSignal(32);
    std::vector<double> buf(36);
    ASSERT_EQ(fft.Forward(x.data(), buf.data()), StsOk);
    ASSERT_EQ(fft.Inverse(buf.data(), buf.data()), StsOk);
    for (int i = 0; i < 32; ++i) EXPECT_NEAR(buf[i], 32 * x[i], 1e-9);
}

TEST(Sipr, ComplexTransformMatchesDirectSum) {
    ComplexFft fft;
    ASSERT_EQ(fft.Init(3), StsOk);
    const std::vector<double> re = testSignal(8);
    std::vector<double> im(8), oRe(8), oIm(8);
    for (int i = 0; i < 8; ++i) im[i] = 0.25 * i;
    ASSERT_EQ(fft.Transform(re.data(), im.data(), oRe.data(), oIm.data(), false), StsOk);
    for (int k = 0; k < 8; ++k) {
        std::complex<double> s;
        for (int n = 0; n < 8; ++n)
            s += std::complex<double>(re[n], im[n]) * std::polar(1.0, -2 * std::numbers::pi * k * n / 8);
        EXPECT_NEAR(oRe[k], s.real(), 1e-9);
        EXPECT_NEAR(oIm[k], s.imag(), 1e-9);
    }
}

TEST(Sipr, GoertzelMatchesDirectSumAtAnyFrequency) {
    const std::vector<double> x = testSignal(50);
    for (double f : {0.0, 0.013, 0.1, 0.25, 0.5}) {
        const auto g = Goertzel(x.data(), x.size(), f);
        const auto d = directDft(x, f);
        EXPECT_NEAR(g.real(), d.real(), 1e-8) << f;
        EXPECT_NEAR(g.imag(), d.imag(), 1e-8) << f;
    }
}

TEST(Sipr, PlanIsMadeOnlyWhenTheLengthChanges) {
    RealFft fft;
    EXPECT_EQ(fft.Init(7), StsOk);
    EXPECT_EQ(fft.Init(7), StsOk);
    EXPECT_EQ(fft.SetupCount(), 1);
    EXPECT_EQ(fft.Init(6), StsOk);
    EXPECT_EQ(fft.Init(7), StsOk);
    EXPECT_EQ(fft.SetupCount(), 3);
}

TEST(Sipr, FailuresHaveStatusAndText) {
    RealFft fft;
    EXPECT_EQ(fft.Init(0), StsBadOrder);
    EXPECT_EQ(fft.Init(31), StsBadOrder);
    double buf[8]{};
    EXPECT_EQ(fft.Forward(buf, buf), StsNotInit);
    InjectFailure(StsNoMem);
    EXPECT_EQ(fft.Init(3), StsNoMem);
    EXPECT_EQ(fft.Init(3), StsOk); // the injected failure hits one call only
    EXPECT_EQ(ErrorStr(StsOk), "No error");
    EXPECT_EQ(ErrorStr(StsNoMem), "Out of memory");
    EXPECT_EQ(ErrorStr(StsBadOrder), "Bad order of the transform");
    EXPECT_EQ(ErrorStr(StsPlanFailed), "The transform could not be planned");
}
