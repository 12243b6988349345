#pragma once
// Colours of the option sets: 0x00BBGGRR values, or a system colour 0x800000nn by its index.
#include <cstdint>

#include <QColor>

namespace tavrin {

QColor OptionColor(int32_t value);

} // namespace tavrin
