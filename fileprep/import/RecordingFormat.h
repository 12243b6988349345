#pragma once
// The 23 recording formats that Pramo opens: their codes, their entries in the open dialog's filter
// and in the Default Input Format menu, the handler each code goes to, the wrong-format texts, and
// the options each format keeps in its own section of the system configuration file, with the
// reading and writing of those keys. Texts are Windows-1252 (the trademark sign is byte 0x99).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fileprep/core/FormatCodes.h"
#include "fileprep/core/Variable.h"
#include "platform/ini/IniFile.h"

namespace pramo {

constexpr int kFormatCount = 23;

struct TFormatInfo {
    TRecordingFormat code;
    const char* enumerator;   // "rfEdf"
    int filterIndex;          // 1-based entry of the open dialog's filter
    const char* entryText;    // filter entry; for codes 2 and 5 the text before the extension
    const char* pattern;      // for codes 2 and 5 "*." and the extension follows
    const char* menuItem;     // "w5"
    const char* menuCaption;  // the Default Input Format item's own caption
    const char* section;      // section of the source folder key
    const char* sourceDirKey; // "source directory" or the [System] key of codes 1 and 2
    const char* handler;      // "EDFEuropedataformat1Click"
    const char* captionPrefix;// reader window caption before the file name ("" where the handler has none)
    const char* phrase;       // between "Selected file is not " and " compatible file"
    std::array<const char*, 4> examples; // standard, long-term, small-animal, small-animal long-term
};

// Indexed by code 1..23; nullptr outside.
const TFormatInfo* FormatInfo(int code);
// The format of a 1-based filter index; nullptr outside 1..23.
const TFormatInfo* FormatOfFilterIndex(int filterIndex);
// The format set by a menu item name ("w0".."w22"); nullptr for another name.
const TFormatInfo* FormatOfMenuItem(const std::string& item);

// "|"-joined filter: entry text, "|", pattern, for the 23 entries in filter order. The binary and
// text entries show their extension in capitals in the text and as stored in the pattern.
std::string BuildOpenFilter(const std::string& binaryExt, const std::string& textExt);

// The open dialog's 23 entries in filter order, each its text followed by its patterns in both
// letter cases in parentheses (the dialog shows the text alone).
std::vector<std::string> OpenDialogFilters(const std::string& binaryExt, const std::string& textExt);

// The wrong-format message of a format: "Selected file is not " + phrase + " compatible file".
std::string WrongFormatText(const std::string& phrase);
// A file refused for its extension alone: names it and what the entry of `code` takes.
std::string OtherExtensionText(int code, const std::string& path);
// EDF-family refusal phrase by the file's extension: ".EDF" the EDF/EDF+ phrase, ".REC" the EDF90
// one, anything else none (the open dialog simply comes back).
std::optional<std::string> EdfRefusalPhrase(const std::string& fileName);
// Why a file named on the command line is not opened: it is no EDF recording (`reason`, a sentence
// of the EDF header check), and the command line opens only those.
std::string CommandLineRefusalText(const std::string& path, const std::string& reason);
// The example file of an edition (0 standard, 1 long-term, 2 small-animal, 3 small-animal
// long-term, 4 sibling product); empty when the format has none there.
std::string ExampleFileName(int code, int edition);

// TFormatOptions (program-wide, fileprep/core/Variable.h) are the settings a format keeps between
// runs. Which fields a format uses, under which keys and sections, is FormatKeys(code). Vitaport and
// Embla keep their shared [Converter] "delete source" in DeleteSource.

enum class TOptionField {
    SourceDir, DeleteSource, EcgChannel, EcgGain, ZeroAdjust, Invert, Filter, SamplingRate,
    OffsetInt, OffsetText, ChannelCount, LittleEndian, RriFormat, RriFirstLine, Format, Smooth,
};

struct TOptionKey {
    const char* section;
    const char* key;
    TOptionField field;
};

// The keys of a format in the order its handler writes them (codes 2..23; code 1 keeps its settings
// in [General] and [System], see AdcSplit.h).
const std::vector<TOptionKey>& FormatKeys(int code);
// Reads the keys present in the file; a missing key leaves its field as it was, and so does a value
// that is no number, which is named in `problems` with its key (ReadCfgNumberText). A "delete
// source" that is no number or lies outside 0..2 means keep (1).
void ReadFormatOptions(const platform::ini::IniFile& ini, int code, TFormatOptions& options,
                       std::vector<std::string>* problems = nullptr);
// Writes every key of the format: integers as integers, the gain and the EDF offset as the shortest
// decimal text, switches as booleans.
void WriteFormatOptions(platform::ini::IniFile& ini, int code, const TFormatOptions& options);

// The options a first start has, before any key is read. The gains map each format's usual full
// scale onto the sample file's +-2048, so a typical recording gives its beats at the defaults.
TFormatOptions DefaultFormatOptions(int code);

// A filter pattern with each of its patterns in capitals and in small letters: "*.S0*; *.POLY5" gives
// "*.S0* *.s0* *.POLY5 *.poly5".
std::string PatternsBothCases(const std::string& pattern);

// The folder the open dialog starts in for each format, by code (1 the ADC folder, 2 the ECG folder;
// codes 4 and 10 share one).
struct TSourceFolders {
    std::array<std::string, kFormatCount + 1> byCode;
    std::string& of(int code) { return byCode[static_cast<std::size_t>(code == rfEdf90 ? rfEdf : code)]; }
    const std::string& of(int code) const { return byCode[static_cast<std::size_t>(code == rfEdf90 ? rfEdf : code)]; }
};
// Reads every format's folder key; a missing key leaves the folder as it was.
void ReadSourceFolders(const platform::ini::IniFile& ini, TSourceFolders& folders);
// Writes every folder as the open command does after a file was chosen: the ADC and ECG folders in
// [System], the ECG folder again in [BIN Format], then each format's "source directory".
void WriteSourceFolders(platform::ini::IniFile& ini, const TSourceFolders& folders);

// The program-wide options of a format (codes 2..23; EDF90 shares EDF's); nullptr for others.
TFormatOptions* FormatOptionsOf(int code);
// The program-wide folder the open dialog starts in for a format (code 1 the ADC folder, code 2 the
// ECG folder); nullptr outside 1..23.
std::string* SourceFolderOf(int code);
// The folders of every format as they are now.
TSourceFolders CurrentSourceFolders();

// What a handler whose reader is not there says.
std::string NotYetOpenableText(int code);

// Codes whose files carry a start time.
bool FormatHasStartTime(int code);

} // namespace pramo
