/*
 * Converts between the integer common options and the typed FFT window state, and picks the axis
 * ranges for drawing. The options hold frequency limits times 100 and the other limits times
 * 100,000. Dialog entries go through AxisEntriesFrom, CheckFFTAxisEntries and StoreFFTAxisEntries
 * in that order, because storing checks nothing itself. The two axis functions take limits from
 * the state but the automatic flags from the options, so both must be kept in step.
 */
#include "analysis/spectral/FFTAnState.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
constexpr double kOptionLimit = 2147483647.0;

// Rounds before the cast, since truncation would lose a step: 0.29 * 100 is slightly below 29 in
// floating point and would become 28. The product must already be known to fit 32 bits.
int32_t scaled(double v, double scale) {
    return static_cast<int32_t>(std::nearbyint(v * scale));
}
} // namespace

TFFTState ReadFFTState(const TOptionSet& co) {
    TFFTState s;
    s.SpectrumKind = std::clamp<int>(co[14], 1, 3);
    s.WindowIndex = std::clamp<int>(co[15], 0, 11);
    // CO 16 is not consulted, although WriteFFTState stores the scale there, so a logarithmic
    // choice does not survive a re-read.
    s.Scale = 1;
    s.LogType = std::clamp<int>(co[17], 1, 2);
    s.LogSpan = std::clamp<int>(co[19], 0, 3);
    // This flag, bars and line count any nonzero option as on; areas, results and smoothing need
    // exactly 1, so a stored 2 turns them off.
    s.DCFlag = co[18] != 0;
    s.ShowBars = co[20] != 0;
    s.ShowLine = co[21] != 0;
    s.ShowAreas = co[22] == 1;
    s.ShowResults = co[46] == 1;
    s.SmoothOn = co[42] == 1;
    s.SmoothIndex = std::clamp<int32_t>(co[43], 1, 100000);
    s.AreaSource = std::clamp<int>(co[44], 0, 1);
    // A stored 4000 gives 0.04 Hz.
    s.NuLimit = co[71] / 100000.0;
    TFFTAxisLimits& l = s.Limits;
    l.FreqMin = co[10] / 100.0;
    l.FreqMax = co[11] / 100.0;
    l.AmplMin = co[12] / 100000.0;
    l.AmplMax = co[13] / 100000.0;
    l.RmsMin = co[27] / 100000.0;
    l.RmsMax = co[28] / 100000.0;
    l.PowerMin = co[29] / 100000.0;
    l.PowerMax = co[30] / 100000.0;
    l.AmplMinNU = co[62] / 100000.0;
    l.AmplMaxNU = co[63] / 100000.0;
    l.RmsMinNU = co[64] / 100000.0;
    l.RmsMaxNU = co[65] / 100000.0;
    l.PowerMinNU = co[66] / 100000.0;
    l.PowerMaxNU = co[67] / 100000.0;
    return s;
}

// Flags are written as exactly 0 or 1, which reads back the same under both the nonzero and the
// equals-1 tests of ReadFFTState. CO 71, the n.u. limit, is left untouched as well.
void WriteFFTState(const TFFTState& s, TOptionSet& co) {
    co[14] = s.SpectrumKind;
    co[15] = s.WindowIndex;
    co[16] = s.Scale;
    co[17] = s.LogType;
    co[18] = s.DCFlag ? 1 : 0;
    co[19] = s.LogSpan;
    co[20] = s.ShowBars ? 1 : 0;
    co[21] = s.ShowLine ? 1 : 0;
    co[22] = s.ShowAreas ? 1 : 0;
    co[42] = s.SmoothOn ? 1 : 0;
    co[44] = s.AreaSource;
    co[46] = s.ShowResults ? 1 : 0;
}

// One automatic flag per quantity serves both absolute and n.u. limits, so CO 68-70 are not read
// here; StoreFFTAxisEntries keeps them equal to CO 24-26.
TFFTAxisEntries AxisEntriesFrom(const TFFTState& s, const TOptionSet& co) {
    TFFTAxisEntries e;
    e.AutoAmpl = co[24] == 1;
    e.AutoRms = co[25] == 1;
    e.AutoPower = co[26] == 1;
    e.AutoFreq = co[23] == 1;
    e.Limits = s.Limits;
    return e;
}

// Limits of an automatic axis are skipped, so leftover values there cannot block the dialog.
// Absolute pairs come first, then the n.u. pairs, then frequency.
std::optional<std::string> CheckFFTAxisEntries(const TFFTAxisEntries& e) {
    const TFFTAxisLimits& l = e.Limits;
    auto pair = [](double mn, double mx, const std::string& kind) -> std::optional<std::string> {
        // Size is tested before order: 30,000 to 10 is refused as an invalid minimum, because
        // 3,000,000,000 exceeds the 32-bit limit.
        if (std::abs(mn * 100000) > kOptionLimit) return std::string("Invalid MINIMUM entry!");
        if (std::abs(mx * 100000) > kOptionLimit) return std::string("Invalid MAXIMUM entry!");
        // The negated comparison refuses equal limits and also NaN, which passes both size tests
        // above.
        if (!(mn < mx)) return "Invalid " + kind + " Spectrum SCALE entry!   (max<min)";
        return std::nullopt;
    };
    if (!e.AutoAmpl)
        if (auto r = pair(l.AmplMin, l.AmplMax, "Amplitude")) return r;
    if (!e.AutoRms)
        if (auto r = pair(l.RmsMin, l.RmsMax, "RMS")) return r;
    if (!e.AutoPower)
        if (auto r = pair(l.PowerMin, l.PowerMax, "Power")) return r;
    if (!e.AutoAmpl)
        if (auto r = pair(l.AmplMinNU, l.AmplMaxNU, "Amplitude")) return r;
    if (!e.AutoRms)
        if (auto r = pair(l.RmsMinNU, l.RmsMaxNU, "RMS")) return r;
    if (!e.AutoPower)
        if (auto r = pair(l.PowerMinNU, l.PowerMaxNU, "Power")) return r;
    if (!e.AutoFreq) {
        // Frequency is stored times 100 only, so its bound is about 21,474,836 Hz.
        if (std::abs(l.FreqMin * 100) > kOptionLimit) return std::string("Invalid MINIMUM entry!");
        if (std::abs(l.FreqMax * 100) > kOptionLimit) return std::string("Invalid MAXIMUM entry!");
        if (!(l.FreqMin < l.FreqMax)) return std::string("Invalid X SCALE entry!   (max<min)");
    }
    return std::nullopt;
}

