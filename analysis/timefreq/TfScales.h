#pragma once
// The axis-scale command and the band-limit texts of the time-frequency window. Each presentation
// has its dialog, captions and rows; a row shows one pair of axis limits and its automatic flag
// (a common option), and writes rounded copies of the limits to two more common options. Entries
// are checked as a whole and stored only when every manual row has its minimum below its maximum
// and every copy fits its 32-bit option; a refusal names the row, and for a copy that does not
// fit, the largest value that does. No Qt: the dialog and the error box are passed in.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/core/BandLimits.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeqSeries.h"

namespace tavrin {

// The window's axis-limit pairs (FFTSeqScales).
enum class TfScalePair {
    Freq, Amp, Pow, AmpNu, PowNu,
    BandAmp, BandPow, BandAmpNu, BandPowNu,
    StackAmp, StackPow, StackAmpNu, StackPowNu,
    Ratio, Ccv, PcSd, PcRatio, PcSdNu
};
struct TAxisPair {
    double min = 0, max = 0;
};

enum class TfScaleDialog { None, Scale3d, Scale2d, XY };
// The dialog row: the 3-D dialog's amplitude, power, n.u. amplitude, n.u. power and frequency rows;
// the 2-D dialog's single row; the XY dialog's X and Y rows.
enum class TfScaleRowKind { Amp, Pow, AmpNu, PowNu, Freq, Single, X, Y };

struct TfScaleRow {
    TfScaleRowKind control;
    TfScalePair pair;
    int autoOption;
    int copyMin, copyMax;
    double factor;
    bool copiesAlways; // copies written even when the row is automatic
    std::string message;
};

struct TfScaleBranch {
    TfScaleDialog dialog = TfScaleDialog::None;
    std::string caption;                                  // empty: left as it is
    std::vector<std::pair<std::string, std::string>> labels; // label name -> text
    bool freqPanel = false, nuPowRow = true;
    int decimals = -1; // of the amplitude and power edits; -1 unchanged
    std::vector<TfScaleRow> rows;
    bool copiesFollowLastRow = false; // every row's copies only when the last row is manual
};

// The branch of a presentation (FFTSeqGraph); 8 and 10 have no dialog.
TfScaleBranch ScaleBranch(int graph);

struct TfScaleEntry {
    bool automatic = true;
    double min = 0, max = 0;
};
using TfPairs = std::function<TAxisPair&(TfScalePair)>;

// The dialog's rows filled from the pairs and the automatic flags.
std::vector<TfScaleEntry> ScaleEntriesFrom(const TfScaleBranch& b, const TfPairs& pairs, const TOptionSet& co);
// The first refusal of the entries, or nothing.
std::optional<std::string> CheckScaleEntries(const TfScaleBranch& b, const std::vector<TfScaleEntry>& e,
                                             const TfPairs& pairs);
// Stores checked entries: flags, limits of manual rows, rounded copies.
void StoreScaleEntries(const TfScaleBranch& b, const std::vector<TfScaleEntry>& e, const TfPairs& pairs,
                       TOptionSet& co);

// Shows the dialog with the entries; false on Cancel.
using ScaleDialogFn = std::function<bool(std::vector<TfScaleEntry>& entries)>;
// Beep and error box with a single Retry button.
using ScaleRefusalFn = std::function<void(const std::string& text)>;
// The whole command for one branch: reopens the dialog with the entries after each refusal;
// returns whether anything was stored. (The caller re-applies the axes in every case.)
bool EditScales(const TfScaleBranch& b, const TfPairs& pairs, TOptionSet& co, const ScaleDialogFn& dialog,
                const ScaleRefusalFn& refusal);

// The window's limits (FFTSeqScales) as pairs: a working copy the command edits, written back only
// when the command stored its entries.
class TfScaleCopy {
public:
    explicit TfScaleCopy(const TFFTSeqScales& scales);
    TfPairs pairs();
    void StoreInto(TFFTSeqScales& scales) const;

private:
    std::array<TAxisPair, std::size_t(TfScalePair::PcSdNu) + 1> pairs_{};
};

// Round(value * factor) halves to even, or nothing when it does not fit 32 bits.
std::optional<int32_t> ScaledCopy(double value, double factor);

// The band dialog's refusals in the time-frequency window.
TBandMessages TimeFreqBandMessages();

} // namespace tavrin
