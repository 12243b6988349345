/*
 * Chooses the sentences of the wrong-format notice and the label each goes into. The cases are a
 * placeholder file, a format with an example, present or not, and a format without one. Labels
 * that a case does not set stay empty.
 */
#include "shared/ExampelLabels.h"

#include "platform/sys/PathText.h"

namespace shared {

TExLabels BuildExLabels(bool notePlaceholder, std::string_view formatName, std::string_view secondLine,
                        std::string_view exampleName, std::string_view examplePath, bool exampleReadable) {
    TExLabels l;
    if (notePlaceholder) {
        l.Label3 = "The example file is not included in the downloaded package.";
        l.Label3Bold = true;
        // With an example name the code goes on: Label3 gets a new sentence below, while
        // Label3Bold stays set.
        if (exampleName.empty()) return l;
    }
    if (!exampleName.empty()) {
        // With a second line the sentence runs on into Label2, so the full stop is left off here.
        const std::string endMark = secondLine.empty() ? "." : "";
        if (!notePlaceholder)
            l.Label1 = "Selected file is not " + std::string(formatName) + " compatible file" + endMark;
        l.Label2 = std::string(secondLine);
        if (exampleReadable) {
            l.Label3 = "The file format should be identical to the format of the example file:";
            l.Label4 = platform::sys::pathInText(examplePath) + ".";
        } else {
            l.Label3 = "The file format should be identical to the format of the example file.";
            l.Label4 = "For technical reasons the full example file is not included in the downloaded package.";
            l.Label5 = "Where the example file belongs: " + platform::sys::pathInText(examplePath) + ".";
        }
        return l;
    }
    // Without an example the format sentence moves to Label2, and Label1 stays empty.
    l.Label2 = "Selected file is not " + std::string(formatName) + " compatible file.";
    // The reason is said whether or not the edition has an example of the format.
    l.Label3 = std::string(secondLine);
    l.Label4 = "The example file is not included in the downloaded package.";
    return l;
}

} // namespace shared
