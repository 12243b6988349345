#pragma once
// The Save As command of the main window: the file dialog, one question before any file of that
// name is replaced or removed, then the record written with its side files (RriFile.h). The other
// saves (text exports, pictures, reports) ask and refuse as it does, through MaySaveFile.
#include <string>

#include "shared/SideFiles.h"

namespace tavrin {

// Save As with its dialog. wholeRecord forces the whole record (the close-time question); otherwise
// a zoomed record writes the zoomed range. True when a file was written.
bool RunFileSaveAs(bool wholeRecord);

// The files the program works from, which no other save may change under any name: the record on
// screen's RRI file and the event markers and patient record read with it.
shared::TSaveGuard RecordOnScreenGuard();
// Whether a file that holds no record (`what`: "results", "bitmap") may be written as path, chosen in
// a file dialog that asked nothing: a side file's name, a file of the record on screen, a read-only
// file or a folder is refused with a message; over another existing file the save's own question asks.
// True when the save may go ahead.
bool MaySaveFile(const std::string& path, const std::string& what);
// Reports printed to a PDF file go through MaySaveFile.
void RegisterSaveChecks();

} // namespace tavrin
