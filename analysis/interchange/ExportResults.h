#pragma once
// The results export of the main window: one row of every selected result appended to the results
// file, after the questions the user answers. Registered as the close handler's export and as File >
// "Export Results".
#include <string>

namespace tavrin {

// ExportResultsToExcel: builds the row and writes the whole file (old content, or a new label row,
// then CR LF and the row) through a temporary file renamed over it. Returns true when it wrote.
bool ExportResultsToExcel();

// Today's date in the user's short date format (the "Analysed" cell).
std::string TodayShortDate();

// Hooks the export into the main window (close handler, Export Settings, Export Results).
void RegisterResultsExportCommands();

} // namespace tavrin
