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
    bool LinkVisible = false;
    std::string LinkCaption; // "click here." when the link is shown
    std::string LinkTarget;  // link prefix + example name
};

// exampleName empty: the edition has no example of this format. examplePath is where the example
// would lie, exampleReadable whether it is there.
TExLabels BuildExLabels(bool notePlaceholder, std::string_view formatName, std::string_view secondLine,
                        std::string_view exampleName, std::string_view examplePath, bool exampleReadable,
                        std::string_view linkPrefix);

// The maker's web address of the example files (a build setting), the example name goes after it.
std::string ExampleLinkPrefix();

} // namespace shared
