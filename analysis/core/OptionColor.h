#pragma once
// Colours of the option sets: 0x00BBGGRR values, or a system colour 0x800000nn by its index.
#include "shared/OptionControls.h"

namespace tavrin {

using shared::OptionColor;

} // namespace tavrin
