/*
 * Connects the med-NATIC reader to the shared reader window and conversion frame. Registration
 * creates one window, and the handler uses that same window at each call and takes the rate from
 * its outcome.
 */
#include "fileprep/import/MedNaticWindow.h"

#include <QLabel>

#include "platform/ui/NumEdit.h"

#include "fileprep/core/Main.h"

#include "fileprep/import/RecordingFormat.h"

namespace pramo {

TMedNaticWindow::TMedNaticWindow(QWidget* parent)
    : TReaderWindow("mNFileForm", "One Channel Binary Source", MedNatic, false, parent) {
    Label2 = AddInfoLabel(this, headerGrid, "Smpl. rate:", 0, 2);
    FnpNumericEdit1->setLimits(kMedNaticMinGain, kMedNaticMaxGain);
    // The limits are read back from the entry after setLimits, so the message names the range that
    // the entry holds.
    FnpNumericEdit1->setRefusalText(MedNaticGainRefusal(FnpNumericEdit1->minimum(), FnpNumericEdit1->maximum()));
}

void TMedNaticWindow::showHeaderLabels(int) {
    Label2->setText(QString::number(reader_.channelRate(1)) + " Hz");
    // A med-NATIC file carries no date; its time is that of the last previewed line.
    RecordingDateText = "00-00-0000";
    RecordingTimeText = reader_.lastTimeStamp();
}

void MedNaticFormat(TMainForm& main, TMedNaticWindow& form) {
    TFrameSetup setup;
    setup.code = rfMedNatic;
    setup.options = &MedNatic;
    setup.window = &form;
    setup.channelText = false;
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterMedNaticReader(TMainForm& main) {
    // The main window is the Qt parent and deletes the form. The handler keeps a bare pointer, so
    // the form must live as long as the handler can be called.
    auto* form = new TMedNaticWindow(&main);
    RegisterFormatHandler(rfMedNatic, [form](TMainForm& m) { return MedNaticFormat(m, *form); }, WindowParseCheck(*form));
}

} // namespace pramo
