#include "support/RealDialogs.h"

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/ui/Ui.h"

namespace testing_support {

namespace {

// Polls until a modal widget of type T is up, then hands it to `act`; gives up after ~10 s so a
// dialog that never opens fails the test instead of hanging it.
template <class T> void whenModal(std::function<void(T&)> act, int triesLeft = 1000) {
    QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            act(*w);
            return;
        }
        if (triesLeft > 0) whenModal<T>(std::move(act), triesLeft - 1);
    });
}

} // namespace

void playNextFileDialog(FileDialogPlay& play) {
    whenModal<QFileDialog>([&play](QFileDialog& dlg) {
        play.seen = true;
        play.shownFilters = dlg.nameFilters();
        play.shownFolder = dlg.directory().absolutePath();
        auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (combo) play.shownEntry = combo->currentIndex() + 1;
        if (combo && play.entry > 0) {
            QTest::keyClick(combo, Qt::Key_Home);
            for (int i = 1; i < play.entry; ++i) QTest::keyClick(combo, Qt::Key_Down);
        }
        if (play.path.empty()) {
            dlg.reject();
            return;
        }
        // The dialog enables its button for names its model has listed; the model reads the folder
        // in the background, so the name is given once the listing is there. It is set rather than
        // typed: typing opens the completer's popup, which takes the Return meant for the dialog.
        const QString path = platform::ui::fromPath(play.path);
        if (auto* model = dlg.findChild<QFileSystemModel*>()) {
            const QString folder = QFileInfo(path).absolutePath();
            // A listing that never comes shows as a disabled button below.
            (void)QTest::qWaitFor([&] { return !QFileInfo::exists(path) || model->index(path).isValid()
                                               || !model->index(folder).isValid(); }, 5000);
        }
        dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        auto* buttons = dlg.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QAbstractButton* accept = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!accept && buttons) accept = buttons->button(QDialogButtonBox::Save);
        if (accept && QTest::qWaitFor([accept] { return accept->isEnabled(); }, 5000))
            QTest::mouseClick(accept, Qt::LeftButton);
        // A file dialog that stays open (file not accepted) would block the test: give up on it.
        QTimer::singleShot(2000, &dlg, [&dlg] {
            if (dlg.isVisible()) dlg.reject();
        });
    });
}
namespace {
// Queued, the click comes after the caller has set up what follows it.
void answerBox(QMessageBox& box, MessageBoxPlay& play, bool queued = false) {
    play.seen = true;
    play.shown = box.text();
    play.shownText = platform::ui::toAnsi(box.text());
    if (!play.picture.empty()) box.grab().save(QString::fromStdString(play.picture));
    if (play.button.empty()) {
        if (queued) QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
        else QTest::keyClick(&box, Qt::Key_Escape);
        return;
    }
    for (auto* b : box.buttons())
        if (QString(b->text()).remove('&') == QString::fromStdString(play.button).remove('&')) {
            if (queued) QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
            else QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    box.reject();
}

void playBoxFrom(std::vector<MessageBoxPlay>& plays, std::size_t next) {
    if (next >= plays.size()) return;
    whenModal<QMessageBox>([&plays, next](QMessageBox& box) {
        answerBox(box, plays[next], true);
        // Looked for once this box has gone (the click runs first), also when it opens from the click.
        playBoxFrom(plays, next + 1);
    });
}
} // namespace

void playNextMessageBox(MessageBoxPlay& play) {
    whenModal<QMessageBox>([&play](QMessageBox& box) { answerBox(box, play); });
}

void playMessageBoxes(std::vector<MessageBoxPlay>& plays) { playBoxFrom(plays, 0); }

void playNextDialog(std::function<void(QDialog&)> act) {
    whenModal<QDialog>([act = std::move(act)](QDialog& d) mutable {
        if (qobject_cast<QMessageBox*>(&d) || qobject_cast<QFileDialog*>(&d)) {
            playNextDialog(std::move(act));
            return;
        }
        act(d);
    });
}

} // namespace testing_support
