#pragma once
// Plays the user at the real Qt dialogs: every modal dialog that comes up is handed to the next
// step, which works it with QTest as a user would. A dialog with no step left is cancelled and
// recorded, so nothing waits for ever.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace testing_support {

class DialogUser : public QObject {
public:
    std::deque<std::function<void(QWidget&)>> steps;
    std::vector<std::string> unexpected;

    DialogUser() {
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start(10);
    }

    // The entry of a file dialog's type list (1-based) chosen with the keyboard, a file name (of the
    // dialog's folder) typed into the file-name field, and the accept button clicked. `preselected` receives the entry the
    // dialog came up with.
    static std::function<void(QWidget&)> chooseFile(int entry, const std::string& fileName, int* preselected) {
        return [=](QWidget& w) {
            auto* dlg = qobject_cast<QFileDialog*>(&w);
            ASSERT_NE(dlg, nullptr) << w.metaObject()->className();
            auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* box = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(combo && name && box);
            if (preselected) *preselected = combo->currentIndex() + 1;
            QTest::keyClick(combo, Qt::Key_Home);
            for (int i = 1; i < entry; ++i) QTest::keyClick(combo, Qt::Key_Down);
            EXPECT_EQ(combo->currentIndex() + 1, entry);
            // The user types once the folder's listing has come in (the dialog reads it in the background).
            if (auto* model = dlg->findChild<QFileSystemModel*>())
                QTest::qWaitFor([&] { return model->rowCount(model->index(dlg->directory().path())) > 0; }, 10000);
            name->clear();
            QTest::keyClicks(name, QString::fromStdString(fileName));
            if (QAbstractItemView* popup = name->completer() ? name->completer()->popup() : nullptr) popup->hide();
            QPushButton* accept = box->button(dlg->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                             : QDialogButtonBox::Save);
            ASSERT_NE(accept, nullptr);
            // The dialog enables its button once its folder listing has come in.
            EXPECT_TRUE(QTest::qWaitFor([&] { return accept->isEnabled(); }, 10000)) << fileName;
            QTest::mouseClick(accept, Qt::LeftButton);
            if (dlg->isVisible()) {
                ADD_FAILURE() << "the dialog did not take " << fileName;
                dlg->reject();
            }
        };
    }
    // The Cancel button of a file dialog.
    static std::function<void(QWidget&)> cancelFile() {
        return [](QWidget& w) {
            auto* box = w.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        };
    }
    // A message box's button; `text` receives the box's text.
    static std::function<void(QWidget&)> answer(QMessageBox::StandardButton button, std::string* text) {
        return [=](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            ASSERT_NE(box, nullptr) << w.metaObject()->className();
            if (text) *text = box->text().toStdString();
            QAbstractButton* b = box->button(button);
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
        };
    }

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == last_) return;
        last_ = w;
        if (steps.empty()) {
            unexpected.push_back(w->metaObject()->className());
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            return;
        }
        auto step = std::move(steps.front());
        steps.pop_front();
        step(*w);
    }

    QTimer timer_;
    QPointer<QWidget> last_;
};

} // namespace testing_support
