#pragma once
// The Lomb periodogram window's computation without the window: the work input for the periodogram
// program (add1) and its arguments, the reading of its output, and the drawing pass's numbers
// (scaling, extremes, the n.u. divisor, the triangular smoothing, the band areas with the Lomb end
// rule, the units of the band powers) and its texts. The window (LombAn.h) runs the program, moves
// program-wide data in and out and draws.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/Variable.h"

namespace tavrin {

constexpr int32_t kLombMaxPoints = 1000000;

// One line per beat first..last: the running sum of RR and RR, whole ms (halves away from zero),
// one blank between, CR LF. The sum is kept in a 64-bit float.
std::string LombWorkInput(std::span<const float> rr, int32_t first, int32_t last);

// The program's arguments: "-P" for a power spectrum, "-s" to smooth it, then the input path.
std::vector<std::string> LombArguments(bool power, bool smooth, const std::string& inputPath);

// The spectrum as the program wrote it.
struct TLombSpectrum {
    std::vector<double> frequency; // Hz
    std::vector<double> value;     // power or amplitude as written
};
// Two leading numbers a line (blank or tab separated, each field read whole, the rest of the line
// ignored, blank lines skipped). "Invalid numeric input" for fewer than 2 or more than kLombMaxPoints
// points, and for a line whose first two fields are not numbers, followed by that line's number and
// why ("\nLine 2 of the periodogram's output: "x" is no number.").
std::optional<std::string> ReadLombOutput(const std::string& text, TLombSpectrum& out);

struct TLombPassInput {
    const TLombSpectrum* spectrum = nullptr;
    bool power = false;
    bool smallAnimal = false;
    TFrequencyBands bands;
    double nuLimit = 0; // Hz
    bool normalizedUnits = false;
    int32_t smoothIndex = 1; // below 1 counts as 1
    int areaSource = 0;      // 0 original, 1 smoothed
};
struct TLombPass {
    std::vector<double> values; // scaled: power x 1000 (x 1e6 small animal), amplitude x 10 (x 1e4)
    double resolution = 0;
    double spectrumMax = 0, spectrumMin = 0; // of the scaled values; in n.u. rounded to tens
    double nuDivisorRaw = 0;                 // sum over f >= limit x resolution / 100
    double nuDivisor = 1;                    // divisor of everything drawn
    bool nuUndefined = false;                // nothing above the limit: absolute units, "---" in n.u.
    std::vector<double> smooth;              // points m .. count-1-m, drawn units
    TBandResults results;
    std::array<std::vector<double>, 5> areaX, areaY; // band area series (drawn units)
};
// The drawing pass over a spectrum of at least 2 points. A band starts at its first point at or above
// its lower limit and ends with the first point above its upper limit (included), the last point, or
// for the smoothed source the last smoothed point.
TLombPass ComputeLombPass(const TLombPassInput& in);

// "Power Spectral Density (sec*sec/Hz)" and the other left-axis titles.
std::string LombLeftTitle(bool power, bool normalizedUnits, bool smallAnimal);
// "(1198 Lomb data points,      res.=0.00052129 Hz)"
std::string LombFoot(int32_t pointCount, double resolution);
// The results grid: as the FFT window's, with " Power (ms)" over an amplitude spectrum.
std::vector<std::array<std::string, 6>> LombGridRows(const TBandResults& r, const TFrequencyBands& bands, bool power,
                                                    bool nuUndefined);

// ---- Axis scale ------------------------------------------------------------------------------------

// The axis-scale dialog's entries: automatic boxes and limits (amplitude and power absolute in
// s/sqrt(Hz) and s^2/Hz, their n.u. pairs, frequency in Hz).
struct TLombAxisEntries {
    bool AutoAmpl = true, AutoPower = true, AutoFreq = true;
    double AmplMin = 0, AmplMax = 0, AmplMinNU = 0, AmplMaxNU = 0;
    double PowerMin = 0, PowerMax = 0, PowerMinNU = 0, PowerMaxNU = 0;
    double FreqMin = 0, FreqMax = 0;
};
// From CO 290-304 (absolute limits / 10,000,000, frequency / 100).
TLombAxisEntries LombAxisEntriesFrom(const TOptionSet& co);
// The first refusal in the dialog's order (amplitude, power, their n.u. pairs, frequency), or nothing.
// Equal limits pass except on the frequency axis; absolute limits must fit their 32-bit option
// x 10,000,000 (at most 214.7483647).
std::optional<std::string> CheckLombAxisEntries(const TLombAxisEntries& e);
// Stores checked entries into CO 290-304; each n.u. switch follows its absolute one.
void StoreLombAxisEntries(const TLombAxisEntries& e, TOptionSet& co);

} // namespace tavrin
