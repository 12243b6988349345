#pragma once
// Which foreign format a file's first bytes show, for the ways in that take a file as a record: a
// format is named only where its converter reads the lines and they are that format's lines, never
// for a line or two that a record's title or notes may hold as well.
#include <string_view>
#include <vector>

#include "analysis/core/Variable.h"

namespace tavrin {

struct TFormatHead {
    TInputFormat Format = 0;
    // lines: whole lines from the file's start; more: the file goes on past them.
    bool (*Claims)(std::string_view lines, bool more) = nullptr;
};
// The formats that show themselves, by format number.
const std::vector<TFormatHead>& FormatHeads();

// Whether the first bytes of a file (wholeFile: all of it) show the format: the recogniser the open
// command asks of each format.
bool ShowsFormat(const TFormatHead& format, std::string_view head, bool wholeFile);

} // namespace tavrin
