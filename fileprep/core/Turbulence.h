#pragma once
// Single premature ventricular contractions in the beat series and the heart-rate turbulence after
// them: turbulence onset (TO, % change of the mean of the two intervals after the compensatory pause
// against the two before the PVC) and turbulence slope (TS, the steepest least-squares line over five
// consecutive intervals of k + 2 .. k + 14), for one PVC and for the mean tachogram of all of them.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pramo {

inline constexpr int32_t MaxPvcs = 10000;
// Positions around a PVC, relative to its coupling interval k.
inline constexpr int HrtFirst = -4;
inline constexpr int HrtLast = 15;
inline constexpr int HrtPositions = HrtLast - HrtFirst + 1;

inline constexpr const char* NoPvcText = "No Postamature Ventricular Contractions in this file!";
inline constexpr const char* TooManyPvcsText =
    "More than 10000 premature ventricular contractions were found; only the first 10000 are used.";

struct TPvcSearch {
    std::vector<int32_t> PvcList; // index k of each PVC's coupling interval in BeatRR
    bool Truncated = false;       // more than MaxPvcs were found
};
// Beat i (from 5 on, never the last) is a PVC when 300 <= RR[i] <= 2000, RR[i] <= RR[i-1] + 200 and
// RR[i+1] >= 1.2 RR[i], and the 15 intervals after it exist.
TPvcSearch PoisciPVC(std::span<const double> rr);

// Least squares over points added one by one; windows are numbered -4 .. 15.
struct TLeastSquares {
    double RegX = 0, RegY = 0;
    double RegSumXY = 0, RegSumX = 0, RegSumY = 0, RegSumXX = 0, RegSumYY = 0;
    std::array<double, HrtPositions> RegSlope{}, RegIntercept{};
    double& Slope(int e) { return RegSlope[static_cast<std::size_t>(e - HrtFirst)]; }
    double& Intercept(int e) { return RegIntercept[static_cast<std::size_t>(e - HrtFirst)]; }
};
void ResetCoef(TLeastSquares& r);
void InpCalc(TLeastSquares& r);
void calcit(TLeastSquares& r, int e, int n);
// The window of the largest slope among first .. last; of equal slopes the first.
int SteepestWindow(TLeastSquares& r, int first, int last);

struct TTurbulenceSlope {
    int Window = 1;       // s
    double Slope = 0;     // ms per s or ms per beat
    double Intercept = 0;
};

// One PVC at coupling interval k (NarisiZoomRRI).
struct TPvcTurbulence {
    double Pre = 0, Post = 0; // sums of the two intervals before and the two after
    double TO = 0;            // %
    double D = 0;             // a tenth of the jump from the coupling interval to the pause
    TTurbulenceSlope TSTime;  // RR (ms) on beat time (s): ms/s
    TTurbulenceSlope TSBeat;  // RR (ms) on beat number: ms/beat
};
TPvcTurbulence PvcTurbulence(std::span<const double> rr, std::span<const double> time, int32_t k);

// The mean tachogram of all PVCs (sbHRTClick): RR rounded to whole ms, averaged per position.
struct THrtResult {
    std::array<double, HrtPositions> MeanRR{};
    double Pre = 0, Post = 0;
    double TO = 0;
    TTurbulenceSlope TS; // ms/beat
    double Mean(int j) const { return MeanRR[static_cast<std::size_t>(j - HrtFirst)]; }
};
THrtResult HrtOfPvcs(std::span<const double> rr, std::span<const int32_t> pvcList);

// Numbers in the result labels: fixed-point with four decimals.
std::string HrtNumber(double v);
std::string PvcCountLabel(int32_t index, int32_t count);
std::string PvcToLabel(int32_t index, double to);
std::string PvcTsTimeLabel(int32_t index, double ts);
std::string PvcTsBeatLabel(int32_t index, double ts);
std::string HrtToLabel(double to);
std::string HrtTsLabel(double ts);

} // namespace pramo
