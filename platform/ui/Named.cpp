#include "platform/ui/Named.h"

#include <QMdiSubWindow>
#include <QMetaObject>

namespace platform::ui {

void closeDeferred(QWidget* window) {
    QMetaObject::invokeMethod(
        window,
        [window] {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
                sub->setAttribute(Qt::WA_DeleteOnClose);
                sub->close();
            } else {
                window->hide();
                window->deleteLater();
            }
        },
        Qt::QueuedConnection);
}

} // namespace platform::ui
