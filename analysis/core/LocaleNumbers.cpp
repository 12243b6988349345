/*
 * Writes numbers with the decimal separator of the user's locale, falling back to the classic
 * locale when the user's can't be built.
 */
#include "analysis/core/LocaleNumbers.h"

#include <charconv>
#include <exception>
#include <system_error>

namespace tavrin {

std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::exception&) {
        return std::locale::classic();
    }
}

std::string FloatToLocaleText(double value, const std::locale& locale) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    // A failed conversion gives an empty text.
    std::string s(buf, ec == std::errc() ? end : buf);
    const char point = std::use_facet<std::numpunct<char>>(locale).decimal_point();
    // Only the point is exchanged and no thousands separators are added: with a comma locale
    // 1234.5 becomes 1234,5.
    for (char& c : s)
        if (c == '.') c = point;
    return s;
}

std::string FloatToLocaleText(double value) {
    return FloatToLocaleText(value, UserLocale());
}

char UserDecimalPoint() {
    // Looked up once, so a later change of locale is not seen here.
    static const char point = std::use_facet<std::numpunct<char>>(UserLocale()).decimal_point();
    return point;
}

} // namespace tavrin
