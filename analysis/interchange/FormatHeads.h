#pragma once
// Which foreign format a file's first bytes show, for the ways in that take a file as a record: a
// format is named only where its converter reads the lines and they are that format's lines, never
// for a line or two that a record's title or notes may hold as well.
#include <string_view>
#include <vector>

#include "analysis/core/Variable.h"
#include "analysis/interchange/ConvertCommon.h"

namespace tavrin {

struct TFormatHead {
    TInputFormat Format = 0;
    // lines: whole lines from the file's start; more: the file goes on past them.
    bool (*Claims)(std::string_view lines, bool more) = nullptr;
    // The entry's conversion of the lines with the settings its dialog starts from, any of them
    // where the dialog offers a choice the file does not make: the first converted.
    TConversion (*Reads)(std::string_view lines, bool more) = nullptr;
};
// The formats that show themselves, by format number.
const std::vector<TFormatHead>& FormatHeads();

// Whether the first bytes of a file (wholeFile: all of it) show the format: the recogniser the open
// command asks of each format.
bool ShowsFormat(const TFormatHead& format, std::string_view head, bool wholeFile);

// Whether the format's entry converts the first bytes into a record File > Open loads: a notice
// names the entry only then.
bool EntryLoadsHead(const TFormatHead& format, std::string_view head, bool wholeFile);

} // namespace tavrin
