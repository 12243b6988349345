#pragma once
// What a user who follows a notice gets: the MS-Excel or Text Files entry's own conversion of a file
// with the settings the notice names, judged as File > Open judges the record it then loads.
#include <string_view>

#include "analysis/core/EntryTrial.h"

namespace tavrin {

// True where the entry converts the bytes, with those settings (a column or gain left open: any of
// the first columns, either gain, as intervals or heart rates), into a record whose intervals are
// mostly a heart's in ms.
bool EntryConvertsToHearts(std::string_view bytes, const TEntryReading& reading);

} // namespace tavrin
