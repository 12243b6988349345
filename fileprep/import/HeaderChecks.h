#pragma once
// Whether a chosen file can be of the format picked in the open dialog, decided from its first bytes,
// first lines or length before the reader window opens, and the values some checks leave for the
// reader (the CSV separator and column count, the Mortara sampling rate and line layout, the number
// of enabled DSI channels). Every check reads through a byte source and tests each count, offset and
// length against the source's size, so a truncated or foreign file is refused, never read past.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "fileprep/import/ByteSource.h"

namespace pramo {

enum class TCheckVerdict {
    Accepted,
    Refused,  // the wrong-format message (phrase, note), then the open dialog again
    TooShort, // an information box with `info`, then the open dialog again
    OtherExtension, // a file of another extension under an EDF entry: says what the entry takes
    CannotOpen, // an error box with `info` (the file and the system's reason), then the open dialog again
};

struct THeaderCheck {
    TCheckVerdict verdict = TCheckVerdict::Refused;
    std::string phrase; // the format's phrase, or the variant the check chose
    std::string note;   // line under the phrase; empty for none
    std::string info;   // text of a TooShort verdict

    // Values left for the reader windows.
    char CsvSeparator = 0;
    std::uint8_t ColumnCount = 0;
    double WorkDouble = 0;
    std::int32_t MorSamplingRate = 0;
    std::uint8_t MorIncrementLine = 0;
    std::uint8_t MorValuesPerLine = 0;
    std::uint8_t AdcChannelCount = 0;
    std::string SignalFilePath; // MIT: the signal file found beside the header

    bool accepted() const { return verdict == TCheckVerdict::Accepted; }
};

// Finds a file named `name` in `folder` without regard to letter case; its full path or nothing.
using TFileFinder = std::function<std::optional<std::string>(const std::string& folder, const std::string& name)>;
std::optional<std::string> FindFileNoCase(const std::string& folder, const std::string& name);

struct TCheckContext {
    std::string fileName; // name (or path) of the chosen file: EDF extension, ADC channel digit
    std::string folder;   // its folder, where an MIT header's signal file must lie
    TFileFinder findFile = FindFileNoCase;
};

THeaderCheck CheckRecordingHeader(int code, const ByteSource& src, const TCheckContext& context);

// Why a file is no EDF recording by the check of its header's version and signal count (the EDF
// entries' check above), and which of them failed; an empty text for one that is.
struct TEdfHeaderFault {
    enum class Part { None, Length, Version, SignalCount };
    Part part = Part::None;
    std::string text;
};
TEdfHeaderFault EdfHeaderFault(const ByteSource& src);

// What a file is when an entry that names its extension (not the binary, text or any-name entries,
// which take any file) takes its header: "a European Data Format (EDF/EDF+) recording", or "".
std::string RecordingKindOf(const std::string& path);

// The note of every format's refusal of a file of 0 bytes.
inline constexpr const char* kEmptyFileNote = "The file is empty.";

// Why an AcqKnowledge file of the older layout written on a Macintosh (high byte first) is refused.
inline constexpr const char* kAcqMacintoshRefusal =
    "The file is in Macintosh byte order (high byte first), which this reader does not read.";

// True when `word` stands in `line` bounded on each side by a blank or an end of the line.
bool HoldsWord(std::string_view line, std::string_view word);
// A header field as the file writes it, for a message: every byte outside printable ASCII (blank to
// '~') is shown as its hexadecimal value in angle brackets ("0<8F>.15.00"), so that a byte the
// screen would not show, or would show as another character, is seen.
std::string VisibleBytes(std::string_view field);

} // namespace pramo
