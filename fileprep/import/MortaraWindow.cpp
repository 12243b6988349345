/*
 * Shows a Mortara record in the common reader window and registers its handler. The parse runs
 * behind a wait panel, and the labels are then filled from the leads the reader holds. MorFormat
 * runs the shared frame with this window.
 */
#include "fileprep/import/MortaraWindow.h"

#include <QLabel>
#include <QPushButton>

#include "fileprep/core/Main.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

// The blank after \xae ends the escape; directly before "Format" it would take in the F as a
// further hex digit.
TMortaraWindow::TMortaraWindow(QWidget* parent) : TReaderWindow("MORFileForm", "Mortara\xae Format", Mortara, true, parent) {
    Label1 = AddInfoLabel(this, headerGrid, "Sampling rate:", 0, 0);
    Label2 = AddInfoLabel(this, headerGrid, "Num. of chan.:", 1, 0);
    LabelCN = AddInfoLabel(this, headerGrid, "Channel ID:", 0, 2);
    // Covers the window while a long record is parsed.
    Panel4 = AddWaitPanel(this);
    ButtonFI->hide(); // no file information for this format
}

std::string TMortaraWindow::parseHeader() { return parseBehindWaitPanel(Panel4, "Mortara\x99 holter format - "); }

void TMortaraWindow::showHeaderLabels(int channel) {
    const auto& leads = reader_.leads();
    // Falls back to the first lead. Without leads, the last label keeps its text.
    if (channel < 1 || channel > static_cast<int>(leads.size())) channel = 1;
    Label1->setText(QString::number(reader_.channelRate(1)) + " Hz");
    Label2->setText(QString::number(leads.size()));
    if (!leads.empty()) LabelCN->setText(fromAnsi(leads[static_cast<std::size_t>(channel - 1)].code));
}

void MorFormat(TMainForm& main, TMortaraWindow& form) {
    TFrameSetup setup;
    setup.code = rfMortara;
    setup.options = &Mortara;
    setup.window = &form;
    setup.captionNamesFile = false;
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterMortaraReader(TMainForm& main) {
    // Handler and parse check are both given this one form, so it must outlive their use.
    auto* form = new TMortaraWindow(&main);
    RegisterFormatHandler(rfMortara, [form](TMainForm& m) { return MorFormat(m, *form); }, WindowParseCheck(*form));
}

} // namespace pramo
