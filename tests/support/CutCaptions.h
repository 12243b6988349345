#pragma once
// The captions a window shows cut: every visible label and button narrower than its text needs.
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

namespace testing_support {

inline std::vector<std::string> cutCaptions(QWidget& window) {
    std::vector<std::string> cut;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        else continue;
        if (!w->isVisibleTo(&window) || text.isEmpty()) continue;
        if (w->width() < w->minimumSizeHint().width())
            cut.push_back(text.toStdString() + ": " + std::to_string(w->width()) + " of " +
                          std::to_string(w->minimumSizeHint().width()) + " pixels");
    }
    return cut;
}

} // namespace testing_support
