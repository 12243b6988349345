/*
 * Ties the MIT record reader to its window and enters the pair in the table of format handlers.
 * When a header is accepted, MITFormat passes the signal file path found by the check to the
 * window. parseHeader then reads the chosen header and opens that signal file, so the path has to
 * be set before the parse. The labels and the information window draw on the header the reader
 * keeps.
 */
#include "fileprep/import/MitWindow.h"

#include <QGridLayout>
#include <QLabel>

#include "fileprep/core/Main.h"

#include "fileprep/import/InfoForm.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

TMitWindow::TMitWindow(QWidget* parent) : TReaderWindow("MITFileForm", "MIT Format", Mit, true, parent) {
    LabelCN = AddInfoLabel(this, headerGrid, "Channel ID:", 0, 0);
    LabelCL = AddInfoLabel(this, headerGrid, "Comment:", 1, 0);
    LabelSR = AddInfoLabel(this, headerGrid, "Smpl. rate:", 0, 2);
    LabelNC = AddInfoLabel(this, headerGrid, "Number of channels:", 1, 2);
}

// Returns "" when both files are usable. The first failure ends it, so the signal file is opened
// only once the header has parsed.
std::string TMitWindow::parseHeader() {
    FileSource header(SourceFileName);
    if (!header.ok()) return "Cannot open " + SourceFileName + ".";
    if (std::string e = reader_.parse(header, settings()); !e.empty()) return e;
    FileSource data(signalFile_);
    if (!data.ok()) return "File " + signalFile_ + " is missing.";
    return reader_.checkSignalFile(data);
}

void TMitWindow::showHeaderLabels(int channel) {
    const TMitHeader& h = reader_.header();
    LabelNC->setText(QString::number(h.signalCount));
    LabelSR->setText(QString::number(h.frequency, 'g', 15) + " Hz");
    // Channels count from 1, the vector from 0: channel 3 shows channels[2]. A channel out of
    // range leaves the label's text as it was.
    if (channel >= 1 && channel <= h.signalCount)
        LabelCN->setText(fromAnsi(h.channels[static_cast<std::size_t>(channel - 1)].description));
    LabelCL->setText(fromAnsi(h.comments.empty() ? std::string() : h.comments.front()));
}

void TMitWindow::showInformation() {
    // The reader's information window carries the caption its form was made with.
    ShowInformation([&] { return MitInfo(reader_.header(), channel()); }, "ACQ File Information", this);
}

void MITFormat(TMainForm& main, TMitWindow& form) {
    TFrameSetup setup;
    setup.code = rfMit;
    setup.options = &Mit;
    setup.window = &form;
    // Reads the outcome when called, not here, so a later conversion's rate is seen.
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    setup.accepted = [&form](const THeaderCheck& check) { form.setSignalFile(check.SignalFilePath); };
    return RunFormatFrame(main, setup);
}

void RegisterMitReader(TMainForm& main) {
    // One form serves each call of the handler, which keeps the bare pointer; the form must live
    // as long as the handler can be called.
    auto* form = new TMitWindow(&main);
    RegisterFormatHandler(rfMit, [form](TMainForm& m) { return MITFormat(m, *form); });
}

} // namespace pramo
