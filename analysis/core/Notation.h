#pragma once
// The user's number notation. Reports and the memory figures are written the way the user's locale
// writes numbers; exports, option files and windows keep the point.
#include <string>

namespace tavrin {

// The decimal separator of the user's locale ('.' when the locale cannot be read).
char SystemDecimalSeparator();
// The thousands separator of the user's locale (',' when the locale cannot be read or has none).
char SystemThousandsSeparator();
// `text` with each decimal point that stands between two digits written as `separator`; other
// points (an abbreviation, the end of a sentence) stay.
std::string InNotation(std::string text, char separator);

} // namespace tavrin
