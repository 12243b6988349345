#pragma once
// Getting a record into the program: the input formats of the open dialog and the format menu,
// their converters, the RRI content test, and the load that fills the program-wide data. The main
// window's slots call these and then redraw; nothing here draws.
//
// What the main window calls:
//   File > Open, tool button Open, an analysis window's Open  -> RunFileOpen (hide the intro panels
//                                                               first)
//   an entry of "Recent Files"                                -> OpenRecentFile
//   command line at start-up                                  -> OpenCommandLineFile
//   reload of the current record (the data editor's Cancel)    -> ReloadRecordFile
//   format items w0..w20                                      -> FormatItemClick, then RunFileOpen
//                                                               when it returns true
//   start-up and after any of the above                       -> DefaultFormatItem (the item to tick)
// When a TLoadOutcome says Loaded, the window resets the cross-hair, clears the time-segment marks,
// turns paging off, sets the caption, ticks "Actual Time"/"Elapsed Time", shows or hides the marker
// bar and enables "Show Event Markers" (released, unticked) when MarkerFileExists, rebuilds the
// "Recent Files" menu from HistoryList() and draws the tachogram (which also counts the segments).
// When it does not say Loaded, the window changes nothing.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/RriFile.h"
#include "analysis/core/Variable.h"

namespace tavrin {

constexpr int kInputFormatCount = 21;
constexpr TInputFormat kRriFormat = 1;
constexpr TInputFormat kFreezeFramerFormat = 8; // evenly spaced beats, taken over without resampling
constexpr TInputFormat kExcelFormat = 14;
constexpr TInputFormat kTextFormat = 21;
// The MS-Excel entry as the open dialog lists it (Windows-1252).
constexpr const char* kExcelEntry = "MS-Excel\x99 files(*.CSV)";

struct TInputFormatEntry {
    TInputFormat Number = 0;
    std::string Description; // open dialog filter entry
    std::string Pattern;     // "*.RRI"
    std::string Caption;     // menu item w(Number - 1) of "Default Input File Format"
    std::string Converter;   // name of the converter routine; empty for RRI files
    std::string Phrase;      // how the incompatible-file notice names the format
    bool ItemOpensDialog = true;
};

// Elements 1..21 (element 0 unused). The two extensions are the configurable ones of the
// Finometer and the generic text formats.
std::array<TInputFormatEntry, kInputFormatCount + 1> InputFormatTable(const std::string& finometerExtension,
                                                                      const std::string& textFileExtension);
// The open dialog's filters, one per filter index 1..21.
std::vector<std::string> OpenDialogFilters(const std::string& finometerExtension,
                                           const std::string& textFileExtension);
// The same as one text: description "|" pattern, entries joined by "|".
std::string OpenDialogFilterText(const std::string& finometerExtension, const std::string& textFileExtension);

// ---- Converters ---------------------------------------------------------------------------------

struct TConvertResult {
    bool Retry = true;   // not of this format, or the user cancelled: show the open dialog again
    std::string RriPath; // the RRI file written, when not Retry
    shared::TDateOrder DateOrder = shared::TDateOrder::Unknown; // of the date in its first line
};
using TConverter = std::function<TConvertResult(const std::string& sourcePath, TInputFormat format)>;

// Installs the converter of a format 2..21; an empty function removes it.
void SetConverter(TInputFormat format, TConverter converter);
bool HasConverter(TInputFormat format);

// Whether a file's first bytes (up to kRecogniseBytes) are surely of a format 2..21, installed
// beside its converter. A file one of them claims is refused under the RRI entry, which names the
// entry that reads it; an empty function removes it.
constexpr std::size_t kRecogniseBytes = std::size_t(1) << 20;
using TFormatRecogniser = std::function<bool(std::string_view head)>;
void SetRecogniser(TInputFormat format, TFormatRecogniser recognise);
// The first format whose recogniser claims the head; 0 when none does.
TInputFormat RecognisedFormat(std::string_view head);

// What the main window does around a long conversion: hide the chart, its panel and the tool bar
// and show the progress bar (Begin), move the bar (Progress, percent 0..100), and put everything
// back (End). The open command calls End after every converter call, also after a fault.
struct TConversionView {
    std::function<void()> Begin;
    std::function<void(int percent)> Progress;
    std::function<void()> End;
};
void SetConversionView(TConversionView view);
void ConversionBegin();
void ConversionProgress(int percent);
void ConversionEnd();

// ---- Default input format -----------------------------------------------------------------------

// Writes one [System] value of the system configuration ("Data directory", "default format").
using TSystemValueWriter = std::function<void(const std::string& key, const std::string& value)>;

// Keeps InputFormat within 1..21, writes it as [System] "default format" and returns the index
// 0..20 of the format item to tick (all others unticked).
int DefaultFormatItem(const TSystemValueWriter& write);
// Item w<item> chosen: InputFormat := item + 1 and the default written. True when File > Open
// follows (every item but the Burdick and Mini Mitter ones).
bool FormatItemClick(int item, const TSystemValueWriter& write);

// ---- Loading ------------------------------------------------------------------------------------

struct TLoadOutcome {
    bool Loaded = false;            // a new record is in the program-wide data
    bool Refused = false;           // the file was no usable RRI file (the notice was shown)
    std::string Caption;            // window caption: ProgramTitle + " - " + DataFileName
    bool MarkerBarVisible = false;  // markers read, the file exists and ShowMarkers
    bool ActualTimeChecked = false; // "Actual Time" ticked, else "Elapsed Time"
};

// Loads the RRI file path into the program-wide data. The file is read whole first; a file that
// cannot be read or is refused leaves the previous record, the names and the recent list as they
// were. format 8 takes the beats over as the resampled series.
TLoadOutcome LoadRecordFile(const std::string& path, TInputFormat format);

struct TOpenContext {
    std::string FinometerExtension = "OUT";
    std::string TextFileExtension = "TXT";
    TSystemValueWriter WriteSystemValue; // may be empty
};

// File > Open: the dialog (filter index = InputFormat, folder = DataFolder), the converter of the
// chosen format, the content test and the load. A refused file shows the incompatible-file notice
// and the dialog again; Cancel ends. A converter that fails (a read error, an unexpected fault)
// costs a message naming the file and the cause, and the dialog comes again.
TLoadOutcome RunFileOpen(const TOpenContext& context);

// RriFileName read again with InputFormat (the data editor's Cancel): refused as Recent Files
// refuses a file that is no record (it may have been replaced since it was opened), else loaded.
TLoadOutcome ReloadRecordFile();

// An entry of "Recent Files": refused as File > Open's RRI entry refuses it (RefusedAsRri), else
// loaded as an RRI file; InputFormat := 1.
TLoadOutcome OpenRecentFile(const std::string& path);

// The command line: all arguments joined by blanks name an RRI file, refused or loaded as by Recent
// Files, without conversion; DataFolder becomes its folder. Nothing happens when the first argument
// is empty.
TLoadOutcome OpenCommandLineFile(const std::vector<std::string>& args);

// What File > Open's RRI entry looks at before it reads a file: a format that another entry reads
// (named with that entry), else the content test. True when the file is refused; the notice was
// shown.
bool RefusedAsRri(const std::string& path);

// The notice for a chosen file that is no RRI file. A reason that finds a table of another program
// is followed by the entry of the open dialog that reads such tables (table), where one does, and
// the column of its intervals, where it holds a heart's.
void ShowIncompatibleRriNotice(const std::string& chosenPath, const std::string& reason = "",
                               TTableReader table = TTableReader::None, const TTableColumn& column = {});

} // namespace tavrin
