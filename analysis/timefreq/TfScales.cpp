#include "analysis/timefreq/TfScales.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tavrin {

namespace {
using K = TfScaleRowKind;
using P = TfScalePair;
const char* kFreq = "Invalid FREQUENCY SCALE entry!   (max<min)";
const char* kAmp = "Invalid Amplitude Spectrum SCALE entry!   (max<min)";
const char* kPow = "Invalid Power Spectrum SCALE entry!   (max<min)";
} // namespace

TfScaleBranch ScaleBranch(int graph) {
    TfScaleBranch b;
    switch (graph) {
    case 1:
    case 2:
        b.dialog = TfScaleDialog::Scale3d;
        b.caption = "3D Axis Scales";
        b.labels = {{"Label3", "SPECTRAL DENSITY"}, {"Label2", "[s/sqrt(Hz)]"}, {"Label4", "[n.u.]"},
                    {"Label21", "[s*s/Hz]"},        {"Label23", "[n.u.]"}};
        b.freqPanel = true;
        b.decimals = 3;
        b.rows = {{K::Freq, P::Freq, 23, 10, 11, 100, true, kFreq},
                  {K::Amp, P::Amp, 24, 12, 13, 100000, false, kAmp},
                  {K::Pow, P::Pow, 26, 29, 30, 100000, false, kPow},
                  {K::AmpNu, P::AmpNu, 68, 62, 63, 100000, false, kAmp},
                  {K::PowNu, P::PowNu, 70, 66, 67, 100000, false, kPow}};
        break;
    case 3:
    case 4:
        b.dialog = TfScaleDialog::Scale2d;
        b.caption = "Freq. Axis Scale";
        b.labels = {{"Label5", "FREQUENCY"}, {"Label6", "[Hz]"}};
        b.rows = {{K::Single, P::Freq, 23, 10, 11, 100, false, kFreq}};
        break;
    case 5:
    case 6: {
        const bool power = graph == 5;
        b.dialog = TfScaleDialog::Scale3d;
        b.caption = "Power Axis Scales";
        b.labels = {{"Label3", "POWER"}, {"Label2", "[ms]"}, {"Label4", "[n.u.]"}, {"Label21", "[ms*ms]"}, {"Label23", "[n.u.]"}};
        b.decimals = 0;
        const int base = power ? 173 : 185;
        b.rows = {{K::Amp, power ? P::BandAmp : P::StackAmp, base + 2, base, base + 1, 1, false, kAmp},
                  {K::Pow, power ? P::BandPow : P::StackPow, base + 5, base + 3, base + 4, 1, false, kPow},
                  {K::AmpNu, power ? P::BandAmpNu : P::StackAmpNu, base + 8, base + 6, base + 7, 1, false, kAmp},
                  {K::PowNu, power ? P::BandPowNu : P::StackPowNu, base + 11, base + 9, base + 10, 1, false, kPow}};
        break;
    }
    case 7:
        b.dialog = TfScaleDialog::XY;
        b.caption = "Spectral Results Axis Scale";
        b.labels = {{"Label5", "Ratio"}, {"Label6", ""}, {"Label7", "CCV"}, {"Label11", "[%]"}};
        b.rows = {{K::X, P::Ratio, 199, 197, 198, 1, false, "Invalid RATIO SCALE entry!   (max<min)"},
                  {K::Y, P::Ccv, 248, 249, 250, 1, false, "Invalid CCV SCALE entry!   (max<min)"}};
        b.copiesFollowLastRow = true;
        break;
    case 9:
        b.dialog = TfScaleDialog::Scale3d;
        b.labels = {{"Label3", ""},         {"Label2", "[ms]"},   {"Label4", "[n.u.]"}, {"Label1", "SD1,"},
                    {"Label11", "SD2"},     {"Label20", "SD1/SD2,"}, {"Label14", "CSI,CVI"}, {"Label21", ""},
                    {"Label23", ""}};
        b.nuPowRow = false;
        b.decimals = 0;
        b.rows = {{K::Amp, P::PcSd, 275, 271, 272, 1, false, "Invalid SD SCALE entry!   (max<min)"},
                  {K::Pow, P::PcRatio, 276, 273, 274, 1, false, "Invalid RATIO SCALE entry!   (max<min)"},
                  {K::AmpNu, P::PcSdNu, 279, 277, 278, 1, false, "Invalid n.u. SCALE entry!   (max<min)"}};
        break;
    default:
        break;
    }
    return b;
}

