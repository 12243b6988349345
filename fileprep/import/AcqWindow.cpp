#include "fileprep/import/AcqWindow.h"

#include <cmath>

#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include "fileprep/core/Main.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

TAcqWindow::TAcqWindow(QWidget* parent) : TReaderWindow("ACQFileForm", "AcqKnowledge Format", Acq, true, parent) {
    LabelCN = AddInfoLabel(this, headerGrid, "Channel ID:", 0, 0);
    LabelCL = AddInfoLabel(this, headerGrid, "Comment text:", 1, 0);
    LabelCU = AddInfoLabel(this, headerGrid, "Units text:", 2, 0);
    LabelSR = AddInfoLabel(this, headerGrid, "Sampling rate:", 0, 2);
    LabelNC = AddInfoLabel(this, headerGrid, "Num. of channels:", 1, 2);
}

std::string TAcqWindow::parseHeader() {
    // A refused file leaves no labels of the recording before it.
    for (QLabel* l : {LabelCN, LabelCL, LabelCU, LabelSR, LabelNC}) l->clear();
    FileSource src(SourceFileName);
    if (!src.ok()) return "Cannot open " + SourceFileName + ".";
    return reader_.parse(src, settings());
}

void TAcqWindow::showHeaderLabels(int channel) {
    const TAcqHeader& h = reader_.header();
    LabelNC->setText(QString::number(h.channels));
    if (channel < 1 || channel > h.channels) return;
    // The channel's own rate: the base rate over its sample divider.
    LabelSR->setText(fromAnsi(RateText(h.channelRate(channel)) + " Hz"));
    const TAcqChannel& c = h.at(channel);
    LabelCN->setText(QString::number(c.number));
    LabelCL->setText(fromAnsi(c.comment));
    LabelCU->setText(fromAnsi(c.units));
}

TReaderWindow::TPlotScale TAcqWindow::plotScale(int channel) const {
    const TAcqHeader& h = reader_.header();
    TPlotScale s;
    if (channel < 1 || channel > h.channels) return s;
    const TAcqChannel& c = h.channel[static_cast<std::size_t>(channel - 1)];
    const double F = c.fullScale();
    s.a = c.type == 2 && std::isfinite(c.ampOffset) ? c.ampOffset : 0;
    s.zeroSpan = std::isfinite(F) ? F : 0;
    // Without a usable full scale the axis keeps its range.
    s.low = std::isfinite(F) && F != 0 ? -std::fabs(F) : 0;
    s.high = -s.low;
    s.increment = 0;
    return s;
}

bool TAcqWindow::checkBeforeConversion() {
    // The marker file belongs to this recording only: an older one goes first.
    return ReplaceMarkerFile(AcqMarkerFileText(reader_.header()));
}

void TAcqWindow::showInformation() {
    const QDateTime when = QFileInfo(platform::ui::fromPath(SourceFileName)).lastModified();
    ShowInformation(
        [&] {
            return AcqInfo(reader_.header(), channel(), SourceFileName, when.toString("d.M.yyyy").toStdString(),
                           when.toString("hh:mm:ss").toStdString());
        },
        "ACQ File Information", this);
}

void ACQFormat(TMainForm& main, TAcqWindow& form) {
    TFrameSetup setup;
    setup.code = rfAcq;
    setup.options = &Acq;
    setup.window = &form;
    setup.invertBox = true;
    setup.markerFile = kMarkerFile;
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterAcqReader(TMainForm& main) {
    auto* form = new TAcqWindow(&main);
    RegisterFormatHandler(rfAcq, [form](TMainForm& m) { return ACQFormat(m, *form); });
}

} // namespace pramo
