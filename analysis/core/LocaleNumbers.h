#pragma once
// Numbers in the user's notation: the user's locale and its decimal separator.
#include <locale>
#include <string>

namespace tavrin {

// The decimal separator of a locale, and the user's locale (the C locale when the environment names
// one that is not installed).
std::locale UserLocale();
// Shortest general notation with up to 15 significant digits and the locale's decimal separator.
std::string FloatToLocaleText(double value, const std::locale& locale);
std::string FloatToLocaleText(double value);
// The decimal separator of the user's locale, for the few texts written in the user's notation.
char UserDecimalPoint();

} // namespace tavrin
