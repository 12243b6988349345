#pragma once
// The segment spectrum pipeline of the time-frequency analysis: cuts the resampled RR series of the
// selection into the time segments of the record's segment grid, runs the FFT component over each
// and derives the power, normalised power and peak frequency of the five bands per segment.
//
// Entry points (settings in, TSegmentSpectra rows and spectrum grids out):
//   RunSegmentSpectra(settings)          reads the program-wide selection, segmentation, bands and
//                                        NormalizedUnits; writes SegmentSpectra, FFTSegmentCount and
//                                        SegmentSpectraValid; returns the run with its spectrum grids.
//   ComputeSegmentSpectra(src, settings, out)  the same over explicit inputs, writing only `out`.
// The time-frequency window and the results table both call RunSegmentSpectra; the results table
// sets wantGrids false. SegmentBandResults is the per-segment step over one spectrum.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/MeasuringPoint.h"
#include "analysis/core/SignalAnalysis.h"
#include "analysis/core/Variable.h"
#include "analysis/frame/FFTAnCalc.h"

namespace tavrin {

// The analysis settings of a run (the window's state, stored in common options 14, 15, 168, 169, 71).
struct TSegmentSpectrumSettings {
    int spectrumKind = 3;     // 1 amplitude, 2 RMS, 3 power
    int windowPosition = 0;   // 0..11 in the window list ("Rectangular" .. "Kaiser")
    bool smoothing = false;   // band values from the triangular average
    int32_t smoothIndex = 12; // its half-width K in lines
    double nuLowLimit = 0;    // Hz: the reference total of the n.u. counts lines strictly above it
    bool wantGrids = true;    // also collect the spectra (for the 3-D views)
};

// What a run reads of the record and the selection.
struct TSegmentSource {
    std::span<const float> rr; // ResampledRR[0..ResampledCount-1], ms
    double step = 0.5;         // ResampleStep, s
    double selStart = 0, selEnd = 0;
    int32_t segmentLength = 0; // s
    int32_t segmentStep = 100; // % of the length between segment starts
    int32_t segmentCount = 0;  // SegmentCount of the selection
    int32_t fftPoints = 0;     // FftPoints
    TFrequencyBands bands;
    bool normalizedUnits = false;
    bool smallAnimal = false; // raw grid up to 5 Hz instead of 1 Hz
};
// The program-wide values of the above.
TSegmentSource CurrentSegmentSource();

// The list position's window (by name: the list order differs from the enumeration's) and kind.
TTimeWindow SegmentWindowOf(int windowPosition);
TSpectrumType SegmentSpectrumTypeOf(int spectrumKind);

// ---- One segment --------------------------------------------------------------------------------

struct TSegmentBandInput {
    TSpectrumView spectrum;
    TFrequencyBands bands;
    double nuLowLimit = 0;
    bool normalizedUnits = false;
    bool smoothing = false;
    int32_t smoothIndex = 12;
};
struct TSegmentBands {
    std::array<double, 5> power{}, powerNU{}, peak{};
    double totalPower = 0, totalPowerNU = 0;
    double reference = 0;   // T: df x the sum of the lines above the n.u. limit
    bool nuDefined = false; // T above 0: n.u. values exist
    double divisor = 1;     // U: the spectrum values are divided by it (Q = T / 100 in n.u., else 1)
    // With smoothing: w of lines K..n-1-K (already divided by U); empty when 2K >= n.
    std::vector<double> smooth;
};
// Bands of one spectrum. A band holds the lines with low <= f < high, scanned from line 0 (from
// line K with smoothing, never past n-1-K); area by the trapezoid rule x 1,000,000, peak where the
// value is largest (the lower frequency on ties, 0 when no value lies above 0). Without content
// above the n.u. limit the values stay absolute and every n.u. value is 0.
TSegmentBands SegmentBandResults(const TSegmentBandInput& in);

// The component and its measuring point for one segment after another (one length: no allocation).
class TSegmentAnalyser {
public:
    TSegmentAnalyser();
    // Fills the point with rr[start + j] / 100 for Points div 2 + 1 samples rounded up to a power
    // of two (samples past the series read 0); the sample time follows the samples held.
    void Prepare(std::span<const float> rr, double step, int32_t points, int32_t start);
    // Runs the component (mean removed, linear) and returns its spectrum. Throws ESpectralError.
    TSpectrumView Analyse(int spectrumKind, int windowPosition);
    int32_t Samples() const { return point_.Length(); }

private:
    TSpectrumPoint point_;
    TFFTAnalysis fft_;
};

// ---- A run ----------------------------------------------------------------------------------------

// Spectra of the run's segments: one row per segment in time order, one column per line.
struct TSpectrumGrid {
    std::vector<double> Frequency;         // Hz of each column
    std::vector<std::vector<double>> Rows; // values divided by U of their segment
};

struct TSegmentRun {
    bool Valid = false;         // SegmentSpectraValid
    int32_t Length = 0;         // the segmentation cut: length in s
    int32_t Step = 100;         // and step in % of it
    int32_t FirstSegment = 0;   // 0-based grid number of the first segment (its number is this + 1)
    int32_t Count = 0;          // segments computed
    int32_t Points = 0;         // samples analysed per segment
    double Spacing = 0;         // s between segment starts
    std::vector<double> Centre; // per segment: its centre, s from the record start
    TSpectrumGrid Raw;          // lines up to 1 Hz (5 Hz in the small-animal editions)
    TSpectrumGrid Smooth;       // with smoothing: lines K..n-1-K
    std::string Error;          // the component's failure text; the run stopped there
};

// Valid when the selection lasts at least two segment lengths and holds more than one segment.
// The first segment is the first grid point at or after selStart; segment k (0-based grid number)
// starts at sample Round(k x M x step / 100), M = Round(length / ResampleStep). FftPoints above M
// (or not set) is cut to the largest power of two <= M. Rows k + 1 of `out` are written.
TSegmentRun ComputeSegmentSpectra(const TSegmentSource& src, const TSegmentSpectrumSettings& settings,
                                  TSegmentSpectra& out);

// The program-wide run: ComputeSegmentSpectra over CurrentSegmentSource() into SegmentSpectra;
// SegmentSpectraValid := the run's validity; FFTSegmentCount := SegmentCount once the selection is
// long enough.
TSegmentRun RunSegmentSpectra(const TSegmentSpectrumSettings& settings);

// A time in seconds from the record start as a time-axis value: a clock time (fraction of a day)
// with hms, else seconds counted from the recording's start of day.
double SegmentTimeValue(double seconds, bool hms, double recordingStartTime);

// The clock labels of the waterfall's and surface's time axis: start + j x increment, j = 1..6,
// counted from the start of the axis (the selection's, so a zoomed view has its labels too). None
// for an increment of zero (a span under three minutes): the views then space their own labels.
std::vector<double> DepthLabelTimes(double start, double increment);

} // namespace tavrin
