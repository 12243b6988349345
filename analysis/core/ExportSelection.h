#pragma once
// The results export selection as the system file stores it: one "0"/"1" character per item of a
// group. One mapping for the start-up reader and the export settings dialog.
#include <array>
#include <cstddef>
#include <string>

namespace tavrin {

// Flags from a group's text ("1" on, anything else off; missing characters count as off) and back.
// `first` is the flag index of the text's first character: 0 for the file information, else 1.
template <std::size_t N> void FlagsFromText(const std::string& text, std::array<bool, N>& flags, int first) {
    for (std::size_t k = 0; k + static_cast<std::size_t>(first) < N; ++k)
        flags[k + static_cast<std::size_t>(first)] = k < text.size() && text[k] == '1';
}
template <std::size_t N> std::string TextFromFlags(const std::array<bool, N>& flags, int first) {
    std::string t;
    for (std::size_t k = static_cast<std::size_t>(first); k < N; ++k) t += flags[k] ? '1' : '0';
    return t;
}

// The eight program-wide flag arrays from their texts, and the texts from the flags.
void ExportFlagsFromTexts();
void ExportTextsFromFlags();

} // namespace tavrin
