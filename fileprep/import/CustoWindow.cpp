/*
 * Connects the Custo med reader to the shared reader window and registers it as a format handler.
 * Only the lead name follows the channel; rate and value count are fixed texts.
 * RegisterCustoReader makes one window, and the handler passes that same window to CUSFormat on
 * every run, which leaves the work to RunFormatFrame.
 */
#include "fileprep/import/CustoWindow.h"

#include <QLabel>

#include "fileprep/core/Main.h"

#include "fileprep/import/RecordingFormat.h"

namespace pramo {

TCustoWindow::TCustoWindow(QWidget* parent)
    : TReaderWindow("CUSFileForm", "Custo med\xae Format", Custo, true, parent) {
    Panel3 = AddInfoLabel(this, headerGrid, "LEAD:", 0, 0);
    LabelSR = AddInfoLabel(this, headerGrid, "Sampling rate:", 0, 2);
    LabelNC = AddInfoLabel(this, headerGrid, "Num. of chan.:", 1, 2);
    // Covers the window while the long record is parsed.
    Panel4 = AddWaitPanel(this);
}

std::string TCustoWindow::parseHeader() { return parseBehindWaitPanel(Panel4, "Custo med\x99 format - "); }

void TCustoWindow::showHeaderLabels(int channel) {
    // Channels are 1-based and the name table is 0-based; a number outside the table falls back to
    // the first lead.
    if (channel < 1 || channel > kCustoLeads) channel = 1;
    Panel3->setText(kCustoLeadNames[static_cast<std::size_t>(channel - 1)]);
    LabelSR->setText("1000 Hz");
    LabelNC->setText("9"); // values stored per frame
}

void CUSFormat(TMainForm& main, TCustoWindow& form) {
    TFrameSetup setup;
    setup.code = rfCustoMed;
    setup.options = &Custo;
    setup.window = &form;
    setup.invertBox = true;
    setup.captionNamesFile = false;
    setup.rate = [] { return static_cast<double>(kCustoRate); };
    return RunFormatFrame(main, setup);
}

void RegisterCustoReader(TMainForm& main) {
    // The main form is the Qt parent and deletes the window, so the pointer held by the handler
    // lasts as long as that form.
    auto* form = new TCustoWindow(&main);
    RegisterFormatHandler(rfCustoMed, [form](TMainForm& m) { return CUSFormat(m, *form); });
}

} // namespace pramo
