#include <gtest/gtest.h>

#include <string>

#include "shared/TextPadding.h"

using shared::WithoutPadding;

TEST(TextPadding, CutsOnlyPaddingAfterTheLastLine) {
    using namespace std::string_literals;
    struct Case {
        std::string in, out;
    } const cases[] = {
        {"800\n810\n", "800\n810\n"},                     // no padding: whole
        {"800\n810\n  \n", "800\n810\n  \n"},             // blanks and line ends alone are its own
        {"800\n810\n\0\0\0"s, "800\n810\n"},              // NUL bytes
        {"800\r\n810\r\n\x1a\0\0"s, "800\r\n810\r\n"},    // end-of-file mark, then NULs
        {"800\r\n810\x1a\r\n"s, "800\r\n810"},            // the mark closes the last line
        {"800\r810\r\0"s, "800\r810\r"},                  // CR line ends
        {"800\n\0\0810\n"s, "800\n\0\0810\n"s},           // text after the NULs: not padding
        {"\0\0\0"s, ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(WithoutPadding(c.in)), c.out) << c.in.size();
}
