#pragma once
// The texts of the notice for a file of the wrong format: which labels say what, for the chosen
// example file of the edition, whether it is present, and whether the chosen file is a placeholder
// standing in for an example that is not shipped. Both programs fill their notice window from it.
#include <string>
#include <string_view>

namespace shared {

struct TExLabels {
    std::string Label1, Label2, Label3, Label4, Label5;
    bool Label3Bold = false;
};

// exampleName empty: the edition has no example of this format. examplePath is where the example
// would lie, exampleReadable whether it is there; an example that is not there is named by that path.
TExLabels BuildExLabels(bool notePlaceholder, std::string_view formatName, std::string_view secondLine,
                        std::string_view exampleName, std::string_view examplePath, bool exampleReadable);

} // namespace shared
