#include "support/RealDialogs.h"

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/ui/Ui.h"

namespace testing_support {

namespace {

const ::testing::TestInfo* currentTest() { return ::testing::UnitTest::GetInstance()->current_test_info(); }

QString describe(QWidget& w) {
    QString d = QString::fromLatin1(w.metaObject()->className());
    if (!w.windowTitle().isEmpty()) d += " \"" + w.windowTitle() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(&w)) d += " saying \"" + box->text() + "\"";
    if (auto* files = qobject_cast<QFileDialog*>(&w)) d += " in " + files->directory().absolutePath();
    return d;
}

// Closes every modal window and popup that comes up until the test that armed it ends: after a wait
// has failed nobody answers them, and the program under test sits in their loops.
void closeStrays(const ::testing::TestInfo* test) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, test] {
        if (currentTest() != test) {
            timer->deleteLater();
            return;
        }
        if (QWidget* p = QApplication::activePopupWidget()) p->close();
        if (QWidget* m = QApplication::activeModalWidget()) {
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
            else m->close();
        }
    });
    timer->start(100);
}

// Every modal window: a box, a file dialog or a dialog of the program's own that nobody answers
// holds the program in its loop for ever. Counted in ticks of the event loop while the program is not
// busy, so that a dialog the program computes behind (busy cursor, or the loop held by the work) is
// not taken for one left standing.
void checkUnanswered() {
    static QPointer<QWidget> standing;
    static int idleTicks = 0;
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible()) {
        standing = nullptr;
        return;
    }
    if (m != standing || platform::ui::busyDepth() > 0) {
        standing = m;
        idleTicks = 0;
        return;
    }
    if (++idleTicks * kUnansweredWatchTickMs < kUnansweredDialogMs) return;
    ADD_FAILURE() << describe(*m).toStdString() << " stood unanswered for " << kUnansweredDialogMs / 1000
                  << " s, closed now";
    standing = nullptr;
    if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
    else m->close();
}

void pollUntil(std::string what, std::function<bool()> ready, std::function<void()> act,
               std::shared_ptr<QElapsedTimer> since, const ::testing::TestInfo* test) {
    QTimer::singleShot(10, qApp, [what = std::move(what), ready = std::move(ready), act = std::move(act),
                                  since = std::move(since), test]() mutable {
        if (currentTest() != test) return; // its test is over: nothing left to answer
        if (ready()) {
            act();
            return;
        }
        if (since->elapsed() < kRealDialogWaitMs) {
            pollUntil(std::move(what), std::move(ready), std::move(act), std::move(since), test);
            return;
        }
        QString inTheWay;
        if (QWidget* m = QApplication::activeModalWidget()) inTheWay = "; in its place stood " + describe(*m) + ", closed now";
        ADD_FAILURE() << "waited " << kRealDialogWaitMs / 1000 << " s for " << what << ", in vain"
                      << inTheWay.toStdString();
        closeStrays(test);
    });
}

// The names the dialog's list shows in its folder. The model reads the folder in the background: the
// list is taken once it has rows (or after a while, when it stays empty) and has kept them a moment.
QStringList listedNames(QFileDialog& dlg) {
    auto* view = dlg.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view) return {};
    auto names = [view] {
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            out << view->model()->index(r, 0, view->rootIndex()).data().toString();
        out.sort();
        return out;
    };
    (void)QTest::qWaitFor([&] { return !names().isEmpty(); }, 1500);
    QTest::qWait(100);
    return names();
}

// Hands the modal widget of type T to `act` once it is up (see waitUntil).
template <class T> void whenModal(std::string what, std::function<void(T&)> act) {
    waitUntil(
        std::move(what),
        [] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            return w && w->isVisible();
        },
        [act = std::move(act)] { act(*qobject_cast<T*>(QApplication::activeModalWidget())); });
}

} // namespace

void watchUnansweredDialogs() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, checkUnanswered);
    timer->start(kUnansweredWatchTickMs);
}

void waitUntil(std::string what, std::function<bool()> ready, std::function<void()> act) {
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    pollUntil(std::move(what), std::move(ready), std::move(act), std::move(since), currentTest());
}

void playNextFileDialog(FileDialogPlay& play) {
    const std::string what = play.path.empty() ? std::string("a file dialog (to cancel it)")
                                               : "a file dialog (to choose " + play.path + ")";
    whenModal<QFileDialog>(what, [&play](QFileDialog& dlg) {
        play.seen = true;
        play.shownFilters = dlg.nameFilters();
        play.shownFolder = dlg.directory().absolutePath();
        auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (combo) {
            play.shownEntry = combo->currentIndex() + 1;
            play.shownFilters.clear();
            for (int i = 0; i < combo->count(); ++i) play.shownFilters << combo->itemText(i);
        }
        if (combo && play.entry > 0) {
            QTest::keyClick(combo, Qt::Key_Home);
            for (int i = 1; i < play.entry; ++i) QTest::keyClick(combo, Qt::Key_Down);
        }
        if (play.list) play.listed = listedNames(dlg);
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

std::string boxWanted(const MessageBoxPlay& play) {
    return "a message box (to press " + (play.button.empty() ? std::string("Escape") : play.button) + ")";
}

void playBoxFrom(std::vector<MessageBoxPlay>& plays, std::size_t next) {
    if (next >= plays.size()) return;
    whenModal<QMessageBox>(boxWanted(plays[next]), [&plays, next](QMessageBox& box) {
        answerBox(box, plays[next], true);
        // Looked for once this box has gone (the click runs first), also when it opens from the click.
        playBoxFrom(plays, next + 1);
    });
}
} // namespace

void playNextMessageBox(MessageBoxPlay& play) {
    whenModal<QMessageBox>(boxWanted(play), [&play](QMessageBox& box) { answerBox(box, play); });
}

void playMessageBoxes(std::vector<MessageBoxPlay>& plays) { playBoxFrom(plays, 0); }

void playNextDialog(std::function<void(QDialog&)> act) {
    // Message boxes and file dialogs on the way (answered by their own plays) are stepped over.
    whenModal<QDialog>("a dialog of the program's own", [act = std::move(act)](QDialog& d) mutable {
        if (qobject_cast<QMessageBox*>(&d) || qobject_cast<QFileDialog*>(&d)) {
            playNextDialog(std::move(act));
            return;
        }
        act(d);
    });
}

} // namespace testing_support
