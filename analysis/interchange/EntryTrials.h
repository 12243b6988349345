#pragma once
// What a user who follows a notice gets: the MS-Excel or Text Files entry's own conversion of a file
// with the settings the notice names, judged as File > Open judges the record it then loads.
#include <string_view>

#include "analysis/core/EntryTrial.h"

namespace tavrin {

// The reading with which the entry converts the bytes into a record plainly a human heart's, as File >
// Open judges the record it then loads; none where none does. A column or gain left open: the columns
// a heading names a heart's wherever they stand, then any of the first columns it names nothing, at
// either gain, as intervals or heart rates; never a column its heading names something else, nor heart
// rates of rows sampled at a fixed rate.
std::optional<TEntryReading> EntryHeartReading(std::string_view bytes, const TEntryReading& reading);

} // namespace tavrin
