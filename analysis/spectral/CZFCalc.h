#pragma once
// The CZF window's computation without the window: the variogram of the selection's beats over lags
// whose frequency is the lag times 1 / mean RR, the sums over the fixed limits 0.04, 0.15 and 0.4,
// the read-out texts with the ratios, the points of the shaded bands, the cursor read-out, and the
// checks of the axis and band entries. The window (CZFAn.h) moves program-wide data in and out.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/Variable.h"

namespace tavrin {

constexpr int32_t kCZFMaxLags = 15000;

struct TCZFVariogram {
    double freqStep = 0;           // 1 / mean RR (ms)
    std::vector<double> frequency; // lag m at [m], m = 0..lagCount
    std::vector<double> variogram; // [1..lagCount]; [0] holds nothing
    int32_t lagCount = 0;          // M
};
// V[m] = sum over j of (x[j + m] - x[j])^2 / (2N) for the N beats x, lag after lag until the first
// whose frequency reaches 1 / (2 step), at most kCZFMaxLags. A lag of N or more is 0.
TCZFVariogram ComputeCZFVariogram(std::span<const float> beats, double meanRR, double resampleStep);

// Enough beats for the HF band: N above its upper limit (Hz) times the mean RR (ms).
bool CZFSufficient(int32_t beatCount, double hfHigh, double meanRR);

// Sums of lags 1.. while f <= 0.04, then while f <= 0.15, then while f < 0.4.
TCZFResults CZFBandSums(const TCZFVariogram& v);

// The read-outs: sums and total with 2 decimals, shares and n.u. with 3, LF/HF and VLF/(LF+HF)
// with 4, and the FFT/CZF ratios VLF, LF, HF with 4. A zero divisor (or a zero FFT area) gives "---".
struct TCZFReadouts {
    std::string vlf, lf, hf, total;
    std::string vlfPct, lfPct, hfPct, lfNU, hfNU;
    std::string lfhf, vlfRatio;
    std::array<std::string, 3> fftRatio; // VLF, LF, HF
};
TCZFReadouts CZFReadoutTexts(const TCZFResults& r, const std::array<double, 5>& fftBandArea);

// The shaded points of one band: every lag above `low`, through the first at or above `high`,
// never past the last lag.
struct TCZFBandPoints {
    std::vector<double> x, y;
};
TCZFBandPoints CZFBandPoints(const TCZFVariogram& v, double low, double high);

// The cursor read-out at frequency f: lag Trunc(f / step) + 1 with 2 decimals, empty past the lags.
std::string CZFCursorValue(const TCZFVariogram& v, double f);

// "0.00097656" and "(1024 spectral components,   res.=0.00097656 Hz)".
std::string CZFResolutionText(double freqStep);
std::string CZFFoot(int32_t lagCount, double freqStep);

// ---- Axis and band entries ---------------------------------------------------------------------------

// The axis-scale entries: variability (ms*ms, CO 109 / 47 x 100,000, automatic CO 204) and
// frequency (Hz, CO 141 / 155 x 100, automatic CO 241).
struct TCZFAxisEntries {
    bool AutoVar = true, AutoFreq = true;
    double VarMin = 0, VarMax = 0, FreqMin = 0, FreqMax = 0;
};
TCZFAxisEntries CZFAxisEntriesFrom(const TOptionSet& co);
// The first refusal, or nothing: limits that do not fit their 32-bit option, then min >= max of the
// variability axis, then of the frequency axis.
std::optional<std::string> CheckCZFAxisEntries(const TCZFAxisEntries& e);
void StoreCZFAxisEntries(const TCZFAxisEntries& e, TOptionSet& co);

// The first refusal of the VLF, LF and HF limits of `b` (ULF's upper limit counts against VLF).
std::optional<std::string> CheckCZFBands(const TFrequencyBands& b);

} // namespace tavrin
