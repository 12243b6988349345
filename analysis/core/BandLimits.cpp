/*
 * Checks and stores the limits of the five frequency bands. EditBandLimits loops over dialog,
 * check and refusal until the entries pass or the dialog is cancelled, and candidate builds the
 * band set that is both checked and stored. The two message builders only differ in the texts they
 * supply.
 */
#include "analysis/core/BandLimits.h"

#include <cmath>

namespace tavrin {

TBandMessages FFTBandMessages() {
    TBandMessages m;
    m.enabled = "Invalid 'ENABLED' entry!";
    const char* names[] = {"ULF", "VLF", "LF", "HF", "VHF"};
    for (int b = 0; b < 5; ++b) m.maxMin[b] = std::string("Invalid ") + names[b] + " SCALE entry!   (max<min)";
    for (int b = 1; b < 5; ++b)
        m.overlap[b] = std::string("Invalid ") + names[b] + " SCALE entry!   (f_" + names[b] + "_min < f_" +
                       names[b - 1] + "_max)";
    return m;
}

TBandMessages BandNameMessages() {
    // Starts from the other table to take over its text for all bands off; overlap[0] stays empty,
    // as no band lies below the first.
    TBandMessages m = FFTBandMessages();
    const char* plain[] = {"ULF", "VLF", "LF", "HF", "VHF"};
    for (int b = 0; b < 5; ++b) m.maxMin[b] = "Invalid " + BandNames[b] + " SCALE entry!   (max<min)";
    for (int b = 1; b < 5; ++b)
        m.overlap[b] = "Invalid " + BandNames[b] + " SCALE entry!   (f_" + plain[b] + "_min < f_" + plain[b - 1] +
                       "_max)";
    return m;
}

namespace {
// The bands as they would be stored: entries of enabled bands, stored limits of the others.
TFrequencyBands candidate(const TBandEntries& e, const TFrequencyBands& stored) {
    TFrequencyBands c = stored;
    for (int b = 0; b < 5; ++b) {
        c.Enabled[b] = e.bands.Enabled[b];
        if (c.Enabled[b]) {
            c.Low[b] = e.bands.Low[b];
            c.High[b] = e.bands.High[b];
        }
    }
    return c;
}
} // namespace

std::optional<std::string> CheckBandEntries(const TBandEntries& e, const TFrequencyBands& stored,
                                            const TBandMessages& messages) {
    const TFrequencyBands c = candidate(e, stored);
    bool any = false;
    for (bool on : c.Enabled) any = any || on;
    if (!any) return messages.enabled;
    for (int b = 0; b < 5; ++b) {
        if (!c.Enabled[b]) continue;
        // Written as a negation so that equal limits and NaN are refused as well.
        if (!(c.Low[b] < c.High[b])) return messages.maxMin[b];
        // Touching limits pass: 0.15 above 0.15 is fine, an upper limit of 0.16 is not.
        if (b > 0 && c.High[b - 1] > c.Low[b]) return messages.overlap[b];
    }
    return std::nullopt;
}

bool EditBandLimits(TFrequencyBands& bands, double& nuLimit, int32_t& nuOption, double scale,
                    const TBandMessages& messages, const BandDialog& dialog, const BandRefusal& refusal) {
    // Copied once, before the loop, so a refused entry is still there when the dialog reopens.
    TBandEntries e{bands, nuLimit};
    for (;;) {
        if (!dialog(e)) return false;
        if (auto why = CheckBandEntries(e, bands, messages)) {
            refusal(*why);
            continue;
        }
        bands = candidate(e, bands);
        nuLimit = e.nuLimit;
        // Halves go to the even number in the default rounding mode: 0.25 with scale 10 gives 2.
        nuOption = static_cast<int32_t>(std::nearbyint(nuLimit * scale));
        return true;
    }
}

} // namespace tavrin
