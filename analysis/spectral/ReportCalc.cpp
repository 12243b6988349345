/*
 * Computes band powers for time segments of the resampled series with an FFT component that
 * belongs to the engine. PripraviFFT fills the engine's measuring point, and IzracunajFFT then
 * applies the settings, analyses that point and writes one slot of the caller's spectra. SeqFFT
 * plans the segments and runs this pair for each of them. Both steps share the one point, so a
 * computation always concerns the stretch prepared last.
 */
#include "analysis/spectral/ReportCalc.h"

#include <cmath>

#include "analysis/frame/FFTAnCalc.h"

namespace tavrin {

TReportSettings ReportSettingsFrom(const TOptionSet& co) {
    // An option outside a byte matches no entry of the lookup tables (255): the component keeps what
    // it had rather than taking a wrapped value.
    auto byte = [](int32_t v) { return static_cast<uint8_t>(v < 0 || v > 255 ? 255 : v); };
    TReportSettings s;
    s.SpectrumKind = byte(co[14]);
    s.WindowIndex = byte(co[15]);
    s.Scale = byte(co[16]);
    s.LogType = byte(co[17]);
    s.DCFlag = co[18] == 1;
    s.LogSpan = byte(co[19]);
    // The limit is held in steps of 0.00001 Hz, so 4000 means 0.04 Hz.
    s.NuLimit = co[71] / 100000.0;
    s.SmoothOn = co[42] == 1;
    s.SmoothIndex = co[43];
    s.AreaSource = byte(co[44]);
    return s;
}

// Segments lie on multiples of segmentLength, not at the start of the selection. For a selection
// from 130 to 1000, a length of 300 and a step of 0.5, first is 1, count is 700 / 300 = 2 and
// samples is 600, which covers 300 to 900.
TReportSegmentPlan PlanReportSegments(double selStart, double selEnd, int32_t segmentLength, double resampleStep) {
    TReportSegmentPlan p;
    if (segmentLength <= 0 || !(resampleStep > 0)) return p;
    p.valid = selEnd - selStart >= 2.0 * segmentLength;
    if (!p.valid) return p;
    p.first = static_cast<int32_t>(std::ceil(selStart / segmentLength));
    p.count = static_cast<int32_t>(std::nearbyint(selEnd - static_cast<double>(p.first) * segmentLength)) / segmentLength;
    // Alignment can cost a segment: 10 to 610 spans two lengths of 300, but only 300 to 600 is
    // whole. The plan is then invalid, though its count stays 1.
    if (p.count == 1) p.valid = false;
    p.samples = static_cast<int32_t>(std::nearbyint(segmentLength / resampleStep));
    return p;
}

TSegmentSpectrumEngine::TSegmentSpectrumEngine() {
    SpectrumPoint1.Active = true;
    SpectrumPoint1.Dirty = false;
    FFTAnalysis1.SetMPoint(&SpectrumPoint1);
}

bool TSegmentSpectrumEngine::PripraviFFT(std::span<const float> rr, int32_t n, int32_t start, double step) {
    const int32_t L = PointLengthFor(n / 2);
    // The stretch is checked with the length PointLengthFor gives for n / 2, not with n itself.
    // The sum is taken in 64 bits so that a large start cannot overflow.
    if (L <= 0 || start < 0 || static_cast<int64_t>(start) + L > static_cast<int64_t>(rr.size())) return false;
    FillFFTInput(SpectrumPoint1, rr, start, n / 2, step, 1);
    return true;
}

void TSegmentSpectrumEngine::applySettings() {
    const TReportSettings& s = Settings;
    // The range tests keep each lookup inside its table; an option stored as 255 fails them and
    // leaves the component's setting alone.
    if (s.SpectrumKind >= 1 && s.SpectrumKind <= 3) FFTAnalysis1.SetSpectrumType(SpectrumKindCodes[s.SpectrumKind]);
    // Window indexes beyond the menu and spans beyond 150 dB leave the component as it was.
    if (s.WindowIndex < MenuWindowCodes.size()) FFTAnalysis1.SetWindow(MenuWindowCodes[s.WindowIndex]);
    if (s.LogSpan < MenuLogSpanCodes.size()) FFTAnalysis1.SetLogSpan(MenuLogSpanCodes[s.LogSpan]);
    FFTAnalysis1.SetDCDump(true);
    if (s.Scale >= 1 && s.Scale <= 2) FFTAnalysis1.SetLogarithmic(ScaleCodes[s.Scale]);
    if (s.LogType >= 1 && s.LogType <= 2) FFTAnalysis1.SetLogType(LogTypeCodes[s.LogType]);
}

bool TSegmentSpectrumEngine::IzracunajFFT(int32_t s, const TFrequencyBands& bands, bool normalizedUnits,
                                          TSegmentSpectra& spectra) {
    if (s < 1) return false;
    spectra.EnsureSlots(s);
    applySettings();
    // Results are written only after the analysis and ComputeFFTResults have returned, so an
    // exception from either stores no values for the segment.
    FFTAnalysis1.AnalyzeData();

    // Bands VLF, LF and HF only; ULF and VHF of the segment are not touched.
    TFFTComputeInput in;
    in.spectrum = ViewOf(FFTAnalysis1.ResultSpectrum);
    in.bands = bands;
    in.bands.Enabled[0] = in.bands.Enabled[4] = false;
    in.nuLimit = Settings.NuLimit;
    in.normalizedUnits = normalizedUnits;
    in.smoothIndex = Settings.SmoothIndex;
    in.areaSource = Settings.AreaSource != 0 ? 1 : 0;
    in.sampleFactor = 1;
    const TFFTComputeResult r = ComputeFFTResults(in);

    bool any = false;
    for (int b = 1; b <= 3; ++b) {
        spectra.BandPower[b][s] = r.results.Power[b];
        spectra.BandPowerNU[b][s] = r.results.PowerNU[b];
        spectra.BandPeakFreq[b][s] = r.results.PeakFreq[b];
        any = any || bands.Enabled[b];
    }
    // With VLF, LF and HF all switched off the totals of the slot are left as they were, while its
    // band values are still written.
    if (any) {
        spectra.TotalPower[s] = r.results.TotalPower;
        spectra.TotalPowerNU[s] = r.results.TotalPowerNU;
    }
    return true;
}

void TSegmentSpectrumEngine::SeqFFT(std::span<const float> rr, double selStart, double selEnd, int32_t segmentLength,
                                    double step, const TFrequencyBands& bands, bool normalizedUnits,
                                    TSegmentSpectra& spectra, int32_t& segmentCount, bool& valid) {
    const TReportSegmentPlan p = PlanReportSegments(selStart, selEnd, segmentLength, step);
    valid = p.valid;
    // A selection that is too short leaves segmentCount untouched, whereas one that yields a
    // single whole segment stores the count 1 and stops at the next test.
    if (segmentLength <= 0 || !(selEnd - selStart >= 2.0 * segmentLength)) return;
    segmentCount = p.count;
    if (!p.valid) return;
    for (int32_t j = p.first; j < p.first + p.count; ++j) {
        // A segment past the end of the series or beyond the last slot is not computed.
        const int64_t start = static_cast<int64_t>(j) * p.samples;
        // Starts rise with j, so once one does not fit, the later ones would not either and the
        // loop ends.
        if (start > INT32_MAX) break;
        if (!PripraviFFT(rr, p.samples, static_cast<int32_t>(start), step)) break;
        // Slots count from 1 and follow the position in time, not in the selection: with first = 1
        // the first computed segment goes into slot 2.
        IzracunajFFT(j + 1, bands, normalizedUnits, spectra);
    }
}

} // namespace tavrin
