#pragma once
// Types text into a widget key by key as a keyboard layout with those letters would: QTest's
// keyClicks takes ASCII only and stops on any other letter.
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testing_support {

inline void typeLetters(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace testing_support
