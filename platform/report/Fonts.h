#pragma once
// The layouts name Windows fonts (Arial, Times New Roman, Courier New, MS Sans Serif, News Gothic
// MT, Arial Narrow...). Where a named font is not installed it is replaced by an installed font of
// the same metrics (Liberation Sans, Serif, Mono, Sans Narrow), so texts keep their widths.
#include <string_view>

#include <QString>

namespace platform::report {

// The family to use for a family a layout names: the family itself when installed, else its
// metric-compatible stand-in, else the best installed sans-serif face.
QString resolveFontFamily(std::string_view family);

// Registers the stand-ins with QFont as substitutions, so that widgets asking for "Arial" get the
// same face as the reports. Safe to call more than once.
void installFontSubstitutes();

} // namespace platform::report
