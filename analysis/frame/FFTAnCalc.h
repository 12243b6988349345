#pragma once
// The FFT spectrum window's computation without the window: the input preparation (how many
// resampled samples are analysed), the read-out pass over the result spectrum (extremes and the
// n.u. divisor), the band passes with their trapezoid areas and peaks, FFTBandArea, the triangular
// smoothing, the units, the ratios and the texts of titles and grid. The window (FFTAn.h) moves
// program-wide data in and out and draws; the AR, Lomb and time-frequency windows use the same
// band pass and ratio functions over their own spectra.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/SignalAnalysis.h"
#include "analysis/core/Variable.h"

namespace tavrin {

// Label tables of the FFT window's state values.
inline const std::array<TSpectrumType, 4> SpectrumKindCodes = {stAmplt, stAmplt, stRMS, stPower}; // [1..3]
inline const std::array<bool, 3> ScaleCodes = {false, false, true};                              // [1..2]
inline const std::array<TLogType, 3> LogTypeCodes = {ltAbsolute, ltAbsolute, ltRelative};        // [1..2]
// Menu index 0..11 to the component's window.
inline const std::array<TTimeWindow, 12> MenuWindowCodes = {
    wtRectangular, wtHanning,       wtHamming,       wtFlatTop,  wtBartlet,        wtBlackman,
    wtExponent,    wtBlackmanExact, wtBlackmanHarris, wtChebyshev, wtCosineTappered, wtKaiser};
inline const std::array<TLogSpan, 4> MenuLogSpanCodes = {ls60, ls90, ls120, ls150};

// ---- Input ---------------------------------------------------------------------------------------

// n = Trunc((selEnd - selStart) / step), lowered by one when it is itself a power of two.
int32_t FFTAnalysedCount(double selStart, double selEnd, double step);
// The samples analysed: n div 2 rounded up to a power of two (1000 -> 512, 1026 -> 1024).
int32_t FFTSampleCountFor(int32_t analysedCount);
// Sizes the point for N samples of `step` seconds and writes factor * rr[first + i] / 100.
// Throws EOutOfMemory when the buffers cannot be had.
void FillFFTInput(TSpectrumPoint& point, std::span<const float> rr, int32_t first, int32_t n, double step,
                  int factor);

// ---- Computation -----------------------------------------------------------------------------------

// A one-sided spectrum as the passes read it: lines 0..L-1, line i at i / L * span + start Hz.
struct TSpectrumView {
    const double* values = nullptr;
    int32_t lines = 0;
    double span = 0;
    double startFrequency = 0;
    double frequency(int32_t i) const { return static_cast<double>(i) / lines * span + startFrequency; }
};
TSpectrumView ViewOf(const TSpectrum& s);

// Triangular moving average of half-width k (weights k - |d|, divided by k^2) at lines k..L-1-k, in
// O(L) whatever k; empty when 2k >= L. k = 1 returns the values.
std::vector<double> TriangularSmooth(const double* values, int32_t lines, int32_t k);

struct TBandPassInput {
    TSpectrumView spectrum;
    TFrequencyBands bands;
    double divisor = 1;      // the drawn values are the spectrum divided by this
    bool smoothed = false;   // band values from the smoothed spectrum
    int32_t smoothIndex = 1; // k
    // Only when smoothed: the smoothed values at lines k..L-1-k (TriangularSmooth).
    const std::vector<double>* smooth = nullptr;
};
struct TBandPass {
    std::array<double, 5> area{};     // trapezoid sums in the drawn units (0 for bands off)
    std::array<double, 5> allArea{};  // VLF, LF, HF whether on or not
    std::array<double, 5> peak{};     // peak frequency, valid where found[b]
    std::array<bool, 5> found{};      // a line above 0 was found in the band
    std::array<std::vector<double>, 5> x, y; // the area series of the bands switched on
};
// The band passes: lines from the first with f >= Low to the last with f <= High, never past the
// last line with a value; trapezoid of (previous + v) / 2 * df.
TBandPass BandPasses(const TBandPassInput& in);

struct TFFTComputeInput {
    TSpectrumView spectrum;
    TFrequencyBands bands;
    double nuLimit = 0;         // Hz
    bool normalizedUnits = false; // NormalizedUnits on the linear scale
    int32_t smoothIndex = 1;
    int areaSource = 0;         // 0 original, 1 smoothed
    bool wantSmooth = false;    // the smoothed curve is drawn
    int sampleFactor = 1;
};
struct TFFTComputeResult {
    double lineSpacing = 0;
    int32_t lineCount = 0;
    double span = 0;
    double spectrumMax = 0, spectrumMin = 0;
    double nuDivisorRaw = 0; // sum above the limit * df / 100
    double nuDivisor = 1;    // applied to the drawn values
    bool nuUndefined = false; // no content above the limit: absolute units, "---" in n.u. cells
    TBandResults results;
    std::array<double, 5> bandArea{};
    std::vector<double> smooth; // lines k..L-1-k, in the drawn units
    std::array<std::vector<double>, 5> areaX, areaY;
};
// Steps 14-24 of the FFT drawing routine over the component's result spectrum.
TFFTComputeResult ComputeFFTResults(const TFFTComputeInput& in);

// ---- Ratios and texts --------------------------------------------------------------------------------

struct TBandRatios {
    bool lf = false, hf = false; // LF and HF powers not 0
    double lfhf = 0, lfShare = 0, hfShare = 0, ccvLF = 0, ccvHF = 0;
};
TBandRatios BandRatios(const TBandResults& r, double meanRR);

// Left-axis title; names and units by spectrum kind 1..3.
std::string FFTLeftTitle(int kind, bool normalizedUnits, bool logarithmic, bool smallAnimal);
// "(512 data points, Rectangular Window, res.=0.003906 Hz/line)"
std::string FFTFoot(int32_t sampleCount, int windowIndex, double lineSpacing);

// The results grid: rows of six cells (row 0 the captions, one row per band on, "Total").
std::vector<std::array<std::string, 6>> FFTGridRows(const TBandResults& r, const TFrequencyBands& bands,
                                                   int kind, bool nuUndefined);

} // namespace tavrin
