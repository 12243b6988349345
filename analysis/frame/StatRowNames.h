#pragma once
// Row captions of the statistics window, which the results export lists as its column names too.
#include <array>
#include <string>

namespace tavrin {

// Row captions [1..28]: rows 1..18 label "All Data", 19..23 "Segmented Data", 24..28 "File Info".
// Rows 17 and 18 name the NN threshold in force and are rewritten whenever the grids are filled.
using TStatRowNames = std::array<std::string, 29>;
TStatRowNames DefaultStatRowNames();
inline TStatRowNames StatRowNames = DefaultStatRowNames();
// Rows 17 and 18 as "NN<threshold> Count:" and "pNN<threshold>:".
void SetNNRowNames(TStatRowNames& names, int threshold);

} // namespace tavrin
