#include "analysis/core/Notation.h"

#include <cctype>
#include <locale>

#include "analysis/core/LocaleNumbers.h"

namespace tavrin {

namespace {
// The user's locale as it is now (the program and its tests may change the environment).
template <class F> char fromLocale(F pick, char fallback) {
    const char c = pick(std::use_facet<std::numpunct<char>>(UserLocale()));
    return std::isprint(static_cast<unsigned char>(c)) && c != ' ' ? c : fallback;
}
} // namespace

char SystemDecimalSeparator() {
    return fromLocale([](const std::numpunct<char>& n) { return n.decimal_point(); }, '.');
}

char SystemThousandsSeparator() {
    return fromLocale([](const std::numpunct<char>& n) { return n.thousands_sep(); }, ',');
}

std::string InNotation(std::string text, char separator) {
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '.' && digit(text[i - 1]) && digit(text[i + 1])) text[i] = separator;
    return text;
}

} // namespace tavrin
