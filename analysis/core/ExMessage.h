#pragma once
// The notice for a file that is not of the chosen format: the beep, the edition's example file of
// the format (or where to download it), shown in the notice window. Converters pass the format's
// description and the example names of the five editions.
#include <string>

namespace tavrin {

// Example names for the edition letters 'a', 'b', 'f', 'g', 'k'; empty: the edition has none.
struct TExampleNames {
    std::string A, B, F, G, K;
};

struct TNoticeArgs {
    std::string FormatName; // with its article: "a Polar™ format"
    std::string SecondLine; // optional second bold line
    TExampleNames Examples;
};

// True when the name before the last '.' ends in "NOTE": a placeholder for an example not shipped.
bool IsNotePlaceholder(const std::string& path);

// The example name of the edition in force.
std::string EditionExample(const TExampleNames& names);

// Shows the notice for the chosen file sourcePath.
void ExMessage(bool notePlaceholder, const TNoticeArgs& args);
inline void ExMessage(const std::string& sourcePath, const TNoticeArgs& args) {
    ExMessage(IsNotePlaceholder(sourcePath), args);
}

} // namespace tavrin
