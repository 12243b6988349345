// The XY and X axis-limit dialogs: greying by their boxes and the X dialog's refusals.
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "analysis/frame/XYscDlg.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"

using namespace tavrin;

TEST(XYscDlg, BoxesGreyTheirRows) {
    TXYscDlgForm d;
    EXPECT_EQ(d.windowTitle(), "XY Axis Scale");
    d.CheckXAxisAuto->setChecked(true);
    d.CheckYAxisAuto->setChecked(false);
    d.show();
    EXPECT_FALSE(d.XminEdit->isEnabled());
    EXPECT_FALSE(d.XmaxEdit->isEnabled());
    EXPECT_TRUE(d.YminEdit->isEnabled());
    EXPECT_TRUE(d.YmaxEdit->isEnabled());
    d.CheckYAxisAuto->click();
    EXPECT_FALSE(d.YminEdit->isEnabled());
    d.CheckXAxisAuto->click();
    EXPECT_TRUE(d.XmaxEdit->isEnabled());
    EXPECT_DOUBLE_EQ(d.XmaxEdit->maximum(), 500);
    EXPECT_DOUBLE_EQ(d.YmaxEdit->maximum(), 100);
    d.hide();
}

TEST(XscDlg, RefusesEntriesOutOfRange) {
    testing_support::ScriptedUi ui;
    TXscDlgForm d;
    EXPECT_EQ(d.windowTitle(), "X Axis Scale");
    d.CheckXAuto->click();
    EXPECT_FALSE(d.maxEdit->isEnabled());
    d.CheckXAuto->click();
    EXPECT_TRUE(d.minEdit->isEnabled());
    d.maxEdit->setText("0");
    d.minEdit->setText("5");
    d.OKBtn->click();
    EXPECT_EQ(ui.lastText(), "Invalid MAXIMUM entry!");
    d.maxEdit->setText("100");
    d.minEdit->setText("20000");
    d.OKBtn->click();
    EXPECT_EQ(ui.lastText(), "Invalid MINIMUM entry!");
    EXPECT_EQ(ui.messages.size(), 2u);
}
