#pragma once
// A dialog handler for the scripted prompter: the user looks at the dialog and clicks its Continue
// button ("OKBtn") without changing anything in it.
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "support/Settle.h"

namespace testing_support {

// Returns the modal result the click left.
inline int continueAsShown(QDialog& dialog) {
    dialog.show();
    settle();
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"));
    EXPECT_NE(ok, nullptr) << dialog.metaObject()->className() << " has no Continue button";
    if (ok) QTest::mouseClick(ok, Qt::LeftButton);
    const int result = dialog.result();
    dialog.hide();
    return result;
}

} // namespace testing_support
