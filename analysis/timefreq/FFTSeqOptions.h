#pragma once
// The time-frequency window's display options as one table: which option (a common option, or a
// colour of the option set) belongs to which control or property of the window, and by which
// factor the stored integer becomes the value. Opcija applies the rows of FFTSeqApplyRows in order;
// ShraniNastavitve writes the rows of FFTSeqSaveRows in order (colours only in the Custom set).
#include <span>

namespace tavrin {

enum class TOptionStore : char { Common = 'C', Set = 'S' };

struct TFFTSeqOptionRow {
    TOptionStore store;
    int option;
    const char* target; // control name (CheckBox43, UpDown7, ComboG1 ...), colour key or property
    double factor = 1;  // value = stored integer x factor
};

// Applied by Opcija, in this order (colours first, then the panels and the analysis settings).
std::span<const TFFTSeqOptionRow> FFTSeqApplyRows();
// Written by ShraniNastavitve, in this order.
std::span<const TFFTSeqOptionRow> FFTSeqSaveRows();

} // namespace tavrin
