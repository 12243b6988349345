// A label that shows a long text cut gives the whole text in its tool tip: the tip follows the text
// and the width as they change, before any paint (hovering right after a change shows the new tip).
#include <gtest/gtest.h>

#include <QToolTip>

#include "platform/ui/Layouts.h"
#include "support/HoverTip.h"

TEST(ElidedLabel, TheTipFollowsTextAndWidthOnAHiddenLabel) {
    platform::ui::ElidedLabel label;
    const QString longText(100, QLatin1Char('W')); // far wider than 200 pixels in any font
    const struct {
        const char* name;
        QString text;
        int width;
        bool tipped;
    } steps[] = {
        {"long text", longText, 200, true},
        {"short text", QStringLiteral("ab"), 200, false},
        {"long text again", longText, 200, true},
        {"widened to hold it", longText, 20000, false},
        {"narrowed", longText, 200, true},
        {"emptied", QString(), 200, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        label.setText(s.text);
        label.resize(s.width, 20);
        ASSERT_FALSE(label.isVisible()); // nothing was painted
        const QString want = s.tipped ? s.text : QString();
        EXPECT_EQ(label.shownTip(), want);
        // What hovering asks the label, answered from the state of the moment.
        EXPECT_EQ(testing_support::hoverTip(label), want);
    }
    QToolTip::hideText();
}
