#include "fileprep/import/Poly5Window.h"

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

TPoly5Window::TPoly5Window(QWidget* parent)
    : TReaderWindow("Poly5FileForm", "Poly-5/TMS32 Format", Poly5, true, parent) {
    LabelNC = AddInfoLabel(this, headerGrid, "Num. of channels:", 0, 0);
    LabelSR = AddInfoLabel(this, headerGrid, "Sampling rate:", 1, 0);
    LabelCN = AddInfoLabel(this, headerGrid, "Channel ID:", 0, 2);
    LabelCL = AddInfoLabel(this, headerGrid, "Name:", 1, 2);
    LabelCU = AddInfoLabel(this, headerGrid, "Units:", 2, 2);
}

std::string TPoly5Window::parseHeader() {
    FileSource src(SourceFileName);
    if (!src.ok()) return "Cannot open " + SourceFileName + ".";
    if (std::string e = reader_.parse(src, settings()); !e.empty()) return e;
    RecordingDateText = reader_.header().dateText();
    RecordingTimeText = reader_.header().timeText();
    return {};
}

void TPoly5Window::showHeaderLabels(int channel) {
    const TPoly5Header& h = reader_.header();
    LabelNC->setText(QString::number(h.channels));
    LabelSR->setText(QString::number(h.rate) + " Hz");
    if (channel < 1 || channel > h.channels) return;
    LabelCN->setText(fromAnsi(Poly5ChannelId(h, channel)));
    LabelCL->setText(fromAnsi(Poly5ChannelName(h, channel)));
    LabelCU->setText(fromAnsi(h.labels(channel).unit));
}

void TPoly5Window::showInformation() {
    const QDateTime when = QFileInfo(platform::ui::fromPath(SourceFileName)).lastModified();
    ShowInformation(
        [&] {
            return Poly5Info(reader_.header(), channel(), SourceFileName, when.toString("d.M.yyyy").toStdString(),
                             when.toString("hh:mm:ss").toStdString());
        },
        "Poly5/TMS32 File Information", this);
}

TReaderWindow::TPlotScale TPoly5Window::plotScale(int channel) const {
    TPlotScale s;
    const double E = Poly5FullScale(reader_.header(), channel);
    if (!std::isfinite(E) || E == 0) return s; // no usable scale: the frame's axis stays
    s.zeroSpan = 2 * E;
    s.low = -std::fabs(E);
    s.high = std::fabs(E);
    return s;
}

void Poly5Format(TMainForm& main, TPoly5Window& form) {
    TFrameSetup setup;
    setup.code = rfPoly5;
    setup.options = &Poly5;
    setup.window = &form;
    setup.invertBox = true;
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterPoly5Reader(TMainForm& main) {
    auto* form = new TPoly5Window(&main);
    RegisterFormatHandler(rfPoly5, [form](TMainForm& m) { return Poly5Format(m, *form); });
}

} // namespace pramo
