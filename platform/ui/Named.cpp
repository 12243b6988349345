#include "platform/ui/Named.h"

#include <algorithm>

#include <QAction>
#include <QActionEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>

namespace platform::ui {

namespace {
class EmptyMenuHider : public QObject {
public:
    explicit EmptyMenuHider(QMenu* menu) : QObject(menu), menu_(menu) {
        menu->installEventFilter(this);
        update();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const auto t = e->type();
        if (t == QEvent::ActionAdded || t == QEvent::ActionRemoved || t == QEvent::ActionChanged) update();
        return false;
    }

private:
    void update() {
        const QList<QAction*> items = menu_->actions();
        const bool any = std::any_of(items.begin(), items.end(),
                                     [](const QAction* a) { return a->isVisible() && !a->isSeparator(); });
        QAction* title = menu_->menuAction();
        if (!any && title->isVisible()) {
            title->setVisible(false);
            hidden_ = true;
        } else if (any && hidden_) {
            hidden_ = false;
            title->setVisible(true);
        }
    }
    QMenu* menu_;
    bool hidden_ = false;
};
} // namespace

void hideWhileEmpty(QMenu* menu) {
    new EmptyMenuHider(menu);
}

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
