// The tests' plays of the real dialogs never hang a test program: a play whose dialog does not come
// fails, naming what it waited for, and closes the box the code under test sits in; a real box that
// no play answers fails the running test and is closed (a dialog of the program's own left open: see
// the Set Zoom test of the analysis program), but not a dialog the program computes behind.
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/Ui.h"
#include "support/RealDialogs.h"

namespace {

// The code under test asks in a box of its own while the test waits for a file dialog.
void fileDialogAwaitedWhileABoxAsks() {
    testing_support::FileDialogPlay play;
    play.path = "/tmp/Müller.edf";
    testing_support::playNextFileDialog(play);
    QMessageBox box(QMessageBox::Question, "Pramo", "Save the changes?", QMessageBox::Yes | QMessageBox::No);
    box.exec(); // ends only when the box is closed
    EXPECT_FALSE(play.seen);
}

void boxNobodyAnswers() {
    QMessageBox box(QMessageBox::Warning, "Tavrin", "The file cannot be opened.", QMessageBox::Ok);
    box.exec();
}

} // namespace

TEST(RealDialogWaits, AFileDialogThatNeverComesFailsNamingItAndTheBoxInItsPlace) {
    EXPECT_NONFATAL_FAILURE(fileDialogAwaitedWhileABoxAsks(),
                            "waited 10 s for a file dialog (to choose /tmp/Müller.edf), in vain; in its place "
                            "stood QMessageBox \"Pramo\" saying \"Save the changes?\", closed now");
}

TEST(RealDialogWaits, ABoxNoPlayAnswersFailsTheTestAndIsClosed) {
    EXPECT_NONFATAL_FAILURE(boxNobodyAnswers(),
                            "QMessageBox \"Tavrin\" saying \"The file cannot be opened.\" stood unanswered for 15 s");
}

// A conversion in a reader window keeps its dialog up for as long as it takes, under the busy cursor:
// that is no dialog left unanswered, however long it stands.
TEST(RealDialogWaits, ADialogTheProgramComputesBehindIsNotTakenForOneLeftOpen) {
    QDialog dlg;
    dlg.setWindowTitle("Convert");
    QTimer::singleShot(0, &dlg, [&dlg] {
        platform::ui::BusyCursor busy;
        QTest::qWait(testing_support::kUnansweredDialogMs + 2000);
        dlg.accept();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
}