std::optional<int32_t> ScaledCopy(double value, double factor) {
    const double r = std::nearbyint(value * factor);
    if (!std::isfinite(r) || r < double(std::numeric_limits<int32_t>::min()) ||
        r > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return int32_t(r);
}

std::vector<TfScaleEntry> ScaleEntriesFrom(const TfScaleBranch& b, const TfPairs& pairs, const TOptionSet& co) {
    std::vector<TfScaleEntry> out;
    for (const TfScaleRow& r : b.rows) {
        const TAxisPair& p = pairs(r.pair);
        out.push_back({co[r.autoOption] == 1, p.min, p.max});
    }
    return out;
}

namespace {
// Decimals of a row's edits: the n.u. and XY edits have none.
int rowDecimals(const TfScaleBranch& b, const TfScaleRow& r) {
    switch (r.control) {
    case K::AmpNu:
    case K::PowNu:
    case K::X:
    case K::Y:
        return 0;
    case K::Amp:
    case K::Pow:
        return b.decimals >= 0 ? b.decimals : 3;
    default:
        return 3;
    }
}

// The row's text with the limit its copy can hold: the largest (or smallest) value whose copy
// still fits 32 bits, cut to the edit's decimals.
std::string tooLargeMessage(const TfScaleBranch& b, const TfScaleRow& r, bool tooSmall) {
    const double unit = std::pow(10.0, rowDecimals(b, r));
    const double bound = double(std::numeric_limits<int32_t>::max()) / r.factor;
    const double limit = std::floor(bound * unit) / unit;
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", rowDecimals(b, r), tooSmall ? -limit : limit);
    const std::string head = r.message.substr(0, r.message.find('('));
    return head + (tooSmall ? "(too small: at least " : "(too large: at most ") + number + ")";
}

bool copiesWritten(const TfScaleBranch& b, const std::vector<TfScaleEntry>& e, std::size_t i) {
    if (b.copiesFollowLastRow) return !e.back().automatic;
    return b.rows[i].copiesAlways || !e[i].automatic;
}
// The pair a row holds after storing: the entries when manual, else what is stored.
TAxisPair pairAfter(const TfScaleRow& r, const TfScaleEntry& e, const TfPairs& pairs) {
    return e.automatic ? pairs(r.pair) : TAxisPair{e.min, e.max};
}
} // namespace

std::optional<std::string> CheckScaleEntries(const TfScaleBranch& b, const std::vector<TfScaleEntry>& e,
                                             const TfPairs& pairs) {
    for (std::size_t i = 0; i < b.rows.size() && i < e.size(); ++i) {
        const TfScaleRow& r = b.rows[i];
        if (!e[i].automatic && !(e[i].min < e[i].max)) return r.message;
    }
    // Copies: rows refuse limits whose rounded copy would not fit their 32-bit option.
    for (std::size_t i = 0; i < b.rows.size() && i < e.size(); ++i) {
        if (!copiesWritten(b, e, i)) continue;
        const TfScaleRow& r = b.rows[i];
        const TAxisPair p = pairAfter(r, e[i], pairs);
        for (double v : {p.min, p.max})
            if (!ScaledCopy(v, r.factor)) return tooLargeMessage(b, r, v < 0);
    }
    return std::nullopt;
}

void StoreScaleEntries(const TfScaleBranch& b, const std::vector<TfScaleEntry>& e, const TfPairs& pairs,
                       TOptionSet& co) {
    for (std::size_t i = 0; i < b.rows.size() && i < e.size(); ++i) {
        const TfScaleRow& r = b.rows[i];
        co[r.autoOption] = e[i].automatic ? 1 : 0;
        if (!e[i].automatic) pairs(r.pair) = {e[i].min, e[i].max};
    }
    for (std::size_t i = 0; i < b.rows.size() && i < e.size(); ++i) {
        if (!copiesWritten(b, e, i)) continue;
        const TfScaleRow& r = b.rows[i];
        const TAxisPair& p = pairs(r.pair);
        co[r.copyMin] = ScaledCopy(p.min, r.factor).value_or(0);
        co[r.copyMax] = ScaledCopy(p.max, r.factor).value_or(0);
    }
}

bool EditScales(const TfScaleBranch& b, const TfPairs& pairs, TOptionSet& co, const ScaleDialogFn& dialog,
                const ScaleRefusalFn& refusal) {
    if (b.dialog == TfScaleDialog::None) return false;
    std::vector<TfScaleEntry> entries = ScaleEntriesFrom(b, pairs, co);
    for (;;) {
        if (!dialog(entries)) return false;
        if (auto refused = CheckScaleEntries(b, entries, pairs)) {
            refusal(*refused);
            continue;
        }
        StoreScaleEntries(b, entries, pairs, co);
        return true;
    }
}

namespace {
// The two fields of FFTSeqScales behind each pair, in the order of TfScalePair.
using Field = double TFFTSeqScales::*;
constexpr std::pair<Field, Field> kScaleFields[] = {
    {&TFFTSeqScales::FreqMin, &TFFTSeqScales::FreqMax},
    {&TFFTSeqScales::AmpMin, &TFFTSeqScales::AmpMax},
    {&TFFTSeqScales::PowMin, &TFFTSeqScales::PowMax},
    {&TFFTSeqScales::AmpNuMin, &TFFTSeqScales::AmpNuMax},
    {&TFFTSeqScales::PowNuMin, &TFFTSeqScales::PowNuMax},
    {&TFFTSeqScales::BandAmpMin, &TFFTSeqScales::BandAmpMax},
    {&TFFTSeqScales::BandPowMin, &TFFTSeqScales::BandPowMax},
    {&TFFTSeqScales::BandAmpNuMin, &TFFTSeqScales::BandAmpNuMax},
    {&TFFTSeqScales::BandPowNuMin, &TFFTSeqScales::BandPowNuMax},
    {&TFFTSeqScales::StackAmpMin, &TFFTSeqScales::StackAmpMax},
    {&TFFTSeqScales::StackPowMin, &TFFTSeqScales::StackPowMax},
    {&TFFTSeqScales::StackAmpNuMin, &TFFTSeqScales::StackAmpNuMax},
    {&TFFTSeqScales::StackPowNuMin, &TFFTSeqScales::StackPowNuMax},
    {&TFFTSeqScales::RatioMin, &TFFTSeqScales::RatioMax},
    {&TFFTSeqScales::CcvMin, &TFFTSeqScales::CcvMax},
    {&TFFTSeqScales::PcSdMin, &TFFTSeqScales::PcSdMax},
    {&TFFTSeqScales::PcRatioMin, &TFFTSeqScales::PcRatioMax},
    {&TFFTSeqScales::PcSdNuMin, &TFFTSeqScales::PcSdNuMax}};
static_assert(std::size(kScaleFields) == std::size_t(TfScalePair::PcSdNu) + 1);
} // namespace

TfScaleCopy::TfScaleCopy(const TFFTSeqScales& scales) {
    for (std::size_t i = 0; i < pairs_.size(); ++i)
        pairs_[i] = {scales.*kScaleFields[i].first, scales.*kScaleFields[i].second};
}

TfPairs TfScaleCopy::pairs() {
    return [this](TfScalePair p) -> TAxisPair& { return pairs_[std::size_t(p)]; };
}

void TfScaleCopy::StoreInto(TFFTSeqScales& scales) const {
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        scales.*kScaleFields[i].first = pairs_[i].min;
        scales.*kScaleFields[i].second = pairs_[i].max;
    }
}

TBandMessages TimeFreqBandMessages() {
    TBandMessages m;
    m.enabled = "Invalid 'ENABLED' entry!";
    m.maxMin = {"Invalid ULF SCALE entry!   (max<min)", "Invalid LF SCALE entry!   (max<min)",
                "Invalid LF SCALE entry!   (max<min)", "Invalid HF SCALE entry!   (max<min)",
                "Invalid VHF SCALE entry!   (max<min)"};
    m.overlap = {"", "Invalid LF SCALE entry!   (f_VLF_min < f_ULF_max)", "Invalid LF SCALE entry!   (f_LF_min < f_VLF_max)",
                 "Invalid HF SCALE entry!   (f_HF_min < f_LF_max)", "Invalid VHF SCALE entry!   (f_VHF_min < f_HF_max)"};
    return m;
}

} // namespace tavrin
