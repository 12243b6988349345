#pragma once
// The results export of the main window: one row of every selected result appended to the results
// file, after the questions the user answers. Registered as the close handler's export and as File >
// "Export Results".
#include <string>
#include <string_view>

namespace tavrin {

// ExportResultsToExcel: builds the row and writes the whole file (old content, or a new label row,
// then CR LF and the row) through a temporary file renamed over it. Returns true when it wrote.
bool ExportResultsToExcel();

// The results file grows by a row a recording and has no size limit, so it is never read whole: its
// bytes are copied block by block into a temporary file, tail is written after them, and the copy
// replaces the file only when complete. Error: 0 or the errno; Reading: it came from the old file.
struct TAppendResult {
    int Error = 0;
    bool Reading = false;
};
TAppendResult AppendThroughCopy(const std::string& path, std::string_view tail);

// Today's date in the user's short date format (the "Analysed" cell).
std::string TodayShortDate();

// Hooks the export into the main window (close handler, Export Settings, Export Results).
void RegisterResultsExportCommands();

} // namespace tavrin
