#include <gtest/gtest.h>

#include "platform/ui/Ui.h"

using platform::ui::fromAnsi;
using platform::ui::toAnsi;

// Windows-1252: 0x99 is the trade mark sign, 0x80 the euro sign, 0xE9 e-acute (as Latin-1).
TEST(Ansi, RoundTripsWindows1252) {
    const std::string bytes = "Velantrix\x99 \x80 caf\xE9";
    const QString q = fromAnsi(bytes);
    EXPECT_EQ(q, QString::fromUtf8("Velantrix\u2122 \u20ac caf\u00e9"));
    EXPECT_EQ(toAnsi(q), bytes);
}
