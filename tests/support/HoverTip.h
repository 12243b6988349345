#pragma once
// The tool tip a widget shows when the pointer rests on it: the tool-tip event a hover sends, then the
// tip the widget holds, without a paint, an expose or a timer.
#include <QApplication>
#include <QHelpEvent>
#include <QString>
#include <QWidget>

namespace testing_support {

inline QString hoverTip(QWidget& w) {
    const QPoint at(w.width() / 2, w.height() / 2);
    QHelpEvent hover(QEvent::ToolTip, at, w.mapToGlobal(at));
    QApplication::sendEvent(&w, &hover);
    return w.toolTip();
}

} // namespace testing_support
