#pragma once
// The Save As command of the main window: the file dialog, then the record written (RriFile.h).

namespace tavrin {

// Save As with its dialog. wholeRecord forces the whole record (the close-time question); otherwise
// a zoomed record writes the zoomed range. True when a file was written.
bool RunFileSaveAs(bool wholeRecord);

} // namespace tavrin
