#pragma once
// The band-limit editing procedure every spectrum window runs from "Area Limits" / "Set Limits":
// fill the band dialog from FrequencyBands and the window's n.u. limit, show it, check the entries
// (all bands off; per enabled band, in the order ULF..VHF, lower not below upper, then overlap with
// the next lower band's upper limit, on or off), and store them only when every check passes. A
// refusal is an error box with a single Retry button; closing it in any way reopens the dialog with
// the entries; Cancel leaves everything as it was. The dialog and the message box are passed in,
// so the procedure runs without Qt.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "analysis/core/Variable.h"

namespace tavrin {

// The texts of one window's refusals.
struct TBandMessages {
    std::string enabled;              // all five bands off
    std::array<std::string, 5> maxMin; // lower not below upper
    std::array<std::string, 5> overlap; // [1..4]: the next lower band's upper limit above the lower
};
// The FFT window's table (one blank after "Invalid" for LF and HF).
TBandMessages FFTBandMessages();
// The texts built from BandNames (two blanks before LF and HF), as the other windows give them.
TBandMessages BandNameMessages();

struct TBandEntries {
    TFrequencyBands bands;
    double nuLimit = 0;
};

// Shows the dialog with `entries`; returns false when it was cancelled, else true with the entries
// as the user left them.
using BandDialog = std::function<bool(TBandEntries& entries)>;
// Shows an error text with a single Retry button (any answer reopens the dialog).
using BandRefusal = std::function<void(const std::string& text)>;

// The first refusal of the entries, or nothing. A disabled band keeps `stored`'s limits, which
// still take part in the overlap check of the band above it.
std::optional<std::string> CheckBandEntries(const TBandEntries& e, const TFrequencyBands& stored,
                                            const TBandMessages& messages);

// The whole procedure. On OK with entries that pass: FrequencyBands-like `bands` takes them (limits
// of disabled bands unchanged), `nuLimit` the limit and `nuOption` Round(limit * scale). Returns
// whether anything was stored. The caller recomputes its spectrum in either case.
bool EditBandLimits(TFrequencyBands& bands, double& nuLimit, int32_t& nuOption, double scale,
                    const TBandMessages& messages, const BandDialog& dialog, const BandRefusal& refusal);

} // namespace tavrin