// For an automatic axis only the flag is stored; the earlier limits stay in state and options and
// are there again when the axis is switched back to manual.
void StoreFFTAxisEntries(const TFFTAxisEntries& e, TFFTState& s, TOptionSet& co) {
    const TFFTAxisLimits& l = e.Limits;
    TFFTAxisLimits& t = s.Limits;
    co[24] = e.AutoAmpl ? 1 : 0;
    if (!e.AutoAmpl) {
        t.AmplMin = l.AmplMin, t.AmplMax = l.AmplMax;
        // The state keeps the typed value, the option a rounded one: 0.123456 is stored as 12346
        // and comes back as 0.12346 on the next read.
        co[12] = scaled(t.AmplMin, 100000), co[13] = scaled(t.AmplMax, 100000);
        t.AmplMinNU = l.AmplMinNU, t.AmplMaxNU = l.AmplMaxNU;
        co[62] = scaled(t.AmplMinNU, 100000), co[63] = scaled(t.AmplMaxNU, 100000);
    }
    // FFTSpectrumAxis looks at CO 68 when drawing in n.u., so the copy must follow each change of
    // CO 24; CO 69 and 70 work alike.
    co[68] = co[24];
    co[25] = e.AutoRms ? 1 : 0;
    if (!e.AutoRms) {
        t.RmsMin = l.RmsMin, t.RmsMax = l.RmsMax;
        co[27] = scaled(t.RmsMin, 100000), co[28] = scaled(t.RmsMax, 100000);
        t.RmsMinNU = l.RmsMinNU, t.RmsMaxNU = l.RmsMaxNU;
        co[64] = scaled(t.RmsMinNU, 100000), co[65] = scaled(t.RmsMaxNU, 100000);
    }
    co[69] = co[25];
    co[26] = e.AutoPower ? 1 : 0;
    if (!e.AutoPower) {
        t.PowerMin = l.PowerMin, t.PowerMax = l.PowerMax;
        co[29] = scaled(t.PowerMin, 100000), co[30] = scaled(t.PowerMax, 100000);
        t.PowerMinNU = l.PowerMinNU, t.PowerMaxNU = l.PowerMaxNU;
        co[66] = scaled(t.PowerMinNU, 100000), co[67] = scaled(t.PowerMaxNU, 100000);
    }
    co[70] = co[26];
    co[23] = e.AutoFreq ? 1 : 0;
    if (!e.AutoFreq) {
        t.FreqMin = l.FreqMin, t.FreqMax = l.FreqMax;
        co[10] = scaled(t.FreqMin, 100), co[11] = scaled(t.FreqMax, 100);
    }
}

TAxisRange FFTSpectrumAxis(const TFFTState& s, const TOptionSet& co, bool nu) {
    TAxisRange r;
    // The logarithmic scale ignores the stored limits and keeps the default automatic range.
    if (s.Scale == 2) return r;
    const TFFTAxisLimits& l = s.Limits;
    int autoOption = 0;
    double mn = 0, mx = 0;
    switch (s.SpectrumKind) {
    case 1:
        autoOption = nu ? 68 : 24;
        mn = nu ? l.AmplMinNU : l.AmplMin, mx = nu ? l.AmplMaxNU : l.AmplMax;
        break;
    case 2:
        autoOption = nu ? 69 : 25;
        mn = nu ? l.RmsMinNU : l.RmsMin, mx = nu ? l.RmsMaxNU : l.RmsMax;
        break;
    default:
        autoOption = nu ? 70 : 26;
        mn = nu ? l.PowerMinNU : l.PowerMin, mx = nu ? l.PowerMaxNU : l.PowerMax;
        break;
    }
    // For power in n.u. with CO 70 at 0, limits 0 and 50 fix the axis to 0..50, while 0 and 0
    // leave it automatic.
    if (co[autoOption] == 1 || !(mn < mx)) return r;
    r.automatic = false;
    r.min = mn;
    r.max = mx;
    return r;
}

TAxisRange FFTFrequencyAxis(const TFFTState& s, const TOptionSet& co) {
    TAxisRange r;
    // Any nonzero CO 23 means automatic here, whereas the spectrum axis requires exactly 1. The
    // range applies on the logarithmic scale too, as Scale is not examined.
    if (co[23] != 0 || !(s.Limits.FreqMin < s.Limits.FreqMax)) return r;
    r.automatic = false;
    r.min = s.Limits.FreqMin;
    r.max = s.Limits.FreqMax;
    return r;
}

} // namespace tavrin
