#include "platform/ui/Named.h"

#include <QAction>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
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

QAction* addNamedAction(std::map<QString, QAction*>& into, QMenu* menu, const QString& name, const QString& caption,
                        const QKeySequence& key) {
    auto* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    into[name] = a;
    return a;
}

} // namespace platform::ui
