#pragma once
// The autoregressive spectrum window's computation without the window: the input (the largest
// power-of-two run of the selection, in seconds, mean removed), Burg's maximum-entropy fit (memcof),
// the model's PSD (evlmem), the frequency grid with its extremes and n.u. divisor, and the band walk
// with the band results. The window (ARAn.h) moves program-wide data in and out and draws.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/Variable.h"

namespace tavrin {

constexpr int32_t kARMaxSamples = 1000000;
constexpr int32_t kARMaxOrder = 100;

// The largest power of two not above the selection's sample count (0 for none).
int32_t ARSampleCountFor(int32_t selectionCount);

struct TARInput {
    std::vector<double> samples; // s, mean removed
    double mean = 0;             // s
};
// rr[first .. first + n - 1] (ms) as seconds, mean removed; n is cut at the end of the series.
TARInput ARInput(std::span<const float> rr, int32_t first, int32_t n);

struct TARModel {
    std::vector<double> d; // coefficients d[0..order-1] (d1..dm)
    double pm = 0;         // mean-square residual
    int32_t order = 0;     // order reached: below the asked one for a short or constant series
};
// Burg's method over x with extended-precision sums. The order is limited to n - 1; a zero
// denominator (no error left to fit) ends the recursion with the coefficients found so far.
TARModel Memcof(std::span<const double> x, int32_t order);

// The model's PSD at fdt cycles per sample: pm / |1 - sum d_k e^(ik2pi fdt)|^2.
double Evlmem(double fdt, const TARModel& model);

// K = Round(0.5 / step) x points per Hz.
int32_t ARGridCount(double resampleStep, int32_t pointsPerHz);

struct TARGrid {
    std::vector<double> psd;  // points 0..K (point i at i / pointsPerHz Hz), times the scale
    int32_t count = 0;        // K
    double freqStep = 0;      // 1 / pointsPerHz
    double max = 0, min = 1e8; // of points 1..K
    double nuTotal = 0;       // sum of points 1..K at or above the n.u. limit
};
TARGrid ARComputeGrid(const TARModel& model, double resampleStep, int32_t pointsPerHz, double nuLimit,
                      double psdScale);

struct TARPassInput {
    const TARGrid* grid = nullptr;
    int32_t pointsPerHz = 1;
    TFrequencyBands bands;
    bool normalizedUnits = false;
    double psdScale = 1;
};
struct TARPass {
    double nuDivisorRaw = 0;  // n.u. total x step / 100
    double nuDivisor = 1;     // divisor of the drawn values
    bool nuUndefined = false; // nothing at or above the limit: absolute units, "---" in n.u.
    double spectrumMax = 0, spectrumMin = 0; // drawn units; in n.u. rounded to tens
    TBandResults results;
    std::array<double, 5> bandMax{};
    std::array<std::vector<double>, 5> areaX, areaY; // drawn units
};
// The band walk: from the first point at or above Low through the first point above High (or point
// K), trapezoids of min(y', y) df + |y - y'| df / 2; the peak is the first largest value above 0,
// and 0 for a band switched off or without such a value.
TARPass ComputeARPass(const TARPassInput& in);

// ---- Axis scale ------------------------------------------------------------------------------------

// The axis-scale dialog's entries (PSD in s^2/Hz and n.u., frequency in Hz).
struct TARAxisEntries {
    bool AutoPsd = true, AutoFreq = true;
    double PsdMin = 0, PsdMax = 0, PsdMinNU = 0, PsdMaxNU = 0, FreqMin = 0, FreqMax = 0;
};
// From CO 72-80 (PSD limits / 100,000, frequency / 100).
TARAxisEntries ARAxisEntriesFrom(const TOptionSet& co);
// The first refusal (absolute pair, n.u. pair, frequency), or nothing. Limits must fit their 32-bit
// option x 100,000; min >= max is refused.
std::optional<std::string> CheckARAxisEntries(const TARAxisEntries& e);
// Stores checked entries; CO 75 follows CO 72.
void StoreARAxisEntries(const TARAxisEntries& e, TOptionSet& co);

// "(1024 data points,   order = 10   res.=0.0100 Hz)"
std::string ARFoot(int32_t sampleCount, int32_t order, double freqStep);

} // namespace tavrin
